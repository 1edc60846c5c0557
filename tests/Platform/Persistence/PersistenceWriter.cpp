// A second process for the reliability tests: it opens the same stores as the test and writes.
//   persistence_writer write <folder> <store> <count> <prefix>
//       prints "ready", one save per object, author "writer"; then prints "seen <objects it can
//       see>"
//   persistence_writer batch <folder> <committed> <batch size>
//       <committed> saves of one object each into "cloud", prints "committed", then one save of
//       <batch size> objects (the test kills the process during that save)
//   persistence_writer count <folder> <times>
//       <times> read-modify-write steps, each in one write transaction: raises the "counter" of
//       the note "counter" (made by the first step that finds none) by one; prints "counted"
//   persistence_writer open <folder>
//       opens the stores, prints "opened" and the number of notes it sees
//   persistence_writer echo <folder>
//       for every line read from standard input, one save into "cloud"; prints "saved" after each
#include "tests/Platform/Persistence/TestStores.h"

#include "Platform/Persistence/PersistenceError.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void insertNote(platform::ManagedObjectContext &context, const QString &store, const QString &id)
{
    platform::ManagedObjectPtr note = context.insertObject(QStringLiteral("Note"));
    note->setValue(QStringLiteral("id"), id);
    note->setValue(QStringLiteral("name"), id);
    context.assign(note, store);
}

void say(const char *line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() < 3) {
        std::cerr << "usage: persistence_writer write|batch|echo <folder> ...\n";
        return 2;
    }
    try {
        auto container = testsupport::TestStores::open(args.at(2));
        platform::ManagedObjectContext &context = container->mainContext();
        context.setTransactionAuthor(QStringLiteral("writer"));
        if (args.at(1) == QStringLiteral("write") && args.size() == 6) {
            say("ready");
            const int count = args.at(4).toInt();
            for (int i = 0; i < count; ++i) {
                insertNote(context, args.at(3), args.at(5) + QString::number(i));
                context.save();
            }
            const int seen = context.count(platform::FetchRequest {QStringLiteral("Note")});
            say(QStringLiteral("seen %1").arg(seen).toUtf8().constData());
            return 0;
        }
        if (args.at(1) == QStringLiteral("batch") && args.size() == 5) {
            const int committed = args.at(3).toInt();
            for (int i = 0; i < committed; ++i) {
                insertNote(context, QStringLiteral("cloud"), QStringLiteral("committed-%1").arg(i));
                context.save();
            }
            say("committed");
            const int batch = args.at(4).toInt();
            for (int i = 0; i < batch; ++i) {
                insertNote(context, QStringLiteral("cloud"), QStringLiteral("batch-%1").arg(i));
            }
            say("saving");
            context.save();
            say("saved");
            return 0;
        }
        if (args.at(1) == QStringLiteral("count") && args.size() == 4) {
            const int times = args.at(3).toInt();
            platform::FetchRequest request(QStringLiteral("Note"));
            request.predicate
                = platform::Predicate::equal(QStringLiteral("id"), QStringLiteral("counter"));
            for (int i = 0; i < times; ++i) {
                context.performWriteTransaction([&] {
                    const auto found = context.fetch(request);
                    platform::ManagedObjectPtr note = found.empty() ? nullptr : found.front();
                    if (!note) {
                        note = context.insertObject(QStringLiteral("Note"));
                        note->setValue(QStringLiteral("id"), QStringLiteral("counter"));
                        note->setValue(QStringLiteral("counter"), qint64(0));
                    }
                    note->setValue(QStringLiteral("counter"),
                                   note->value(QStringLiteral("counter")).toLongLong() + 1);
                });
            }
            say("counted");
            return 0;
        }
        if (args.at(1) == QStringLiteral("open")) {
            const int seen = context.count(platform::FetchRequest {QStringLiteral("Note")});
            say(QStringLiteral("opened %1").arg(seen).toUtf8().constData());
            return 0;
        }
        if (args.at(1) == QStringLiteral("echo")) {
            say("ready");
            std::string line;
            int n = 0;
            while (std::getline(std::cin, line)) {
                insertNote(context, QStringLiteral("cloud"), QStringLiteral("echo-%1").arg(n++));
                context.save();
                say("saved");
            }
            return 0;
        }
    } catch (const platform::PersistenceError &error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    std::cerr << "unknown command\n";
    return 2;
}
