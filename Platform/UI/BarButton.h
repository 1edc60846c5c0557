#pragma once

#include <QPointer>
#include <QToolButton>

namespace platform {

class BarButtonItem;

// The button a bar draws for a BarButtonItem; it follows the item's changes and the appearance.
class BarButton : public QToolButton
{
    Q_OBJECT
public:
    explicit BarButton(BarButtonItem *item, QWidget *parent = nullptr);

    BarButtonItem *item() const { return m_item; }

private:
    void refresh();

    QPointer<BarButtonItem> m_item;
};

} // namespace platform
