#pragma once

#include <QString>

#include <stdexcept>

namespace platform {

// The one error type of the persistence layer. Every operation that can fail throws it; the code
// lets callers tell the kinds apart, the message is meant for logs and names the file or attribute.
class PersistenceError : public std::runtime_error
{
public:
    enum class Code {
        CannotCreateFolder, // the folder of a store file cannot be created
        NotADatabase, // the file exists but is not an SQLite database
        ForeignStore, // an SQLite database whose tables are not those of a store of this layer
        UnsafeFile, // a link, a special file or a file of another user where a store file belongs
        ReadOnly, // the store file or its folder cannot be written
        OpenFailed, // SQLite could not open or prepare the file
        NewerModelVersion, // the file was written by a newer model version
        MigrationFailed, // a migration step failed; the file is unchanged
        StoresNotLoaded, // an operation ran before loadStores() succeeded
        UnknownEntity, // a name that the model does not have
        UnknownAttribute, // an attribute that the entity does not have
        UnknownStore, // a store name or object ID of no loaded store
        InvalidValue, // a value that does not fit the attribute's type
        InvalidObject, // an object of another context, or deleted
        SaveFailed, // the transaction was rolled back
        FetchFailed, // SQLite reported an error while reading
    };

    PersistenceError(Code code, const QString &message);

    Code code() const { return m_code; }
    QString message() const { return m_message; }
    static QString codeName(Code code);

private:
    Code m_code;
    QString m_message;
};

} // namespace platform
