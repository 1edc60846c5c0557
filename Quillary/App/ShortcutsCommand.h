#pragma once

namespace quillary {

// "quillary shortcuts …": runs the automation actions without a window, in the app's process
// model (one event loop, the app's store and settings). argv[1] is "shortcuts". It ends the
// process with the command line's exit code and does not return.
[[noreturn]] void runShortcutsCommand(int argc, char **argv);

} // namespace quillary
