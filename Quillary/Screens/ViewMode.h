#pragma once

namespace quillary {

// How the snippets tab shows its columns: both side by side (the wide, tablet-like form) or
// collapsed into one stack (the narrow, phone-like form). Screens that behave differently in the
// two ask for it at each decision, as the window may have been resized since the last one.
enum class ViewMode { splitted, single };

} // namespace quillary
