/*
 * Runs a ShareService against scripted, recording doubles, so that a test can publish, open and
 * withdraw snippets without a user or a network. ShareFixture builds the doubles, hands them to
 * the service and keeps them reachable. A test first loads answers and failure counts, then drives
 * a service call to its end, and last reads what the doubles recorded. The analytics recorder is
 * installed for the whole process, so one fixture should be gone before the next is made.
 */
#pragma once

#include "Quillary/Cloud/ShareService.h"
#include "Quillary/Cloud/SharedSnippetsStorageProtocol.h"
#include "Quillary/Foundation/AlertServiceProtocol.h"
#include "Quillary/Foundation/GenericError.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Store/DatabaseDump.h"
#include "Quillary/Store/DatabaseDumpServiceProtocol.h"
#include "Quillary/Store/SettingsRepository.h"
#include "Quillary/Store/SnippetEntity.h"

#include "Platform/Analytics/RecordingAnalytics.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QCoroTask>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace sharetest {

using namespace quillary;

// Answers every alert with the next scripted button and keeps what it was asked.
class ScriptedAlerts : public AlertServiceProtocol
{
public:
    struct Shown
    {
        QString message;
        QString informativeText;
        QStringList buttons;
    };

    // Records first and answers second, so an alert counts even when no answer is left. An empty
    // script gives a null string, which matches no button title; tests of plain error alerts rely
    // on this and script nothing.
    QCoro::Task<QString> showAlert(platform::ViewController *, QString message,
                                   QString informativeText, QStringList buttons) override
    {
        shown.push_back({message, informativeText, buttons});
        co_return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QCoro::Task<QString> askForTextInput(platform::ViewController *, QString, QString, QString,
                                         QString cancelValue, std::optional<KeyboardType>,
                                         AutocapitalizationType) override
    {
        co_return cancelValue;
    }
    // Leaves no trace in shown: a test that reads shown sees just what came through showAlert.
    QCoro::Task<void> showErrorAlert(platform::ViewController *, QString, QString,
                                     std::exception_ptr) override
    {
        co_return;
    }
    QCoro::Task<void> showCloudUnreachableAlert(platform::ViewController *) override { co_return; }
    // The title is kept even if the action fails, and an exception from the action passes through
    // to the caller.
    QCoro::Task<void> performWithProgress(QString title,
                                          std::function<QCoro::Task<void>()> action) override
    {
        progressTitles << title;
        co_await action();
    }

    QStringList answers;
    std::vector<Shown> shown;
    QStringList progressTitles;
};

// The one-snippet dump as the store writes it, with a fixed time so that sizes repeat.
class FixedTimeDumps : public DatabaseDumpServiceProtocol
{
public:
    QString exportDatabase() override { return {}; }
    std::optional<QString> exportSnippet(const std::vector<SnippetEntity> &snippets) override
    {
        if (failExport) {
            return std::nullopt;
        }
        DatabaseDump dump = DatabaseDump::make(snippets);
        // With the clock out of the dump, two exports of one snippet give equal text. The tests
        // compare such exports directly and search for a template length by the size of the
        // result.
        dump.timestamp = QDateTime(QDate(2026, 12, 31), QTime(12, 0), QTimeZone::utc());
        return QString::fromUtf8(dump.toUtf8());
    }
    void importDatabase(const QString &) override { }
    DatabaseDump readDatabaseDump(const QString &) override { return {}; }
    void importDatabase(const DatabaseDump &) override { }
    void loadInitialDatabase() override { }

    bool failExport = false;
};

// Objects in memory; each operation can be made to fail a number of times.
class MemoryStorage : public SharedSnippetsStorageProtocol
{
public:
    // The call is noted before it can fail, so calls counts attempts, not successes. A failed
    // upload leaves objects untouched; a repeated path overwrites.
    QCoro::Task<void> uploadData(QByteArray data, QString relativePath) override
    {
        calls << QStringLiteral("upload ") + relativePath;
        fail(uploadFailures);
        objects[relativePath] = data;
        co_return;
    }
    // A missing object and a scripted failure both arrive as a GenericError, differing in their
    // text.
    QCoro::Task<QByteArray> getData(QString relativePath) override
    {
        calls << QStringLiteral("get ") + relativePath;
        fail(getFailures);
        const auto found = objects.find(relativePath);
        if (found == objects.end()) {
            throw GenericError::failed(QStringLiteral("No such object"));
        }
        co_return found->second;
    }
    QCoro::Task<void> deleteData(QString relativePath) override
    {
        calls << QStringLiteral("delete ") + relativePath;
        fail(deleteFailures);
        // Erasing an absent path is no error here.
        objects.erase(relativePath);
        co_return;
    }

    std::map<QString, QByteArray> objects;
    QStringList calls;
    // How many of the next calls of each kind fail. With 1, the first call throws and the second
    // goes through.
    int uploadFailures = 0;
    int getFailures = 0;
    int deleteFailures = 0;

private:
    // Takes the counter by reference, since each throw has to use up one failure.
    static void fail(int &failures)
    {
        if (failures > 0) {
            --failures;
            throw GenericError::failed(QStringLiteral("The store is out of reach"));
        }
    }
};

// One installation's share service over the given storage (its own by default).
struct ShareFixture
{
    // A storage passed in is not owned and must outlive the fixture. The callback that collects
    // opened snippets captures this, so the fixture must stay where it was built.
    explicit ShareFixture(SharedSnippetsStorageProtocol *sharedStorage = nullptr,
                          PublicLinkConfiguration configuration = {})
        : defaults(platform::UserDefaults::inMemory())
        , settings(defaults)
        , service(ShareService::Services {dumps, settings, alerts,
                                          sharedStorage ? *sharedStorage : storage,
                                          std::move(configuration), [] { return nullptr; },
                                          [this](const SnippetEntity &snippet) {
                                              opened.push_back(snippet);
                                              return true;
                                          }})
    {
        platform::Analytics::setShared(analytics);
    }
    // Takes the recorder out again, or later code in the process would go on reporting to it.
    ~ShareFixture() { platform::Analytics::setShared(nullptr); }

    std::vector<QString> events() const
    {
        std::vector<QString> names;
        for (const auto &event : analytics->events()) {
            names.push_back(event.name);
        }
        return names;
    }

    // The first-time explanation answered, then the publication.
    void publish(const SnippetEntity &snippet)
    {
        // The answer goes in front, so answers a test has already queued stay in line for later
        // alerts. Once the explanation has been accepted, nothing is added, as it would be taken
        // for the answer to some other alert.
        if (!settings.didShowSharedSnippetInfo()) {
            alerts.answers.prepend(LocalizedStrings::shareService::understand());
        }
        QCoro::waitFor(service.shareSnippet(snippet));
    }

    // Members are built in this order and destroyed in reverse: settings needs defaults, and
    // service needs all the doubles, so it stays last.
    std::shared_ptr<platform::RecordingAnalytics> analytics
        = std::make_shared<platform::RecordingAnalytics>();
    std::shared_ptr<platform::UserDefaults> defaults;
    SettingsRepository settings;
    ScriptedAlerts alerts;
    FixedTimeDumps dumps;
    MemoryStorage storage;
    std::vector<SnippetEntity> opened;
    ShareService service;
};

// Fills the sender's private fields, such as collection, tags and counters, with values other than
// the defaults, so that a test can see them dropped from an opened copy. The "Ä" takes text beyond
// ASCII through the round trip.
inline SnippetEntity sampleSnippet(const QString &templateText
                                   = QStringLiteral("Hello {@clipboard@}"))
{
    SnippetEntity snippet;
    snippet.id = QStringLiteral("5A0C1E7E-0000-4000-8000-000000000001");
    snippet.name = QStringLiteral("Greeting Ä");
    snippet.lowercasedName = snippet.name.toLower();
    snippet.snippetDescription = QStringLiteral("Says hello");
    snippet.keyword = QStringLiteral("hi");
    snippet.storedTemplate = templateText;
    snippet.storedTemplatePlainText = templateText;
    snippet.syntax = HighlighterSyntax::markdown;
    snippet.collection = QStringLiteral("Work");
    snippet.tags = QStringList {QStringLiteral("mail")};
    snippet.createdAt = QDateTime(QDate(2020, 1, 2), QTime(3, 4), QTimeZone::utc());
    snippet.lastUpdateAt = snippet.createdAt;
    snippet.lastUsedAt = snippet.createdAt;
    snippet.quickAccessMenu = true;
    snippet.resolveCounter = 42;
    snippet.version = 7;
    return snippet;
}

// The id and the code of a public link.
inline std::pair<QString, QString> partsOf(const QString &link)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^quillary://shared-snippet\\?id=([A-Za-z0-9]{14})&code=([A-Za-z0-9]{16})$"));
    const QRegularExpressionMatch match = pattern.match(link);
    // Without a match both captures are empty, so a caller can check the id alone to learn whether
    // the link had the right form.
    return {match.captured(1), match.captured(2)};
}

} // namespace sharetest
