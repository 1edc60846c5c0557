/*
 * Folds text with ICU and offers the same folding to SQL, so C++ code and queries compare texts
 * alike. registerFunction() binds foldFunction() to one connection, and foldFunction() hands each
 * argument to CaseFold::fold(). Text stays UTF-16 throughout, the form QString and ICU share.
 */
#include "Platform/Persistence/CaseFold.h"

#include "Platform/Persistence/PersistenceError.h"

#include <sqlite3.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <vector>

namespace platform {

namespace {

void foldFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = static_cast<const char16_t *>(sqlite3_value_text16(arguments[0]));
    // Must follow sqlite3_value_text16(), which may convert the value; the byte count then
    // describes the converted text.
    const int bytes = sqlite3_value_bytes16(arguments[0]);
    if (!text) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const QString folded = CaseFold::fold(QString::fromUtf16(text, bytes / 2));
    // SQLITE_TRANSIENT makes SQLite copy the result, which is needed because folded dies on
    // return.
    sqlite3_result_text16(context, folded.utf16(), int(folded.size() * 2), SQLITE_TRANSIENT);
}

} // namespace

QString CaseFold::fold(const QString &text)
{
    if (text.isEmpty()) {
        return text;
    }
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    // Full folding can grow a text (ß -> ss); a second pass with the exact size handles the rest.
    std::vector<UChar> buffer(size_t(text.size()) * 2 + 4);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_strFoldCase(buffer.data(), int32_t(buffer.size()), source,
                                   int32_t(text.size()), U_FOLD_CASE_DEFAULT, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // On overflow ICU returns the length it needs. "Straße" has 6 units, gets a buffer of 16
        // and folds to 7, so it never comes here.
        buffer.resize(size_t(length) + 1);
        status = U_ZERO_ERROR;
        length = u_strFoldCase(buffer.data(), int32_t(buffer.size()), source, int32_t(text.size()),
                               U_FOLD_CASE_DEFAULT, &status);
    }
    if (U_FAILURE(status)) {
        return text.toCaseFolded();
    }
    return QString(reinterpret_cast<const QChar *>(buffer.data()), length);
}

void CaseFold::registerFunction(sqlite3 *db)
{
    // The argument count of 1 is what lets foldFunction() read arguments[0] unchecked.
    const int rc = sqlite3_create_function_v2(
        db, functionName(), 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
        &foldFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        throw PersistenceError(PersistenceError::Code::OpenFailed,
                               QStringLiteral("cannot register the case-fold function: %1")
                                   .arg(QString::fromUtf8(sqlite3_errmsg(db))));
    }
}

} // namespace platform
