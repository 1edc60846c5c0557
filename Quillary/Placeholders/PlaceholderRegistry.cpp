#include "Quillary/Placeholders/PlaceholderRegistry.h"

#include "Quillary/Placeholders/AIPlaceholder.h"
#include "Quillary/Placeholders/ConditionalMarkerPlaceholder.h"

namespace quillary {

namespace {

std::vector<PlaceholderPrototype> buildPrototypes()
{
    const PlaceholderMarkers markers;
    std::vector<PlaceholderPrototype> prototypes;
    // In the registry's order: each kind replaces the comment of its slot with its line.
    // 0 clipboard content
    // 1 clipboard history
    // 2 calculated date
    // 3 calculated time
    // 4 selection content
    // 5 selected text
    // 6 auto-incrementing number
    // 7 text transform
    // 8 selectable date
    // 9 selectable value
    // 10 multiselect
    // 11 text
    // 12 multi-line text
    // 13 random value
    prototypes.push_back(std::make_shared<AIPlaceholder>());
    // 15 hyperlink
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
