/*
 * Stores what one controller contributes to the navigation bar and reports each edit through a
 * single changed() signal, even when the new value equals the old. Changes inside the bar items
 * come out through the same signal, so a listener connects once and reads the getters again.
 */
#include "Platform/UI/NavigationItem.h"

#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/SearchController.h"
#include "Platform/UI/ViewController.h"

namespace platform {

NavigationItem::NavigationItem(QObject *parent)
    : QObject(parent)
{ }

void NavigationItem::setTitle(const QString &title)
{
    m_title = title;
    emit changed();
}

void NavigationItem::adopt(const QList<BarButtonItem *> &items)
{
    for (BarButtonItem *item : items) {
        // An item that already has a parent keeps that owner.
        if (!item->parent()) {
            item->setParent(this);
        }
        // The unique connection keeps an item that is set twice from signalling twice.
        connect(item, &BarButtonItem::changed, this, &NavigationItem::changed,
                Qt::UniqueConnection);
    }
}

void NavigationItem::setLeftItems(const QList<BarButtonItem *> &items)
{
    adopt(items);
    m_left = items;
    emit changed();
}

void NavigationItem::setRightItems(const QList<BarButtonItem *> &items)
{
    adopt(items);
    m_right = items;
    emit changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBackButton = hides;
    emit changed();
}

void NavigationItem::setBackButtonTitle(const QString &title)
{
    m_backButtonTitle = title;
    emit changed();
}

void NavigationItem::setSearchController(SearchController *search)
{
    if (search && !search->parent()) {
        search->setParent(this);
    }
    m_search = search;
    emit changed();
}

} // namespace platform
