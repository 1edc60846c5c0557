/*
 * Takes a snippet from its template to the pasteboard and then writes the effects of that use back
 * to the store. A snippet with inputs goes through the form and afterForm; one without goes
 * straight to the automatic placeholders. Both routes meet in finish, which lets the overlay fade
 * before copyResolvedText replaces the keystroke tokens, copies the text and starts the after-use
 * update. Callbacks that may run later hold the provider weakly and carry their own copy of the
 * snippet, so once the provider is gone nothing more is copied or recorded.
 */
#include "Quillary/Placeholders/FilledSnippetProvider.h"

#include "Quillary/Editor/SyntaxPasteboardFormat.h"
#include "Quillary/Foundation/AlertService.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/CopyToPasteboard.h"
#include "Quillary/Foundation/DateProviderProtocol.h"
#include "Quillary/Foundation/DispatchQueueProtocol.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Placeholders/KeyStroke.h"
#include "Quillary/Placeholders/PlaceholderRegex.h"
#include "Quillary/Placeholders/RichTextEncoding.h"
#include "Quillary/Placeholders/TextRewriter.h"
#include "Quillary/Store/SharedSettingsKeys.h"
#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

#include "Platform/RichText/Base64.h"

#include <QPointer>

#include <limits>

namespace quillary {

namespace {

const QString keyKind = QStringLiteral("key");

bool isRichText(const SnippetEntity &snippet)
{
    return snippet.syntax == HighlighterSyntax::richText;
}

bool mentionsAI(const QString &plainContent)
{
    return plainContent.contains(QStringLiteral("{@ai|"), Qt::CaseInsensitive);
}

// What a keystroke leaves in the copied text.
QString keyStrokeText(const std::optional<KeyStroke> &keyStroke)
{
    if (!keyStroke) {
        return QString();
    }
    // A token without a key name matches neither comparison, since an empty optional is unequal to
    // a string, and leaves a space as other keys do.
    if (keyStroke->keyEquivalent == QStringLiteral("↩")
        || keyStroke->keyEquivalent == QString(QChar(0x21E5))) {
        return QStringLiteral("\n");
    }
    return QStringLiteral(" ");
}

// Stored rich text with attachments: the base64 text of an RTFD container.
std::optional<platform::AttributedString> rtfdDocument(const QString &text)
{
    const std::optional<QByteArray> data = platform::Base64::decode(text);
    if (!data || data->isEmpty()) {
        return std::nullopt;
    }
    return platform::AttributedString::fromData(platform::DocumentType::rtfd, *data);
}

// The keystroke tokens edited inside the attributed string, which is then encoded once in its
// stored form; the text as it came when it holds no keystroke.
QString withoutKeyStrokes(const platform::AttributedString &attributed, const QString &stored)
{
    const std::optional<PlaceholderPattern> regex = placeholderRegex({keyKind});
    const std::vector<platform::RegexMatch> matches
        = regex ? regex->allMatches(attributed.string()) : std::vector<platform::RegexMatch>();
    if (matches.empty()) {
        return stored;
    }
    // The same search cuts the plain string, so the pieces and the matches pair up.
    const std::vector<KeyStrokePiece> pieces = splitKeyStrokes(attributed.string(), false);
    // The rewriter walks the source from front to back: copy up to a token, append its
    // replacement, skip the token. For "a{@key|↩@}b" the match starts at 1, so "a" is copied, a
    // line feed takes the token's place and "b" follows from the rest of the source.
    TextRewriter rewriter(attributed.string(), attributed);
    for (std::size_t i = 0; i < matches.size() && i < pieces.size(); ++i) {
        const platform::TextRange range = matches[i].range();
        rewriter.copySource(range.start);
        // The replacement takes the formatting of the token's first character, so it matches the
        // text it stands in.
        platform::TextAttributes attributes = rewriter.sourceAttributes(range.start);
        // Without this the line feed or space could carry an attachment that belonged to the
        // token's first character.
        attributes.attachment.reset();
        rewriter.append(keyStrokeText(pieces[i].keyStroke), attributes);
        rewriter.skipSource(range.end());
    }
    rewriter.finish();
    // When encoding fails the plain output is returned: the formatting is lost, but the text can
    // still be copied.
    return encodeRichText(*rewriter.attributedOutput()).value_or(rewriter.output());
}

} // namespace

FilledSnippetProvider::FilledSnippetProvider(Services services)
    : m_services(services)
{ }

std::shared_ptr<FillFeedbackProtocol::Progress>
FilledSnippetProvider::progressFor(const QString &plainContent)
{
    // A null result is normal: finish takes it, whether there is no AI placeholder or no screen
    // for the overlay, as nothing to wait for.
    return mentionsAI(plainContent) ? m_services.feedback.showProgress() : nullptr;
}

void FilledSnippetProvider::fillAndCopy(const SnippetEntity &snippet,
                                        platform::ViewController *presenter)
{
    PlaceholdersResolverProtocol &resolver = m_services.placeholdersResolver;
    const QString plainContent = snippet.plainContent();
    const DecodedPlaceholderInputsList inputs = resolver.decodePlaceholderInputs(plainContent);
    const std::weak_ptr<FilledSnippetProvider> weak = weak_from_this();
    if (!inputs.empty()) {
        // The form gets the template with its snippet references expanded as plain text, because
        // its conditions are evaluated over that text. The callback captures copies of the snippet
        // and the inputs, since this call has returned by the time the user confirms.
        m_services.formPresenter.presentFillForm(
            presenter, inputs, resolver.resolveSnippetReferences(plainContent, false),
            [weak, snippet, inputs](const PlaceholderValues &values) {
                if (const std::shared_ptr<FilledSnippetProvider> self = weak.lock()) {
                    self->afterForm(snippet, inputs, values);
                }
            });
        return;
    }

    const std::shared_ptr<FillFeedbackProtocol::Progress> progress = progressFor(plainContent);
    const bool rich = isRichText(snippet);
    const QString expanded = resolver.resolveSnippetReferences(snippet.templateText(), rich);
    const std::optional<PlaceholderPattern> regex = resolver.automaticPlaceholdersRegex();
    if (!regex) {
        finish(weak, snippet, progress, expanded, true);
        return;
    }
    resolver.resolveAutomaticPlaceholders(expanded, rich, *regex,
                                          [weak, snippet, progress](const QString &text) {
                                              finish(weak, snippet, progress, text, true);
                                          });
}

// Runs once the form is confirmed. Its completion passes false for the delayed update, so the
// record is updated as soon as the text is copied, while a snippet without a form waits
// updateDelayMilliseconds, one second.
void FilledSnippetProvider::afterForm(const SnippetEntity &snippet,
                                      const DecodedPlaceholderInputsList &inputs,
                                      const PlaceholderValues &values)
{
    const std::shared_ptr<FillFeedbackProtocol::Progress> progress
        = progressFor(snippet.plainContent());
    const std::weak_ptr<FilledSnippetProvider> weak = weak_from_this();
    m_services.placeholdersResolver.resolve(snippet.templateText(), isRichText(snippet), inputs,
                                            values, [weak, snippet, progress](const QString &text) {
                                                finish(weak, snippet, progress, text, false);
                                            });
}

// Static and given a weak pointer, so that the overlay is still dismissed when the provider has
// gone; only the copy is dropped then.
void FilledSnippetProvider::finish(const std::weak_ptr<FilledSnippetProvider> &provider,
                                   const SnippetEntity &snippet,
                                   const std::shared_ptr<FillFeedbackProtocol::Progress> &progress,
                                   const QString &text, bool delayedUpdate)
{
    auto copy = [provider, snippet, text, delayedUpdate] {
        if (const std::shared_ptr<FilledSnippetProvider> self = provider.lock()) {
            self->copyResolvedText(text, snippet, delayedUpdate);
        }
    };
    if (progress) {
        progress->dismiss(copy);
    } else {
        copy();
    }
}

QString FilledSnippetProvider::textWithoutKeyStrokes(const QString &text, bool isRichText)
{
    // The RTFD reading is tried whatever the syntax says, because such text is stored as base64,
    // where a search for the tokens would find nothing.
    if (std::optional<platform::AttributedString> document = rtfdDocument(text)) {
        return withoutKeyStrokes(*document, text);
    }
    if (isRichText) {
        if (const std::optional<platform::AttributedString> attributed = decodeRichText(text)) {
            return withoutKeyStrokes(*attributed, text);
        }
    }
    QString joined;
    // Each token shrinks to a single character, so the result never outgrows the source and one
    // reservation is enough.
    joined.reserve(text.size());
    for (const KeyStrokePiece &piece : splitKeyStrokes(text, false)) {
        joined += piece.text;
        joined += keyStrokeText(piece.keyStroke);
    }
    return joined;
}

void FilledSnippetProvider::copyResolvedText(const QString &text, const SnippetEntity &snippet,
                                             bool delayedUpdate)
{
    const QString copied = textWithoutKeyStrokes(text, isRichText(snippet));
    copyToPasteboard(copied, pasteboardFormat(snippet.syntax), m_services.pasteboard);
    m_services.feedback.showCopiedToast();
    if (!delayedUpdate) {
        updateSnippetAfterUse(snippet);
        return;
    }
    // If the provider is destroyed during the delay, the update does not run and the use goes
    // uncounted, though the text is already on the pasteboard.
    const std::weak_ptr<FilledSnippetProvider> weak = weak_from_this();
    m_services.dispatchQueue.main().asyncAfter(std::chrono::milliseconds(updateDelayMilliseconds),
                                               [weak, snippet] {
                                                   if (const auto self = weak.lock()) {
                                                       self->updateSnippetAfterUse(snippet);
                                                   }
                                               });
}

std::optional<SnippetEntity>
FilledSnippetProvider::updateSnippetAfterUse(const SnippetEntity &snippet)
{
    const AppLogger &logger = AppLogger::placeholders();
    // This check and the next come before anything is written, so a refused snippet changes
    // neither its record nor the expansion count.
    if (!m_services.cloudKitShareService.canUpdate(snippet)) {
        logger.warning(QStringLiteral("No permission to update snippet - skipped"), false);
        return std::nullopt;
    }
    SnippetsRepositoryProtocol &repository = m_services.snippetsRepository;
    if (!repository.isModelVersionSupported(snippet.id)) {
        logger.warning(QStringLiteral("Unsupported model version - snippet update skipped"), true);
        return std::nullopt;
    }

    PlaceholdersResolverProtocol &resolver = m_services.placeholdersResolver;
    // A template that cannot be rewritten (rich text that cannot be encoded again) stays as it
    // is; the failure is reported once, and the use still counts.
    std::optional<QString> rewriteFailure;
    // Called twice: on the current record to decide whether there is anything to write, then
    // inside the transaction, where the result is stored. Catching here turns a failed rewrite
    // into no rewrite, so it cannot abort the transaction and lose the recorded use with it.
    const auto rewritten = [&resolver, &rewriteFailure](const SnippetEntity &record) {
        try {
            return resolver.updateTemplateAfterUse(record.templateText(), isRichText(record));
        } catch (const std::exception &error) {
            rewriteFailure = QString::fromUtf8(error.what());
            return std::optional<QString>();
        }
    };

    // The record may have changed since the snippet was filled: decide on the current one.
    const SnippetEntity current = repository.snippet(snippet.id).value_or(snippet);
    const bool rewrites = rewritten(current).has_value();

    SharedSettingsRepositoryProtocol &settings = m_services.sharedSettings;
    // Raised on the stored count in one step: other processes expand at the same time.
    settings.addToInteger(SharedSettingsKeys::localExpansionCount(), 1);

    // A snippet that is not shared is tracked regardless of the setting; a shared one only with
    // the setting on. With no tracking and no rewrite the function stops below, with the expansion
    // count already raised.
    const bool tracksUse = settings.boolean(SharedSettingsKeys::trackUsageOfSharedSnippets())
        || !m_services.cloudKitShareService.isShared(snippet);
    if (!tracksUse && !rewrites) {
        if (rewriteFailure) {
            logger.error(QStringLiteral("Could not update snippet template: ") + *rewriteFailure,
                         true);
        }
        return std::nullopt;
    }

    const QDateTime now = m_services.dateProvider.currentDate();
    std::optional<SnippetEntity> used;
    // The deciding pass may have left a failure here; clearing it means that only a failure inside
    // the transaction is reported afterwards.
    rewriteFailure.reset();
    try {
        // Only the changes of this use are applied, on the record as the write transaction
        // finds it: edits made meanwhile survive, two uses count twice, and the numbers the
        // template holds now are this use's alone, since the rewrite moves them on before any
        // other process can read them.
        repository.update(snippet.id, [&rewritten, &used, tracksUse, now](DbSnippet &record) {
            const SnippetEntity stored = SnippetEntity::fromDbSnippet(record);
            // Kept from before the setters run, so the caller sees the numbers this use took: if
            // the template holds 7 and the rewrite moves it to 8, the returned record still says
            // 7.
            used = stored;
            if (const std::optional<QString> updated = rewritten(stored)) {
                record.setTemplateText(*updated);
                record.setTemplatePlainText(
                    SnippetEntity::derivePlainText(*updated, stored.syntax));
                record.setLastUpdateAt(now);
            }
            // Rewriting and tracking are independent: with tracking on and no rewrite, a counter
            // of 4 becomes 5 while the last update time keeps its value.
            if (tracksUse) {
                record.setLastUsedAt(now);
                record.setResolveCounter(record.resolveCounter() + 1);
            }
        });
    } catch (const std::exception &error) {
        logger.error(QStringLiteral("Could not update snippet template: ")
                         + AlertService::localizedDescription(std::current_exception()),
                     true);
        AppLogger::record(error);
        // The closure may already have filled the result, but the write failed, so the caller must
        // not take the use as recorded.
        return std::nullopt;
    }
    if (rewriteFailure) {
        logger.error(QStringLiteral("Could not update snippet template, left as it was: ")
                         + *rewriteFailure,
                     true);
    }
    return used;
}

} // namespace quillary
