// Build-time tool: reads the development-language strings table, writes the LocalizedStrings
// accessors, and writes the share entry's own tables (only the keys it lists) for each language.
//
//   quillary_strings_generator --table <Localizable.strings> --header <out.h> --source <out.cpp>
//       [--subset-keys <keys.txt> (--subset <in.strings> <out.strings>)...]

#include "Quillary/Foundation/Generator/LocalizedStringsGenerator.h"
#include "Quillary/Foundation/StringsTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <optional>

using quillary::LocalizedStringsGenerator;
using quillary::StringsTable;

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "quillary_strings_generator: %s\n", qPrintable(message));
    return 1;
}

std::optional<QByteArray> readFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

std::optional<StringsTable> readTable(const QString &path, QString *error)
{
    const auto bytes = readFile(path, error);
    if (!bytes) {
        return std::nullopt;
    }
    QString parseError;
    auto table = StringsTable::parse(*bytes, &parseError);
    if (!table) {
        *error = path + QStringLiteral(": ") + parseError;
    }
    return table;
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// One key a line; blank lines and lines starting with "#" are ignored.
QStringList keyList(const QByteArray &bytes)
{
    QStringList keys;
    for (const QByteArray &line : bytes.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith('#')) {
            keys << QString::fromUtf8(trimmed);
        }
    }
    return keys;
}

} // namespace

int main(int argc, char **argv)
{
    QString tablePath, headerPath, sourcePath, keysPath;
    QList<QPair<QString, QString>> subsets;
    for (int i = 1; i < argc; ++i) {
        const QByteArray option = argv[i];
        auto next
            = [&]() -> QString { return ++i < argc ? QString::fromLocal8Bit(argv[i]) : QString(); };
        if (option == "--table") {
            tablePath = next();
        } else if (option == "--header") {
            headerPath = next();
        } else if (option == "--source") {
            sourcePath = next();
        } else if (option == "--subset-keys") {
            keysPath = next();
        } else if (option == "--subset") {
            const QString in = next();
            subsets.append({in, next()});
        } else {
            return fail(QStringLiteral("unknown option %1").arg(QString::fromLocal8Bit(option)));
        }
    }
    if (tablePath.isEmpty() || headerPath.isEmpty() || sourcePath.isEmpty()
        || (!subsets.isEmpty() && keysPath.isEmpty())) {
        return fail(QStringLiteral("usage: --table T --header H --source S "
                                   "[--subset-keys K (--subset IN OUT)...]"));
    }
    for (const auto &subset : std::as_const(subsets)) {
        if (subset.first.isEmpty() || subset.second.isEmpty()) {
            return fail(QStringLiteral("--subset needs an input and an output"));
        }
    }

    QString error;
    const auto table = readTable(tablePath, &error);
    if (!table) {
        return fail(error);
    }
    const auto output
        = LocalizedStringsGenerator::generate(*table, QFileInfo(tablePath).fileName(), &error);
    if (!output) {
        return fail(tablePath + QStringLiteral(": ") + error);
    }
    if (!writeFile(headerPath, output->header, &error)
        || !writeFile(sourcePath, output->source, &error)) {
        return fail(error);
    }

    if (!keysPath.isEmpty()) {
        const auto keys = readFile(keysPath, &error);
        if (!keys) {
            return fail(error);
        }
        for (const auto &[in, out] : std::as_const(subsets)) {
            const auto language = readTable(in, &error);
            if (!language) {
                return fail(error);
            }
            const auto bytes = LocalizedStringsGenerator::subset(*language, keyList(*keys), &error);
            if (!bytes) {
                return fail(in + QStringLiteral(": ") + error);
            }
            if (!writeFile(out, *bytes, &error)) {
                return fail(error);
            }
        }
    }
    return 0;
}
