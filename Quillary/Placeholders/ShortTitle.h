#pragma once

#include <QString>

namespace quillary {

// The text as a pill or form row shows it: whole when it has at most `limit` user-perceived
// characters, else its first `kept` characters followed by "...".
QString shortTitle(const QString &text, qsizetype limit, qsizetype kept);

} // namespace quillary
