// Public links between installations over a real cloud server, and their payloads read and
// written from outside our code: psql, openssl and jq.
#include "PublicLinksTestSupport.h"

#include "Quillary/Cloud/SharedSnippetsStorage.h"
#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/Cloud/WaitFor.h"
#include "Platform/Compression/LzfseDecoder.h"
#include "Platform/Compression/LzfseEncoder.h"
#include "Platform/Defaults/Container.h"
#include "Platform/Instance/SingleInstance.h"
#include "Platform/Keychain/MemoryKeychain.h"
#include "Platform/ObjectStore/ObjectStoreClient.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "tests/support/CloudServer.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempContainer.h"

#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using namespace sharetest;
namespace strings = quillary::LocalizedStrings;

namespace {

// Id128 gives 32 hex digits without dashes, of which 12 are kept: "ann" becomes a name of 15
// characters. Tests can thus share a server without meeting each other's accounts.
QString unique(const char *prefix)
{
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// One installation of the app: its own settings, keychain and object-store identity, on a cloud
// account of its own.
struct Installation
{
    // The members are built in the order they are declared: storage needs the configuration, and
    // app needs the address of storage. The lambda holds this and hands out the keychain by
    // reference, so an installation has to stay where it was built.
    Installation(testsupport::CloudServer &server, const QString &user)
        : configuration(configurationFor(server, user))
        , storage(configuration, [this]() -> platform::Keychain & { return keychain; })
        , app(&storage, configuration)
    { }

    // Static because it runs in the initialiser list, before the members exist. Apart from the
    // connection string the defaults stay, so two installations agree on the bucket.
    static PublicLinkConfiguration configurationFor(testsupport::CloudServer &server,
                                                    const QString &user)
    {
        PublicLinkConfiguration configuration;
        configuration.connectionString = server.connectionString(user);
        return configuration;
    }

    PublicLinkConfiguration configuration;
    platform::MemoryKeychain keychain;
    SharedSnippetsStorage storage;
    ShareFixture app;
};

// Publishing leaves its link on the general pasteboard, which the installations in this process
// have in common. Read it straight after publish(), before something else is copied.
QString pasted()
{
    return platform::Pasteboard::general().string().value_or(QString());
}

// Returns the exit code with the standard output, or with the error output when the code is not 0,
// so a caller can print the second part as the reason for a failure. A program that does not start
// gives -1 and a message.
std::pair<int, QByteArray> run(const QString &program, const QStringList &arguments,
                               const QByteArray &input = {})
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        return {-1, program.toUtf8() + " does not start"};
    }
    process.write(input);
    // Ends the input. A program that reads standard input to its end, as jq does here, would
    // otherwise wait for more until the timeout.
    process.closeWriteChannel();
    process.waitForFinished(30000);
    const QByteArray error = process.readAllStandardError();
    return {process.exitCode(), process.exitCode() == 0 ? process.readAllStandardOutput() : error};
}

// The -K and -iv options of openssl take hex digits: "AB" is passed as "4142".
QString hexOf(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toHex());
}

// A code of 16 characters and 16 more from the constant make 32 bytes, the key length of AES-256.
// A code of another length would not fit the cipher.
QString keyOf(const QString &code)
{
    return code + PublicLinkConfiguration::defaultKeyConstant().left(16);
}

} // namespace

// Follows a link through its life: published by one account, opened by another, refused when the
// wrong one withdraws it, and dead once its owner has done so.
TEST(PublicLinksOnAServer, ASnippetPublishedByOneInstallationOpensInAnother)
{
    QUILLARY_CLOUD_SERVER(server);
    Installation ann(*server, unique("ann"));
    Installation bob(*server, unique("bob"));

    const SnippetEntity snippet = sampleSnippet();
    ann.app.publish(snippet);
    const QString link = pasted();
    const auto [id, code] = partsOf(link);
    // An empty id means that no link was copied. The message then shows the last alert, which
    // carries the reason.
    ASSERT_FALSE(id.isEmpty()) << link.toStdString() << " "
                               << (ann.app.alerts.shown.empty()
                                       ? std::string()
                                       : ann.app.alerts.shown.back().informativeText.toStdString());

    // Nothing but the id and the code passes from one installation to the other; their settings,
    // keychains and accounts are separate.
    QCoro::waitFor(bob.app.service.openSharedSnippet(id, code));
    ASSERT_EQ(bob.app.opened.size(), 1u);
    EXPECT_EQ(bob.app.opened[0].name, snippet.name);
    EXPECT_EQ(bob.app.opened[0].storedTemplate, snippet.storedTemplate);
    EXPECT_TRUE(bob.app.alerts.shown.empty());

    // The object's metadata: a fresh 10-character code of its own and the uploader's identity.
    platform::ObjectStoreClient reader(
        {server->connectionString(unique("eve")), PublicLinkConfiguration::defaultBucket()},
        [&]() -> platform::Keychain & { return bob.keychain; });
    // Read under a third account with bob's keychain, so the metadata does not depend on being the
    // uploader.
    const auto metadata = platform::waitFor(reader.metadata(ShareService::objectPath(id)));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{10}$"))
                    .match(metadata.at(QStringLiteral("code")))
                    .hasMatch());
    // The link's code is cut to the length of the metadata code, as texts of different length
    // would differ anyway. The metadata can be read by others and must not give away the start of
    // the code that opens the snippet.
    EXPECT_NE(metadata.at(QStringLiteral("code")), code.left(10));
    const QString identity = *ann.keychain.get(platform::ObjectStoreClient::identityKey());
    EXPECT_TRUE(identity.contains(metadata.at(QStringLiteral("owner"))));

    // Someone else's link cannot be withdrawn; the entry stays unless forgotten.
    bob.app.settings.setSharedSnippets(ann.app.settings.sharedSnippets());
    // With ann's entries copied into his settings, bob's installation tries to withdraw the link
    // as if it were its own. Cancel is the prepared answer to the alert that follows, so the entry
    // is kept.
    bob.app.alerts.answers = {strings::common::cancel()};
    QCoro::waitFor(bob.app.service.unshareSnippet(snippet));
    EXPECT_EQ(bob.app.alerts.shown.back().informativeText,
              strings::shareService::errors::couldNotDeleteSnippet());
    EXPECT_EQ(bob.app.settings.sharedSnippets().size(), 1u);

    // Withdrawn by its owner, the link opens nothing any more.
    QCoro::waitFor(ann.app.service.unshareSnippet(snippet));
    // A successful withdrawal removes the entry as well as the object, unlike the refused one
    // above.
    EXPECT_TRUE(ann.app.settings.sharedSnippets().empty());
    QCoro::waitFor(bob.app.service.openSharedSnippet(id, code));
    // Still 1 from the first opening, so the second attempt opened nothing and raised an alert
    // instead.
    EXPECT_EQ(bob.app.opened.size(), 1u);
    EXPECT_EQ(bob.app.alerts.shown.back().informativeText,
              strings::shareService::errors::couldNotDownloadSnippet());
}

// Uploads to one path three times, so the code has to change even when an object is replaced by
// its own uploader.
TEST(PublicLinksOnAServer, EveryUploadDrawsANewMetadataCode)
{
    QUILLARY_CLOUD_SERVER(server);
    Installation ann(*server, unique("ann"));
    const QString path = QStringLiteral("shared-snippets/") + unique("p").left(14);
    QStringList codes;
    for (int i = 0; i < 3; ++i) {
        platform::waitFor(ann.storage.uploadData("payload", path));
        // Made anew in each round with the uploader's account and keychain, so the metadata is
        // fetched after that round's upload.
        platform::ObjectStoreClient reader(
            {*ann.configuration.connectionString, ann.configuration.bucket},
            [&]() -> platform::Keychain & { return ann.keychain; });
        codes << platform::waitFor(reader.metadata(path)).at(QStringLiteral("code"));
        EXPECT_EQ(codes.back().size(), 10);
    }
    // The set drops repeats: three different codes leave 3, while a code used twice would leave 2.
    EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()).size(), 3);
    EXPECT_EQ(platform::waitFor(ann.storage.getData(path)), "payload");
}

// Covers two settings that cannot work, a missing one and an unusable one. Both must end in an
// alert that tells them apart.
TEST(PublicLinksOnAServer, WithoutAnObjectStoreNothingIsUploadedOrOpened)
{
    PublicLinkConfiguration none;
    platform::MemoryKeychain keychain;
    SharedSnippetsStorage storage(none, [&]() -> platform::Keychain & { return keychain; });
    ShareFixture app(&storage, none);
    app.publish(sampleSnippet());
    EXPECT_EQ(app.alerts.shown.back().informativeText,
              strings::shareService::errors::couldNotUploadSnippet(
                  QStringLiteral("Could not connect to database")));
    // The id has 14 characters and the code 16, the same lengths as the pair that opens
    // successfully in the openssl test. The refusal is therefore due to the missing store and not
    // to the form of the link.
    QCoro::waitFor(app.service.openSharedSnippet(QStringLiteral("abcdefghijklmn"),
                                                 QStringLiteral("ABCDEFGHIJ012345")));
    EXPECT_EQ(app.alerts.shown.back().informativeText,
              strings::shareService::errors::couldNotDownloadSnippet());
    EXPECT_TRUE(app.settings.sharedSnippets().empty());
    // Without a store no identity is made, so the failed attempts leave the keychain empty.
    EXPECT_FALSE(keychain.get(platform::ObjectStoreClient::identityKey()));

    // A connection setting that is not usable says so.
    PublicLinkConfiguration broken;
    // This time a connection string is present, so the alert must point to the setting itself.
    broken.connectionString = "host=/tmp dbname=x password=secret";
    SharedSnippetsStorage refused(broken, [&]() -> platform::Keychain & { return keychain; });
    ShareFixture refusing(&refused, broken);
    refusing.publish(sampleSnippet());
    EXPECT_TRUE(
        refusing.alerts.shown.back().informativeText.contains(QLatin1String("connection setting")))
        << refusing.alerts.shown.back().informativeText.toStdString();
}

// Checks the stored format against independent tools in both directions. A mistake made alike in
// our sealing and opening would cancel out in a plain round trip, but not here.
TEST(PublicLinksOnAServer, PayloadsReadAndWrittenWithPsqlOpensslAndJq)
{
    QUILLARY_CLOUD_SERVER(server);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString user = unique("ann");
    Installation ann(*server, user);
    const SnippetEntity snippet = sampleSnippet();
    ann.app.publish(snippet);
    const auto [id, code] = partsOf(pasted());
    ASSERT_FALSE(id.isEmpty());

    // Read back with psql, decrypted by openssl, unpacked by our decoder, read by jq.
    const auto [psqlCode, hex] = server->psql(
        user,
        {QStringLiteral("-At"), QStringLiteral("-c"),
         QStringLiteral("SELECT encode(objectstore.get_object('%1', '%2', 10485760), 'hex')")
             .arg(PublicLinkConfiguration::defaultBucket(), ShareService::objectPath(id))});
    ASSERT_EQ(psqlCode, 0) << hex.toStdString();
    // The object goes through a file because openssl is given its input with -in.
    const QString sealedPath = folder.filePath(QStringLiteral("sealed"));
    {
        // The inner block closes the file before openssl starts; until then part of the data could
        // still sit in the buffer.
        QFile sealed(sealedPath);
        ASSERT_TRUE(sealed.open(QIODevice::WriteOnly));
        sealed.write(QByteArray::fromHex(hex.trimmed().toLatin1()));
    }
    // Decryption comes first and yields the compressed stream, because the app compresses before
    // it encrypts. Key and initialisation vector are passed directly, so openssl derives nothing
    // from a password.
    const auto [opensslCode, compressed]
        = run(QStringLiteral("openssl"),
              {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-256-cbc"),
               QStringLiteral("-K"), hexOf(keyOf(code)), QStringLiteral("-iv"),
               hexOf(PublicLinkConfiguration::defaultIV()), QStringLiteral("-in"), sealedPath});
    ASSERT_EQ(opensslCode, 0) << compressed.toStdString();
    // The limit is the one the service sets for a dump, so the published payload must also fit
    // within it.
    const platform::LzfseDecoder::Result dump
        = platform::LzfseDecoder::decode(compressed, ShareService::maximumDumpSize);
    ASSERT_TRUE(dump.ok());
    // Puts the fields on one line: version, number of snippets, number of settings, name and
    // template. In jq the length of null is 0 too, so the third field is 0 for settings that are
    // empty or absent.
    const auto [jqCode, fields] = run(
        QStringLiteral("jq"),
        {QStringLiteral("-r"),
         QStringLiteral("[.version, (.snippets | length), (.settings | length), "
                        ".snippets[0].name, .snippets[0].template] | map(tostring) | join(\"|\")")},
        dump.data);
    ASSERT_EQ(jqCode, 0) << fields.toStdString();
    // For the sample this means version 8, one snippet and no settings. The trim removes the line
    // break jq adds.
    EXPECT_EQ(QString::fromUtf8(fields).trimmed(),
              QStringLiteral("8|1|0|") + snippet.name + QLatin1Char('|') + *snippet.storedTemplate);

    // The other way: our encoder's stream, encrypted by openssl, stored, opened by the app.
    QByteArray json = dump.data;
    // The new name marks this payload, so opening it cannot be confused with the one published
    // above. The rest of the dump stays as the app wrote it.
    json.replace(snippet.name.toUtf8(), "Sealed by openssl");
    const QString streamPath = folder.filePath(QStringLiteral("stream"));
    {
        QFile stream(streamPath);
        ASSERT_TRUE(stream.open(QIODevice::WriteOnly));
        stream.write(platform::LzfseEncoder::encode(json));
    }
    // Exactly 16 characters, so that keyOf() gives the 32 bytes needed.
    const QString otherCode = QStringLiteral("Zz0123456789abcd");
    const auto [encryptCode, sealed]
        = run(QStringLiteral("openssl"),
              {QStringLiteral("enc"), QStringLiteral("-aes-256-cbc"), QStringLiteral("-K"),
               hexOf(keyOf(otherCode)), QStringLiteral("-iv"),
               hexOf(PublicLinkConfiguration::defaultIV()), QStringLiteral("-in"), streamPath});
    ASSERT_EQ(encryptCode, 0) << sealed.toStdString();
    const QString otherId = QStringLiteral("Opensslsealed1");
    // Stored as it is, past the publishing step, so that the bytes bob opens were sealed by
    // openssl and not by the app.
    platform::waitFor(ann.storage.uploadData(sealed, ShareService::objectPath(otherId)));

    Installation bob(*server, unique("bob"));
    QCoro::waitFor(bob.app.service.openSharedSnippet(otherId, otherCode));
    ASSERT_EQ(bob.app.opened.size(), 1u)
        << (bob.app.alerts.shown.empty()
                ? std::string()
                : bob.app.alerts.shown.back().informativeText.toStdString());
    EXPECT_EQ(bob.app.opened[0].name, QStringLiteral("Sealed by openssl"));
    // The template was not touched by the replacement and must come through unchanged.
    EXPECT_EQ(bob.app.opened[0].storedTemplate, snippet.storedTemplate);
}

// The real app as the second installation: a link handed to it on the command line, as a
// desktop's link handler does, opens the first installation's snippet in its editor.
TEST(PublicLinksOnAServer, TheAppOpensALinkPublishedElsewhere)
{
    QUILLARY_CLOUD_SERVER(server);
    Installation ann(*server, unique("ann"));
    const SnippetEntity snippet = sampleSnippet();
    ann.app.publish(snippet);
    const QString link = pasted();
    ASSERT_FALSE(partsOf(link).first.isEmpty());

    // Declared before the processes, so the folder outlives them. Both starts get the same
    // environment, which leads the second to the first one's socket.
    testsupport::TempContainer container;
    QStringList environment = container.environment();
    environment << QStringLiteral("QUILLARY_CLOUD_URL=")
            + QString::fromUtf8(server->connectionString(unique("bob")))
                << QStringLiteral("QUILLARY_KEYCHAIN=memory")
                << QStringLiteral("QUILLARY_RENDERING_PREVIEWS=1");
    QProcess app;
    app.setEnvironment(environment);
    app.start(QStringLiteral(QUILLARY_PROGRAM_PATH));
    ASSERT_TRUE(app.waitForStarted(10000));
    QString log;
    // Reading standard error empties it, so the pieces are gathered in log and the search runs
    // over the whole text, even where a message arrives in two parts. The wait also ends when the
    // app does, and the last check then decides.
    auto logged = [&](const QString &text) {
        return testsupport::waitUntil(
                   [&] {
                       log += QString::fromUtf8(app.readAllStandardError());
                       return log.contains(text) || app.state() == QProcess::NotRunning;
                   },
                   30000)
            && log.contains(text);
    };
    // Once the window serves, a second start hands the link to it and ends.
    const QString socket = platform::SingleInstance::socketPath(
        QStringLiteral("quillary"),
        platform::Container::appGroup(QStringLiteral("group.renvaldor.Quillary")).value());
    // A connection that succeeds shows that the app is listening; before that a second start would
    // find nobody to take the link. An app that has ended stops the wait early, and the next
    // assertion reports its error output.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            QLocalSocket probe;
            probe.connectToServer(socket);
            return probe.waitForConnected(200) || app.state() == QProcess::NotRunning;
        },
        30000));
    ASSERT_EQ(app.state(), QProcess::Running) << app.readAllStandardError().toStdString();
    QProcess opener;
    opener.setEnvironment(environment);
    opener.start(QStringLiteral(QUILLARY_PROGRAM_PATH), {link});
    // The second start should end once the link is handed over. One that hangs is killed, so that
    // it does not outlive the test.
    if (!opener.waitForFinished(30000)) {
        opener.kill();
        opener.waitForFinished(5000);
        ADD_FAILURE() << "the second start did not end";
    }
    // The message is looked for in the first process's output, which shows that the link reached
    // the running window.
    EXPECT_TRUE(logged(QStringLiteral("A public link's snippet was opened in the editor")))
        << log.toStdString();
    // The code is the part of the link that opens the snippet, so it must not show up in the log
    // even after a successful opening.
    EXPECT_FALSE(log.contains(partsOf(link).second)) << "the code is never logged";
    // The app keeps running after it has opened the link, so the test ends it and waits, before
    // its folder is removed.
    app.kill();
    app.waitForFinished(5000);
}
