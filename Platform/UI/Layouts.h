#pragma once

class QLayout;

namespace platform {

class Layouts
{
public:
    // Empties a layout; its widgets are hidden at once and deleted later, since one of them may
    // be the button whose click is rebuilding the layout.
    static void clear(QLayout *layout);
};

} // namespace platform
