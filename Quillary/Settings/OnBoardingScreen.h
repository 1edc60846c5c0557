#pragma once

#include "Platform/UI/ViewController.h"

class QLabel;
class QVBoxLayout;

namespace quillary {

// What every onboarding screen shares: the colour "OnBoardingBackground" behind everything,
// centred texts in the screen's blue accent, and a body that is built again when the colour
// scheme or the window's form changes (a phone and a tablet differ).
class OnBoardingScreen : public platform::ViewController
{
    Q_OBJECT
public:
    explicit OnBoardingScreen(QWidget *parent = nullptr);

    // Builds the body again for the current scheme and form.
    void rebuild();

    // A centred, wrapping text in the system font, with that much room between its lines.
    static QLabel *label(const QString &text, int pixelSize, QFont::Weight weight,
                         const QString &objectName, QWidget *parent = nullptr,
                         qreal lineSpacing = 0);

protected:
    // Fills the content widget, whose layout has no margins of its own.
    virtual void buildBody(QWidget *content) = 0;
    // Runs each time the screen comes on screen.
    virtual void onAppear() { }
    // Runs after each resize and after each build, for sizes that follow the screen's.
    virtual void sizeChanged() { }

    // A row that centres the widget and lets it grow up to its maximum width.
    static QLayout *centred(QWidget *widget);
    // The default padding of a stack's edges.
    static constexpr int defaultPadding = 16;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_content = nullptr;
    bool m_builtAsPad = false;
};

} // namespace quillary
