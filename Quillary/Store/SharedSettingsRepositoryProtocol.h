#pragma once

#include "Quillary/Store/JSONCoding.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillary {

// The settings the app shares with the share entry and the keyboard. Every value is a string:
// "YES" or "NO" for Booleans, decimal text for integers, JSON text for lists and dictionaries.
// Implementations provide the string reads and writes; the typed forms are built on them here.
class SharedSettingsRepositoryProtocol
{
public:
    virtual ~SharedSettingsRepositoryProtocol() = default;

    // The text under the key; nothing when it is absent (or the suite is not available).
    virtual std::optional<QString> string(const QString &key) const = 0;
    // Stores the text; nothing removes the key.
    virtual void setString(const std::optional<QString> &value, const QString &key) = 0;

    // True only for exactly "YES".
    bool boolean(const QString &key) const;
    void setBoolean(bool value, const QString &key);
    // An optional "+" or "-" and one or more digits 0-9, nothing else, within 64 bits; nothing for
    // any other text or none.
    std::optional<qint64> integer(const QString &key) const;
    void setInteger(qint64 value, const QString &key);

    // Stores the value as pretty-printed JSON text. Throws JSONCodingError when it cannot be
    // encoded; the key then keeps its old value.
    template<typename T>
    void setJSON(const T &value, const QString &key)
    {
        setString(encodeJSON(value), key);
    }

    // The JSON text under the key read as a T; nothing when absent or not JSON of that shape.
    template<typename T>
    std::optional<T> decodedJSON(const QString &key) const
    {
        const std::optional<QString> text = string(key);
        if (!text) {
            return std::nullopt;
        }
        try {
            return decodeJSON<T>(*text);
        } catch (const JSONCodingError &) {
            return std::nullopt;
        }
    }

    // The tag filter of the snippet list; empty when absent or unreadable.
    QStringList selectedSnippetTags() const;
    bool trackUsageOfSharedSnippets() const;
};

} // namespace quillary
