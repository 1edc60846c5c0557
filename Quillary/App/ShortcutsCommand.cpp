#include "Quillary/App/ShortcutsCommand.h"

#include "Quillary/App/AppDependencies.h"
#include "Quillary/App/AppShortcutsDependencies.h"
#include "Quillary/App/ProcessSetup.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Shortcuts/QuillaryIntents.h"
#include "Quillary/Store/CoreDatabase.h"

#include "Platform/Cloud/CloudContainer.h"
#include "Platform/Cloud/CloudMirroringContainer.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Intents/IntentsCommandLine.h"
#include "Platform/Log/SystemLog.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QTextStream>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace quillary {

namespace {

// Standard error is the user's terminal or a script's file here, not the system log. A failure
// is told there once, by the command's own line with the real values; log entries would tell it
// again, masked, and the analytics record of the error ("Error Domain=…") once more. So entries
// are held back: dropped when the command fails, shown once each as warnings when it succeeds
// (what an action passed over, like an after-use update the store refused). Where standard error
// is journald's stream, entries go to the journal as they come, masked.
class TerminalLog
{
public:
    static TerminalLog &shared()
    {
        static TerminalLog log;
        return log;
    }

    void install()
    {
        platform::SystemLog::setMaskingEnabled(false);
        platform::SystemLog::setWriter([this](const platform::SystemLog::Entry &entry) {
            if (entry.message.startsWith(QLatin1String("Error Domain="))) {
                return;
            }
            QMutexLocker locker(&m_mutex);
            if (!m_messages.contains(entry.message)) {
                m_messages.append(entry.message);
            }
        });
    }

    QStringList messages()
    {
        QMutexLocker locker(&m_mutex);
        return m_messages;
    }

private:
    QMutex m_mutex;
    QStringList m_messages;
};

// With a cloud server the action works on what the other devices saved, and its writes go out
// before the process ends. Both are bounded; a failure is logged and the action's result stands.
// When the app (or another command) holds the mirroring, this process writes locally only and
// that one exports.
platform::CloudMirroringContainer *takeMirroring()
{
    const std::shared_ptr<platform::UserDefaults> settings
        = platform::UserDefaults::standard(QStringLiteral("quillary"));
    if (!platform::CloudContainer::configuredConnectionString(settings.get())) {
        return nullptr;
    }
    platform::CloudMirroringContainer *mirroring
        = AppDependencies::shared().coreDatabase().mirroringContainer();
    return mirroring && mirroring->tryTakeEngineLock() ? mirroring : nullptr;
}

QCoro::Task<int> runMirrored(platform::IntentsCommandLine &commandLine, QStringList arguments,
                             QTextStream *out, QTextStream *err)
{
    using namespace std::chrono_literals;
    platform::CloudMirroringContainer *mirroring = takeMirroring();
    if (mirroring && !co_await mirroring->importNow(10s)) {
        AppLogger::cloud().error(QStringLiteral("Could not bring in the cloud's changes first"));
    }
    const int code = co_await commandLine.run(arguments, out, err);
    if (mirroring && !co_await mirroring->exportNow(10s)) {
        AppLogger::cloud().error(
            QStringLiteral("Could not send the changes to the cloud; the app sends them later"));
    }
    co_return code;
}

} // namespace

void runShortcutsCommand(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillary"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLARY_VERSION));
    setUpAppProcess();
    // Standard error is the user's terminal or script here: keep it to errors, so the notes of a
    // normal run do not mix with the command's own output.
    platform::SystemLog::setMinimumType(platform::SystemLog::Type::error);
    CoreDatabase::setDefaultMirroring(CoreDatabase::Mirroring::onDemand);
    const bool toTerminal = !platform::SystemLog::standardErrorIsJournal();
    if (toTerminal) {
        TerminalLog::shared().install();
    }

    AppShortcutsDependencies dependencies;
    const auto package = QuillaryIntents::package(dependencies);
    platform::IntentsCommandLine commandLine(package);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const auto arguments = QCoreApplication::arguments().mid(2);

    int exitCode = platform::IntentsCommandLine::failure;
    QTimer::singleShot(0, &app, [&] {
        QCoro::connect(runMirrored(commandLine, arguments, &out, &err), &app,
                       [&exitCode](int code) {
                           exitCode = code;
                           QCoreApplication::exit(code);
                       });
    });
    QCoreApplication::exec();
    // The container lives as long as the process, and its store keeps a watcher thread and pool
    // work that post to the main queue. Every write has reached the disk by now, so the process
    // ends here, with the application still in place, instead of tearing the application and
    // the statics down under those threads. One more pass of the change feed first waits for any
    // pass our writes started (passes are serialised), so no bookkeeping is cut off half-written.
    if (AppDependencies::exists()) {
        AppDependencies::shared().coreDatabase().processRemoteChanges();
    }
    QThreadPool::globalInstance()->waitForDone();
    if (toTerminal && exitCode == platform::IntentsCommandLine::success) {
        for (QString message : TerminalLog::shared().messages()) {
            message.replace(QLatin1Char('\n'), QLatin1Char(' '));
            err << "quillary: warning: " << message << '\n';
        }
    }
    out.flush();
    err.flush();
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

} // namespace quillary
