#pragma once

#include "Platform/Intents/IntentsPackage.h"

namespace quillary {

class ShortcutsDependenciesProtocol;

// Everything the app offers to automation: the snippet entity and its query, the actions on
// snippets, collections and tags, and the ready-made shortcuts. The dependencies must outlive
// the package.
struct QuillaryIntents
{
    static platform::IntentsPackage package(ShortcutsDependenciesProtocol &dependencies);
};

} // namespace quillary
