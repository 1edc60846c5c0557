#pragma once

#include "Quillary/Store/SnippetEntity.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillary {

// The library as a JSON dump: export to a file, export of snippets as text for a share payload,
// import from a file picked by the user, and the starter library. Used on the main thread.
class DatabaseDumpServiceProtocol
{
public:
    virtual ~DatabaseDumpServiceProtocol() = default;

    // Writes the library to "quillary_yyyy_MM_dd.json" in the user's private temporary folder
    // and returns the file's path. Throws ExportError.
    virtual QString exportDatabase() = 0;
    // The dump of the snippets as JSON text; nothing when it cannot be written.
    virtual std::optional<QString> exportSnippet(const std::vector<SnippetEntity> &snippets) = 0;
    // Replaces every snippet that is not shared with the dump's snippets, in one transaction; of
    // snippets with the same id only the last in the file is imported. Throws
    // DatabaseImportError; the store is unchanged then.
    virtual void importDatabase(const QString &filePath) = 0;
    // Inserts the starter library when the library is empty.
    virtual void loadInitialDatabase() = 0;
};

} // namespace quillary
