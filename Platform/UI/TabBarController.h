#pragma once

#include "Platform/UI/ViewController.h"

#include <QList>

class QButtonGroup;
class QStackedWidget;

namespace platform {

// Controllers side by side under a tab bar; each tab shows its controller's tab title and image.
// Tabs can be hidden; a hidden selected tab moves the selection to the first visible one.
class TabBarController : public ViewController
{
    Q_OBJECT
public:
    explicit TabBarController(QWidget *parent = nullptr);

    // Takes ownership; the previous controllers are deleted.
    void setViewControllers(const QList<ViewController *> &controllers);
    QList<ViewController *> viewControllers() const;
    int selectedIndex() const { return m_selected; }
    ViewController *selectedViewController() const;
    void setSelectedIndex(int index);
    void setTabHidden(int index, bool hidden);
    bool isTabHidden(int index) const;
    void setTabBarHidden(bool hidden);

signals:
    void selectedIndexChanged(int index);

protected:
    QList<ViewController *> childrenForAppearance() const override;

private:
    void rebuildBar();

    QList<QPointer<ViewController>> m_controllers;
    QList<bool> m_hidden;
    int m_selected = -1;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_bar = nullptr;
    QButtonGroup *m_group = nullptr;
};

} // namespace platform
