/*
 * Holds the form's inputs and works out from them what to hide and whether the form can be
 * confirmed. setValue and setDate publish a changed copy of the list; the constructor's
 * subscription answers with refreshState, which gathers the condition values, finds the ranges the
 * conditions remove from the template and publishes the hidden ids, then the button state.
 * conditionValues and finish take their values through the same submittedValue. Two caches filled
 * by const methods spare repeated work: the resolver's answers per placeholder and the token
 * positions in the template.
 */
#include "Quillary/EditorViews/PlaceholdersFillFormViewModel.h"

#include "Quillary/Placeholders/ConditionalEngine.h"
#include "Quillary/Placeholders/PlaceholdersResolverProtocol.h"
#include "Quillary/Placeholders/TextOccurrences.h"

#include <algorithm>

namespace quillary {

namespace {

// The removed ranges sorted and merged, so that each start is looked up by a binary search.
std::vector<platform::TextRange> mergedRanges(std::vector<platform::TextRange> ranges)
{
    std::sort(ranges.begin(), ranges.end(),
              [](const auto &a, const auto &b) { return a.start < b.start; });
    std::vector<platform::TextRange> merged;
    for (const platform::TextRange &range : ranges) {
        if (range.length <= 0) {
            continue;
        }
        // Ranges that touch or overlap become one, so the result is disjoint: 0 to 5 and 5 to 8
        // give 0 to 8. The larger end is kept because a range can lie inside the one before it: 0
        // to 10 followed by 2 to 5 stays 0 to 10.
        if (!merged.empty() && range.start <= merged.back().end()) {
            merged.back().length = std::max(merged.back().end(), range.end()) - merged.back().start;
        } else {
            merged.push_back(range);
        }
    }
    return merged;
}

// Needs the sorted, disjoint output of mergedRanges. The only candidate is the last range that
// starts at or before the location. With 0 to 5 and 8 to 12, location 9 finds the second range and
// lies in it; 5 and 6 find the first, whose end is exclusive, and lie in none.
bool liesIn(const std::vector<platform::TextRange> &merged, qsizetype location)
{
    auto after = std::upper_bound(merged.begin(), merged.end(), location,
                                  [](qsizetype l, const auto &range) { return l < range.start; });
    if (after == merged.begin()) {
        return false;
    }
    --after;
    return location < after->end();
}

// The pointer leads into the caller's vector, so it is good only while that vector lives and keeps
// its elements in place.
PlaceholderFilledInputData *findInput(std::vector<PlaceholderData> &placeholders,
                                      const QString &placeholderId, const QString &fieldId)
{
    for (PlaceholderData &placeholder : placeholders) {
        if (placeholder.id != placeholderId) {
            continue;
        }
        for (PlaceholderFilledInputData &input : placeholder.inputs) {
            if (input.fieldId == fieldId) {
                return &input;
            }
        }
    }
    return nullptr;
}

} // namespace

PlaceholdersFillFormViewModel::PlaceholdersFillFormViewModel(
    std::vector<PlaceholderData> placeholders, QString templateText,
    const PlaceholdersResolverProtocol &resolver, ShowMultiselect onShowMultiselect,
    Finish onFinish)
    : placeholders(std::move(placeholders))
    , hiddenPlaceholderIds(QSet<QString>())
    , isInsertButtonEnabled(false)
    , m_template(std::move(templateText))
    , m_resolver(resolver)
    , m_onShowMultiselect(std::move(onShowMultiselect))
    , m_onFinish(std::move(onFinish))
{
    // The subscription replays the current list at once; that one is the creator's to refresh.
    bool replayed = false;
    // The plain name would mean the constructor's parameter, which has already been moved from,
    // hence this->. The flag is copied into the lambda, where mutable lets it keep its state
    // between calls.
    m_refreshOnChange = this->placeholders.publisher().sink(
        [this, replayed](const std::vector<PlaceholderData> &) mutable {
            if (!replayed) {
                replayed = true;
                return;
            }
            refreshState();
        });
}

void PlaceholdersFillFormViewModel::showMultiselect(const MultiselectRequest &request) const
{
    if (m_onShowMultiselect) {
        m_onShowMultiselect(request);
    }
}

// Changes a copy and assigns the whole list, because it is the assignment to placeholders that
// reaches the subscribers. The early return matters as much: an echo from a widget publishes
// nothing and so cannot start another round.
template<typename T>
bool PlaceholdersFillFormViewModel::assignInput(const QString &placeholderId,
                                                const QString &fieldId,
                                                T PlaceholderFilledInputData::*member,
                                                const T &value)
{
    std::vector<PlaceholderData> changed = placeholders.value();
    PlaceholderFilledInputData *input = findInput(changed, placeholderId, fieldId);
    if (!input || input->*member == value) {
        return false;
    }
    input->*member = value;
    placeholders = changed;
    return true;
}

bool PlaceholdersFillFormViewModel::setValue(const QString &placeholderId, const QString &fieldId,
                                             const QString &value)
{
    return assignInput(placeholderId, fieldId, &PlaceholderFilledInputData::value, value);
}

// QDateTime compares instants, so the same moment given in another time zone counts as no change.
bool PlaceholdersFillFormViewModel::setDate(const QString &placeholderId, const QString &fieldId,
                                            const QDateTime &date)
{
    return assignInput(placeholderId, fieldId, &PlaceholderFilledInputData::date, date);
}

// The hidden set comes first, since completeness is asked only of shown placeholders: an empty
// combo box in a hidden one does not hold the button back. With no placeholders at all the button
// is enabled.
void PlaceholdersFillFormViewModel::refreshState()
{
    const QSet<QString> hidden = hiddenPlaceholderIdsFor(conditionValues());
    hiddenPlaceholderIds = hidden;
    const std::vector<PlaceholderData> current = placeholders.value();
    const bool enabled
        = std::all_of(current.begin(), current.end(), [&hidden](const PlaceholderData &p) {
              return hidden.contains(p.id) || isComplete(p.inputs);
          });
    isInsertButtonEnabled = enabled;
}

bool PlaceholdersFillFormViewModel::isComplete(
    const std::vector<PlaceholderFilledInputData> &inputs)
{
    for (const PlaceholderFilledInputData &input : inputs) {
        switch (input.configuration.kind()) {
        case FormField::Kind::filePicker:
        case FormField::Kind::checkBox:
            // One such input makes the whole placeholder incomplete, whatever its other inputs
            // hold; the form can then be confirmed only while that placeholder is hidden.
            return false;
        case FormField::Kind::comboBox:
            if (input.value.isEmpty()) {
                return false;
            }
            break;
        case FormField::Kind::textField:
        case FormField::Kind::multilineTextField:
        case FormField::Kind::multiselect:
        case FormField::Kind::datePicker:
            break;
        }
    }
    return true;
}

ConditionValues PlaceholdersFillFormViewModel::conditionValues() const
{
    // The resolver records each placeholder's entries from its own values alone, later ones
    // overwriting earlier ones, so its answer for the whole form is the entries of each placeholder
    // merged in order. A refresh follows one change: only the placeholder whose values changed is
    // asked again (a date's rendering is the costly part).
    ConditionValues values;
    // Built afresh on each call, so entries of placeholders no longer in the list drop out of the
    // cache.
    QHash<QString, ConditionEntries> kept;
    for (const PlaceholderData &placeholder : placeholders.value()) {
        if (placeholder.inputs.empty()) {
            continue;
        }
        const QString &encoded = placeholder.inputs.front().encoded;
        PlaceholderValues submitted;
        submitted.reserve(placeholder.inputs.size());
        for (const PlaceholderFilledInputData &input : placeholder.inputs) {
            submitted.push_back({placeholder.id, input.fieldId, submittedValue(input)});
        }
        auto cached = m_conditionEntries.constFind(placeholder.id);
        ConditionEntries entries;
        if (cached != m_conditionEntries.cend() && cached->encoded == encoded
            && cached->token == placeholder.token && cached->submitted == submitted) {
            entries = *cached;
        } else {
            FormFields fields;
            fields.reserve(placeholder.inputs.size());
            for (const PlaceholderFilledInputData &input : placeholder.inputs) {
                fields.push_back({input.fieldId, input.configuration});
            }
            const DecodedPlaceholderInputsList decoded {
                std::make_shared<const DecodedPlaceholderInputs>(DecodedPlaceholderInputs {
                    placeholder.id, placeholder.token, encoded, std::move(fields)})};
            entries = {placeholder.token, encoded, submitted,
                       m_resolver.formValues(decoded, submitted)};
        }
        for (auto it = entries.values.cbegin(); it != entries.values.cend(); ++it) {
            values.insert(it.key(), it.value());
        }
        kept.insert(placeholder.id, std::move(entries));
    }
    m_conditionEntries = std::move(kept);
    return values;
}

// The reference points into m_starts and is good only until the next call, which may insert and
// move entries. A token the template does not contain is remembered with an empty list, so it is
// not searched for again.
const std::vector<qsizetype> &
PlaceholdersFillFormViewModel::occurrenceStarts(const QString &encoded) const
{
    auto found = m_starts.find(encoded);
    if (found == m_starts.end()) {
        std::vector<qsizetype> starts;
        for (const platform::TextRange &range : literalRanges(m_template, encoded)) {
            starts.push_back(range.start);
        }
        found = m_starts.insert(encoded, std::move(starts));
    }
    return *found;
}

QSet<QString>
PlaceholdersFillFormViewModel::hiddenPlaceholderIdsFor(const ConditionValues &values) const
{
    std::vector<platform::TextRange> removed;
    ConditionalEngine::apply(m_template, {0, m_template.size()}, values, removed);
    QSet<QString> hidden;
    if (removed.empty()) {
        return hidden;
    }
    const std::vector<platform::TextRange> merged = mergedRanges(std::move(removed));
    for (const PlaceholderData &placeholder : placeholders.value()) {
        if (placeholder.inputs.empty()) {
            continue;
        }
        const std::vector<qsizetype> &starts = occurrenceStarts(placeholder.inputs.front().encoded);
        // One surviving occurrence keeps the placeholder shown. With starts 10 and 50, removing 0
        // to 30 leaves the one at 50, so the form still asks for it; removing 40 to 60 as well
        // hides it. The empty test is needed because all_of is true for no elements, which would
        // hide a placeholder that does not occur in the template.
        if (!starts.empty()
            && std::all_of(starts.begin(), starts.end(),
                           [&merged](qsizetype start) { return liesIn(merged, start); })) {
            hidden.insert(placeholder.id);
        }
    }
    return hidden;
}

QString PlaceholdersFillFormViewModel::submittedValue(const PlaceholderFilledInputData &input)
{
    if (input.configuration.kind() != FormField::Kind::datePicker) {
        return input.value;
    }
    // The picker shows the instant on the local clock; that day is what the user chose, and the
    // date placeholder reads the text back as that same day. QDate counts in the Gregorian
    // calendar and arg() writes ASCII digits, so neither the locale's calendar nor its numerals
    // can change the text.
    const QDate day = input.date.toLocalTime().date();
    if (!day.isValid()) {
        return QString();
    }
    const QChar zero = QLatin1Char('0');
    // Padding keeps the widths fixed: 5 March 2024 becomes 2024-03-05, and the year 987 is written
    // 0987.
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, zero)
        .arg(day.month(), 2, 10, zero)
        .arg(day.day(), 2, 10, zero);
}

PlaceholderValues PlaceholdersFillFormViewModel::submittedValues() const
{
    PlaceholderValues values;
    for (const PlaceholderData &placeholder : placeholders.value()) {
        for (const PlaceholderFilledInputData &input : placeholder.inputs) {
            values.push_back({placeholder.id, input.fieldId, submittedValue(input)});
        }
    }
    return values;
}

// Does not look at isInsertButtonEnabled itself; the disabled button is what holds a click back.
// The test spares calling an empty std::function, which would throw.
void PlaceholdersFillFormViewModel::finish()
{
    if (m_onFinish) {
        m_onFinish(submittedValues());
    }
}

// Takes multiselect inputs only, as it reads their configuration. Indexes outside the entries are
// skipped: with Red, Green and Blue, the indexes 2, 0, 7 give "Blue, Red".
QString PlaceholdersFillFormViewModel::multiselectSummary(const PlaceholderFilledInputData &input)
{
    const MultiselectFieldConfiguration &configuration
        = input.configuration.multiselectConfiguration();
    QStringList chosen;
    for (const int index : FormField::multiselectIndexes(input.value)) {
        if (index >= 0 && index < configuration.values.size()) {
            chosen.append(configuration.values.at(index));
        }
    }
    const QString summary = chosen.join(QStringLiteral(", "));
    return summary.isEmpty() ? configuration.title : summary;
}

} // namespace quillary
