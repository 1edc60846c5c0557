#pragma once

#include "Quillary/Foundation/AlertServiceProtocol.h"
#include "Quillary/Foundation/AnalyticsEvent.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace platform {
class ViewController;
}

namespace quillary {

class KeychainServiceProtocol;

// The one-field prompt of the AI settings pages: no title, the row's text as message, "Set" and
// "Cancel". Nothing when there is no presenter (the page then changes nothing); else the trimmed
// answer or the cancel value.
namespace AIConfigurationPrompt {

using PresenterLookup = std::function<platform::ViewController *()>;

// What the AI pages' prompts compare an answer with to tell a cancel.
inline const QString notSet = QStringLiteral("#NOTSET#");

QCoro::Task<std::optional<QString>>
ask(AlertServiceProtocol &alerts, const PresenterLookup &presenter, QString messageKey,
    QString initialValue, QString cancelValue,
    std::optional<AlertServiceProtocol::KeyboardType> keyboard,
    AlertServiceProtocol::AutocapitalizationType capitalization);

// The model-name prompt of both provider pages: nothing without a presenter or on cancel, else the
// name, which may be empty.
QCoro::Task<std::optional<QString>> askForModelName(AlertServiceProtocol &alerts,
                                                    const PresenterLookup &presenter,
                                                    QString titleKey, QString currentValue);

// Whether the keychain item holds a key that is not blank.
bool hasStoredKey(KeychainServiceProtocol &keychain, const QString &item);

// The key prompt of both provider pages; the stored key is never put into the field. A cancel
// (or no presenter) gives nothing; an empty answer removes the key (false); any other answer is
// stored (true, and aiApiKeySet is logged), or nothing when the key store refused it.
QCoro::Task<std::optional<bool>> editStoredKey(AlertServiceProtocol &alerts,
                                               const PresenterLookup &presenter,
                                               KeychainServiceProtocol &keychain, QString item,
                                               std::function<void(AnalyticsEvent)> logEvent);

} // namespace AIConfigurationPrompt

} // namespace quillary
