#pragma once

#include "Quillary/Foundation/FormatArgument.h"
#include "Quillary/Foundation/StringsTable.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quillary {

// The strings table of one program in one language, read from the resources compiled into the
// program. Each program has its own table: the share entry carries only the keys its screens use.
class StringsBundle
{
public:
    enum class Program { app, actionpane };

    // The table of this process, chosen on the first lookup from the program selected below and the
    // user's languages, then kept for the life of the process.
    static const StringsBundle &main();

    // Chooses whose table `main()` loads. Only takes effect before the first lookup; returns false
    // when the table is already chosen.
    static bool selectProgram(Program program);

    // Loads the table of `program` in the first of `languages` that it has ("de-CH", then "de"),
    // else in English. A missing table gives an empty bundle, in which every key reads as itself.
    static StringsBundle load(Program program, const QStringList &languages);

    // The languages the program's table is shipped in, such as "en".
    static QStringList availableLanguages(Program program);

    // Looks the key up in `main()` and formats the text with the arguments.
    static QString localizedString(const QString &key, const QList<FormatArgument> &arguments);

    // The unformatted text of the key, or the key itself when the table lacks it.
    QString text(const QString &key) const;
    // The text of the key formatted with the arguments.
    QString format(const QString &key, const QList<FormatArgument> &arguments) const;

    const QString &language() const { return m_language; }
    qsizetype size() const { return m_table.entries().size(); }

private:
    StringsTable m_table;
    QString m_language;
};

} // namespace quillary
