#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// The command line of a program that opens a window: --help, --version and the program's own
// arguments, read with QCommandLineParser from the raw arguments before any GUI object exists,
// so that --help and --version work without a display and open nothing. Qt's own window options
// (-platform, -style, …) are known to it and left to the application object.
class ProgramOptions
{
public:
    ProgramOptions(QString program, QString version, QString description);

    // An argument of the program's own, shown in the usage line as `syntax`.
    void addPositionalArgument(const QString &name, const QString &description,
                               const QString &syntax);

    // Reads argv. Returns the exit code when the program is to end here: 0 after printing the
    // help or the version on standard output, 2 after printing a one-line error on standard
    // error. Returns nothing when the program goes on.
    std::optional<int> parse(int argc, char **argv);

    // An option of the program's own; read it with value() or isSet() after parse().
    void addOption(const QCommandLineOption &option) { m_parser.addOption(option); }
    bool isSet(const QString &name) const { return m_parser.isSet(name); }
    QString value(const QString &name) const { return m_parser.value(name); }

    QStringList positionalArguments() const { return m_parser.positionalArguments(); }
    QString helpText() const;
    // Prints "PROGRAM: MESSAGE Run “PROGRAM --help” for the options." on standard error.
    void printError(const QString &message) const;

private:
    QString m_program;
    QString m_version;
    QString m_usage;
    QCommandLineParser m_parser;
};

} // namespace platform
