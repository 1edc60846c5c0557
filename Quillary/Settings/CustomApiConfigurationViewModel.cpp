/*
 * Keeps the custom endpoint page's published values and the stored settings in step: the
 * constructor loads the values, and each setter changes the published one first and then writes
 * the store. The edit coroutines wait for a prompt and call the matching setter only when there is
 * an answer, so a prompt without one leaves both sides as they were. The key takes another path,
 * because the page holds only whether one is stored. Headers exist in two forms, typed text in the
 * field and a parsed map in the settings, and two static functions convert between them.
 */
#include "Quillary/Settings/CustomApiConfigurationViewModel.h"

#include "Quillary/Settings/SettingsTab.h"

#include "Quillary/AI/AISettings.h"
#include "Quillary/AI/AISettingsKeys.h"
#include "Quillary/AI/KeychainServiceProtocol.h"
#include "Quillary/Foundation/AlertServiceProtocol.h"
#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"

#include "Platform/Keychain/Keychain.h"

namespace quillary {

namespace {

using Capitalization = AlertServiceProtocol::AutocapitalizationType;

// Strips only spaces and tabs, unlike QString::trimmed, so a line break at either end stays. "\t a
// b " gives "a b"; for text of blanks alone, start runs up to end and the result is empty.
QString trimmedSpacesAndTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text[start])) {
        ++start;
    }
    while (end > start && blank(text[end - 1])) {
        --end;
    }
    return text.mid(start, end - start);
}

} // namespace

// The three services are kept as references and must outlive this object. An empty presenter
// lookup is replaced by the key window's settings tab. The logging lambda needs the quillary::
// prefix because logEvent inside the class means the member.
CustomApiConfigurationViewModel::CustomApiConfigurationViewModel(
    SharedSettingsRepositoryProtocol &settings, KeychainServiceProtocol &keychain,
    AlertServiceProtocol &alerts, AIConfigurationPrompt::PresenterLookup presenter)
    : logEvent([](AnalyticsEvent event) { quillary::logEvent(event); })
    , m_settings(settings)
    , m_keychain(keychain)
    , m_alerts(alerts)
    , m_presenter(presenter
                      ? std::move(presenter)
                      : AIConfigurationPrompt::PresenterLookup(&keyWindowSettingsTabController))
{
    isApiKeySet = AIConfigurationPrompt::hasStoredKey(m_keychain, KeychainItems::customAIApiKey());
    // A setting that was never stored shows as empty text, here and for both model names.
    serverUrl = m_settings.string(AISettingsKeys::customServerUrl()).value_or(QString());
    templateGenerationModel
        = m_settings.string(AISettingsKeys::customTemplateGenerationModel()).value_or(QString());
    placeholderModel
        = m_settings.string(AISettingsKeys::customPlaceholderModel()).value_or(QString());
    requestHeaders = formatHeaders(AISettings::customRequestHeaders(m_settings));
}

std::map<QString, QString> CustomApiConfigurationViewModel::parseHeaders(const QString &text)
{
    std::map<QString, QString> headers;
    for (const QString &entry : text.split(u';', Qt::SkipEmptyParts)) {
        // "A::1" gives two parts and counts, while "A:b:c" gives three and is skipped. A part of
        // blanks alone is not empty to split, so "A: " is kept with an empty value.
        const QStringList parts = entry.split(u':', Qt::SkipEmptyParts);
        if (parts.size() != 2) {
            continue;
        }
        headers[parts[0]] = trimmedSpacesAndTabs(parts[1]);
    }
    return headers;
}

// The map orders entries by name, so typed "B:1;A:2" reads "A: 2;B: 1" once it has been parsed and
// formatted.
QString CustomApiConfigurationViewModel::formatHeaders(const std::map<QString, QString> &headers)
{
    QStringList entries;
    for (const auto &[name, value] : headers) {
        entries.append(name + QStringLiteral(": ") + value);
    }
    return entries.join(u';');
}

void CustomApiConfigurationViewModel::setServerUrl(const QString &url)
{
    serverUrl = url;
    m_settings.setString(url, AISettingsKeys::customServerUrl());
}

void CustomApiConfigurationViewModel::setTemplateGenerationModel(const QString &name)
{
    templateGenerationModel = name;
    m_settings.setString(name, AISettingsKeys::customTemplateGenerationModel());
}

void CustomApiConfigurationViewModel::setPlaceholderModel(const QString &name)
{
    placeholderModel = name;
    m_settings.setString(name, AISettingsKeys::customPlaceholderModel());
}

void CustomApiConfigurationViewModel::setRequestHeaders(const QString &text)
{
    // Must come before the save, which reads the text back from this field.
    requestHeaders = text;
    saveRequestHeaders();
}

void CustomApiConfigurationViewModel::saveRequestHeaders()
{
    // The text stays as typed until the page is opened again; only the parsed entries are kept.
    m_settings.setJSON(parseHeaders(requestHeaders.value()),
                       AISettingsKeys::customRequestHeaders());
}

QCoro::Task<std::optional<QString>> CustomApiConfigurationViewModel::askText(QString messageKey,
                                                                             QString initialValue)
{
    const std::optional<QString> answer = co_await AIConfigurationPrompt::ask(
        m_alerts, m_presenter, messageKey, initialValue, AIConfigurationPrompt::notSet,
        std::nullopt, Capitalization::none);
    // The notSet text stands for no value, so it is never handed on to be stored as a URL or as
    // headers.
    if (!answer || *answer == AIConfigurationPrompt::notSet) {
        co_return std::nullopt;
    }
    co_return answer;
}

// The setter runs after the prompt has been answered, so the view model must still exist then; the
// same holds for the other editors.
QCoro::Task<void> CustomApiConfigurationViewModel::editServerUrl()
{
    if (const auto url
        = co_await askText(QStringLiteral("aiConfig.serverUrl"), serverUrl.value())) {
        setServerUrl(*url);
    }
}

QCoro::Task<void> CustomApiConfigurationViewModel::editApiKey()
{
    // The result is an optional bool: the condition tests whether there is a result at all, so a
    // result of false still enters the block and clears isApiKeySet.
    if (const auto isSet = co_await AIConfigurationPrompt::editStoredKey(
            m_alerts, m_presenter, m_keychain, KeychainItems::customAIApiKey(), logEvent)) {
        isApiKeySet = *isSet;
    }
}

QCoro::Task<void> CustomApiConfigurationViewModel::editRequestHeaders()
{
    if (const auto text
        = co_await askText(QStringLiteral("aiConfig.requestHeaders"), requestHeaders.value())) {
        setRequestHeaders(*text);
    }
}

QCoro::Task<void> CustomApiConfigurationViewModel::editTemplateGenerationModel()
{
    // Model names use their own prompt instead of askText, so the notSet check there does not
    // cover them.
    if (const auto name = co_await AIConfigurationPrompt::askForModelName(
            m_alerts, m_presenter, QStringLiteral("aiConfig.editorModel"),
            templateGenerationModel.value())) {
        setTemplateGenerationModel(*name);
    }
}

QCoro::Task<void> CustomApiConfigurationViewModel::editPlaceholderModel()
{
    if (const auto name = co_await AIConfigurationPrompt::askForModelName(
            m_alerts, m_presenter, QStringLiteral("aiConfig.placeholderModel"),
            placeholderModel.value())) {
        setPlaceholderModel(*name);
    }
}

} // namespace quillary
