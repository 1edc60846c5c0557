/*
 * Runs one shortcuts command from its arguments and gives back an exit code. run() resets the
 * state of the run and turns exceptions into one line on the error stream; runCommand() picks the
 * command, and bad input is reported from below by throwing IntentUsageError. Actions started by
 * name or by phrase meet in runIntent(), which lets parametersFrom() parse, resolve and default
 * the values before it awaits perform and prints the result as JSON. Two members change during a
 * run: the hint added to usage errors and the mark that standard input was read.
 */
#include "Platform/Intents/IntentsCommandLine.h"

#include "Platform/Intents/IntentJson.h"
#include "Platform/Intents/IntentUsageError.h"
#include "Platform/Json/JsonReader.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdio>

namespace platform {

namespace {

using Json = IntentJson::Json;

// Follows the text of a usage error until runIntent() puts a hint for the chosen action in its
// place.
const QString generalHint = QStringLiteral("Run “quillary shortcuts help” for the commands.");

// Letter case is ignored, so YES is true; another word, such as on, gives nothing, which
// parametersFrom() reports as an error.
std::optional<bool> booleanFromText(const QString &text)
{
    const auto lower = text.toLower();
    if (lower == QLatin1String("true") || lower == QLatin1String("yes")
        || lower == QLatin1String("1")) {
        return true;
    }
    if (lower == QLatin1String("false") || lower == QLatin1String("no")
        || lower == QLatin1String("0")) {
        return false;
    }
    return std::nullopt;
}

// The name of an argument that is an option without an attached value ("--key" or "-key").
std::optional<QString> bareOptionName(const QString &argument)
{
    // A lone dash and the "--" separator name no option, and --key=value has its value attached
    // already.
    if (argument.size() < 2 || !argument.startsWith(QLatin1Char('-'))
        || argument == QLatin1String("--") || argument.contains(QLatin1Char('='))) {
        return std::nullopt;
    }
    // Both --title and -title give title, in line with the long-option mode the parser is set to.
    return argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
}

// A Bool parameter may stand alone for true or be followed by its word, while the parser reads
// every parameter as "--key value"; so each flag gets its value attached first. The argument
// after any other parameter is that parameter's value, whatever it looks like, and passes as is.
QStringList withAttachedFlagValues(const QStringList &arguments,
                                   const std::function<bool(const QString &)> &isFlag,
                                   const std::function<bool(const QString &)> &takesValue)
{
    // With a flag open and a text parameter name, "--open --name -x" becomes "--open=true --name
    // -x", and "--open no" becomes "--open=no".
    QStringList result;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // What follows the separator is positional for the parser, so it is copied unchanged.
        if (argument == QLatin1String("--")) {
            result += arguments.mid(i);
            break;
        }
        const auto name = bareOptionName(argument);
        if (name && isFlag(*name)) {
            // A following word counts as the flag's value unless it starts with a dash. It is not
            // checked here: "--open maybe" becomes "--open=maybe", which fails later when the
            // value is read.
            const bool valueFollows
                = i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1Char('-'));
            result.append(argument + QLatin1Char('=')
                          + (valueFollows ? arguments.at(++i) : QStringLiteral("true")));
            continue;
        }
        result.append(argument);
        // Taking the value along at once keeps it from being seen as an option: in "--name --open"
        // the second word is the text for name, not the flag.
        if (name && takesValue(*name) && i + 1 < arguments.size()) {
            result.append(arguments.at(++i));
        }
    }
    return result;
}

// The parser's own words for what went wrong, or ours where it only names an unknown option.
[[noreturn]] void throwParseError(const QCommandLineParser &parser, const QString &unknownText)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        // The caller's text still has one place marker, which receives the option's name. Only the
        // first unknown option is reported.
        throw IntentUsageError(unknownText.arg(unknown.first()));
    }
    throw IntentUsageError(parser.errorText());
}

// Serves as the placeholder in the help text and, for enumerations, as the list of choices in an
// error, where parametersFrom() turns each bar into a comma.
QString valueName(const IntentParameter &parameter)
{
    switch (parameter.type) {
    case ParameterType::text:
    case ParameterType::textList:
        return QStringLiteral("text");
    case ParameterType::boolean:
        return QStringLiteral("true|false");
    case ParameterType::enumeration: {
        QStringList values;
        if (parameter.enumeration) {
            for (const auto &enumCase : parameter.enumeration->cases) {
                values.append(enumCase.value);
            }
        }
        return values.join(QLatin1Char('|'));
    }
    case ParameterType::entity:
    case ParameterType::entityList:
        return QStringLiteral("id|json");
    }
    return QStringLiteral("value");
}

// Joins the facts with semicolons and puts the description after a full stop, for example "Open;
// default false. Shows the window".
QString optionDescription(const IntentParameter &parameter)
{
    QStringList parts {parameter.title};
    if (parameter.required) {
        parts.append(QStringLiteral("required"));
    }
    if (parameter.type == ParameterType::textList || parameter.type == ParameterType::entityList) {
        parts.append(QStringLiteral("give once per item"));
    }
    // Only boolean and text defaults are shown; another kind of default adds nothing to the
    // description.
    if (const auto *flag = std::get_if<bool>(&parameter.defaultValue)) {
        parts.append(*flag ? QStringLiteral("default true") : QStringLiteral("default false"));
    } else if (const auto *text = std::get_if<QString>(&parameter.defaultValue)) {
        parts.append(QStringLiteral("default ") + *text);
    }
    QString description = parts.join(QStringLiteral("; "));
    if (parameter.description) {
        description += QStringLiteral(". ") + *parameter.description;
    }
    return description;
}

// An action may have a parameter called help or h. The parser cannot hold two options of one name,
// so the built-in help option, its check and the hint that mentions it all depend on this test.
bool reservesHelp(const IntentDefinition &intent)
{
    return intent.parameter(QStringLiteral("help")) || intent.parameter(QStringLiteral("h"));
}

QCommandLineOption helpOption()
{
    return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                              QStringLiteral("Show these parameters and run nothing."));
}

// The action's parameters become the parser's options, one per parameter.
void addParameterOptions(QCommandLineParser &parser, const IntentDefinition &intent)
{
    // In Qt's default mode -name would be read as the separate short options n, a, m and e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const auto &parameter : intent.parameters) {
        // A value name that is not empty is what makes Qt expect a value for the option.
        parser.addOption(
            QCommandLineOption(parameter.key, optionDescription(parameter), valueName(parameter)));
    }
    if (!reservesHelp(intent)) {
        parser.addOption(helpOption());
    }
}

// A text that is empty or holds a space or an apostrophe is put in single quotes. An apostrophe
// inside closes the quotes, is written escaped and opens them again: Bob's list becomes 'Bob'\''s
// list'.
QString quotedForShell(const QString &text)
{
    if (!text.isEmpty() && !text.contains(QLatin1Char(' ')) && !text.contains(QLatin1Char('\''))) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Looks only at the first character that is not white space. Broken JSON therefore still goes to
// the JSON parser and is reported as such, not as an unknown id.
bool isJsonObjectText(const QString &text)
{
    return text.trimmed().startsWith(QLatin1Char('{'));
}

bool isJsonArrayText(const QString &text)
{
    return text.trimmed().startsWith(QLatin1Char('['));
}

// A long value (a whole file, say) is shown by its start only.
QString shownValue(const QString &text)
{
    // A text of 40 characters is shown whole; one of 41 loses its last character to an ellipsis.
    constexpr qsizetype shown = 40;
    const QString flat = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return flat.size() <= shown ? flat : flat.left(shown) + QStringLiteral("…");
}

// Every failure to parse becomes a usage error that shows the start of the text, with the reader's
// reason added if it gave one.
Json parseJson(const QString &text)
{
    QString reason;
    std::optional<Json> json = JsonReader::parseOrdered(text.toUtf8(), &reason);
    if (!json) {
        QString message = QStringLiteral("“%1” is not valid JSON.").arg(shownValue(text));
        if (!reason.isEmpty()) {
            message += QLatin1Char(' ') + reason;
        }
        throw IntentUsageError(message);
    }
    return std::move(*json);
}

// Makes spoken and typed forms comparable: runs of white space shrink to one space and closing
// marks go, so "Open  my notes!?" becomes "Open my notes". The last trim is for a space before the
// mark, as in "Notes !".
QString normalisedPhrase(QString text)
{
    text = text.simplified();
    while (!text.isEmpty() && QStringLiteral(".!?").contains(text.back())) {
        text.chop(1);
    }
    return text.trimmed();
}

void writeJson(QTextStream *out, const Json &json)
{
    *out << IntentJson::dump(json) << '\n';
    out->flush();
}

// An error is one line on a terminal, whatever its description holds.
QString oneLine(QString text)
{
    // The pair goes first; otherwise one Windows line break would turn into two spaces.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text.trimmed();
}

// The reader used unless setStandardInput() supplies another one.
QByteArray readStandardInput()
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        throw IntentUsageError(
            QStringLiteral("Standard input cannot be read: %1.").arg(input.errorString()));
    }
    return input.readAll();
}

} // namespace

IntentsCommandLine::IntentsCommandLine(const IntentsPackage &package)
    : m_package(package)
    , m_standardInput(readStandardInput)
{ }

void IntentsCommandLine::setStandardInput(InputReader reader)
{
    // An empty reader brings the default back, so valueText() can call the member without testing
    // it.
    m_standardInput = reader ? std::move(reader) : InputReader(readStandardInput);
}

// This text is written by hand, so a command added to runCommand() needs its own line here.
QString IntentsCommandLine::usageText() const
{
    return QStringLiteral(
        "Usage: quillary shortcuts COMMAND\n"
        "  list                          the actions and their parameters\n"
        "  describe ACTION               one action in full\n"
        "  run ACTION [--param value]... run an action; an entity parameter takes an id or a JSON "
        "snapshot, a list parameter is given once per item\n"
        "  run ACTION --help             the parameters of one action\n"
        "  options ACTION PARAM          the suggested values of a parameter\n"
        "  entities                      the entity types\n"
        "  entities TYPE [--matching TEXT | --id ID...]\n"
        "                                suggested, matching or identified entities\n"
        "  phrase \"TEXT\"                 run the ready-made shortcut with this phrase\n"
        "ACTION is an action's title or type name. A value is given as --param VALUE or "
        "--param=VALUE;\n"
        "@FILE reads it from a file, @- from standard input, and @@TEXT stands for @TEXT.\n"
        "Results are printed as JSON.\n");
}

QString IntentsCommandLine::actionHelpText(const IntentDefinition &intent) const
{
    QCommandLineParser parser;
    // The same function sets up the parser for a real run, so the help lists the options that are
    // accepted there.
    addParameterOptions(parser, intent);
    // The parser's own text starts with a usage line for the program; ours names the action.
    QString options = parser.helpText();
    const qsizetype start = options.indexOf(QStringLiteral("Options:"));
    // If the heading is not found, the options are left out, so the parser's own usage line never
    // appears beside ours.
    options = start >= 0 ? options.mid(start) : QString();
    QString text = QStringLiteral("Usage: quillary shortcuts run %1 [--param value]...\n")
                       .arg(quotedForShell(intent.title));
    if (intent.description) {
        text += *intent.description + QLatin1Char('\n');
    }
    text += QStringLiteral("A value given as @FILE is read from that file, @- from standard "
                           "input; @@TEXT stands for @TEXT.\n\n");
    return text + options;
}

QCoro::Task<int> IntentsCommandLine::run(QStringList arguments, QTextStream *out, QTextStream *err)
{
    // Both members belong to one run. Resetting them lets the same object run commands one after
    // another, but two runs that overlap would share the hint and the input mark.
    m_hint = generalHint;
    m_standardInputRead = false;
    try {
        // The await must stay inside the try block, as that is where an exception from the inner
        // coroutine comes out. The usage error is caught first because it is itself a
        // std::exception.
        co_return co_await runCommand(std::move(arguments), out);
    } catch (const IntentUsageError &error) {
        *err << oneLine(error.message() + QLatin1Char(' ') + m_hint) << '\n';
        err->flush();
        co_return usage;
    } catch (const std::exception &error) {
        *err << oneLine(QString::fromUtf8(error.what())) << '\n';
        err->flush();
        // Other exceptions, such as those thrown by an action, get no hint and a code of their
        // own, so scripts can tell a failed action from bad input.
        co_return failure;
    }
}

// Each branch checks its own number of arguments and returns; a command that passes them all is
// unknown.
QCoro::Task<int> IntentsCommandLine::runCommand(QStringList arguments, QTextStream *out)
{
    if (arguments.isEmpty()) {
        *out << usageText();
        out->flush();
        co_return success;
    }
    const auto command = arguments.takeFirst();
    if (command == QLatin1String("help") || command == QLatin1String("--help")
        || command == QLatin1String("-h")) {
        *out << usageText();
        out->flush();
        co_return success;
    }
    if (command == QLatin1String("list")) {
        if (!arguments.isEmpty()) {
            throw IntentUsageError(QStringLiteral("“list” takes no arguments."));
        }
        Json list = Json::array();
        for (const auto &intent : m_package.intents) {
            list.push_back(IntentJson::intent(intent, false));
        }
        writeJson(out, list);
        co_return success;
    }
    if (command == QLatin1String("describe")) {
        if (arguments.size() != 1) {
            throw IntentUsageError(QStringLiteral("“describe” takes one action."));
        }
        writeJson(out, IntentJson::intent(intentNamed(arguments.first()), true));
        co_return success;
    }
    if (command == QLatin1String("run")) {
        if (arguments.isEmpty()) {
            throw IntentUsageError(QStringLiteral("“run” needs an action."));
        }
        // The reference points to the package's definition and not to a copy, so it stays good
        // while the action is awaited.
        const auto &intent = intentNamed(arguments.takeFirst());
        co_return co_await runIntent(&intent, std::move(arguments), {}, out);
    }
    if (command == QLatin1String("options")) {
        if (arguments.size() != 2) {
            throw IntentUsageError(QStringLiteral("“options” takes an action and a parameter."));
        }
        co_return co_await options(intentNamed(arguments.at(0)), arguments.at(1), out);
    }
    if (command == QLatin1String("entities")) {
        co_return co_await entities(std::move(arguments), out);
    }
    if (command == QLatin1String("phrase")) {
        if (arguments.size() != 1) {
            throw IntentUsageError(QStringLiteral("“phrase” takes one text."));
        }
        co_return co_await phrase(arguments.first(), out);
    }
    throw IntentUsageError(QStringLiteral("Unknown command “%1”.").arg(command));
}

QCoro::Task<int> IntentsCommandLine::phrase(const QString &text, QTextStream *out)
{
    // Both sides are normalised and compared without regard to case, so a closing full stop or a
    // capital letter does not matter.
    const auto wanted = normalisedPhrase(text);
    QStringList known;
    for (const auto &shortcut : m_package.shortcuts) {
        // The phrase is copied because the application's name is put into it; the package's own
        // text keeps the token.
        for (auto phrase : shortcut.phrases) {
            phrase.replace(QLatin1String(AppShortcut::applicationNameToken),
                           m_package.applicationName);
            if (normalisedPhrase(phrase).compare(wanted, Qt::CaseInsensitive) == 0) {
                // The first shortcut with the phrase wins. Its preset parameters take the place of
                // arguments, and its type name may be unknown to the package, which runIntent()
                // checks.
                co_return co_await runIntent(m_package.intent(shortcut.intentTypeName), {},
                                             shortcut.parameters, out);
            }
            // Gathered only for the error below, with the application's name filled in so that
            // people can repeat a phrase as shown.
            known.append(QStringLiteral("“%1”").arg(phrase));
        }
    }
    throw IntentUsageError(QStringLiteral("No shortcut has the phrase “%1”; the phrases are: %2.")
                               .arg(text, known.join(QStringLiteral(", "))));
}

// Turns the package's null for an unknown name into a usage error, so callers can use the
// reference without a test.
const IntentDefinition &IntentsCommandLine::intentNamed(const QString &name) const
{
    const auto *intent = m_package.intent(name);
    if (!intent) {
        throw IntentUsageError(QStringLiteral("No action is called “%1”.").arg(name));
    }
    return *intent;
}

const EntityType &IntentsCommandLine::entityTypeNamed(const QString &name) const
{
    const auto *type = m_package.entityType(name);
    if (!type) {
        throw IntentUsageError(QStringLiteral("No entity type is called “%1”.").arg(name));
    }
    return *type;
}

QString IntentsCommandLine::valueText(const QString &key, const QString &given)
{
    if (!given.startsWith(QLatin1Char('@'))) {
        return given;
    }
    if (given.startsWith(QLatin1String("@@"))) {
        return given.mid(1);
    }
    QByteArray bytes;
    QString source;
    if (given == QLatin1String("@-")) {
        // Standard input can be consumed only once, so a second @- is refused instead of silently
        // getting an empty text. The mark lasts for the whole run, across all parameters.
        if (m_standardInputRead) {
            throw IntentUsageError(
                QStringLiteral("--%1: standard input was read already; only one value can be @-.")
                    .arg(key));
        }
        m_standardInputRead = true;
        bytes = m_standardInput();
        source = QStringLiteral("standard input");
    } else {
        const QString path = given.mid(1);
        // The absolute path is for messages only: it shows which folder a relative path was taken
        // from.
        source = QFileInfo(path).absoluteFilePath();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            throw IntentUsageError(
                QStringLiteral("--%1: cannot read %2: %3.").arg(key, source, file.errorString()));
        }
        bytes = file.readAll();
        // After a failed read readAll() still returns the bytes it got, so without this test a
        // cut-off value would be accepted.
        if (file.error() != QFileDevice::NoError) {
            throw IntentUsageError(
                QStringLiteral("--%1: cannot read %2: %3.").arg(key, source, file.errorString()));
        }
    }
    // Stateless decoding treats an unfinished character at the end of the bytes as an error;
    // otherwise the decoder would hold it back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens in the conversion to QString, so the variable needs this type: with
    // auto, hasError() would be asked too early.
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        throw IntentUsageError(QStringLiteral("--%1: %2 is not UTF-8 text.").arg(key, source));
    }
    return text;
}

QCoro::Task<int> IntentsCommandLine::runIntent(const IntentDefinition *intent,
                                               QStringList arguments, IntentParameters preset,
                                               QTextStream *out)
{
    // Null arrives from phrase() when a shortcut names an action that the package does not have.
    if (!intent || !intent->perform) {
        throw IntentUsageError(QStringLiteral("This action cannot be run here."));
    }
    // From here on usage errors point to the action's own help, unless a parameter of the action
    // has taken that name.
    if (!reservesHelp(*intent)) {
        m_hint = QStringLiteral("Run “quillary shortcuts run %1 --help” for its parameters.")
                     .arg(quotedForShell(intent->title));
    }
    bool helpAsked = false;
    auto parameters
        = co_await parametersFrom(*intent, std::move(arguments), std::move(preset), &helpAsked);
    // When help was asked for, the parameters are empty and unchecked, so they must not reach the
    // action.
    if (helpAsked) {
        *out << actionHelpText(*intent);
        out->flush();
        co_return success;
    }
    // Exceptions from the action pass through to run(), which reports them as failures; nothing
    // has been printed by then.
    const auto result = co_await intent->perform(std::move(parameters));
    writeJson(out, IntentJson::result(result, m_package.entityTypes));
    co_return success;
}

// Builds the values an action runs with. A given argument replaces a preset value, and a default
// is used only where neither exists. The intent is held by reference across awaits, so it must
// outlive the task.
QCoro::Task<IntentParameters> IntentsCommandLine::parametersFrom(const IntentDefinition &intent,
                                                                 QStringList arguments,
                                                                 IntentParameters preset,
                                                                 bool *helpAsked)
{
    QCommandLineParser parser;
    addParameterOptions(parser, intent);
    const auto normalised = withAttachedFlagValues(
        arguments,
        [&intent](const QString &key) {
            const auto *parameter = intent.parameter(key);
            return parameter && parameter->type == ParameterType::boolean;
        },
        [&intent](const QString &key) { return intent.parameter(key) != nullptr; });
    // Qt skips the first entry as the program's name, so "run" stands in for it. Unlike process(),
    // parse() returns false on an error and does not end the program.
    if (!parser.parse(QStringList {QStringLiteral("run")} + normalised)) {
        // The title fills the lowest marker, %1, and leaves %2 for the option's name in
        // throwParseError().
        throwParseError(parser, QStringLiteral("“%1” has no parameter --%2.").arg(intent.title));
    }
    // Help comes before the checks for stray words and required parameters, so it works on an
    // otherwise incomplete command. Unknown options have been refused already.
    if (!reservesHelp(intent) && parser.isSet(QStringLiteral("help"))) {
        *helpAsked = true;
        co_return IntentParameters();
    }
    // Flags got their values attached and the other options took theirs, so a word left over
    // belongs to no parameter.
    if (!parser.positionalArguments().isEmpty()) {
        throw IntentUsageError(
            QStringLiteral("“%1” is not a parameter; give values as --name VALUE.")
                .arg(shownValue(parser.positionalArguments().first())));
    }

    IntentParameters parameters = std::move(preset);
    for (const auto &parameter : intent.parameters) {
        const QString &key = parameter.key;
        // A parameter that is not on the command line keeps its preset value, if it has one.
        if (!parser.isSet(key)) {
            continue;
        }
        const QStringList values = parser.values(key);
        const bool isList = parameter.type == ParameterType::textList
            || parameter.type == ParameterType::entityList;
        // A repeated single value is refused here; the parser itself would accept it and use the
        // last one.
        if (!isList && values.size() > 1) {
            throw IntentUsageError(QStringLiteral("--%1 is given more than once.").arg(key));
        }
        // Both lists live outside the loop over the values, so they grow: "--tag a --tag b" stores
        // a list of a, then one of a and b. Storing replaces a preset list and does not extend it.
        QStringList texts;
        std::vector<Entity> entities;
        for (const QString &given : values) {
            const QString text = valueText(key, given);
            switch (parameter.type) {
            case ParameterType::text:
                parameters.set(key, text);
                break;
            case ParameterType::textList:
                texts.append(text);
                parameters.set(key, texts);
                break;
            case ParameterType::boolean: {
                const auto flag = booleanFromText(text);
                if (!flag) {
                    throw IntentUsageError(
                        QStringLiteral("--%1 takes true or false (or yes/no, 1/0), not “%2”.")
                            .arg(key, shownValue(text)));
                }
                parameters.set(key, *flag);
                break;
            }
            case ParameterType::enumeration: {
                const auto found
                    = parameter.enumeration ? parameter.enumeration->find(text) : std::nullopt;
                if (!found) {
                    throw IntentUsageError(QStringLiteral("--%1 takes one of: %2; not “%3”.")
                                               .arg(key,
                                                    valueName(parameter).replace(
                                                        QLatin1Char('|'), QStringLiteral(", ")),
                                                    shownValue(text)));
                }
                // The raw value is stored even if the title was typed: with a case dark titled
                // Dark mode, "dark MODE" gives dark.
                parameters.set(key, found->value);
                break;
            }
            case ParameterType::entity: {
                const auto *type = &entityTypeNamed(parameter.entityTypeName);
                parameters.set(key, co_await resolveEntity(type, text));
                break;
            }
            case ParameterType::entityList: {
                const auto *type = &entityTypeNamed(parameter.entityTypeName);
                // One argument may carry several snapshots, and arrays can be mixed with single
                // ids over repeated options. Inside an array each item must be a snapshot object;
                // a plain id there is refused.
                if (isJsonArrayText(text)) {
                    const auto json = parseJson(text);
                    for (const auto &item : json) {
                        entities.push_back(IntentJson::entityFromJson(item, *type));
                    }
                } else {
                    entities.push_back(co_await resolveEntity(type, text));
                }
                // An empty JSON array stores an empty list, which counts as given: no default
                // replaces it, and a required parameter is satisfied.
                parameters.set(key, entities);
                break;
            }
            }
        }
    }
    // Defaults come after all arguments so that they fill gaps only, and before the required check
    // so that a default satisfies it. An empty default stores nothing, so the check still fails
    // then.
    for (const auto &parameter : intent.parameters) {
        if (!parameters.has(parameter.key)) {
            parameters.set(parameter.key, parameter.defaultValue);
        }
        if (parameter.required && !parameters.has(parameter.key)) {
            throw IntentUsageError(QStringLiteral("“%1” needs --%2 (%3).")
                                       .arg(intent.title, parameter.key, parameter.title));
        }
    }
    co_return parameters;
}

// Accepts a JSON snapshot or an id. The text is taken by value because the error message still
// needs it after the query was awaited.
QCoro::Task<Entity> IntentsCommandLine::resolveEntity(const EntityType *type, QString text)
{
    if (isJsonObjectText(text)) {
        // A snapshot is used as it was given; the query is not asked whether such an object
        // exists.
        co_return IntentJson::entityFromJson(parseJson(text), *type);
    }
    if (text.isEmpty()) {
        throw IntentUsageError(
            QStringLiteral("A %1 needs an id or a JSON snapshot.").arg(type->displayName));
    }
    if (!type->query) {
        throw IntentUsageError(
            QStringLiteral("A %1 can only be given as a JSON snapshot.").arg(type->displayName));
    }
    QStringList identifiers;
    identifiers.append(text);
    const auto found = co_await type->query->entitiesFor(identifiers);
    // Queries skip ids they do not know, so an empty answer means no match. One id was asked for,
    // so the first entity is the answer.
    if (found.empty()) {
        throw IntentUsageError(
            QStringLiteral("No %1 has the id “%2”.").arg(type->displayName, shownValue(text)));
    }
    co_return found.front();
}

// Tries the enumeration, the options provider, the entity type and the boolean type in that order
// and prints the first that applies. The key may be written with or without its two dashes.
QCoro::Task<int> IntentsCommandLine::options(const IntentDefinition &intent, QString key,
                                             QTextStream *out)
{
    const auto *parameter
        = intent.parameter(key.startsWith(QLatin1String("--")) ? key.mid(2) : key);
    if (!parameter) {
        throw IntentUsageError(QStringLiteral("“%1” has no parameter %2.").arg(intent.title, key));
    }
    if (parameter->enumeration) {
        writeJson(out, IntentJson::enumCases(*parameter->enumeration));
        co_return success;
    }
    // Coming before the entity type, a provider decides the options of an entity parameter that
    // has both.
    if (parameter->optionsProvider) {
        const auto values = co_await parameter->optionsProvider();
        writeJson(out, IntentJson::value(values));
        co_return success;
    }
    if (!parameter->entityTypeName.isEmpty()) {
        const auto &type = entityTypeNamed(parameter->entityTypeName);
        if (!type.query) {
            throw IntentUsageError(
                QStringLiteral("%1 offers no suggestions.").arg(type.displayName));
        }
        writeJson(out, IntentJson::collection(co_await type.query->suggestedEntities()));
        co_return success;
    }
    if (parameter->type == ParameterType::boolean) {
        writeJson(out, Json::array({true, false}));
        co_return success;
    }
    throw IntentUsageError(
        QStringLiteral("“%1” offers no options; any text is accepted.").arg(parameter->title));
}

// Without arguments it lists the entity types. With a type, ids give a flat array of full
// entities, while a search or the plain suggestions give sections of rows as a picker shows them.
QCoro::Task<int> IntentsCommandLine::entities(QStringList arguments, QTextStream *out)
{
    if (arguments.isEmpty()) {
        Json types = Json::array();
        for (const auto &type : m_package.entityTypes) {
            types.push_back(IntentJson::entityType(type));
        }
        writeJson(out, types);
        co_return success;
    }
    const auto &type = entityTypeNamed(arguments.takeFirst());
    if (!type.query) {
        throw IntentUsageError(QStringLiteral("%1 has no query.").arg(type.displayName));
    }
    // Used alone as a message and also as the start of the one for unknown options, where the
    // added marker takes the option's name.
    const QString only = QStringLiteral("“entities” takes --matching TEXT once or --id ID.");
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(QCommandLineOption(QStringLiteral("matching"), {}, QStringLiteral("text")));
    parser.addOption(QCommandLineOption(QStringLiteral("id"), {}, QStringLiteral("id")));
    if (!parser.parse(QStringList {QStringLiteral("entities")} + arguments)) {
        throwParseError(parser, only + QStringLiteral(" There is no --%1."));
    }
    // Several ids are fine, but a second search text would have no meaning, so it is refused.
    if (!parser.positionalArguments().isEmpty()
        || parser.values(QStringLiteral("matching")).size() > 1) {
        throw IntentUsageError(only);
    }
    QStringList identifiers;
    for (const auto &given : parser.values(QStringLiteral("id"))) {
        // Each option yields exactly one identifier; with @FILE that is the file's whole text, not
        // one per line.
        identifiers.append(valueText(QStringLiteral("id"), given));
    }
    // Asking whether the option was set, and not whether its text is empty, keeps --matching with
    // an empty text a search.
    const bool matching = parser.isSet(QStringLiteral("matching"));
    if (matching && !identifiers.isEmpty()) {
        throw IntentUsageError(QStringLiteral("Give either --matching or --id, not both."));
    }
    if (!identifiers.isEmpty()) {
        Json list = Json::array();
        // Ids that match nothing are missing from the output, so it can be shorter than the
        // request, and its order is the query's.
        const auto found = co_await type.query->entitiesFor(identifiers);
        for (const auto &entity : found) {
            list.push_back(IntentJson::entity(entity, &type));
        }
        writeJson(out, list);
        co_return success;
    }
    if (matching) {
        const auto text
            = valueText(QStringLiteral("matching"), parser.value(QStringLiteral("matching")));
        // There is no need to ask supportsStringQuery() first: a query that does not override
        // entitiesMatching() answers with its suggestions.
        writeJson(out, IntentJson::collection(co_await type.query->entitiesMatching(text)));
        co_return success;
    }
    writeJson(out, IntentJson::collection(co_await type.query->suggestedEntities()));
    co_return success;
}

} // namespace platform
