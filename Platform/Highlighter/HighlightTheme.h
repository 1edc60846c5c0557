#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QStringList>
#include <QTextCharFormat>

#include <optional>
#include <vector>

namespace platform {

// What the theme gives one stretch of text.
struct HighlightStyle
{
    QColor color;
    bool bold = false;

    bool operator==(const HighlightStyle &) const = default;
};

// The colours and weights of a highlight.js stylesheet: rules of class selectors, descendant
// pairs such as ".hljs-class .hljs-title" included, with the cascade a browser would apply (more
// classes win, then the later rule; colour and weight are inherited from enclosing spans).
class HighlightTheme
{
public:
    // The packaged dark theme the editor uses.
    static std::optional<HighlightTheme> standard();
    // None when the stylesheet has no ".hljs" rule with a colour.
    static std::optional<HighlightTheme> fromCss(const QString &css);

    QColor foreground() const { return m_root.color; }
    QColor background() const { return m_background; }

    HighlightStyle style(const QStringList &classes) const;

    QFont codeFont() const { return m_codeFont; }
    void setCodeFont(const QFont &font);
    // The character format of a stretch with the classes: the code font, the theme's colour and
    // weight.
    QTextCharFormat format(const QStringList &classes) const;

private:
    struct Rule
    {
        QStringList classes;
        std::optional<QColor> color;
        std::optional<bool> bold;
        int order = 0;
    };

    std::vector<Rule> m_rules;
    HighlightStyle m_root;
    QColor m_background;
    QFont m_codeFont;
    mutable QHash<QStringList, QTextCharFormat> m_formats;
};

} // namespace platform
