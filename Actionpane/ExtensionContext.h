#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace actionpane {

// The type identifiers a share can offer. Anything else is a MIME type name, which conforms to
// text when shared-mime-info says it is text/plain or inherits it (text/markdown, text/csv,
// text/html, text/rtf, …).
inline const QString typeText = QStringLiteral("public.text");
inline const QString typeURL = QStringLiteral("public.url");
inline const QString typeImage = QStringLiteral("public.image");

// Whether a registered type identifier is of the kind asked for.
bool typeConforms(const QString &identifier, const QString &wanted);

// One shared value behind a type identifier, loaded on request. The load runs on a worker thread
// and delivers there, as the share sheet does: callers hop to the main thread themselves.
class ItemProvider
{
public:
    struct Error
    {
        QString localizedDescription;
    };
    // A string (QString), a link (QUrl), an image (QImage) or raw bytes; an invalid QVariant when
    // nothing came.
    struct LoadResult
    {
        QVariant item;
        std::optional<Error> error;
    };
    using Loader = std::function<LoadResult()>;
    using CompletionHandler
        = std::function<void(const QVariant &item, const std::optional<Error> &error)>;

    ItemProvider(QString registeredTypeIdentifier, Loader loader);

    const QString &registeredTypeIdentifier() const { return m_type; }
    bool hasItemConformingToTypeIdentifier(const QString &identifier) const;
    // Runs the loader on the global thread pool and calls the handler there, exactly once. A type
    // the provider does not conform to delivers an error without running the loader.
    void loadItem(const QString &identifier, CompletionHandler completionHandler) const;

private:
    QString m_type;
    Loader m_loader;
};

// One shared item: its attachments, of which a receiver normally reads the first.
struct ExtensionItem
{
    std::optional<QString> attributedContentText;
    std::vector<std::shared_ptr<ItemProvider>> attachments;
};

// The request the share entry answers: the input items and the one completion. Completing twice
// is a fault of the caller; the second call is ignored and counted, so tests can see it.
class ExtensionContext
{
public:
    // An input item is normally an ExtensionItem; a host may hand anything else.
    using InputItem = std::variant<ExtensionItem, QVariant>;
    // Called once, with the reason when the request failed (the input could not be read).
    using CompletionHandler = std::function<void(const std::optional<QString> &failure)>;

    explicit ExtensionContext(std::vector<InputItem> inputItems = {});

    const std::vector<InputItem> &inputItems() const { return m_inputItems; }
    void setCompletionHandler(CompletionHandler handler) { m_handler = std::move(handler); }

    // Done: nothing is returned to the host.
    void completeRequest();
    // Done because the shared input could not be read.
    void cancelRequest(const QString &failure);

    int completionCount() const { return m_completions; }

private:
    void finish(const std::optional<QString> &failure);

    std::vector<InputItem> m_inputItems;
    CompletionHandler m_handler;
    int m_completions = 0;
};

} // namespace actionpane
