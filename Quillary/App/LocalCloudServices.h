#pragma once

#include <QString>

namespace quillary {

// The text of the failure a cloud operation reports where the library has no cloud server (the
// settings' deletion of every share, say).
QString localCloudFailureText(); // "Could not connect to database"

} // namespace quillary
