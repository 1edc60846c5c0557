/*
 * Derives everything known about usage events from one macro list, so that the enum, the array of
 * all cases and the name table in the implementation cannot drift apart. Each of them expands the
 * list with its own small helper macro. An event then travels from its enumerator through toRaw to
 * the spelled name, through analyticsEventName to the capitalised form, and through logEvent to
 * the SDK. Analysis on the receiving side sees only these names, so renaming an entry in the list
 * starts a new event there and ends the old one.
 */
#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace quillary {

// The closed vocabulary of usage events. Each case's raw value is exactly its name.
#define QUILLARY_ANALYTICS_EVENTS(X)                                                               \
    X(addSnippetTapped)                                                                            \
    X(projectWebsiteTapped)                                                                        \
    X(quillaryMacOSTapped)                                                                         \
    X(twitterTapped)                                                                               \
    X(youTubeTapped)                                                                               \
    X(helpTapped)                                                                                  \
    X(contactTapped)                                                                               \
    X(reportIssueTapped)                                                                           \
    X(rateApplicationTapped)                                                                       \
    X(versionTapped)                                                                               \
    X(documentationTapped)                                                                         \
    X(debugLogsTapped)                                                                             \
    X(copyTapped)                                                                                  \
    X(fillAndCopyTapped)                                                                           \
    X(addedSnippet)                                                                                \
    X(typeSet)                                                                                     \
    X(conflictUseCloud)                                                                            \
    X(conflictUseLocal)                                                                            \
    X(incorrectCloudVersion)                                                                       \
    X(cloudUploadSyncConflict)                                                                     \
    X(cloudDownloadSyncConflict)                                                                   \
    X(resolvedPlaceholders)                                                                        \
    X(selectedPlaceholder)                                                                         \
    X(insertedPlaceholder)                                                                         \
    X(couldNotExportDatabase)                                                                      \
    X(couldNotImportDatabase)                                                                      \
    X(databaseExported)                                                                            \
    X(databaseImported)                                                                            \
    X(cloudStatusTapped)                                                                           \
    X(loadedInitialDatabase)                                                                       \
    X(skippedLoadingInitialDatabase)                                                               \
    X(failedToLoadInitialDatabase)                                                                 \
    X(invalidConditionOnSave)                                                                      \
    X(togglePreview)                                                                               \
    X(showShareMenu)                                                                               \
    X(insertPlaceholderFromKeyboard)                                                               \
    X(deeplinkPublicSnippet)                                                                       \
    X(deeplinkCopy)                                                                                \
    X(couldNotShareSnippet)                                                                        \
    X(couldNotDownloadSnippet)                                                                     \
    X(deletedSharedSnippet)                                                                        \
    X(sharedSnippet)                                                                               \
    X(deeplinkSnippet)                                                                             \
    X(deeplinkNewSnippetClipboard)                                                                 \
    X(deeplinkNewSnippet)                                                                          \
    X(deeplinkEditSnippet)                                                                         \
    X(deeplinkCollection)                                                                          \
    X(settingsImportTapped)                                                                        \
    X(settingsExportTapped)                                                                        \
    X(settingsKeyboardInstallationTapped)                                                          \
    X(settingsKeyboardSettingsTapped)                                                              \
    X(settingsEditorTapped)                                                                        \
    X(settingsGeneralTapped)                                                                       \
    X(settingsAITapped)                                                                            \
    X(settingsTagsTapped)                                                                          \
    X(settingsActionExtTapped)                                                                     \
    X(settingsKeyboardInstalled)                                                                   \
    X(settingsAppSettingsTapped)                                                                   \
    X(settingsShareMenuTapped)                                                                     \
    X(settingsEnableKeyboardTapped)                                                                \
    X(settingsEnableActionExtTapped)                                                               \
    X(onboardingOpenKeyboardSettings)                                                              \
    X(onboardingDetectedInstalledKeyboard)                                                         \
    X(onboardingFinished)                                                                          \
    X(appReviewRequested)                                                                          \
    X(aiApiKeySet)                                                                                 \
    X(aiTemplateGenerated)                                                                         \
    X(aiTemplateTimeout)                                                                           \
    X(aiTemplatePlaceholdersInserted)                                                              \
    X(aiContentGenerated)                                                                          \
    X(aiKeepChanges)                                                                               \
    X(aiRevertChanges)                                                                             \
    X(aiCancel)                                                                                    \
    X(editorConfigChangedPreviewFont)                                                              \
    X(editorConfigChangedEditorFont)                                                               \
    X(editorConfigChangedWordWrap)                                                                 \
    X(editorConfigChangedAIFeatures)                                                               \
    X(changedSharedUsageTracking)                                                                  \
    X(resolvedAIWithInput)                                                                         \
    X(launchedAIPlaceholder)                                                                       \
    X(resolvedSinglePlaceholder)                                                                   \
    X(cancelledAIPlaceholder)                                                                      \
    X(errorPresented)                                                                              \
    X(iCloudNoInternetConnection)                                                                  \
    X(iCloudError)                                                                                 \
    X(cloudKitDeletedAllRecords)                                                                   \
    X(collaborationOptionsShown)                                                                   \
    X(collaborationNoWritePermission)                                                              \
    X(collaborationCreatedShare)                                                                   \
    X(collaborationAcceptedInvitation)                                                             \
    X(deleteSharesBeforeImport)                                                                    \
    X(keepSharesBeforeImport)                                                                      \
    X(unsupportedModelVersionDetected)                                                             \
    X(tagAdded)                                                                                    \
    X(toggledDebugLogs)                                                                            \
    X(coreDataMigrationFailure)                                                                    \
    X(coreDataMigrationSuccess)

// The enumerators have no explicit values, so they count up from 0 in list order: addSnippetTapped
// is 0, projectWebsiteTapped 1, quillaryMacOSTapped 2. That number is used as the index into the
// name table, so no entry may be given a value of its own. Inserting or moving an entry shifts the
// numbers of those after it, so anything that outlives the process should hold the raw name and
// not the number. A name listed twice does not compile, because an enumerator can be declared only
// once.
enum class AnalyticsEvent {
// The helper adds the comma itself, since the list separates its entries with nothing but line
// continuations: X(copyTapped) becomes "copyTapped,". The comma left after the last entry is
// allowed in an enum as well as in an array initialiser. The helper is undefined right after use
// so that it does not reach the files that include this header, while the list macro has to stay
// defined because the implementation expands it again for the names.
#define QUILLARY_ANALYTICS_EVENT_CASE(name) name,
    // Each entry of the list but the last must end in a backslash; when an event is appended, the
    // former last line needs one too. A "//" comment must not be put inside the list: lines are
    // joined before comments are removed, so it would swallow the entries after it. The size check
    // in the implementation would not notice, because both of its sides come from the same
    // shortened list; only code that uses a lost enumerator by name would stop compiling.
    QUILLARY_ANALYTICS_EVENTS(QUILLARY_ANALYTICS_EVENT_CASE)
#undef QUILLARY_ANALYTICS_EVENT_CASE
};

// Every case, in declaration order.
inline constexpr AnalyticsEvent allAnalyticsEvents[] = {
#define QUILLARY_ANALYTICS_EVENT_ITEM(name) AnalyticsEvent::name,
    QUILLARY_ANALYTICS_EVENTS(QUILLARY_ANALYTICS_EVENT_ITEM)
#undef QUILLARY_ANALYTICS_EVENT_ITEM
};

// Gives the name exactly as it is spelled in the list, so iCloudError becomes "iCloudError", and
// analyticsEventFromRaw turns that text back into the same case. The name that is sent,
// "ICloudError", does not make this round trip: the lookup is case-sensitive and each listed name
// starts with a small letter. The event must be one of the declared cases, since its value indexes
// a table without a range check.
QString toRaw(AnalyticsEvent event);
// The case whose name equals `raw` exactly (case-sensitive); nothing for any other text.
std::optional<AnalyticsEvent> analyticsEventFromRaw(const QString &raw);

// The name the event is sent under: the raw value with its first letter upper-cased
// ("AddSnippetTapped", "ICloudError").
QString analyticsEventName(AnalyticsEvent event);

// Sends the event to the process's analytics SDK. An absent dictionary reaches the SDK as absent.
// Keys and values are the caller's; "count", "type" and "reason" are the usual ones.
void logEvent(AnalyticsEvent event, const std::optional<QVariantMap> &parameters = std::nullopt);

} // namespace quillary
