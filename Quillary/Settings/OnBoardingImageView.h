#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QSvgRenderer;

namespace quillary {

// An image asset drawn into the widget's rectangle, fitted or filling (and clipped), over an
// optional background. The rectangle the image is laid out in can reach beyond the widget on
// any side (the cards push it past their edges); what falls outside is clipped.
class OnBoardingImageView : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { fit, fill };
    enum class Anchor { top, bottom, center };

    OnBoardingImageView(const QString &imageName, Mode mode, QWidget *parent = nullptr);
    ~OnBoardingImageView() override;

    const QString &imageName() const { return m_imageName; }
    Mode mode() const { return m_mode; }
    void setBackground(std::optional<QColor> color);
    std::optional<QColor> background() const { return m_background; }
    // Extends the layout rectangle by these amounts (left, top, right, bottom).
    void setOutset(const QMargins &outset);
    QMargins outset() const { return m_outset; }
    void setAnchor(Anchor anchor);
    Anchor anchor() const { return m_anchor; }
    void setCornerRadius(qreal radius);

    // Where the image is drawn, in widget coordinates (it may reach outside the widget).
    QRectF imageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_imageName;
    Mode m_mode;
    QSvgRenderer *m_renderer = nullptr;
    std::optional<QColor> m_background;
    QMargins m_outset;
    Anchor m_anchor = Anchor::center;
    qreal m_cornerRadius = 0;
};

} // namespace quillary
