#include "Platform/Intents/IntentsCommandLine.h"

#include "Platform/Intents/IntentJson.h"
#include "Platform/Intents/IntentUsageError.h"
#include "Platform/Json/JsonReader.h"

#include <set>

namespace platform {

namespace {

using Json = IntentJson::Json;

// "--key value" or "--key=value"; a flag may stand alone.
struct Option
{
    QString key;
    std::optional<QString> value;
};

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

// Splits the arguments into options. A value is the next argument unless that is itself an
// option; a boolean parameter takes the next argument only when it reads as a boolean.
std::vector<Option> splitOptions(const QStringList &arguments,
                                 const std::function<bool(const QString &)> &isFlag)
{
    std::vector<Option> options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const auto &argument = arguments.at(i);
        if (!argument.startsWith(QLatin1String("--")) || argument.size() == 2) {
            throw IntentUsageError(
                QStringLiteral("Expected a parameter like --name, not “%1”.").arg(argument));
        }
        const auto body = argument.mid(2);
        const auto equals = body.indexOf(QLatin1Char('='));
        if (equals >= 0) {
            options.push_back({body.left(equals), body.mid(equals + 1)});
            continue;
        }
        Option option {body, std::nullopt};
        if (i + 1 < arguments.size()) {
            const auto &next = arguments.at(i + 1);
            const bool nextIsOption = next.startsWith(QLatin1String("--")) && next.size() > 2;
            if (isFlag(body) ? booleanFromText(next).has_value() : !nextIsOption) {
                option.value = next;
                ++i;
            }
        }
        options.push_back(option);
    }
    return options;
}

bool isJsonObjectText(const QString &text)
{
    return text.trimmed().startsWith(QLatin1Char('{'));
}

bool isJsonArrayText(const QString &text)
{
    return text.trimmed().startsWith(QLatin1Char('['));
}

Json parseJson(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    std::optional<Json> json = JsonReader::parseOrdered(utf8);
    if (!json) {
        throw IntentUsageError(QStringLiteral("“%1” is not valid JSON.").arg(text));
    }
    return std::move(*json);
}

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

} // namespace

IntentsCommandLine::IntentsCommandLine(const IntentsPackage &package)
    : m_package(package)
{ }

QString IntentsCommandLine::usageText() const
{
    return QStringLiteral(
        "Usage: quillary shortcuts COMMAND\n"
        "  list                          the actions and their parameters\n"
        "  describe ACTION               one action in full\n"
        "  run ACTION [--param value]... run an action; an entity parameter takes an id or a JSON "
        "snapshot, a list parameter is given once per item\n"
        "  options ACTION PARAM          the suggested values of a parameter\n"
        "  entities                      the entity types\n"
        "  entities TYPE [--matching TEXT | --id ID...]\n"
        "                                suggested, matching or identified entities\n"
        "  phrase \"TEXT\"                 run the ready-made shortcut with this phrase\n"
        "ACTION is an action's title or type name. Results are printed as JSON.\n");
}

QCoro::Task<int> IntentsCommandLine::run(QStringList arguments, QTextStream *out, QTextStream *err)
{
    try {
        co_return co_await runCommand(std::move(arguments), out);
    } catch (const IntentUsageError &error) {
        *err << error.message() << '\n' << "Run “quillary shortcuts help” for the commands.\n";
        err->flush();
        co_return usage;
    } catch (const std::exception &error) {
        *err << QString::fromUtf8(error.what()) << '\n';
        err->flush();
        co_return failure;
    }
}

QCoro::Task<int> IntentsCommandLine::runCommand(QStringList arguments, QTextStream *out)
{
    if (arguments.isEmpty()) {
        throw IntentUsageError(QStringLiteral("A command is missing."));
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
        const auto wanted = normalisedPhrase(arguments.first());
        for (const auto &shortcut : m_package.shortcuts) {
            for (auto phrase : shortcut.phrases) {
                phrase.replace(QLatin1String(AppShortcut::applicationNameToken),
                               m_package.applicationName);
                if (normalisedPhrase(phrase).compare(wanted, Qt::CaseInsensitive) == 0) {
                    co_return co_await runIntent(m_package.intent(shortcut.intentTypeName), {},
                                                 shortcut.parameters, out);
                }
            }
        }
        throw IntentUsageError(
            QStringLiteral("No shortcut has the phrase “%1”.").arg(arguments.first()));
    }
    throw IntentUsageError(QStringLiteral("Unknown command “%1”.").arg(command));
}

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

QCoro::Task<int> IntentsCommandLine::runIntent(const IntentDefinition *intent,
                                               QStringList arguments, IntentParameters preset,
                                               QTextStream *out)
{
    if (!intent || !intent->perform) {
        throw IntentUsageError(QStringLiteral("This action cannot be run here."));
    }
    auto parameters = co_await parseParameters(*intent, std::move(arguments), std::move(preset));
    const auto result = co_await intent->perform(std::move(parameters));
    writeJson(out, IntentJson::result(result, m_package.entityTypes));
    co_return success;
}

QCoro::Task<IntentParameters> IntentsCommandLine::parseParameters(const IntentDefinition &intent,
                                                                  QStringList arguments,
                                                                  IntentParameters preset)
{
    const auto options = splitOptions(arguments, [&intent](const QString &key) {
        const auto *parameter = intent.parameter(key);
        return parameter && parameter->type == ParameterType::boolean;
    });
    IntentParameters parameters = std::move(preset);
    std::set<QString> given;
    for (const auto &option : options) {
        const auto *parameter = intent.parameter(option.key);
        if (!parameter) {
            throw IntentUsageError(
                QStringLiteral("“%1” has no parameter --%2.").arg(intent.title, option.key));
        }
        const bool isList = parameter->type == ParameterType::textList
            || parameter->type == ParameterType::entityList;
        if (!isList && given.count(option.key) > 0) {
            throw IntentUsageError(QStringLiteral("--%1 is given more than once.").arg(option.key));
        }
        if (!given.count(option.key)) {
            parameters.set(option.key, {});
        }
        given.insert(option.key);
        if (!option.value && parameter->type != ParameterType::boolean) {
            throw IntentUsageError(QStringLiteral("--%1 needs a value.").arg(option.key));
        }
        const auto text = option.value.value_or(QString());
        switch (parameter->type) {
        case ParameterType::text:
            parameters.set(option.key, text);
            break;
        case ParameterType::textList: {
            auto list = parameters.texts(option.key).value_or(QStringList());
            list.append(text);
            parameters.set(option.key, list);
            break;
        }
        case ParameterType::boolean: {
            const auto flag = option.value ? booleanFromText(text) : std::optional<bool>(true);
            if (!flag) {
                throw IntentUsageError(QStringLiteral("--%1 takes true or false.").arg(option.key));
            }
            parameters.set(option.key, *flag);
            break;
        }
        case ParameterType::enumeration: {
            const auto found
                = parameter->enumeration ? parameter->enumeration->find(text) : std::nullopt;
            if (!found) {
                QStringList values;
                if (parameter->enumeration) {
                    for (const auto &enumCase : parameter->enumeration->cases) {
                        values.append(enumCase.value);
                    }
                }
                throw IntentUsageError(QStringLiteral("--%1 takes one of: %2.")
                                           .arg(option.key, values.join(QStringLiteral(", "))));
            }
            parameters.set(option.key, found->value);
            break;
        }
        case ParameterType::entity: {
            const auto *type = &entityTypeNamed(parameter->entityTypeName);
            parameters.set(option.key, co_await resolveEntity(type, text));
            break;
        }
        case ParameterType::entityList: {
            const auto *type = &entityTypeNamed(parameter->entityTypeName);
            auto list = parameters.entities(option.key).value_or(std::vector<Entity>());
            if (isJsonArrayText(text)) {
                const auto json = parseJson(text);
                for (const auto &item : json) {
                    list.push_back(IntentJson::entityFromJson(item, *type));
                }
            } else {
                list.push_back(co_await resolveEntity(type, text));
            }
            parameters.set(option.key, list);
            break;
        }
        }
    }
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

QCoro::Task<Entity> IntentsCommandLine::resolveEntity(const EntityType *type, QString text)
{
    if (isJsonObjectText(text)) {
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
    if (found.empty()) {
        throw IntentUsageError(
            QStringLiteral("No %1 has the id “%2”.").arg(type->displayName, text));
    }
    co_return found.front();
}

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
    const auto options = splitOptions(arguments, [](const QString &) { return false; });
    std::optional<QString> matching;
    QStringList identifiers;
    for (const auto &option : options) {
        if (!option.value) {
            throw IntentUsageError(QStringLiteral("--%1 needs a value.").arg(option.key));
        }
        if (option.key == QLatin1String("matching") && !matching) {
            matching = option.value;
        } else if (option.key == QLatin1String("id")) {
            identifiers.append(*option.value);
        } else {
            throw IntentUsageError(
                QStringLiteral("“entities” takes --matching TEXT once or --id ID."));
        }
    }
    if (matching && !identifiers.isEmpty()) {
        throw IntentUsageError(QStringLiteral("Give either --matching or --id, not both."));
    }
    if (!identifiers.isEmpty()) {
        Json list = Json::array();
        const auto found = co_await type.query->entitiesFor(identifiers);
        for (const auto &entity : found) {
            list.push_back(IntentJson::entity(entity, &type));
        }
        writeJson(out, list);
        co_return success;
    }
    if (matching) {
        writeJson(out, IntentJson::collection(co_await type.query->entitiesMatching(*matching)));
        co_return success;
    }
    writeJson(out, IntentJson::collection(co_await type.query->suggestedEntities()));
    co_return success;
}

} // namespace platform
