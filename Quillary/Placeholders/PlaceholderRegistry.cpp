#include "Quillary/Placeholders/PlaceholderRegistry.h"

#include "Quillary/Placeholders/ConditionalMarkerPlaceholder.h"

namespace quillary {

namespace {

std::vector<PlaceholderPrototype> buildPrototypes()
{
    const PlaceholderMarkers markers;
    std::vector<PlaceholderPrototype> prototypes;
    // One line per kind, in the registry's order; the kinds that are still missing here come
    // with their own files.
    prototypes.push_back(std::make_shared<IfPlaceholder>(markers));
    prototypes.push_back(std::make_shared<ElseIfPlaceholder>(markers));
    prototypes.push_back(
        std::make_shared<ConditionalMarkerPlaceholder>(QStringLiteral("else"), markers));
    prototypes.push_back(
        std::make_shared<ConditionalMarkerPlaceholder>(QStringLiteral("endif"), markers));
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
