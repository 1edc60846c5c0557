#pragma once

#include "Quillary/Editor/FormField.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace quillary {

// One value of a placeholder's configuration form: which occurrence, which field, what text.
struct PlaceholderValue
{
    QString placeholderId;
    QString fieldId;
    QString value;
    bool operator==(const PlaceholderValue &) const = default;
};
using PlaceholderValues = std::vector<PlaceholderValue>;

// Field id to text: the parameters of a token, or the values the user entered for one occurrence.
using PlaceholderParameters = QMap<QString, QString>;

using PlaceholderCompletion = std::function<void(const QString &)>;

// The interface every placeholder kind answers. In the program's vocabulary `token` is the kind
// identifier and `encoded` one whole occurrence, from "{@" to "@}".
class PlaceholderProtocol
{
public:
    virtual ~PlaceholderProtocol() = default;

    virtual QString token() const = 0;
    virtual bool matches(const QString &encoded) const = 0;
    // Writes the token from the values of the configuration form, in field order.
    virtual QString encode(const PlaceholderValues &values) const = 0;
    // The fields of the configuration form. `values` are the parameter texts of an existing
    // token, or absent for a new placeholder.
    virtual FormFields configurationFields(const std::optional<QStringList> &values) const = 0;
    // What the fill form asks for one occurrence; empty when it needs no input.
    virtual FormFields inputFields(const QString &encoded) const = 0;
    virtual std::optional<QString> iconName() const = 0;
    virtual QString title(const QString &encoded) const = 0;
    // A new template after the snippet was used (an auto-incrementing number moves on), or none.
    virtual std::optional<QString> updatedTemplateAfterUse(const QString &templateText,
                                                           bool isRichText) const = 0;
    // The value of an occurrence that needs no input. The completion is called exactly once,
    // possibly on another thread.
    virtual void resolve(const QString &encoded, PlaceholderCompletion completion) const = 0;
    // The value of an occurrence from what the user entered. The completion is called exactly
    // once.
    virtual void resolve(const QString &encoded, const PlaceholderParameters &inputs,
                         PlaceholderCompletion completion) const = 0;
    // Checks the configuration values; throws PlaceholderValidationError with the message the
    // form shows.
    virtual void validate(const PlaceholderValues &values) const = 0;
};

// The placeholders that read the text selected in the host program; the resolver sets the
// callback before it resolves.
class SelectedTextDependent
{
public:
    virtual ~SelectedTextDependent() = default;
    virtual void setSelectedText(std::function<std::optional<QString>()> selectedText) = 0;
    virtual std::function<std::optional<QString>()> selectedText() const = 0;
};

} // namespace quillary
