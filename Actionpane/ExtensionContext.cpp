/*
 * Decides whether an offered type satisfies a wanted one, loads shared values on the thread pool
 * and reports the end of a request once.
 */
#include "Actionpane/ExtensionContext.h"

#include <QMimeDatabase>
#include <QThreadPool>

namespace actionpane {

bool typeConforms(const QString &identifier, const QString &wanted)
{
    if (identifier == wanted) {
        return true;
    }
    // The fixed identifiers match only themselves and are not MIME names, so they skip the
    // database.
    if (identifier == typeText || identifier == typeURL || identifier == typeImage) {
        return false;
    }
    const QMimeType mime = QMimeDatabase().mimeTypeForName(identifier);
    if (!mime.isValid()) {
        return false;
    }
    if (wanted == typeText) {
        return mime.inherits(QStringLiteral("text/plain"));
    }
    if (wanted == typeImage) {
        return mime.name().startsWith(QLatin1String("image/"));
    }
    // Any other wanted type, typeURL included, is met by an exact match alone.
    return false;
}

ItemProvider::ItemProvider(QString registeredTypeIdentifier, Loader loader)
    : m_type(std::move(registeredTypeIdentifier))
    , m_loader(std::move(loader))
{ }

bool ItemProvider::hasItemConformingToTypeIdentifier(const QString &identifier) const
{
    return typeConforms(m_type, identifier);
}

void ItemProvider::loadItem(const QString &identifier, CompletionHandler completionHandler) const
{
    const bool conforms = hasItemConformingToTypeIdentifier(identifier);
    // The task copies the loader and captures nothing of the provider itself, so the provider may
    // be destroyed before the task runs.
    QThreadPool::globalInstance()->start(
        [loader = m_loader, conforms, identifier, handler = std::move(completionHandler)] {
            if (!conforms || !loader) {
                handler(QVariant(),
                        Error {QStringLiteral("The item has no %1 content.").arg(identifier)});
                return;
            }
            const LoadResult result = loader();
            handler(result.item, result.error);
        });
}

ExtensionContext::ExtensionContext(std::vector<InputItem> inputItems)
    : m_inputItems(std::move(inputItems))
{ }

void ExtensionContext::completeRequest()
{
    finish(std::nullopt);
}

void ExtensionContext::cancelRequest(const QString &failure)
{
    finish(failure);
}

void ExtensionContext::finish(const std::optional<QString> &failure)
{
    // Counted before the handler runs, so a call made from within the handler is already the
    // second and is dropped. Without a handler the count still rises, and one set later is not
    // called.
    if (++m_completions > 1) {
        return;
    }
    if (m_handler) {
        m_handler(failure);
    }
}

} // namespace actionpane
