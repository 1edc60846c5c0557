#pragma once

#include "Quillary/Store/JSONCoding.h"

#include <QString>

namespace quillary {

// One published public link of a snippet, as the settings keep it under "sharedSnippets".
struct SharedSnippet
{
    QString shareId; // the object's id in the public-link storage
    QString snippetId;
    QString url; // the full public link

    bool operator==(const SharedSnippet &) const = default;
};

// Members "shareId", "snippetId" and "url", written in that order; all three are required.
template<>
struct JSONCoding<SharedSnippet>
{
    static nlohmann::ordered_json encode(const SharedSnippet &value);
    static SharedSnippet decode(const nlohmann::ordered_json &json);
};

} // namespace quillary
