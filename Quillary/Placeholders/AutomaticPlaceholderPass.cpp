/*
 * Expands a text by passing control back and forth between two queues. The global queue collects a
 * batch of matches, the main queue finds their values, the global queue writes them and searches
 * on, until an empty batch ends the pass. The rewriter and the batch carry no lock: a side posts
 * the next step as its last use of them, and that order must be kept. The posted steps hold a
 * shared pointer to the pass, so it must already be owned by one when it is started.
 */
#include "Quillary/Placeholders/AutomaticPlaceholderPass.h"

#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Placeholders/AttributedTextOperations.h"
#include "Quillary/Placeholders/BasePlaceholder.h"
#include "Quillary/Placeholders/ClipboardContentPlaceholder.h"
#include "Quillary/Placeholders/ConditionalEngine.h"
#include "Quillary/Placeholders/ExpansionFormatters.h"
#include "Quillary/Placeholders/PlaceholderRegex.h"
#include "Quillary/Placeholders/ResolutionSteps.h"
#include "Quillary/Placeholders/RichTextEncoding.h"
#include "Quillary/Placeholders/TextOccurrences.h"

#include "Platform/RichText/Base64.h"

#include <QImage>

#include <algorithm>

namespace quillary {

namespace {

// Tokens handed to the main queue at a time: enough to make the hand-over cheap, few enough that
// the main queue stays responsive between batches.
constexpr std::size_t batchSize = 256;

const QString tokenStart = QStringLiteral("{@");

// Tells an answer given during the resolve call from a later one. The mutex is needed because the
// completion may run on another thread while the call is returning; `done` makes a second answer
// count for nothing.
struct CallState
{
    std::mutex mutex;
    bool inCall = true;
    bool done = false;
    QString value;
};

} // namespace

AutomaticPlaceholderPass::AutomaticPlaceholderPass(Dictionary placeholders,
                                                   DispatchQueueProtocol &queue,
                                                   SelectedTextCallback selectedText,
                                                   PlaceholderPattern regex, Completion completion)
    : m_placeholders(std::move(placeholders))
    , m_queue(queue)
    , m_selectedText(std::move(selectedText))
    , m_regex(std::move(regex))
    , m_completion(std::move(completion))
{
    // The window allows for at least 32 characters of identifier. With no key longer than that it
    // is 2 + 32 = 34; a key of 40 characters makes it 42.
    qsizetype longest = 32;
    for (auto it = m_placeholders.cbegin(); it != m_placeholders.cend(); ++it) {
        longest = std::max(longest, it.key().size());
    }
    m_seamWindow = tokenStart.size() + longest;
}

void AutomaticPlaceholderPass::start(QString text, bool isRichText)
{
    postResolutionStep(m_queue.global(),
                       [self = shared_from_this(), text = std::move(text), isRichText]() mutable {
                           self->run(std::move(text), isRichText);
                       });
}

void AutomaticPlaceholderPass::run(QString text, bool isRichText)
{
    assertOffMainThread(m_queue);
    prepare(std::move(text), isRichText);
}

void AutomaticPlaceholderPass::prepare(QString text, bool isRichText)
{
    m_isRichText = isRichText;
    std::optional<platform::AttributedString> attributed;
    if (isRichText) {
        // If decoding fails, the raw text is processed as plain text and the result is plain too.
        attributed = decodeRichText(text);
        if (attributed) {
            text = attributed->string();
        }
    }
    // Blocks still in the text are decided with every field missing.
    if (text.contains(QStringLiteral("{@if"), Qt::CaseInsensitive)) {
        if (attributed) {
            attributed = ConditionalEngine::apply(*attributed, ConditionValues());
            // The characters must be read again after the blocks are decided, since the rewriter
            // takes both forms and they have to match.
            text = attributed->string();
        } else {
            text = ConditionalEngine::apply(text, ConditionValues());
        }
    }
    // Created after the conditional blocks are gone, because the ranges of regular matches are
    // positions in this source.
    m_rewriter.emplace(text, std::move(attributed));

    QStringList selectionKinds;
    for (const PlaceholderPrototype &prototype : std::as_const(m_placeholders)) {
        if (dynamic_cast<SelectedTextDependent *>(prototype.get())) {
            selectionKinds.append(prototype->token());
        }
    }
    // The selected-text callback has to be installed on the main queue before any token is
    // resolved. The detour is taken when the source holds a token of a kind that depends on it.
    if (!selectionKinds.isEmpty()) {
        const std::optional<PlaceholderPattern> selection = placeholderRegex(selectionKinds);
        if (selection && selection->contains(m_rewriter->source())) {
            postResolutionStep(m_queue.main(), [self = shared_from_this()] {
                self->installSelectedText();
                postResolutionStep(self->m_queue.global(), [self] { self->nextBatch(); });
            });
            // The posted step carries on with the first batch; falling through would start a
            // second search over the same rewriter.
            return;
        }
    }
    nextBatch();
}

void AutomaticPlaceholderPass::installSelectedText()
{
    for (const PlaceholderPrototype &prototype : std::as_const(m_placeholders)) {
        if (auto *dependent = dynamic_cast<SelectedTextDependent *>(prototype.get())) {
            dependent->setSelectedText(m_selectedText);
        }
    }
}

// A seam entry travels alone, since its range counts in written text and writing it can move the
// point where the unread source begins. Otherwise up to 256 regular matches are gathered without
// changing the rewriter.
void AutomaticPlaceholderPass::nextBatch()
{
    auto batch = std::make_shared<Batch>();
    if (std::optional<Entry> seam = seamMatch()) {
        batch->push_back(std::move(*seam));
    } else {
        m_seamFrom.reset();
        const QString &source = m_rewriter->source();
        qsizetype from = m_rewriter->position();
        while (batch->size() < batchSize) {
            const std::optional<platform::RegexMatch> match = m_regex.firstMatch(source, from);
            // An empty match would leave `from` where it is and fill the batch with the same
            // position.
            if (!match || match->range().length == 0) {
                break;
            }
            Entry entry;
            entry.range = match->range();
            entry.encoded = match->captured();
            entry.nextCharacter = source.mid(entry.range.end(), 1);
            from = entry.range.end();
            batch->push_back(std::move(entry));
        }
    }
    if (batch->empty()) {
        finish();
        return;
    }
    // The end of the written text is copied here so that the main side can follow what precedes
    // each value, although the batch is not written until later.
    QString tail = m_rewriter->output().right(m_seamWindow);
    postResolutionStep(m_queue.main(), [self = shared_from_this(), batch, tail] {
        self->resolveBatch(batch, 0, tail);
    });
}

// Looks for a token that begins in written text and may end in unread source. With "{@da" written
// and "te@} x" unread, the limit is 4 and the probe is "{@date@}".
std::optional<AutomaticPlaceholderPass::Entry> AutomaticPlaceholderPass::seamMatch()
{
    if (!m_seamFrom) {
        return std::nullopt;
    }
    const QString &output = m_rewriter->output();
    const QString &source = m_rewriter->source();
    const qsizetype position = m_rewriter->position();
    const qsizetype from = std::clamp<qsizetype>(*m_seamFrom, 0, output.size());
    const bool nextIsAt = position < source.size() && source.at(position) == QLatin1Char('@');
    // A token can begin in the written part in two ways: "{@" is already there, or its last
    // character is "{" and the next unread one is "@".
    if (output.indexOf(tokenStart, from) < 0 && !(output.endsWith(QLatin1Char('{')) && nextIsAt)) {
        return std::nullopt;
    }
    // A token that starts in the written text ends at the first "@}" after it or fails at the
    // end of its line, so the unread text is needed only up to there.
    qsizetype limit = source.size();
    // Here the closing "@}" is itself split over the border, so one unread character completes it.
    // Searching the source for "@}" would miss this end.
    if (output.endsWith(QLatin1Char('@')) && position < source.size()
        && source.at(position) == QLatin1Char('}')) {
        limit = position + 1;
    } else if (const qsizetype close = source.indexOf(QStringLiteral("@}"), position); close >= 0) {
        limit = close + 2;
    }
    for (qsizetype i = position; i < limit; ++i) {
        if (PlaceholderPattern::isLineTerminator(source.at(i))) {
            limit = i;
            break;
        }
    }
    const QString probe = output.mid(from) + source.mid(position, limit - position);
    const std::optional<platform::RegexMatch> match = m_regex.firstMatch(probe);
    // A match that starts at or after the end of the written part lies wholly in the source and is
    // left to the regular search.
    if (!match || match->range().start >= output.size() - from || match->range().length == 0) {
        return std::nullopt;
    }
    Entry entry;
    entry.seam = true;
    // The probe starts at `from`, so adding it turns the match into a position counted from the
    // start of the output.
    entry.range = {from + match->range().start, match->range().length};
    entry.encoded = match->captured();
    const qsizetype tailStart = std::max<qsizetype>(0, entry.range.start - m_seamWindow);
    entry.tailBefore = output.mid(tailStart, entry.range.start - tailStart);
    const qsizetype end = entry.range.end();
    // With 10 characters written, the source at 20 and a match ending at 14, four source
    // characters belong to the token and the next one is at 24.
    entry.nextCharacter = end < output.size() ? output.mid(end, 1)
                                              : source.mid(position + (end - output.size()), 1);
    return entry;
}

// Works through the batch from `index`, and is entered again at the following entry when a value
// arrives late. Nothing is written here, so the rewriter's position stays the end of text before
// the first entry for the whole batch.
void AutomaticPlaceholderPass::resolveBatch(std::shared_ptr<Batch> batch, std::size_t index,
                                            QString tail)
{
    const ExpansionFormatters::Scope formatters(m_formatters);
    for (std::size_t i = index; i < batch->size(); ++i) {
        Entry &entry = (*batch)[i];
        const qsizetype previousEnd = i == 0 ? m_rewriter->position() : (*batch)[i - 1].range.end();
        const PlaceholderPrototype prototype = prototypeFor(entry.encoded);
        // Without the fill form a kind that needs input has nothing to resolve from: its token
        // stays exactly as written and is not counted, whichever kind it is.
        if (prototype && !prototype->inputFields(entry.encoded).empty()) {
            entry.keptAsWritten = true;
            entry.value = entry.encoded;
            // A kept token is passed on as well, because the tail for the entries after it must
            // include its characters.
            if (!acceptValue(entry, tail, previousEnd)) {
                batch->resize(i + 1);
                break;
            }
            continue;
        }
        entry.counted = true;
        if (!prototype) {
            // A token that no kind claims is replaced by the error text and still counts as
            // resolved.
            entry.value = PlaceholderMarkers().errorString;
            if (!acceptValue(entry, tail, previousEnd)) {
                batch->resize(i + 1);
                break;
            }
            continue;
        }
        auto state = std::make_shared<CallState>();
        // The completion captures the tail as it was before this entry, so a late answer can be
        // accepted just as one given in the call would be.
        prototype->resolve(
            entry.encoded,
            [self = shared_from_this(), batch, i, tail, state](const QString &value) {
                std::unique_lock lock(state->mutex);
                if (state->done) {
                    return;
                }
                state->done = true;
                state->value = value;
                // The loop below picks up a value given during the call, which spares a trip
                // through the queue and a nested call for each such token.
                if (state->inCall) {
                    return;
                }
                lock.unlock();
                // An answer that comes later, maybe from another thread, goes on on the main queue.
                postResolutionStep(self->m_queue.main(), [self, batch, i, tail, value]() mutable {
                    Entry &entry = (*batch)[i];
                    entry.value = value;
                    const qsizetype previousEnd
                        = i == 0 ? self->m_rewriter->position() : (*batch)[i - 1].range.end();
                    if (!self->acceptValue(entry, tail, previousEnd)) {
                        // The same cut as in the loop: entries after a possible seam are dropped,
                        // and the text is written before the search goes on.
                        batch->resize(i + 1);
                        postResolutionStep(self->m_queue.global(), [self, batch] {
                            self->applyBatch(*batch);
                            self->nextBatch();
                        });
                        return;
                    }
                    self->resolveBatch(batch, i + 1, tail);
                });
            });
        {
            const std::lock_guard lock(state->mutex);
            state->inCall = false;
            // No answer yet, so this run ends and the completion resumes the batch. Since both
            // sides check under the mutex, exactly one of them carries on.
            if (!state->done) {
                return;
            }
            entry.value = state->value;
        }
        if (!acceptValue(entry, tail, previousEnd)) {
            // The later entries were matched as if no token began earlier. A seam could use up
            // some of their characters, so they are dropped and searched for again once this value
            // is written.
            batch->resize(i + 1);
            break;
        }
    }
    postResolutionStep(m_queue.global(), [self = shared_from_this(), batch] {
        self->applyBatch(*batch);
        self->nextBatch();
    });
}

// Settles the text to be written for an entry and moves the tail, the last characters of the text
// as it will read, past it. Entries must come in text order, as each tail builds on the one
// before.
bool AutomaticPlaceholderPass::acceptValue(Entry &entry, QString &tail, qsizetype previousEnd)
{
    if (entry.seam) {
        // The match starts inside text already written, so the running tail would include part of
        // the token itself.
        tail = entry.tailBefore;
    } else {
        const QString &source = m_rewriter->source();
        const qsizetype gap = entry.range.start - previousEnd;
        // With a window of 34, a gap of 50 fills the tail from the source alone; a gap of 10 keeps
        // the last 24 characters of the old tail and adds those 10.
        if (gap >= m_seamWindow) {
            tail = source.mid(entry.range.start - m_seamWindow, m_seamWindow);
        } else {
            tail = (tail + source.mid(previousEnd, gap)).right(m_seamWindow);
        }
    }

    if (entry.keptAsWritten) {
        // The text is as it was, so no new token can start in it.
        entry.mayFormSeam = false;
        tail = (tail + entry.value).right(m_seamWindow);
        return true;
    }
    QString written = defusedValue(entry.value);
    // The value is compared as the kind gave it, before defusing, because the marker must match
    // exactly for the image to be considered.
    if (entry.encoded == bareClipboardToken
        && entry.value == PlaceholderMarkers().noTextInClipboardError) {
        const auto *clipboard
            = dynamic_cast<const ClipboardContentPlaceholder *>(prototypeFor(entry.encoded).get());
        if (clipboard) {
            entry.imagePng = clipboard->imagePng();
        }
        if (entry.imagePng) {
            // In rich text the space holds the place until the image is put in during writing;
            // plain text receives the PNG bytes as Base64, whose alphabet has neither "{" nor "@".
            written = m_rewriter->isRich() ? QStringLiteral(" ")
                                           : platform::Base64::encode(*entry.imagePng);
        }
    }
    entry.value = written;
    // Defusing covers the inside of the value but not its borders: text ending in "{" before a
    // value starting with "@" still makes a token start.
    entry.mayFormSeam = canFormSeam(tail + written + entry.nextCharacter);
    tail = (tail + written).right(m_seamWindow);
    return !entry.mayFormSeam;
}

// Writes the entries in order on the global queue. Regular ones advance through the source; a seam
// entry first cuts back the output to where its token began.
void AutomaticPlaceholderPass::applyBatch(const Batch &batch)
{
    TextRewriter &rewriter = *m_rewriter;
    for (const Entry &entry : batch) {
        if (entry.keptAsWritten) {
            keep(entry);
            continue;
        }
        platform::TextAttributes attributes;
        std::optional<platform::AttributedString> rest;
        qsizetype consumed = 0;
        if (entry.seam) {
            const qsizetype written = rewriter.output().size();
            attributes = rewriter.outputAttributes(entry.range.start);
            // Text written after the token must be saved before the cut and put back after the
            // value. If the token runs on into the source, there is no such text: with 30
            // characters written and a range from 25 to 36, 6 source characters are consumed.
            if (entry.range.end() <= written) {
                rest = rewriter.outputSlice(entry.range.end());
            } else {
                consumed = entry.range.end() - written;
            }
            rewriter.truncate(entry.range.start);
        } else {
            rewriter.copySource(entry.range.start);
            attributes = rewriter.sourceAttributes(entry.range.start);
        }
        // The value takes the formatting of the token's first character, but an attachment there
        // belongs to the replaced text.
        attributes.attachment.reset();

        const qsizetype valueStart = rewriter.output().size();
        if (entry.imagePng && rewriter.isRich()) {
            platform::AttributedString image(QStringLiteral(" "), attributes);
            // Data that cannot be read gives a null image, and the replacement then leaves a
            // space.
            attributedText::replaceWithImage(image, {0, 1}, QImage::fromData(*entry.imagePng),
                                             QStringLiteral("public.png"));
            rewriter.append(image);
        } else {
            rewriter.append(entry.value, attributes);
        }

        if (!entry.seam) {
            rewriter.skipSource(entry.range.end());
        } else if (rest) {
            rewriter.append(*rest);
        } else {
            rewriter.skipSource(rewriter.position() + consumed);
        }
        if (entry.counted) {
            ++m_counter;
        }
        // The next search steps back one window before the value: a value at 100 with a window of
        // 34 gives 66, and near the start it stops at 0. Just the last entry of a batch can set
        // this, since a possible seam cuts the batch there.
        m_seamFrom = entry.mayFormSeam
            ? std::optional<qsizetype>(std::max<qsizetype>(0, valueStart - m_seamWindow))
            : std::nullopt;
    }
}

// Leaves a token in place but moves the search past it, so that it is not found again.
void AutomaticPlaceholderPass::keep(const Entry &entry)
{
    TextRewriter &rewriter = *m_rewriter;
    if (!entry.seam) {
        rewriter.copySource(entry.range.end());
        m_seamFrom.reset();
        return;
    }
    // A token that a value completed: what of it was written stays, the rest is copied.
    const qsizetype written = rewriter.output().size();
    if (entry.range.end() > written) {
        rewriter.copySource(rewriter.position() + (entry.range.end() - written));
        m_seamFrom.reset();
    } else {
        // The whole token is already written, so another may still follow it in the output;
        // starting at its end avoids matching this one endlessly.
        m_seamFrom = entry.range.end();
    }
}

void AutomaticPlaceholderPass::finish()
{
    TextRewriter &rewriter = *m_rewriter;
    rewriter.finish();
    QString result = rewriter.output();
    // If encoding fails, the plain characters of the output are delivered instead.
    if (const std::optional<platform::AttributedString> attributed = rewriter.attributedOutput()) {
        if (std::optional<QString> encoded = encodeRichText(*attributed)) {
            result = std::move(*encoded);
        }
    }
    postResolutionStep(
        m_queue.main(),
        [completion = m_completion, result = std::move(result), counter = m_counter] {
            if (counter > 0) {
                logEvent(AnalyticsEvent::resolvedPlaceholders,
                         QVariantMap {{QStringLiteral("count"), counter}});
            }
            completion(result);
        });
}

// The map is walked in ascending key order and the first kind that claims the token wins; null
// means none does.
PlaceholderPrototype AutomaticPlaceholderPass::prototypeFor(const QString &encoded) const
{
    for (const PlaceholderPrototype &prototype : m_placeholders) {
        if (prototypeClaims(prototype, encoded)) {
            return prototype;
        }
    }
    return nullptr;
}

// A cheap test that may say yes where no full token exists. That costs a shortened batch, and the
// seam search then makes the real decision.
bool AutomaticPlaceholderPass::canFormSeam(const QString &around)
{
    return around.contains(tokenStart);
}

} // namespace quillary
