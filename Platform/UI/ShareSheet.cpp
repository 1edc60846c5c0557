#include "Platform/UI/ShareSheet.h"

#include "Platform/UI/Toast.h"
#include "Platform/UI/ViewController.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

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

bool ShareSheet::shareFile(ViewController *presenter, const QString &path,
                           std::function<void(const QString &)> done)
{
    if (!presenter || !presenter->window() || !QFileInfo(path).isFile()) {
        return false;
    }
    auto *dialog = new QFileDialog(presenter->window(), QStringLiteral("Save a Copy"),
                                   QFileInfo(path).fileName());
    dialog->setObjectName(QStringLiteral("shareFileDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto report = std::make_shared<std::function<void(const QString &)>>(std::move(done));
    QObject::connect(
        dialog, &QFileDialog::fileSelected, dialog, [path, report](const QString &target) {
            // The dialog already asked before replacing a file of that name.
            if (QFileInfo(target) != QFileInfo(path)) {
                QFile::remove(target);
            }
            const bool copied = QFileInfo(target) == QFileInfo(path) || QFile::copy(path, target);
            if (*report) {
                (*report)(copied ? target : QString());
                *report = nullptr;
            }
        });
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [report] {
        if (*report) {
            (*report)(QString());
            *report = nullptr;
        }
    });
    dialog->open();
    return true;
}

} // namespace platform
