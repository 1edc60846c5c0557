#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace quillary {

// Bytes under relative object paths of the public-link object store. Failures are thrown as the
// store reports them; the callers turn them into their own messages.
class SharedSnippetsStorageProtocol
{
public:
    virtual ~SharedSnippetsStorageProtocol() = default;

    virtual QCoro::Task<void> uploadData(QByteArray data, QString relativePath) = 0;
    virtual QCoro::Task<QByteArray> getData(QString relativePath) = 0;
    virtual QCoro::Task<void> deleteData(QString relativePath) = 0;
};

} // namespace quillary
