#pragma once

namespace quillary {

// What every run of the app sets up before anything logs: the logger's variant and subsystem,
// the analytics file of the app group, the debug log's diagnose flag in the standard settings, and
// the AI service behind the AI placeholders.
void setUpAppProcess();

} // namespace quillary
