// Runs as the share entry would: opens the app group's store in the share-entry role and saves
// one new snippet through its main context. With "app", it runs as a second process of the app
// role does (the command line beside the window): it saves, then reads its own change feed once.
//
//     store_share_entry_writer <snippet id> <name> [app]

#include "StoreTestSupport.h"

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Store/CoreDatabase.h"

#include "Platform/Persistence/ManagedObjectContext.h"
#include "Platform/Persistence/PersistenceError.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const bool asApp = arguments.size() == 4 && arguments.at(3) == QStringLiteral("app");
    if (arguments.size() != 3 && !asApp) {
        std::fprintf(stderr, "usage: store_share_entry_writer <snippet id> <name> [app]\n");
        return 2;
    }
    quillary::AppLogger::configure(quillary::AppLogger::Variant::shareEntry,
                                   QStringLiteral("renvaldor.Quillary.Actionpane"));
    quillary::CoreDatabase::Environment environment;
    environment.role
        = asApp ? quillary::CoreDatabase::Role::app : quillary::CoreDatabase::Role::shareEntry;
    quillary::CoreDatabase database(environment);
    try {
        platform::ManagedObjectContext &context = database.viewContext();
        const quillary::DbSnippet record
            = storetest::makeSnippet(arguments.at(1), arguments.at(2)).makeDbSnippet(context);
        context.assign(record.object(), database.cloudStore()->name());
        context.save();
        if (asApp) {
            database.processRemoteChanges();
        }
    } catch (const platform::PersistenceError &error) {
        std::fprintf(stderr, "could not save: %s\n", error.what());
        return 1;
    }
    std::printf("saved\n");
    return 0;
}
