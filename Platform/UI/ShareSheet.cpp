/*
 * Hands a text to the clipboard or a file to a save dialog, and tells the caller at once only
 * whether that began. For a file the outcome comes later: choosing a target runs copyFile, whose
 * failure text drives an alert, and then the callback; cancelling runs the callback with an empty
 * path. Both ways in refuse a presenter that has no window.
 */
#include "Platform/UI/ShareSheet.h"

#include "Platform/UI/Dialogs.h"
#include "Platform/UI/Toast.h"
#include "Platform/UI/ViewController.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QSaveFile>

namespace platform {

QString ShareSheet::copiedMessage()
{
    return QStringLiteral("Copied to the clipboard");
}

bool ShareSheet::shareText(ViewController *presenter, const QString &text)
{
    if (!presenter || !presenter->window()) {
        return false;
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        return false;
    }
    clipboard->setText(text);
    Toast::show(presenter->window(), copiedMessage(), toastMilliseconds, Toast::Look {});
    return true;
}

QString ShareSheet::notSavedTitle()
{
    return QStringLiteral("Could Not Save");
}

std::optional<QString> ShareSheet::copyFile(const QString &source, const QString &target)
{
    // Saving a file onto itself counts as success and writes nothing.
    if (QFileInfo(target) == QFileInfo(source)) {
        return std::nullopt;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        return in.errorString();
    }
    // The target is replaced only by commit, so the returns before it leave an existing file as it
    // was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        return out.errorString();
    }
    // Copies in pieces to keep memory use flat: 600 KiB is read as 256, 256 and 88, then 0 ends
    // the loop. A negative count is an error, not the end.
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(buffer.data(), buffer.size());
        if (read < 0) {
            out.cancelWriting();
            return in.errorString();
        }
        if (read == 0) {
            break;
        }
        if (out.write(buffer.constData(), read) != read) {
            out.cancelWriting();
            return out.errorString();
        }
    }
    // Errors can still surface here, when the finished temporary file takes the target's name.
    if (!out.commit()) {
        return out.errorString();
    }
    return std::nullopt;
}

bool ShareSheet::shareFile(ViewController *presenter, const QString &path,
                           std::function<void(const QString &)> done, const QString &title)
{
    if (!presenter || !presenter->window() || !QFileInfo(path).isFile()) {
        return false;
    }
    auto *dialog = new QFileDialog(presenter->window(),
                                   title.isEmpty() ? QStringLiteral("Save a Copy") : title,
                                   QFileInfo(path).fileName());
    dialog->setObjectName(QStringLiteral("shareFileDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Both connections share one callback, and whichever runs it empties it, so it is called at
    // most once.
    auto report = std::make_shared<std::function<void(const QString &)>>(std::move(done));
    // The source is read only once a target is chosen, so it must still exist then. The presenter
    // may be gone by that time, which costs the alert but not the callback.
    QObject::connect(
        dialog, &QFileDialog::fileSelected, dialog,
        [path, report, alertOver = QPointer<ViewController>(presenter)](const QString &target) {
            // The dialog already asked before replacing a file of that name.
            const std::optional<QString> failure = copyFile(path, target);
            if (failure && alertOver) {
                Dialogs::alert(alertOver, notSavedTitle(),
                               QStringLiteral("\u201C%1\u201D could not be saved: %2")
                                   .arg(QFileInfo(target).fileName(), *failure),
                               {{QStringLiteral("OK")}});
            }
            if (*report) {
                (*report)(failure ? QString() : target);
                *report = nullptr;
            }
        });
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [report] {
        if (*report) {
            (*report)(QString());
            *report = nullptr;
        }
    });
    // Returns without waiting for the user, so true means the dialog was opened, not that a copy
    // was saved.
    dialog->open();
    return true;
}

} // namespace platform
