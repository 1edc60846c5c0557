// One device of the mirroring tests as a process of its own, so a test can kill it (kill -9)
// in the middle of its work:
//   mirroring_device <folder> <connection string> [engine]
// opens the note stores of the folder with their mirroring (with "engine", the mirroring runs on
// its own as the app's does) and reads commands from standard input, one per line, fields
// separated by tabs. Each answer is one line:
//   insert ID TEXT / edit ID TEXT  ->  saved ID TEXT | missing ID
//   delete ID                      ->  deleted ID | missing ID
//   bulk PREFIX COUNT              ->  bulk COUNT         (one save of COUNT new notes)
//   export / import                ->  export ok|failed, import ok|failed
//   settle                         ->  settled ok|failed  (imports and exports until both work)
//   dump                           ->  note ID TEXT ... then end
//   quit
#include "MirroringModel.h"

#include "Platform/Cloud/CloudMirroringContainer.h"
#include "Platform/Persistence/ManagedObjectContext.h"
#include "Platform/Persistence/PersistenceError.h"
#include "Platform/Persistence/PersistentContainer.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

using namespace mirroringtest;

namespace {

void say(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class Commands
{
public:
    void push(QString line)
    {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(std::move(line));
    }
    std::optional<QString> pop()
    {
        std::lock_guard lock(m_mutex);
        if (m_lines.empty()) {
            return std::nullopt;
        }
        QString line = m_lines.front();
        m_lines.pop_front();
        return line;
    }

private:
    std::mutex m_mutex;
    std::deque<QString> m_lines;
};

ManagedObjectPtr find(ManagedObjectContext &context, const QString &id)
{
    FetchRequest request(QStringLiteral("Note"), Predicate::equal(QStringLiteral("id"), id));
    const auto found = context.fetch(request);
    return found.empty() ? nullptr : found.front();
}

QCoro::Task<> serve(Commands &commands, PersistentContainer &store,
                    CloudMirroringContainer &mirroring)
{
    using namespace std::chrono_literals;
    ManagedObjectContext &context = store.mainContext();
    for (;;) {
        std::optional<QString> line = commands.pop();
        if (!line) {
            // Lines come from the reader thread; a short sleep between looks is all the waiting
            // there is, so no wake-up can be missed.
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            continue;
        }
        const QStringList parts = line->split(QLatin1Char('\t'));
        const QString command = parts.value(0);
        try {
            if (command == QLatin1String("insert") || command == QLatin1String("edit")) {
                ManagedObjectPtr note = find(context, parts.value(1));
                if (command == QLatin1String("edit") && !note) {
                    say(QStringLiteral("missing\t") + parts.value(1));
                    continue;
                }
                if (!note) {
                    note = context.insertObject(QStringLiteral("Note"));
                    context.assign(note, QStringLiteral("cloud"));
                    note->setValue(QStringLiteral("id"), parts.value(1));
                }
                note->setValue(QStringLiteral("text"), parts.value(2));
                context.save();
                say(QStringLiteral("saved\t%1\t%2").arg(parts.value(1), parts.value(2)));
            } else if (command == QLatin1String("delete")) {
                ManagedObjectPtr note = find(context, parts.value(1));
                if (!note) {
                    say(QStringLiteral("missing\t") + parts.value(1));
                    continue;
                }
                context.deleteObject(note);
                context.save();
                say(QStringLiteral("deleted\t") + parts.value(1));
            } else if (command == QLatin1String("bulk")) {
                const int count = parts.value(2).toInt();
                for (int i = 0; i < count; ++i) {
                    ManagedObjectPtr note = context.insertObject(QStringLiteral("Note"));
                    note->setValue(QStringLiteral("id"), parts.value(1) + QString::number(i));
                    note->setValue(QStringLiteral("text"), QStringLiteral("bulk"));
                }
                context.save();
                say(QStringLiteral("bulk\t%1").arg(count));
            } else if (command == QLatin1String("export") || command == QLatin1String("import")) {
                const bool ok = command == QLatin1String("export")
                    ? co_await mirroring.exportNow(60s)
                    : co_await mirroring.importNow(60s);
                say(command + (ok ? QStringLiteral(" ok") : QStringLiteral(" failed")));
            } else if (command == QLatin1String("settle")) {
                bool ok = false;
                for (int round = 0; round < 40 && !ok; ++round) {
                    ok = co_await mirroring.importNow(30s) && co_await mirroring.exportNow(30s)
                        && co_await mirroring.importNow(30s);
                    if (!ok) {
                        co_await QCoro::sleepFor(std::chrono::milliseconds(250));
                    }
                }
                say(ok ? QStringLiteral("settled ok") : QStringLiteral("settled failed"));
            } else if (command == QLatin1String("dump")) {
                FetchRequest request(QStringLiteral("Note"), std::nullopt,
                                     {{QStringLiteral("id"), true}});
                for (const ManagedObjectPtr &note : context.fetch(request)) {
                    say(QStringLiteral("note\t%1\t%2")
                            .arg(note->string(QStringLiteral("id")).value_or(QString()),
                                 note->string(QStringLiteral("text")).value_or(QString())));
                }
                say(QStringLiteral("end"));
            } else if (command == QLatin1String("quit")) {
                std::fflush(stdout);
                std::_Exit(0);
            } else {
                say(QStringLiteral("unknown\t") + command);
            }
        } catch (const std::exception &error) {
            context.rollback();
            say(QStringLiteral("error\t") + QString::fromUtf8(error.what()));
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        std::fputs("usage: mirroring_device <folder> <connection> [engine]\n", stderr);
        return 2;
    }
    const QString folder = arguments.at(1);
    PersistentContainer store(model(), stores(folder));
    CloudMirroringContainer mirroring(
        store, std::make_shared<CloudContainer>(arguments.at(2).toUtf8()), options(folder));
    store.setCloudHooks(mirroring.hooks());
    store.loadStores();
    if (arguments.size() > 3 && arguments.at(3) == QLatin1String("engine")) {
        mirroring.startEngine();
    }
    Commands commands;
    std::thread reader([&commands] {
        std::string line;
        while (std::getline(std::cin, line)) {
            commands.push(QString::fromStdString(line));
        }
        commands.push(QStringLiteral("quit"));
    });
    reader.detach();
    serve(commands, store, mirroring);
    say(QStringLiteral("ready"));
    return app.exec();
}
