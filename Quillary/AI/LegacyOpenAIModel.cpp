/*
 * Maps the legacy model choices to identifiers and display names through one constant table.
 * Lookups by model index the table, while lookups by text scan it from the top. The JSON form is
 * the identifier, and an unknown one throws on decoding.
 */
#include "Quillary/AI/LegacyOpenAIModel.h"

#include "Quillary/AI/AIProvider.h"

namespace quillary {

namespace {

// Both texts are read as Latin-1. A null displayName marks the row whose shown name comes from
// AIProvider instead.
struct Row
{
    LegacyOpenAIModel model;
    const char *identifier;
    const char *displayName;
};

// Row n must hold the enumerator with value n: gpt5 has the value 6 and sits in rows[6]. A new
// model needs a row at its enumerator's position and a larger size here and in
// allLegacyOpenAIModels.
constexpr std::array<Row, 13> rows {{
    {LegacyOpenAIModel::gpt55, "gpt-5.5", "GPT-5.5"},
    {LegacyOpenAIModel::gpt55Pro, "gpt-5.5-pro", "GPT-5.5 Pro"},
    {LegacyOpenAIModel::gpt54, "gpt-5.4", "GPT-5.4"},
    {LegacyOpenAIModel::gpt54Pro, "gpt-5.4-pro", "GPT-5.4 Pro"},
    {LegacyOpenAIModel::gpt54Mini, "gpt-5.4-mini", "GPT-5.4 mini"},
    {LegacyOpenAIModel::gpt54Nano, "gpt-5.4-nano", "GPT-5.4 nano"},
    {LegacyOpenAIModel::gpt5, "gpt-5", "GPT-5"},
    {LegacyOpenAIModel::gpt5Mini, "gpt-5-mini", "GPT-5 mini"},
    {LegacyOpenAIModel::gpt5Nano, "gpt-5-nano", "GPT-5 nano"},
    {LegacyOpenAIModel::gpt41, "gpt-4.1", "GPT-4.1"},
    {LegacyOpenAIModel::gpt4omniMini, "gpt-4o-mini", "GPT-4o mini"},
    {LegacyOpenAIModel::gpt4, "gpt-4", "GPT-4"},
    {LegacyOpenAIModel::custom, "custom", nullptr},
}};

// The index is not checked, so the model must be a declared enumerator.
const Row &rowOf(LegacyOpenAIModel model)
{
    return rows[static_cast<size_t>(model)];
}

} // namespace

const std::array<LegacyOpenAIModel, 13> &allLegacyOpenAIModels()
{
    // Filled from the table on the first call, which C++ makes thread-safe for a local static; the
    // returned reference stays valid until the program exits.
    static const std::array<LegacyOpenAIModel, 13> all = [] {
        std::array<LegacyOpenAIModel, 13> models {};
        for (size_t index = 0; index < rows.size(); ++index) {
            models[index] = rows[index].model;
        }
        return models;
    }();
    return all;
}

QString toRaw(LegacyOpenAIModel model)
{
    return QString::fromLatin1(rowOf(model).identifier);
}

std::optional<LegacyOpenAIModel> legacyOpenAIModelFromRaw(const QString &raw)
{
    for (const Row &row : rows) {
        // Identifiers match exactly, unlike display names: "GPT-5" finds nothing here, while
        // legacyModelIdentifierForDisplayName turns it into "gpt-5".
        if (raw == QLatin1String(row.identifier)) {
            return row.model;
        }
    }
    return std::nullopt;
}

QString displayName(LegacyOpenAIModel model)
{
    const Row &row = rowOf(model);
    return row.displayName ? QString::fromLatin1(row.displayName)
                           : shownName(AIProvider::customAPI);
}

std::optional<QString> legacyModelIdentifierForDisplayName(const QString &text)
{
    for (const Row &row : rows) {
        // The null test does more than skip custom: QLatin1String makes an empty string of a null
        // pointer, so without it an empty text would match that row.
        if (row.displayName
            && text.compare(QLatin1String(row.displayName), Qt::CaseInsensitive) == 0) {
            return QString::fromLatin1(row.identifier);
        }
    }
    return std::nullopt;
}

nlohmann::ordered_json JSONCoding<LegacyOpenAIModel>::encode(LegacyOpenAIModel model)
{
    return JSONCoding<QString>::encode(toRaw(model));
}

LegacyOpenAIModel JSONCoding<LegacyOpenAIModel>::decode(const nlohmann::ordered_json &json)
{
    const QString raw = JSONCoding<QString>::decode(json);
    const std::optional<LegacyOpenAIModel> model = legacyOpenAIModelFromRaw(raw);
    if (!model) {
        throw JSONCodingError::decoding(QStringLiteral("unknown legacy model ") + raw);
    }
    return *model;
}

} // namespace quillary
