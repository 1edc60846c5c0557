/*
 * Turns the command line into a share request whose single attachment loads its value later.
 * makeShareRequest chooses between given text, the first argument and standard input, and settles
 * usage errors and unreadable paths at once. Reading and decoding wait inside the attachment's
 * loader, which ItemProvider runs on a worker thread, so the loaders capture copies and report
 * failures as load errors. Text files and standard input both pass through loadText, which bounds
 * the bytes and then decodes them.
 */
#include "Actionpane/ShareInput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringDecoder>
#include <QUrl>

#include <unistd.h>

namespace actionpane {

namespace {

constexpr qint64 readStep = 64 * 1024;

ItemProvider::LoadResult loadText(QIODevice &device, const QString &source)
{
    QString error;
    const auto bytes = readBounded(device, maxInputBytes, source, &error);
    if (!bytes) {
        return {QVariant(), ItemProvider::Error {error}};
    }
    const auto text = decodeSharedText(*bytes, source, &error);
    if (!text) {
        return {QVariant(), ItemProvider::Error {error}};
    }
    // Nothing to save: the share ends as one without text.
    if (text->isEmpty()) {
        return {};
    }
    return {*text, std::nullopt};
}

std::shared_ptr<ExtensionContext> contextWith(std::shared_ptr<ItemProvider> provider)
{
    ExtensionItem item;
    item.attachments.push_back(std::move(provider));
    std::vector<ExtensionContext::InputItem> items;
    items.emplace_back(std::move(item));
    return std::make_shared<ExtensionContext>(std::move(items));
}

ShareRequest share(std::shared_ptr<ItemProvider> provider)
{
    return {ShareRequest::Outcome::share, contextWith(std::move(provider)), QString()};
}

// The context is null here, so the outcome has to be checked before the context is used.
ShareRequest readError(const QString &message)
{
    return {ShareRequest::Outcome::readError, nullptr, message};
}

ShareRequest fileRequest(const QString &path)
{
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (!info.exists()) {
        return readError(QStringLiteral("“%1” does not exist.").arg(shown));
    }
    if (info.isDir()) {
        return readError(QStringLiteral("“%1” is a folder, not a file.").arg(shown));
    }
    if (!info.isReadable()) {
        return readError(QStringLiteral("“%1” cannot be read.").arg(shown));
    }
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info);
    if (typeConforms(mime.name(), typeText)) {
        // The file is opened later on a worker thread, so the path is made absolute now, while
        // messages keep it as given. Opening can still fail there despite the checks above.
        const QString absolute = info.absoluteFilePath();
        return share(std::make_shared<ItemProvider>(mime.name(), [absolute, shown] {
            QFile file(absolute);
            if (!file.open(QIODevice::ReadOnly)) {
                return ItemProvider::LoadResult {
                    QVariant(),
                    ItemProvider::Error {
                        QStringLiteral("Could not open “%1”: %2").arg(shown, file.errorString())}};
            }
            return loadText(file, QStringLiteral("“%1”").arg(shown));
        }));
    }
    // Pictures and documents are not text; their provider hands out the file's link.
    const QString identifier
        = mime.name().startsWith(QLatin1String("image/")) ? typeImage : mime.name();
    // A picture is offered as typeImage, another document under its MIME name, for example
    // application/pdf. Neither conforms to typeText, so the share screen ends the request without
    // loading the link.
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    return share(std::make_shared<ItemProvider>(identifier, [url] {
        return ItemProvider::LoadResult {url, std::nullopt};
    }));
}

std::unique_ptr<QIODevice> processStandardInput()
{
    auto file = std::make_unique<QFile>();
    // DontCloseHandle leaves the process's descriptor open when this QFile is destroyed.
    if (!file->open(STDIN_FILENO, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        return nullptr;
    }
    return file;
}

} // namespace

std::optional<QByteArray> readBounded(QIODevice &device, qint64 limit, const QString &source,
                                      QString *error)
{
    QByteArray bytes;
    QByteArray chunk(readStep, Qt::Uninitialized);
    for (;;) {
        // Asking for one byte past the limit tells an input of exactly the limit from a longer
        // one. With a limit of 16777216 and that many bytes read, want is 1: no byte means the
        // end, one byte makes 16777217 and fails below. Since bytes is never over the limit here,
        // want stays at least 1, and a result of 0 is not the answer to an empty request.
        const qint64 want = std::min(readStep, limit + 1 - bytes.size());
        const qint64 got = device.read(chunk.data(), want);
        if (got < 0) {
            *error = QStringLiteral("Could not read %1: %2").arg(source, device.errorString());
            return std::nullopt;
        }
        if (got == 0) {
            // A socket or process answers nothing while it waits; files and pipes block instead.
            if (!device.atEnd() && device.isSequential() && device.waitForReadyRead(-1)) {
                continue;
            }
            return bytes;
        }
        bytes.append(chunk.constData(), got);
        if (bytes.size() > limit) {
            *error = QStringLiteral("%1 is larger than %2 MB; nothing was saved.")
                         .arg(source)
                         .arg(limit / (1024 * 1024));
            return std::nullopt;
        }
    }
}

std::optional<QString> decodeSharedText(const QByteArray &bytes, const QString &source,
                                        QString *error)
{
    const auto marked = QStringConverter::encodingForData(bytes);
    // Only a UTF-16 mark changes the decoder. A UTF-32 mark such as FF FE 00 00 is recognised as
    // UTF-32, so those bytes go to the UTF-8 decoder, where FF is invalid, and the input is
    // refused.
    const bool utf16 = marked == QStringConverter::Utf16LE || marked == QStringConverter::Utf16BE;
    // Stateless, so that a sequence cut off at the end is an error rather than held back.
    QStringDecoder decoder(utf16 ? *marked : QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless);
    // The decoding happens in the conversion to QString, so hasError() has a result to report only
    // after this line.
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        *error = QStringLiteral("%1 is not UTF-8 or UTF-16 text; nothing was saved.").arg(source);
        return std::nullopt;
    }
    return text;
}

ShareRequest makeShareRequest(const CommandLineInput &input)
{
    if (input.text) {
        if (!input.arguments.isEmpty()) {
            return {ShareRequest::Outcome::usageError, nullptr,
                    QStringLiteral("Give either --text or a file, not both.")};
        }
        const QString text = *input.text;
        return share(std::make_shared<ItemProvider>(QStringLiteral("text/plain"), [text] {
            // An empty string would still be a QString and open the screen; an invalid QVariant
            // ends the share without text.
            return ItemProvider::LoadResult {text.isEmpty() ? QVariant() : QVariant(text),
                                             std::nullopt};
        }));
    }
    if (!input.arguments.isEmpty()) {
        const QString &argument = input.arguments.first();
        // A plain name such as notes.txt has no scheme and is taken as a path. So is an argument
        // with a one-letter scheme, and one like notes:today.txt when a file of that name exists.
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isLocalFile()) {
            return fileRequest(url.toLocalFile());
        }
        // A link that names no file (a web page, a mail address): shared as a link.
        if (url.isValid() && url.scheme().size() > 1 && !QFileInfo::exists(argument)) {
            return share(std::make_shared<ItemProvider>(typeURL, [url] {
                return ItemProvider::LoadResult {url, std::nullopt};
            }));
        }
        return fileRequest(argument);
    }
    if (input.standardInputIsTerminal) {
        return {ShareRequest::Outcome::usageError, nullptr,
                QStringLiteral("Give the text with --text, as a file, or on standard input.")};
    }
    const auto open = input.openStandardInput ? input.openStandardInput : processStandardInput;
    // The type is declared, not detected; bytes that are not text fail later in decodeSharedText.
    // The device is opened and destroyed on the loading thread.
    return share(std::make_shared<ItemProvider>(QStringLiteral("text/plain"), [open] {
        const std::unique_ptr<QIODevice> device = open();
        if (!device) {
            return ItemProvider::LoadResult {
                QVariant(), ItemProvider::Error {QStringLiteral("Could not open standard input.")}};
        }
        return loadText(*device, QStringLiteral("standard input"));
    }));
}

} // namespace actionpane
