/*
 * Turns an "ai" token into an AI service's answer, and converts its mode between the localized
 * title in the form, the raw name in the token and the enum in code. Both resolve() overloads
 * collect the input text for the token's mode and lead to request(), which checks it, fills in the
 * parameter and asks the service. Failures reach the same completion as answers, as marker texts.
 * Running requests sit in a set shared with the result callbacks, which a cancel notification
 * empties. Mutexes guard that set, the default service and the selection reader; the reader and
 * the cancels are called outside them.
 */
#include "Quillary/Placeholders/AIPlaceholder.h"

#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/LocaleRegion.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/NotificationNames.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Placeholders/PlaceholderValidationError.h"

#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <array>
#include <set>

namespace quillary {

namespace {

namespace s = LocalizedStrings::placeholder::ai::params;

// Field ids that tie the form's fields to the parameters read back from a token. inputValueKey and
// paramValueKey differ from the rest: they name the fields typed at fill time and are looked up in
// the inputs, not in the token.
const QString instructionKey = QStringLiteral("instruction");
const QString inputModeKey = QStringLiteral("inputMode");
const QString inputValueKey = QStringLiteral("inputValue");
const QString paramValueKey = QStringLiteral("paramValue");
const QString modelKey = QStringLiteral("model");

// The order here is the order of the titles in the form, and the lookups by name and title take
// the first match. A mode missing from this list is neither offered nor recognized.
constexpr std::array<AIPlaceholder::InputMode, 6> allModes = {
    AIPlaceholder::InputMode::selection,         AIPlaceholder::InputMode::clipboard,
    AIPlaceholder::InputMode::textField,         AIPlaceholder::InputMode::selectionAndParam,
    AIPlaceholder::InputMode::clipboardAndParam, AIPlaceholder::InputMode::none,
};

QStringList allModeTitles()
{
    QStringList titles;
    for (AIPlaceholder::InputMode mode : allModes) {
        titles.append(AIPlaceholder::title(mode));
    }
    return titles;
}

// The name that stands for "no particular model": shouldEncode() keeps it out of the token, and
// request() passes no model when it meets it.
const QString &defaultModelName()
{
    return s::model::default_();
}

// The mode written in a token, or none when it names no mode exactly (ignoring case).
std::optional<AIPlaceholder::InputMode> exactMode(const std::optional<QString> &raw)
{
    // The text is compared as it is, without trimming; modeFromRaw() trims before it calls this.
    if (!raw) {
        return std::nullopt;
    }
    for (AIPlaceholder::InputMode mode : allModes) {
        if (raw->compare(AIPlaceholder::rawValue(mode), Qt::CaseInsensitive) == 0) {
            return mode;
        }
    }
    return std::nullopt;
}

// The modes whose instruction needs a "%@": validate() insists on it, and request() puts the typed
// parameter in its place.
bool hasParameter(AIPlaceholder::InputMode mode)
{
    return mode == AIPlaceholder::InputMode::selectionAndParam
        || mode == AIPlaceholder::InputMode::clipboardAndParam;
}

std::shared_ptr<AIPlaceholderServiceProtocol> &defaultService()
{
    // Made on first use, so it does not depend on the order in which static objects are set up.
    // Callers must hold defaultServiceMutex() for as long as they use the reference.
    static std::shared_ptr<AIPlaceholderServiceProtocol> service;
    return service;
}

QMutex &defaultServiceMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

// Every request of this placeholder that has not ended, so one cancel stops all of them. A
// request enters before the service is asked and leaves when it ends; a cancel that arrives
// while the service is still being asked is carried out as soon as its handle is known.
struct AIPlaceholder::RunningRequests
{
    // One request's state, guarded by the mutex below. It is shared by the set and the result
    // callback, so it stays valid after a cancel has emptied the set.
    struct Entry
    {
        std::shared_ptr<AIPlaceholderServiceProtocol::Request> request;
        bool ended = false;
        bool cancelled = false;
    };

    QMutex mutex;
    std::set<std::shared_ptr<Entry>> entries;

    // The caller keeps the returned entry and passes it to started() and end(), in whichever order
    // these come.
    std::shared_ptr<Entry> add()
    {
        auto entry = std::make_shared<Entry>();
        QMutexLocker lock(&mutex);
        entries.insert(entry);
        return entry;
    }
    // Runs when the service reports a result. After a cancel the entry is no longer in the set,
    // and the erase then finds nothing to remove.
    void end(const std::shared_ptr<Entry> &entry)
    {
        QMutexLocker lock(&mutex);
        entry->ended = true;
        entry->request.reset();
        entries.erase(entry);
    }
    // The handle the service gave; a request that has ended already is never kept.
    void started(const std::shared_ptr<Entry> &entry,
                 std::shared_ptr<AIPlaceholderServiceProtocol::Request> request)
    {
        {
            QMutexLocker lock(&mutex);
            // A service may answer before it has returned its handle. end() has run by then, and a
            // handle stored now would stay with a finished request.
            if (entry->ended) {
                return;
            }
            if (!request) {
                // Nothing to cancel: the service answers without a handle.
                entries.erase(entry);
                return;
            }
            if (!entry->cancelled) {
                entry->request = request;
                return;
            }
        }
        // Reached only if a cancel came between add() and this call. The lock is released first,
        // because a cancelled request may report its result at once, and end() takes the same
        // non-recursive mutex.
        request->cancel();
    }
    // Cancels every running request; the number of requests stopped.
    size_t cancelAll()
    {
        std::vector<std::shared_ptr<AIPlaceholderServiceProtocol::Request>> requests;
        size_t stopped = 0;
        {
            QMutexLocker lock(&mutex);
            for (const std::shared_ptr<Entry> &entry : entries) {
                // An entry without a handle is only marked here, and started() cancels it later,
                // yet it counts as stopped. With two requests running and a third still being
                // asked, two are cancelled below and the result is 3.
                entry->cancelled = true;
                if (entry->request) {
                    requests.push_back(std::move(entry->request));
                }
                ++stopped;
            }
            // Emptied under the same lock, so a second cancel right after this one finds nothing
            // and returns 0.
            entries.clear();
        }
        // Outside the lock for the same reason as in started(): a result delivered from within
        // cancel() needs the mutex.
        for (const auto &request : requests) {
            request->cancel();
        }
        return stopped;
    }
};

AIPlaceholder::AIPlaceholder(ServiceProvider service, platform::Pasteboard *pasteboard)
    : m_service(std::move(service))
    , m_pasteboard(pasteboard)
    , m_running(std::make_shared<RunningRequests>())
{
    // The observer holds the set weakly, so it does not keep it alive and does nothing once the
    // set is gone. The event is logged once per notification that stopped something, however many
    // requests that were.
    m_cancelObserver = platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNames::aiCancelled(),
        [running = std::weak_ptr<RunningRequests>(m_running)](const platform::Notification &) {
            if (const auto requests = running.lock(); requests && requests->cancelAll() > 0) {
                logEvent(AnalyticsEvent::cancelledAIPlaceholder);
            }
        });
}

AIPlaceholder::~AIPlaceholder() = default;

void AIPlaceholder::setDefaultService(std::shared_ptr<AIPlaceholderServiceProtocol> service)
{
    // A request already under way keeps the service it got; the new one serves from the next
    // request on.
    QMutexLocker lock(&defaultServiceMutex());
    defaultService() = std::move(service);
}

// Looked up anew for each request: first this placeholder's own provider, then the shared default,
// last a stand-alone unconfigured service. A provider that returns null falls through to the
// default, so the result is never null.
std::shared_ptr<AIPlaceholderServiceProtocol> AIPlaceholder::service() const
{
    if (m_service) {
        if (auto service = m_service()) {
            return service;
        }
    }
    {
        QMutexLocker lock(&defaultServiceMutex());
        if (defaultService()) {
            // Returns a shared copy made under the lock, so the service survives being replaced
            // while the caller still uses it.
            return defaultService();
        }
    }
    static const auto unconfigured = std::make_shared<UnconfiguredAIPlaceholderService>();
    return unconfigured;
}

// These names end up in tokens: after renaming one, tokens that carry the old name would be read
// as the selection. The return after the switch serves only a value outside the enum.
QString AIPlaceholder::rawValue(InputMode mode)
{
    switch (mode) {
    case InputMode::selection:
        return QStringLiteral("selection");
    case InputMode::clipboard:
        return QStringLiteral("clipboard");
    case InputMode::textField:
        return QStringLiteral("textField");
    case InputMode::selectionAndParam:
        return QStringLiteral("selectionAndParam");
    case InputMode::clipboardAndParam:
        return QStringLiteral("clipboardAndParam");
    case InputMode::none:
        return QStringLiteral("none");
    }
    return QStringLiteral("selection");
}

AIPlaceholder::InputMode AIPlaceholder::modeFromRaw(const std::optional<QString> &raw)
{
    // " Clipboard " is read as the clipboard; a missing, blank or unknown name becomes the
    // selection.
    const std::optional<QString> trimmed = raw ? trimmedNonEmpty(*raw) : std::nullopt;
    return exactMode(trimmed).value_or(InputMode::selection);
}

QString AIPlaceholder::title(InputMode mode)
{
    switch (mode) {
    case InputMode::selection:
        return s::inputMode::selection();
    case InputMode::clipboard:
        return s::inputMode::clipboard();
    case InputMode::textField:
        return s::inputMode::textField();
    case InputMode::selectionAndParam:
        return s::inputMode::selectionAndParam();
    case InputMode::clipboardAndParam:
        return s::inputMode::clipboardAndParam();
    case InputMode::none:
        return s::inputMode::none();
    }
    return s::inputMode::selection();
}

// Compares with the titles as they are localized now, so it suits text from the form, not names
// from a token. Unknown text becomes the selection.
AIPlaceholder::InputMode AIPlaceholder::modeFromTitle(const QString &text)
{
    for (InputMode mode : allModes) {
        if (text.compare(title(mode), Qt::CaseInsensitive) == 0) {
            return mode;
        }
    }
    return InputMode::selection;
}

QString AIPlaceholder::shortInstruction(const std::optional<QString> &instruction)
{
    QString text = instruction ? trimmedNonEmpty(*instruction).value_or(QString()) : QString();
    // The pattern is a backslash followed by the letter n, not a real line break.
    text.replace(QStringLiteral("\\n"), QStringLiteral(" "));
    if (text.size() <= 27) {
        return text;
    }
    return text.left(25) + QStringLiteral("...");
}

FormFields AIPlaceholder::configurationFields(const std::optional<QStringList> &values) const
{
    FormFields fields;
    fields.push_back({inputModeKey,
                      FormField::comboBox({s::inputMode::placeholder(), QString(), allModeTitles(),
                                           false, title(InputMode::selection), std::nullopt})});
    fields.push_back(
        {instructionKey,
         FormField::multilineTextField({s::instructions::placeholder(), s::instructions::help(),
                                        QString(), std::nullopt, false})});
    // Only the form hides the model in region "CN", where the custom endpoint is forced: a token
    // that names a model is still read with its three parameters there, and the model is ignored.
    const bool model = values ? values->size() == 3 : !LocaleRegion::isCurrentRegionChina();
    if (model) {
        fields.push_back(
            {modelKey,
             FormField::comboBox({s::model::placeholder(),
                                  s::model::help(),
                                  {defaultModelName(), LocalizedStrings::aiConfig::openAI(),
                                   LocalizedStrings::aiConfig::customAPI()},
                                  false,
                                  defaultModelName(),
                                  s::model::custom()})});
    }
    return fields;
}

QString AIPlaceholder::defaultValue(const QString &fieldId) const
{
    if (fieldId == inputModeKey) {
        return title(InputMode::selection);
    }
    if (fieldId == modelKey) {
        return defaultModelName();
    }
    return QString();
}

// The model is the one field that may be left out of a token. A blank value or the default name is
// not written, and request() then finds no model and passes none to the service.
bool AIPlaceholder::shouldEncode(const QString &fieldId, const QString &value,
                                 const PlaceholderValues &) const
{
    if (fieldId != modelKey) {
        return true;
    }
    const std::optional<QString> model = trimmedNonEmpty(value);
    return model && *model != defaultModelName();
}

QString AIPlaceholder::encode(const PlaceholderValues &values) const
{
    // Works on a copy, so the form's values keep their titles and line breaks.
    PlaceholderValues prepared = values;
    for (PlaceholderValue &value : prepared) {
        if (value.fieldId == instructionKey) {
            // Line feeds and the Unicode line separator U+2028 both become spaces, which keeps the
            // instruction on one line.
            value.value.replace(QLatin1Char('\n'), QLatin1Char(' '));
            value.value.replace(QChar(0x2028), QLatin1Char(' '));
        } else if (value.fieldId == inputModeKey) {
            // The token carries the raw name and so does not depend on the language of the form.
            // The first letter is raised, "textField" becoming "TextField", which still reads back
            // because names are compared ignoring case. No raw name is empty, so index 0 exists.
            QString raw = rawValue(modeFromTitle(value.value));
            raw[0] = raw[0].toUpper();
            value.value = raw;
        }
    }
    return BasePlaceholder::encode(prepared);
}

void AIPlaceholder::validate(const PlaceholderValues &values) const
{
    // The instruction is checked first, so when it is missing that is the error shown, whatever
    // the mode.
    const std::optional<QString> instruction = parameterValue(values, instructionKey, true);
    if (!instruction) {
        throw PlaceholderValidationError(s::instructions::missing());
    }
    // Form values hold the mode's title, hence modeFromTitle() here, while resolving a token goes
    // through modeFromRaw().
    const InputMode mode
        = modeFromTitle(parameterValue(values, inputModeKey, false).value_or(QString()));
    // With a parameter mode, "Translate to %@" passes and "Translate" is refused, since the typed
    // parameter would have no place to go.
    if (hasParameter(mode) && !instruction->contains(QStringLiteral("%@"))) {
        throw PlaceholderValidationError(s::instructions::missingToken());
    }
}

QString AIPlaceholder::title(const QString &encoded) const
{
    // A token without a usable instruction is shown under the general label of this kind.
    const QString text
        = shortInstruction(parameterValue(parameters(encoded), instructionKey, false));
    return text.isEmpty() ? LocalizedStrings::placeholder::ai::label() : text;
}

FormFields AIPlaceholder::inputFields(const QString &encoded) const
{
    const PlaceholderParameters parameters = this->parameters(encoded);
    const std::optional<QString> rawMode = parameterValue(parameters, inputModeKey, true);
    // An unknown mode gives no field, which fits resolve(): it reads such a token as the
    // selection, and that needs no typing.
    const std::optional<InputMode> mode = exactMode(rawMode);
    if (!mode || (*mode != InputMode::textField && !hasParameter(*mode))) {
        return {};
    }
    // The shortened instruction labels the field, so the user sees which prompt the text is for.
    const QString fieldTitle = shortInstruction(parameterValue(parameters, instructionKey, false));
    return {{*mode == InputMode::textField ? inputValueKey : paramValueKey,
             FormField::textField({fieldTitle, QString(), QString(), std::nullopt, false})}};
}

void AIPlaceholder::setSelectedText(std::function<std::optional<QString>()> selectedText)
{
    QMutexLocker lock(&m_mutex);
    m_selectedText = std::move(selectedText);
}

std::function<std::optional<QString>()> AIPlaceholder::selectedText() const
{
    QMutexLocker lock(&m_mutex);
    // Returns a copy, so the reader is called after the lock is released and may itself set a new
    // one.
    return m_selectedText;
}

std::optional<QString> AIPlaceholder::currentSelection() const
{
    const auto reader = selectedText();
    // No reader installed counts the same as nothing selected.
    return reader ? reader() : std::nullopt;
}

std::optional<QString> AIPlaceholder::clipboardText() const
{
    // Without a pasteboard of its own the placeholder reads the general one, looked up at each
    // call.
    platform::Pasteboard &board = m_pasteboard ? *m_pasteboard : platform::Pasteboard::general();
    return board.string();
}

// Resolves without typed input. The clipboard and the selection are read here; the other modes go
// on with no input, and request() decides: a text field counts as empty text, the two parameter
// modes end in their missing-input marker, and none needs no input.
void AIPlaceholder::resolve(const QString &encoded, PlaceholderCompletion completion) const
{
    const PlaceholderParameters parameters = this->parameters(encoded);
    const InputMode mode = modeFromRaw(parameterValue(parameters, inputModeKey, false));
    switch (mode) {
    case InputMode::clipboard:
        request(mode, parameters, clipboardText(), std::nullopt, std::move(completion));
        return;
    case InputMode::selection: {
        const std::optional<QString> selection = currentSelection();
        if (!selection) {
            completion(noSelectionError());
            return;
        }
        request(mode, parameters, selection, std::nullopt, std::move(completion));
        return;
    }
    default:
        request(mode, parameters, std::nullopt, std::nullopt, std::move(completion));
        return;
    }
}

// Resolves with the values typed at fill time. The plain selection, the clipboard and none take
// nothing from them and go to the other overload, still with the wrapped completion, so the event
// is logged for them as well.
void AIPlaceholder::resolve(const QString &encoded, const PlaceholderParameters &inputs,
                            PlaceholderCompletion completion) const
{
    const PlaceholderParameters parameters = this->parameters(encoded);
    const InputMode mode = modeFromRaw(parameterValue(parameters, inputModeKey, false));
    const std::optional<QString> parameter = parameterValue(inputs, paramValueKey, true);
    // Wraps the completion so that the event follows the delivery of the text on every path below,
    // markers included. The original completion has been moved in here and must not be used
    // afterwards.
    auto done = [completion = std::move(completion)](const QString &value) {
        completion(value);
        logEvent(AnalyticsEvent::resolvedAIWithInput);
    };
    switch (mode) {
    case InputMode::selectionAndParam: {
        const std::optional<QString> selection = currentSelection();
        if (!selection) {
            // Answered here, before request() is reached, so no launch is logged and the service
            // is not asked.
            done(noSelectionError());
            return;
        }
        request(mode, parameters, selection, parameter, std::move(done));
        return;
    }
    case InputMode::clipboardAndParam:
        request(mode, parameters, clipboardText(), parameter, std::move(done));
        return;
    case InputMode::textField:
        request(mode, parameters, parameterValue(inputs, inputValueKey, true), std::nullopt,
                std::move(done));
        return;
    default:
        // Only the modes with a fill-time field are resolved from the form.
        resolve(encoded, std::move(done));
        return;
    }
}

// Checks the input, completes the instruction and asks the service. Each early return has called
// the completion once with a marker, before anything is logged or entered in the running set.
void AIPlaceholder::request(InputMode mode, const PlaceholderParameters &parameters,
                            std::optional<QString> input, std::optional<QString> parameter,
                            PlaceholderCompletion completion) const
{
    std::optional<QString> instruction = parameterValue(parameters, instructionKey, true);
    if (!instruction) {
        completion(errorString());
        return;
    }
    if (mode != InputMode::none) {
        // Blank text counts as missing, but text that passes goes to the service untrimmed. Only
        // the text field may be empty: its input becomes an empty string, and the instruction runs
        // on that.
        if (!input || !trimmedNonEmpty(*input)) {
            switch (mode) {
            case InputMode::textField:
                input = QString();
                break;
            case InputMode::clipboard:
            case InputMode::clipboardAndParam:
                completion(noTextInClipboardError());
                return;
            default:
                completion(noSelectionError());
                return;
            }
        }
        if (hasParameter(mode)) {
            if (!parameter) {
                completion(QStringLiteral("#AI prompt parameter not provided#"));
                return;
            }
            // Replaces every "%@": "Translate to %@" with the parameter "French" is sent as
            // "Translate to French".
            instruction->replace(QStringLiteral("%@"), *parameter);
        }
    } else {
        // An instruction on its own goes to the service with no input at all, which differs from
        // the empty string of a text field.
        input.reset();
    }
    logEvent(AnalyticsEvent::launchedAIPlaceholder);

    // Region "CN" always uses the custom endpoint as configured, whatever the token names.
    std::optional<QString> model = parameterValue(parameters, modelKey, true);
    // No model is passed when the token names the default one, and in region "CN" a named model is
    // dropped too.
    if (model && (*model == defaultModelName() || LocaleRegion::isCurrentRegionChina())) {
        model.reset();
    }

    const std::shared_ptr<RunningRequests> running = m_running;
    // Entered before the service is asked, so a cancel posted in the meantime still finds this
    // request.
    const std::shared_ptr<RunningRequests::Entry> entry = running->add();
    // Captures no pointer to the placeholder, and the error marker is read now, not when the
    // result arrives. A result that comes after the placeholder is gone touches only the shared
    // set and the completion.
    auto onResult = [running, entry, completion, errorMarker = errorString()](
                        const AIPlaceholderServiceProtocol::Result &result) {
        // Ended before the completion runs, so a cancel posted from within the completion no
        // longer counts this request.
        running->end(entry);
        if (const QString *answer = std::get_if<QString>(&result)) {
            completion(*answer);
            return;
        }
        const auto &failure = std::get<AIPlaceholderServiceProtocol::Failure>(result);
        switch (failure.kind) {
        case AIPlaceholderServiceProtocol::Failure::Kind::apiError:
            AppLogger::ai().error(QStringLiteral("AI error: ") + failure.message);
            // The service's own message becomes the marker, so the failure message "quota" gives
            // "#quota#"; the other kinds use fixed markers.
            completion(QStringLiteral("#") + failure.message + QStringLiteral("#"));
            return;
        case AIPlaceholderServiceProtocol::Failure::Kind::cancelled:
            AppLogger::ai().info(QStringLiteral("AI task cancelled"));
            completion(QStringLiteral("#CANCELLED#"));
            return;
        case AIPlaceholderServiceProtocol::Failure::Kind::timedOut:
            AppLogger::ai().info(QStringLiteral("AI task timed out"));
            completion(QStringLiteral("#TIMEOUT#"));
            return;
        case AIPlaceholderServiceProtocol::Failure::Kind::other:
            AppLogger::ai().error(QStringLiteral("AI error: ") + failure.message);
            completion(errorMarker);
            return;
        }
    };
    // The service may call onResult before it returns. The entry is then marked as ended, and
    // started() discards the handle.
    running->started(entry, service()->resolveAIPlaceholder(input, *instruction, model, onResult));
    // Logged as soon as the service has been asked, whatever it answers later. The map's key is
    // "token" for an instruction without input and "value" for the other modes.
    logEvent(AnalyticsEvent::resolvedSinglePlaceholder,
             mode == InputMode::none
                 ? QVariantMap {{QStringLiteral("token"), QStringLiteral("ai")}}
                 : QVariantMap {{QStringLiteral("value"), QStringLiteral("ai")}});
}

} // namespace quillary
