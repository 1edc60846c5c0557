#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

#include "Platform/UI/SearchController.h"

namespace platform {

class BarButtonItem;

// What a controller shows in the navigation bar while it is on top of a stack.
class NavigationItem : public QObject
{
    Q_OBJECT
public:
    explicit NavigationItem(QObject *parent = nullptr);

    // Empty means the controller's own title.
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QList<BarButtonItem *> leftItems() const { return m_left; }
    void setLeftItems(const QList<BarButtonItem *> &items);
    QList<BarButtonItem *> rightItems() const { return m_right; }
    void setRightItems(const QList<BarButtonItem *> &items);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);
    // The title the next controller's back button shows. Unset means this controller's title;
    // an empty one leaves the arrow alone.
    std::optional<QString> backButtonTitle() const { return m_backButtonTitle; }
    void setBackButtonTitle(const QString &title);
    SearchController *searchController() const { return m_search; }
    void setSearchController(SearchController *search);

signals:
    void changed();

private:
    void adopt(const QList<BarButtonItem *> &items);

    QString m_title;
    QList<BarButtonItem *> m_left;
    QList<BarButtonItem *> m_right;
    bool m_hidesBackButton = false;
    std::optional<QString> m_backButtonTitle;
    QPointer<SearchController> m_search;
};

} // namespace platform
