#pragma once

#include "Platform/UI/ViewController.h"

#include <QList>
#include <QMetaObject>

class QLabel;
class QLineEdit;
class QHBoxLayout;
class QStackedWidget;
class QToolButton;

namespace platform {

// A stack of controllers under a navigation bar: the top one's title and bar buttons, a back
// button titled after the controller below, the top one's search field with its scope buttons and
// results, and its toolbar at the bottom.
class NavigationController : public ViewController
{
    Q_OBJECT
public:
    explicit NavigationController(ViewController *root = nullptr, QWidget *parent = nullptr);
    ~NavigationController() override;

    QList<ViewController *> viewControllers() const;
    // Replaces the stack; controllers no longer in it are deleted.
    void setViewControllers(const QList<ViewController *> &controllers, bool animated = false);
    ViewController *topViewController() const;
    ViewController *rootViewController() const;

    // The animated flag is accepted for the callers' sake; the change is immediate.
    void pushViewController(ViewController *controller, bool animated = true);
    // Pops the top controller unless it is the root; the popped controller is deleted later.
    ViewController *popViewController(bool animated = true);
    QList<ViewController *> popToRootViewController(bool animated = true);
    // Removes the controllers from the index on without deleting them; the caller owns them.
    QList<ViewController *> takeViewControllers(int fromIndex);

    bool isToolbarHidden() const { return m_toolbarHidden; }
    void setToolbarHidden(bool hidden);
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden);

    // The back title that the controller at the index shows: the back title the one below chose
    // (empty: the arrow alone), else that one's title, else "Back".
    QString backTitleFor(int index) const;

signals:
    void stackChanged();

protected:
    QList<ViewController *> childrenForAppearance() const override;

private:
    void attach(ViewController *controller);
    void release(ViewController *controller);
    void switchTo(ViewController *from, ViewController *to, bool animated, bool removeFrom);
    void rebuildBar();
    void rebuildSearch();
    void rebuildToolbar();
    void updateResults();
    void watchTop();

    QList<QPointer<ViewController>> m_stack;
    QWidget *m_bar = nullptr;
    QHBoxLayout *m_leftBox = nullptr;
    QHBoxLayout *m_rightBox = nullptr;
    QLabel *m_titleLabel = nullptr;
    QToolButton *m_backButton = nullptr;
    QWidget *m_searchBar = nullptr;
    QLineEdit *m_searchField = nullptr;
    QWidget *m_scopeBar = nullptr;
    QStackedWidget *m_body = nullptr;
    QStackedWidget *m_content = nullptr;
    QWidget *m_resultsHost = nullptr;
    QWidget *m_toolbar = nullptr;
    bool m_toolbarHidden = false;
    bool m_barHidden = false;
    QList<QMetaObject::Connection> m_topConnections;
    QList<QMetaObject::Connection> m_searchConnections;
    QList<QWidget *> m_barWidgets;
};

} // namespace platform
