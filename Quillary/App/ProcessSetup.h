#pragma once

namespace quillary {

// What every run of the app sets up before anything logs: the logger's variant and subsystem,
// the analytics file of the app group, and the debug log's diagnose flag in the standard settings.
void setUpAppProcess();

} // namespace quillary
