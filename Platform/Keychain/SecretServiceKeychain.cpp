/*
 * Makes QtKeychain's asynchronous jobs look like blocking calls. Each operation passes a small
 * factory to one runner, which creates and starts the job on a dedicated thread and waits for its
 * answer through a promise and future, up to a time limit. The callers then sort the outcome:
 * success, entry not found, another error, or no answer at all. A missing entry counts as success
 * for the probe and for removal, and as a plain absence for a read.
 */
#include "Platform/Keychain/SecretServiceKeychain.h"

#include "Platform/Keychain/KeychainLog.h"

#include <QObject>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <functional>
#include <future>

namespace platform {

namespace {

struct Answer
{
    QKeychain::Error error = QKeychain::OtherError;
    QString errorString;
    QString text;
};

// The one thread of the process on which QtKeychain's jobs run. QtKeychain queues every job of
// the process on one executor that belongs to the thread of the first job, so that thread must
// live as long as the process: it is started once and never stopped.
QObject *jobContext()
{
    // A function-local static is initialised once even when several threads arrive together. The
    // object has no parent, which moveToThread requires, and calls queued to it run on its thread.
    static QObject *const context = [] {
        auto *thread = new QThread;
        thread->setObjectName(QStringLiteral("keychain"));
        auto *object = new QObject;
        object->moveToThread(thread);
        thread->start();
        return object;
    }();
    return context;
}

} // namespace

// Holds what each job needs and does the waiting. It must not be used from the jobs' own thread:
// the wait would block the event loop that has to produce the answer.
struct SecretServiceKeychain::Runner
{
    QString serviceName;
    int timeoutMs = 0;

    // The job's answer, or nothing when none came within the bound.
    std::optional<Answer> run(const std::function<QKeychain::Job *()> &makeJob)
    {
        // Shared between this call and the finished handler, so an answer that comes after the
        // wait has ended still has a valid promise to go to.
        auto promise = std::make_shared<std::promise<Answer>>();
        std::future<Answer> future = promise->get_future();
        QMetaObject::invokeMethod(
            jobContext(),
            [makeJob, promise] {
                QKeychain::Job *job = makeJob();
                job->setAutoDelete(true);
                job->setInsecureFallback(false);
                // Connected before start so that finished cannot be missed. With no context object
                // given, the handler runs on the thread that emits the signal.
                QObject::connect(job, &QKeychain::Job::finished, [promise](QKeychain::Job *done) {
                    Answer answer;
                    answer.error = done->error();
                    answer.errorString = done->errorString();
                    // Only read jobs carry text; for a write or delete the answer's text stays
                    // empty.
                    if (const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done)) {
                        answer.text = read->textData();
                    }
                    promise->set_value(std::move(answer));
                });
                job->start();
            },
            Qt::QueuedConnection);
        if (future.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) {
            return std::nullopt;
        }
        try {
            return future.get();
        } catch (const std::future_error &) {
            // The job went away without finishing.
            return std::nullopt;
        }
    }

    std::optional<Answer> read(const QString &key)
    {
        // The name is captured by value because the factory may run after the wait timed out, when
        // this runner may already be gone.
        return run([service = serviceName, key] {
            auto *job = new QKeychain::ReadPasswordJob(service);
            job->setKey(key);
            return job;
        });
    }

    QString noAnswer() const { return QStringLiteral("no answer within %1 ms").arg(timeoutMs); }
};

SecretServiceKeychain::SecretServiceKeychain(QString serviceName, int timeoutMs)
    : m_runner(std::make_unique<Runner>())
{
    m_runner->serviceName = std::move(serviceName);
    m_runner->timeoutMs = timeoutMs;
}

// Defined here, where Runner is complete; unique_ptr needs the full type to delete it.
SecretServiceKeychain::~SecretServiceKeychain() = default;

const QString &SecretServiceKeychain::serviceName() const
{
    return m_runner->serviceName;
}

bool SecretServiceKeychain::isReachable(QString *reason)
{
    // The key need not exist, since the service proves itself by reporting the entry as not found.
    const std::optional<Answer> answer = m_runner->read(QStringLiteral("keychain-probe"));
    QString why;
    if (!answer) {
        why = m_runner->noAnswer();
    } else if (answer->error != QKeychain::NoError && answer->error != QKeychain::EntryNotFound) {
        why = answer->errorString.isEmpty() ? QStringLiteral("error %1").arg(answer->error)
                                            : answer->errorString;
    }
    if (reason) {
        *reason = why;
    }
    return why.isEmpty();
}

std::optional<QString> SecretServiceKeychain::get(const QString &key)
{
    const std::optional<Answer> answer = m_runner->read(key);
    if (answer && answer->error == QKeychain::NoError) {
        return answer->text;
    }
    // Not logged: a key that was never set is an ordinary result.
    if (answer && answer->error == QKeychain::EntryNotFound) {
        return std::nullopt;
    }
    keychainLog().error(
        QStringLiteral("The Secret Service cannot be read (%1); \"%2\" reads as absent.")
            .arg(answer ? answer->errorString : m_runner->noAnswer(), key));
    return std::nullopt;
}

bool SecretServiceKeychain::set(const QString &value, const QString &key)
{
    const std::optional<Answer> answer
        = m_runner->run([service = m_runner->serviceName, key, value] {
              auto *job = new QKeychain::WritePasswordJob(service);
              job->setKey(key);
              job->setTextData(value);
              return job;
          });
    if (answer && answer->error == QKeychain::NoError) {
        return true;
    }
    keychainLog().error(QStringLiteral("\"%1\" was not stored in the Secret Service: %2")
                            .arg(key, answer ? answer->errorString : m_runner->noAnswer()));
    return false;
}

bool SecretServiceKeychain::remove(const QString &key)
{
    const std::optional<Answer> answer = m_runner->run([service = m_runner->serviceName, key] {
        auto *job = new QKeychain::DeletePasswordJob(service);
        job->setKey(key);
        return job;
    });
    if (answer
        && (answer->error == QKeychain::NoError || answer->error == QKeychain::EntryNotFound)) {
        return true;
    }
    keychainLog().error(QStringLiteral("\"%1\" was not removed from the Secret Service: %2")
                            .arg(key, answer ? answer->errorString : m_runner->noAnswer()));
    return false;
}

QString SecretServiceKeychain::backendName() const
{
    return QStringLiteral("secret service");
}

} // namespace platform
