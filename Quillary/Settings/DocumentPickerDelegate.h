#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class ViewController;
}

namespace quillary {

class AlertServiceProtocol;
class CloudKitShareServiceProtocol;
class DatabaseDumpServiceProtocol;
class DatabaseImportError;

// What an import asks of the cloud side before it replaces the library: whether the store is the
// cloud-backed one, whether the library has shares, whether the cloud can be reached, and the
// deletion of every share.
class ImportSharesProtocol
{
public:
    virtual ~ImportSharesProtocol() = default;
    virtual bool isCloudContainer() const = 0;
    // Throws when the shares cannot be fetched.
    virtual QCoro::Task<bool> hasShares() = 0;
    virtual QCoro::Task<bool> isCloudReachable() = 0;
    // Throws when a share could not be deleted.
    virtual QCoro::Task<void> deleteAllShares() = 0;
};

// What deleting the shares before an import does: every share of the library ends, the user's own
// deleted and the others' left, each keeping a private copy of its snippets. The share service
// passes over a share it cannot end (it logs it), so the shares are listed again afterwards: one
// that is still there is a failure, and the import does not go on as if it were gone. Throws what
// listing the shares throws, too.
QCoro::Task<void> deleteEveryShare(CloudKitShareServiceProtocol &shareService);

// Imports the picked file into the library. The file is read and checked first, so a file that
// is not a dump of ours shows its message before any question and before a share is deleted;
// only then are the shares asked about, deleted if chosen, and the checked dump stored.
class DocumentPickerDelegate
{
public:
    enum class ShareAnswer { keep, remove, cancel };

    struct Services
    {
        DatabaseDumpServiceProtocol &dumpService;
        AlertServiceProtocol &alerts;
        std::shared_ptr<ImportSharesProtocol> shares;
        // Where alerts and the progress overlay go (the key window's root).
        std::function<platform::ViewController *()> presenter;
    };

    explicit DocumentPickerDelegate(Services services);

    // The picker's answer: the files chosen (only the first is imported).
    QCoro::Task<void> importDatabase(QStringList paths);
    QCoro::Task<ShareAnswer> askToDeleteSharesBeforeImport();

    // The message key pair an import failure shows.
    static std::pair<QString, QString> failureMessage(const DatabaseImportError &error);

private:
    QCoro::Task<void> showMessage(QString title, QString message);

    Services m_services;
};

} // namespace quillary
