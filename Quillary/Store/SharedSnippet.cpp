/*
 * Turns one published link into a JSON object of three strings and back, reading each member
 * through requiredMember(), so a link with a member missing is not read at all.
 */
#include "Quillary/Store/SharedSnippet.h"

namespace quillary {

nlohmann::ordered_json JSONCoding<SharedSnippet>::encode(const SharedSnippet &value)
{
    // The ordered object keeps its members in the order assigned below.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["shareId"] = JSONCoding<QString>::encode(value.shareId);
    object["snippetId"] = JSONCoding<QString>::encode(value.snippetId);
    object["url"] = JSONCoding<QString>::encode(value.url);
    return object;
}

SharedSnippet JSONCoding<SharedSnippet>::decode(const nlohmann::ordered_json &json)
{
    SharedSnippet result;
    result.shareId = JSONCoding<QString>::decode(requiredMember(json, "shareId"));
    result.snippetId = JSONCoding<QString>::decode(requiredMember(json, "snippetId"));
    result.url = JSONCoding<QString>::decode(requiredMember(json, "url"));
    return result;
}

} // namespace quillary
