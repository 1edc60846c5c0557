#pragma once

#include "Quillary/Placeholders/BasePlaceholder.h"
#include "Quillary/Placeholders/SnippetLibrarySnapshot.h"

#include "Platform/RichText/AttributedString.h"

#include <functional>
#include <mutex>

namespace quillary {

// "snippet": the whole template of another snippet of the library, inserted unresolved so that
// its own tokens are expanded with the rest. References are expanded over the whole text before
// anything else, never one at a time.
//
// The library is read from a snapshot: the forms ask the installed source for one at each call;
// an expansion is handed the snapshot it reads, so it may run off the main thread.
class SnippetReferencePlaceholder : public BasePlaceholder
{
public:
    using LibrarySource = std::function<SnippetLibrarySnapshotPointer()>;

    // What one reference yields, carried as JSON text.
    struct Output
    {
        QString templateText;
        QString plainTextTemplate;
        bool isRTF = false;

        // Pretty-printed, keys "template", "plainTextTemplate", "isRTF".
        QString toJson() const;
        // None unless all three keys are there with their types.
        static std::optional<Output> fromJson(const QString &json);
        bool operator==(const Output &) const = default;
    };

    // Expansion limits: distinct references replaced per expansion, and the length of the
    // expanded text in UTF-16 code units (10 MiB).
    static constexpr int maximumIterations = 100;
    static constexpr qsizetype maximumExpandedLength = qsizetype(10) * 1024 * 1024;
    static inline const QString missingSnippetMarker = QStringLiteral("#MISSING SNIPPET#");
    static inline const QString missingSnippetTitle = QStringLiteral("!Missing Snippet!");

    explicit SnippetReferencePlaceholder(LibrarySource library = {},
                                         PlaceholderMarkers markers = {});

    // Installed once the store is up; until then the library reads as empty.
    void setLibrarySource(LibrarySource library);
    SnippetLibrarySnapshotPointer library() const;

    QString token() const override { return QStringLiteral("snippet"); }
    // One choice of the snippets' names; encoding turns the chosen name into its id.
    FormFields configurationFields(const std::optional<QStringList> &values) const override;
    QString defaultValue(const QString &fieldId) const override;
    PlaceholderParameters parameters(const QString &encoded) const override;
    QString encode(const PlaceholderValues &values) const override;
    void validate(const PlaceholderValues &values) const override;
    // The referenced snippet's name (cut after 40 characters), or "!Missing Snippet!".
    QString title(const QString &encoded) const override;
    // The Output JSON of the referenced snippet, or a marker.
    void resolve(const QString &encoded, PlaceholderCompletion completion) const override;

    // What one reference yields in the given library: the Output JSON, the missing-snippet marker
    // or, when the JSON cannot be written, the error marker.
    QString output(const QString &encoded, const SnippetLibrarySnapshot &library) const;

    // The text with its snippet references expanded, nested ones included; in rich mode the
    // result is rich text in its stored form. A reference to a snippet already on the path that
    // led to it (`snippetId` is the text's own snippet, when known) is not expanded again and
    // becomes the missing-snippet marker. Expansion stops, leaving the remaining references as
    // written, after 100 distinct references or when the text would grow past the length limit.
    static QString resolveSnippetReferences(const QString &text, bool isRichText,
                                            const SnippetLibrarySnapshot &library,
                                            const std::optional<QString> &snippetId = std::nullopt);
    // Puts what one reference yields in place of each of its occurrences: the Output's plain
    // template into the working text and its template into the attributed text, or a marker as
    // plain text into both.
    static void insertOutput(const QString &value, QString &workingText, const QString &encoded,
                             platform::AttributedString *attributedText);

private:
    mutable std::mutex m_mutex;
    LibrarySource m_library;
};

} // namespace quillary
