/*
 * Names the two overlay sizes that ModalProgressView::metrics turns into measures.
 */
#pragma once

namespace quillary {

enum class ModalProgressViewSize { regular = 0, small = 1 };

} // namespace quillary
