/*
 * Tests how SingleInstance lets one process per key serve and makes later starts hand their
 * message to it. A server calls start, which gives it the serving role, and then listen, whose
 * callback turns a message into an Answer. Clients go through start or the static send, and both
 * block until they have an answer or time out. Server and client share one process here, so such
 * client calls run on a worker thread while the test's thread serves. TempContainer comes first in
 * a test, because the socket path depends on the runtime folder it provides.
 */
#include "Platform/Instance/SingleInstance.h"

#include "tests/support/EventLoop.h"
#include "tests/support/TempContainer.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using platform::SingleInstance;
using namespace std::chrono_literals;

namespace {

const QString appName = QStringLiteral("quillary-test");

// Runs blocking client work on a thread while the test's thread serves.
template<typename Work>
auto onWorker(Work work)
{
    // The async policy forces a real thread; a deferred task would run inside get() and block the
    // thread that has to answer it.
    auto future = std::async(std::launch::async, work);
    // Waiting for zero milliseconds only polls the future, so the wait loop keeps control between
    // checks.
    testsupport::waitUntil([&] { return future.wait_for(0ms) == std::future_status::ready; },
                           10000);
    // Blocks if the work is still running after the ten seconds, so lambdas that capture a test's
    // locals by reference never outlive them. An exception thrown by the work comes out here.
    return future.get();
}

// A serving instance that records its messages. The callback keeps `this`, so a Server must stay
// at the address where it was built.
struct Server
{
    explicit Server(const QString &key = QStringLiteral("/data/one"))
        : instance(appName, key)
    {
        const auto result = instance.start(QStringLiteral("activate"));
        EXPECT_EQ(result.role, SingleInstance::Role::serving) << result.error.toStdString();
        EXPECT_TRUE(instance.listen([this](const QString &message) {
            received.append(message);
            return message.startsWith(QLatin1String("quillary:")) ? SingleInstance::Answer::taken
                                                                  : SingleInstance::Answer::refused;
        })) << instance.error().toStdString();
    }
    SingleInstance instance;
    QStringList received;
};

} // namespace

TEST(SingleInstance, socketIsPerKeyInTheRuntimeFolder)
{
    testsupport::TempContainer container;
    const QString one = SingleInstance::socketPath(appName, QStringLiteral("/data/one"));
    EXPECT_EQ(QFileInfo(one).absolutePath(), container.runtimeDir());
    EXPECT_TRUE(QFileInfo(one).fileName().startsWith(appName + QLatin1Char('-')));
    // The path is a pure function of name and key, which is how two processes find the same socket
    // without talking to each other first.
    EXPECT_EQ(one, SingleInstance::socketPath(appName, QStringLiteral("/data/one")));
    EXPECT_NE(one, SingleInstance::socketPath(appName, QStringLiteral("/data/two")));
}

TEST(SingleInstance, withoutRuntimeFolderTheSocketIsInAPrivateTemporaryFolder)
{
    testsupport::TempContainer container;
    // Has to come after the container, which provides the runtime folder, and before socketPath,
    // which then needs its fallback.
    qunsetenv("XDG_RUNTIME_DIR");
    const QString path = SingleInstance::socketPath(appName, QStringLiteral("/data/one"));
    const QFileInfo folder(QFileInfo(path).absolutePath());
    // The effective user id in the name keeps users who share a temporary folder apart: user 1000
    // gets "quillary-1000".
    EXPECT_EQ(folder.fileName(), QStringLiteral("quillary-%1").arg(geteuid()));
    EXPECT_EQ(folder.ownerId(), geteuid());
    EXPECT_EQ(folder.permissions()
                  & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeGroup
                     | QFile::ExeOther),
              QFile::Permissions());
}

TEST(SingleInstance, secondStartHandsItsMessageOverAndGetsTheAnswer)
{
    testsupport::TempContainer container;
    Server server;
    // The Ä takes two bytes in UTF-8, so the comparison below also proves that the text survives
    // encoding and decoding.
    const QString link = QStringLiteral("quillary://snippet?id=Ä1");
    const auto result = onWorker([&] {
        SingleInstance second(appName, QStringLiteral("/data/one"));
        return second.start(link);
    });
    EXPECT_EQ(result.role, SingleInstance::Role::handedOver) << result.error.toStdString();
    EXPECT_EQ(result.answer, SingleInstance::Answer::taken);
    EXPECT_EQ(server.received, QStringList {link});

    // send needs only the socket path, no instance and no lock. A refusal is still an answer,
    // distinct from the empty optional of a failed send.
    const auto refused = onWorker([&] {
        return SingleInstance::send(server.instance.path(), QStringLiteral("garbage"), 2s);
    });
    EXPECT_EQ(refused, SingleInstance::Answer::refused);
}

TEST(SingleInstance, anotherKeyIsAnotherInstance)
{
    testsupport::TempContainer container;
    Server one(QStringLiteral("/data/one"));
    SingleInstance two(appName, QStringLiteral("/data/two"));
    // Runs on the test's own thread: with no holder for this key there is nobody to wait for, so
    // it cannot block on `one`.
    EXPECT_EQ(two.start(QStringLiteral("activate")).role, SingleInstance::Role::serving);
}

TEST(SingleInstance, lockHolderRemovesAStaleSocket)
{
    testsupport::TempContainer container;
    const QString path = SingleInstance::socketPath(appName, QStringLiteral("/data/one"));
    // A socket file whose server has gone, as a killed process leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof(address.sun_path));
    // Binding is what creates the socket file. Closing the descriptor does not remove it, so the
    // path exists with nobody behind it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path));

    // The constructor expects the serving role and a successful listen, so both must succeed
    // although the path is already occupied.
    Server server;
    const auto answer
        = onWorker([&] { return SingleInstance::send(path, QStringLiteral("quillary://x"), 2s); });
    EXPECT_EQ(answer, SingleInstance::Answer::taken);
}

TEST(SingleInstance, startWaitsForALockHolderThatIsNotListeningYet)
{
    testsupport::TempContainer container;
    SingleInstance first(appName, QStringLiteral("/data/one"));
    // start alone takes the lock; clients are accepted only after listen. The test stays between
    // the two calls on purpose.
    ASSERT_EQ(first.start(QStringLiteral("activate")).role, SingleInstance::Role::serving);

    // The holder is alive but never listens: the second start gives up after its timeout.
    QElapsedTimer clock;
    clock.start();
    SingleInstance second(appName, QStringLiteral("/data/one"));
    const auto result = second.start(QStringLiteral("activate"), 300ms);
    EXPECT_EQ(result.role, SingleInstance::Role::failed);
    EXPECT_FALSE(result.error.isEmpty());
    // The lower bound shows that the second start kept trying for its 300 ms and did not give up
    // at the first failed connection.
    EXPECT_GE(clock.elapsed(), 300);

    // Once it listens, the same start is handed over.
    ASSERT_TRUE(first.listen([](const QString &) { return SingleInstance::Answer::notTaken; }));
    const auto later = onWorker([&] {
        SingleInstance third(appName, QStringLiteral("/data/one"));
        return third.start(QStringLiteral("activate"));
    });
    EXPECT_EQ(later.role, SingleInstance::Role::handedOver);
    EXPECT_EQ(later.answer, SingleInstance::Answer::notTaken);
}

TEST(SingleInstance, messageOverTheLimitIsNotSent)
{
    testsupport::TempContainer container;
    Server server;
    QString error;
    // The prefix adds 11 characters to the 8192, giving 8203, which is over the limit named in the
    // error.
    const QString tooLong = QStringLiteral("quillary://") + QString(8192, QLatin1Char('a'));
    const auto answer = onWorker(
        [&] { return SingleInstance::send(server.instance.path(), tooLong, 2s, &error); });
    EXPECT_FALSE(answer.has_value());
    EXPECT_TRUE(error.contains(QLatin1String("8192")));
    EXPECT_TRUE(server.received.isEmpty());
}

TEST(SingleInstance, hostileClientsAreDroppedAndOthersStillServed)
{
    testsupport::TempContainer container;
    Server server;
    QSignalSpy dropped(&server.instance, &SingleInstance::clientDropped);
    struct Case
    {
        const char *name;
        QByteArray bytes;
        // Upper bound for the drop. Input that can be judged at once gets 1000 ms; a client that
        // merely stays silent gets 4000, as only the server's own timeout ends it.
        int droppedWithinMs;
    };
    const Case cases[] = {
        {"stalls after part of a line", QByteArrayLiteral("quillary://sni"), 4000},
        {"sends nothing", QByteArray(), 4000},
        {"too long", QByteArray(9000, 'a'), 1000},
        {"not UTF-8", QByteArrayLiteral("quillary://\xff\xfe\n"), 1000},
        {"two messages", QByteArrayLiteral("activate\nactivate\n"), 1000},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The spy counts over all cases, so a case compares with the count it started from.
        const auto before = dropped.count();
        QLocalSocket hostile;
        hostile.connectToServer(server.instance.path());
        ASSERT_TRUE(hostile.waitForConnected(1000));
        hostile.write(testCase.bytes);
        hostile.flush();
        QElapsedTimer clock;
        clock.start();
        // While the hostile client hangs on, a well-behaved one is answered at once.
        const auto answer = onWorker([&] {
            // The one-second timeout is shorter than the 1500 ms a stalling client is given at
            // least, so a server that handled clients one after another would fail here.
            return SingleInstance::send(server.instance.path(), QStringLiteral("quillary://ok"),
                                        1s);
        });
        EXPECT_EQ(answer, SingleInstance::Answer::taken);
        EXPECT_TRUE(testsupport::waitUntil(
            [&] { return hostile.state() == QLocalSocket::UnconnectedState; },
            testCase.droppedWithinMs));
        EXPECT_EQ(dropped.count(), before + 1);
        // A dropped client gets no answer at all, not even a refusal.
        EXPECT_TRUE(hostile.readAll().isEmpty());
        // Picks the cases that end by timeout: no line break and below the limit, with 14 and 0
        // bytes. The 9000 bytes have no line break either but are over the limit, so they may be
        // dropped early.
        if (testCase.bytes.isEmpty() || !testCase.bytes.contains('\n')) {
            if (testCase.bytes.size() < 8192) {
                EXPECT_GE(clock.elapsed(), 1500) << "dropped before its time";
            }
        }
    }
    EXPECT_EQ(server.received.count(QStringLiteral("quillary://ok")), 5);
    // One "ok" per case and nothing else: no part of the hostile input reached the callback, not
    // even the first of the two "activate" lines.
    EXPECT_EQ(server.received.size(), 5);
}
