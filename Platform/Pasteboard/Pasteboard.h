#pragma once

#include "Platform/Pasteboard/PasteboardItem.h"

#include <QString>

#include <optional>

namespace platform {

// The general pasteboard: it holds one item at a time. Services are given a Pasteboard so tests
// can hand them a MemoryPasteboard; the app hands them general().
class Pasteboard
{
public:
    virtual ~Pasteboard() = default;

    // Replaces the whole content with the given item.
    virtual void setItem(const PasteboardItem &item) = 0;
    // The current content; empty when the board holds nothing we can name.
    virtual PasteboardItem item() const = 0;

    // Replaces the whole content with one plain text.
    void setString(const QString &text);
    // The plain text on the board, decoded from UTF-8; none when there is no plain text.
    virtual std::optional<QString> string() const;

    // The system clipboard of this process's display (a SystemPasteboard). Main thread only; needs
    // the QGuiApplication to exist.
    static Pasteboard &general();
};

} // namespace platform
