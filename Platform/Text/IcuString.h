#pragma once

#include <QString>

#include <unicode/unistr.h>

namespace platform::icustring {

// A read-only ICU view of the QString's UTF-16 buffer: no copy is made. The QString must stay alive
// and unchanged while the view is used; ICU copies on write, so the view can never change the
// QString.
inline icu::UnicodeString view(const QString &text)
{
    // constData(), not utf16(): the latter may reallocate a string that does not own its buffer.
    return icu::UnicodeString(false, reinterpret_cast<const char16_t *>(text.constData()),
                              static_cast<int32_t>(text.size()));
}

inline QString toQString(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// ICU counts in int32_t; longer texts cannot be handed to it.
inline bool fits(const QString &text)
{
    return text.size() <= INT32_MAX;
}

} // namespace platform::icustring
