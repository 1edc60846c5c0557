#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace platform {

// Input the runner cannot use as given: unknown actions or parameters, missing or malformed
// values. It is told apart from failures of the intents themselves by its own exit code.
class IntentUsageError : public std::exception
{
public:
    explicit IntentUsageError(QString message);

    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace platform
