#pragma once

#include "Platform/Intents/IntentDefinition.h"

#include <QCoro/QCoroTask>

namespace quillary {

class ShortcutsDependenciesProtocol;

// How every action turns the runner's values into its own run: a plain function, so that nothing
// the run needs lives in the (copied) definition.
using ShortcutRun = QCoro::Task<platform::IntentResult> (*)(ShortcutsDependenciesProtocol &,
                                                            platform::IntentParameters);

platform::IntentDefinition::Perform bindPerform(ShortcutsDependenciesProtocol &dependencies,
                                                ShortcutRun run);

} // namespace quillary
