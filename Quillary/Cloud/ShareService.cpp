/*
 * Turns a snippet into a link anyone can open, and such a link back into a snippet. Publishing
 * draws an id and a code, packs and encrypts the snippet, uploads it, and only then copies and
 * records the link; opening runs the same steps backwards and hands a fresh snippet to the editor.
 * Withdrawing deletes the object before it forgets the link. The settings' map of published links
 * is the state shared by publishing and withdrawing, so it is read again after each wait. Helpers
 * throw, while the public coroutines catch, log and show an alert.
 */
#include "Quillary/Cloud/ShareService.h"

#include "Quillary/Cloud/SharedSnippetsStorageProtocol.h"
#include "Quillary/Foundation/AES.h"
#include "Quillary/Foundation/AlertServiceProtocol.h"
#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/AppLink.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/CopyToPasteboard.h"
#include "Quillary/Foundation/GenericError.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/ShowToast.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Store/DatabaseDump.h"
#include "Quillary/Store/DatabaseDumpServiceProtocol.h"
#include "Quillary/Store/SettingsRepositoryProtocol.h"
#include "Quillary/Store/SnippetEntity.h"

#include "Platform/Compression/LzfseDecoder.h"
#include "Platform/Compression/LzfseEncoder.h"
#include "Platform/RichText/AttributedString.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>

namespace quillary {

namespace strings = LocalizedStrings;

namespace {

const AppLogger &logger()
{
    return AppLogger::publicLinkShare();
}

// A QuillaryError brings its own text for the user; any other exception falls back to what(), read
// as UTF-8.
QString describe(const std::exception &error)
{
    if (const auto *described = dynamic_cast<const QuillaryError *>(&error)) {
        return described->errorDescription();
    }
    return QString::fromUtf8(error.what());
}

// The whole text: "$" alone would also let a final line break through (a "%0A" in the link).
bool matches(const QString &text, qsizetype length)
{
    // The pattern accepts any length, even none, and the size comparison does the rest. Thirteen
    // letters and a line break have size 14, so there only the anchoring refuses them.
    static const QRegularExpression alphanumeric(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]*")));
    return text.size() == length && alphanumeric.match(text).hasMatch();
}

} // namespace

// Services holds references to four of its members, so those objects must outlive this one; the
// configuration is held as a copy.
ShareService::ShareService(Services services)
    : m_services(std::move(services))
{ }

QString ShareService::publicLink(const QString &shareId, const QString &code)
{
    return appLink::sharedSnippet(shareId, code);
}

// Checks nothing itself. openSharedSnippet runs isShareId on an outside id first, so no slash or
// dot from a link gets into the path.
QString ShareService::objectPath(const QString &shareId)
{
    return QStringLiteral("shared-snippets/") + shareId;
}

bool ShareService::isShareId(const QString &text)
{
    return matches(text, 14);
}

bool ShareService::isCode(const QString &text)
{
    return matches(text, 16);
}

// A 16-character code and the 16 characters of the key suffix make the 32 bytes of an AES-256 key.
// That holds only for ASCII text, which isCode and cipherError ensure.
QString ShareService::key(const QString &code) const
{
    return code + m_services.configuration.keySuffix();
}

// The message is taken by value: the coroutine keeps its own copy while the alert is open,
// whatever becomes of the caller's string.
QCoro::Task<void> ShareService::showError(QString message)
{
    const QStringList buttons {strings::common::ok()};
    co_await m_services.alertService.showAlert(m_services.presenter ? m_services.presenter()
                                                                    : nullptr,
                                               strings::common::error(), message, buttons);
}

// The link carries only the snippet's id. Nothing is encrypted, uploaded or recorded, so there is
// nothing to withdraw later.
void ShareService::copyDeepLink(const SnippetEntity &snippet)
{
    copyToPasteboard(appLink::snippet(snippet.id), PasteboardFormat::plainText);
    showToast(strings::shareService::snippetSharedInfo(), 1.5);
    logEvent(AnalyticsEvent::deeplinkCopy);
}

// Runs dump, compression and encryption in that order, since encrypted bytes hardly compress.
// decryptSnippet undoes the steps in reverse, so a change to one needs its counterpart in the
// other.
QByteArray ShareService::encryptSnippet(const SnippetEntity &snippet, const QString &code)
{
    const std::optional<QString> dump = m_services.dumpService.exportSnippet({snippet});
    if (!dump) {
        throw GenericError::failed(strings::shareService::errors::couldNotExportSnippet());
    }
    const QByteArray json = dump->toUtf8();
    // Counted in UTF-8 bytes, not characters, because decryptSnippet applies the same limit to the
    // unpacked bytes. A dump of exactly 16,777,216 bytes still passes.
    if (json.size() > maximumDumpSize) {
        throw GenericError::failed(strings::shareService::errors::snippetTooLarge());
    }
    // Asked before the cipher is made, so the user reads which setting is malformed instead of a
    // general encryption failure.
    if (const std::optional<QString> error = m_services.configuration.cipherError()) {
        throw GenericError::failed(*error);
    }
    const QByteArray compressed = platform::LzfseEncoder::encode(json);
    const std::optional<AES> aes = AES::create(key(code), m_services.configuration.iv);
    // A cipher that could not be made and an encryption that failed both end as an empty optional
    // and share one message.
    const std::optional<QByteArray> encrypted
        = aes ? aes->crypt(compressed, AES::Operation::encrypt) : std::nullopt;
    if (!encrypted) {
        throw GenericError::failed(strings::shareService::errors::couldNotEncryptSnippet());
    }
    // PKCS#7 padding always adds 1 to 16 bytes, so the size is a multiple of 16. 2,097,135
    // compressed bytes become 2,097,136 and pass; one byte more fills a block, becomes 2,097,152
    // and is refused.
    if (encrypted->size() > maximumPayloadSize) {
        throw GenericError::failed(strings::shareService::errors::snippetTooLarge());
    }
    return *encrypted;
}

// Every stage has its own error, and the cheap checks of code and configuration come before any
// work on the payload.
SnippetEntity ShareService::decryptSnippet(const QByteArray &payload, const QString &code) const
{
    if (!isCode(code)) {
        throw GenericError::failed(strings::shareService::errors::invalidCode());
    }
    if (const std::optional<QString> error = m_services.configuration.cipherError()) {
        throw GenericError::failed(*error);
    }
    const QString keyText = key(code);
    // Sizes are taken in bytes, as the cipher needs them: 32 for the key and 16 for the IV.
    if (keyText.toUtf8().size() != 32 || m_services.configuration.iv.toUtf8().size() != 16) {
        throw GenericError::failed(strings::shareService::errors::invalidCode());
    }
    const std::optional<AES> aes = AES::create(keyText, m_services.configuration.iv);
    const std::optional<QByteArray> compressed
        = aes ? aes->crypt(payload, AES::Operation::decrypt) : std::nullopt;
    // A wrong code can show here as bad padding or, when the padding happens to fit, further down
    // as data that does not unpack.
    if (!compressed) {
        throw GenericError::failed(strings::shareService::errors::couldNotDecryptSnippet());
    }
    // The limit bounds the memory a small but highly compressed payload may claim. Running into it
    // gets its own message below, apart from damaged data.
    const platform::LzfseDecoder::Result json
        = platform::LzfseDecoder::decode(*compressed, maximumDumpSize);
    if (json.error == platform::LzfseDecoder::Error::outputLimit) {
        throw GenericError::failed(
            QStringLiteral("The shared snippet unpacks to more than 16 MiB, the most it may."));
    }
    if (!json.ok()) {
        throw GenericError::failed(
            QStringLiteral("The shared snippet could not be unpacked: ")
            + QString::fromLatin1(platform::LzfseDecoder::describe(json.error)) + QLatin1Char('.'));
    }
    const DatabaseDump decoded = DatabaseDump::fromUtf8(json.data);
    if (decoded.snippets.empty()) {
        throw GenericError::failed(strings::shareService::errors::couldNotDecodeSnippet());
    }
    // A payload is written with one snippet; should a dump hold more, the rest are ignored.
    return decoded.snippets.front();
}

// Starts from an empty entity and copies only chosen fields, so a field added to SnippetEntity
// stays at its default here until it is copied on purpose.
SnippetEntity ShareService::freshSnippet(const SnippetEntity &decoded)
{
    SnippetEntity fresh;
    // A new id keeps the opened snippet from colliding with one already in this library, even when
    // the sender opens their own link.
    fresh.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    fresh.name = decoded.name;
    fresh.snippetDescription = decoded.snippetDescription;
    fresh.keyword = decoded.keyword;
    fresh.syntax = decoded.syntax;
    fresh.lowercasedName = decoded.name.toLower();
    // The sender's id names nothing here: an absent template stays absent rather than being
    // looked up in this library.
    fresh.storedTemplate = decoded.storedTemplate;
    if (fresh.storedTemplate) {
        if (fresh.syntax == HighlighterSyntax::richText) {
            const std::optional<platform::AttributedString> text
                = decodeRichText(*fresh.storedTemplate);
            // Rich text that cannot be decoded falls back to the stored text itself, so the plain
            // text is present whenever a template is.
            fresh.storedTemplatePlainText = text ? text->string() : *fresh.storedTemplate;
        } else {
            fresh.storedTemplatePlainText = fresh.storedTemplate;
        }
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    fresh.createdAt = now;
    fresh.lastUpdateAt = now;
    return fresh;
}

QCoro::Task<void> ShareService::shareSnippet(SnippetEntity snippet)
{
    SettingsRepositoryProtocol &settings = m_services.settingsRepository;
    {
        // A published link is reused as it is; whether its object still exists is not asked.
        const auto earlier = settings.sharedSnippets();
        // Looked up before the explanation and before any upload: sharing the same snippet twice
        // gives the same link, even if the snippet was edited in between.
        if (const auto found = earlier.find(snippet.id); found != earlier.end()) {
            copyToPasteboard(found->second.url, PasteboardFormat::plainText);
            showToast(strings::shareService::snippetSharedInfo(), 1.5);
            co_return;
        }
    }
    if (!settings.didShowSharedSnippetInfo()) {
        const QString understand = strings::shareService::understand();
        const QStringList buttons {strings::common::cancel(), understand};
        const QString choice = co_await m_services.alertService.showAlert(
            m_services.presenter ? m_services.presenter() : nullptr,
            strings::shareService::howItWorks(), strings::shareService::info(), buttons);
        // Cancelling leaves the flag unset, so the explanation comes again next time. A failure to
        // store the flag is only logged and does not stop the sharing.
        if (choice != understand) {
            co_return;
        }
        if (!settings.setDidShowSharedSnippetInfo(true)) {
            logger().error(QStringLiteral("Could not keep that the explanation was shown: ")
                           + settings.lastError());
        }
    }

    // The lengths are those that isShareId and isCode demand; changing one without the other would
    // make new links be refused on opening.
    const QString shareId = randomString(14);
    const QString code = randomString(16);
    const QString link = publicLink(shareId, code);
    QByteArray payload;
    // Failures are carried out of the try blocks as text because a coroutine may not co_await
    // inside a catch handler, and showing the alert needs one.
    std::optional<QString> failure;
    try {
        payload = encryptSnippet(snippet, code);
    } catch (const std::exception &error) {
        failure = describe(error);
    }
    if (failure) {
        logger().error(QStringLiteral("Could not build a public link's payload: ") + *failure);
        co_await showError(*failure);
        co_return;
    }

    try {
        // Made apart from the co_await: GCC 12 destroys a closure made inside one twice.
        const std::function<QCoro::Task<void>()> upload
            = [&storage = m_services.sharedSnippetsStorage, payload, path = objectPath(shareId)] {
                  return storage.uploadData(payload, path);
              };
        co_await m_services.alertService.performWithProgress(
            strings::shareService::uploadingSnippet(), upload);
    } catch (const std::exception &error) {
        failure = describe(error);
    }
    if (failure) {
        logEvent(AnalyticsEvent::couldNotShareSnippet);
        logger().error(QStringLiteral("Could not upload a public link's payload: ") + *failure);
        co_await showError(strings::shareService::errors::couldNotUploadSnippet(*failure));
        co_return;
    }
    // Copied and recorded only now, after the upload, so a failed upload leaves neither a dead
    // link on the pasteboard nor an entry that would be reused.
    copyToPasteboard(link, PasteboardFormat::plainText);
    // Read again instead of using the map from the start: other links may have been published or
    // withdrawn during the waits, and writing the old map would undo that.
    auto published = settings.sharedSnippets();
    published[snippet.id] = SharedSnippet {shareId, snippet.id, link};
    if (!settings.setSharedSnippets(published)) {
        logger().error(QStringLiteral("Could not keep a published link: ") + settings.lastError());
    }
    logEvent(AnalyticsEvent::sharedSnippet);
    showToast(strings::shareService::snippetSharedInfo(), 1.5);
}

// Each pass of the loop is one attempt at deletion. It ends on success, on a missing entry, or on
// any answer but "try again".
QCoro::Task<void> ShareService::unshareSnippet(SnippetEntity snippet)
{
    SettingsRepositoryProtocol &settings = m_services.settingsRepository;
    for (;;) {
        // Inside the loop on purpose: the entry may have gone while the alert was open, and then
        // there is nothing left to delete.
        const auto published = settings.sharedSnippets();
        const auto found = published.find(snippet.id);
        if (found == published.end()) {
            co_return;
        }
        std::optional<QString> failure;
        try {
            co_await m_services.sharedSnippetsStorage.deleteData(objectPath(found->second.shareId));
        } catch (const std::exception &error) {
            failure = describe(error);
        }
        // The entry is erased only once the object is deleted. After a failure it stays, and with
        // it the id needed for another attempt.
        if (!failure) {
            auto remaining = settings.sharedSnippets();
            remaining.erase(snippet.id);
            if (!settings.setSharedSnippets(remaining)) {
                logger().error(QStringLiteral("Could not forget a withdrawn link: ")
                               + settings.lastError());
            }
            logEvent(AnalyticsEvent::deletedSharedSnippet);
            showToast(strings::shareService::linkDeleted(), 1.5);
            co_return;
        }
        logger().error(QStringLiteral("Could not delete a public link's payload: ") + *failure);
        const QString forget = strings::shareService::forgetThisLink();
        const QString tryAgain = strings::common::tryAgain();
        const QStringList buttons {forget, tryAgain, strings::common::cancel()};
        const QString choice = co_await m_services.alertService.showAlert(
            m_services.presenter ? m_services.presenter() : nullptr, strings::common::error(),
            strings::shareService::errors::couldNotDeleteSnippet(), buttons);
        // Gives up the entry without deleting the object, so the link may go on working; sharing
        // the snippet again then draws a new id and code.
        if (choice == forget) {
            auto forgotten = settings.sharedSnippets();
            forgotten.erase(snippet.id);
            if (!settings.setSharedSnippets(forgotten)) {
                logger().error(QStringLiteral("Could not forget a link: ") + settings.lastError());
            }
            co_return;
        }
        if (choice != tryAgain) {
            co_return;
        }
    }
}

// Download, decryption and the hand-over to the editor follow one another, and the first failure
// ends the call with an alert. Nothing is written to the library here.
QCoro::Task<void> ShareService::openSharedSnippet(QString id, QString code)
{
    // Outside input: checked before it becomes part of a path or a key.
    if (!isShareId(id) || !isCode(code)) {
        logger().info(QStringLiteral("A public link with a malformed id or code was refused"));
        co_await showError(strings::shareService::errors::invalidCode());
        co_return;
    }
    QByteArray payload;
    std::optional<QString> failure;
    try {
        payload = co_await m_services.sharedSnippetsStorage.getData(objectPath(id));
    } catch (const std::exception &error) {
        failure = describe(error);
    }
    if (failure) {
        logEvent(AnalyticsEvent::couldNotDownloadSnippet);
        logger().error(QStringLiteral("Could not download a public link's payload: ") + *failure);
        // The cause goes to the log and the user gets a general sentence; failures of
        // decryptSnippet below are shown in their own words.
        co_await showError(strings::shareService::errors::couldNotDownloadSnippet());
        co_return;
    }
    std::optional<SnippetEntity> decoded;
    try {
        decoded = decryptSnippet(payload, code);
    } catch (const std::exception &error) {
        failure = describe(error);
    }
    if (failure) {
        logger().error(QStringLiteral("Could not open a public link's payload: ") + *failure);
        co_await showError(*failure);
        co_return;
    }
    const SnippetEntity fresh = freshSnippet(*decoded);
    // A missing callback and one that returns false are treated alike: a log line and no alert.
    if (m_services.openInEditor && m_services.openInEditor(fresh)) {
        logger().info(QStringLiteral("A public link's snippet was opened in the editor"));
    } else {
        logger().info(QStringLiteral("No window to open a public link's snippet in"));
    }
    logEvent(AnalyticsEvent::deeplinkPublicSnippet);
}

} // namespace quillary
