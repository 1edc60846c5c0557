/*
 * Pins down the rules for merging collection names, sorting them and reading a container by an
 * index that may be absent or out of range. The helpers are called directly, with inputs at the
 * edges of each rule: equivalent Unicode spellings, names equal but for case, and indexes just
 * outside the range.
 */
#include "Quillary/Foundation/CollectionExtensions.h"
#include "Quillary/Foundation/LocalizedStrings.h"

#include <QList>
#include <QSet>

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using quillary::collectionsSortPredicate;
using quillary::subscriptSafe;
using quillary::uniquedCaseInsensitive;

namespace {

// Drops order and duplicates, so a caller that cares about duplicates has to check the list's size
// as well.
QSet<QString> asSet(const QStringList &list)
{
    return QSet<QString>(list.begin(), list.end());
}

TEST(CollectionExtensionsTest, UniquedCaseInsensitiveKeepsTheFirstSpelling)
{
    EXPECT_TRUE(uniquedCaseInsensitive({}).isEmpty());
    // The three spellings of work collapse into the first, leaving two names. The comparison goes
    // through a set, so the order of the result is not fixed here.
    const QStringList result = uniquedCaseInsensitive({u"Work"_s, u"work"_s, u"WORK"_s, u"Home"_s});
    EXPECT_EQ(result.size(), 2);
    EXPECT_EQ(asSet(result), (QSet<QString> {u"Work"_s, u"Home"_s}));
}

TEST(CollectionExtensionsTest, UniquedCaseInsensitiveUsesFullUnicodeCasing)
{
    // Full lower-casing in every locale, and canonically equivalent spellings are one name.
    EXPECT_EQ(uniquedCaseInsensitive({u"ÉTÉ"_s, u"été"_s}), QStringList {u"ÉTÉ"_s});
    // The same é, once as a single code point and once as e plus a combining accent.
    EXPECT_EQ(uniquedCaseInsensitive({u"caf\u00E9"_s, u"cafe\u0301"_s}),
              QStringList {u"caf\u00E9"_s});
    // Greek writes sigma differently at the end of a word, so lower-casing letter by letter would
    // not make these two equal.
    EXPECT_EQ(uniquedCaseInsensitive({u"ΟΔΟΣ"_s, u"οδος"_s}).size(), 1);
    // Only case and encoding are ignored; an accent still makes a different name.
    EXPECT_EQ(uniquedCaseInsensitive({u"cafe"_s, u"café"_s}).size(), 2);
}

TEST(CollectionExtensionsTest, CollectionsSortPutsAllFirst)
{
    const QString all = quillary::LocalizedStrings::collections::all();
    QStringList names {u"beta"_s, all, u"Alpha"_s};
    std::sort(names.begin(), names.end(), collectionsSortPredicate);
    EXPECT_EQ(names, (QStringList {all, u"Alpha"_s, u"beta"_s}));

    // std::sort needs a strict ordering, so no name may come before itself, not even the one that
    // goes first.
    EXPECT_FALSE(collectionsSortPredicate(all, all));
    EXPECT_TRUE(collectionsSortPredicate(all, u"Aaa"_s));
    EXPECT_FALSE(collectionsSortPredicate(u"Aaa"_s, all));
    // Names that differ only in case go before neither.
    EXPECT_FALSE(collectionsSortPredicate(u"work"_s, u"Work"_s));
    EXPECT_FALSE(collectionsSortPredicate(u"Work"_s, u"work"_s));
}

TEST(CollectionExtensionsTest, SubscriptSafe)
{
    const QStringList list {u"a"_s, u"b"_s};
    EXPECT_EQ(subscriptSafe(list, std::nullopt), std::nullopt);
    EXPECT_EQ(subscriptSafe(list, -1), std::nullopt);
    EXPECT_EQ(subscriptSafe(list, 2), std::nullopt);
    // Cut down to 32 bits this index would become -1, so the range check has to use the full
    // width.
    EXPECT_EQ(subscriptSafe(list, std::numeric_limits<qint64>::max()), std::nullopt);
    EXPECT_EQ(subscriptSafe(list, 0), u"a"_s);
    EXPECT_EQ(subscriptSafe(list, 1), u"b"_s);
    EXPECT_EQ(subscriptSafe(QStringList {}, 0), std::nullopt);
    EXPECT_EQ(subscriptSafe(std::vector<int> {7, 8, 9}, 2), 9);
}

} // namespace
