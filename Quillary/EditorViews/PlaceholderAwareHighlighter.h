#pragma once

#include "Platform/Highlighter/Highlighter.h"
#include "Quillary/Placeholders/PlaceholderPattern.h"

#include <QTextFormat>

#include <optional>

namespace quillary {

// Colours code as the highlighter does, then marks every placeholder token in the result: near
// white letters and the token mark, from which the editor draws the token's pill.
class PlaceholderAwareHighlighter : public platform::Highlighter
{
public:
    // A Boolean character property: the range is a placeholder token.
    static constexpr int tokenMarkProperty = QTextFormat::UserProperty + 0x5100;
    // White at level 0.9.
    static QColor tokenForeground();
    // The 25 kinds in their order, then "key" and "cursor".
    static QStringList tokenIdentifiers();

    // The token pattern, made on first use and kept, also when it could not be made.
    const std::optional<PlaceholderPattern> &regex();

    // None for text that is empty or only white space and line breaks.
    std::optional<platform::HighlightedText>
    highlight(const QString &code, const std::optional<QString> &language,
              const platform::HighlightState &state) override;

    // Adds the token foreground and the mark over every match in `code`, keeping the other
    // properties of the formats there.
    void markPlaceholders(platform::HighlightedText &text, const QString &code);

private:
    std::optional<std::optional<PlaceholderPattern>> m_regex;
};

} // namespace quillary
