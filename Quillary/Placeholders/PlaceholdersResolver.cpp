#include "Quillary/Placeholders/PlaceholdersResolver.h"

#include "Quillary/Foundation/DispatchGroupProtocol.h"
#include "Quillary/Foundation/LanguagesProvider.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Placeholders/AttributedTextOperations.h"
#include "Quillary/Placeholders/AutomaticPlaceholderPass.h"
#include "Quillary/Placeholders/ChoiceValues.h"
#include "Quillary/Placeholders/ConditionalEngine.h"
#include "Quillary/Placeholders/DecimalInteger.h"
#include "Quillary/Placeholders/HyperlinkPlaceholder.h"
#include "Quillary/Placeholders/HyperlinkResolvedData.h"
#include "Quillary/Placeholders/MemorySnippetLibrarySnapshot.h"
#include "Quillary/Placeholders/MultiselectPlaceholder.h"
#include "Quillary/Placeholders/PlaceholderRegex.h"
#include "Quillary/Placeholders/ResolutionSteps.h"
#include "Quillary/Placeholders/RichTextEncoding.h"
#include "Quillary/Placeholders/SelectableDatePlaceholder.h"
#include "Quillary/Placeholders/SelectableValuePlaceholder.h"
#include "Quillary/Placeholders/SnippetReferencePlaceholder.h"
#include "Quillary/Placeholders/TextOccurrences.h"
#include "Quillary/Placeholders/TextRewriter.h"
#include "Quillary/Placeholders/VariableReferencePlaceholder.h"

#include <QHash>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <atomic>

namespace quillary {

namespace {

using Dictionary = PlaceholdersResolverProtocol::Dictionary;

const QString selectedValuesKey = QStringLiteral("selectedValues");
const QString valuesKey = QStringLiteral("values");
const QString stringValueSuffix = QStringLiteral("-string-value");
const QString variableReferenceKind = QStringLiteral("variable-reference");

QString trimmedOrEmpty(const QString &text)
{
    return trimmedNonEmpty(text).value_or(QString());
}

bool isInputKind(const QString &token)
{
    return PlaceholdersResolver::inputKinds().contains(token);
}

// The first parameter of a token: the title of an input placeholder.
std::optional<QString> tokenTitle(const QString &encoded, const QString &token)
{
    const QStringList pieces = splitPlaceholderComponents(encoded, token);
    if (pieces.size() < 2) {
        return std::nullopt;
    }
    return pieces.at(1);
}

const SelectableValuePlaceholder &selectableReader()
{
    static const SelectableValuePlaceholder selectable;
    return selectable;
}

// The options of a choice token, from its "values" parameter.
QStringList options(const QString &encoded, PlaceholderType type)
{
    static const MultiselectPlaceholder multiselect;
    const PlaceholderParameters parameters = type == PlaceholderType::multiselect
        ? multiselect.parameters(encoded)
        : selectableReader().parameters(encoded);
    return choiceItems(parameterValue(parameters, valuesKey, true));
}

std::vector<qint64> optionIndexes(const QString &input)
{
    std::vector<qint64> indexes;
    for (const QString &piece : input.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (const std::optional<qint64> index = parseDecimalInteger(piece)) {
            indexes.push_back(*index);
        }
    }
    return indexes;
}

// The entered values by placeholder id, field id to value; a later value for a field wins.
QHash<QString, PlaceholderParameters> collectInputs(const PlaceholderValues &values)
{
    QHash<QString, PlaceholderParameters> inputs;
    for (const PlaceholderValue &value : values) {
        inputs[value.placeholderId].insert(value.fieldId, value.value);
    }
    return inputs;
}

// Sorted, merged removed ranges, for asking whether an index lies in one of them.
class RemovedRanges
{
public:
    explicit RemovedRanges(std::vector<platform::TextRange> ranges)
    {
        std::sort(ranges.begin(), ranges.end(),
                  [](const auto &a, const auto &b) { return a.start < b.start; });
        for (const platform::TextRange &range : ranges) {
            if (range.length <= 0) {
                continue;
            }
            if (!m_ranges.empty() && range.start <= m_ranges.back().end()) {
                m_ranges.back().length
                    = std::max(m_ranges.back().end(), range.end()) - m_ranges.back().start;
            } else {
                m_ranges.push_back(range);
            }
        }
    }

    bool isEmpty() const { return m_ranges.empty(); }

    bool contains(qsizetype location) const
    {
        auto after
            = std::upper_bound(m_ranges.begin(), m_ranges.end(), location,
                               [](qsizetype l, const auto &range) { return l < range.start; });
        if (after == m_ranges.begin()) {
            return false;
        }
        --after;
        return location >= after->start && location < after->end();
    }

private:
    std::vector<platform::TextRange> m_ranges;
};

// The variables some variable reference of the text names. The reference pass searches the text
// once per variable, so leaving out the ones nobody references keeps it from growing with the
// square of the inputs. Names whose case folding ICU and Qt might see differently are kept.
std::vector<ResolvedTextVariable> referencedVariables(const QString &text,
                                                      const std::vector<ResolvedTextVariable> &all)
{
    if (all.empty() || !text.contains(QStringLiteral("{@variable-reference"))) {
        return {};
    }
    QSet<QString> names;
    if (const std::optional<PlaceholderPattern> regex = placeholderRegex({variableReferenceKind})) {
        for (const platform::RegexMatch &match : regex->allMatches(text)) {
            if (const std::optional<QString> name
                = tokenTitle(match.captured(), variableReferenceKind)) {
                names.insert(name->toCaseFolded());
            }
        }
    }
    std::vector<ResolvedTextVariable> kept;
    for (const ResolvedTextVariable &variable : all) {
        const QString name = tokenTitle(variable.encoded, variable.token).value_or(QString());
        const bool plainAscii = std::all_of(name.begin(), name.end(), [](QChar c) {
            return c.unicode() < 0x80 && c != QLatin1Char('\\') && c != QLatin1Char('|');
        });
        if (!plainAscii || names.contains(name.toCaseFolded())) {
            kept.push_back(variable);
        }
    }
    return kept;
}

QString conditionValueOf(const QString &input, const QString &encoded, PlaceholderType type)
{
    if (type == PlaceholderType::multiselect) {
        QStringList positions;
        for (const qint64 index : optionIndexes(input)) {
            if (index < std::numeric_limits<qint64>::max()) {
                positions.append(QString::number(index + 1));
            }
        }
        return positions.join(QLatin1Char(','));
    }
    if (type == PlaceholderType::selectableValue) {
        const qsizetype position = options(encoded, type).indexOf(input);
        return position < 0 ? QString() : QString::number(position + 1);
    }
    return input;
}

std::optional<QString> resolvedValueOf(const QString &input, const QString &encoded,
                                       PlaceholderType type)
{
    if (type == PlaceholderType::selectableValue) {
        return input;
    }
    if (type == PlaceholderType::multiselect) {
        const QStringList items = options(encoded, type);
        QStringList chosen;
        for (const qint64 index : optionIndexes(input)) {
            if (index >= 0 && index < items.size()) {
                chosen.append(items.at(static_cast<qsizetype>(index)));
            }
        }
        return chosen.join(QLatin1Char(','));
    }
    return std::nullopt;
}

void recordConditionValueOf(ConditionValues &values, PlaceholderType type, const QString &encoded,
                            const PlaceholderParameters &inputs, const QString &value)
{
    const std::optional<QString> title = tokenTitle(encoded, placeholderType::toRaw(type));
    if (!title) {
        return;
    }
    QString source = value;
    if (type == PlaceholderType::selectableValue) {
        source = selectableReader().choice(encoded, inputs);
    } else if (type == PlaceholderType::multiselect) {
        source = trimmedOrEmpty(inputs.value(selectedValuesKey));
    }
    values.insert(*title, conditionValueOf(source, encoded, type));
    if (const std::optional<QString> text = resolvedValueOf(source, encoded, type)) {
        values.insert(*title + stringValueSuffix, *text);
    }
}

// What an input placeholder will resolve to from the form's values, without resolving it: a date
// is compared in its written form, as after resolution, and a multi-line text with its line breaks.
QString previewValue(PlaceholderType type, const PlaceholderPrototype &prototype,
                     const QString &encoded, const PlaceholderParameters &inputs,
                     const QString &entered)
{
    if (type == PlaceholderType::selectableDate) {
        if (const auto *date = dynamic_cast<const SelectableDatePlaceholder *>(prototype.get())) {
            return date->formattedDate(encoded, inputs);
        }
        static const SelectableDatePlaceholder fallback(std::make_shared<LanguagesProvider>());
        return fallback.formattedDate(encoded, inputs);
    }
    if (type == PlaceholderType::multilineTextVariable) {
        return expandLineBreakEscapes(entered);
    }
    return entered;
}

// The condition values of the form's values, in their order, so that of two inputs with one title
// the later one wins. An input already resolved counts with its resolved value.
ConditionValues formValuesOf(const Dictionary &placeholders,
                             const DecodedPlaceholderInputsList &inputs,
                             const PlaceholderValues &values,
                             const QHash<QString, QString> &resolved = {})
{
    QHash<QString, std::shared_ptr<const DecodedPlaceholderInputs>> byId;
    for (const auto &decoded : inputs) {
        if (decoded && decoded->token != variableReferenceKind && isInputKind(decoded->token)) {
            byId.insert(decoded->id, decoded);
        }
    }
    ConditionValues result;
    QHash<QString, PlaceholderParameters> entered;
    for (const PlaceholderValue &value : values) {
        const auto decoded = byId.value(value.placeholderId);
        if (!decoded) {
            continue;
        }
        const std::optional<PlaceholderType> type = placeholderType::fromRaw(decoded->token);
        if (!type) {
            continue;
        }
        PlaceholderParameters &fields = entered[decoded->id];
        fields.insert(value.fieldId, value.value);
        const auto done = resolved.constFind(decoded->id);
        const QString written = done != resolved.constEnd()
            ? *done
            : previewValue(*type, placeholders.value(decoded->token), decoded->encoded, fields,
                           value.value);
        recordConditionValueOf(result, *type, decoded->encoded, fields, written);
    }
    return result;
}

std::optional<PlaceholderPattern> regexOver(const Dictionary &placeholders,
                                            const QStringList &excluded)
{
    QStringList kinds;
    for (auto it = placeholders.cbegin(); it != placeholders.cend(); ++it) {
        if (!excluded.contains(it.key())) {
            kinds.append(it.key());
        }
    }
    // Without a kind the pattern would match every token.
    if (kinds.isEmpty()) {
        return std::nullopt;
    }
    return placeholderRegex(kinds);
}

// One expansion with the fill form's values: the inputs are resolved on the main queue, the text
// work runs on the global queue.
class FullResolution : public std::enable_shared_from_this<FullResolution>
{
public:
    struct Written
    {
        QString value;
        std::optional<HyperlinkResolvedData> link;
    };

    FullResolution(Dictionary placeholders, DispatchQueueProtocol &queue,
                   SnippetLibrarySnapshotPointer library,
                   AutomaticPlaceholderPass::SelectedTextCallback selectedText,
                   PlaceholdersResolverProtocol::Completion completion)
        : m_placeholders(std::move(placeholders))
        , m_queue(queue)
        , m_library(std::move(library))
        , m_selectedText(std::move(selectedText))
        , m_completion(std::move(completion))
    { }

    void prepare(const QString &templateText, bool isRichText,
                 const DecodedPlaceholderInputsList &inputs, const PlaceholderValues &values)
    {
        assertOffMainThread(m_queue);
        m_isRichText = isRichText;
        m_working = SnippetReferencePlaceholder::resolveSnippetReferences(templateText, isRichText,
                                                                          *m_library);
        m_group = m_queue.makeGroup();
        if (isRichText) {
            m_attributed = decodeRichText(m_working);
            if (m_attributed) {
                m_working = m_attributed->string();
            }
        }

        DecodedPlaceholderInputsList kept;
        for (const auto &decoded : inputs) {
            if (decoded && decoded->token != variableReferenceKind) {
                kept.push_back(decoded);
            }
        }
        const ConditionValues formValues = formValuesOf(m_placeholders, kept, values);
        std::vector<platform::TextRange> removedList;
        ConditionalEngine::apply(m_working, {0, m_working.size()}, formValues, removedList);
        m_kept = kept;
        m_values = values;
        const RemovedRanges removed(std::move(removedList));

        DecodedPlaceholderInputsList visible = kept;
        if (!removed.isEmpty()) {
            // One search finds every occurrence; an input is kept when it stands somewhere outside
            // the removed branches, or nowhere.
            QHash<QString, bool> shown;
            for (const auto &decoded : kept) {
                shown.insert(decoded->encoded, false);
            }
            QSet<QString> seen;
            if (const std::optional<PlaceholderPattern> regex = tokenRegex()) {
                for (const platform::RegexMatch &match : regex->allMatches(m_working)) {
                    const QString encoded = match.captured();
                    const auto found = shown.find(encoded);
                    if (found == shown.end()) {
                        continue;
                    }
                    seen.insert(encoded);
                    if (!removed.contains(match.range().start)) {
                        *found = true;
                    }
                }
            }
            visible.clear();
            for (const auto &decoded : kept) {
                if (shown.value(decoded->encoded) || !seen.contains(decoded->encoded)) {
                    visible.push_back(decoded);
                }
            }
        }

        const QHash<QString, PlaceholderParameters> entered = collectInputs(values);
        for (const auto &decoded : visible) {
            PlaceholderParameters fields = entered.value(decoded->id);
            m_group->enter();
            postResolutionStep(m_queue.main(),
                               [self = shared_from_this(), decoded, fields = std::move(fields)] {
                                   self->resolveInput(decoded, fields);
                               });
        }
        m_group->notify(m_queue.global(), [self = shared_from_this()] {
            postResolutionStep(self->m_queue.global(), [self] { self->afterInputs(); });
        });
    }

private:
    std::optional<PlaceholderPattern> tokenRegex() const
    {
        return regexOver(m_placeholders, PlaceholdersResolver::referenceKinds());
    }

    void resolveInput(const std::shared_ptr<const DecodedPlaceholderInputs> &decoded,
                      const PlaceholderParameters &fields)
    {
        const PlaceholderPrototype prototype = m_placeholders.value(decoded->token);
        if (!prototype) {
            m_group->leave();
            return;
        }
        auto answered = std::make_shared<std::atomic<bool>>(false);
        prototype->resolve(decoded->encoded, fields,
                           [self = shared_from_this(), decoded, fields, prototype,
                            answered](const QString &value) {
                               if (answered->exchange(true)) {
                                   return;
                               }
                               postResolutionStep(self->m_queue.main(), [=] {
                                   self->writeValue(*decoded, fields, prototype, value);
                               });
                           });
    }

    void writeValue(const DecodedPlaceholderInputs &decoded, const PlaceholderParameters &fields,
                    const PlaceholderPrototype &prototype, const QString &value)
    {
        Written written {value, std::nullopt};
        if (dynamic_cast<const HyperlinkPlaceholder *>(prototype.get())) {
            if (std::optional<HyperlinkResolvedData> link
                = HyperlinkResolvedData::fromJson(value)) {
                written.value = link->url;
                written.link = std::move(link);
            }
        }
        const std::optional<PlaceholderType> type = placeholderType::fromRaw(decoded.token);
        if (type && isInputKind(decoded.token)) {
            const QString variableValue = *type == PlaceholderType::selectableValue
                ? selectableReader().choice(decoded.encoded, fields)
                : value;
            m_variables.push_back({decoded.token, decoded.encoded, variableValue});
            m_resolvedValues.insert(decoded.id, value);
        }
        m_written.insert(decoded.encoded, std::move(written));
        m_group->leave();
    }

    // Writes every resolved value in place of its occurrences, in one pass over the text.
    void writeValues()
    {
        const std::optional<PlaceholderPattern> regex = tokenRegex();
        if (m_written.isEmpty() || !regex) {
            return;
        }
        TextRewriter rewriter(m_working, m_attributed);
        for (const platform::RegexMatch &match : regex->allMatches(m_working)) {
            const auto found = m_written.constFind(match.captured());
            if (found == m_written.constEnd()) {
                continue;
            }
            const platform::TextRange range = match.range();
            rewriter.copySource(range.start);
            platform::TextAttributes attributes = rewriter.sourceAttributes(range.start);
            attributes.attachment.reset();
            if (found->link && rewriter.isRich()) {
                platform::AttributedString link(match.captured(), attributes);
                attributedText::replaceWithLink(link, {0, link.length()},
                                                HyperlinkResolvedData::linkUrl(found->link->url),
                                                found->link->title);
                rewriter.append(link);
            } else {
                rewriter.append(defusedValue(found->value), attributes);
            }
            rewriter.skipSource(range.end());
        }
        rewriter.finish();
        m_working = rewriter.output();
        m_attributed = rewriter.attributedOutput();
    }

    void afterInputs()
    {
        assertOffMainThread(m_queue);
        writeValues();
        if (m_working.contains(QStringLiteral("{@if"), Qt::CaseInsensitive)) {
            // The final blocks are chosen with the values that decided which inputs are hidden,
            // the resolved ones in place of their previews: a branch kept in the end is one whose
            // inputs were resolved, and a hidden input's value still decides the conditions that
            // name it.
            const ConditionValues conditionValues
                = formValuesOf(m_placeholders, m_kept, m_values, m_resolvedValues);
            if (m_attributed) {
                m_attributed = ConditionalEngine::apply(*m_attributed, conditionValues);
                m_working = m_attributed->string();
            } else {
                m_working = ConditionalEngine::apply(m_working, conditionValues);
            }
        }
        m_working = VariableReferencePlaceholder::resolveVariableReferences(
            m_working, m_attributed ? &*m_attributed : nullptr,
            referencedVariables(m_working, m_variables));
        if (m_attributed) {
            if (std::optional<QString> encoded = encodeRichText(*m_attributed)) {
                m_working = std::move(*encoded);
            }
        }

        const std::optional<PlaceholderPattern> automatic = regexOver(
            m_placeholders,
            PlaceholdersResolver::referenceKinds() + PlaceholdersResolver::inputKinds());
        if (!automatic) {
            postResolutionStep(m_queue.main(),
                               [completion = m_completion, text = m_working] { completion(text); });
            return;
        }
        auto pass = std::make_shared<AutomaticPlaceholderPass>(
            m_placeholders, m_queue, m_selectedText, *automatic, m_completion);
        pass->run(m_working, m_isRichText);
    }

    Dictionary m_placeholders;
    DispatchQueueProtocol &m_queue;
    SnippetLibrarySnapshotPointer m_library;
    AutomaticPlaceholderPass::SelectedTextCallback m_selectedText;
    PlaceholdersResolverProtocol::Completion m_completion;
    bool m_isRichText = false;
    QString m_working;
    std::optional<platform::AttributedString> m_attributed;
    std::shared_ptr<DispatchGroupProtocol> m_group;
    std::vector<ResolvedTextVariable> m_variables;
    DecodedPlaceholderInputsList m_kept;
    PlaceholderValues m_values;
    // Decoded input id to the value its placeholder resolved to.
    QHash<QString, QString> m_resolvedValues;
    QHash<QString, Written> m_written;
};

} // namespace

const QStringList &PlaceholdersResolver::referenceKinds()
{
    static const QStringList kinds {variableReferenceKind, QStringLiteral("snippet")};
    return kinds;
}

const QStringList &PlaceholdersResolver::inputKinds()
{
    static const QStringList kinds {QStringLiteral("selectable"), QStringLiteral("multiselect"),
                                    QStringLiteral("date"), QStringLiteral("text"),
                                    QStringLiteral("multiline-text")};
    return kinds;
}

PlaceholdersResolver::PlaceholdersResolver(GetSelectedText getSelectedText, Dictionary placeholders,
                                           DispatchQueueProtocol &dispatchQueue)
    : m_placeholders(std::move(placeholders))
    , m_dispatchQueue(dispatchQueue)
    , m_getSelectedText(std::make_shared<GetSelectedText>(std::move(getSelectedText)))
{ }

PlaceholdersResolver::~PlaceholdersResolver() = default;

PlaceholdersResolver::Dictionary PlaceholdersResolver::placeholders() const
{
    const std::lock_guard lock(m_mutex);
    return m_placeholders;
}

void PlaceholdersResolver::setPlaceholders(Dictionary placeholders)
{
    const std::lock_guard lock(m_mutex);
    m_placeholders = std::move(placeholders);
}

void PlaceholdersResolver::registerPlaceholders(const std::vector<PlaceholderPrototype> &prototypes)
{
    Dictionary dictionary;
    for (const PlaceholderPrototype &prototype : prototypes) {
        if (prototype) {
            dictionary.insert(prototype->token(), prototype);
        }
    }
    setPlaceholders(std::move(dictionary));
}

std::optional<PlaceholderPattern>
PlaceholdersResolver::regexExcluding(const QStringList &excluded) const
{
    return regexOver(placeholders(), excluded);
}

std::optional<PlaceholderPattern> PlaceholdersResolver::placeholdersRegex() const
{
    return regexExcluding(referenceKinds());
}

std::optional<PlaceholderPattern> PlaceholdersResolver::automaticPlaceholdersRegex() const
{
    return regexExcluding(referenceKinds() + inputKinds());
}

SnippetLibrarySnapshotPointer PlaceholdersResolver::snippetLibrary() const
{
    const PlaceholderPrototype prototype = placeholders().value(QStringLiteral("snippet"));
    if (const auto *reference
        = dynamic_cast<const SnippetReferencePlaceholder *>(prototype.get())) {
        return reference->library();
    }
    static const SnippetLibrarySnapshotPointer empty
        = std::make_shared<const MemorySnippetLibrarySnapshot>();
    return empty;
}

QString PlaceholdersResolver::resolveSnippetReferences(const QString &text, bool isRichText)
{
    return SnippetReferencePlaceholder::resolveSnippetReferences(text, isRichText,
                                                                 *snippetLibrary());
}

DecodedPlaceholderInputsList
PlaceholdersResolver::decodePlaceholderInputs(const QString &templateText)
{
    const std::optional<PlaceholderPattern> regex = placeholdersRegex();
    if (!regex) {
        return {};
    }
    const Dictionary dictionary = placeholders();
    const QString text = resolveSnippetReferences(templateText, false);
    DecodedPlaceholderInputsList decoded;
    // An identical token is filled once: later occurrences are passed over.
    QSet<QString> seen;
    for (const platform::RegexMatch &match : regex->allMatches(text)) {
        const QString encoded = match.captured();
        if (seen.contains(encoded)) {
            continue;
        }
        seen.insert(encoded);
        for (const PlaceholderPrototype &prototype : dictionary) {
            if (!prototypeClaims(prototype, encoded)) {
                continue;
            }
            FormFields fields = prototype->inputFields(encoded);
            if (!fields.empty()) {
                decoded.push_back(std::make_shared<const DecodedPlaceholderInputs>(
                    DecodedPlaceholderInputs {QUuid::createUuid().toString(QUuid::WithoutBraces),
                                              prototype->token(), encoded, std::move(fields)}));
            }
            break;
        }
    }
    return decoded;
}

PlaceholdersResolver::GetSelectedText PlaceholdersResolver::selectedTextCallback() const
{
    const std::weak_ptr<GetSelectedText> weak = m_getSelectedText;
    return [weak]() -> std::optional<QString> {
        const std::shared_ptr<GetSelectedText> callback = weak.lock();
        if (!callback || !*callback) {
            return std::nullopt;
        }
        return (*callback)();
    };
}

void PlaceholdersResolver::resolve(const QString &templateText, bool isRichText,
                                   const DecodedPlaceholderInputsList &inputs,
                                   const PlaceholderValues &values, Completion completion)
{
    auto resolution
        = std::make_shared<FullResolution>(placeholders(), m_dispatchQueue, snippetLibrary(),
                                           selectedTextCallback(), std::move(completion));
    postResolutionStep(m_dispatchQueue.global(),
                       [resolution, templateText, isRichText, inputs, values] {
                           resolution->prepare(templateText, isRichText, inputs, values);
                       });
}

void PlaceholdersResolver::resolveAutomaticPlaceholders(const QString &text, bool isRichText,
                                                        const PlaceholderPattern &regex,
                                                        Completion completion)
{
    auto pass = std::make_shared<AutomaticPlaceholderPass>(
        placeholders(), m_dispatchQueue, selectedTextCallback(), regex, std::move(completion));
    pass->start(text, isRichText);
}

std::optional<QString> PlaceholdersResolver::updateTemplateAfterUse(const QString &templateText,
                                                                    bool isRichText) const
{
    std::optional<QString> current;
    for (const PlaceholderPrototype &prototype : placeholders()) {
        if (std::optional<QString> updated
            = prototype->updatedTemplateAfterUse(current.value_or(templateText), isRichText)) {
            current = std::move(updated);
        }
    }
    return current;
}

QString PlaceholdersResolver::conditionValue(const QString &input, const QString &encoded,
                                             PlaceholderType type) const
{
    return conditionValueOf(input, encoded, type);
}

std::optional<QString> PlaceholdersResolver::resolvedValue(const QString &input,
                                                           const QString &encoded,
                                                           PlaceholderType type) const
{
    return resolvedValueOf(input, encoded, type);
}

ConditionValues PlaceholdersResolver::formValues(const DecodedPlaceholderInputsList &inputs,
                                                 const PlaceholderValues &values) const
{
    return formValuesOf(placeholders(), inputs, values);
}

} // namespace quillary
