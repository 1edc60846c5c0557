/*
 * Supplies the placeholders and the wiring for tests that run a whole resolver. ResolverWorld owns
 * a memory pasteboard and a list of library entries, and makeResolver() registers prototypes that
 * read both through callbacks, so the world has to outlive the resolvers it makes.
 * SpellingPlaceholder yields values containing token characters, and CountingPlaceholder can wrap
 * a prototype to record how often it is resolved. The counters are mutable because resolve() is
 * const, and atomic so that calls from several threads add up correctly.
 */
#pragma once

#include "Quillary/Placeholders/BasePlaceholder.h"
#include "Quillary/Placeholders/ClipboardContentPlaceholder.h"
#include "Quillary/Placeholders/MemorySnippetLibrarySnapshot.h"
#include "Quillary/Placeholders/PlaceholderRegistry.h"
#include "Quillary/Placeholders/PlaceholdersResolver.h"
#include "Quillary/Placeholders/ResolutionSteps.h"
#include "Quillary/Placeholders/SnippetReferencePlaceholder.h"

#include "Platform/Pasteboard/MemoryPasteboard.h"

#include <atomic>
#include <memory>

namespace quillary::testing {

// A kind that spells its first parameter out, with "L" for "{", "A" for "@", "C" for "}" and
// "N" for a line feed, so tests can make values that complete tokens with their neighbours.
class SpellingPlaceholder : public BasePlaceholder
{
public:
    explicit SpellingPlaceholder(QString token)
        : m_token(std::move(token))
    { }
    QString token() const override { return m_token; }
    FormFields configurationFields(const std::optional<QStringList> &) const override { return {}; }
    QString defaultValue(const QString &) const override { return {}; }
    void resolve(const QString &encoded, PlaceholderCompletion completion) const override
    {
        // The counters go up before the completion runs, so code inside the completion already
        // sees this call included.
        ++calls;
        if (isMainThread()) {
            ++callsOnMainThread;
        }
        // value(1) falls back to an empty string when there is no such part, so a token without a
        // parameter completes with empty text.
        QString value = splitPlaceholderComponents(encoded, m_token).value(1);
        // Every capital L, A, C and N is replaced, so a parameter can't use them as ordinary
        // letters. "LAtextAC" becomes "{@text@}", a complete token.
        value.replace(QLatin1Char('L'), QLatin1Char('{'))
            .replace(QLatin1Char('A'), QLatin1Char('@'))
            .replace(QLatin1Char('C'), QLatin1Char('}'))
            .replace(QLatin1Char('N'), QLatin1Char('\n'));
        // Runs before resolve() returns, on the thread that called it.
        completion(value);
    }

    mutable std::atomic<int> calls {0};
    mutable std::atomic<int> callsOnMainThread {0};

private:
    QString m_token;
};

// Forwards to a real prototype and counts the resolutions with input.
class CountingPlaceholder : public PlaceholderProtocol
{
public:
    explicit CountingPlaceholder(PlaceholderPrototype inner)
        : m_inner(std::move(inner))
    { }
    // Token and matching come from the wrapped prototype, so the wrapper answers to the same
    // tokens.
    QString token() const override { return m_inner->token(); }
    bool matches(const QString &encoded) const override { return m_inner->matches(encoded); }
    QString encode(const PlaceholderValues &values) const override
    {
        return m_inner->encode(values);
    }
    FormFields configurationFields(const std::optional<QStringList> &values) const override
    {
        return m_inner->configurationFields(values);
    }
    FormFields inputFields(const QString &encoded) const override
    {
        return m_inner->inputFields(encoded);
    }
    std::optional<QString> iconName() const override { return m_inner->iconName(); }
    QString title(const QString &encoded) const override { return m_inner->title(encoded); }
    std::optional<QString> updatedTemplateAfterUse(const QString &templateText,
                                                   bool isRichText) const override
    {
        return m_inner->updatedTemplateAfterUse(templateText, isRichText);
    }
    void resolve(const QString &encoded, PlaceholderCompletion completion) const override
    {
        m_inner->resolve(encoded, std::move(completion));
    }
    void resolve(const QString &encoded, const PlaceholderParameters &inputs,
                 PlaceholderCompletion completion) const override
    {
        // Counted on entry, so a resolution is included even if its completion comes later.
        ++calls;
        m_inner->resolve(encoded, inputs, std::move(completion));
    }
    void validate(const PlaceholderValues &values) const override { m_inner->validate(values); }

    mutable std::atomic<int> calls {0};

private:
    PlaceholderPrototype m_inner;
};

// The registry's prototypes, with the clipboard kinds on a memory board and snippet references
// over an in-memory library.
struct ResolverWorld
{
    platform::MemoryPasteboard board;
    std::vector<MemorySnippetLibrarySnapshot::Entry> library;

    // Both callbacks capture this, so the world must not be moved or destroyed while the
    // prototypes are in use. The library is read on each request: entries added to it after
    // makeResolver() appear in the next snapshot.
    std::vector<PlaceholderPrototype> prototypes()
    {
        std::vector<PlaceholderPrototype> list = placeholderPrototypes();
        list.push_back(std::make_shared<ClipboardContentPlaceholder>(
            [this]() -> platform::Pasteboard & { return board; }));
        list.push_back(std::make_shared<SnippetReferencePlaceholder>(
            [this] { return std::make_shared<const MemorySnippetLibrarySnapshot>(library); }));
        return list;
    }

    std::unique_ptr<PlaceholdersResolver> makeResolver(DispatchQueueProtocol &queue)
    {
        // The selection is a fixed text, and the dictionary starts out empty, so the kinds come
        // from the registerPlaceholders() call below. The caller keeps ownership of the queue.
        auto resolver = std::make_unique<PlaceholdersResolver>(
            [] { return std::optional<QString>(QStringLiteral("the selection")); },
            PlaceholdersResolver::Dictionary(), queue);
        resolver->registerPlaceholders(prototypes());
        return resolver;
    }
};

} // namespace quillary::testing
