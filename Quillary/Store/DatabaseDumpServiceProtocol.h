#pragma once

#include "Quillary/Store/DatabaseDump.h"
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
    // Reading the file and storing it, one after the other.
    virtual void importDatabase(const QString &filePath) = 0;
    // The first half of an import: reads the file once and checks it (a dump, of a version we
    // know, with snippets; of snippets with the same id only the last is kept). Throws
    // DatabaseImportError; nothing is changed either way.
    virtual DatabaseDump readDatabaseDump(const QString &filePath) = 0;
    // The second half: replaces every snippet that is not shared with the checked dump's
    // snippets, in one transaction. Throws DatabaseImportError (couldNotImport); the store is
    // unchanged then.
    virtual void importDatabase(const DatabaseDump &dump) = 0;
    // Inserts the starter library when the library is empty.
    virtual void loadInitialDatabase() = 0;
};

} // namespace quillary
