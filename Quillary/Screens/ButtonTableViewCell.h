#pragma once

#include "Quillary/Screens/RoundedCell.h"
#include "Quillary/Screens/ValueTableViewCell.h"

class QLabel;

namespace quillary {

class IconView;

// A row that shows a chosen value (format, collection, tags) on the right of its title with a
// chevron, and opens the choice when clicked.
class ButtonTableViewCell : public RoundedCell, public ValueTableViewCell
{
    Q_OBJECT
public:
    explicit ButtonTableViewCell(QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *valueLabel() const { return m_valueLabel; }
    IconView *iconView() const { return m_iconView; }

    // The value as set (the label shows it cut short with "…" when the row is too narrow); ""
    // when it was never set.
    std::optional<QString> value() const override;
    void setValue(const QString &value) override;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyColors();
    void showValue();

    QString m_value;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_valueLabel = nullptr;
    IconView *m_iconView = nullptr;
};

} // namespace quillary
