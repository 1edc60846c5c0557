#pragma once

#include "Quillary/EditorViews/MultiselectRequest.h"
#include "Quillary/Placeholders/ConditionExpression.h"
#include "Quillary/Placeholders/PlaceholderProtocol.h"
#include "Quillary/Placeholders/PlaceholderRecords.h"

#include "Platform/Combine/Cancellable.h"
#include "Platform/Combine/Published.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quillary {

class PlaceholdersResolverProtocol;

// The state of the fill form: the occurrences and their inputs, which of them lie in conditional
// branches the current values do not take (hidden), and whether the form can be confirmed. Every
// assignment of `placeholders` is followed by refreshState(). The conditions see exactly what
// the expansion will see: the resolver builds the condition values from the same triples that
// finish() hands back. Main thread only.
class PlaceholdersFillFormViewModel
{
public:
    using ShowMultiselect = std::function<void(const MultiselectRequest &)>;
    using Finish = std::function<void(const PlaceholderValues &)>;

    // Nothing is hidden and the button is disabled until the creator calls refreshState().
    PlaceholdersFillFormViewModel(std::vector<PlaceholderData> placeholders, QString templateText,
                                  const PlaceholdersResolverProtocol &resolver,
                                  ShowMultiselect onShowMultiselect, Finish onFinish);
    PlaceholdersFillFormViewModel(const PlaceholdersFillFormViewModel &) = delete;
    PlaceholdersFillFormViewModel &operator=(const PlaceholdersFillFormViewModel &) = delete;

    platform::Published<std::vector<PlaceholderData>> placeholders;
    platform::Published<QSet<QString>> hiddenPlaceholderIds;
    platform::Published<bool> isInsertButtonEnabled;

    // The text the conditional blocks are evaluated over; fixed while the form is open.
    const QString &templateText() const { return m_template; }
    void showMultiselect(const MultiselectRequest &request) const;

    // What a view binding writes back for one input; false (and nothing assigned) when there is
    // no such input or the value is already the same.
    bool setValue(const QString &placeholderId, const QString &fieldId, const QString &value);
    bool setDate(const QString &placeholderId, const QString &fieldId, const QDateTime &date);

    void refreshState();
    // File pickers and check boxes cannot be filled here, and a choice must be made; text, dates
    // and multiselects are always complete.
    static bool isComplete(const std::vector<PlaceholderFilledInputData> &inputs);
    // The values the conditional blocks compare for the current inputs.
    ConditionValues conditionValues() const;
    // The placeholders every occurrence of which lies in what the conditions remove.
    QSet<QString> hiddenPlaceholderIdsFor(const ConditionValues &values) const;
    // A date is the calendar day the picker shows, "yyyy-MM-dd" in the Gregorian calendar with
    // ASCII digits, whatever the user's locale; every other input its value.
    static QString submittedValue(const PlaceholderFilledInputData &input);
    // One triple per input of every placeholder, hidden ones included, in order.
    PlaceholderValues submittedValues() const;
    // Hands submittedValues() to the finish callback.
    void finish();

    // The text of a multiselect row: the chosen entries in the order the value names them,
    // joined by ", ", or the field's title when none of them exists.
    static QString multiselectSummary(const PlaceholderFilledInputData &input);

private:
    template<typename T>
    bool assignInput(const QString &placeholderId, const QString &fieldId,
                     T PlaceholderFilledInputData::*member, const T &value);
    const std::vector<qsizetype> &occurrenceStarts(const QString &encoded) const;

    QString m_template;
    const PlaceholdersResolverProtocol &m_resolver;
    ShowMultiselect m_onShowMultiselect;
    Finish m_onFinish;
    // What the resolver recorded for one placeholder's values, kept until they change.
    struct ConditionEntries
    {
        QString token;
        QString encoded;
        PlaceholderValues submitted;
        ConditionValues values;
    };
    mutable QHash<QString, ConditionEntries> m_conditionEntries;
    // The template never changes, so each token is searched for once.
    mutable QHash<QString, std::vector<qsizetype>> m_starts;
    platform::Cancellable m_refreshOnChange;
};

} // namespace quillary
