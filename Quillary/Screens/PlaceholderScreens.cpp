#include "Quillary/Screens/PlaceholderScreens.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Screens/CollectionViewControllerDelegate.h"
#include "Quillary/Store/SnippetEntity.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillary {

PlaceholderCollectionsScreen::PlaceholderCollectionsScreen(QWidget *parent)
    : CollectionsScreen(parent)
{
    setObjectName(QStringLiteral("collectionsViewController"));
    setTitle(LocalizedStrings::collections::title());
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(LocalizedStrings::collections::all(), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

void PlaceholderCollectionsScreen::selectCollection(const std::optional<QString> &collection)
{
    m_selected = collection;
    if (mode() == ViewMode::splitted && delegate()) {
        delegate()->showCollection(collection);
    }
}

void PlaceholderCollectionsScreen::showSnippetDetails(const SnippetEntity &snippet)
{
    if (mode() == ViewMode::splitted && delegate()) {
        delegate()->showSnippetDetails(snippet);
    }
}

} // namespace quillary
