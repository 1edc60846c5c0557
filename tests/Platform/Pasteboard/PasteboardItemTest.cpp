/*
 * Exercises the item as an ordered map from type identifier to a value that is either text or
 * bytes.
 */
#include "Platform/Pasteboard/PasteboardItem.h"
#include "Platform/Pasteboard/PasteboardType.h"

#include <gtest/gtest.h>

using platform::PasteboardItem;
using platform::PasteboardType;

TEST(PasteboardItemTest, KeepsOrderAndReplacesInPlace)
{
    PasteboardItem item;
    item.set(PasteboardType::rtf(), QByteArray("{\\rtf1 a}"));
    item.set(PasteboardType::utf8PlainText(), QStringLiteral("a"));
    // The second rtf value takes over the first one's slot, so the order stays rtf, plain text
    // instead of moving rtf to the end.
    item.set(PasteboardType::rtf(), QByteArray("{\\rtf1 b}"));
    EXPECT_EQ(item.types(), QStringList({PasteboardType::rtf(), PasteboardType::utf8PlainText()}));
    EXPECT_EQ(item.data(PasteboardType::rtf()), QByteArray("{\\rtf1 b}"));
    EXPECT_FALSE(item.contains(PasteboardType::html()));
    EXPECT_FALSE(item.data(PasteboardType::html()));
}

TEST(PasteboardItemTest, GivesATextAsUtf8BytesButKeepsItsKind)
{
    PasteboardItem item;
    const QString text = QString::fromUtf8("gr\xc3\xbc\xc3\x9f \xf0\x9f\x98\x80");
    item.set(PasteboardType::utf8PlainText(), text);
    EXPECT_EQ(item.data(PasteboardType::utf8PlainText()), text.toUtf8());
    // Asking for bytes through data() leaves the stored alternative a QString.
    EXPECT_TRUE(std::holds_alternative<QString>(*item.value(PasteboardType::utf8PlainText())));
}
