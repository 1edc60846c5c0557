#pragma once

#include "Quillary/Cloud/PublicLinkConfiguration.h"
#include "Quillary/Cloud/ShareServiceProtocol.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {
class ViewController;
}

namespace quillary {

class AlertServiceProtocol;
class DatabaseDumpServiceProtocol;
class SettingsRepositoryProtocol;
class SharedSnippetsStorageProtocol;
struct SnippetEntity;

// Publishes a snippet as a public link ("quillary://shared-snippet?id=<14>&code=<16>"), opens
// such links in the editor and withdraws them; copies a snippet's private link.
//
// A payload is the snippet's one-snippet dump (pretty-printed JSON), LZFSE-compressed, encrypted
// with AES-256-CBC (PKCS#7) under the key "<code><first 16 characters of the key constant>" and
// the configured IV, stored at "shared-snippets/<id>". The id and the code come from outside when
// a link is opened, so both are checked before they reach a path or a key; the code is part of
// the key, so neither a link, a key nor a code is ever logged.
//
// Published links are kept in the setting "sharedSnippets" (snippet id to its link), re-read
// before every write.
class ShareService : public ShareServiceProtocol
{
public:
    // A payload longer than this is refused, so every published object stays under 2 MiB.
    static constexpr qsizetype maximumPayloadSize = 2'097'151;
    // The largest dump a payload may unpack to. Publishing refuses larger dumps, so every link
    // that was published opens.
    static constexpr qsizetype maximumDumpSize = qsizetype(16) * 1024 * 1024;

    struct Services
    {
        DatabaseDumpServiceProtocol &dumpService;
        SettingsRepositoryProtocol &settingsRepository;
        AlertServiceProtocol &alertService;
        SharedSnippetsStorageProtocol &sharedSnippetsStorage;
        PublicLinkConfiguration configuration;
        // Where alerts come from; none gives the alert service's own choice.
        std::function<platform::ViewController *()> presenter;
        // Shows a snippet of a link in the editor, unsaved; false when there is no window for it.
        std::function<bool(const SnippetEntity &)> openInEditor;
    };

    explicit ShareService(Services services);

    QCoro::Task<void> shareSnippet(SnippetEntity snippet) override;
    QCoro::Task<void> unshareSnippet(SnippetEntity snippet) override;
    QCoro::Task<void> openSharedSnippet(QString id, QString code) override;
    void copyDeepLink(const SnippetEntity &snippet) override;

    static QString publicLink(const QString &shareId, const QString &code);
    static QString objectPath(const QString &shareId);
    // Links carry exactly these forms; anything else is refused before it is used.
    static bool isShareId(const QString &text); // 14 of [A-Za-z0-9]
    static bool isCode(const QString &text); // 16 of [A-Za-z0-9]

    // The payload of a snippet under a code; throws GenericError with the message the user sees.
    QByteArray encryptSnippet(const SnippetEntity &snippet, const QString &code);
    // The snippet of a payload, as the sender had it; throws GenericError, DecodingError or
    // JSONCodingError with the message the user sees.
    SnippetEntity decryptSnippet(const QByteArray &payload, const QString &code) const;
    // A new snippet with the decoded one's texts and format and nothing of the sender's library.
    static SnippetEntity freshSnippet(const SnippetEntity &decoded);

private:
    QCoro::Task<void> showError(QString message);
    QString key(const QString &code) const;

    Services m_services;
};

} // namespace quillary
