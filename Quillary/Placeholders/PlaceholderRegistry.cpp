#include "Quillary/Placeholders/PlaceholderRegistry.h"

#include "Quillary/Foundation/DateProvider.h"
#include "Quillary/Foundation/LanguagesProvider.h"
#include "Quillary/Placeholders/AIPlaceholder.h"
#include "Quillary/Placeholders/CalculatedDatePlaceholder.h"
#include "Quillary/Placeholders/CalculatedTimePlaceholder.h"
#include "Quillary/Placeholders/ConditionalMarkerPlaceholder.h"
#include "Quillary/Placeholders/HyperlinkPlaceholder.h"
#include "Quillary/Placeholders/MultilineTextPlaceholder.h"
#include "Quillary/Placeholders/MultiselectPlaceholder.h"
#include "Quillary/Placeholders/RandomValuePlaceholder.h"
#include "Quillary/Placeholders/SelectableDatePlaceholder.h"
#include "Quillary/Placeholders/SelectableValuePlaceholder.h"
#include "Quillary/Placeholders/TextPlaceholder.h"

namespace quillary {

namespace {

std::vector<PlaceholderPrototype> buildPrototypes()
{
    const PlaceholderMarkers markers;
    std::vector<PlaceholderPrototype> prototypes;
    // In the registry's order: each kind replaces the comment of its slot with its line.
    // 0 clipboard content
    // 1 clipboard history
    prototypes.push_back(std::make_shared<CalculatedDatePlaceholder>(
        std::make_shared<DateProvider>(), std::make_shared<LanguagesProvider>(), markers));
    prototypes.push_back(
        std::make_shared<CalculatedTimePlaceholder>(std::make_shared<DateProvider>(), markers));
    // 4 selection content
    // 5 selected text
    // 6 auto-incrementing number
    // 7 text transform
    prototypes.push_back(std::make_shared<SelectableDatePlaceholder>(
        std::make_shared<LanguagesProvider>(), markers));
    prototypes.push_back(std::make_shared<SelectableValuePlaceholder>(markers));
    prototypes.push_back(std::make_shared<MultiselectPlaceholder>(markers));
    prototypes.push_back(std::make_shared<TextPlaceholder>(markers));
    prototypes.push_back(std::make_shared<MultilineTextPlaceholder>(markers));
    prototypes.push_back(std::make_shared<RandomValuePlaceholder>(markers));
    prototypes.push_back(std::make_shared<AIPlaceholder>());
    prototypes.push_back(std::make_shared<HyperlinkPlaceholder>(markers));
    // 16 variable reference
    // 17 snippet reference
    // 18 script
    // 19 file content
    prototypes.push_back(std::make_shared<IfPlaceholder>(markers));
    prototypes.push_back(std::make_shared<ElseIfPlaceholder>(markers));
    prototypes.push_back(
        std::make_shared<ConditionalMarkerPlaceholder>(QStringLiteral("else"), markers));
    prototypes.push_back(
        std::make_shared<ConditionalMarkerPlaceholder>(QStringLiteral("endif"), markers));
    // 24 note
    return prototypes;
}

} // namespace

const std::vector<PlaceholderPrototype> &placeholderPrototypes()
{
    static const std::vector<PlaceholderPrototype> prototypes = buildPrototypes();
    return prototypes;
}

PlaceholderPrototype placeholderPrototype(const QString &token)
{
    for (const PlaceholderPrototype &prototype : placeholderPrototypes()) {
        if (prototype->token() == token) {
            return prototype;
        }
    }
    return nullptr;
}

} // namespace quillary
