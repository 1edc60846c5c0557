/*
 * Runs the local share service with no server behind it and checks what it leaves on the
 * pasteboard, in the alerts, in the analytics and in the stored links. A fixture joins the service
 * to in-memory settings, a scripted alert fake and a recording analytics sink. Button answers go
 * in through the fake before a call, and the alerts come back out of it afterwards. The
 * asynchronous calls are run to their end with QCoro::waitFor, so each expectation sees a finished
 * step.
 */
#include "Quillary/App/LocalCloudServices.h"
#include "Quillary/Foundation/AlertServiceProtocol.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Store/SettingsRepository.h"
#include "Quillary/Store/SnippetEntity.h"

#include "Platform/Analytics/RecordingAnalytics.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace quillary;

namespace {

// Answers every alert with the next scripted button and keeps what it was asked.
class ScriptedAlerts : public AlertServiceProtocol
{
public:
    // The text and buttons of one showAlert call, in call order within `shown`; the presenting
    // controller is not kept.
    struct Shown
    {
        QString message;
        QString informativeText;
        QStringList buttons;
    };

    QCoro::Task<QString> showAlert(platform::ViewController *, QString message,
                                   QString informativeText, QStringList buttons) override
    {
        shown.push_back({message, informativeText, buttons});
        // Each alert uses up one answer. An exhausted script answers with an empty string, because
        // takeFirst must not be called on an empty list.
        co_return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QCoro::Task<QString> askForTextInput(platform::ViewController *, QString, QString, QString,
                                         QString cancelValue, std::optional<KeyboardType>,
                                         AutocapitalizationType) override
    {
        co_return cancelValue;
    }
    // Ends without an entry in `shown`, so the counts in the tests cover showAlert calls alone.
    QCoro::Task<void> showErrorAlert(platform::ViewController *, QString, QString,
                                     std::exception_ptr) override
    {
        co_return;
    }
    QCoro::Task<void> showCloudUnreachableAlert(platform::ViewController *) override { co_return; }
    QCoro::Task<void> performWithProgress(QString,
                                          std::function<QCoro::Task<void>()> action) override
    {
        // Awaits the action in place with no overlay, so an exception from it reaches the caller
        // unchanged.
        co_await action();
    }

    QStringList answers;
    std::vector<Shown> shown;
};

// Members are built in declaration order and destroyed in reverse: settings and alerts must stand
// before `service`, which is constructed from them.
struct ShareFixture
{
    ShareFixture()
        : settings(platform::UserDefaults::inMemory())
        , service(settings, alerts, [] { return nullptr; })
    {
        platform::Analytics::setShared(analytics);
        snippet.id = QStringLiteral("5A0C1E7E-0000-4000-8000-000000000001");
    }
    // The shared analytics sink belongs to the whole process, so it is taken out again before the
    // next test runs.
    ~ShareFixture() { platform::Analytics::setShared(nullptr); }

    std::vector<QString> events() const
    {
        std::vector<QString> names;
        for (const auto &event : analytics->events()) {
            names.push_back(event.name);
        }
        return names;
    }

    std::shared_ptr<platform::RecordingAnalytics> analytics
        = std::make_shared<platform::RecordingAnalytics>();
    SettingsRepository settings;
    ScriptedAlerts alerts;
    LocalShareService service;
    SnippetEntity snippet;
};

} // namespace

TEST(LocalShareService, privateLinkIsCopiedAndPublicLinksFailAsWithoutAServer)
{
    ShareFixture fixture;
    fixture.service.copyDeepLink(fixture.snippet);
    EXPECT_EQ(platform::Pasteboard::general().string(),
              QStringLiteral("quillary://snippet?id=") + fixture.snippet.id);

    QCoro::waitFor(fixture.service.shareSnippet(fixture.snippet));
    QCoro::waitFor(fixture.service.openSharedSnippet(QStringLiteral("abcdefghijklmn"),
                                                     QStringLiteral("0123456789abcdef")));
    // Copying the private link asked nothing; the upload and the download each end in one alert,
    // which makes two.
    ASSERT_EQ(fixture.alerts.shown.size(), 2u);
    EXPECT_EQ(fixture.alerts.shown[0].informativeText,
              LocalizedStrings::shareService::errors::couldNotUploadSnippet(
                  QStringLiteral("Could not connect to database")));
    EXPECT_EQ(fixture.alerts.shown[1].informativeText,
              LocalizedStrings::shareService::errors::couldNotDownloadSnippet());
    EXPECT_EQ(fixture.events(),
              (std::vector<QString> {QStringLiteral("DeeplinkCopy"),
                                     QStringLiteral("CouldNotShareSnippet"),
                                     QStringLiteral("CouldNotDownloadSnippet")}));
    // A failed upload must not leave a stored link, or a later share would copy a link that was
    // never published.
    EXPECT_TRUE(fixture.settings.sharedSnippets().empty());
}

TEST(LocalShareService, withdrawingAPublishedLinkOffersToForgetIt)
{
    ShareFixture fixture;
    // Nothing published: nothing asked.
    QCoro::waitFor(fixture.service.unshareSnippet(fixture.snippet));
    EXPECT_TRUE(fixture.alerts.shown.empty());

    const QString url = QStringLiteral("quillary://shared-snippet?id=abcdefghijklmn&code=x");
    // Stands in for an earlier successful publish: the stored links are keyed by the snippet's own
    // id, while the record also carries the shared id and the URL.
    ASSERT_TRUE(fixture.settings.setSharedSnippets(
        {{fixture.snippet.id,
          SharedSnippet {QStringLiteral("abcdefghijklmn"), fixture.snippet.id, url}}}));
    // A published link is copied again without the server.
    QCoro::waitFor(fixture.service.shareSnippet(fixture.snippet));
    EXPECT_EQ(platform::Pasteboard::general().string(), url);
    EXPECT_TRUE(fixture.alerts.shown.empty());

    // Cancel ends the withdrawal after one alert and keeps the stored link.
    fixture.alerts.answers = {LocalizedStrings::common::cancel()};
    QCoro::waitFor(fixture.service.unshareSnippet(fixture.snippet));
    EXPECT_EQ(fixture.settings.sharedSnippets().size(), 1u);

    // Try again brings the same question back, and the second answer drops the link. With the
    // cancelled round before, that makes 1 + 2 = 3 alerts.
    fixture.alerts.answers
        = {LocalizedStrings::common::tryAgain(), LocalizedStrings::shareService::forgetThisLink()};
    QCoro::waitFor(fixture.service.unshareSnippet(fixture.snippet));
    EXPECT_EQ(fixture.alerts.shown.size(), 3u);
    EXPECT_EQ(
        fixture.alerts.shown.back().buttons,
        (QStringList {LocalizedStrings::shareService::forgetThisLink(),
                      LocalizedStrings::common::tryAgain(), LocalizedStrings::common::cancel()}));
    EXPECT_TRUE(fixture.settings.sharedSnippets().empty());
}
