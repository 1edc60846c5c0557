#include "Platform/Highlighter/SyntaxHighlighter.h"

#include <QTextBlock>
#include <QTextDocument>

namespace platform {

SyntaxHighlighter::SyntaxHighlighter(Highlighter &highlighter, QTextDocument *document)
    : QSyntaxHighlighter(static_cast<QObject *>(nullptr))
    , m_highlighter(highlighter)
{
    attach(document);
}

void SyntaxHighlighter::attach(QTextDocument *document)
{
    setDocument(document);
    if (document) {
        // The deferred pass, run now; when its timer fires later it finds nothing left to do.
        QMetaObject::invokeMethod(this, "_q_delayedRehighlight", Qt::DirectConnection);
    }
}

void SyntaxHighlighter::setLanguage(const std::optional<QString> &language)
{
    if (language == m_language) {
        return;
    }
    m_language = language;
    m_states.clear();
    rehighlight();
}

void SyntaxHighlighter::highlightRange(int start, int length)
{
    QTextDocument *doc = document();
    if (!doc) {
        return;
    }
    const int end = start + std::max(0, length);
    for (QTextBlock block = doc->findBlock(std::max(0, start)); block.isValid();
         block = block.next()) {
        if (block.position() > end) {
            break;
        }
        rehighlightBlock(block);
    }
}

int SyntaxHighlighter::stateId(const HighlightState &state)
{
    if (state.isInitial()) {
        return -1;
    }
    for (std::size_t i = 0; i < m_states.size(); ++i) {
        if (m_states[i] == state) {
            return int(i);
        }
    }
    m_states.push_back(state);
    return int(m_states.size() - 1);
}

void SyntaxHighlighter::highlightBlock(const QString &text)
{
    const QTextBlock block = currentBlock();
    if (m_gate && !m_gate(block.position(), block.length())) {
        setCurrentBlockState(-1);
        return;
    }
    const int previous = previousBlockState();
    const HighlightState state = previous >= 0 && std::size_t(previous) < m_states.size()
        ? m_states[std::size_t(previous)]
        : HighlightState();
    // The line break goes with the line, so modes that end at a line break end here as they do
    // in the whole text.
    const std::optional<HighlightedText> result
        = m_highlighter.highlight(text + QLatin1Char('\n'), m_language, state);
    if (!result) {
        setCurrentBlockState(-1);
        return;
    }
    for (const QTextLayout::FormatRange &range : result->formats) {
        const int start = range.start;
        const int length = std::min<int>(range.length, int(text.size()) - start);
        if (length > 0) {
            setFormat(start, length, range.format);
        }
    }
    setCurrentBlockState(stateId(result->endState));
}

} // namespace platform
