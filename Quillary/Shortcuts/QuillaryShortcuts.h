#pragma once

#include "Platform/Intents/AppShortcut.h"

#include <vector>

namespace quillary {

// The ready-made shortcuts the app offers as soon as it is installed, with their phrases.
struct QuillaryShortcuts
{
    static std::vector<platform::AppShortcut> appShortcuts();
};

} // namespace quillary
