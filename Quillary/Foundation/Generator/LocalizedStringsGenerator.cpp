#include "Quillary/Foundation/Generator/LocalizedStringsGenerator.h"

#include "Quillary/Foundation/StringFormatter.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <map>
#include <memory>

namespace quillary {

using namespace Qt::Literals::StringLiterals;

namespace {

const QSet<QString> &reservedWords()
{
    static const QSet<QString> words {
        // keywords
        u"alignas"_s, u"alignof"_s, u"asm"_s, u"auto"_s, u"bool"_s, u"break"_s, u"case"_s,
        u"catch"_s, u"char"_s, u"char8_t"_s, u"char16_t"_s, u"char32_t"_s, u"class"_s, u"concept"_s,
        u"const"_s, u"consteval"_s, u"constexpr"_s, u"constinit"_s, u"const_cast"_s, u"continue"_s,
        u"co_await"_s, u"co_return"_s, u"co_yield"_s, u"decltype"_s, u"default"_s, u"delete"_s,
        u"do"_s, u"double"_s, u"dynamic_cast"_s, u"else"_s, u"enum"_s, u"explicit"_s, u"export"_s,
        u"extern"_s, u"false"_s, u"float"_s, u"for"_s, u"friend"_s, u"goto"_s, u"if"_s, u"inline"_s,
        u"int"_s, u"long"_s, u"mutable"_s, u"namespace"_s, u"new"_s, u"noexcept"_s, u"nullptr"_s,
        u"operator"_s, u"private"_s, u"protected"_s, u"public"_s, u"register"_s,
        u"reinterpret_cast"_s, u"requires"_s, u"return"_s, u"short"_s, u"signed"_s, u"sizeof"_s,
        u"static"_s, u"static_assert"_s, u"static_cast"_s, u"struct"_s, u"switch"_s, u"template"_s,
        u"this"_s, u"thread_local"_s, u"throw"_s, u"true"_s, u"try"_s, u"typedef"_s, u"typeid"_s,
        u"typename"_s, u"union"_s, u"unsigned"_s, u"using"_s, u"virtual"_s, u"void"_s,
        u"volatile"_s, u"wchar_t"_s, u"while"_s,
        // alternative tokens
        u"and"_s, u"and_eq"_s, u"bitand"_s, u"bitor"_s, u"compl"_s, u"not"_s, u"not_eq"_s, u"or"_s,
        u"or_eq"_s, u"xor"_s, u"xor_eq"_s,
        // words with a meaning of their own at the start of a declaration
        u"import"_s, u"module"_s, u"final"_s, u"override"_s,
        // macros of Qt and of the C library
        u"emit"_s, u"signals"_s, u"slots"_s, u"foreach"_s, u"forever"_s, u"assert"_s, u"errno"_s,
        u"stdin"_s, u"stdout"_s, u"stderr"_s};
    return words;
}

struct Node
{
    QString name;
    const LocalizedStringsGenerator::Accessor *accessor = nullptr;
    std::vector<std::unique_ptr<Node>> children; // in the order of first appearance
    std::map<QString, Node *> byName;

    Node *child(const QString &childName)
    {
        auto it = byName.find(childName);
        if (it != byName.end()) {
            return it->second;
        }
        children.push_back(std::make_unique<Node>());
        children.back()->name = childName;
        byName.emplace(childName, children.back().get());
        return children.back().get();
    }
};

QByteArray cppString(const QString &text)
{
    QByteArray out;
    for (const char c : text.toUtf8()) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

// The text as one quoted comment line: line breaks shown as "\n", cut short after 90 characters.
// The closing quote keeps a trailing backslash from continuing the comment onto the declaration.
QByteArray commentLine(const QString &text)
{
    constexpr qsizetype maximum = 90;
    QString line = text;
    line.replace(u'\n', u"\\n"_s).replace(u'\r', u"\\r"_s);
    if (line.size() > maximum) {
        qsizetype cut = maximum - 3;
        if (line.at(cut - 1).isHighSurrogate()) {
            --cut;
        }
        line = line.left(cut) + u"..."_s;
    }
    return "// \"" + line.toUtf8() + "\"\n";
}

QByteArray parameterList(const LocalizedStringsGenerator::Accessor &accessor)
{
    QByteArrayList parameters;
    for (qsizetype i = 0; i < accessor.arguments.size(); ++i) {
        const QByteArray name = accessor.arguments.size() == 1
            ? QByteArray("value")
            : "argument" + QByteArray::number(i + 1);
        parameters << (accessor.arguments.at(i) == FormatArgument::Kind::integer
                           ? "qint64 " + name
                           : "const QString &" + name);
    }
    return parameters.join(", ");
}

QByteArray argumentList(const LocalizedStringsGenerator::Accessor &accessor)
{
    QByteArrayList names;
    for (qsizetype i = 0; i < accessor.arguments.size(); ++i) {
        names << (accessor.arguments.size() == 1 ? QByteArray("value")
                                                 : "argument" + QByteArray::number(i + 1));
    }
    return names.join(", ");
}

void write(const Node &node, QByteArray &header, QByteArray &source)
{
    for (const auto &child : node.children) {
        const QByteArray name = child->name.toUtf8();
        if (!child->children.empty()) {
            header += "namespace " + name + " {\n";
            source += "namespace " + name + " {\n";
            write(*child, header, source);
            header += "} // namespace " + name + "\n";
            source += "} // namespace " + name + "\n";
            continue;
        }
        const auto &accessor = *child->accessor;
        const QByteArray key = cppString(accessor.key);
        header += commentLine(accessor.text);
        if (accessor.arguments.isEmpty()) {
            header += "const QString &" + name + "();\n";
            source += "const QString &" + name + "()\n{\n"
                + "    static const QString text = StringsBundle::localizedString(QStringLiteral(\""
                + key + "\"), {});\n    return text;\n}\n";
        } else {
            const QByteArray parameters = parameterList(accessor);
            header += "QString " + name + '(' + parameters + ");\n";
            source += "QString " + name + '(' + parameters + ")\n{\n"
                + "    return StringsBundle::localizedString(QStringLiteral(\"" + key + "\"), {"
                + argumentList(accessor) + "});\n}\n";
        }
    }
}

} // namespace

QString LocalizedStringsGenerator::identifier(const QString &segment)
{
    return reservedWords().contains(segment) ? segment + u'_' : segment;
}

std::optional<QList<LocalizedStringsGenerator::Accessor>>
LocalizedStringsGenerator::accessors(const StringsTable &table, QString *error)
{
    auto fail = [error](const QString &message) -> std::optional<QList<Accessor>> {
        if (error) {
            *error = message;
        }
        return std::nullopt;
    };
    static const QRegularExpression segmentPattern(QStringLiteral("^[a-z][A-Za-z0-9]*$"));

    QList<Accessor> out;
    QSet<QString> members;
    QSet<QString> namespaces;
    for (const StringsTable::Entry &entry : table.entries()) {
        Accessor accessor;
        accessor.key = entry.key;
        accessor.text = entry.value;
        const QStringList segments = entry.key.split(u'.');
        QString prefix;
        for (qsizetype i = 0; i < segments.size(); ++i) {
            const QString &segment = segments.at(i);
            if (!segmentPattern.match(segment).hasMatch()) {
                return fail(QStringLiteral("key \"%1\": segment \"%2\" is not a lower-case letter "
                                           "followed by letters and digits")
                                .arg(entry.key, segment));
            }
            accessor.path << identifier(segment);
            if (i + 1 < segments.size()) {
                prefix += (prefix.isEmpty() ? QString() : QStringLiteral(".")) + segment;
                namespaces.insert(prefix);
            }
        }
        members.insert(entry.key);

        QMap<int, FormatArgument::Kind> kinds;
        for (const StringFormatter::Segment &part : StringFormatter::parse(entry.value)) {
            if (!part.isConversion) {
                continue;
            }
            const auto known = kinds.constFind(part.argumentIndex);
            if (known != kinds.constEnd() && *known != part.kind) {
                return fail(QStringLiteral("key \"%1\": argument %2 is used as a text and as an "
                                           "integer")
                                .arg(entry.key)
                                .arg(part.argumentIndex + 1));
            }
            kinds.insert(part.argumentIndex, part.kind);
        }
        for (int i = 0; i < kinds.size(); ++i) {
            if (!kinds.contains(i)) {
                return fail(QStringLiteral("key \"%1\": argument %2 is never used, so its kind is "
                                           "unknown")
                                .arg(entry.key)
                                .arg(i + 1));
            }
            accessor.arguments << kinds.value(i);
        }
        out << accessor;
    }
    for (const QString &key : std::as_const(members)) {
        if (namespaces.contains(key)) {
            return fail(
                QStringLiteral("key \"%1\" is both a text and the start of other keys").arg(key));
        }
    }
    return out;
}

std::optional<LocalizedStringsGenerator::Output>
LocalizedStringsGenerator::generate(const StringsTable &table, const QString &sourceName,
                                    QString *error)
{
    const auto list = accessors(table, error);
    if (!list) {
        return std::nullopt;
    }
    Node root;
    for (const Accessor &accessor : *list) {
        Node *node = &root;
        for (const QString &segment : accessor.path) {
            node = node->child(segment);
        }
        node->accessor = &accessor;
    }

    const QByteArray banner = "// Generated from " + sourceName.toUtf8()
        + " by quillary_strings_generator. Edit the table, not this file.\n";
    Output output;
    output.header = banner
        + "#pragma once\n\n#include <QString>\n#include <QtGlobal>\n\n"
          "namespace quillary::LocalizedStrings {\n\n";
    output.source = banner
        + "#include \"Quillary/Foundation/LocalizedStrings.h\"\n\n"
          "#include \"Quillary/Foundation/StringsBundle.h\"\n\n"
          "namespace quillary::LocalizedStrings {\n\n";
    write(root, output.header, output.source);
    output.header += "\n} // namespace quillary::LocalizedStrings\n";
    output.source += "\n} // namespace quillary::LocalizedStrings\n";
    return output;
}

std::optional<QByteArray> LocalizedStringsGenerator::subset(const StringsTable &table,
                                                            const QStringList &keys, QString *error)
{
    QList<StringsTable::Entry> entries;
    for (const QString &key : keys) {
        const auto value = table.value(key);
        if (!value) {
            if (error) {
                *error = QStringLiteral("key \"%1\" is not in the table").arg(key);
            }
            return std::nullopt;
        }
        entries.append({key, *value});
    }
    return StringsTable::serialize(entries);
}

} // namespace quillary
