/*
 * Turns a typed answer into a font size that can be stored. ask() shows the text prompt and passes
 * the answer to fontSize(), which trims, parses and clamps it, so a caller gets either a size
 * within the limits or nothing.
 */
#include "Quillary/Settings/FontSizePrompt.h"

#include "Quillary/Foundation/AlertServiceProtocol.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"

#include <algorithm>

namespace quillary {

std::optional<int> FontSizePrompt::fontSize(const QString &answer)
{
    const QString text = answer.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<qint64> number = SharedSettingsRepositoryProtocol::parseInteger(text);
    if (!number) {
        return std::nullopt;
    }
    // A number out of range is brought in and not refused: "4" gives 9 and "72" gives 30, while
    // "12pt" has already given nothing.
    return int(std::clamp<qint64>(*number, minimum, maximum));
}

QCoro::Task<std::optional<int>>
FontSizePrompt::ask(AlertServiceProtocol &alerts, platform::ViewController *presenter, int current)
{
    if (!presenter) {
        co_return std::nullopt;
    }
    const QString answer = co_await alerts.askForTextInput(
        presenter, LocalizedStrings::editorConfig::fontSizePrompt::title(),
        LocalizedStrings::editorConfig::fontSizePrompt::button(), QString::number(current),
        QString(), AlertServiceProtocol::KeyboardType::numberPad,
        AlertServiceProtocol::AutocapitalizationType::none);
    co_return fontSize(answer);
}

} // namespace quillary
