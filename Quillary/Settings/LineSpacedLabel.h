#pragma once

#include <QLabel>

class QTextLayout;

namespace quillary {

// A plain-text label with extra room between its lines: the text, font, alignment, word wrap,
// margins and colour are the label's own, and the spacing is added between each line and the
// next (none above the first or below the last). The text stays as given.
class LineSpacedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit LineSpacedLabel(QWidget *parent = nullptr);

    qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal spacing);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lays the text out in lines of that width; the height of the lines with their spacing.
    qreal layOut(QTextLayout &layout, qreal width) const;

    qreal m_lineSpacing = 0;
};

} // namespace quillary
