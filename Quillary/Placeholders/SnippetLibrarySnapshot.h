#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quillary {

// What snippet references read of the library: taken on the main thread from the store, then
// handed to an expansion that may run on another thread. A snapshot never changes once it is
// made, so every operation may be called from any thread at once.
class SnippetLibrarySnapshot
{
public:
    struct Listing
    {
        QString id;
        QString name;
        bool operator==(const Listing &) const = default;
    };

    struct Content
    {
        // The stored template; RTF text or base64 RTFD text for a rich-text snippet.
        QString templateText;
        QString plainTextTemplate;
        bool isRichText = false;
        bool operator==(const Content &) const = default;
    };

    virtual ~SnippetLibrarySnapshot() = default;

    // Every snippet, in the library's order (by lower-cased name).
    virtual std::vector<Listing> listings() const = 0;
    // The first snippet with the id, compared exactly.
    virtual std::optional<QString> name(const QString &id) const = 0;
    virtual std::optional<Content> content(const QString &id) const = 0;
};

using SnippetLibrarySnapshotPointer = std::shared_ptr<const SnippetLibrarySnapshot>;

} // namespace quillary
