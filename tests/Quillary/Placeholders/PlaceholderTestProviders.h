#pragma once

#include "Quillary/Foundation/DateProviderProtocol.h"
#include "Quillary/Foundation/LanguagesProviderProtocol.h"
#include "Quillary/Placeholders/BasePlaceholder.h"
#include "Quillary/Placeholders/PlaceholderValidationError.h"

#include <QMap>

#include <memory>

namespace quillary::testing {

class FixedDateProvider : public DateProviderProtocol
{
public:
    explicit FixedDateProvider(QDateTime date)
        : m_date(std::move(date))
    { }
    QDateTime currentDate() const override { return m_date; }

private:
    QDateTime m_date;
};

// A few English language names; any other name is taken as a locale identifier, so tables can
// name locales directly ("th_TH", "pl").
class FixedLanguagesProvider : public LanguagesProviderProtocol
{
public:
    platform::Locale locale(const QString &languageName) const override
    {
        static const QMap<QString, QString> known {
            {QStringLiteral("english"), QStringLiteral("en")},
            {QStringLiteral("french"), QStringLiteral("fr")},
            {QStringLiteral("german"), QStringLiteral("de")},
        };
        return platform::Locale(known.value(languageName.toLower(), languageName));
    }
    QString currentLanguageName() const override { return QStringLiteral("English"); }
    QStringList allLanguageNames() const override
    {
        return {QStringLiteral("English"), QStringLiteral("French"), QStringLiteral("German")};
    }
};

inline std::shared_ptr<FixedDateProvider> fixedDate(const QDateTime &date)
{
    return std::make_shared<FixedDateProvider>(date);
}

inline std::shared_ptr<FixedLanguagesProvider> fixedLanguages()
{
    return std::make_shared<FixedLanguagesProvider>();
}

// The configuration form's values for one placeholder, in field order.
inline PlaceholderValues formValues(const QStringList &fieldIds, const QStringList &values)
{
    PlaceholderValues out;
    for (qsizetype i = 0; i < fieldIds.size(); ++i) {
        out.push_back({QString(), fieldIds.at(i), i < values.size() ? values.at(i) : QString()});
    }
    return out;
}

// Resolves with input (or without when `inputs` is absent) and counts the completions.
struct Resolution
{
    QString value;
    int completions = 0;
};

inline Resolution resolveOnce(const PlaceholderProtocol &placeholder, const QString &encoded,
                              const std::optional<PlaceholderParameters> &inputs)
{
    Resolution result;
    const auto completion = [&result](const QString &value) {
        result.value = value;
        ++result.completions;
    };
    if (inputs) {
        placeholder.resolve(encoded, *inputs, completion);
    } else {
        placeholder.resolve(encoded, completion);
    }
    return result;
}

// The message a validation throws, or nothing when it accepts.
inline std::optional<QString> validationMessage(const PlaceholderProtocol &placeholder,
                                                const PlaceholderValues &values)
{
    try {
        placeholder.validate(values);
    } catch (const PlaceholderValidationError &error) {
        return error.errorDescription();
    }
    return std::nullopt;
}

} // namespace quillary::testing
