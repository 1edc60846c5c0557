#pragma once

#include "Platform/Text/DateFormat.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace quillary {

// The date formatters of one expansion, by kind, pattern and language. Building an ICU formatter
// and finding the locale of a language name cost far more than printing a date, so a template with
// thousands of calculated dates builds each formatter once. An expansion installs its own for the
// time it resolves tokens on a thread; with none installed every request builds a new formatter,
// as the placeholders' titles do. Formatters are never kept beyond the expansion, so a change of
// the user's locale or time zone is seen by the next one.
class ExpansionFormatters
{
public:
    // Makes `formatters` the current ones of this thread until the scope ends.
    class Scope
    {
    public:
        explicit Scope(ExpansionFormatters &formatters);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        ExpansionFormatters *m_previous;
    };

    using Make = std::function<std::optional<platform::DateFormat>()>;

    // The current expansion's formatter for the key, made once; a new one outside any expansion.
    static std::optional<platform::DateFormat> formatter(const QString &key, const Make &make);

    // Joins the parts of a key so that no two different part lists give the same key.
    static QString key(const QStringList &parts);

private:
    QHash<QString, std::optional<platform::DateFormat>> m_formatters;
};

} // namespace quillary
