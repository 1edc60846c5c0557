#pragma once

#include "Quillary/Store/SettingsEntry.h"
#include "Quillary/Store/SnippetEntity.h"

#include <QByteArray>
#include <QDateTime>

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace quillary {

// The library as one JSON document: an export, an import, a share payload and the starter
// library. Dates, here and in every snippet, are seconds since 2001-01-01 00:00:00 UTC.
struct DatabaseDump
{
    // The format version every dump written here has; an import refuses later ones.
    static constexpr qint64 currentVersion = 8;
    // Far more JSON values (and separators in texts) than a library of 100,000 snippets holds.
    static constexpr std::size_t maximumValueCount = 20'000'000;

    QDateTime timestamp;
    qint64 version = currentVersion;
    std::vector<SnippetEntity> snippets;
    std::vector<std::shared_ptr<SettingsEntry>> settings;

    // A dump of the snippets made now, in the current version, without settings.
    static DatabaseDump make(std::vector<SnippetEntity> snippets);

    // Members in the order timestamp, version, snippets, settings.
    nlohmann::ordered_json toJson() const;
    // Pretty-printed UTF-8 text. Throws JSONCodingError (encoding).
    QByteArray toUtf8() const;

    // All four members are required, with their types; other members are ignored. Throws
    // DecodingError; one snippet that does not decode fails the whole dump.
    static DatabaseDump fromJson(const nlohmann::ordered_json &json);
    // Parses UTF-8 JSON text (a leading byte-order mark is allowed). Throws JSONCodingError
    // (decoding) for text that is not JSON or holds more than maximumValueCount values,
    // DecodingError for JSON that is not a dump.
    static DatabaseDump fromUtf8(const QByteArray &utf8);
};

} // namespace quillary
