#pragma once

#include "Quillary/Placeholders/FillFeedbackProtocol.h"
#include "Quillary/Placeholders/FillFormPresenterProtocol.h"
#include "Quillary/Placeholders/PlaceholdersResolverProtocol.h"
#include "Quillary/Placeholders/SnippetShareStateProtocol.h"

#include "Quillary/Store/SnippetEntity.h"

#include <memory>

namespace platform {
class Pasteboard;
class ViewController;
} // namespace platform

namespace quillary {

class DateProviderProtocol;
class DispatchQueueProtocol;
class SharedSettingsRepositoryProtocol;
class SnippetsRepositoryProtocol;

// The main action of the product: fill a snippet's placeholders, put the finished text on the
// pasteboard and write the snippet's after-use changes back to the store. It keeps no state
// between calls; pending callbacks hold it weakly, so create it with std::make_shared.
class FilledSnippetProvider : public std::enable_shared_from_this<FilledSnippetProvider>
{
public:
    struct Services
    {
        PlaceholdersResolverProtocol &placeholdersResolver;
        SnippetsRepositoryProtocol &snippetsRepository;
        SnippetShareStateProtocol &cloudKitShareService;
        SharedSettingsRepositoryProtocol &sharedSettings;
        FillFormPresenterProtocol &formPresenter;
        FillFeedbackProtocol &feedback;
        platform::Pasteboard &pasteboard;
        const DateProviderProtocol &dateProvider;
        // Its main queue runs the delayed update.
        DispatchQueueProtocol &dispatchQueue;
    };

    static constexpr int updateDelayMilliseconds = 1000;

    explicit FilledSnippetProvider(Services services);

    // Fills and copies one snippet; the presenting screen is held weakly. Everything happens in
    // callbacks on the main thread.
    void fillAndCopy(const SnippetEntity &snippet, platform::ViewController *presenter);
    // Puts a finished text on the pasteboard, shows the notice and starts the after-use update,
    // a second later or at once.
    void copyResolvedText(const QString &text, const SnippetEntity &snippet, bool delayedUpdate);
    // Rewrites the template where a placeholder asks for it, counts the expansion and records
    // the use, on the record as it is in the store at that moment (read in the same write
    // transaction). Returns that record as the use found it, whose template holds the numbers
    // this use took; none when nothing was recorded. A template that cannot be rewritten stays
    // as it was, and the failure is logged.
    std::optional<SnippetEntity> updateSnippetAfterUse(const SnippetEntity &snippet);

    // The text as it is copied: keystroke tokens become a line feed for the return and tab keys
    // and a space for any other key. Rich text, with attachments (RTFD) or without, is changed
    // inside its attributed string and encoded once.
    static QString textWithoutKeyStrokes(const QString &text, bool isRichText);

private:
    void afterForm(const SnippetEntity &snippet, const DecodedPlaceholderInputsList &inputs,
                   const PlaceholderValues &values);
    std::shared_ptr<FillFeedbackProtocol::Progress> progressFor(const QString &plainContent);
    static void finish(const std::weak_ptr<FilledSnippetProvider> &provider,
                       const SnippetEntity &snippet,
                       const std::shared_ptr<FillFeedbackProtocol::Progress> &progress,
                       const QString &text, bool delayedUpdate);

    Services m_services;
};

} // namespace quillary
