/*
 * Tests an object store client against a real database server started for the tests, and its
 * behaviour when no server answers. Each Installation pairs a keychain with a client, and the
 * keychain holds the identity that anonymous sign-in creates, so sharing a keychain means being
 * the same installation. The client's calls are asynchronous: waitFor() turns them into plain
 * results or exceptions, and errorOf() turns an exception into a code to compare. Names come from
 * unique(), so tests do not meet each other's accounts or objects. Some tests go round the client,
 * with SQL or psql, to change or probe the server itself.
 */
#include "Platform/ObjectStore/ObjectStoreClient.h"
#include "Platform/Cloud/WaitFor.h"
#include "Platform/Keychain/MemoryKeychain.h"
#include "tests/support/CloudServer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

using platform::MemoryKeychain;
using platform::ObjectStoreClient;
using platform::ObjectStoreError;
using Code = ObjectStoreError::Code;

namespace {

// Appends the first 12 of a UUID's 32 hexadecimal digits to the prefix, which also keeps the
// result within the characters allowed in object paths.
QString unique(const char *prefix)
{
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

const QString bucket = QStringLiteral("public-links");

// One installation: its own keychain and a client on the given account's connection.
struct Installation
{
    std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
    std::unique_ptr<ObjectStoreClient> client;

    // Without a shared keychain the installation gets an empty one of its own. Passing another
    // installation's keychain imitates a restart of the same program.
    Installation(testsupport::CloudServer &server, const QString &user,
                 std::shared_ptr<MemoryKeychain> sharedKeychain = {})
    {
        if (sharedKeychain) {
            keychain = std::move(sharedKeychain);
        }
        // The function given to the client holds its own shared pointer, so the reference it
        // returns stays valid for as long as the client keeps the function, even if the
        // Installation's member is changed.
        client = std::make_unique<ObjectStoreClient>(
            ObjectStoreClient::Configuration {server.connectionString(user), bucket},
            [keychain = keychain]() -> platform::Keychain & { return *keychain; });
    }
};

// Gives nullopt when the call succeeds, which never equals an expected code, so a missing error
// fails the test. Exceptions of other types pass through.
std::optional<Code> errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ObjectStoreError &error) {
        return error.code();
    }
    return std::nullopt;
}

// The same seed gives the same bytes on every run, so a failure can be repeated. The buffer starts
// uninitialized because the loop writes every byte.
QByteArray randomBytes(qsizetype size, uint32_t seed)
{
    std::mt19937 random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes) {
        byte = char(random());
    }
    return bytes;
}

TEST(ObjectStoreClient, AnInstallationKeepsOneIdentityAndOnlyItsOwnObjects)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString user = unique("obj");
    Installation ann(*server, user);
    Installation bob(*server, user); // another installation, even on the same login

    const QString annId = platform::waitFor(ann.client->signInAnonymously());
    const QString bobId = platform::waitFor(bob.client->signInAnonymously());
    // Both installations use the same database login, so the identity must come from the keychain
    // and not from the account.
    EXPECT_NE(annId, bobId);
    ASSERT_TRUE(ann.keychain->get(ObjectStoreClient::identityKey()));
    // The identity lasts: the same keychain signs in as the same identity in a new process.
    Installation annAgain(*server, user, ann.keychain);
    EXPECT_EQ(platform::waitFor(annAgain.client->signInAnonymously()), annId);

    const QString path = QStringLiteral("shared-snippets/") + unique("p");
    QByteArray bytes = randomBytes(70000, 1);
    // Puts a zero byte near the start of the 70000 bytes: data treated as a C string anywhere on
    // the way would come back cut to 10 bytes.
    bytes[10] = '\0';
    platform::waitFor(ann.client->putData(path, bytes, {{QStringLiteral("code"), "abc"}}));
    EXPECT_EQ(platform::waitFor(bob.client->getData(path, ObjectStoreClient::maximumObjectSize)),
              bytes);
    const auto metadata = platform::waitFor(bob.client->metadata(path));
    EXPECT_EQ(metadata.at(QStringLiteral("code")), QStringLiteral("abc"));
    EXPECT_EQ(metadata.at(QStringLiteral("owner")), annId);

    // A claimed owner is overwritten by the server.
    platform::waitFor(annAgain.client->putData(
        path, "v2", {{QStringLiteral("code"), "def"}, {QStringLiteral("owner"), bobId}}));
    // The second put is allowed because annAgain signs in as the object's owner; it replaces
    // content and metadata, yet the owner stays ann although bob's id was passed.
    EXPECT_EQ(platform::waitFor(bob.client->metadata(path)).at(QStringLiteral("owner")), annId);
    EXPECT_EQ(platform::waitFor(bob.client->getData(path, 100)), "v2");

    EXPECT_EQ(errorOf([&] { platform::waitFor(bob.client->putData(path, "mine", {})); }),
              Code::unauthorized);
    EXPECT_EQ(errorOf([&] { platform::waitFor(bob.client->deleteData(path)); }),
              Code::unauthorized);
    // The two refused calls must also have left the object as it was.
    EXPECT_EQ(platform::waitFor(bob.client->getData(path, 100)), "v2");

    platform::waitFor(ann.client->deleteData(path));
    EXPECT_EQ(errorOf([&] { platform::waitFor(bob.client->getData(path, 100)); }),
              Code::objectNotFound);
    // Deleting an object that is already gone is reported as an error and does not count as
    // success.
    EXPECT_EQ(errorOf([&] { platform::waitFor(ann.client->deleteData(path)); }),
              Code::objectNotFound);
}

TEST(ObjectStoreClient, ReadingNeedsNoSignInWritingDoes)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString user = unique("obj");
    Installation writer(*server, user);
    // The reader has a login of its own and does not sign in, so its reads rest on neither the
    // writer's account nor an identity.
    Installation reader(*server, unique("obj"));
    platform::waitFor(writer.client->signInAnonymously());
    const QString path = QStringLiteral("shared-snippets/") + unique("p");
    platform::waitFor(writer.client->putData(path, "payload", {}));

    EXPECT_EQ(platform::waitFor(reader.client->getData(path, 100)), "payload");
    // Reading must not create an identity as a side effect: the keychain stays empty and there is
    // no current user.
    EXPECT_FALSE(reader.keychain->get(ObjectStoreClient::identityKey()));
    EXPECT_FALSE(reader.client->currentUserId());
    // The path is a new one, so the refusal cannot come from another owner's object; it comes from
    // the missing sign-in.
    EXPECT_EQ(errorOf([&] { platform::waitFor(reader.client->putData(path + "x", "p", {})); }),
              Code::signInFailed);
    EXPECT_EQ(errorOf([&] { platform::waitFor(reader.client->deleteData(path)); }),
              Code::signInFailed);
}

TEST(ObjectStoreClient, AWrongSecretIsRefusedAndAForgottenIdentityIsReplaced)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString user = unique("obj");
    Installation installation(*server, user);
    const QString id = platform::waitFor(installation.client->signInAnonymously());
    const QString stored = *installation.keychain->get(ObjectStoreClient::identityKey());

    // A secret that is not the identity's: refused, and the keychain keeps the identity.
    QString tampered = stored;
    // The searched text is 10 characters long, so adding 10 gives the position of the secret's
    // first character.
    const qsizetype at = tampered.indexOf(QStringLiteral("\"secret\":\"")) + 10;
    // Swaps the character for one that is certain to differ: "0" becomes "1", and anything else
    // becomes "0". The length and the JSON around it stay intact, so the stored entry is still
    // readable and only the secret is wrong.
    tampered[at] = tampered[at] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    installation.keychain->set(tampered, ObjectStoreClient::identityKey());
    Installation tamperedInstallation(*server, user, installation.keychain);
    EXPECT_EQ(errorOf([&] { platform::waitFor(tamperedInstallation.client->signInAnonymously()); }),
              Code::signInFailed);
    // Replacing the identity after a refusal would cut the installation off from its objects, so
    // the keychain entry has to stay exactly as it was.
    EXPECT_EQ(*installation.keychain->get(ObjectStoreClient::identityKey()), tampered);

    // A server set up afresh no longer knows the identity: a new one takes its place.
    installation.keychain->set(stored, ObjectStoreClient::identityKey());
    // Removing the row makes the stored identity unknown to the server, which is a different case
    // from the wrong secret above: here sign-in succeeds with a new id.
    server->sql(QStringLiteral("DELETE FROM objectstore.identities WHERE id = '%1'").arg(id));
    Installation afresh(*server, user, installation.keychain);
    const QString newId = platform::waitFor(afresh.client->signInAnonymously());
    EXPECT_NE(newId, id);
    // The new identity must also be written to the keychain, or the next start would present the
    // unknown one again.
    EXPECT_NE(*installation.keychain->get(ObjectStoreClient::identityKey()), stored);
}

TEST(ObjectStoreClient, SizesAtTheLimitsAndPathsTheStoreDoesNotTake)
{
    QUILLARY_CLOUD_SERVER(server);
    Installation installation(*server, unique("obj"));
    platform::waitFor(installation.client->signInAnonymously());
    const QString path = QStringLiteral("shared-snippets/") + unique("p");
    const QByteArray largest = randomBytes(ObjectStoreClient::maximumObjectSize, 2);
    platform::waitFor(installation.client->putData(path, largest, {}));
    // The second argument is the most bytes the caller accepts. A limit equal to the object's size
    // still succeeds; one byte less gives objectTooLarge, not a shortened result.
    EXPECT_EQ(platform::waitFor(installation.client->getData(path, largest.size())), largest);
    EXPECT_EQ(
        errorOf([&] { platform::waitFor(installation.client->getData(path, largest.size() - 1)); }),
        Code::objectTooLarge);
    // One byte over the maximum is refused when writing, while exactly the maximum was accepted
    // above.
    EXPECT_EQ(
        errorOf([&] { platform::waitFor(installation.client->putData(path, largest + "x", {})); }),
        Code::objectTooLarge);

    // Covers the empty path, slashes at either end or doubled, "." and ".." as segments, and
    // characters outside the allowed set. The last entry passes its length of 3 so that the zero
    // byte stays in the string; without it the text would end after "a", which is a valid path.
    const QString bad[] = {QString(),
                           QStringLiteral("/a"),
                           QStringLiteral("a/"),
                           QStringLiteral("a//b"),
                           QStringLiteral("../a"),
                           QStringLiteral("a/./b"),
                           QStringLiteral("a/.."),
                           QStringLiteral("a b"),
                           QStringLiteral("a\\b"),
                           QStringLiteral("ä"),
                           QStringLiteral("a\n"),
                           QStringLiteral("a/b\n"),
                           QStringLiteral("a\r"),
                           QString::fromUtf8("a\0b", 3)};
    for (const QString &path : bad) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(errorOf([&] { platform::waitFor(installation.client->getData(path, 10)); }),
                  Code::invalidArgument);
    }
    // The bucket name is checked by the constructor already, so the error arrives without any
    // operation being started.
    EXPECT_EQ(errorOf([&] {
                  ObjectStoreClient client(
                      {server->connectionString(unique("obj")), "No Bucket"},
                      [&]() -> platform::Keychain & { return *installation.keychain; });
              }),
              Code::notConfigured);
}

// The server's own fences, met with psql as an account rather than through the client.
TEST(ObjectStoreClient, TheServerRefusesLargeObjectsAndDirectAccess)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString user = unique("obj");
    // Called for its effect alone, as the returned string is dropped; it has to come before psql
    // runs under the same user name.
    server->connectionString(user);
    const QString secret = QString(64, QLatin1Char('a'));
    // \gset stores the new identity in the psql variable id, which the next statement inserts as a
    // quoted value with :'id'. The first arg() fills %1 and %2 together and the second fills %3.
    // Each repeated '00' decodes to one byte, so the object is exactly one byte over the maximum.
    const QString script
        = QStringLiteral("SELECT objectstore.create_identity('%1') AS id \\gset\n"
                         "SELECT objectstore.put_object(:'id', '%1', 'public-links', "
                         "'big/%2', decode(repeat('00', %3), 'hex'), '{}');\n")
              .arg(secret, unique("p"))
              .arg(ObjectStoreClient::maximumObjectSize + 1);
    // ON_ERROR_STOP makes psql stop at the first failing statement and exit with a non-zero
    // status; by default it would carry on through a script from standard input and could still
    // report 0.
    const auto [code, output] = server->psql(
        user, {QStringLiteral("-At"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1")},
        script);
    EXPECT_NE(code, 0);
    EXPECT_TRUE(output.contains(QLatin1String("object too large"))) << output.toStdString();

    // An account may use the functions meant for it but may neither read nor change the tables
    // directly, nor call the internal identity_of.
    for (const char *statement :
         {"SELECT count(*) FROM objectstore.objects", "SELECT count(*) FROM objectstore.identities",
          "DELETE FROM objectstore.objects",
          "SELECT objectstore.identity_of('00000000-0000-0000-0000-000000000000', 'x')"}) {
        const auto [denied, message] = server->psql(
            user, {QStringLiteral("-At"), QStringLiteral("-c"), QString::fromLatin1(statement)});
        EXPECT_NE(denied, 0) << statement;
        EXPECT_TRUE(message.contains(QLatin1String("permission denied"))) << message.toStdString();
    }
}

TEST(ObjectStoreClient, AStatementThatHangsEndsAfterTenSeconds)
{
    QUILLARY_CLOUD_SERVER(server);
    Installation installation(*server, unique("obj"));
    // The superuser holds the table locked for longer than the limit.
    QProcess locker;
    locker.setProcessChannelMode(QProcess::MergedChannels);
    locker.start(server->scriptPath(), {QStringLiteral("sql"), server->folder()});
    ASSERT_TRUE(locker.waitForStarted());
    // ACCESS EXCLUSIVE is the table lock that blocks even plain reads. It is held for 11 s, longer
    // than the ten-second limit, so the read ends because of the limit and not because the lock
    // was released.
    locker.write("BEGIN; LOCK TABLE objectstore.objects IN ACCESS EXCLUSIVE MODE;"
                 " SELECT pg_sleep(11); COMMIT;\n");
    locker.closeWriteChannel();
    // Gives the other process half a second to take the lock. About 10.5 s of the sleep then
    // remain when the timer starts, still more than the limit.
    QThread::msleep(500);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(errorOf([&] {
                  platform::waitFor(
                      installation.client->getData(QStringLiteral("shared-snippets/x"), 10));
              }),
              Code::unavailable);
    // The lower bound shows that the call really waited for the limit instead of failing at once
    // for another reason; the upper one allows for connecting and a slow machine.
    EXPECT_GE(timer.elapsed(), 9000);
    EXPECT_LT(timer.elapsed(), 13000);
    // Lets the transaction finish, so the lock is gone before another test uses the table and the
    // QProcess is not destroyed while running.
    locker.waitForFinished(20000);
}

TEST(ObjectStoreClient, AServerThatCannotBeReachedIsUnavailable)
{
    // PostgreSQL's client library takes a host that begins with a slash as the folder of a Unix
    // socket. This folder does not exist, so connecting fails without any network.
    const QString folder = QStringLiteral("/tmp/") + unique("noserver");
    auto keychain = std::make_shared<MemoryKeychain>();
    ObjectStoreClient client({"host=" + folder.toUtf8() + " dbname=quillary user=nobody", bucket},
                             [keychain]() -> platform::Keychain & { return *keychain; });
    EXPECT_EQ(errorOf([&] { platform::waitFor(client.signInAnonymously()); }), Code::unavailable);
    EXPECT_EQ(errorOf([&] { platform::waitFor(client.getData(QStringLiteral("a"), 10)); }),
              Code::unavailable);
    // A sign-in that did not reach a server must not leave an identity behind.
    EXPECT_FALSE(keychain->get(ObjectStoreClient::identityKey()));

    // Paths and bucket names are checked here, whole, before any server is asked: a final line
    // break passes a "$" of a pattern but not these checks.
    for (const QString &path : {QStringLiteral("a\n"), QStringLiteral("shared-snippets/abc\n")}) {
        // The valid path "a" gave unavailable on this same client, so invalidArgument here proves
        // that the check comes before the connection attempt.
        EXPECT_EQ(errorOf([&] { platform::waitFor(client.getData(path, 10)); }),
                  Code::invalidArgument);
    }
    EXPECT_EQ(errorOf([&] {
                  ObjectStoreClient other(
                      {"host=" + folder.toUtf8() + " dbname=quillary user=nobody", bucket + "\n"},
                      [keychain]() -> platform::Keychain & { return *keychain; });
              }),
              Code::notConfigured);
}

} // namespace
