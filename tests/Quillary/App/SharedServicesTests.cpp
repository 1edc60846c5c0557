/*
 * Checks the set of services that a process shares: the settings migration, the key store behind
 * the keychain service, the two AI clients and the AI service on top of them. A case first
 * prepares the environment or old settings and then asks for SharedServices::shared(), so that
 * making the set already finds them. The child gathers its results in bools and strings and hands
 * them to finish(), whose exit status is what EXPECT_EXIT judges. Calls that return a coroutine
 * task go through refusalOf(), which turns the task into the text of its failure.
 */
#include "Quillary/AI/AIError.h"
#include "Quillary/AI/AIServiceProtocol.h"
#include "Quillary/AI/AISettingsKeys.h"
#include "Quillary/AI/CustomAIApi.h"
#include "Quillary/AI/KeychainServiceProtocol.h"
#include "Quillary/AI/OpenAIApi.h"
#include "Quillary/App/SharedServices.h"
#include "Quillary/Foundation/DebugLogStore.h"
#include "Quillary/Store/SharedSettingsRepository.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Keychain/Keychain.h"
#include "Platform/Keychain/KeychainChoice.h"

#include "tests/support/EventLoop.h"
#include "tests/support/TempContainer.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace quillary;
namespace Keys = quillary::AISettingsKeys;

// The set is made once per process, so each case runs in a child process of its own (a death
// test that is expected to exit 0).

namespace {

// Ends the child with status 0 or 1 and prints the reason on failure. A failed gtest expectation
// in the child would not count in the parent, so the cases fold their conditions into one bool.
// _exit runs no static destructors or atexit handlers.
[[noreturn]] void finish(bool ok, const QString &why)
{
    if (!ok) {
        std::fprintf(stderr, "CHECK FAILED: %s\n", why.toLocal8Bit().constData());
    }
    // _exit does not flush stdio streams, so this has to come before it.
    std::fflush(stderr);
    _exit(ok ? 0 : 1);
}

class SharedServicesTest : public ::testing::Test
{
protected:
    // The threadsafe style starts the test binary again for the child and runs the case there from
    // its beginning, so the fixture and its container are built in the child too.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    testsupport::TempContainer container;
};

// The old values are written before the set is first asked for, in an inner block so that the old
// repository is gone by then. The legacy model "gpt-4o-mini" is stored with its JSON quotes and
// must arrive without them, while the provider is stored as "openAI" with quotes. Both legacy keys
// must be without a value afterwards.
TEST_F(SharedServicesTest, MakingTheSetMigratesTheOldAISettingsOnce)
{
    // The empty pattern accepts whatever the child prints, so the exit status alone decides.
    EXPECT_EXIT(
        {
            DebugLogStore::shared().setDiagnoseStorage([] { return true; }, [](bool) {});
            {
                SharedSettingsRepository old(
                    platform::UserDefaults::suite(SharedSettingsRepository::suiteName()));
                old.setString(QStringLiteral("\"gpt-4o-mini\""), Keys::legacyPlaceholderModel());
                old.setString(QStringLiteral("qwen"), Keys::legacyCustomModel());
            }
            SharedSettingsRepositoryProtocol &settings
                = SharedServices::shared().sharedSettingsRepository();
            QStringList lines;
            for (const auto &entry : DebugLogStore::shared().entries()) {
                // The lines are compared as an exact list, so other categories are left out; a
                // migration that ran twice would show up as extra lines.
                if (entry.category == QLatin1String("migration")) {
                    lines << entry.message;
                }
            }
            const bool migrated
                = settings.string(Keys::placeholderProvider()) == QStringLiteral("\"openAI\"")
                && settings.string(Keys::openAIPlaceholderModel()) == QStringLiteral("gpt-4o-mini")
                && settings.string(Keys::customPlaceholderModel()) == QStringLiteral("qwen")
                && !settings.string(Keys::legacyPlaceholderModel())
                && !settings.string(Keys::legacyCustomModel());
            finish(migrated
                       && lines
                           == QStringList {QStringLiteral("Migrated custom API model name"),
                                           QStringLiteral(
                                               "Migrated AI placeholder model to a provider")},
                   QStringLiteral("migration lines: ") + lines.join(QStringLiteral(" | ")));
        },
        ::testing::ExitedWithCode(0), "");
}

// The file must be absent after the service is obtained and present after the first set(), which
// shows that the key store is opened on use. The choice must also be recorded as "file" in the
// shared settings.
TEST_F(SharedServicesTest, TheKeychainServiceKeepsTheKeysOfThisInstance)
{
    EXPECT_EXIT(
        {
            qunsetenv("QUILLARY_KEYCHAIN");
            // An address that leads nowhere: no fallback on the user's own bus and keyring.
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quillary-test-bus");
            qunsetenv("DISPLAY");
            KeychainServiceProtocol &service = SharedServices::shared().keychainService();
            const QString file
                = QDir(container.groupDir()).filePath(platform::KeychainChoice::fileName());
            const bool openedLazily = !QFile::exists(file);
            const bool stored
                = service.keychain().set(QStringLiteral("sk-1"), KeychainItems::openAIApiKey());
            const std::optional<QString> recorded
                = SharedServices::shared().sharedSettingsRepository().string(
                    platform::KeychainChoice::recordKey());
            finish(openedLazily && stored && QFile::exists(file)
                       && service.keychain().get(KeychainItems::openAIApiKey())
                           == QStringLiteral("sk-1")
                       && recorded == QStringLiteral("file")
                       && &service == SharedServices::shared().keychainServicePointer().get(),
                   QStringLiteral("backend %1, recorded %2")
                       .arg(service.keychain().backendName(),
                            recorded.value_or(QStringLiteral("nothing"))));
        },
        ::testing::ExitedWithCode(0), "");
}

// The refusal's text, or "answered" / "other"; waits in the event loop.
QCoro::Task<void> refusal(QCoro::Task<QString> task, QString &text, bool &done)
{
    try {
        co_await std::move(task);
        text = QStringLiteral("answered");
    } catch (const AIError &error) {
        // This is the text the cases compare, so AIError has a handler apart from the other
        // exceptions.
        text = error.message();
    } catch (const std::exception &) {
        text = QStringLiteral("other");
    }
    // Set last, so that whoever sees done can already read text.
    done = true;
}

// The coroutine writes to text and done in this frame by reference, so the wait has to come before
// the return.
QString refusalOf(QCoro::Task<QString> task)
{
    QString text;
    bool done = false;
    auto waiter = refusal(std::move(task), text, done);
    testsupport::waitUntil([&done] { return done; });
    return text;
}

// Shows which check comes first. Without a key the model "m" does not help and the key is
// reported; once sk-1 is stored through the keychain service, the same client gets past that check
// and reports the empty model.
TEST_F(SharedServicesTest, TheSetHoldsBothAIClientsOverItsKeychain)
{
    EXPECT_EXIT(
        {
            qputenv("QUILLARY_KEYCHAIN", "memory");
            SharedServices &services = SharedServices::shared();
            const QString openAI = refusalOf(
                services.openAIApi().send({}, QStringLiteral("Hello"), QStringLiteral("m")));
            services.keychainService().keychain().set(QStringLiteral("sk-1"),
                                                      KeychainItems::openAIApiKey());
            const QString model
                = refusalOf(services.openAIApi().send({}, QStringLiteral("Hello"), QString()));
            const QString custom = refusalOf(services.customAIApi().send(
                {}, QStringLiteral("Hello"), CustomAPIConfiguration {}));
            finish(openAI == QStringLiteral("AI API key is not set")
                       && model == QStringLiteral("AI Model is not set")
                       && custom == QStringLiteral("AI API URL is not set"),
                   openAI + QStringLiteral(" | ") + model + QStringLiteral(" | ") + custom);
        },
        ::testing::ExitedWithCode(0), "");
}

// The set's AI service reads the set's settings and key store, and the editor's switch follows
// them at every call.
TEST_F(SharedServicesTest, TheSetsAIServiceReadsItsSettingsAndKeys)
{
    // Five readings with a change before each later one: switched off, on without a key, key
    // stored, provider set to customAPI without a URL, then URL and model given. The key that made
    // the third reading true does not help the fourth.
    EXPECT_EXIT(
        {
            qputenv("QUILLARY_KEYCHAIN", "memory");
            SharedServices &services = SharedServices::shared();
            AIServiceProtocol &ai = services.aiService();
            const bool offAtFirst = !services.isAIConfigured();
            SharedSettingsRepositoryProtocol &settings = services.sharedSettingsRepository();
            settings.setString(QStringLiteral("YES"), Keys::editorAIFeatures());
            const bool withoutKey = !services.isAIConfigured();
            services.keychainService().keychain().set(QStringLiteral("sk-1"),
                                                      KeychainItems::openAIApiKey());
            const bool withKey = services.isAIConfigured();
            settings.setString(QStringLiteral("\"customAPI\""), Keys::templateGenerationProvider());
            const bool customWithoutURL = !services.isAIConfigured();
            settings.setString(QStringLiteral("http://127.0.0.1:9/v1"), Keys::customServerUrl());
            settings.setString(QStringLiteral("m"), Keys::customTemplateGenerationModel());
            const bool custom = services.isAIConfigured()
                && ai.templateGenerationModel().isCustomAPI()
                && services.aiServicePointer().get() == &ai;
            finish(offAtFirst && withoutKey && withKey && customWithoutURL && custom,
                   QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(offAtFirst)
                       .arg(withoutKey)
                       .arg(withKey)
                       .arg(customWithoutURL)
                       .arg(custom));
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
