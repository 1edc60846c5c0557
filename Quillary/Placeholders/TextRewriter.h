#pragma once

#include "Platform/RichText/AttributedString.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillary {

// Rewrites a text from left to right into a new one: unread source text is copied over, matched
// ranges are skipped and values appended in their place. Every character is copied once, so a pass
// that replaces thousands of tokens stays linear where replacing in place would move the rest of
// the text at each token. In rich mode the attributes travel with the characters.
class TextRewriter
{
public:
    // Rich mode when an attributed source is given; its string is then the source text.
    TextRewriter(QString source, std::optional<platform::AttributedString> attributedSource);

    bool isRich() const { return m_rich; }
    const QString &source() const { return m_source; }
    // The first source index not yet copied or skipped.
    qsizetype position() const { return m_position; }
    const QString &output() const { return m_output; }

    // Copies the source up to `to` (exclusive) to the output.
    void copySource(qsizetype to);
    // Moves past source text without copying it.
    void skipSource(qsizetype to);
    // The attributes of a source character; neighbouring calls should not go backwards much.
    platform::TextAttributes sourceAttributes(qsizetype index);
    platform::TextAttributes outputAttributes(qsizetype index) const;

    // Appends plain characters with the given attributes (ignored in plain mode).
    void append(const QString &text, const platform::TextAttributes &attributes = {});
    // Appends attributed text; in plain mode only its characters.
    void append(const platform::AttributedString &text);
    // Drops the output from `length` on.
    void truncate(qsizetype length);
    // The output from `from` to its end, with its attributes.
    platform::AttributedString outputSlice(qsizetype from) const;

    // Copies the rest of the source; afterwards the output is the whole result.
    void finish();
    std::optional<platform::AttributedString> attributedOutput() const;

private:
    struct Run
    {
        qsizetype length = 0;
        platform::TextAttributes attributes;
    };

    bool m_rich = false;
    QString m_source;
    std::vector<platform::AttributedString::Run> m_sourceRuns;
    std::size_t m_sourceRun = 0;
    qsizetype m_position = 0;
    QString m_output;
    std::vector<Run> m_outputRuns;
};

} // namespace quillary
