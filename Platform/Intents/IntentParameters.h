#pragma once

#include "Platform/Intents/ParameterValue.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace platform {

// The values an intent runs with, by parameter key. Reading a value of another type than the one
// stored gives nothing.
class IntentParameters
{
public:
    void set(const QString &key, ParameterValue value);
    bool has(const QString &key) const;
    ParameterValue value(const QString &key) const;

    std::optional<QString> text(const QString &key) const;
    std::optional<QStringList> texts(const QString &key) const;
    // An absent flag reads as false; give the parameter a default to change that.
    bool flag(const QString &key) const;
    std::optional<Entity> entity(const QString &key) const;
    std::optional<std::vector<Entity>> entities(const QString &key) const;

private:
    std::map<QString, ParameterValue> m_values;
};

} // namespace platform
