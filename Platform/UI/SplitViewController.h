#pragma once

#include "Platform/UI/ViewController.h"

class QFrame;

namespace platform {

// A primary and a secondary column side by side. On a window narrower than the collapse width the
// two collapse into the primary navigation stack (the secondary's controllers are pushed onto
// it); when the window widens again they are separated back into the secondary column. A
// delegate can take over either move.
class SplitViewController : public ViewController
{
    Q_OBJECT
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        // True when the delegate handled the collapse itself; the secondary is then only hidden.
        virtual bool collapseSecondary(SplitViewController *split, ViewController *secondary,
                                       ViewController *primary)
        {
            Q_UNUSED(split)
            Q_UNUSED(secondary)
            Q_UNUSED(primary)
            return false;
        }
        // The controller to show in the secondary column on expanding, or none for the default:
        // the controllers that the collapse pushed onto the primary stack move back. A
        // navigation controller replaces the secondary column; any other controller becomes the
        // only page of its stack.
        virtual ViewController *separateSecondary(SplitViewController *split,
                                                  ViewController *primary)
        {
            Q_UNUSED(split)
            Q_UNUSED(primary)
            return nullptr;
        }
    };

    explicit SplitViewController(QWidget *parent = nullptr);

    // Both are owned; they are usually navigation controllers.
    void setPrimary(ViewController *primary);
    void setSecondary(ViewController *secondary);
    ViewController *primary() const { return m_primary; }
    ViewController *secondary() const { return m_secondary; }
    void setDelegate(Delegate *delegate) { m_delegate = delegate; }

    bool isCollapsed() const { return m_collapsed; }
    int collapseWidth() const { return m_collapseWidth; }
    void setCollapseWidth(int width);
    void setPrimaryColumnWidth(int width);

    // Shows a controller as the detail: in the secondary column, or pushed onto the primary stack
    // while collapsed.
    void showDetail(ViewController *controller);

signals:
    void collapsedChanged(bool collapsed);

protected:
    void resizeEvent(QResizeEvent *event) override;
    QList<ViewController *> childrenForAppearance() const override;

private:
    void updateCollapse();
    void collapse();
    void expand();

    QPointer<ViewController> m_primary;
    QPointer<ViewController> m_secondary;
    QWidget *m_primaryColumn = nullptr;
    QFrame *m_separator = nullptr;
    QWidget *m_secondaryColumn = nullptr;
    Delegate *m_delegate = nullptr;
    bool m_collapsed = false;
    int m_collapseWidth = 700;
    // The depth of the primary stack before the collapse pushed the secondary's controllers.
    int m_primaryDepth = 0;
    bool m_movedSecondaryItself = false;
};

} // namespace platform
