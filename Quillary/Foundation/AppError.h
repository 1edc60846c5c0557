#pragma once

#include "Quillary/Foundation/QuillaryError.h"

namespace quillary {

// A failure of the app itself that no more specific error describes.
class AppError : public QuillaryError
{
public:
    enum class Kind { unknown };

    // Described as "Unknown error: " followed by exactly the text (also when it is empty).
    static AppError unknown(const QString &text);

    Kind kind() const { return m_kind; }
    QString text() const { return m_text; }

    bool operator==(const AppError &other) const
    {
        return m_kind == other.m_kind && m_text == other.m_text;
    }

private:
    AppError(Kind kind, QString text, QString description);

    Kind m_kind;
    QString m_text;
};

} // namespace quillary
