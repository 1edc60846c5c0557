#pragma once

#include "Platform/Highlighter/HighlightEngine.h"
#include "Platform/Highlighter/HighlightTheme.h"

#include <QHash>
#include <QList>
#include <QTextLayout>

#include <optional>

namespace platform {

// The formats of one highlighted piece of text, covering all of it in order, and where the
// highlighter stopped.
struct HighlightedText
{
    QList<QTextLayout::FormatRange> formats;
    HighlightState endState;

    // Adds the properties of `format` over the range, keeping the rest of what is there.
    void merge(qsizetype start, qsizetype length, const QTextCharFormat &format);
};

// Colours code with the engine of the calling thread and a theme. Subclasses refine the result.
class Highlighter
{
public:
    // With the standard theme; the theme's code font is the application's fixed font until set.
    Highlighter();
    virtual ~Highlighter() = default;

    HighlightTheme &theme() { return m_theme; }
    const HighlightTheme &theme() const { return m_theme; }
    HighlightEngine &engine() { return m_engine; }

    // The formats of the code in the language (a format name such as "swift"; none for plain
    // text), continuing from `state`. A language the script does not know, or a script that
    // fails or runs too long, gives the theme's plain format over all of the code. None when
    // there is nothing to show.
    virtual std::optional<HighlightedText> highlight(const QString &code,
                                                     const std::optional<QString> &language,
                                                     const HighlightState &state);

private:
    std::optional<QString> resolved(const std::optional<QString> &language);

    HighlightEngine &m_engine;
    HighlightTheme m_theme;
    QHash<QString, std::optional<QString>> m_resolved;
};

} // namespace platform
