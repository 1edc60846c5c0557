#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quillary {

// The keyboard's letter layout. The raw values are what the keyboard reads from the app group.
enum class KeyboardLayoutMode { qwerty = 0, qwertz = 1, azerty = 2, dvorak = 3 };
// What the keyboard shows when it opens.
enum class KeyboardStartScreen {
    default_ = 0,
    keywordExpander = 1,
    collection = 2,
    lastCollection = 3,
    search = 4,
};
// The order of the keyboard's snippet list; stored as its index.
enum class KeyboardSortOrder {
    name = 0,
    lastUseDate = 1,
    creationDate = 2,
    keyword = 3,
    usage = 4
};

// Every case in declaration order (index order for the sort order).
const std::array<KeyboardLayoutMode, 4> &allKeyboardLayoutModes();
const std::array<KeyboardStartScreen, 5> &allKeyboardStartScreens();
const std::array<KeyboardSortOrder, 5> &allKeyboardSortOrders();

qint64 toRaw(KeyboardLayoutMode mode);
qint64 toRaw(KeyboardStartScreen screen);
qint64 toIndex(KeyboardSortOrder order);
// Nothing outside the cases' range.
std::optional<KeyboardLayoutMode> keyboardLayoutModeFromRaw(qint64 raw);
std::optional<KeyboardStartScreen> keyboardStartScreenFromRaw(qint64 raw);
std::optional<KeyboardSortOrder> keyboardSortOrderFromIndex(qint64 index);

// The localized titles.
QString title(KeyboardLayoutMode mode);
QString title(KeyboardStartScreen screen);
QString title(KeyboardSortOrder order);

// The case whose current title equals the text exactly, the first in case order; older versions
// stored these titles in place of the raw values.
std::optional<KeyboardLayoutMode> keyboardLayoutModeFromTitle(const QString &text);
std::optional<KeyboardStartScreen> keyboardStartScreenFromTitle(const QString &text);
// Tested as name, keyword, lastUseDate, creationDate, usage; a text that matches none gives name.
KeyboardSortOrder keyboardSortOrderFromTitle(const QString &text);

} // namespace quillary
