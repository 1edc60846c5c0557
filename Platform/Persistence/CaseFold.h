#pragma once

#include <QString>

struct sqlite3;

namespace platform {

// Unicode case folding for case-insensitive equality: SQLite's NOCASE only knows ASCII, so the
// layer registers this as an SQL function and compares folded texts.
class CaseFold
{
public:
    // Full case folding (ICU's default folding, e.g. "Straße" and "STRASSE" fold alike).
    static QString fold(const QString &text);
    // Registers fold() as the deterministic SQL function functionName().
    static void registerFunction(sqlite3 *db);
    static const char *functionName() { return "quillary_casefold"; }
};

} // namespace platform
