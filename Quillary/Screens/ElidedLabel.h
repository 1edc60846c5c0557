#pragma once

#include <QString>
#include <QWidget>

namespace quillary {

// A text of at most a number of lines, wrapped at word boundaries and cut with "…" at the end of
// the last line, as the screen's one- and two-line texts are.
class ElidedLabel : public QWidget
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    int maximumLines() const { return m_maximumLines; }
    void setMaximumLines(int lines);
    // The text as it is drawn at the label's width, one entry a line.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_maximumLines > 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QStringList linesFor(int width) const;

    QString m_text;
    int m_maximumLines = 1;
};

} // namespace quillary
