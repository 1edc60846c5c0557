#pragma once

#include "Platform/Defaults/Container.h"
#include "Platform/Instance/SingleInstance.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempContainer.h"

#include <QLocalSocket>
#include <QProcess>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace apptest {

// Real "quillary" processes (offscreen windows) on one fresh temporary container, as a user
// starts the app; every process still running at the end is killed.
class AppProcesses : public ::testing::Test
{
protected:
    ~AppProcesses() override
    {
        for (auto &process : processes) {
            stop(*process);
        }
    }

    QProcess &start(const QStringList &arguments = {}, const QStringList &extraEnvironment = {})
    {
        auto process = std::make_unique<QProcess>();
        process->setEnvironment(container.environment() + extraEnvironment);
        process->start(QStringLiteral(QUILLARY_PROGRAM_PATH), arguments);
        processes.push_back(std::move(process));
        return *processes.back();
    }

    static void stop(QProcess &process)
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // Waits until the process's standard error (gathered in `log` across calls) holds the text.
    static bool logs(QProcess &process, QString &log, const QString &text, int timeoutMs = 30000)
    {
        return testsupport::waitUntil(
            [&] {
                log += QString::fromUtf8(process.readAllStandardError());
                return log.contains(text);
            },
            timeoutMs);
    }

    // Whether a running app of the container answers on its socket.
    bool serving() const
    {
        QLocalSocket socket;
        socket.connectToServer(platform::SingleInstance::socketPath(
            QStringLiteral("quillary"),
            platform::Container::appGroup(QStringLiteral("group.renvaldor.Quillary")).value()));
        return socket.waitForConnected(200);
    }

    // One run of the program to its end, for the hand-over of a link or an automation action;
    // the exit code (-1 when it crashed or did not end), standard output and standard error.
    struct Run
    {
        int code = -1;
        QByteArray out;
        QString err;
    };
    Run run(const QStringList &arguments, const QStringList &extraEnvironment = {})
    {
        QProcess process;
        process.setEnvironment(container.environment() + extraEnvironment);
        process.start(QStringLiteral(QUILLARY_PROGRAM_PATH), arguments);
        Run result;
        if (!process.waitForFinished(30000)) {
            stop(process);
            ADD_FAILURE() << arguments.join(' ').toStdString() << " did not finish";
            return result;
        }
        result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = process.readAllStandardOutput();
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // The names of the library's snippets, read by an automation run without the cloud.
    QStringList snippetNames()
    {
        const Run listed = run(
            {QStringLiteral("shortcuts"), QStringLiteral("run"), QStringLiteral("List Snippets")});
        const auto json = nlohmann::json::parse(listed.out.toStdString(), nullptr, false);
        QStringList names;
        if (json.is_object() && json.contains("value") && json["value"].is_array()) {
            for (const auto &snippet : json["value"]) {
                names << QString::fromStdString(snippet.value("name", std::string()));
            }
        }
        names.sort();
        return names;
    }

    testsupport::TempContainer container;
    std::vector<std::unique_ptr<QProcess>> processes;
};

} // namespace apptest
