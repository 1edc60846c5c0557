#pragma once

class QPlainTextEdit;
class QWidget;

namespace quillary {

// The look both placeholder forms share.
class PlaceholderFormStyle
{
public:
    // Light forms sit on the cell colour; a dark form keeps the kit's grouped background.
    static void applyBackground(QWidget *content);
    // The editor's hint in the primary text colour at the given opacity.
    static void setFaintHint(QPlainTextEdit *editor, float opacity);
};

} // namespace quillary
