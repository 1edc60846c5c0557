#pragma once

#include "Quillary/Store/JSONCoding.h"

#include <QHashFunctions>
#include <QString>

#include <map>

namespace quillary {

// The settings of a user's OpenAI-compatible endpoint. The URL and header values may hold "$KEY",
// which the custom client replaces by the stored key. All four JSON keys are required.
struct CustomAPIConfiguration
{
    QString url;
    std::map<QString, QString> headers;
    QString model;
    // Seconds.
    qint64 requestTimeout = 0;

    bool operator==(const CustomAPIConfiguration &) const = default;
};

size_t qHash(const CustomAPIConfiguration &configuration, size_t seed = 0);

template<>
struct JSONCoding<CustomAPIConfiguration>
{
    static nlohmann::ordered_json encode(const CustomAPIConfiguration &value);
    static CustomAPIConfiguration decode(const nlohmann::ordered_json &json);
};

} // namespace quillary
