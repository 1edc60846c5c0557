#pragma once

#include "Quillary/Foundation/ManualDispatchQueue.h"
#include "Quillary/Shortcuts/AutomaticExpansionProtocol.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"
#include "Quillary/Shortcuts/SnippetUsageRecordingProtocol.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SharePermissionsProtocol.h"
#include "Quillary/Store/SharedSettingsRepository.h"
#include "Quillary/Store/SnippetEntity.h"
#include "Quillary/Store/SnippetsRepository.h"
#include "Quillary/Store/TagsRepository.h"

#include "Platform/Notifications/NotificationCenter.h"
#include "tests/support/TempContainer.h"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace shortcutstest {

// Expansion as the resolver does it, reduced to two tokens: "{@clock@}" needs no input and
// becomes "12:00"; "{@text|…@}" needs input and stays. References "{@snippet|ID@}" become the
// referenced template. The completion arrives on a later turn of the event loop, or at once.
class FakeExpansion : public quillary::AutomaticExpansionProtocol
{
public:
    explicit FakeExpansion(quillary::SnippetsRepositoryProtocol *&repository)
        : m_repository(repository)
    { }

    QString resolveSnippetReferences(const QString &text) override;
    bool canResolveAutomaticPlaceholders() override { return patternAvailable; }
    void resolveAutomaticPlaceholders(const QString &text,
                                      std::function<void(const QString &)> completion) override;

    bool patternAvailable = true;
    bool answerAtOnce = false;
    int automaticRuns = 0;

private:
    quillary::SnippetsRepositoryProtocol *&m_repository;
};

// Records every use and, like the filled-snippet provider, counts it in the store.
class FakeUsage : public quillary::SnippetUsageRecordingProtocol
{
public:
    explicit FakeUsage(quillary::SnippetsRepositoryProtocol *&repository)
        : m_repository(repository)
    { }

    std::optional<quillary::SnippetEntity>
    updateSnippetAfterUse(const quillary::SnippetEntity &snippet) override;

    std::vector<QString> usedIds;

private:
    quillary::SnippetsRepositoryProtocol *&m_repository;
};

template<typename T>
struct Outcome
{
    std::optional<T> value;
    std::exception_ptr error;
};

template<typename T>
QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        outcome.value = co_await std::move(task);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

class ShortcutsFixture : public ::testing::Test,
                         public quillary::ShortcutsDependenciesProtocol,
                         public quillary::SharePermissionsProtocol
{
protected:
    void SetUp() override;
    void TearDown() override;

    quillary::SnippetsRepositoryProtocol &snippetsRepository() override { return *snippets; }
    quillary::TagsRepositoryProtocol &tagsRepository() override { return *tags; }
    quillary::AutomaticExpansionProtocol &automaticExpansion() override { return expansion; }
    quillary::SnippetUsageRecordingProtocol &filledSnippetProvider() override { return usage; }
    bool canUpdate(const quillary::SnippetEntity &snippet) override;
    bool canDelete(const quillary::SnippetEntity &snippet) override;
    void openInApp(const QString &link) override { openedLinks.append(link); }

    // Stores a snippet with the given name (and fields set by `edit`) and returns it as stored.
    quillary::SnippetEntity add(const QString &name,
                                const QString &templateText = QStringLiteral("Hello"),
                                const std::function<void(quillary::SnippetEntity &)> &edit = {});
    std::optional<quillary::SnippetEntity> stored(const QString &id)
    {
        return snippets->snippet(id);
    }
    QStringList names() const;

    template<typename T>
    static T finish(QCoro::Task<T> &&task)
    {
        // Waiting directly on a task that throws would never return, so the throw is caught
        // inside and rethrown here.
        auto outcome = QCoro::waitFor(capture(std::move(task)));
        if (outcome.error) {
            std::rethrow_exception(outcome.error);
        }
        return std::move(*outcome.value);
    }
    static void finish(QCoro::Task<void> &&task);

    std::unique_ptr<testsupport::TempContainer> container;
    quillary::ManualDispatchQueue queue;
    platform::NotificationCenter center;
    std::unique_ptr<quillary::CoreDatabase> database;
    std::unique_ptr<quillary::SnippetsRepository> snippets;
    std::unique_ptr<quillary::TagsRepository> tags;
    quillary::SnippetsRepositoryProtocol *repositoryPointer = nullptr;
    // The links the actions that open the app handed over, in order.
    QStringList openedLinks;
    FakeExpansion expansion {repositoryPointer};
    FakeUsage usage {repositoryPointer};
    // Ids of snippets the user may not change or delete.
    std::set<QString> readOnly;
    // Runs inside the permission check, to change the store between look-up and write.
    std::function<void()> duringPermissionCheck;
};

} // namespace shortcutstest
