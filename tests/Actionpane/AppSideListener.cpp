// Plays the running app for the share entry's end-to-end test: opens the library in the app's role
// and prints one line per change batch it receives, "insert <source> <id> <template as JSON>",
// after a first line "ready".
#include "Quillary/App/SharedServices.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SnippetsRepository.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    quillary::CoreDatabase database;
    quillary::SnippetsRepository repository(
        database, quillary::SharedServices::shared().sharedSettingsRepositoryPointer());
    const auto subscription = repository.changesetPublisher().sink(
        [&repository](const quillary::DatabaseChanges &changes) {
            for (const auto &change : changes.inserts) {
                const auto snippet = repository.snippet(change.id);
                const QString text = snippet ? snippet->templateText() : QString();
                const QByteArray quoted
                    = QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact);
                std::printf("insert %s %s %s\n",
                            change.source == quillary::DatabaseChangeSource::remote ? "remote"
                                                                                    : "app",
                            change.id.toUtf8().constData(), quoted.constData());
            }
            std::fflush(stdout);
        });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
