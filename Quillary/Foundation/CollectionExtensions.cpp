#include "Quillary/Foundation/CollectionExtensions.h"

#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/Text/Collator.h"
#include "Platform/Text/TextUtils.h"

#include <QSet>

namespace quillary {

namespace {

QString caseInsensitiveKey(const QString &text)
{
    return platform::TextUtils::nfc(platform::TextUtils::lowercased(text));
}

} // namespace

bool sameNameIgnoringCase(const QString &first, const QString &second)
{
    return first == second || caseInsensitiveKey(first) == caseInsensitiveKey(second);
}

QStringList uniquedCaseInsensitive(const QStringList &texts)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &text : texts) {
        const QString key = caseInsensitiveKey(text);
        if (!seen.contains(key)) {
            seen.insert(key);
            out << text;
        }
    }
    return out;
}

bool collectionsSortPredicate(const QString &first, const QString &second)
{
    const QString &all = LocalizedStrings::collections::all();
    if (first == all) {
        return second != all;
    }
    if (second == all) {
        return false;
    }
    // The current locale is read on each call, as the user's choice may change while we run.
    // Folding first keeps the order case-insensitive in locales whose rules rank case above
    // letters (the POSIX locale orders all capitals before all small letters).
    const platform::Collator collator(platform::Locale::current(),
                                      platform::Collator::Strength::Secondary);
    using platform::TextUtils;
    return collator.compare(TextUtils::folded(first, TextUtils::CaseInsensitive),
                            TextUtils::folded(second, TextUtils::CaseInsensitive))
        < 0;
}

} // namespace quillary
