/*
 * Converts the keyboard's enum settings between the case, the integer that is stored and the
 * localized title that is shown. The integer direction indexes the arrays of cases, so the order
 * of those arrays and the enum values have to agree. The title direction has no table of its own:
 * it runs title() over the cases and compares, so a match depends on the titles in use at that
 * moment.
 */
#include "Quillary/Settings/KeyboardSettingValues.h"

#include "Quillary/Foundation/LocalizedStrings.h"

namespace quillary {

namespace {

// Uses the raw value directly as an array index, which is right only while the array lists the
// cases by their enum values, from 0 without gaps. For the four layouts, 3 gives dvorak and 4
// gives nothing.
template<typename E, std::size_t N>
std::optional<E> caseAt(const std::array<E, N> &all, qint64 raw)
{
    // Both bounds are tested on the signed number before the cast; -1 cast to std::size_t would
    // become a huge index.
    if (raw < 0 || raw >= qint64(N)) {
        return std::nullopt;
    }
    return all[std::size_t(raw)];
}

// The order passed in decides between cases that share a title: the first one wins. The overload
// of title() is chosen by E.
template<typename E, std::size_t N>
std::optional<E> caseTitled(const std::array<E, N> &order, const QString &text)
{
    for (const E value : order) {
        if (title(value) == text) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

const std::array<KeyboardLayoutMode, 4> &allKeyboardLayoutModes()
{
    static const std::array<KeyboardLayoutMode, 4> all {
        KeyboardLayoutMode::qwerty, KeyboardLayoutMode::qwertz, KeyboardLayoutMode::azerty,
        KeyboardLayoutMode::dvorak};
    return all;
}

const std::array<KeyboardStartScreen, 5> &allKeyboardStartScreens()
{
    static const std::array<KeyboardStartScreen, 5> all {
        KeyboardStartScreen::default_, KeyboardStartScreen::keywordExpander,
        KeyboardStartScreen::collection, KeyboardStartScreen::lastCollection,
        KeyboardStartScreen::search};
    return all;
}

const std::array<KeyboardSortOrder, 5> &allKeyboardSortOrders()
{
    static const std::array<KeyboardSortOrder, 5> all {
        KeyboardSortOrder::name, KeyboardSortOrder::lastUseDate, KeyboardSortOrder::creationDate,
        KeyboardSortOrder::keyword, KeyboardSortOrder::usage};
    return all;
}

qint64 toRaw(KeyboardLayoutMode mode)
{
    return qint64(mode);
}

qint64 toRaw(KeyboardStartScreen screen)
{
    return qint64(screen);
}

qint64 toIndex(KeyboardSortOrder order)
{
    return qint64(order);
}

std::optional<KeyboardLayoutMode> keyboardLayoutModeFromRaw(qint64 raw)
{
    return caseAt(allKeyboardLayoutModes(), raw);
}

std::optional<KeyboardStartScreen> keyboardStartScreenFromRaw(qint64 raw)
{
    return caseAt(allKeyboardStartScreens(), raw);
}

std::optional<KeyboardSortOrder> keyboardSortOrderFromIndex(qint64 index)
{
    return caseAt(allKeyboardSortOrders(), index);
}

QString title(KeyboardLayoutMode mode)
{
    namespace layout = LocalizedStrings::keyboard::layout;
    switch (mode) {
    case KeyboardLayoutMode::qwerty:
        return layout::qwerty();
    case KeyboardLayoutMode::qwertz:
        return layout::qwertz();
    case KeyboardLayoutMode::azerty:
        return layout::azerty();
    case KeyboardLayoutMode::dvorak:
        return layout::dvorak();
    }
    // Reached only by a number cast to the enum that is none of its cases. The switch has no
    // default, so a compiler can warn about a case added later.
    return layout::qwerty();
}

QString title(KeyboardStartScreen screen)
{
    namespace start = LocalizedStrings::keyboard::settings::keyboardStartScreen;
    switch (screen) {
    case KeyboardStartScreen::default_:
        return start::default_();
    case KeyboardStartScreen::keywordExpander:
        return start::keywordExpander();
    case KeyboardStartScreen::collection:
        return start::collection();
    case KeyboardStartScreen::lastCollection:
        return start::lastCollection();
    case KeyboardStartScreen::search:
        return start::search();
    }
    return start::default_();
}

QString title(KeyboardSortOrder order)
{
    namespace sort = LocalizedStrings::keyboard::settings::sortOptions;
    switch (order) {
    case KeyboardSortOrder::name:
        return sort::name();
    case KeyboardSortOrder::lastUseDate:
        return sort::lastUseDate();
    case KeyboardSortOrder::creationDate:
        return sort::creationDate();
    case KeyboardSortOrder::keyword:
        return sort::keyword();
    case KeyboardSortOrder::usage:
        return sort::usage();
    }
    return sort::name();
}

std::optional<KeyboardLayoutMode> keyboardLayoutModeFromTitle(const QString &text)
{
    return caseTitled(allKeyboardLayoutModes(), text);
}

std::optional<KeyboardStartScreen> keyboardStartScreenFromTitle(const QString &text)
{
    return caseTitled(allKeyboardStartScreens(), text);
}

KeyboardSortOrder keyboardSortOrderFromTitle(const QString &text)
{
    // Not interchangeable with allKeyboardSortOrders(): if keyword and lastUseDate had the same
    // title, keyword (index 3) would win here over lastUseDate (index 1).
    static const std::array<KeyboardSortOrder, 5> testOrder {
        KeyboardSortOrder::name, KeyboardSortOrder::keyword, KeyboardSortOrder::lastUseDate,
        KeyboardSortOrder::creationDate, KeyboardSortOrder::usage};
    return caseTitled(testOrder, text).value_or(KeyboardSortOrder::name);
}

} // namespace quillary
