/*
 * Codes the token counts of an answer under their JSON names. The prompt and total counts are
 * required, while a missing completion count stays nullopt, so it can be told from a reported 0.
 */
#include "Quillary/AI/UsageResult.h"

#include "Quillary/AI/WireCoding.h"

namespace quillary {

nlohmann::ordered_json JSONCoding<UsageResult>::encode(const UsageResult &value)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["prompt_tokens"] = JSONCoding<qint64>::encode(value.promptTokens);
    wire::encodeOptionalMember(object, "completion_tokens", value.completionTokens);
    object["total_tokens"] = JSONCoding<qint64>::encode(value.totalTokens);
    return object;
}

UsageResult JSONCoding<UsageResult>::decode(const nlohmann::ordered_json &json)
{
    UsageResult usage;
    usage.promptTokens = wire::decodeMember<qint64>(json, "prompt_tokens");
    usage.completionTokens = wire::decodeOptionalMember<qint64>(json, "completion_tokens");
    // Taken as sent, without a comparison to the other two counts or a check of its sign;
    // OpenAIApi::send adds it to the stored total only when it is above 0.
    usage.totalTokens = wire::decodeMember<qint64>(json, "total_tokens");
    return usage;
}

} // namespace quillary
