/*
 * Builds a new text while moving a read position forward through the source. copySource carries
 * characters over, skipSource passes by those being replaced, and append adds the replacements;
 * finish must run before the output is complete. In rich mode the output's attributes are kept as
 * a list of run lengths that add up to the output's length, and append and truncate both maintain
 * that sum.
 */
#include "Quillary/Placeholders/TextRewriter.h"

#include <algorithm>

namespace quillary {

TextRewriter::TextRewriter(QString source,
                           std::optional<platform::AttributedString> attributedSource)
    : m_rich(attributedSource.has_value())
    , m_source(attributedSource ? attributedSource->string() : std::move(source))
{
    if (attributedSource) {
        m_sourceRuns = attributedSource->runs();
    }
    m_output.reserve(m_source.size());
}

void TextRewriter::copySource(qsizetype to)
{
    // The position never goes back: a target behind it copies nothing, and one past the end stops
    // at the end.
    to = std::clamp(to, m_position, m_source.size());
    if (to == m_position) {
        return;
    }
    if (!m_rich) {
        m_output.append(QStringView(m_source).mid(m_position, to - m_position));
        m_position = to;
        return;
    }
    if (m_sourceRuns.empty()) {
        append(m_source.mid(m_position, to - m_position), {});
        m_position = to;
        return;
    }
    // Copies run by run. With runs 0-5 and 5-9, position 3 and target 7, it appends 3-5 with the
    // first run's attributes and 5-7 with the second's. sourceAttributes must be called before
    // m_sourceRun is read, because it moves that cursor to the run at the position.
    while (m_position < to) {
        const platform::TextAttributes attributes = sourceAttributes(m_position);
        const platform::TextRange &run = m_sourceRuns[m_sourceRun].range;
        // Runs cover the text; should one not, the rest goes with the last attributes found.
        const qsizetype end = run.end() > m_position ? std::min(to, run.end()) : to;
        append(m_source.mid(m_position, end - m_position), attributes);
        m_position = end;
    }
}

void TextRewriter::skipSource(qsizetype to)
{
    m_position = std::clamp(to, m_position, m_source.size());
}

platform::TextAttributes TextRewriter::sourceAttributes(qsizetype index)
{
    if (m_sourceRuns.empty()) {
        return {};
    }
    index = std::clamp<qsizetype>(index, 0, m_source.size() - 1);
    // The cursor makes forward lookups cheap; an index before its run restarts the search from the
    // first run.
    if (m_sourceRun >= m_sourceRuns.size() || m_sourceRuns[m_sourceRun].range.start > index) {
        m_sourceRun = 0;
    }
    while (m_sourceRun + 1 < m_sourceRuns.size()
           && m_sourceRuns[m_sourceRun].range.end() <= index) {
        ++m_sourceRun;
    }
    return m_sourceRuns[m_sourceRun].attributes;
}

platform::TextAttributes TextRewriter::outputAttributes(qsizetype index) const
{
    // Runs store lengths without starts, so this walks from the beginning. An index past the end
    // gets the last run's attributes.
    qsizetype start = 0;
    for (const Run &run : m_outputRuns) {
        if (index < start + run.length) {
            return run.attributes;
        }
        start += run.length;
    }
    return m_outputRuns.empty() ? platform::TextAttributes {} : m_outputRuns.back().attributes;
}

void TextRewriter::append(const QString &text, const platform::TextAttributes &attributes)
{
    if (text.isEmpty()) {
        return;
    }
    m_output.append(text);
    if (!m_rich) {
        return;
    }
    // Equal neighbours are merged, so many small appends do not grow the run list.
    if (!m_outputRuns.empty() && m_outputRuns.back().attributes == attributes) {
        m_outputRuns.back().length += text.size();
    } else {
        m_outputRuns.push_back({text.size(), attributes});
    }
}

void TextRewriter::append(const platform::AttributedString &text)
{
    if (!m_rich) {
        m_output.append(text.string());
        return;
    }
    for (const platform::AttributedString::Run &run : text.runs()) {
        append(text.string().mid(run.range.start, run.range.length), run.attributes);
    }
}

void TextRewriter::truncate(qsizetype length)
{
    length = std::clamp<qsizetype>(length, 0, m_output.size());
    qsizetype excess = m_output.size() - length;
    m_output.truncate(length);
    // Takes the excess off the last runs: lengths 5 and 3 cut to 4 have an excess of 4, which
    // removes the 3 and leaves 4 of the 5. The source position stays where it was.
    while (excess > 0 && !m_outputRuns.empty()) {
        Run &last = m_outputRuns.back();
        const qsizetype dropped = std::min(excess, last.length);
        last.length -= dropped;
        excess -= dropped;
        if (last.length == 0) {
            m_outputRuns.pop_back();
        }
    }
}

platform::AttributedString TextRewriter::outputSlice(qsizetype from) const
{
    from = std::clamp<qsizetype>(from, 0, m_output.size());
    platform::AttributedString slice;
    qsizetype start = 0;
    for (const Run &run : m_outputRuns) {
        const qsizetype begin = std::max(start, from);
        const qsizetype end = start + run.length;
        if (begin < end) {
            slice.append(m_output.mid(begin, end - begin), run.attributes);
        }
        start = end;
    }
    // Plain mode records no runs, so the loop above added nothing.
    if (!m_rich) {
        slice.append(m_output.mid(from));
    }
    return slice;
}

void TextRewriter::finish()
{
    copySource(m_source.size());
}

std::optional<platform::AttributedString> TextRewriter::attributedOutput() const
{
    if (!m_rich) {
        return std::nullopt;
    }
    platform::AttributedString result;
    qsizetype start = 0;
    for (const Run &run : m_outputRuns) {
        result.append(m_output.mid(start, run.length), run.attributes);
        start += run.length;
    }
    return result;
}

} // namespace quillary
