/*
 * Checks how a message from a later start of the program is answered, whether it raises the window
 * and whether its link reaches the router. The router is process-wide state, so each test holds a
 * guard that clears it on the way out.
 */
#include "Quillary/App/AppLinks.h"

#include <gtest/gtest.h>

using platform::SingleInstance;
using quillary::LinkSink;

namespace {

// The router installed by a test refers to that test's local variables, so it must not stay behind
// when the test returns, even early.
struct RouterGuard
{
    ~RouterGuard() { LinkSink::setRouter({}); }
};

} // namespace

TEST(AppLinks, messagesOfALaterStart)
{
    RouterGuard guard;
    QStringList routed;
    LinkSink::setRouter([&](const QString &link) {
        routed.append(link);
        // The router's result decides between taken and notTaken; a link it turns down still
        // raises the window.
        return !link.contains(QLatin1String("unknown"));
    });
    const struct
    {
        const char *message;
        SingleInstance::Answer answer;
        bool raises;
        bool routes;
    } cases[] = {
        {"activate", SingleInstance::Answer::taken, true, false},
        {"quillary://snippet?id=1", SingleInstance::Answer::taken, true, true},
        {"quillary://unknown", SingleInstance::Answer::notTaken, true, true},
        {"QUILLARY://snippet?id=1", SingleInstance::Answer::taken, true, true},
        {"https://example.com/", SingleInstance::Answer::refused, false, false},
        {"quillary://a b", SingleInstance::Answer::refused, false, false},
        {"Activate", SingleInstance::Answer::refused, false, false},
        {"", SingleInstance::Answer::refused, false, false},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.message);
        // The router appends to one list across the cases, so without this the second routed link
        // would be counted as two.
        routed.clear();
        int raised = 0;
        const auto answer = quillary::answerInstanceMessage(QString::fromUtf8(testCase.message),
                                                            [&] { ++raised; });
        EXPECT_EQ(answer, testCase.answer);
        EXPECT_EQ(raised, testCase.raises ? 1 : 0);
        EXPECT_EQ(routed.size(), testCase.routes ? 1 : 0);
        // The router reads the link as it was sent: QUrl would lower-case scheme and host.
        if (testCase.routes) {
            // value(0) gives an empty string when nothing was routed, so a missing link fails here
            // without an out-of-range access.
            EXPECT_EQ(routed.value(0), QString::fromUtf8(testCase.message));
        }
    }
}

TEST(AppLinks, withoutARouterALinkIsNotTaken)
{
    RouterGuard guard;
    EXPECT_FALSE(LinkSink::open(QStringLiteral("quillary://snippet?id=1")));
    int raised = 0;
    // With no router the link is reported as not taken, yet the user still gets the window.
    EXPECT_EQ(quillary::answerInstanceMessage(QStringLiteral("quillary://new-snippet"),
                                              [&] { ++raised; }),
              SingleInstance::Answer::notTaken);
    EXPECT_EQ(raised, 1);
}
