#pragma once

#include "Quillary/Store/JSONCoding.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillary {

// The settings the app shares with the share entry and the keyboard. Every value is a string:
// "YES" or "NO" for Booleans, decimal text for integers, JSON text for lists and dictionaries.
// Implementations provide the string reads and writes; the typed forms are built on them here.
//
// Every write tells whether it was stored; when it was not, lastError() says why. Several
// processes share the suite, so a value that is changed from its previous value (a counter, a
// list) is changed with one of the update forms, which read and write it in one step that no
// other writer can fall between.
class SharedSettingsRepositoryProtocol
{
public:
    virtual ~SharedSettingsRepositoryProtocol() = default;

    // The text under the key; nothing when it is absent (or the suite is not available).
    virtual std::optional<QString> string(const QString &key) const = 0;
    // Stores the text; nothing removes the key.
    virtual bool setString(const std::optional<QString> &value, const QString &key) = 0;
    // What updateString() makes of the stored text (nothing when absent): the new text, or
    // nothing to remove the key.
    using StringUpdate
        = std::function<std::optional<QString>(const std::optional<QString> &stored)>;
    // Replaces the text by what `change` makes of the text as stored at this moment. `change`
    // must not use this repository. An exception thrown by `change` passes through; nothing is
    // stored then.
    virtual bool updateString(const QString &key, const StringUpdate &change) = 0;
    // Why the last write failed.
    virtual QString lastError() const = 0;
    // False when the suite could not be opened: every read gives nothing and every write fails.
    virtual bool isAvailable() const { return true; }

    // True only for exactly "YES".
    bool boolean(const QString &key) const;
    bool setBoolean(bool value, const QString &key);
    // An optional "+" or "-" and one or more digits 0-9, nothing else, within 64 bits; nothing for
    // any other text or none.
    std::optional<qint64> integer(const QString &key) const;
    // The same reading of a text, for numbers the user types where a setting keeps them.
    static std::optional<qint64> parseInteger(const QString &text);
    bool setInteger(qint64 value, const QString &key);
    // Adds to the integer as stored (absent or unreadable counts as 0), staying inside 64 bits;
    // the new value, or nothing when it could not be stored.
    std::optional<qint64> addToInteger(const QString &key, qint64 amount);

    // Stores the value as pretty-printed JSON text. Throws JSONCodingError when it cannot be
    // encoded; the key then keeps its old value.
    template<typename T>
    bool setJSON(const T &value, const QString &key)
    {
        return setString(encodeJSON(value), key);
    }

    // Replaces the JSON value by what `change` makes of the value as stored, read as a T (a
    // default T when absent or not JSON of that shape). Throws JSONCodingError when the new value
    // cannot be encoded; the key then keeps its old value.
    template<typename T>
    bool updateJSON(const QString &key, const std::function<T(T stored)> &change)
    {
        return updateString(key, [&change](const std::optional<QString> &text) {
            T stored {};
            if (text) {
                try {
                    stored = decodeJSON<T>(*text);
                } catch (const JSONCodingError &) {
                    // An unreadable value is replaced, as a plain write would replace it.
                }
            }
            return std::optional<QString>(encodeJSON(change(std::move(stored))));
        });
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
