#pragma once

#include "Quillary/Foundation/DispatchQueueProtocol.h"
#include "Quillary/Placeholders/ExpansionFormatters.h"
#include "Quillary/Placeholders/PlaceholderRegistry.h"
#include "Quillary/Placeholders/TextRewriter.h"

#include "Quillary/Placeholders/PlaceholderPattern.h"

#include <QByteArray>
#include <QMap>

#include <memory>
#include <mutex>
#include <optional>

namespace quillary {

// One run of the automatic pass: every token that needs no input is resolved, in text order,
// each on the main queue, and written in its place. The text work (search, conditional blocks,
// rewriting) runs on the global queue; the two sides hand batches of tokens to each other without
// either one ever waiting, so the pass may be started from any thread, the main one included.
//
// The result equals searching the whole text from its start again after every replacement: a
// written value is defused ("{@" becomes "{ @"), so the next token can only start after it, or
// where the value completes a token with the characters around it. Those seams are looked at
// explicitly; everything else is searched once, from left to right.
class AutomaticPlaceholderPass : public std::enable_shared_from_this<AutomaticPlaceholderPass>
{
public:
    using Dictionary = QMap<QString, PlaceholderPrototype>;
    using Completion = std::function<void(const QString &)>;
    using SelectedTextCallback = std::function<std::optional<QString>()>;

    // The marker the clipboard kind gives without text, and the token for which the pasteboard's
    // image is inserted instead.
    static inline const QString bareClipboardToken = QStringLiteral("{@clipboard@}");

    AutomaticPlaceholderPass(Dictionary placeholders, DispatchQueueProtocol &queue,
                             SelectedTextCallback selectedText, PlaceholderPattern regex,
                             Completion completion);

    // Posts the pass to the global queue.
    void start(QString text, bool isRichText);
    // Runs the pass from here; the caller is already on the global queue.
    void run(QString text, bool isRichText);

private:
    struct Entry
    {
        // The match in the text being written: in source coordinates for a regular match, in
        // the coordinates of output + unread source for a seam match.
        platform::TextRange range;
        QString encoded;
        bool seam = false;
        // Characters before and the one after the match, for spotting a seam on the main side.
        QString tailBefore;
        QString nextCharacter;
        // Filled on the main queue.
        QString value;
        std::optional<QByteArray> imagePng;
        bool mayFormSeam = false;
        bool counted = false;
        // A kind that needs input: the token is left in the text as it is.
        bool keptAsWritten = false;
    };
    using Batch = std::vector<Entry>;

    void prepare(QString text, bool isRichText);
    void installSelectedText();
    void nextBatch();
    std::optional<Entry> seamMatch();
    void resolveBatch(std::shared_ptr<Batch> batch, std::size_t index, QString tail);
    // Returns false when the batch must stop after this entry.
    bool acceptValue(Entry &entry, QString &tail, qsizetype previousEnd);
    void applyBatch(const Batch &batch);
    void keep(const Entry &entry);
    void finish();

    PlaceholderPrototype prototypeFor(const QString &encoded) const;
    // Whether the characters around a written value hold a token start.
    static bool canFormSeam(const QString &around);

    Dictionary m_placeholders;
    DispatchQueueProtocol &m_queue;
    SelectedTextCallback m_selectedText;
    PlaceholderPattern m_regex;
    Completion m_completion;
    bool m_isRichText = false;
    // The longest run of characters before a value that can belong to a token it completes:
    // "{@" and the longest kind identifier.
    qsizetype m_seamWindow = 0;
    std::optional<TextRewriter> m_rewriter;
    // Where a token may start that the last value completed; none when it can form none.
    std::optional<qsizetype> m_seamFrom;
    qint64 m_counter = 0;
    // Touched on the main queue only, while tokens are resolved.
    ExpansionFormatters m_formatters;
};

} // namespace quillary
