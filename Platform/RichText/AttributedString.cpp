/*
 * Keeps a text beside a list of attribute runs that hold only lengths, so a position is found by
 * adding up lengths from the front. Range edits clip the range, split the runs at both ends, work
 * on whole runs and then merge equal neighbours again; appending skips this and merges at the
 * seam. Both replace() forms, insert() and setAttributes() end in one of two such routines,
 * replace() with attributed text or updateAttributes(). Conversion to and from documents is handed
 * to the reader and writer classes, with size checks around the RTF, HTML and plain output here.
 */
#include "Platform/RichText/AttributedString.h"

#include "Platform/RichText/Base64.h"
#include "Platform/RichText/HtmlReader.h"
#include "Platform/RichText/HtmlWriter.h"
#include "Platform/RichText/RtfReader.h"
#include "Platform/RichText/RtfWriter.h"
#include "Platform/RichText/Rtfd.h"
#include "Platform/Text/Regex.h"

#include <QStringDecoder>

#include <algorithm>

namespace platform {

AttributedString::AttributedString(const QString &text, const TextAttributes &attributes)
    : m_text(text)
{
    // An empty text gets no run and its attributes are dropped; a run of length zero would break
    // the rule that each run covers some text.
    if (!m_text.isEmpty()) {
        m_runs.push_back({m_text.size(), attributes});
    }
}

AttributedString AttributedString::fromAttachment(const TextAttachment &attachment,
                                                  TextAttributes attributes)
{
    attributes.attachment = attachment;
    // The one-character text gives a single run of length 1, which is what ties the attachment to
    // its position.
    return AttributedString(QString(QChar(TextAttachment::character)), attributes);
}

TextRange AttributedString::clipped(TextRange range) const
{
    const qsizetype size = m_text.size();
    // The start is clamped first so that size - location cannot be negative, which std::clamp
    // needs for its bounds. For a text of 10 units, {7, 9} becomes {7, 3} and {15, 2} becomes {10,
    // 0}.
    const qsizetype location = std::clamp<qsizetype>(range.start, 0, size);
    const qsizetype length = std::clamp<qsizetype>(range.length, 0, size - location);
    return {location, length};
}

TextAttributes AttributedString::attributes(qsizetype index, TextRange *effectiveRange) const
{
    if (m_runs.empty()) {
        if (effectiveRange) {
            *effectiveRange = {0, 0};
        }
        return {};
    }
    // The empty text has already returned, so size() - 1 is at least 0 here. An index at or past
    // the end gives the attributes of the last code unit.
    index = std::clamp<qsizetype>(index, 0, m_text.size() - 1);
    qsizetype start = 0;
    for (const StoredRun &run : m_runs) {
        // With runs of 3 and 2 units, index 4 fails 4 < 3, start moves to 3, and 4 < 5 selects the
        // second run, with effective range {3, 2}.
        if (index < start + run.length) {
            if (effectiveRange) {
                *effectiveRange = {start, run.length};
            }
            return run.attributes;
        }
        start += run.length;
    }
    // Unreachable while the runs cover the text; answer like an empty text rather than guess.
    if (effectiveRange) {
        *effectiveRange = {0, 0};
    }
    return {};
}

std::size_t AttributedString::splitAt(qsizetype index)
{
    qsizetype start = 0;
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        // A boundary already lies here, so nothing is split. This also keeps an index of 0 from
        // creating an empty run.
        if (index == start) {
            return i;
        }
        const qsizetype end = start + m_runs[i].length;
        if (index < end) {
            // Both halves keep the same attributes. Splitting a run of 5 at index 2 leaves 2 units
            // in place and inserts a tail of 3 after it, so the tail's index i + 1 is returned.
            // Until normalize() runs, the two neighbours are equal.
            StoredRun tail {end - index, m_runs[i].attributes};
            m_runs[i].length = index - start;
            m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            return i + 1;
        }
        start = end;
    }
    return m_runs.size();
}

// Restores the merged form after an edit: empty runs go, and a run equal to the last kept one only
// lengthens it. operator==() relies on this, since it compares the run lists directly.
void AttributedString::normalize()
{
    std::vector<StoredRun> merged;
    merged.reserve(m_runs.size());
    for (StoredRun &run : m_runs) {
        if (run.length <= 0) {
            continue;
        }
        if (!merged.empty() && merged.back().attributes == run.attributes) {
            merged.back().length += run.length;
        } else {
            merged.push_back(std::move(run));
        }
    }
    m_runs = std::move(merged);
}

void AttributedString::setAttributes(TextRange range, const TextAttributes &attributes)
{
    // Replaces the complete set of attributes, including any attachment, so a U+FFFC in the range
    // stops being an image unless the new attributes carry one.
    updateAttributes(range, [&attributes](TextAttributes &current) { current = attributes; });
}

void AttributedString::updateAttributes(TextRange range,
                                        const std::function<void(TextAttributes &)> &change)
{
    const TextRange r = clipped(range);
    if (r.length == 0) {
        return;
    }
    // The start must be split before the end. The second split happens further right, so it leaves
    // first valid; in the reverse order, splitting at the start could shift last by one. For one
    // run of 6 and the range {2, 3}, the runs become 2, 3, 1 with first = 1 and last = 2.
    const std::size_t first = splitAt(r.start);
    const std::size_t last = splitAt(r.end());
    for (std::size_t i = first; i < last; ++i) {
        // The callback runs once per run, not per character, and may make neighbours equal, so the
        // merge has to follow the loop.
        change(m_runs[i].attributes);
    }
    normalize();
}

void AttributedString::replace(TextRange range, const QString &text)
{
    const TextRange r = clipped(range);
    TextAttributes inherited;
    if (r.length > 0) {
        inherited = attributes(r.start);
    } else if (r.start > 0) {
        inherited = attributes(r.start - 1);
    } else if (!m_text.isEmpty()) {
        inherited = attributes(0);
    }
    // attachments() reports each U+FFFC in a run that has an attachment, so a U+FFFC in the new
    // text would otherwise show up as another copy of the image.
    inherited.attachment.reset();
    replace(r, AttributedString(text, inherited));
}

void AttributedString::replace(TextRange range, const AttributedString &text)
{
    const TextRange r = clipped(range);
    const std::size_t first = splitAt(r.start);
    const std::size_t last = splitAt(r.end());
    // Taken only after both splits, because inserting into the vector invalidates its iterators.
    // For an empty range first equals last, so nothing is erased and the new runs go in at that
    // boundary.
    const auto begin = m_runs.begin();
    m_runs.erase(begin + static_cast<std::ptrdiff_t>(first),
                 begin + static_cast<std::ptrdiff_t>(last));
    m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(first), text.m_runs.begin(),
                  text.m_runs.end());
    // The text changes by the same clipped range as the runs, which keeps the sum of the run
    // lengths equal to the text length. Replacing by an empty text deletes the range, and
    // normalize() then joins the two sides if they match.
    m_text.replace(r.start, r.length, text.m_text);
    normalize();
}

void AttributedString::insert(qsizetype index, const AttributedString &text)
{
    // A negative index is clipped to 0 and one past the end to the end, where this works like an
    // append.
    replace(TextRange {index, 0}, text);
}

void AttributedString::append(const AttributedString &text)
{
    // Readers build long texts piece by piece; only the seam needs merging.
    m_text += text.m_text;
    for (const StoredRun &run : text.m_runs) {
        // Runs (3, A) followed by (2, A), (4, B) become (5, A), (4, B). Later runs of the appended
        // text already differ from their neighbours, so they are simply added.
        if (!m_runs.empty() && m_runs.back().attributes == run.attributes) {
            m_runs.back().length += run.length;
        } else {
            m_runs.push_back(run);
        }
    }
}

void AttributedString::append(const QString &text, const TextAttributes &attributes)
{
    append(AttributedString(text, attributes));
}

AttributedString AttributedString::substring(TextRange range) const
{
    const TextRange r = clipped(range);
    AttributedString result;
    result.m_text = m_text.mid(r.start, r.length);
    qsizetype start = 0;
    for (const StoredRun &run : m_runs) {
        // Takes the overlap of each run with the range. For runs of 3 and 4 units and the range
        // {2, 3}, the first gives 2 to 3 and the second 3 to 5, so the result has runs of 1 and 2.
        // They need no merging, as neighbours differed before.
        const qsizetype from = std::max(start, r.start);
        const qsizetype to = std::min(start + run.length, r.end());
        if (from < to) {
            result.m_runs.push_back({to - from, run.attributes});
        }
        start += run.length;
    }
    return result;
}

std::vector<AttributedString::Run> AttributedString::runs() const
{
    std::vector<Run> result;
    result.reserve(m_runs.size());
    qsizetype start = 0;
    for (const StoredRun &run : m_runs) {
        result.push_back({{start, run.length}, run.attributes});
        start += run.length;
    }
    return result;
}

std::vector<AttributedString::Attachment> AttributedString::attachments() const
{
    std::vector<Attachment> result;
    qsizetype start = 0;
    for (const StoredRun &run : m_runs) {
        if (run.attributes.attachment) {
            // Equal neighbouring attachments share one run, so a run can hold several images and
            // each character has to be looked at. Other characters in such a run are not images.
            for (qsizetype i = start; i < start + run.length; ++i) {
                if (m_text.at(i) == QChar(TextAttachment::character)) {
                    result.push_back({i, *run.attributes.attachment});
                }
            }
        }
        start += run.length;
    }
    return result;
}

bool AttributedString::operator==(const AttributedString &other) const
{
    return m_text == other.m_text && m_runs == other.m_runs;
}

AttributedString operator+(AttributedString left, const AttributedString &right)
{
    // left is taken by value, so the caller's text stays unchanged.
    left.append(right);
    return left;
}

namespace {

// What the attachments add to a document that carries each image at every place it is shown,
// at `perByte` bytes of output per byte of image; counted before writing, so a text too large to
// write costs no memory.
qint64 inlineImageBytes(const std::vector<AttributedString::Attachment> &attachments,
                        double perByte, bool (*carried)(const TextAttachment &))
{
    qint64 total = 0;
    for (const AttributedString::Attachment &entry : attachments) {
        if (carried(entry.attachment)) {
            // An image shown in two places has two entries and counts twice: 1,000 bytes at a rate
            // of 2 add 4,000 in all.
            total += qint64(double(entry.attachment.contents.size()) * perByte);
        }
    }
    return total;
}

std::optional<QByteArray> bounded(QByteArray data)
{
    // Data of exactly the maximum size still passes.
    if (data.size() > AttributedString::maximumDataSize) {
        return std::nullopt;
    }
    return data;
}

} // namespace

std::optional<QByteArray> AttributedString::data(DocumentType type) const
{
    switch (type) {
    case DocumentType::rtf: {
        // As hexadecimal digits: two characters a byte.
        const auto inRtf = [](const TextAttachment &attachment) {
            return attachment.fileType == TextAttachment::pngType
                || attachment.fileType == TextAttachment::jpegType;
        };
        // This counts only the image digits, before anything is written; bounded() then checks the
        // finished document, with text and markup.
        if (inlineImageBytes(attachments(), 2, inRtf) > maximumDataSize) {
            return std::nullopt;
        }
        return bounded(RtfWriter::write(*this));
    }
    case DocumentType::rtfd: {
        RichTextResult<QByteArray> packed = Rtfd::write(*this);
        if (!packed) {
            return std::nullopt;
        }
        return std::move(packed).value();
    }
    case DocumentType::html:
        // Images appear here only by file name, so no estimate of their bytes is needed
        // beforehand.
        return bounded(HtmlWriter::write(*this).toUtf8());
    case DocumentType::plain:
        return bounded(m_text.toUtf8());
    }
    return std::nullopt;
}

std::optional<AttributedString> AttributedString::fromData(DocumentType type,
                                                           const QByteArray &data)
{
    switch (type) {
    case DocumentType::rtf:
        return RtfReader::read(data);
    case DocumentType::rtfd: {
        RichTextResult<AttributedString> text = Rtfd::read(data);
        if (!text) {
            return std::nullopt;
        }
        return std::move(text).value();
    }
    case DocumentType::html:
    case DocumentType::plain: {
        // Stateless makes a sequence cut off at the end of the data an error instead of something
        // kept for a later call.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // Storing the result in a QString is what performs the decoding; hasError() has to be
        // asked after that.
        const QString text = decoder(data);
        if (decoder.hasError()) {
            return std::nullopt;
        }
        if (type == DocumentType::plain) {
            return AttributedString(text);
        }
        return attributedStringFromHTML(text);
    }
    }
    return std::nullopt;
}

std::optional<QString> AttributedString::htmlString() const
{
    return HtmlWriter::write(*this);
}

std::optional<QString> AttributedString::htmlWithInlineImages() const
{
    // Group 1 is the src value. HtmlWriter escapes quotes and angle brackets in text and file
    // names, so neither can end a match early or look like an img element.
    const std::optional<Regex> pattern
        = Regex::compile(QStringLiteral("<img[^>]+src=\"([^\"]+)\"[^>]*>"), Regex::CaseInsensitive);
    if (!pattern) {
        return std::nullopt;
    }
    const std::vector<Attachment> all = attachments();
    // As base64: four characters for three bytes.
    const auto inHtml
        = [](const TextAttachment &attachment) { return !attachment.contents.isEmpty(); };
    if (inlineImageBytes(all, 4.0 / 3.0, inHtml) > maximumDataSize) {
        return std::nullopt;
    }
    std::optional<QString> html = htmlString();
    if (!html) {
        return std::nullopt;
    }
    // These pointers point into all, which must stay alive and unchanged until the loop below is
    // done.
    std::vector<const TextAttachment *> images;
    for (const Attachment &entry : all) {
        if (!entry.attachment.contents.isEmpty()) {
            images.push_back(&entry.attachment);
        }
    }
    const std::vector<RegexMatch> matches = pattern->allMatches(*html);
    // The last image goes with the last img element, and so on towards the start. Built in one
    // pass: replacing in place would move the rest of a large document for every image.
    QString inlined;
    qsizetype copied = 0;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const std::size_t fromEnd = matches.size() - 1 - i;
        const std::optional<RegexMatch::Range> source = matches[i].range(1);
        if (fromEnd >= images.size() || !source) {
            // copied does not move here, so the element is carried over later with its src as it
            // was.
            continue;
        }
        const TextAttachment &image = *images[images.size() - 1 - fromEnd];
        inlined += QStringView(*html).mid(copied, source->start - copied);
        inlined += QStringLiteral("data:") + TextAttachment::mimeTypeFor(image.fileType)
            + QStringLiteral(";base64,") + Base64::encode(image.contents);
        // Continues after the old src value, so the file name is left out while the closing quote
        // and the rest of the element are kept.
        copied = source->start + source->length;
    }
    inlined += QStringView(*html).mid(copied);
    return inlined;
}

std::optional<AttributedString> AttributedString::attributedStringFromHTML(const QString &html)
{
    return HtmlReader::read(html);
}

} // namespace platform
