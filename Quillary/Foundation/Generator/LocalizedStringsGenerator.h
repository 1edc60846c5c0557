#pragma once

#include "Quillary/Foundation/FormatArgument.h"
#include "Quillary/Foundation/StringsTable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillary {

// Writes the `LocalizedStrings` accessors from the development-language strings table, the one
// source of the keys. A key "a.b.c" becomes `LocalizedStrings::a::b::c`: a constant read once
// (`const QString &c()`) when its text has no conversion, else a function taking one parameter per
// argument, whose kinds come from the text's conversions ("%@" text, "%lld" integer).
class LocalizedStringsGenerator
{
public:
    struct Output
    {
        QByteArray header;
        QByteArray source;
    };

    struct Accessor
    {
        QString key;
        QStringList path; // the key's segments as C++ names
        QList<FormatArgument::Kind> arguments;
        QString text; // the development-language text, shown beside the declaration
    };

    // A segment that is a C++ keyword or alternative token (`delete`, `default`, `and`), a
    // contextual word that starts a declaration (`import`, `module`) or a macro that Qt or the C
    // library defines (`emit`, `slots`, `assert`) would not compile as a name, so it gets one
    // trailing underscore: "common.delete" is `LocalizedStrings::common::delete_()`.
    static QString identifier(const QString &segment);

    // Checks every key (dotted segments of a lower-case letter followed by letters and digits; no
    // key both a member and a namespace) and every text (consistent argument kinds, no skipped
    // position) and lists the accessors in table order.
    static std::optional<QList<Accessor>> accessors(const StringsTable &table, QString *error);

    static std::optional<Output> generate(const StringsTable &table, const QString &sourceName,
                                          QString *error);

    // The entries of `keys`, in that order, as a table of its own.
    static std::optional<QByteArray> subset(const StringsTable &table, const QStringList &keys,
                                            QString *error);
};

} // namespace quillary
