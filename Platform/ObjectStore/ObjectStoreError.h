#pragma once

#include <QString>

#include <stdexcept>

namespace platform {

// The one error of the object store. Its message is a plain sentence that may be shown to the
// user; it never holds the secret, the connection string or the object's bytes.
class ObjectStoreError : public std::runtime_error
{
public:
    enum class Code {
        notConfigured, // no object store is set up
        signInFailed, // the identity was refused, or none could be made or kept
        objectNotFound,
        unauthorized, // the object belongs to another identity
        objectTooLarge, // above the store's limit, or above the reader's
        invalidArgument, // a bucket, path or metadata the store does not take
        unavailable, // the server cannot be reached, timed out or is not an object store
        failed,
    };

    ObjectStoreError(Code code, const QString &message);

    Code code() const { return m_code; }
    QString message() const { return m_message; }

private:
    Code m_code;
    QString m_message;
};

} // namespace platform
