#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

namespace quillary {

// What the collections screen shows while the library holds no snippet: the app's mark above a
// line inviting the first one. The mark is white on the dark appearance and dark grey on the
// light one, and follows every change of the appearance.
class NoSnippetsView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int iconSize = 54;
    // How far the mark's centre sits above the view's middle.
    static constexpr int iconRaise = 80;
    static constexpr int labelGap = 24;
    static constexpr int labelMargin = 24;

    explicit NoSnippetsView(QWidget *parent = nullptr);

    QColor iconTint() const { return m_tint; }
    QLabel *iconView() const { return m_iconView; }
    QLabel *label() const { return m_label; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyTint();
    void layoutSubviews();

    QLabel *m_iconView = nullptr;
    QLabel *m_label = nullptr;
    QColor m_tint;
};

} // namespace quillary
