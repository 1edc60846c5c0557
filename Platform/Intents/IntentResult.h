#pragma once

#include "Platform/Intents/Entity.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace platform {

// What an intent gives back: nothing, a text, a list of texts, an entity or a list of entities,
// optionally with a dialog text for people.
class IntentResult
{
public:
    using Value = std::variant<std::monostate, QString, QStringList, Entity, std::vector<Entity>>;

    // The empty result: no value, no dialog.
    IntentResult() = default;
    explicit IntentResult(Value value, std::optional<QString> dialog = std::nullopt);

    const Value &value() const { return m_value; }
    const std::optional<QString> &dialog() const { return m_dialog; }

private:
    Value m_value;
    std::optional<QString> m_dialog;
};

} // namespace platform
