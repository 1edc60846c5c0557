#pragma once

#include <QWidget>

class QLabel;

namespace quillary {

// A selection list's row: a title over details that wrap onto as many lines as they need. The
// owner sets both texts.
class ItemTableViewCellWithDetails : public QWidget
{
    Q_OBJECT
public:
    static constexpr int margin = 16;
    static constexpr int gap = 4;

    explicit ItemTableViewCellWithDetails(QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *detailsLabel() const { return m_detailsLabel; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColors();

    QLabel *m_titleLabel = nullptr;
    QLabel *m_detailsLabel = nullptr;
};

} // namespace quillary
