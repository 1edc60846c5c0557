/*
 * Reads a small subset of CSS into a root style and a sorted list of class rules, then answers
 * which style applies to a stack of span classes. Parsing drops selectors and declarations it does
 * not handle instead of failing; only a missing root colour makes it return nothing. Lookup
 * applies the sorted rules to each enclosing class from the outside in, and the finished text
 * formats are cached per class list until the font changes.
 */
#include "Platform/Highlighter/HighlightTheme.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace platform {

namespace {

QString withoutComments(QString css)
{
    // The match is lazy, so it stops at the first end mark and keeps the rules between two
    // comments; the option lets it run over line breaks.
    static const QRegularExpression comments(QStringLiteral(R"(/\*.*?\*/)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    return css.remove(comments);
}

// A selector made only of class names ("." words, descendants separated by white space); none for
// any other kind of selector, which the theme does not need.
std::optional<QStringList> classSelector(const QString &selector)
{
    const QStringList parts = selector.simplified().split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    QStringList classes;
    for (const QString &part : parts) {
        // Accepts ".hljs-class .hljs-title" as two classes, but turns down "span", a lone "." and
        // the compound ".a.b".
        if (!part.startsWith(u'.') || part.size() < 2 || part.indexOf(u'.', 1) >= 0) {
            return std::nullopt;
        }
        classes.append(part.mid(1));
    }
    return classes;
}

// Whether `ancestors` appear in this order among the enclosing classes.
bool hasAncestors(const QStringList &ancestors, const QStringList &enclosing, qsizetype depth)
{
    // Other classes may stand between the ancestors: {a, c} is found in {a, b, c}, but {c, a} is
    // not.
    qsizetype next = 0;
    for (qsizetype i = 0; i < depth && next < ancestors.size(); ++i) {
        if (enclosing.at(i) == ancestors.at(next)) {
            ++next;
        }
    }
    return next == ancestors.size();
}

} // namespace

std::optional<HighlightTheme> HighlightTheme::standard()
{
    QFile file(QStringLiteral(":/platform/highlighter/theme.css"));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return fromCss(QString::fromUtf8(file.readAll()));
}

std::optional<HighlightTheme> HighlightTheme::fromCss(const QString &css)
{
    HighlightTheme theme;
    std::optional<QColor> rootColor;
    int order = 0;
    const QStringList blocks = withoutComments(css).split(u'}', Qt::SkipEmptyParts);
    for (const QString &block : blocks) {
        const qsizetype brace = block.indexOf(u'{');
        // Text without a brace, such as the white space after the last rule, is no rule.
        if (brace < 0) {
            continue;
        }
        std::optional<QColor> color;
        std::optional<bool> bold;
        std::optional<QColor> background;
        for (const QString &declaration : block.mid(brace + 1).split(u';', Qt::SkipEmptyParts)) {
            const qsizetype colon = declaration.indexOf(u':');
            if (colon < 0) {
                continue;
            }
            const QString name = declaration.left(colon).trimmed().toLower();
            const QString value = declaration.mid(colon + 1).trimmed();
            if (name == QLatin1String("color")) {
                const QColor parsed = QColor::fromString(value);
                if (parsed.isValid()) {
                    color = parsed;
                }
            } else if (name == QLatin1String("font-weight")) {
                // "bold" and "700" give true, while "normal" converts to 0 and gives false. That
                // false is stored, so it can undo bold set by an earlier rule.
                bold = value == QLatin1String("bold") || value.toInt() >= 600;
            } else if (name == QLatin1String("background")
                       || name == QLatin1String("background-color")) {
                const QColor parsed = QColor::fromString(value);
                if (parsed.isValid()) {
                    background = parsed;
                }
            }
        }
        // Each selector in a comma list gets its own rule with the same declarations; an
        // unsupported one is skipped without losing the others.
        for (const QString &selector : block.left(brace).split(u',')) {
            const std::optional<QStringList> classes = classSelector(selector);
            if (!classes) {
                continue;
            }
            // The bare root class fills the base style instead of becoming a rule; where several
            // blocks set a property, the last one wins.
            if (*classes == QStringList {QStringLiteral("hljs")}) {
                if (color) {
                    rootColor = color;
                }
                if (background) {
                    theme.m_background = *background;
                }
                if (bold) {
                    theme.m_root.bold = *bold;
                }
                continue;
            }
            if (color || bold) {
                theme.m_rules.push_back({*classes, color, bold, order++});
            }
        }
    }
    if (!rootColor) {
        return std::nullopt;
    }
    theme.m_root.color = *rootColor;
    // The cascade: fewer classes first, then source order, so later application wins.
    std::stable_sort(theme.m_rules.begin(), theme.m_rules.end(), [](const Rule &a, const Rule &b) {
        if (a.classes.size() != b.classes.size()) {
            return a.classes.size() < b.classes.size();
        }
        return a.order < b.order;
    });
    return theme;
}

HighlightStyle HighlightTheme::style(const QStringList &classes) const
{
    // Starts from the root and overwrites only what a rule sets, so inner classes inherit from
    // outer ones. If "a" sets red and "b" only bold, {a, b} is red and bold.
    HighlightStyle style = m_root;
    for (qsizetype depth = 0; depth < classes.size(); ++depth) {
        const QString &element = classes.at(depth);
        for (const Rule &rule : m_rules) {
            // A rule applies to the element its last class names; its other classes must lie
            // further out, hence the limit at depth.
            if (rule.classes.last() != element
                || !hasAncestors(rule.classes.first(rule.classes.size() - 1), classes, depth)) {
                continue;
            }
            if (rule.color) {
                style.color = *rule.color;
            }
            if (rule.bold) {
                style.bold = *rule.bold;
            }
        }
    }
    return style;
}

void HighlightTheme::setCodeFont(const QFont &font)
{
    m_codeFont = font;
    // Cached formats contain the old font.
    m_formats.clear();
}

QTextCharFormat HighlightTheme::format(const QStringList &classes) const
{
    const auto cached = m_formats.constFind(classes);
    if (cached != m_formats.constEnd()) {
        return *cached;
    }
    const HighlightStyle s = style(classes);
    QTextCharFormat format;
    // Comes before the weight, because the font may bring a weight of its own that would replace
    // the theme's.
    format.setFont(m_codeFont, QTextCharFormat::FontPropertiesSpecifiedOnly);
    format.setForeground(s.color);
    format.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    m_formats.insert(classes, format);
    return format;
}

} // namespace platform
