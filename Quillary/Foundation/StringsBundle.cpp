/*
 * Finds the best table for a program and a list of languages, and answers lookups from it. load()
 * turns the languages into an ordered list of candidates and takes the first that has a folder in
 * the resources. main() does this once for the process, which is why selectProgram() has to run
 * before the first lookup.
 */
#include "Quillary/Foundation/StringsBundle.h"

#include "Quillary/Foundation/StringFormatter.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <atomic>

namespace quillary {

namespace {

// Plain functions rather than global objects, so a lookup during another file's static
// initialisation finds them constructed.
QString developmentLanguage()
{
    return QStringLiteral("en");
}

// Both atomics are initialised at compile time, so they too are ready during another file's static
// initialisation.
std::atomic<StringsBundle::Program> selectedProgram {StringsBundle::Program::app};
std::atomic<bool> mainChosen {false};

QString programFolder(StringsBundle::Program program)
{
    return program == StringsBundle::Program::app ? QStringLiteral(":/quillary/strings/app")
                                                  : QStringLiteral(":/quillary/strings/actionpane");
}

QString tablePath(StringsBundle::Program program, const QString &language)
{
    return programFolder(program) + u'/' + language + QStringLiteral(".lproj/Localizable.strings");
}

// "de_CH" and "de-CH" name the same table; the language alone is the next best match.
QStringList candidates(const QStringList &languages)
{
    // For "de_CH", "fr" the result is "de-CH", "de", "fr", "en". A tag of three parts is shortened
    // straight to its language: "zh-Hant-TW" is followed by "zh", not by "zh-Hant".
    QStringList out;
    for (QString language : languages) {
        language.replace(u'_', u'-');
        out << language;
        const qsizetype dash = language.indexOf(u'-');
        // A dash in first place would leave an empty language, so it is not cut there.
        if (dash > 0) {
            out << language.left(dash);
        }
    }
    // Coming last, the development language is reached only when nothing the user wants is
    // available.
    out << developmentLanguage();
    out.removeDuplicates();
    return out;
}

} // namespace

const StringsBundle &StringsBundle::main()
{
    static const StringsBundle bundle = [] {
        // Set before the program is read, so a selectProgram() call that comes later returns false
        // instead of changing a value no longer looked at.
        mainChosen = true;
        return load(selectedProgram.load(), QLocale::system().uiLanguages());
    }();
    return bundle;
}

bool StringsBundle::selectProgram(Program program)
{
    if (mainChosen) {
        return false;
    }
    selectedProgram = program;
    return true;
}

QStringList StringsBundle::availableLanguages(Program program)
{
    QStringList languages;
    const QStringList folders
        = QDir(programFolder(program)).entryList({QStringLiteral("*.lproj")}, QDir::Dirs);
    for (const QString &folder : folders) {
        languages << folder.chopped(int(qstrlen(".lproj")));
    }
    return languages;
}

StringsBundle StringsBundle::load(Program program, const QStringList &languages)
{
    StringsBundle bundle;
    const QStringList available = availableLanguages(program);
    for (const QString &wanted : candidates(languages)) {
        // Case is ignored in the comparison, but the path below uses the folder's own spelling.
        // Only the wanted side has its underscores replaced, so a table folder must be named with
        // a dash to match.
        const auto match = std::find_if(available.begin(), available.end(), [&](const QString &a) {
            return a.compare(wanted, Qt::CaseInsensitive) == 0;
        });
        if (match == available.end()) {
            continue;
        }
        QFile file(tablePath(program, *match));
        // The first match settles the search: if its file cannot be opened or parsed, no further
        // candidate is tried, not even English, and the bundle stays empty.
        if (!file.open(QIODevice::ReadOnly)) {
            break;
        }
        // The shipped tables are checked by the build; a table that still fails to read is
        // treated like a missing one.
        if (auto table = StringsTable::parse(file.readAll())) {
            bundle.m_table = std::move(*table);
            bundle.m_language = *match;
        }
        break;
    }
    return bundle;
}

QString StringsBundle::text(const QString &key) const
{
    // An entry with an empty value counts as found and gives the empty text; only a missing key
    // falls back to itself.
    return m_table.value(key).value_or(key);
}

QString StringsBundle::format(const QString &key, const QList<FormatArgument> &arguments) const
{
    // A missing key is itself used as the format, so conversions written in the key are still
    // filled in.
    return StringFormatter::format(text(key), arguments);
}

QString StringsBundle::localizedString(const QString &key, const QList<FormatArgument> &arguments)
{
    return main().format(key, arguments);
}

} // namespace quillary
