#pragma once

#include "Quillary/Placeholders/PlaceholdersResolverProtocol.h"
#include "Quillary/Placeholders/SnippetLibrarySnapshot.h"

#include <memory>
#include <mutex>

namespace quillary {

// The one resolver of the process: the registry of prototypes and the passes that expand a
// template. Both expansions do their text work on the dispatch queue's global queue and resolve
// each placeholder on its main queue; neither ever blocks a thread while it waits for the other
// side, so they may be started from the main thread.
class PlaceholdersResolver final : public PlaceholdersResolverProtocol
{
public:
    using GetSelectedText = std::function<std::optional<QString>()>;

    // The kinds that are expanded over the whole text, and those the fill form asks for.
    static const QStringList &referenceKinds();
    static const QStringList &inputKinds();

    PlaceholdersResolver(GetSelectedText getSelectedText, Dictionary placeholders,
                         DispatchQueueProtocol &dispatchQueue);
    ~PlaceholdersResolver() override;

    Dictionary placeholders() const override;
    void setPlaceholders(Dictionary placeholders) override;
    void registerPlaceholders(const std::vector<PlaceholderPrototype> &prototypes) override;
    DispatchQueueProtocol &dispatchQueue() const override { return m_dispatchQueue; }

    std::optional<PlaceholderPattern> placeholdersRegex() const override;
    std::optional<PlaceholderPattern> automaticPlaceholdersRegex() const override;

    DecodedPlaceholderInputsList decodePlaceholderInputs(const QString &templateText) override;
    QString resolveSnippetReferences(const QString &text, bool isRichText) override;

    void resolve(const QString &templateText, bool isRichText,
                 const DecodedPlaceholderInputsList &inputs, const PlaceholderValues &values,
                 Completion completion) override;
    void resolveAutomaticPlaceholders(const QString &text, bool isRichText,
                                      const PlaceholderPattern &regex,
                                      Completion completion) override;

    std::optional<QString> updateTemplateAfterUse(const QString &templateText,
                                                  bool isRichText) const override;

    QString conditionValue(const QString &input, const QString &encoded,
                           PlaceholderType type) const override;
    std::optional<QString> resolvedValue(const QString &input, const QString &encoded,
                                         PlaceholderType type) const override;
    ConditionValues formValues(const DecodedPlaceholderInputsList &inputs,
                               const PlaceholderValues &values) const override;

    static std::vector<KeyStrokePiece> splitKeyStrokes(const QString &text, bool isRichText)
    {
        return quillary::splitKeyStrokes(text, isRichText);
    }

    // The library the snippet references of an expansion read, taken now.
    SnippetLibrarySnapshotPointer snippetLibrary() const;

private:
    std::optional<PlaceholderPattern> regexExcluding(const QStringList &excluded) const;
    GetSelectedText selectedTextCallback() const;

    mutable std::mutex m_mutex;
    Dictionary m_placeholders;
    DispatchQueueProtocol &m_dispatchQueue;
    // Shared so that the prototypes' callbacks can tell when the resolver is gone.
    std::shared_ptr<GetSelectedText> m_getSelectedText;
};

} // namespace quillary
