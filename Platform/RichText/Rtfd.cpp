/*
 * Stores an attributed text and its attachments as one block of bytes, and reads it back. Writing
 * first assigns the attachments to files, then lets the RTF writer refer to those files by name,
 * and finally packs the RTF and the files together. Reading unpacks the block and hands the RTF
 * reader a resolver that looks attachments up by name. The file named TXT.rtf is the first in a
 * container, which both packing and unpacking enforce. Names tie the RTF to the files, so they
 * have to be unique and must match exactly on both sides.
 */
#include "Platform/RichText/Rtfd.h"

#include "Platform/RichText/RtfReader.h"
#include "Platform/RichText/RtfWriter.h"

#include <QSet>
#include <QStringDecoder>
#include <QtEndian>

#include <map>

namespace platform {

namespace {

// The one rule for names, applied when choosing, packing and unpacking them, so what is written
// can be read again. The length is measured in UTF-8 bytes, the form the container stores.
// Separators and the two dot names are refused, which keeps a name a single path component:
// "a/b.png" fails.
bool isUsableName(const QString &name)
{
    if (name.isEmpty() || name.toUtf8().size() > Rtfd::maximumNameBytes
        || name == QLatin1String(".") || name == QLatin1String("..")) {
        return false;
    }
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\')
            || c.unicode() == 0x7F) {
            return false;
        }
    }
    return true;
}

// Numbers are stored high byte first whatever the host's byte order: 258 becomes the bytes 1 and
// 2.
void appendUInt16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

void appendUInt32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// Reads the container front to back. A read that does not fit returns none and leaves the position
// where it was. The data is borrowed and must outlive the cursor.
class Cursor
{
public:
    explicit Cursor(const QByteArray &data)
        : m_data(data)
    { }
    qsizetype remaining() const { return m_data.size() - m_position; }
    std::optional<quint16> uint16()
    {
        if (remaining() < 2) {
            return std::nullopt;
        }
        const quint16 value = qFromBigEndian<quint16>(m_data.constData() + m_position);
        m_position += 2;
        return value;
    }
    std::optional<quint32> uint32()
    {
        if (remaining() < 4) {
            return std::nullopt;
        }
        const quint32 value = qFromBigEndian<quint32>(m_data.constData() + m_position);
        m_position += 4;
        return value;
    }
    std::optional<QByteArray> bytes(qsizetype count)
    {
        // Compares with what remains instead of adding to the position, so a huge count cannot
        // overflow.
        if (count < 0 || remaining() < count) {
            return std::nullopt;
        }
        QByteArray value = m_data.mid(m_position, count);
        m_position += count;
        return value;
    }

private:
    const QByteArray &m_data;
    qsizetype m_position = 0;
};

QString tooLarge()
{
    return QStringLiteral("the RTFD container would be larger than %1 bytes")
        .arg(AttributedString::maximumDataSize);
}

// Refuses malformed bytes instead of replacing them, since replacement could make two different
// stored names equal. The stateless mode also counts a sequence cut off at the end as an error.
std::optional<QString> strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens in this assignment, so hasError() has to be asked after it.
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

// The files a text's attachments are written to. References to an attachment with the same type
// and the same bytes share one file, so a text that shows one image many times carries it once.
struct AttachmentFiles
{
    // For every reference, in text order, the index of its file.
    std::vector<std::size_t> fileOfReference;
    // For every file, the reference it was first met at and its name in the container.
    std::vector<std::size_t> firstReference;
    // Runs parallel to firstReference; the names are distinct and none is TXT.rtf.
    std::vector<QString> names;
};

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // Copies of one attachment share their bytes; comparing them byte by byte would cost the
    // image's size for every reference.
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

// Works in two passes: the first groups references into files, the second names the files. For
// references with the images A, B, A, fileOfReference becomes 0, 1, 0 and firstReference becomes
// 0, 1.
AttachmentFiles attachmentFiles(const std::vector<AttributedString::Attachment> &attachments)
{
    AttachmentFiles files;
    files.fileOfReference.reserve(attachments.size());
    // Finds copies that share a buffer without hashing their bytes again; byHash catches equal
    // bytes held in separate buffers.
    std::map<const char *, std::size_t> byAddress;
    std::multimap<std::size_t, std::size_t> byHash;
    // A file is represented by its first reference. The type counts too, so equal bytes under two
    // types make two files.
    const auto same = [&](std::size_t file, const TextAttachment &attachment) {
        const TextAttachment &first = attachments[files.firstReference[file]].attachment;
        return first.fileType == attachment.fileType
            && sameBytes(first.contents, attachment.contents);
    };
    for (std::size_t i = 0; i < attachments.size(); ++i) {
        const TextAttachment &attachment = attachments[i].attachment;
        std::optional<std::size_t> file;
        // The address alone proves nothing: one buffer may appear under another type, so the match
        // is still confirmed.
        if (const auto known = byAddress.find(attachment.contents.constData());
            known != byAddress.end() && same(known->second, attachment)) {
            file = known->second;
        } else {
            const std::size_t hash = qHash(attachment.contents);
            const auto [from, to] = byHash.equal_range(hash);
            // Different contents can have the same hash, so each candidate is compared until one
            // fits.
            for (auto candidate = from; candidate != to && !file; ++candidate) {
                if (same(candidate->second, attachment)) {
                    file = candidate->second;
                }
            }
            if (!file) {
                // The index is taken before the push, so it is the position the new entry gets.
                file = files.firstReference.size();
                files.firstReference.push_back(i);
                byHash.emplace(hash, *file);
            }
            // Recorded for a match found by hash as well, so the next reference to this buffer
            // takes the short way.
            byAddress[attachment.contents.constData()] = *file;
        }
        files.fileOfReference.push_back(*file);
    }

    // Reserving the text's own name up front forces an attachment called TXT.rtf to be renamed.
    QSet<QString> used {Rtfd::textFileName};
    int counter = 0;
    for (const std::size_t reference : files.firstReference) {
        const TextAttachment &attachment = attachments[reference].attachment;
        // The name of the first reference wins; other names given to the same bytes are not kept.
        QString name = attachment.fileName;
        if (!isUsableName(name) || used.contains(name)) {
            // The counter runs on across files and is left out while it is 1, so the names start
            // with "Attachment", then "Attachment2". Names already in use are passed over.
            do {
                ++counter;
                name = QStringLiteral("Attachment%1.%2")
                           .arg(counter == 1 ? QString() : QString::number(counter),
                                TextAttachment::fileExtensionFor(attachment.fileType));
            } while (used.contains(name));
        }
        used.insert(name);
        files.names.push_back(name);
    }
    return files;
}

} // namespace

// Gives one name per reference, not per file, in the order RtfWriter::write() expects. A shared
// file repeats its name: A, B, A yields the names of A, B and A again.
std::vector<QString> Rtfd::attachmentFileNames(const AttributedString &text)
{
    const std::vector<AttributedString::Attachment> attachments = text.attachments();
    const AttachmentFiles files = attachmentFiles(attachments);
    std::vector<QString> names;
    names.reserve(attachments.size());
    for (const std::size_t file : files.fileOfReference) {
        names.push_back(files.names[file]);
    }
    return names;
}

// The layout is the magic, version and file count, then for each file its name, type and size, and
// after this list all contents in the same order. Any failure discards what was built so far.
RichTextResult<QByteArray> Rtfd::pack(const std::vector<File> &files)
{
    if (files.empty() || files.front().name != textFileName) {
        return RichTextResult<QByteArray>::failure(
            QStringLiteral("an RTFD container starts with \"TXT.rtf\""));
    }
    if (files.size() > static_cast<std::size_t>(maximumFiles)) {
        return RichTextResult<QByteArray>::failure(
            QStringLiteral("an RTFD container holds at most %1 files").arg(maximumFiles));
    }
    // Summed before anything is copied. Only contents count towards the limit, not the names and
    // types.
    qint64 size = 0;
    for (const File &file : files) {
        size += file.contents.size();
    }
    if (size > AttributedString::maximumDataSize) {
        return RichTextResult<QByteArray>::failure(tooLarge());
    }
    QByteArray out = magic;
    appendUInt16(out, version);
    appendUInt16(out, static_cast<quint16>(files.size()));
    QSet<QString> names;
    for (const File &file : files) {
        const QByteArray name = file.name.toUtf8();
        const QByteArray type = file.fileType.toUtf8();
        // unpack() refuses a repeated name, so it must not be written either.
        if (!isUsableName(file.name) || names.contains(file.name)) {
            return RichTextResult<QByteArray>::failure(
                QStringLiteral("the file name \"%1\" cannot be stored").arg(file.name));
        }
        if (type.size() > maximumNameBytes) {
            return RichTextResult<QByteArray>::failure(
                QStringLiteral("the file type of \"%1\" is too long").arg(file.name));
        }
        if (file.contents.size() > static_cast<qsizetype>(0xFFFFFFFFu)) {
            return RichTextResult<QByteArray>::failure(
                QStringLiteral("the file \"%1\" is too large").arg(file.name));
        }
        names.insert(file.name);
        appendUInt16(out, static_cast<quint16>(name.size()));
        out += name;
        appendUInt16(out, static_cast<quint16>(type.size()));
        out += type;
        appendUInt32(out, static_cast<quint32>(file.contents.size()));
    }
    // No offsets are stored; a file's place follows from the sizes before it. With sizes 100 and
    // 40, the second starts 100 bytes after the list.
    for (const File &file : files) {
        out += file.contents;
    }
    return out;
}

// Reads and checks the whole file list before it copies any contents, so a bad list fails early.
RichTextResult<std::vector<Rtfd::File>> Rtfd::unpack(const QByteArray &data)
{
    using Result = RichTextResult<std::vector<File>>;
    if (!data.startsWith(magic)) {
        return Result::failure(QStringLiteral("not an RTFD container (wrong magic)"));
    }
    Cursor cursor(data);
    // Steps over the magic; the check above has shown that these bytes are there.
    cursor.bytes(magic.size());
    const std::optional<quint16> fileVersion = cursor.uint16();
    if (!fileVersion || *fileVersion != version) {
        return Result::failure(QStringLiteral("unsupported RTFD container version"));
    }
    const std::optional<quint16> count = cursor.uint16();
    if (!count || *count == 0 || *count > maximumFiles) {
        return Result::failure(QStringLiteral("bad file count in RTFD container"));
    }
    std::vector<File> files;
    std::vector<quint32> sizes;
    QSet<QString> names;
    qint64 total = 0;
    for (int i = 0; i < *count; ++i) {
        // Each field is read only if the one before it was there. A gap anywhere leaves size
        // empty, so the single check below covers all five reads.
        const std::optional<quint16> nameLength = cursor.uint16();
        const std::optional<QByteArray> nameBytes
            = nameLength ? cursor.bytes(*nameLength) : std::nullopt;
        const std::optional<quint16> typeLength = nameBytes ? cursor.uint16() : std::nullopt;
        const std::optional<QByteArray> typeBytes
            = typeLength ? cursor.bytes(*typeLength) : std::nullopt;
        const std::optional<quint32> size = typeBytes ? cursor.uint32() : std::nullopt;
        if (!size) {
            return Result::failure(QStringLiteral("truncated RTFD file list"));
        }
        const std::optional<QString> name = strictUtf8(*nameBytes);
        const std::optional<QString> type = strictUtf8(*typeBytes);
        if (!name || !type || !isUsableName(*name) || *nameLength > maximumNameBytes
            || *typeLength > maximumNameBytes) {
            return Result::failure(QStringLiteral("bad file name or type in RTFD container"));
        }
        if (names.contains(*name)) {
            return Result::failure(
                QStringLiteral("the file \"%1\" appears twice in the RTFD container").arg(*name));
        }
        // read() takes the first file as the text without looking at its name again.
        if (i == 0 && *name != textFileName) {
            return Result::failure(
                QStringLiteral("the RTFD container does not start with TXT.rtf"));
        }
        names.insert(*name);
        files.push_back({*name, *type, {}});
        sizes.push_back(*size);
        // Summed in 64 bits, because several 32-bit sizes can exceed 32 bits together.
        total += *size;
    }
    // Demands an exact fit, which rules out both missing and surplus bytes: sizes 100 and 40 need
    // exactly 140 bytes here.
    if (total != cursor.remaining()) {
        return Result::failure(
            QStringLiteral("the RTFD file sizes do not match the container's length"));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Cannot come back empty, since the sizes add up to what remains.
        files[i].contents = *cursor.bytes(sizes[i]);
    }
    return files;
}

RichTextResult<QByteArray> Rtfd::write(const AttributedString &text)
{
    using Result = RichTextResult<QByteArray>;
    const std::vector<AttributedString::Attachment> attachments = text.attachments();
    const AttachmentFiles shared = attachmentFiles(attachments);
    // Measured before anything is copied, so a text too large to store costs no memory.
    qint64 size = 0;
    // Counts each shared file once, as it will be stored. The RTF does not exist yet; pack()
    // checks the total again with it included.
    for (const std::size_t reference : shared.firstReference) {
        size += attachments[reference].attachment.contents.size();
    }
    if (size > AttributedString::maximumDataSize) {
        return Result::failure(tooLarge());
    }
    std::vector<QString> names;
    names.reserve(attachments.size());
    // Expands the names from one per file to one per reference, because the RTF writer uses up one
    // at each attachment.
    for (const std::size_t file : shared.fileOfReference) {
        names.push_back(shared.names[file]);
    }
    std::vector<File> files;
    // The RTF goes in first, as pack() requires.
    files.push_back({textFileName, QStringLiteral("public.rtf"), RtfWriter::write(text, names)});
    for (std::size_t file = 0; file < shared.firstReference.size(); ++file) {
        const TextAttachment &attachment = attachments[shared.firstReference[file]].attachment;
        files.push_back({shared.names[file], attachment.fileType, attachment.contents});
    }
    return pack(files);
}

// Fails if the container is malformed, if its first file is not RTF, or if the text refers to a
// file the container lacks.
RichTextResult<AttributedString> Rtfd::read(const QByteArray &data)
{
    using Result = RichTextResult<AttributedString>;
    RichTextResult<std::vector<File>> unpacked = unpack(data);
    if (!unpacked) {
        return unpacked.error();
    }
    // The pointers lead into the vector held by unpacked, which must stay alive and unchanged
    // until the RTF has been read.
    std::map<QString, const File *> byName;
    for (const File &file : unpacked.value()) {
        byName[file.name] = &file;
    }
    // Set by the resolver when a lookup fails. While it stays null, a failed read means that the
    // text itself was not RTF.
    QString missing;
    const RtfReader::AttachmentResolver resolver
        = [&](const QString &name) -> std::optional<TextAttachment> {
        const auto found = byName.find(name);
        // The text file cannot serve as its own attachment, so a reference to it counts as
        // missing.
        if (found == byName.end() || name == textFileName) {
            missing = name;
            return std::nullopt;
        }
        TextAttachment attachment;
        // QByteArray shares its data on copying, so many references to one file hold its bytes
        // once, and a later write() can match them by address.
        attachment.contents = found->second->contents;
        attachment.fileType = found->second->fileType;
        // Keeps the container's name, so writing the text again can reuse it.
        attachment.fileName = name;
        return attachment;
    };
    std::optional<AttributedString> text
        = RtfReader::read(unpacked.value().front().contents, resolver);
    if (!text) {
        if (!missing.isNull()) {
            return Result::failure(
                QStringLiteral("the RTFD text refers to the missing file \"%1\"").arg(missing));
        }
        return Result::failure(QStringLiteral("the TXT.rtf of the RTFD container is not RTF"));
    }
    return std::move(*text);
}

} // namespace platform
