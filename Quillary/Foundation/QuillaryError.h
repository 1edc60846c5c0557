#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace quillary {

// The base of every error the app throws: a description for people that is never absent (it may
// be empty), also given as UTF-8 by what().
class QuillaryError : public std::exception
{
public:
    QString errorDescription() const { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

protected:
    explicit QuillaryError(QString description);

private:
    QString m_description;
    QByteArray m_utf8;
};

} // namespace quillary
