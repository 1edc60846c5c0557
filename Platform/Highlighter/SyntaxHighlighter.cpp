#include "Platform/Highlighter/SyntaxHighlighter.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace platform {

SyntaxHighlighter::SyntaxHighlighter(Highlighter &highlighter, QTextDocument *document)
    : QSyntaxHighlighter(static_cast<QObject *>(nullptr))
    , m_highlighter(highlighter)
{
    attach(document);
}

SyntaxHighlighter::~SyntaxHighlighter()
{
    // QSyntaxHighlighter's destructor takes its formats off the document, which reports that as
    // an edit; this part of the object is gone by then.
    if (QTextDocument *doc = document()) {
        disconnect(doc, &QTextDocument::contentsChange, this, &SyntaxHighlighter::startPass);
    }
}

void SyntaxHighlighter::attach(QTextDocument *document)
{
    if (QTextDocument *previous = this->document()) {
        disconnect(previous, &QTextDocument::contentsChange, this, &SyntaxHighlighter::startPass);
    }
    // Connected before QSyntaxHighlighter's own handler, so every edit's pass starts the clock.
    if (document) {
        connect(document, &QTextDocument::contentsChange, this, &SyntaxHighlighter::startPass);
    }
    setDocument(document);
    if (document) {
        // The deferred pass, run now; when its timer fires later it finds nothing left to do.
        startPass();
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
    if (start <= 0 && end >= doc->characterCount()) {
        rehighlight();
        return;
    }
    for (QTextBlock block = doc->findBlock(std::max(0, start)); block.isValid();
         block = block.next()) {
        if (block.position() > end) {
            break;
        }
        rehighlightBlock(block);
    }
}

namespace {

// The state of a block a spent pass skipped: never a real one, so the pass that colours it always
// carries on to the block after it.
constexpr int deferredState = -2;
constexpr qint64 maximumContinuationBudgetMs = 1000;

} // namespace

void SyntaxHighlighter::startPass()
{
    m_passClock.start();
    m_currentBudgetMs = m_passBudgetMs;
}

bool SyntaxHighlighter::passBudgetSpent()
{
    if (!m_passClock.isValid()) {
        startPass();
    }
    return m_passClock.elapsed() > m_currentBudgetMs;
}

void SyntaxHighlighter::rehighlight()
{
    startPass();
    QSyntaxHighlighter::rehighlight();
}

void SyntaxHighlighter::rehighlightBlock(const QTextBlock &block)
{
    startPass();
    QSyntaxHighlighter::rehighlightBlock(block);
}

void SyntaxHighlighter::deferBlock(int blockNumber)
{
    if (m_pendingFrom < 0 || blockNumber < m_pendingFrom) {
        m_pendingFrom = blockNumber;
    }
    if (!m_continuationQueued) {
        m_continuationQueued = true;
        QTimer::singleShot(0, this, [this] { continuePending(); });
    }
}

void SyntaxHighlighter::continuePending()
{
    m_continuationQueued = false;
    QTextDocument *doc = document();
    const int from = m_pendingFrom;
    m_pendingFrom = -1;
    if (!doc || from < 0) {
        return;
    }
    QTextBlock block = doc->findBlockByNumber(from);
    if (!block.isValid()) {
        return;
    }
    // QSyntaxHighlighter has the document lay out again after every block it colours, which in
    // a long document costs more than colouring the block; these blocks are coloured in one go
    // and laid out once.
    QElapsedTimer clock;
    clock.start();
    const int start = block.position();
    int end = start;
    int previous = block.previous().isValid() ? block.previous().userState() : -1;
    while (block.isValid()) {
        if (clock.elapsed() > m_continuationBudgetMs) {
            m_pendingFrom = block.blockNumber();
            break;
        }
        const int before = block.userState();
        int state = -1;
        QList<QTextLayout::FormatRange> formats;
        if (!m_gate || m_gate(block.position(), block.length())) {
            const QString text = block.text();
            const HighlightState from = previous >= 0 && std::size_t(previous) < m_states.size()
                ? m_states[std::size_t(previous)]
                : HighlightState();
            if (const auto result
                = m_highlighter.highlight(text + QLatin1Char('\n'), m_language, from)) {
                for (QTextLayout::FormatRange range : result->formats) {
                    range.length = std::min<int>(range.length, int(text.size()) - range.start);
                    if (range.length > 0) {
                        formats.append(range);
                    }
                }
                state = stateId(result->endState);
            }
        }
        block.layout()->setFormats(formats);
        block.setUserState(state);
        end = block.position() + block.length();
        previous = state;
        block = block.next();
        // Ending as before, the blocks after it are right already, unless a pass skipped them.
        if (state == before && (!block.isValid() || block.userState() != deferredState)) {
            break;
        }
    }
    if (end > start) {
        doc->markContentsDirty(start, end - start);
    }
    const qint64 spent = clock.elapsed();
    if (m_pendingFrom >= 0) {
        m_continuationBudgetMs = int(std::clamp<qint64>(
            2 * (spent - m_continuationBudgetMs), m_passBudgetMs, maximumContinuationBudgetMs));
        m_continuationQueued = true;
        QTimer::singleShot(0, this, [this] { continuePending(); });
    } else {
        m_continuationBudgetMs = m_passBudgetMs;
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
    // After a block a spent pass skipped, colours would start from the wrong place.
    if (previousBlockState() == deferredState || passBudgetSpent()) {
        setCurrentBlockState(deferredState);
        deferBlock(block.blockNumber());
        return;
    }
    if (m_pendingFrom == block.blockNumber()) {
        m_pendingFrom = -1;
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
