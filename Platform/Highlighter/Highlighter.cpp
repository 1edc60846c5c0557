/*
 * Turns a piece of code into an ordered run of character formats that covers it without gaps.
 * highlight() resolves the language name through a cache, has the engine split the code into
 * classed runs, asks the theme for the format of each, and fills what lies between with the plain
 * format. The end state of one call is meant as the start state of the next piece.
 */
#include "Platform/Highlighter/Highlighter.h"

#include <QFontDatabase>

namespace platform {

namespace {

// The plain colours of the theme stand in when its stylesheet cannot be read, so text always
// shows.
HighlightTheme standardTheme()
{
    if (std::optional<HighlightTheme> theme = HighlightTheme::standard()) {
        return *theme;
    }
    // The dereference rests on this literal having a .hljs rule with a colour, which is what
    // fromCss needs to return a value.
    return *HighlightTheme::fromCss(
        QStringLiteral(".hljs { color: #e0e2e4; background: #282b2e; }"));
}

} // namespace

// Splits ranges at the edges of the merged one: with a range over 0 to 10, merge(3, 4, f) leaves 0
// to 3, 3 to 7 combined and 7 to 10. Text without a range gains none.
void HighlightedText::merge(qsizetype start, qsizetype length, const QTextCharFormat &format)
{
    const qsizetype end = start + length;
    QList<QTextLayout::FormatRange> merged;
    // With ordered, separate ranges, only the two holding the edges can each add a piece.
    merged.reserve(formats.size() + 2);
    for (const QTextLayout::FormatRange &range : std::as_const(formats)) {
        const qsizetype rangeEnd = range.start + range.length;
        const qsizetype overlapStart = std::max<qsizetype>(range.start, start);
        const qsizetype overlapEnd = std::min<qsizetype>(rangeEnd, end);
        if (overlapStart >= overlapEnd) {
            merged.append(range);
            continue;
        }
        if (range.start < overlapStart) {
            merged.append({range.start, int(overlapStart - range.start), range.format});
        }
        QTextCharFormat combined = range.format;
        combined.merge(format);
        merged.append({int(overlapStart), int(overlapEnd - overlapStart), combined});
        if (overlapEnd < rangeEnd) {
            merged.append({int(overlapEnd), int(rangeEnd - overlapEnd), range.format});
        }
    }
    formats = std::move(merged);
}

Highlighter::Highlighter()
    : m_engine(HighlightEngine::forCurrentThread())
    , m_theme(standardTheme())
{
    m_theme.setCodeFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

std::optional<QString> Highlighter::resolved(const std::optional<QString> &language)
{
    if (!language) {
        return std::nullopt;
    }
    const auto found = m_resolved.constFind(*language);
    // Names that resolved to nothing are cached too, so an unknown language is looked up once.
    if (found != m_resolved.constEnd()) {
        return *found;
    }
    std::optional<QString> name = m_engine.resolveLanguage(*language);
    m_resolved.insert(*language, name);
    return name;
}

std::optional<HighlightedText> Highlighter::highlight(const QString &code,
                                                      const std::optional<QString> &language,
                                                      const HighlightState &state)
{
    HighlightedText text;
    text.endState = state;
    if (code.isEmpty()) {
        return text;
    }
    const QTextCharFormat plain = m_theme.format({});
    const std::optional<QString> name = resolved(language);
    if (!name) {
        text.formats.append({0, int(code.size()), plain});
        return text;
    }
    const HighlightResult result = m_engine.highlight(code, *name, state);
    qsizetype covered = 0;
    for (const HighlightRun &run : result.runs) {
        if (run.start > covered) {
            text.formats.append({int(covered), int(run.start - covered), plain});
        }
        text.formats.append({int(run.start), int(run.length), m_theme.format(run.classes)});
        covered = run.start + run.length;
    }
    // Without runs, covered is still 0 and the whole text becomes plain.
    if (covered < code.size()) {
        text.formats.append({int(covered), int(code.size() - covered), plain});
    }
    text.endState = result.endState;
    return text;
}

} // namespace platform
