#include "Quillary/Placeholders/PlaceholderRegistry.h"

#include "Quillary/Foundation/DateProvider.h"
#include "Quillary/Foundation/LanguagesProvider.h"
#include "Quillary/Placeholders/AIPlaceholder.h"
#include "Quillary/Placeholders/AutoIncNumberPlaceholder.h"
#include "Quillary/Placeholders/CalculatedDatePlaceholder.h"
#include "Quillary/Placeholders/CalculatedTimePlaceholder.h"
#include "Quillary/Placeholders/ClipboardContentPlaceholder.h"
#include "Quillary/Placeholders/ClipboardHistoryPlaceholder.h"
#include "Quillary/Placeholders/ConditionalMarkerPlaceholder.h"
#include "Quillary/Placeholders/FileContentPlaceholder.h"
#include "Quillary/Placeholders/HyperlinkPlaceholder.h"
#include "Quillary/Placeholders/MultilineTextPlaceholder.h"
#include "Quillary/Placeholders/MultiselectPlaceholder.h"
#include "Quillary/Placeholders/NotePlaceholder.h"
#include "Quillary/Placeholders/RandomValuePlaceholder.h"
#include "Quillary/Placeholders/ScriptPlaceholder.h"
#include "Quillary/Placeholders/SelectableDatePlaceholder.h"
#include "Quillary/Placeholders/SelectableValuePlaceholder.h"
#include "Quillary/Placeholders/SelectedTextPlaceholder.h"
#include "Quillary/Placeholders/SelectionContentPlaceholder.h"
#include "Quillary/Placeholders/SnippetReferencePlaceholder.h"
#include "Quillary/Placeholders/TextPlaceholder.h"
#include "Quillary/Placeholders/TextTransformPlaceholder.h"
#include "Quillary/Placeholders/VariableReferencePlaceholder.h"

namespace quillary {

namespace {

std::vector<PlaceholderPrototype> buildPrototypes()
{
    const PlaceholderMarkers markers;
    std::vector<PlaceholderPrototype> prototypes;
    // In the registry's order, which is not that of PlaceholderType.
    const auto generalPasteboard
        = []() -> platform::Pasteboard & { return platform::Pasteboard::general(); };
    prototypes.push_back(std::make_shared<ClipboardContentPlaceholder>(generalPasteboard, markers));
    prototypes.push_back(std::make_shared<ClipboardHistoryPlaceholder>(generalPasteboard, markers));
    prototypes.push_back(std::make_shared<CalculatedDatePlaceholder>(
        std::make_shared<DateProvider>(), std::make_shared<LanguagesProvider>(), markers));
    prototypes.push_back(
        std::make_shared<CalculatedTimePlaceholder>(std::make_shared<DateProvider>(), markers));
    prototypes.push_back(std::make_shared<SelectionContentPlaceholder>(markers));
    prototypes.push_back(std::make_shared<SelectedTextPlaceholder>(markers));
    prototypes.push_back(std::make_shared<AutoIncNumberPlaceholder>(markers));
    prototypes.push_back(std::make_shared<TextTransformPlaceholder>(markers));
    prototypes.push_back(std::make_shared<SelectableDatePlaceholder>(
        std::make_shared<LanguagesProvider>(), markers));
    prototypes.push_back(std::make_shared<SelectableValuePlaceholder>(markers));
    prototypes.push_back(std::make_shared<MultiselectPlaceholder>(markers));
    prototypes.push_back(std::make_shared<TextPlaceholder>(markers));
    prototypes.push_back(std::make_shared<MultilineTextPlaceholder>(markers));
    prototypes.push_back(std::make_shared<RandomValuePlaceholder>(markers));
    prototypes.push_back(std::make_shared<AIPlaceholder>());
    prototypes.push_back(std::make_shared<HyperlinkPlaceholder>(markers));
    prototypes.push_back(std::make_shared<VariableReferencePlaceholder>(markers));
    // The library is installed once the store is up (setLibrarySource).
    prototypes.push_back(std::make_shared<SnippetReferencePlaceholder>(
        SnippetReferencePlaceholder::LibrarySource(), markers));
    prototypes.push_back(std::make_shared<ScriptPlaceholder>(markers));
    prototypes.push_back(std::make_shared<FileContentPlaceholder>(markers));
    prototypes.push_back(std::make_shared<IfPlaceholder>(markers));
    prototypes.push_back(std::make_shared<ElseIfPlaceholder>(markers));
    prototypes.push_back(
        std::make_shared<ConditionalMarkerPlaceholder>(QStringLiteral("else"), markers));
    prototypes.push_back(
        std::make_shared<ConditionalMarkerPlaceholder>(QStringLiteral("endif"), markers));
    prototypes.push_back(std::make_shared<NotePlaceholder>(markers));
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
