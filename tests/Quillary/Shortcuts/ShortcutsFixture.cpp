/*
 * Implements the fakes and the set-up on which the shortcut tests run. SetUp creates a real
 * database and real repositories with in-memory settings, while expansion, usage recording and
 * permissions are answered by fakes or by the fixture itself. The fakes reach the repository
 * through a reference to repositoryPointer, so they can be used only once SetUp has filled it in.
 * Uses are written to the same store that the intents read, so later calls in a test see them.
 */
#include "ShortcutsFixture.h"

#include "Platform/Defaults/UserDefaults.h"

#include <QTimer>

namespace shortcutstest {

using namespace quillary;

// Makes one pass over the snippets in library order. A reference brought in by an inserted
// template is therefore replaced only if the snippet it names comes later in that pass.
QString FakeExpansion::resolveSnippetReferences(const QString &text)
{
    QString result = text;
    for (const auto &snippet : m_repository->allSnippets()) {
        result.replace(QStringLiteral("{@snippet|%1@}").arg(snippet.id), snippet.templateText());
    }
    return result;
}

void FakeExpansion::resolveAutomaticPlaceholders(const QString &text,
                                                 std::function<void(const QString &)> completion)
{
    ++automaticRuns;
    QString resolved = text;
    resolved.replace(QStringLiteral("{@clock@}"), QStringLiteral("12:00"));
    if (answerAtOnce) {
        completion(resolved);
        return;
    }
    // The lambda copies the text and the callback because the parameters are gone when the timer
    // fires. It fires only while an event loop runs, which waiting on the task provides.
    QTimer::singleShot(0, [completion, resolved] { completion(resolved); });
}

// Stores the raised count and the current time but returns its argument unchanged: a snippet
// passed in with count 2 comes back with 2 while the store holds 3.
std::optional<SnippetEntity> FakeUsage::updateSnippetAfterUse(const SnippetEntity &snippet)
{
    usedIds.push_back(snippet.id);
    auto used = snippet;
    used.lastUsedAt = QDateTime::currentDateTimeUtc();
    used.resolveCounter += 1;
    m_repository->update(snippet.id, SnippetsRepositoryProtocol::applying(used));
    return snippet;
}

namespace {

struct Failure
{
    std::exception_ptr error;
};

// A void task has no value to keep, so only the exception is carried out. Taking the task by value
// keeps it alive in this coroutine's frame while it is awaited.
QCoro::Task<Failure> captureVoid(QCoro::Task<void> task)
{
    Failure failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure.error = std::current_exception();
    }
    co_return failure;
}

} // namespace

void ShortcutsFixture::finish(QCoro::Task<void> &&task)
{
    if (const auto failure = QCoro::waitFor(captureVoid(std::move(task))); failure.error) {
        // Rethrowing the stored exception keeps its type, on which the EXPECT_THROW checks depend.
        std::rethrow_exception(failure.error);
    }
}

void ShortcutsFixture::SetUp()
{
    container = std::make_unique<testsupport::TempContainer>();
    CoreDatabase::Environment environment;
    environment.queue = &queue;
    environment.notificationCenter = &center;
    environment.isApplicationActive = [] { return true; };
    database = std::make_unique<CoreDatabase>(environment);
    auto shared = std::make_shared<SharedSettingsRepository>(platform::UserDefaults::inMemory());
    snippets = std::make_unique<SnippetsRepository>(*database, shared);
    // The fakes were constructed while this was still null; they refer to the pointer itself, so
    // setting it here reaches them.
    repositoryPointer = snippets.get();
    // The empty deleter is needed because the test framework owns the fixture and the shared
    // pointer must not delete it.
    std::shared_ptr<SharePermissionsProtocol> permissions(this, [](SharePermissionsProtocol *) {});
    tags = std::make_unique<TagsRepository>(shared, *snippets, permissions, &center);
    tags->reloadTags(false);
    tags->subscribeToChanges();
}

// Releases in reverse order of creation, since tags was given the snippets repository and that one
// the database.
void ShortcutsFixture::TearDown()
{
    tags.reset();
    snippets.reset();
    database.reset();
    container.reset();
}

bool ShortcutsFixture::canUpdate(const SnippetEntity &snippet)
{
    // The hook runs before the answer is worked out, so it can change readOnly as well as the
    // store.
    if (duringPermissionCheck) {
        duringPermissionCheck();
    }
    return readOnly.count(snippet.id) == 0;
}

bool ShortcutsFixture::canDelete(const SnippetEntity &snippet)
{
    return readOnly.count(snippet.id) == 0;
}

SnippetEntity ShortcutsFixture::add(const QString &name, const QString &templateText,
                                    const std::function<void(SnippetEntity &)> &edit)
{
    SnippetEntity snippet;
    snippet.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    snippet.name = name;
    snippet.lowercasedName = name.toLower();
    snippet.storedTemplate = templateText;
    snippet.storedTemplatePlainText = templateText;
    snippet.createdAt = QDateTime::currentDateTimeUtc();
    snippet.lastUpdateAt = snippet.createdAt;
    if (edit) {
        // Runs last so that it can override any field, even the id. An edit that changes the name
        // must also set lowercasedName, which was derived above.
        edit(snippet);
    }
    snippets->insert({snippet}, false);
    return *snippets->snippet(snippet.id);
}

QStringList ShortcutsFixture::names() const
{
    QStringList list;
    for (const auto &snippet : snippets->allSnippets()) {
        list.append(snippet.name);
    }
    return list;
}

} // namespace shortcutstest
