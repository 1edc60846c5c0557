#pragma once

#include "Platform/Pasteboard/Pasteboard.h"

namespace platform {

// A pasteboard that only keeps its item in memory, for tests: values come back exactly as they
// were set, texts as texts and bytes as bytes.
class MemoryPasteboard : public Pasteboard
{
public:
    void setItem(const PasteboardItem &item) override;
    PasteboardItem item() const override { return m_item; }

    // How many times the content was replaced.
    int writeCount() const { return m_writes; }

private:
    PasteboardItem m_item;
    int m_writes = 0;
};

} // namespace platform
