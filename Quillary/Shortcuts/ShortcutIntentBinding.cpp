/*
 * Binds an action's run function to the dependencies, held by reference, so they must outlive
 * every copy of the callable.
 */
#include "Quillary/Shortcuts/ShortcutIntentBinding.h"

namespace quillary {

platform::IntentDefinition::Perform bindPerform(ShortcutsDependenciesProtocol &dependencies,
                                                ShortcutRun run)
{
    return [&dependencies, run](platform::IntentParameters parameters) {
        return run(dependencies, std::move(parameters));
    };
}

} // namespace quillary
