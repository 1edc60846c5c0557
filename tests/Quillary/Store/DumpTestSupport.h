#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace dumptest {

// Runs a command-line tool with the arguments and returns its standard output; nothing when it
// is not installed, could not run or exited with an error.
std::optional<QByteArray> runTool(const QString &program, const QStringList &arguments);
bool hasTool(const QString &program);

QString writeFile(const QString &path, const QByteArray &bytes);

} // namespace dumptest
