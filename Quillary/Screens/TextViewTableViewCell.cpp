/*
 * Builds a form card with a title, a code editor of fixed height and an expand button, and passes
 * values and callbacks through to the editor. The button is not part of the card's layout: it is
 * placed by hand in the corner, and an event filter on the card places it again after each resize.
 */
#include "Quillary/Screens/TextViewTableViewCell.h"

#include "Quillary/EditorViews/ExpandableCodeTextView.h"
#include "Quillary/EditorViews/SymbolButton.h"
#include "Quillary/Foundation/ColorAsset.h"
#include "Quillary/Screens/FormCellStyle.h"
#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace quillary {

namespace {

// Created on the first call and shared by all cells from then on.
const ColorAsset &accent()
{
    static const ColorAsset color(QStringLiteral("Accent"));
    return color;
}

const QString editorFontSizeKey = QStringLiteral("editor-font-size");

} // namespace

// An unset size gives the default, while a stored one is forced into the permitted range: a value
// below minimumFontSize comes back as minimumFontSize.
qreal TextViewTableViewCell::editorFontSize(const SharedSettingsRepositoryProtocol &settings)
{
    const std::optional<qint64> stored = settings.integer(editorFontSizeKey);
    if (!stored) {
        return defaultFontSize;
    }
    return std::clamp(qreal(*stored), minimumFontSize, maximumFontSize);
}

TextViewTableViewCell::TextViewTableViewCell(const SharedSettingsRepositoryProtocol &settings,
                                             QWidget *parent)
    : RoundedCell(parent)
{
    QWidget *card = roundedView();
    // The font size is read from the settings once, during construction.
    m_textView = new ExpandableCodeTextView(editorFontSize(settings), card);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setHasCellColor(true);
    m_textView->setContentInsets(QMargins(12, 4, 4, 4));
    m_textView->setScrollingEnabled(true);
    m_textView->setFixedHeight(editorHeight);

    m_titleLabel = new QLabel(card);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(formFont(14));

    m_expandButton = new SymbolButton(QStringLiteral("rectangle.arrowtriangle.2.outward"), 15,
                                      QMargins(12, 10, 12, 6), accent(), card);
    m_expandButton->setObjectName(QStringLiteral("expandButton"));
    m_expandButton->setAccessibleName(QStringLiteral("expand"));
    connect(m_expandButton, &QAbstractButton::clicked, this, &TextViewTableViewCell::buttonDidTap);

    auto *title = new QHBoxLayout;
    title->setContentsMargins(16, 0, 0, 0);
    title->addWidget(m_titleLabel);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(12);
    layout->addLayout(title);
    layout->addWidget(m_textView);

    // Without the filter the button would stay at its old position when the card's width changes.
    card->installEventFilter(this);
    placeExpandButton();
}

void TextViewTableViewCell::setOnInsertPlaceholder(std::function<void()> action)
{
    m_textView->setOnInsertPlaceholder(std::move(action));
}

std::optional<QString> TextViewTableViewCell::value() const
{
    return m_textView->text();
}

void TextViewTableViewCell::setValue(const QString &value)
{
    // The text is set together with the language held at the time of the call.
    m_textView->setText(value, m_language);
}

void TextViewTableViewCell::buttonDidTap()
{
    // Calling an empty std::function throws, so a tap without a handler is ignored.
    if (m_expandDidTap) {
        m_expandDidTap();
    }
}

// With a card 300 wide and a button 40 wide, the button's left edge lands at 260. Raising it keeps
// it above the title row, which spans the same area.
void TextViewTableViewCell::placeExpandButton()
{
    // On the card's top-right corner; the button's insets keep the symbol off the edge.
    m_expandButton->move(roundedView()->width() - m_expandButton->width(), 0);
    m_expandButton->raise();
}

bool TextViewTableViewCell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == roundedView() && event->type() == QEvent::Resize) {
        placeExpandButton();
    }
    // The resize is only observed, not consumed, so the card still handles it itself.
    return RoundedCell::eventFilter(watched, event);
}

} // namespace quillary
