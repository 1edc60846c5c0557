#pragma once

#include "Platform/RichText/DocumentType.h"
#include "Platform/RichText/TextAttributes.h"
#include "Platform/Text/TextRange.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace platform {

// Text with attribute runs and image attachments; a value type.
//
// Every UTF-16 code unit of the text has exactly one set of attributes; runs are kept merged, so
// two neighbouring runs always differ. An attachment is one U+FFFC character whose attributes carry
// it. Ranges and indexes are UTF-16 offsets; a range that reaches outside the text is clipped to it
// (an index past the end means the end), so no operation ever reads or writes outside the text.
class AttributedString
{
public:
    struct Run
    {
        TextRange range;
        TextAttributes attributes;
        bool operator==(const Run &) const = default;
    };

    struct Attachment
    {
        qsizetype position = 0;
        TextAttachment attachment;
        bool operator==(const Attachment &) const = default;
    };

    AttributedString() = default;
    explicit AttributedString(const QString &text, const TextAttributes &attributes = {});
    // One U+FFFC character carrying the attachment.
    static AttributedString fromAttachment(const TextAttachment &attachment,
                                           TextAttributes attributes = {});

    // The plain string, attachments included as U+FFFC.
    const QString &string() const { return m_text; }
    qsizetype length() const { return m_text.size(); }
    bool isEmpty() const { return m_text.isEmpty(); }

    // The attributes of the code unit at `index`; the default attributes for an empty text. When
    // `effectiveRange` is given it receives the whole run that holds the index.
    TextAttributes attributes(qsizetype index, TextRange *effectiveRange = nullptr) const;
    void setAttributes(TextRange range, const TextAttributes &attributes);
    // Changes some attributes over a range and keeps the rest, run by run.
    void updateAttributes(TextRange range, const std::function<void(TextAttributes &)> &change);

    // Replaces the range by plain text. The new text takes the attributes of the first replaced
    // code unit; for an empty range those of the code unit before it, else the one after it.
    // An attachment attribute is never inherited by replacement text.
    void replace(TextRange range, const QString &text);
    // Replaces the range by attributed text, which keeps its own attributes.
    void replace(TextRange range, const AttributedString &text);
    void insert(qsizetype index, const AttributedString &text);
    void append(const AttributedString &text);
    void append(const QString &text, const TextAttributes &attributes = {});
    AttributedString substring(TextRange range) const;

    std::vector<Run> runs() const;
    // Every U+FFFC that carries an attachment, in text order.
    std::vector<Attachment> attachments() const;

    bool operator==(const AttributedString &other) const;

    // The largest document data() and htmlWithInlineImages() write. Plain RTF and inline HTML
    // carry an image once for every place it is shown at, so a small text can stand for an
    // enormous document; past this size the writers refuse instead of taking all memory.
    static constexpr qsizetype maximumDataSize = qsizetype(64) * 1024 * 1024;

    // Serialises the whole text in the given type; none when that is not possible or the data
    // would be larger than maximumDataSize.
    std::optional<QByteArray> data(DocumentType type) const;
    // Reads a document of the given type; none when the bytes are not such a document.
    static std::optional<AttributedString> fromData(DocumentType type, const QByteArray &data);

    // The text as an HTML document (UTF-8 when encoded); images refer to their file names.
    std::optional<QString> htmlString() const;
    // The same HTML with every image's src replaced by a data: URL of the image itself; none when
    // the HTML would be larger than maximumDataSize.
    std::optional<QString> htmlWithInlineImages() const;
    static std::optional<AttributedString> attributedStringFromHTML(const QString &html);

private:
    struct StoredRun
    {
        qsizetype length = 0;
        TextAttributes attributes;
        bool operator==(const StoredRun &) const = default;
    };

    TextRange clipped(TextRange range) const;
    // Splits runs so that a run boundary falls at `index`; returns the index of the run that
    // starts there (runs.size() at the end).
    std::size_t splitAt(qsizetype index);
    void normalize();

    QString m_text;
    std::vector<StoredRun> m_runs;
};

AttributedString operator+(AttributedString left, const AttributedString &right);

} // namespace platform
