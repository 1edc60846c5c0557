#include "Quillary/Foundation/CollectionExtensions.h"

#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/Text/Collator.h"
#include "Platform/Text/TextUtils.h"

#include <QSet>

namespace quillary {

QStringList uniquedCaseInsensitive(const QStringList &texts)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &text : texts) {
        const QString key = platform::TextUtils::nfc(platform::TextUtils::lowercased(text));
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
