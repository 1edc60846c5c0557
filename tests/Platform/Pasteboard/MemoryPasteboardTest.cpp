/*
 * Checks how the in-memory pasteboard derives its text from the item it holds, after whole-item
 * writes and after a plain string write.
 */
#include "Platform/Pasteboard/MemoryPasteboard.h"
#include "Platform/Pasteboard/PasteboardType.h"

#include <gtest/gtest.h>

using platform::MemoryPasteboard;
using platform::PasteboardItem;
using platform::PasteboardType;

TEST(MemoryPasteboardTest, SetStringReplacesEverythingWithOneText)
{
    MemoryPasteboard board;
    EXPECT_FALSE(board.string());
    PasteboardItem rich;
    rich.set(PasteboardType::rtf(), QByteArray("{\\rtf1 x}"));
    rich.set(PasteboardType::html(), QByteArray("<b>x</b>"));
    board.setItem(rich);
    // RTF and HTML alone give no string: neither is converted to plain text.
    EXPECT_FALSE(board.string());

    board.setString(QStringLiteral("plain"));
    EXPECT_EQ(board.item().types(), QStringList {PasteboardType::utf8PlainText()});
    EXPECT_EQ(board.string(), QStringLiteral("plain"));
    // setItem and setString count as one write each; the reads in between add nothing.
    EXPECT_EQ(board.writeCount(), 2);
}

TEST(MemoryPasteboardTest, ReadsPlainTextGivenAsBytes)
{
    MemoryPasteboard board;
    PasteboardItem item;
    item.set(PasteboardType::utf8PlainText(), QByteArray("caf\xc3\xa9"));
    board.setItem(item);
    // The bytes c3 a9 decode to one character, so the text has four.
    EXPECT_EQ(board.string(), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(board.item(), item);
}
