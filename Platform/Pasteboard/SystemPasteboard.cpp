#include "Platform/Pasteboard/SystemPasteboard.h"

#include "Platform/Pasteboard/PasteboardType.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtDebug>

#include <mutex>

namespace platform {

namespace {

QClipboard *clipboard()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Said once: a program without a display reads the clipboard for every clipboard token,
        // and one line per read would bury everything else it writes there.
        static std::once_flag told;
        std::call_once(told, [] {
            qWarning("SystemPasteboard: no QGuiApplication, the clipboard is unavailable to this "
                     "program; it reads as empty and writes to it are dropped");
        });
        return nullptr;
    }
    return QGuiApplication::clipboard();
}

} // namespace

void SystemPasteboard::setItem(const PasteboardItem &item)
{
    QClipboard *board = clipboard();
    if (!board) {
        return;
    }
    auto *mimeData = new QMimeData;
    for (const QString &identifier : item.types()) {
        const QStringList mimeTypes = PasteboardType::mimeTypes(identifier);
        if (mimeTypes.isEmpty()) {
            qWarning("SystemPasteboard: no clipboard form for %s, left out",
                     qUtf8Printable(identifier));
            continue;
        }
        const QByteArray bytes = *item.data(identifier);
        for (const QString &mimeType : mimeTypes) {
            mimeData->setData(mimeType, bytes);
        }
    }
    board->setMimeData(mimeData, QClipboard::Clipboard);
}

PasteboardItem SystemPasteboard::item() const
{
    PasteboardItem result;
    QClipboard *board = clipboard();
    const QMimeData *mimeData = board ? board->mimeData(QClipboard::Clipboard) : nullptr;
    if (!mimeData) {
        return result;
    }
    for (const QString &mimeType : mimeData->formats()) {
        const auto identifier = PasteboardType::identifier(mimeType);
        // The first MIME type of a representation wins; its other names carry the same bytes.
        if (identifier && !result.contains(*identifier)) {
            result.set(*identifier, mimeData->data(mimeType));
        }
    }
    return result;
}

} // namespace platform
