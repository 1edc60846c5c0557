/*
 * Shows the library's tags as a sideways scrolling row of chips and follows the two lists the view
 * model publishes. A new tag list goes through rebuild(), which replaces the chips, and a new
 * selection goes through markChosen(), which re-marks the existing ones. A click changes nothing
 * here directly: it calls toggleTag(), and the chip's new look arrives with the selection that the
 * view model then publishes. Chips look up their colours while painting, whereas the backgrounds
 * behind them are palettes that applyColors() must set again when the appearance changes.
 */
#include "Quillary/Screens/TagsFilterView.h"

#include "Quillary/Foundation/ColorAsset.h"

#include "Platform/UI/Colors.h"
#include "Platform/UI/Icons.h"
#include "Platform/UI/Layouts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace quillary {

namespace {

constexpr int iconHeight = 13;
constexpr int textPixelSize = 14;
constexpr int horizontalPadding = 12;
constexpr int verticalPadding = 5;
constexpr int iconSpacing = 6;

// Made on first use rather than at program start. The asset is kept but not its colour, which
// applyColors() asks for anew after each change of appearance.
const ColorAsset &tableViewBackground()
{
    static const ColorAsset color(QStringLiteral("TableViewBackground"));
    return color;
}

QColor indigo(platform::ColorScheme scheme)
{
    return scheme == platform::ColorScheme::Dark ? QColor(0x5E, 0x5C, 0xE6)
                                                 : QColor(0x58, 0x56, 0xD6);
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

QFont chipFont(QFont font)
{
    font.setPixelSize(textPixelSize);
    return font;
}

} // namespace

TagChip::Colors TagChip::colorsFor(bool chosen, platform::ColorScheme scheme)
{
    using platform::ColorScheme;
    // The returned braces fill icon, text and fill in that order. All three are QColor, so a swap
    // would still compile. An unchosen chip's fill is a tenth of white or black, which lets the
    // strip's background show through.
    const bool dark = scheme == ColorScheme::Dark;
    const QColor primary = platform::Colors::named(platform::Colors::Label, scheme);
    if (chosen) {
        return {Qt::white, dark ? primary : QColor(Qt::white), indigo(scheme)};
    }
    return {dark ? platform::Colors::named(platform::Colors::Tint, scheme) : indigo(scheme),
            primary, dark ? withAlpha(Qt::white, 0.1) : withAlpha(Qt::black, 0.1)};
}

TagChip::TagChip(const QString &tag, QWidget *parent)
    : QAbstractButton(parent)
    , m_tag(tag)
{
    setObjectName(QStringLiteral("tagChip:") + tag);
    setText(tag);
    setFont(chipFont(font()));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TagChip::setChosen(bool chosen)
{
    // markChosen() calls this for each chip on every selection change, so the test keeps the
    // repaint to the chips whose state really differs.
    if (chosen != m_chosen) {
        m_chosen = chosen;
        update();
    }
}

QSize TagChip::sizeHint() const
{
    // With a font 17 pixels high and a name 40 wide, the chip is 17 + 2 * 5 = 27 high and 2 * 12 +
    // 13 + 6 + 40 = 83 wide. The fixed size policy makes this the real size, and paintEvent()
    // relies on the same sums.
    const QFontMetrics metrics(font());
    const int height = qMax(iconHeight, metrics.height()) + 2 * verticalPadding;
    const int width
        = 2 * horizontalPadding + iconHeight + iconSpacing + metrics.horizontalAdvance(m_tag);
    return {width, height};
}

void TagChip::paintEvent(QPaintEvent *)
{
    const Colors colors = colorsFor(m_chosen, platform::Appearance::shared().scheme());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel is taken off each side so that the smoothed edge stays inside the widget. A
    // chip of 83 by 27 gets a capsule of 82 by 26, and the radius of 13 makes its ends half
    // circles.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.fillPath(path, colors.fill);
    const int iconTop = (height() - iconHeight) / 2;
    platform::Icons::named(QStringLiteral("tag"), colors.icon)
        .paint(&painter, QRect(horizontalPadding, iconTop, iconHeight, iconHeight));
    painter.setPen(colors.text);
    painter.setFont(font());
    // Mirrors sizeHint(): in a chip 83 wide the text starts at 12 + 13 + 6 = 31 and has 83 - 24 -
    // 13 - 6 = 40 left, just the measured name. A padding changed in one place has to change in
    // the other.
    const QRect textRect(horizontalPadding + iconHeight + iconSpacing, 0,
                         width() - 2 * horizontalPadding - iconHeight - iconSpacing, height());
    // Without the mnemonic flag a tag such as "R&D" is drawn with its ampersand, as it was
    // measured.
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_tag);
}

TagsFilterView::TagsFilterView(std::unique_ptr<TagsFilterViewModel> viewModel, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(std::move(viewModel))
{
    setObjectName(QStringLiteral("tagsFilterView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("tagsFilterScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The strip fills the viewport while the chips fit, and grows past it when their fixed widths
    // need more, which gives the hidden scroll bar its range.
    m_scroll->setWidgetResizable(true);
    // Without a bar, the wheel moves the strip sideways.
    m_scroll->viewport()->installEventFilter(this);
    layout->addWidget(m_scroll);

    m_strip = new QWidget;
    m_strip->setObjectName(QStringLiteral("tagsFilterStrip"));
    m_chips = new QHBoxLayout(m_strip);
    m_chips->setContentsMargins(16, 6, 16, 16);
    m_chips->setSpacing(8);
    m_chips->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The scroll area takes ownership of the strip here. Qt wants the strip's layout to be in
    // place before this call.
    m_scroll->setWidget(m_strip);
    applyColors();
    connect(&platform::Appearance::shared(), &platform::Appearance::schemeChanged, this,
            [this]() { applyColors(); });

    // Subscribed last, because rebuild() and markChosen() use the scroll area, the layout and the
    // chip list set up above.
    m_subscriptions.push_back(
        m_viewModel->allTags().sink([this](const QStringList &tags) { rebuild(tags); }));
    m_subscriptions.push_back(
        m_viewModel->selectedTags().sink([this](const QStringList &) { markChosen(); }));
}

TagsFilterView::~TagsFilterView()
{
    // Ends the callbacks while the chip list and the shown tags, which are destroyed before the
    // subscriptions, still exist.
    m_subscriptions.clear();
}

void TagsFilterView::applyColors()
{
    const QColor background = tableViewBackground().color();
    for (QWidget *widget : {static_cast<QWidget *>(m_scroll), m_scroll->viewport(), m_strip}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::Base, background);
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }
    for (TagChip *chip : chips()) {
        chip->update();
    }
}

void TagsFilterView::rebuild(const QStringList &tags)
{
    // A library without tags shows no strip at all, not an empty band.
    setVisible(!tags.isEmpty());
    // The view model sets its tag list on every reload, often unchanged; equal tags in equal order
    // keep their chips and the scroll position. The optional is empty until the first call, so
    // even a first list without tags gets past this test and sets the height.
    if (m_shownTags && tags == *m_shownTags) {
        markChosen();
        return;
    }
    m_shownTags = tags;
    // The old chips go later: one of them may be the sender of the click that got here.
    platform::Layouts::clear(m_chips);
    // These pointers lead to chips on their way out, and markChosen() below must not meet them.
    m_chipList.clear();
    for (const QString &tag : tags) {
        auto *chip = new TagChip(tag, m_strip);
        m_chipList.append(chip);
        connect(chip, &TagChip::clicked, this, [this, tag]() { m_viewModel->toggleTag(tag); });
        m_chips->addWidget(chip);
    }
    // Takes up the spare width on the right, so a few chips stay together at the left.
    m_chips->addStretch(1);
    markChosen();
    const QMargins margins = m_chips->contentsMargins();
    // An empty list has no first chip to measure. With chips 27 high the strip is 27 + 6 + 16 = 49
    // high.
    const int chipHeight = tags.isEmpty() ? 0 : chips().constFirst()->sizeHint().height();
    m_scroll->setFixedHeight(chipHeight + margins.top() + margins.bottom());
}

void TagsFilterView::markChosen()
{
    // Read from the view model rather than passed in, since rebuild() calls this too, for new
    // chips that start unchosen. Names are compared in exact spelling.
    const QStringList chosen = m_viewModel->selectedTags().value();
    for (TagChip *chip : chips()) {
        chip->setChosen(chosen.contains(chip->tag()));
    }
}

TagChip *TagsFilterView::chip(const QString &tag) const
{
    for (TagChip *chip : chips()) {
        if (chip->tag() == tag) {
            return chip;
        }
    }
    return nullptr;
}

QList<TagChip *> TagsFilterView::chips() const
{
    return m_chipList;
}

bool TagsFilterView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint delta = wheel->angleDelta();
        // A sideways delta wins; otherwise the vertical one is used. With the bar at 200, a wheel
        // notch of -120 moves it to 320 and one of +120 to 80. The bar itself keeps the value
        // within its range, and returning true stops the viewport from handling the event again.
        const int step = delta.x() != 0 ? delta.x() : delta.y();
        QScrollBar *bar = m_scroll->horizontalScrollBar();
        bar->setValue(bar->value() - step);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillary
