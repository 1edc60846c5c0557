#pragma once

class QLineEdit;

namespace platform {

// Gives a line edit the look of a search field: a rounded, filled field with a magnifying glass,
// distinct from the screen behind it in both appearances, and kept so when the appearance changes.
void styleAsSearchField(QLineEdit *field);

} // namespace platform
