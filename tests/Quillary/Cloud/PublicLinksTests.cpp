/*
 * Checks the whole life of a public link through ShareService: publishing, opening, withdrawing,
 * and what the user is told when a step fails. Most tests drive the service through a ShareFixture
 * and then compare four traces: the alerts shown, the storage calls, the stored links and the
 * analytics events. Payloads are also sealed by hand here, so that damaged ones can be put into
 * the storage without going through a publication. The last test covers where
 * PublicLinkConfiguration takes its values from. Pasteboard, debug log and environment belong to
 * the process, so tests set or reset them before relying on them.
 */
#include "PublicLinksTestSupport.h"

#include "Quillary/Foundation/AES.h"
#include "Quillary/Foundation/DebugLogStore.h"
#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/Compression/LzfseDecoder.h"
#include "Platform/Compression/LzfseEncoder.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <gtest/gtest.h>

#include <random>

using namespace sharetest;
namespace strings = quillary::LocalizedStrings;

namespace {

// The 16 characters of the code followed by the first 16 of the constant make a 32-character key.
// The code half differs from link to link, the other half is the same for all links of one
// configuration.
QString encryptionKey(const QString &code)
{
    return code + PublicLinkConfiguration::defaultKeyConstant().left(16);
}

// A payload sealed the way a sender seals one, from any bytes.
QByteArray seal(const QByteArray &plain, const QString &code, bool compress = true)
{
    // Uses the default constant and IV, so the result opens in a fixture with the default
    // configuration. Leaving out compression gives a payload that decrypts properly and then fails
    // to unpack.
    const std::optional<AES> aes
        = AES::create(encryptionKey(code), PublicLinkConfiguration::defaultIV());
    return *aes->crypt(compress ? platform::LzfseEncoder::encode(plain) : plain,
                       AES::Operation::encrypt);
}

// An empty pasteboard reads as an empty string, which partsOf then turns into an empty id.
QString pasted()
{
    return platform::Pasteboard::general().string().value_or(QString());
}

// Looks at the latest alert alone, so an earlier explanation does not get in the way. Empty if
// nothing was shown.
QString lastAlertText(const ShareFixture &fixture)
{
    return fixture.alerts.shown.empty() ? QString() : fixture.alerts.shown.back().informativeText;
}

} // namespace

// Follows one snippet through its life in a single fixture. The later counts build on the earlier
// steps, so a step put in between changes the numbers below it.
TEST(ShareService, APublishedSnippetOpensAsAFreshUnsavedCopyAndIsWithdrawn)
{
    ShareFixture fixture;
    const SnippetEntity snippet = sampleSnippet();
    fixture.publish(snippet);

    // Stops the test on failure, because the next lines index into the list.
    ASSERT_EQ(fixture.alerts.shown.size(), 1u);
    EXPECT_EQ(fixture.alerts.shown[0].message, strings::shareService::howItWorks());
    EXPECT_EQ(fixture.alerts.shown[0].buttons,
              (QStringList {strings::common::cancel(), strings::shareService::understand()}));
    EXPECT_TRUE(fixture.settings.didShowSharedSnippetInfo());
    EXPECT_EQ(fixture.alerts.progressTitles,
              QStringList {strings::shareService::uploadingSnippet()});

    const QString link = pasted();
    const auto [id, code] = partsOf(link);
    // Prints the whole link when it does not have the expected form, as the parts are empty then.
    ASSERT_FALSE(id.isEmpty()) << link.toStdString();
    const auto published = fixture.settings.sharedSnippets();
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published.at(snippet.id), (SharedSnippet {id, snippet.id, link}));
    // The object's path holds the id and nothing of the code. Comparing the whole list also shows
    // that nothing else was asked of the storage.
    ASSERT_EQ(fixture.storage.calls, QStringList {QStringLiteral("upload shared-snippets/") + id});
    const QByteArray payload = fixture.storage.objects.begin()->second;
    // The cipher works on blocks of 16 bytes and its padding fills the last one.
    EXPECT_EQ(payload.size() % 16, 0);
    EXPECT_EQ(fixture.events(), std::vector<QString> {QStringLiteral("SharedSnippet")});

    // The payload is the store's dump, compressed and encrypted under the link's code.
    const std::optional<AES> aes
        = AES::create(encryptionKey(code), PublicLinkConfiguration::defaultIV());
    // Takes the steps of publishing in reverse: decrypt first, then decompress, with the limit an
    // opener has.
    const platform::LzfseDecoder::Result json = platform::LzfseDecoder::decode(
        *aes->crypt(payload, AES::Operation::decrypt), ShareService::maximumDumpSize);
    ASSERT_TRUE(json.ok());
    // Equal to the byte because FixedTimeDumps puts the same time into both exports.
    EXPECT_EQ(QString::fromUtf8(json.data), *fixture.dumps.exportSnippet({snippet}));

    QCoro::waitFor(fixture.service.openSharedSnippet(id, code));
    ASSERT_EQ(fixture.opened.size(), 1u);
    const SnippetEntity &copy = fixture.opened[0];
    // The copy must not take the sender's id, or it could collide with a snippet already in the
    // library.
    EXPECT_NE(copy.id, snippet.id);
    EXPECT_EQ(copy.id, copy.id.toUpper());
    EXPECT_EQ(copy.name, snippet.name);
    // Worked out from the name, with the "Ä" lowered as well.
    EXPECT_EQ(copy.lowercasedName, QStringLiteral("greeting ä"));
    EXPECT_EQ(copy.snippetDescription, snippet.snippetDescription);
    EXPECT_EQ(copy.keyword, snippet.keyword);
    EXPECT_EQ(copy.syntax, snippet.syntax);
    EXPECT_EQ(copy.storedTemplate, snippet.storedTemplate);
    EXPECT_EQ(copy.storedTemplatePlainText, snippet.storedTemplate);
    // From here on, fields that describe the sender's library and use of the snippet must be back
    // at their defaults: the counter falls from 42 to 0 and the version from 7 to 1.
    EXPECT_FALSE(copy.templateLoader);
    EXPECT_FALSE(copy.collection);
    EXPECT_FALSE(copy.tags);
    EXPECT_FALSE(copy.lastUsedAt);
    EXPECT_FALSE(copy.quickAccessMenu);
    EXPECT_EQ(copy.resolveCounter, 0);
    EXPECT_EQ(copy.version, 1);
    // The sample was created in 2020, so a creation time carried over from the sender would miss
    // this by years.
    EXPECT_LT(copy.createdAt.secsTo(QDateTime::currentDateTimeUtc()), 60);
    EXPECT_EQ(copy.lastUpdateAt, copy.createdAt);

    // Publishing again copies the same link: no explanation, no upload, no event.
    platform::Pasteboard::general().setString(QStringLiteral("something else"));
    // The pasteboard was overwritten just before, so finding the link there again proves that this
    // call copied it.
    QCoro::waitFor(fixture.service.shareSnippet(snippet));
    EXPECT_EQ(pasted(), link);
    EXPECT_EQ(fixture.alerts.shown.size(), 1u);
    // The two calls are the first upload and the download; a second upload would make three.
    EXPECT_EQ(fixture.storage.calls.size(), 2);

    QCoro::waitFor(fixture.service.unshareSnippet(snippet));
    EXPECT_EQ(fixture.storage.calls.back(), QStringLiteral("delete shared-snippets/") + id);
    EXPECT_TRUE(fixture.settings.sharedSnippets().empty());
    EXPECT_TRUE(fixture.storage.objects.empty());
    // Three events for four service calls: the repeated publication left none.
    EXPECT_EQ(fixture.events(),
              (std::vector<QString> {QStringLiteral("SharedSnippet"),
                                     QStringLiteral("DeeplinkPublicSnippet"),
                                     QStringLiteral("DeletedSharedSnippet")}));
    // Nothing published any more: withdrawing does nothing.
    QCoro::waitFor(fixture.service.unshareSnippet(snippet));
    // Still upload, get and delete. With no stored entry the service does not reach the storage.
    EXPECT_EQ(fixture.storage.calls.size(), 3);
}

// Makes the service log as much as it will on good and bad paths, then searches each entry for the
// secrets of each link.
TEST(ShareService, EveryLinkHasItsOwnIdAndCodeAndNoneOfThemIsLogged)
{
    // The log store is shared by the process: it is emptied here so that entries of other tests do
    // not count, and diagnosing is switched off again at the end.
    DebugLogStore::shared().setDiagnose(true);
    DebugLogStore::shared().clear();
    ShareFixture fixture;
    QStringList links;
    for (int i = 0; i < 3; ++i) {
        SnippetEntity snippet = sampleSnippet();
        // Each round needs an id of its own, since a snippet that is already published gets its
        // old link back.
        snippet.id = QStringLiteral("snippet-%1").arg(i);
        fixture.publish(snippet);
        links << pasted();
    }
    // Adds a failed publication, so that what is logged on that path is searched too.
    fixture.storage.uploadFailures = 1;
    fixture.publish(sampleSnippet());
    for (const QString &link : links) {
        const auto [id, code] = partsOf(link);
        QCoro::waitFor(fixture.service.openSharedSnippet(id, code));
        QCoro::waitFor(fixture.service.openSharedSnippet(id, code.left(15) + QLatin1Char('x')));
    }
    // A set drops duplicates, so three members mean three different links.
    EXPECT_EQ(QSet<QString>(links.begin(), links.end()).size(), 3);
    EXPECT_EQ(fixture.opened.size(), 3u);
    for (const LogEntry &entry : DebugLogStore::shared().entries()) {
        for (const QString &link : links) {
            const auto [id, code] = partsOf(link);
            EXPECT_FALSE(entry.message.contains(code)) << entry.message.toStdString();
            EXPECT_FALSE(entry.message.contains(id)) << entry.message.toStdString();
            // The right half of the key comes from the constant and is the same for each link; it
            // must stay out of the log as well.
            EXPECT_FALSE(entry.message.contains(encryptionKey(code).right(16)))
                << entry.message.toStdString();
        }
    }
    DebugLogStore::shared().setDiagnose(false);
}

// The explanation is a gate: until it is accepted there is no upload, no stored link and no event.
TEST(ShareService, CancellingTheExplanationPublishesNothing)
{
    ShareFixture fixture;
    // Calls the service directly, because the fixture's publish would put the accepting answer in
    // front of this one.
    fixture.alerts.answers = {strings::common::cancel()};
    QCoro::waitFor(fixture.service.shareSnippet(sampleSnippet()));
    EXPECT_FALSE(fixture.settings.didShowSharedSnippetInfo());
    EXPECT_TRUE(fixture.storage.calls.isEmpty());
    EXPECT_TRUE(fixture.settings.sharedSnippets().empty());
    EXPECT_TRUE(fixture.events().empty());

    // It comes again next time.
    fixture.alerts.answers = {QString()};
    // The flag is still unset after the first cancel, so the explanation is shown a second time.
    QCoro::waitFor(fixture.service.shareSnippet(sampleSnippet()));
    EXPECT_EQ(fixture.alerts.shown.size(), 2u);
    EXPECT_EQ(fixture.alerts.shown[1].message, strings::shareService::howItWorks());
}

// A link may enter the stored map only once its upload has succeeded, and a failure must not
// disturb links stored earlier.
TEST(ShareService, AFailedUploadKeepsTheStoredLinksAsTheyWere)
{
    ShareFixture fixture;
    SnippetEntity first = sampleSnippet();
    // An id different from the sample's, so that the second publication is a new one and really
    // uploads.
    first.id = QStringLiteral("first");
    fixture.publish(first);
    const auto before = fixture.settings.sharedSnippets();

    fixture.storage.uploadFailures = 1;
    fixture.publish(sampleSnippet());
    EXPECT_EQ(fixture.settings.sharedSnippets(), before);
    EXPECT_EQ(fixture.alerts.shown.back().message, strings::common::error());
    // The text thrown by the storage is carried into the alert, so the user sees the cause.
    EXPECT_EQ(lastAlertText(fixture),
              strings::shareService::errors::couldNotUploadSnippet(
                  QStringLiteral("The store is out of reach")));
    EXPECT_EQ(fixture.alerts.shown.back().buttons, QStringList {strings::common::ok()});
    // The first event belongs to the publication that worked; the failure has an event of its own.
    EXPECT_EQ(fixture.events(),
              (std::vector<QString> {QStringLiteral("SharedSnippet"),
                                     QStringLiteral("CouldNotShareSnippet")}));

    // A map that does not decode counts as empty and is replaced by the next publication.
    fixture.defaults->setValue(QStringLiteral("sharedSnippets"), QStringLiteral("not json"));
    fixture.publish(sampleSnippet());
    // One entry, not two: the link of "first" was lost with the unreadable map. The scripted
    // upload failure is used up by now, so this publication goes through.
    EXPECT_EQ(fixture.settings.sharedSnippets().size(), 1u);
}

// After a failed deletion the user decides: forgetting drops the stored link though the object may
// remain, trying again repeats the deletion, and cancelling keeps the link for later.
TEST(ShareService, AFailedWithdrawalOffersToForgetTryAgainOrCancel)
{
    struct Case
    {
        // Each row gives the scripted answers and the failures in store, then what must be left
        // afterwards. deletions counts attempts, including those that failed.
        const char *what;
        QStringList answers;
        int failures;
        bool entryKept;
        int deletions;
        bool deletedEvent;
    };
    // In the last row five failures are ready. The deletion fails, "try again" fails, "try again"
    // fails, then "forget" ends it: three attempts, no entry left and no deletion event, since
    // nothing was deleted. In the third row the single failure is used up by the first attempt, so
    // the second one succeeds and sends the event.
    const Case cases[] = {
        {"cancel", {strings::common::cancel()}, 1, true, 1, false},
        {"forget", {strings::shareService::forgetThisLink()}, 1, false, 1, false},
        {"try again, then it works", {strings::common::tryAgain()}, 1, false, 2, true},
        {"try again twice, then forget",
         {strings::common::tryAgain(), strings::common::tryAgain(),
          strings::shareService::forgetThisLink()},
         5,
         false,
         3,
         false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        ShareFixture fixture;
        const SnippetEntity snippet = sampleSnippet();
        fixture.publish(snippet);
        // Drops what the publication left behind, so that the first alert below is the one about
        // the deletion and calls holds deletions alone.
        fixture.alerts.shown.clear();
        fixture.storage.calls.clear();
        fixture.storage.deleteFailures = test.failures;
        fixture.alerts.answers = test.answers;
        QCoro::waitFor(fixture.service.unshareSnippet(snippet));
        EXPECT_EQ(fixture.settings.sharedSnippets().count(snippet.id) == 1, test.entryKept);
        EXPECT_EQ(fixture.storage.calls.size(), test.deletions);
        const std::vector<QString> events = fixture.events();
        // Counts one name instead of comparing the list, because the publication's own event is in
        // it too.
        EXPECT_EQ(std::count(events.begin(), events.end(), QStringLiteral("DeletedSharedSnippet")),
                  test.deletedEvent ? 1 : 0);
        ASSERT_FALSE(fixture.alerts.shown.empty());
        // Each row has at least one failure, so this alert comes up in all of them, with the same
        // three buttons in this order.
        EXPECT_EQ(fixture.alerts.shown[0].informativeText,
                  strings::shareService::errors::couldNotDeleteSnippet());
        EXPECT_EQ(fixture.alerts.shown[0].buttons,
                  (QStringList {strings::shareService::forgetThisLink(),
                                strings::common::tryAgain(), strings::common::cancel()}));
    }
}

// Feeds the service malformed links and damaged payloads. Links of the wrong form must be refused
// before any download; payloads must fail with a message that fits the step that failed.
TEST(ShareService, LinksAndPayloadsThatDoNotOpenSayWhy)
{
    ShareFixture fixture;
    // 14 and 16 characters, the lengths a link calls for; the rows below vary one thing at a time
    // from this pair.
    const QString id = QStringLiteral("abcdefghijklmn");
    const QString code = QStringLiteral("ABCDEFGHIJ012345");
    const QByteArray dump = fixture.dumps.exportSnippet({sampleSnippet()})->toUtf8();
    const QByteArray good = seal(dump, code);
    const QString decodeFailure = QStringLiteral("The shared snippet could not be unpacked: ");

    struct Case
    {
        const char *what;
        QString id;
        QString code;
        std::optional<QByteArray> payload; // none: the download fails
        QString message; // a whole message, or the start of one
        // Whether the storage may be asked at all. False for the rows whose id or code has the
        // wrong form.
        bool downloads;
    };
    // Many bad ids and codes have the right length on purpose, so that the characters alone give
    // them away: "../../../etc/pas" has 16, "../other-thing" has 14, and a line break replaces the
    // last character instead of being added. "cut short" loses one whole block and so still has a
    // valid size, while "not whole blocks" loses 5 bytes and cannot be decrypted. An empty message
    // stands where the failing step may vary, as with a wrong code, whose output is noise.
    const Case cases[] = {
        {"a short code", id, code.left(15), good, strings::shareService::errors::invalidCode(),
         false},
        {"a long code", id, code + QLatin1Char('x'), good,
         strings::shareService::errors::invalidCode(), false},
        {"a code with a path in it", id, QStringLiteral("../../../etc/pas"), good,
         strings::shareService::errors::invalidCode(), false},
        {"a code with a non-ASCII letter", id, QStringLiteral("ABCDEFGHIJ01234ä"), good,
         strings::shareService::errors::invalidCode(), false},
        {"an id with a path in it", QStringLiteral("../other-thing"), code, good,
         strings::shareService::errors::invalidCode(), false},
        {"a short id", id.left(13), code, good, strings::shareService::errors::invalidCode(),
         false},
        // A "%0A" or "%0D" of the link arrives decoded; a "$" of a pattern lets a final "\n" by.
        {"an id ending in a line break", id.left(13) + QLatin1Char('\n'), code, good,
         strings::shareService::errors::invalidCode(), false},
        {"a code ending in a line break", id, code.left(15) + QLatin1Char('\n'), good,
         strings::shareService::errors::invalidCode(), false},
        {"an id ending in a carriage return", id.left(13) + QLatin1Char('\r'), code, good,
         strings::shareService::errors::invalidCode(), false},
        {"a code with a NUL in it", id, code.left(8) + QChar(u'\0') + code.mid(9), good,
         strings::shareService::errors::invalidCode(), false},
        {"the download fails", id, code, std::nullopt,
         strings::shareService::errors::couldNotDownloadSnippet(), true},
        {"a wrong code", id, QStringLiteral("ZBCDEFGHIJ012345"), good, QString(), true},
        {"cut short", id, code, good.left(good.size() - 16), QString(), true},
        {"not whole blocks", id, code, good.left(good.size() - 5),
         strings::shareService::errors::couldNotDecryptSnippet(), true},
        {"empty", id, code, QByteArray(), strings::shareService::errors::couldNotDecryptSnippet(),
         true},
        {"not compressed", id, code, seal(dump, code, false), decodeFailure, true},
        {"not a dump", id, code, seal("{\"snippets\": 3}", code), QString(), true},
        // Never filled in from a snippet of this library that happens to have the sender's id.
        {"a snippet without its template", id, code,
         seal(QByteArray(dump).replace("\"template\"", "\"templateGone\""), code), QString(), true},
        {"no snippets", id, code,
         seal("{\"timestamp\": 0, \"version\": 8, \"snippets\": [], \"settings\": []}", code),
         strings::shareService::errors::couldNotDecodeSnippet(), true},
        {"unpacks beyond 16 MiB", id, code, seal(QByteArray(16 * 1024 * 1024 + 1, ' '), code),
         QStringLiteral("The shared snippet unpacks to more than 16 MiB, the most it may."), true},
    };
    // One fixture serves all rows, so the traces are cleared for each, while opened and the events
    // add up over the table.
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        fixture.storage.objects.clear();
        fixture.storage.calls.clear();
        fixture.alerts.shown.clear();
        if (test.payload) {
            // Stored even under a malformed id, so that a missing check would find something to
            // download instead of failing for lack of an object.
            fixture.storage.objects[ShareService::objectPath(test.id)] = *test.payload;
        }
        QCoro::waitFor(fixture.service.openSharedSnippet(test.id, test.code));
        EXPECT_TRUE(fixture.opened.empty());
        // A refused link must cause no call; any other causes exactly one, without a retry.
        EXPECT_EQ(fixture.storage.calls.size(), test.downloads ? 1 : 0);
        ASSERT_EQ(fixture.alerts.shown.size(), 1u);
        EXPECT_EQ(fixture.alerts.shown[0].message, strings::common::error());
        const QString text = fixture.alerts.shown[0].informativeText;
        EXPECT_FALSE(text.isEmpty());
        if (!test.message.isEmpty()) {
            // Compares the start only, because an unpacking failure adds details after the fixed
            // words.
            EXPECT_TRUE(text.startsWith(test.message)) << text.toStdString();
        } else {
            // A damaged payload is never mistaken for a missing one.
            EXPECT_NE(text, strings::shareService::errors::couldNotDownloadSnippet());
            EXPECT_NE(text, strings::shareService::errors::invalidCode());
        }
    }
    const std::vector<QString> events = fixture.events();
    // One event for the whole table: only the row without a payload is a failed download. Damaged
    // payloads and refused links do not count as one.
    EXPECT_EQ(std::count(events.begin(), events.end(), QStringLiteral("CouldNotDownloadSnippet")),
              1);
    EXPECT_EQ(std::count(events.begin(), events.end(), QStringLiteral("DeeplinkPublicSnippet")), 0);
}

// The receiver derives the plain text from the rich text and does not trust the one sent along.
// The sender's version is made different here so that the two can be told apart.
TEST(ShareService, ARichTextSnippetGetsItsPlainTextFromItsRichText)
{
    ShareFixture fixture;
    SnippetEntity snippet = sampleSnippet(
        QStringLiteral("{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 Hello \\b world\\b0}"));
    snippet.syntax = HighlighterSyntax::richText;
    snippet.storedTemplatePlainText = QStringLiteral("what the sender's store said");
    fixture.publish(snippet);
    const auto [id, code] = partsOf(pasted());
    QCoro::waitFor(fixture.service.openSharedSnippet(id, code));
    ASSERT_EQ(fixture.opened.size(), 1u);
    EXPECT_EQ(fixture.opened[0].storedTemplate, snippet.storedTemplate);
    // The font table and control words give no text, and the space after a control word belongs to
    // it. So "\f0 Hello \b world\b0" leaves "Hello " and "world".
    EXPECT_EQ(fixture.opened[0].storedTemplatePlainText, QStringLiteral("Hello world"));
}

// Finds two templates whose payloads fall on either side of the limit and publishes both. Payload
// sizes are multiples of 16, so the nearest sizes around it are 2,097,136, which is 16 * 131,071,
// and 2,097,152, which is 16 * 131,072.
TEST(ShareService, PayloadsUpTo2097151BytesArePublishedAndLargerOnesRefused)
{
    ShareFixture fixture;
    // Printable ASCII but for the two characters JSON escapes: text that compresses little, so
    // that the template's length steers the payload's size.
    std::mt19937 random(5);
    // From space to "~" there are 95 characters, 93 without the two left out. An escaped character
    // would take two bytes in the dump and make its size harder to steer. The generator's fixed
    // seed gives the same text on each run.
    QString alphabet;
    for (char c = ' '; c <= '~'; ++c) {
        if (c != '"' && c != '\\') {
            alphabet += QLatin1Char(c);
        }
    }
    // Longer than the lengths tried are expected to get, as left() returns the whole text for
    // anything beyond its end. Uninitialized is fine because the loop below writes each character.
    QString text(2'700'000, Qt::Uninitialized);
    for (QChar &character : text) {
        character = alphabet[qsizetype(random() % uint32_t(alphabet.size()))];
    }
    auto snippetOf = [&](qsizetype length) {
        SnippetEntity snippet = sampleSnippet(text.left(length));
        // An id per length, so that the two publications are not taken for the same snippet.
        snippet.id = QStringLiteral("long-%1").arg(length);
        return snippet;
    };
    // Ciphertexts come in whole blocks: the compressed size n gives 16 * (n / 16 + 1) bytes.
    auto sealedSize = [&](qsizetype length) {
        const QByteArray dump = fixture.dumps.exportSnippet({snippetOf(length)})->toUtf8();
        // The division rounds down and a full block is added when n is already a multiple: 15
        // bytes give 16, but 16 bytes give 32.
        return 16 * (platform::LzfseEncoder::encode(dump).size() / 16 + 1);
    };
    // Encoding megabytes is slow under the sanitizers, so a template length of each size is
    // found by the secant method: the size grows almost linearly with the length.
    qsizetype lowLength = 2'400'000;
    // Two measured points give the first slope. They are captured by reference below, so the
    // second search starts from where the first one ended and needs fewer encodings.
    qsizetype lowSize = sealedSize(lowLength);
    qsizetype highLength = 2'600'000;
    qsizetype highSize = sealedSize(highLength);
    // Draws a line through the last two points and goes to where it reaches the wanted size. If
    // 200,000 more characters added 160,000 bytes, a size 8,000 bytes short would move the length
    // up by 10,000. The arithmetic is done in double, then cut back to a whole length.
    auto lengthFor = [&](qsizetype size) {
        for (int attempt = 0; attempt < 12; ++attempt) {
            qsizetype next = highLength
                + qsizetype(double(size - highSize) * double(highLength - lowLength)
                            / double(highSize - lowSize));
            // A step that rounds to zero would measure the same length again without end, so it is
            // pushed a few characters towards the wanted size.
            if (next == highLength) {
                next += highSize < size ? 7 : -7;
            }
            const qsizetype nextSize = sealedSize(next);
            // The older point is replaced only if the sizes differ. Two points of equal size,
            // common as sizes move in steps of 16, would make the next slope divide by zero.
            if (nextSize != highSize) {
                lowLength = highLength;
                lowSize = highSize;
            }
            highLength = next;
            highSize = nextSize;
            if (nextSize == size) {
                return next;
            }
        }
        // Out of attempts. The checks on the two lengths below stop the test rather than let it
        // publish a template of length -1.
        return qsizetype(-1);
    };
    const qsizetype fits = lengthFor(2'097'136);
    const qsizetype tooLong = lengthFor(2'097'152);
    ASSERT_GT(fits, 0);
    ASSERT_GT(tooLong, 0);

    fixture.publish(snippetOf(fits));
    ASSERT_EQ(fixture.storage.objects.size(), 1u);
    // Confirms that the size worked out above is the size the service really uploads.
    EXPECT_EQ(fixture.storage.objects.begin()->second.size(), 2'097'136);
    // What was published opens.
    const auto [id, code] = partsOf(pasted());
    QCoro::waitFor(fixture.service.openSharedSnippet(id, code));
    ASSERT_EQ(fixture.opened.size(), 1u);
    // The largest payload that may be published must also be accepted by an opener, and come back
    // whole.
    EXPECT_EQ(fixture.opened[0].storedTemplate, text.left(fits));

    fixture.alerts.shown.clear();
    fixture.publish(snippetOf(tooLong));
    // Still the one object from before: the larger snippet was refused without an upload.
    EXPECT_EQ(fixture.storage.objects.size(), 1u);
    EXPECT_EQ(lastAlertText(fixture), strings::shareService::errors::snippetTooLarge());
    EXPECT_EQ(fixture.settings.sharedSnippets().count(snippetOf(tooLong).id), 0u);
}

// Two refusals that come before the storage is reached, and so leave no call, no stored link and
// no event.
TEST(ShareService, ADumpThatWouldNotOpenAgainOrCannotBeBuiltIsNotPublished)
{
    ShareFixture fixture;
    // Compresses to almost nothing, but would unpack beyond what an opener accepts.
    fixture.publish(sampleSnippet(QString(ShareService::maximumDumpSize, QLatin1Char('a'))));
    // The template alone has maximumDumpSize characters, so the JSON around it takes the dump past
    // the limit although its compressed form would be small.
    EXPECT_EQ(lastAlertText(fixture), strings::shareService::errors::snippetTooLarge());
    // Makes exportSnippet return nothing, the sign that no dump could be built.
    fixture.dumps.failExport = true;
    fixture.publish(sampleSnippet());
    EXPECT_EQ(lastAlertText(fixture), strings::shareService::errors::couldNotExportSnippet());
    EXPECT_TRUE(fixture.storage.calls.isEmpty());
    EXPECT_TRUE(fixture.settings.sharedSnippets().empty());
    EXPECT_TRUE(fixture.events().empty());
}

// With a bad constant or IV the service can neither publish nor open, and the alert has to name
// the setting to be corrected.
TEST(ShareService, AMalformedKeyConstantOrIVMakesNoLink)
{
    struct Case
    {
        QString keyConstant;
        QString iv;
        // The key of the setting at fault, looked for in the text of the alert.
        QString setting;
    };
    // The first constant has the right length but upper-case digits, the second is 16 characters
    // instead of 32. The third row's IV has 15 characters. The fourth has 16, but its "ä" takes
    // two bytes in UTF-8, which makes 17: an IV is measured in bytes.
    const Case cases[] = {
        {QStringLiteral("E7B1EE7A9C854FE05B746812CA095B5E"), PublicLinkConfiguration::defaultIV(),
         PublicLinkConfiguration::keyConstantSettingKey()},
        {QStringLiteral("e7b1ee7a9c854fe0"), PublicLinkConfiguration::defaultIV(),
         PublicLinkConfiguration::keyConstantSettingKey()},
        {PublicLinkConfiguration::defaultKeyConstant(), QStringLiteral("fifteen chars!!"),
         PublicLinkConfiguration::ivSettingKey()},
        {PublicLinkConfiguration::defaultKeyConstant(), QStringLiteral("sixteen chärs!!!"),
         PublicLinkConfiguration::ivSettingKey()},
        // Well-formed but for a final line break, which a "$" of a pattern would let by.
        {PublicLinkConfiguration::defaultKeyConstant() + QLatin1Char('\n'),
         PublicLinkConfiguration::defaultIV(), PublicLinkConfiguration::keyConstantSettingKey()},
        {PublicLinkConfiguration::defaultKeyConstant(),
         PublicLinkConfiguration::defaultIV() + QLatin1Char('\n'),
         PublicLinkConfiguration::ivSettingKey()},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.keyConstant.toStdString() + " " + test.iv.toStdString());
        PublicLinkConfiguration configuration;
        configuration.keyConstant = test.keyConstant;
        configuration.iv = test.iv;
        ShareFixture fixture(nullptr, configuration);
        // A known value, so that the check below can tell that no link was copied.
        platform::Pasteboard::general().setString(QStringLiteral("before"));
        fixture.publish(sampleSnippet());
        EXPECT_TRUE(lastAlertText(fixture).contains(test.setting))
            << lastAlertText(fixture).toStdString();
        EXPECT_TRUE(fixture.storage.calls.isEmpty());
        EXPECT_EQ(pasted(), QStringLiteral("before"));
        // An object is there to be found, so a complaint about a failed download cannot hide the
        // one about the configuration.
        fixture.storage.objects[ShareService::objectPath(QStringLiteral("abcdefghijklmn"))] = "x";
        QCoro::waitFor(fixture.service.openSharedSnippet(QStringLiteral("abcdefghijklmn"),
                                                         QStringLiteral("ABCDEFGHIJ012345")));
        EXPECT_TRUE(lastAlertText(fixture).contains(test.setting));
    }
}

// This link only carries the snippet's id, so copying it needs no explanation, no upload and no
// waiting.
TEST(ShareService, ThePrivateLinkNamesTheSnippet)
{
    ShareFixture fixture;
    SnippetEntity snippet = sampleSnippet();
    snippet.id = QStringLiteral("R&D notes");
    fixture.service.copyDeepLink(snippet);
    // The id is percent-encoded: left as it is, the "&" would end the id parameter after "R".
    EXPECT_EQ(pasted(), QStringLiteral("quillary://snippet?id=R%26D%20notes"));
    EXPECT_EQ(fixture.events(), std::vector<QString> {QStringLiteral("DeeplinkCopy")});
}

// Settles the order in which sources win by adding a stronger one at each step and reading again.
TEST(PublicLinkConfiguration, DefaultsAndWhereEachValueComesFrom)
{
    const PublicLinkConfiguration defaults;
    EXPECT_FALSE(defaults.cipherError());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$"))
                    .match(defaults.keyConstant)
                    .hasMatch());
    // Measured in UTF-8 bytes, as the cipher needs exactly one block of 16.
    EXPECT_EQ(defaults.iv.toUtf8().size(), 16);

    auto settings = platform::UserDefaults::inMemory();
    // Variables set on the machine that runs the tests would otherwise decide the results below.
    qunsetenv("QUILLARY_OBJECT_STORE_URL");
    qunsetenv("QUILLARY_CLOUD_URL");
    EXPECT_FALSE(PublicLinkConfiguration::read(settings.get()).connectionString);
    // The general cloud server setting is the fallback. It gives way to the object store's own
    // setting, and that in turn to the environment variable.
    settings->setValue(QStringLiteral("cloudServerURL"), QStringLiteral("host=/tmp/cloud"));
    EXPECT_EQ(PublicLinkConfiguration::read(settings.get()).connectionString, "host=/tmp/cloud");
    settings->setValue(PublicLinkConfiguration::objectStoreSettingKey(),
                       QStringLiteral("host=/tmp/objects"));
    EXPECT_EQ(PublicLinkConfiguration::read(settings.get()).connectionString, "host=/tmp/objects");
    qputenv("QUILLARY_OBJECT_STORE_URL", "host=/tmp/override");
    EXPECT_EQ(PublicLinkConfiguration::read(settings.get()).connectionString, "host=/tmp/override");
    // The environment outlives this test, so the override is taken out before anything else reads
    // it.
    qunsetenv("QUILLARY_OBJECT_STORE_URL");

    settings->setValue(PublicLinkConfiguration::keyConstantSettingKey(),
                       QStringLiteral("0123456789abcdef0123456789abcdef"));
    settings->setValue(PublicLinkConfiguration::ivSettingKey(), QStringLiteral("ABCDEFGHIJKLMNOP"));
    settings->setValue(PublicLinkConfiguration::bucketSettingKey(), QStringLiteral("other-bucket"));
    const PublicLinkConfiguration read = PublicLinkConfiguration::read(settings.get());
    // 16 characters of the 32-character constant: the part that is joined to a link's code to make
    // the key.
    EXPECT_EQ(read.keySuffix(), QStringLiteral("0123456789abcdef"));
    EXPECT_EQ(read.iv, QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(read.bucket, QStringLiteral("other-bucket"));
}
