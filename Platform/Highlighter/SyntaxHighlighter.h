#pragma once

#include "Platform/Highlighter/Highlighter.h"

#include <QElapsedTimer>
#include <QSyntaxHighlighter>

#include <functional>
#include <optional>
#include <vector>

namespace platform {

// Colours a QTextDocument block by block with a Highlighter. Each block keeps where the
// highlighter stopped, so an edit re-colours the following blocks only until one ends as it did
// before (a comment opened on one line colours the next ones, and closing it stops there).
//
// One pass (an edit, or a call to re-colour) colours for at most passBudgetMs; the blocks left
// over are coloured on the next turns of the event loop, so a long document loads and a comment
// opened at its top never freezes the window.
class SyntaxHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    // Asked before every block is coloured, with the block's character range; false leaves it
    // without highlighting formats.
    using Gate = std::function<bool(int start, int length)>;

    SyntaxHighlighter(Highlighter &highlighter, QTextDocument *document = nullptr);
    ~SyntaxHighlighter() override;

    // QSyntaxHighlighter::setDocument defers its first pass to the event loop and ignores every
    // edit until then; this one colours the document at once and follows edits from the start.
    void attach(QTextDocument *document);

    Highlighter &highlighter() { return m_highlighter; }

    const std::optional<QString> &language() const { return m_language; }
    // Re-colours the whole document (through the gate) when the language changes.
    void setLanguage(const std::optional<QString> &language);

    void setGate(Gate gate) { m_gate = std::move(gate); }

    // Re-colours the blocks that hold any of the characters in the range.
    void highlightRange(int start, int length);
    // QSyntaxHighlighter's, each starting a pass of its own.
    void rehighlight();
    void rehighlightBlock(const QTextBlock &block);

    int passBudgetMs() const { return m_passBudgetMs; }
    void setPassBudgetMs(int milliseconds)
    {
        m_passBudgetMs = m_currentBudgetMs = m_continuationBudgetMs = milliseconds;
    }
    // Whether blocks wait for a later turn.
    bool hasPendingBlocks() const { return m_pendingFrom >= 0; }

protected:
    void highlightBlock(const QString &text) override;

private:
    int stateId(const HighlightState &state);
    void startPass();
    bool passBudgetSpent();
    void deferBlock(int blockNumber);
    void continuePending();

    Highlighter &m_highlighter;
    std::optional<QString> m_language;
    Gate m_gate;
    // The distinct end states seen, so each block's state fits in QSyntaxHighlighter's int.
    std::vector<HighlightState> m_states;
    int m_passBudgetMs = 50;
    int m_currentBudgetMs = 50;
    int m_continuationBudgetMs = 50;
    QElapsedTimer m_passClock;
    // The first block a spent pass left uncoloured, or -1.
    int m_pendingFrom = -1;
    bool m_continuationQueued = false;
};

} // namespace platform
