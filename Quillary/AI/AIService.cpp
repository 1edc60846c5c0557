/*
 * Runs the AI requests of the snippet editor and of AI placeholders. A flow loads its instruction
 * messages, builds a model value from the settings, and awaits the client that matches it; the
 * editor flows then refuse an empty answer and turn the model's markers into placeholder tokens.
 * Nothing is remembered between calls beyond the shared collaborators. The flows are coroutines,
 * so an error thrown in one reaches the caller when the task is awaited, and the service must
 * outlive a running flow, which still uses its members after the answer arrives.
 */
#include "Quillary/AI/AIService.h"

#include "Quillary/AI/AIError.h"
#include "Quillary/AI/AISettings.h"
#include "Quillary/AI/AISettingsKeys.h"
#include "Quillary/AI/CustomAIApiProtocol.h"
#include "Quillary/AI/KeychainServiceProtocol.h"
#include "Quillary/AI/OpenAIApiProtocol.h"
#include "Quillary/AI/WireCoding.h"
#include "Quillary/Foundation/LanguagesProvider.h"
#include "Quillary/Foundation/LocaleRegion.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Placeholders/CalculatedDatePlaceholder.h"
#include "Quillary/Placeholders/CalculatedTimePlaceholder.h"
#include "Quillary/Placeholders/RichTextEncoding.h"
#include "Quillary/Placeholders/SelectableDatePlaceholder.h"
#include "Quillary/Placeholders/TextPlaceholder.h"
#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"

#include "Platform/Keychain/Keychain.h"
#include "Platform/Text/Regex.h"

#include <QFile>

namespace quillary {

namespace {

// The model marks a placeholder "<#type|label#>" or "<#type|label|extra#>"; the extra part may
// hold "|" but no "#".
const std::optional<platform::Regex> &markerPattern()
{
    // Compiled once, at the first call. For "<#date|Due|dd.MM#>" the groups are "date", "Due" and
    // "dd.MM"; for "<#text|Name#>" the third group is empty. The label needs at least one
    // character, so "<#text|#>" is no marker and stays in the text.
    static const std::optional<platform::Regex> pattern
        = platform::Regex::compile(QStringLiteral("<#([\\w\\-]+)\\|([^#\\|]+)\\|?([^#]*)#>"));
    return pattern;
}

// The token that takes a marker's place, or nothing when the marker stays as the model wrote it
// (another type, or a date marker without its pattern).
std::optional<QString> tokenForMarker(const QString &type, const QString &label,
                                      const QString &extraPart,
                                      const std::shared_ptr<const LanguagesProviderProtocol> &langs)
{
    // A blank extra part counts as none, while any other is handed on with its spaces, since they
    // may belong to a date format.
    const std::optional<QString> extra
        = trimmedNonEmpty(extraPart) ? std::optional<QString>(extraPart) : std::nullopt;
    const QString text = QStringLiteral("text");
    const QString date = QStringLiteral("date");
    // Comes before the check of the extra part because a text field needs only its label;
    // "<#text|Name|x#>" gives the same token as "<#text|Name#>".
    if (type == QStringLiteral("text")) {
        return TextPlaceholder().encode({{text, QStringLiteral("inputTitle"), label}});
    }
    if (!extra) {
        return std::nullopt;
    }
    if (type == QStringLiteral("date")) {
        return SelectableDatePlaceholder(langs).encode(
            {{date, QStringLiteral("title"), label},
             {date, QStringLiteral("format"), *extra},
             {date, QStringLiteral("language"), langs->currentLanguageName()}});
    }
    // The calculated kinds only write their token here; they never read the clock.
    if (type == QStringLiteral("current-date")) {
        // The marker's label has no place in a calculated token and is dropped; only the format
        // and the current language go in, with an offset of zero.
        return CalculatedDatePlaceholder(nullptr, langs)
            .encode({{date, QStringLiteral("offset"), QStringLiteral("0")},
                     {date, QStringLiteral("format"), *extra},
                     {date, QStringLiteral("language"), langs->currentLanguageName()}});
    }
    if (type == QStringLiteral("current-time")) {
        return CalculatedTimePlaceholder(nullptr).encode(
            {{date, QStringLiteral("offset"), QStringLiteral("0")},
             {date, QStringLiteral("format"), *extra}});
    }
    return std::nullopt;
}

// The RTF source of a stored rich text, as the model is given it.
std::optional<QString> rtfSource(const QString &stored)
{
    // Either step can come back empty: the stored form may not decode, or the decoded text may
    // have no RTF form. The caller treats both alike.
    const std::optional<platform::AttributedString> text = decodeRichText(stored);
    return text ? encodeRtfText(*text) : std::nullopt;
}

// An answer the editor could only put in place of the user's template by losing it.
bool isEmptyAnswer(const QString &answer, bool isRichText)
{
    if (!trimmedNonEmpty(answer)) {
        return true;
    }
    if (!isRichText) {
        return false;
    }
    // A rich answer is read the way the editor will read it: an RTF document without characters
    // or images is as empty as an empty text.
    const std::optional<platform::AttributedString> text = decodeRichText(answer);
    // An answer that does not decode is not called empty here, because convertPlaceholders goes on
    // with it as plain text. A document holding just an image has an attachment and so passes too.
    return text && text->attachments().empty() && !trimmedNonEmpty(text->string());
}

} // namespace

AIService::InstructionLookup AIService::resourceInstructions()
{
    // The function captures nothing, so it can be kept and called for as long as the caller likes.
    return [](const QString &name) -> std::optional<QByteArray> {
        QFile file(QStringLiteral(":/quillary/ai/") + name + QStringLiteral(".json"));
        // Checked apart from opening, so that an absent file gives an empty result, which
        // loadInstructions reports as missing instructions, while a file that exists but does not
        // open is reported with its reason.
        if (!file.exists()) {
            return std::nullopt;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            throw AIError::apiError(QStringLiteral("Could not read the AI instructions “%1”: %2")
                                        .arg(name, file.errorString()));
        }
        return file.readAll();
    };
}

// Only the languages provider may be null and is then replaced by a default one. The other
// pointers are dereferenced without a check and must be set. An empty lookup function is allowed
// and acts as if no instruction file existed.
AIService::AIService(std::shared_ptr<SharedSettingsRepositoryProtocol> settingsRepository,
                     std::shared_ptr<KeychainServiceProtocol> keychainService,
                     std::shared_ptr<OpenAIApiProtocol> openAI,
                     std::shared_ptr<CustomAIApiProtocol> customAIApi,
                     InstructionLookup instructions,
                     std::shared_ptr<const LanguagesProviderProtocol> languagesProvider)
    : m_settingsRepository(std::move(settingsRepository))
    , m_keychainService(std::move(keychainService))
    , m_openAI(std::move(openAI))
    , m_customAIApi(std::move(customAIApi))
    , m_instructions(std::move(instructions))
    , m_languagesProvider(languagesProvider ? std::move(languagesProvider)
                                            : std::make_shared<LanguagesProvider>())
{ }

bool AIService::isConfigured(const AIModel &model) const
{
    // A model is either an OpenAI name or a custom configuration; a null name is what makes the
    // dereference of the configuration further down valid.
    if (const QString *name = model.openAIName()) {
        // Answers before the keychain is read, as a key is of no use without a model name.
        if (name->isEmpty()) {
            return false;
        }
        const std::optional<QString> key
            = m_keychainService->keychain().get(KeychainItems::openAIApiKey());
        return key && trimmedNonEmpty(*key);
    }
    const CustomAPIConfiguration &configuration = *model.customAPIConfiguration();
    return !configuration.url.isEmpty() && !configuration.model.isEmpty();
}

AIModel AIService::modelFor(const QString &providerKey, bool forPlaceholders) const
{
    const SharedSettingsRepositoryProtocol &settings = *m_settingsRepository;
    // Only the custom endpoint serves region "CN", whatever was stored.
    const AIProvider provider = LocaleRegion::isCurrentRegionChina()
        ? AIProvider::customAPI
        : AISettings::provider(settings, providerKey);
    // The name is read for the provider chosen above, not for the stored one. With openAI stored
    // but region "CN", the placeholder name comes from "ai-custom-placeholder-model"; if that is
    // unset the name is empty and isConfigured says false.
    const QString name = forPlaceholders ? AISettings::placeholderModel(settings, provider)
                                         : AISettings::templateGenerationModel(settings, provider);
    if (provider == AIProvider::openAI) {
        return AIModel::openAI(name);
    }
    return AIModel::customAPI(AISettings::customAPIConfiguration(settings, name));
}

AIModel AIService::placeholderModel() const
{
    return modelFor(AISettingsKeys::placeholderProvider(), true);
}

AIModel AIService::templateGenerationModel() const
{
    return modelFor(AISettingsKeys::templateGenerationProvider(), false);
}

bool AIService::isEditorAIEnabled() const
{
    // The comparison fails for a missing setting as well, and it stands first so that the keychain
    // is not read while the switch is off.
    return m_settingsRepository->string(AISettingsKeys::editorAIFeatures()) == QStringLiteral("YES")
        && isConfigured(templateGenerationModel());
}

QCoro::Task<QString> AIService::send(std::vector<MessageEntry> instructions, QString input,
                                     AIModel model, AICancelHandle cancel)
{
    // The name points into the model parameter. That is taken by value and lives in the
    // coroutine's frame, so the pointer stays valid while the request is suspended; a reference
    // parameter could dangle.
    if (const QString *name = model.openAIName()) {
        QString answer
            = co_await m_openAI->send(std::move(instructions), std::move(input), *name, cancel);
        co_return answer;
    }
    QString answer = co_await m_customAIApi->send(std::move(instructions), std::move(input),
                                                  *model.customAPIConfiguration(), cancel);
    co_return answer;
}

std::vector<MessageEntry> AIService::loadInstructions(const QString &name) const
{
    const std::optional<QByteArray> bytes = m_instructions ? m_instructions(name) : std::nullopt;
    if (!bytes) {
        throw AIError::missingInstructions();
    }
    // Errors from parsing or decoding pass through to the caller, so a damaged file is told apart
    // from an absent one.
    std::vector<MessageEntry> messages
        = JSONCoding<std::vector<MessageEntry>>::decode(parseJSON(*bytes));
    // A file holding "[]" decodes well but would send the user's text with no instructions at all,
    // so it counts as missing.
    if (messages.empty()) {
        throw AIError::missingInstructions();
    }
    return messages;
}

QCoro::Task<QString> AIService::insertPlaceholders(QString templateText, bool isRichText,
                                                   AICancelHandle cancel)
{
    std::vector<MessageEntry> instructions = loadInstructions(AIInstructions::insertPlaceholders());
    QString input = templateText;
    if (isRichText) {
        const std::optional<QString> source = rtfSource(templateText);
        if (!source) {
            throw AIError::apiError(QStringLiteral("Could not convert RTF format"));
        }
        input = *source;
    }
    // Fixed before the request starts, so settings changed while the answer is pending do not
    // affect this flow.
    AIModel model = templateGenerationModel();
    const QString answer
        = co_await send(std::move(instructions), std::move(input), std::move(model), cancel);
    // Has to come before the conversion, which never fails and would hand an empty text on as a
    // result.
    if (isEmptyAnswer(answer, isRichText)) {
        throw AIError::emptyAnswer();
    }
    co_return convertPlaceholders(answer, isRichText);
}

QCoro::Task<QString> AIService::generateTemplate(QString prompt, bool isRichText,
                                                 AICancelHandle cancel)
{
    std::vector<MessageEntry> instructions = loadInstructions(AIInstructions::templateGenerator());
    AIModel model = templateGenerationModel();
    const QString answer
        = co_await send(std::move(instructions), std::move(prompt), std::move(model), cancel);
    // Checked as plain text even when a rich template is wanted, because here the model writes
    // plain text and the rich form is made only afterwards.
    if (isEmptyAnswer(answer, false)) {
        throw AIError::emptyAnswer();
    }
    // Markers are replaced while the answer is still plain, so the tokens are already in the text
    // when it is wrapped. If the rich encoding fails, the plain text with its tokens is returned
    // instead.
    const QString rewritten = convertPlaceholders(answer, false);
    if (!isRichText) {
        co_return rewritten;
    }
    co_return encodeRichText(platform::AttributedString(rewritten)).value_or(rewritten);
}

QString AIService::placeholderMessage(const std::optional<QString> &input,
                                      const QString &instruction)
{
    const QString instructionLine = QStringLiteral("Instructions: ") + instruction;
    if (!input) {
        return instructionLine;
    }
    return QStringLiteral("Input: ") + *input + QLatin1Char('\n') + instructionLine;
}

QCoro::Task<QString> AIService::resolveAIPlaceholder(std::optional<QString> input,
                                                     QString instruction,
                                                     std::optional<AIModel> model,
                                                     AICancelHandle cancel)
{
    std::vector<MessageEntry> instructions = loadInstructions(AIInstructions::aiPlaceholder());
    // The settings are consulted only when the caller names no model. Unlike the editor flows,
    // this one hands back an empty answer as it is.
    AIModel chosen = model ? *model : placeholderModel();
    QString message = placeholderMessage(input, instruction);
    QString answer
        = co_await send(std::move(instructions), std::move(message), std::move(chosen), cancel);
    co_return answer;
}

QString AIService::convertPlaceholders(const QString &text, bool isRichText) const
{
    std::optional<platform::AttributedString> rich;
    if (isRichText) {
        // If decoding fails, the text is handled as plain from here on and also returned as plain
        // text.
        rich = decodeRichText(text);
    }
    QString plain = rich ? rich->string() : text;
    if (const std::optional<platform::Regex> &pattern = markerPattern()) {
        // All matches are taken before the first edit. In "Hi <#text|Name#>, <#date|Due|dd.MM#>"
        // they start at 3 and 18; replacing the one at 18 first leaves the one at 3 in place,
        // whatever the token's length.
        const std::vector<platform::RegexMatch> matches = pattern->allMatches(plain);
        // From the last to the first, so the ranges of the earlier markers stay where they were.
        for (auto match = matches.rbegin(); match != matches.rend(); ++match) {
            const platform::TextRange range = match->range();
            if (range.start < 0 || range.end() > plain.size()) {
                continue;
            }
            const std::optional<QString> token
                = tokenForMarker(match->capturedText(1), match->capturedText(2),
                                 match->capturedText(3), m_languagesProvider);
            if (!token) {
                continue;
            }
            // The plain and the rich copy get the same edit, so their positions keep matching and
            // one range serves both. Changing only one would shift the two apart.
            plain.replace(range.start, range.length, *token);
            if (rich) {
                rich->replace(range, *token);
            }
        }
    }
    if (!rich) {
        return plain;
    }
    // A rich text without markers is decoded and encoded again too. If encoding fails, the
    // characters are returned without their formatting.
    return encodeRichText(*rich).value_or(rich->string());
}

} // namespace quillary
