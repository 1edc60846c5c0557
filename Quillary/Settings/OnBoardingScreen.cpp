/*
 * Keeps one content widget that subclasses fill through buildBody(), and replaces it whole instead
 * of adjusting it. viewDidLoad() makes the first build; later ones come from a scheme change, or
 * from a resize or appearance that finds onBoardingIsPad() different from the recorded
 * m_builtAsPad. After each build, and after a resize that needs none, sizeChanged() lets the
 * subclass refit its sizes.
 */
#include "Quillary/Settings/OnBoardingScreen.h"

#include "Quillary/Settings/LineSpacedLabel.h"
#include "Quillary/Settings/OnBoardingLayout.h"

#include "Quillary/Foundation/ColorAsset.h"

#include "Platform/UI/Appearance.h"
#include "Platform/UI/Colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quillary {

OnBoardingScreen::OnBoardingScreen(QWidget *parent)
    : platform::ViewController(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&platform::Appearance::shared(), &platform::Appearance::schemeChanged, this,
            [this] { rebuild(); });
}

// The first build waits for this call because buildBody() is pure virtual and cannot be reached
// from the base constructor.
void OnBoardingScreen::viewDidLoad()
{
    rebuild();
}

void OnBoardingScreen::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // The form may have changed while another screen was on top.
    if (m_builtAsPad != onBoardingIsPad()) {
        rebuild();
    }
    onAppear();
}

void OnBoardingScreen::rebuild()
{
    if (m_content) {
        // Out of the tree at once, deleted once whatever runs now has returned.
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    // Recorded before the body is built, so a resize arriving during the build sees a matching
    // form and does not start another rebuild.
    m_builtAsPad = onBoardingIsPad();
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("onBoardingContent"));
    QPalette palette = m_content->palette();
    palette.setColor(QPalette::WindowText, platform::Colors::named(platform::Colors::Label));
    palette.setColor(QPalette::Highlight, onBoardingAccentColor());
    m_content->setPalette(palette);
    buildBody(m_content);
    layout()->addWidget(m_content);
    m_content->show();
    sizeChanged();
    update();
}

void OnBoardingScreen::resizeEvent(QResizeEvent *event)
{
    platform::ViewController::resizeEvent(event);
    // Before the view is loaded there is no body to replace, and viewDidLoad() will build it for
    // the form of that moment.
    if (isViewLoaded() && m_builtAsPad != onBoardingIsPad()) {
        rebuild();
    } else if (m_content) {
        sizeChanged();
    }
}

void OnBoardingScreen::paintEvent(QPaintEvent *)
{
    static const ColorAsset background(QStringLiteral("OnBoardingBackground"));
    QPainter painter(this);
    painter.fillRect(rect(), background.color());
}

// With a widget limited to 600 in a row 1000 wide, the spacers get 200 each; at 400 wide the
// widget gets about 399. The row has no owner until the caller adds it to a layout.
QLayout *OnBoardingScreen::centred(QWidget *widget)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The widget's share dwarfs the spacers', so it takes all room up to its maximum width.
    row->addStretch(1);
    row->addWidget(widget, 1000);
    row->addStretch(1);
    return row;
}

QLabel *OnBoardingScreen::label(const QString &text, int pixelSize, QFont::Weight weight,
                                const QString &objectName, QWidget *parent, qreal lineSpacing)
{
    auto *label = new LineSpacedLabel(parent);
    label->setLineSpacing(lineSpacing);
    label->setObjectName(objectName);
    label->setFont(onBoardingFont(pixelSize, weight));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}

} // namespace quillary
