#pragma once

#include "Quillary/Placeholders/PlaceholderProtocol.h"

namespace quillary {

// The markers written in place of a value that cannot be produced.
struct PlaceholderMarkers
{
    QString errorString = QStringLiteral("#ERROR#");
    QString noSelectionError = QStringLiteral("#PLEASE SELECT TEXT#");
    QString noTextInClipboardError = QStringLiteral("#NO TEXT IN CLIPBOARD#");
};

// Splits an occurrence into the identifier and its parameter values. "\|" stands for a "|"
// inside a value; every other character, a backslash included, stands for itself. A text that is
// no token of the kind is split as a whole.
QStringList splitPlaceholderComponents(const QString &encoded, const QString &token);

// Reads one parameter by key. Trimmed: white space and line breaks removed, nothing when the key
// is absent or nothing is left. Untrimmed: the value as it is, nothing when absent or empty.
std::optional<QString> parameterValue(const PlaceholderParameters &parameters, const QString &key,
                                      bool trimmed);
// The same over the configuration form's values: the first value whose field id is the key.
std::optional<QString> parameterValue(const PlaceholderValues &values, const QString &key,
                                      bool trimmed);

// The base of every placeholder kind: writes a token from its configuration values and reads the
// values back. A kind must provide its identifier, its configuration fields and the default of
// each field; everything else has a default here.
class BasePlaceholder : public PlaceholderProtocol
{
public:
    explicit BasePlaceholder(PlaceholderMarkers markers = {});

    const QString &errorString() const { return m_markers.errorString; }
    const QString &noSelectionError() const { return m_markers.noSelectionError; }
    const QString &noTextInClipboardError() const { return m_markers.noTextInClipboardError; }

    QString token() const override = 0;
    FormFields configurationFields(const std::optional<QStringList> &values) const override = 0;
    virtual QString defaultValue(const QString &fieldId) const = 0;

    FormFields inputFields(const QString &encoded) const override;
    // The kind's label.
    QString title(const QString &encoded) const override;
    bool matches(const QString &encoded) const override;
    // Accepts everything.
    void validate(const PlaceholderValues &values) const override;
    virtual bool shouldEncode(const QString &fieldId, const QString &value,
                              const PlaceholderValues &values) const;
    virtual bool trimsValue(const QString &fieldId) const;
    QString encode(const PlaceholderValues &values) const override;
    // Field id to value; empty for a token of another kind or one with more values than fields.
    virtual PlaceholderParameters parameters(const QString &encoded) const;
    std::optional<QString> updatedTemplateAfterUse(const QString &templateText,
                                                   bool isRichText) const override;
    // The icon of the kind named by `token`.
    std::optional<QString> iconName() const override;

    // A kind that needs input leaves an occurrence as written when it is asked to resolve
    // without input, so the automatic pass never waits for it.
    void resolve(const QString &encoded, PlaceholderCompletion completion) const override;
    // A kind without input resolves from the form as it would without it.
    void resolve(const QString &encoded, const PlaceholderParameters &inputs,
                 PlaceholderCompletion completion) const override;

protected:
    // The split pieces of a token (kind first) by the ids of the fields they belong to, in order.
    PlaceholderParameters parametersOf(const QStringList &pieces,
                                       const QStringList &fieldIds) const;

private:
    PlaceholderMarkers m_markers;
};

} // namespace quillary
