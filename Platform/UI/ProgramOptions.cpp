/*
 * Reads a program's command line and answers --help, --version and errors itself, telling the
 * caller through parse() whether to exit and with which code. The constructor registers the
 * built-in options; the program's own options and positional arguments must be added before
 * parse(), and their values read after it. Help and error texts are built around the stored
 * program name.
 */
#include "Platform/UI/ProgramOptions.h"

#include <QCommandLineOption>

#include <cstdio>

namespace platform {

namespace {

// The options QGuiApplication and QApplication take from the command line themselves.
const char *const qtOptionsWithValue[] = {
    "platform",    "platformpluginpath", "platformtheme",
    "plugin",      "qmljsdebugger",      "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",
    "display",     "geometry",           "style",
    "stylesheet",
};
// These stand alone; registered as taking a value, they would swallow the argument after them.
const char *const qtFlags[] = {"reverse", "widgetcount", "nograb", "dograb"};

void print(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

// The usage line is built from m_program, not from the moved-from parameter, so m_program must
// stay declared before m_usage.
ProgramOptions::ProgramOptions(QString program, QString version, QString description)
    : m_program(std::move(program))
    , m_version(std::move(version))
    , m_usage(QStringLiteral("Usage: %1 [options]").arg(m_program))
{
    m_parser.setApplicationDescription(description);
    // Makes "-platform x" one option named platform with the value x, not a cluster of one-letter
    // options.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                          QStringLiteral("Show this help and exit.")));
    m_parser.addOption(QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                                          QStringLiteral("Show the version and exit.")));
    for (const char *name : qtOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        m_parser.addOption(option);
    }
    for (const char *name : qtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        m_parser.addOption(option);
    }
}

void ProgramOptions::addPositionalArgument(const QString &name, const QString &description,
                                           const QString &syntax)
{
    m_parser.addPositionalArgument(name, description, syntax);
    // The usage line grows in call order: "Usage: viewer [options]" with the syntax "[file]"
    // becomes "Usage: viewer [options] [file]".
    m_usage += QLatin1Char(' ') + syntax;
}

QString ProgramOptions::helpText() const
{
    // The parser's first line names the executable by its path, or by a placeholder while no
    // application object exists; the usage line names the program.
    QString text = m_parser.helpText();
    // The text kept from here on begins with the line break itself, so none is added.
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    return m_usage + (lineEnd >= 0 ? text.mid(lineEnd) : QStringLiteral("\n"));
}

void ProgramOptions::printError(const QString &message) const
{
    // Both values go into one arg() call, so a "%1" inside the message is not replaced.
    print(stderr,
          QStringLiteral("%1: %2 Run “%1 --help” for the options.\n").arg(m_program, message));
}

std::optional<int> ProgramOptions::parse(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    // parse() only reports failure, where process() would end the program itself. Errors come
    // first: an unknown option beside --help gives 2. The parser skips the first argument as the
    // program name.
    if (!m_parser.parse(arguments)) {
        printError(m_parser.errorText());
        return 2;
    }
    if (m_parser.isSet(QStringLiteral("help"))) {
        print(stdout, helpText());
        return 0;
    }
    if (m_parser.isSet(QStringLiteral("version"))) {
        print(stdout, QStringLiteral("%1 %2\n").arg(m_program, m_version));
        return 0;
    }
    return std::nullopt;
}

} // namespace platform
