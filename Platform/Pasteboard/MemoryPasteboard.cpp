/*
 * Stores a copy of each item and counts every replacement.
 */
#include "Platform/Pasteboard/MemoryPasteboard.h"

namespace platform {

void MemoryPasteboard::setItem(const PasteboardItem &item)
{
    m_item = item;
    ++m_writes;
}

} // namespace platform
