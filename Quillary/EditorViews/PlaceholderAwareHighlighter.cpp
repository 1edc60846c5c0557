/*
 * Runs the base highlighter over the code, then merges a token format over each match of the
 * placeholder pattern. The pattern is built from the identifier list when it is first asked for
 * and then kept in the instance.
 */
#include "Quillary/EditorViews/PlaceholderAwareHighlighter.h"

#include "Quillary/Placeholders/PlaceholderRegex.h"
#include "Quillary/Placeholders/PlaceholderType.h"

namespace quillary {

QColor PlaceholderAwareHighlighter::tokenForeground()
{
    return QColor::fromRgbF(0.9f, 0.9f, 0.9f, 1.0f);
}

QStringList PlaceholderAwareHighlighter::tokenIdentifiers()
{
    QStringList identifiers = placeholderType::allIdentifiers();
    identifiers << QStringLiteral("key") << QStringLiteral("cursor");
    return identifiers;
}

const std::optional<PlaceholderPattern> &PlaceholderAwareHighlighter::regex()
{
    // The outer optional tells whether the pattern was tried, the inner one whether it could be
    // made. A failed attempt is thus stored as an empty inner value and not repeated.
    if (!m_regex) {
        m_regex = placeholderRegex(tokenIdentifiers());
    }
    return *m_regex;
}

std::optional<platform::HighlightedText>
PlaceholderAwareHighlighter::highlight(const QString &code, const std::optional<QString> &language,
                                       const platform::HighlightState &state)
{
    if (code.trimmed().isEmpty()) {
        return std::nullopt;
    }
    std::optional<platform::HighlightedText> text = Highlighter::highlight(code, language, state);
    if (!text) {
        return std::nullopt;
    }
    markPlaceholders(*text, code);
    return text;
}

void PlaceholderAwareHighlighter::markPlaceholders(platform::HighlightedText &text,
                                                   const QString &code)
{
    const std::optional<PlaceholderPattern> &pattern = regex();
    // Without a pattern the text keeps the base highlighter's colours and gets no marks.
    if (!pattern) {
        return;
    }
    QTextCharFormat mark;
    mark.setForeground(tokenForeground());
    mark.setProperty(tokenMarkProperty, true);
    for (const platform::RegexMatch &match : pattern->allMatches(code)) {
        text.merge(match.range().start, match.range().length, mark);
    }
}

} // namespace quillary
