#pragma once

#include <QAbstractButton>

namespace quillary {

// The two looks of every onboarding button. Both: 15 semibold, the label centred in a row of
// default padding, at most 500 wide, drawn at 0.7 while pressed.
// Filled: white on the accent colour, corners of 14.
struct OnBoardingFilledButtonStyle
{ };
// Plain: the accent colour as text, no background, 12 more at the top.
struct OnBoardingPlainButtonStyle
{ };

class OnBoardingButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int maxWidth = 500;
    static constexpr int cornerRadius = 14;
    static constexpr int padding = 16;
    static constexpr int plainTopPadding = 12;
    static constexpr qreal pressedOpacity = 0.7;

    OnBoardingButton(const QString &title, OnBoardingFilledButtonStyle, QWidget *parent = nullptr);
    OnBoardingButton(const QString &title, OnBoardingPlainButtonStyle, QWidget *parent = nullptr);

    bool isFilled() const { return m_filled; }
    void setStyle(OnBoardingFilledButtonStyle);
    void setStyle(OnBoardingPlainButtonStyle);
    // The opacity it is drawn with now.
    qreal drawnOpacity() const { return isDown() ? pressedOpacity : 1.0; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    OnBoardingButton(const QString &title, bool filled, QWidget *parent);
    void setFilled(bool filled);

    bool m_filled;
};

} // namespace quillary
