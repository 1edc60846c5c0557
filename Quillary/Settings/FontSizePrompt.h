#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace platform {
class ViewController;
}

namespace quillary {

class AlertServiceProtocol;

// Asks for a font size in points, for the editor and the preview.
class FontSizePrompt
{
public:
    static constexpr int minimum = 9;
    static constexpr int maximum = 30;
    static constexpr int defaultSize = 13;

    // What an answer gives: nothing for an empty answer or one that is not a whole number as the
    // shared settings write them (an optional sign and digits, within 64 bits); else the number
    // brought into minimum to maximum. Surrounding white space is ignored.
    static std::optional<int> fontSize(const QString &answer);

    // The prompt on `presenter`, with the current size filled in; nothing when there is no
    // presenter, on cancel and for an answer that gives no size.
    static QCoro::Task<std::optional<int>> ask(AlertServiceProtocol &alerts,
                                               platform::ViewController *presenter, int current);
};

} // namespace quillary
