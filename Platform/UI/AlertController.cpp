/*
 * Shows a modal card with texts, input fields and buttons, and reports a single answer through a
 * completion. Actions and fields are first collected as plain descriptions and become widgets when
 * the view loads, so they have to be added before that. A click, Return in a field and Escape all
 * lead to the same trigger function, which takes the first answer, dismisses the card and only
 * then completes. Destruction completes with an empty result, which covers an alert that nobody
 * answered.
 */
#include "Platform/UI/AlertController.h"

#include "Platform/UI/Colors.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace platform {

namespace {
constexpr int alertWidth = 300;
constexpr int sheetWidth = 380;
} // namespace

AlertController::AlertController(const QString &title, const QString &message, Style style,
                                 QWidget *parent)
    : ViewController(parent)
    , m_alertTitle(title)
    , m_message(message)
    , m_style(style)
{
    setObjectName(style == Style::Alert ? QStringLiteral("alertController")
                                        : QStringLiteral("actionSheetController"));
    setModalPresentationStyle(PresentationStyle::OverFullScreen);
    // Lets the controller itself take the keyboard focus, so that Escape reaches keyPressEvent
    // even when there are no text fields.
    setFocusPolicy(Qt::StrongFocus);
}

AlertController::~AlertController()
{
    // A default Result has index -1, which tells the waiting caller that no button was chosen. The
    // call is made whether or not a button was triggered before.
    m_completion.complete(Result {});
}

void AlertController::addAction(const QString &title, ActionStyle style)
{
    m_actions.append(Action {title, style});
}

void AlertController::addTextField(const TextField &field)
{
    m_fieldSpecs.append(field);
}

// The index must be valid, which trigger checks beforehand. The texts are read from the live line
// edits in the order the fields were added, so this has to run while those widgets still exist;
// before the view has loaded the list is empty.
AlertController::Result AlertController::resultFor(int index) const
{
    Result result;
    result.index = index;
    result.title = m_actions.at(index).title;
    result.style = m_actions.at(index).style;
    for (QLineEdit *field : m_fields) {
        result.texts.append(field->text());
    }
    return result;
}

void AlertController::trigger(int index)
{
    if (index < 0 || index >= m_actions.size() || m_answered) {
        return;
    }
    // Set before the dismissal starts, so a second click or key press while the alert is going
    // away is dropped by the check above.
    m_answered = true;
    // The answer is delivered once the alert is gone, so that the caller can present the next
    // alert on the same presenter at once.
    const Result result = resultFor(index);
    // The callback captures copies instead of this, so it does not depend on the controller still
    // existing when the dismissal ends.
    Completion<Result> completion = m_completion;
    dismiss(true, [completion, result]() { completion.complete(result); });
}

// The button keeps its action's position, not the action itself, so entries of m_actions must not
// be reordered or removed once buttons exist. The parent widget owns the button.
QWidget *AlertController::makeButton(int index, QWidget *parent)
{
    const Action &action = m_actions.at(index);
    auto *button = new QPushButton(action.title, parent);
    button->setObjectName(QStringLiteral("alertButton%1").arg(index));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    QColor color = Colors::named(Colors::Tint);
    if (action.style == ActionStyle::Destructive) {
        color = Colors::named(Colors::SystemRed);
    }
    const bool bold = action.style == ActionStyle::Cancel;
    // The top border doubles as the separator from whatever is above the button. Passing all three
    // values in one arg call replaces them in a single pass, and %3 is used twice, for the border
    // and for the pressed background.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; font-weight: %2; border: none; "
                       "border-top: 1px solid %3; padding: 8px; background: transparent; }"
                       "QPushButton:pressed { background: %3; }")
            .arg(Colors::css(color), bold ? QStringLiteral("600") : QStringLiteral("400"),
                 Colors::css(Colors::named(Colors::Separator))));
    connect(button, &QPushButton::clicked, this, [this, index]() { trigger(index); });
    return button;
}

void AlertController::viewDidLoad()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    auto *card = new QFrame(this);
    card->setObjectName(m_style == Style::Alert ? QStringLiteral("alertCard")
                                                : QStringLiteral("actionSheetCard"));
    card->setFixedWidth(m_style == Style::Alert ? alertWidth : sheetWidth);
    // The rule selects the card by its object name, so the name has to be set first. This keeps
    // the background and the rounded corners off the labels and fields inside the card.
    card->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 14px; }")
                            .arg(card->objectName(),
                                 Colors::css(Colors::named(Colors::SecondarySystemBackground))));
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 16, 0, 0);
    cardLayout->setSpacing(6);

    auto addLabel = [&](const QString &text, const QString &name, bool bold) {
        if (text.isEmpty()) {
            return;
        }
        auto *label = new QLabel(text, card);
        label->setObjectName(name);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setContentsMargins(16, 0, 16, 0);
        label->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;")
                .arg(Colors::css(Colors::named(bold ? Colors::Label : Colors::SecondaryLabel))));
        QFont font = label->font();
        font.setWeight(bold ? QFont::DemiBold : QFont::Normal);
        label->setFont(font);
        cardLayout->addWidget(label);
    };
    addLabel(m_alertTitle, QStringLiteral("alertTitle"), true);
    // Without a title the message takes over the title's look: an empty title with the message
    // "Offline" gives one label, bold and in the primary label colour.
    addLabel(m_message, QStringLiteral("alertMessage"), m_alertTitle.isEmpty());

    for (int i = 0; i < m_fieldSpecs.size(); ++i) {
        const TextField &spec = m_fieldSpecs.at(i);
        auto *field = new QLineEdit(spec.text, card);
        field->setObjectName(QStringLiteral("alertTextField%1").arg(i));
        field->setPlaceholderText(spec.placeholder);
        // The pattern also accepts empty text. That matters because QLineEdit emits returnPressed
        // only for input its validator accepts, so Return still works in an empty field.
        if (spec.integerOnly || spec.keyboardType == KeyboardType::NumberPad) {
            field->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), field));
        } else if (spec.keyboardType == KeyboardType::DecimalPad) {
            // Allows one separator, either a point or a comma: "3.5", "3,5", ".5" and "3." pass,
            // "3.5.1" does not. Whoever parses the text has to expect both separators and a
            // missing part on either side.
            field->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("\\d*([.,]\\d*)?")), field));
        }
        auto *wrap = new QWidget(card);
        auto *wrapLayout = new QHBoxLayout(wrap);
        wrapLayout->setContentsMargins(16, 4, 16, 4);
        wrapLayout->addWidget(field);
        cardLayout->addWidget(wrap);
        // Return answers with the first button that is not the cancel button.
        connect(field, &QLineEdit::returnPressed, this, [this]() {
            // With the actions Cancel, Delete, Save this triggers index 1, as a destructive action
            // counts like a default one. If there are only cancel actions, Return does nothing.
            for (int index = 0; index < m_actions.size(); ++index) {
                if (m_actions.at(index).style != ActionStyle::Cancel) {
                    trigger(index);
                    return;
                }
            }
        });
        m_fields.append(field);
    }
    cardLayout->addSpacing(8);

    // Only an alert with exactly two actions puts them in one row. Action sheets and other counts
    // stack the buttons, in the order they were added.
    const bool sideBySide = m_style == Style::Alert && m_actions.size() == 2;
    if (sideBySide) {
        auto *row = new QWidget(card);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(0);
        rowLayout->addWidget(makeButton(0, row));
        QWidget *second = makeButton(1, row);
        // The extra rule has to follow the button's own sheet: both have the same selector, so the
        // later one wins over the earlier "border: none" on the left side.
        second->setStyleSheet(second->styleSheet()
                              + QStringLiteral("QPushButton { border-left: 1px solid %1; }")
                                    .arg(Colors::css(Colors::named(Colors::Separator))));
        rowLayout->addWidget(second);
        cardLayout->addWidget(row);
    } else {
        for (int i = 0; i < m_actions.size(); ++i) {
            cardLayout->addWidget(makeButton(i, card));
        }
    }

    // A stretch above the card alone pushes it to the bottom edge, as for an action sheet; the
    // second stretch below centres an alert vertically.
    outer->addStretch();
    outer->addWidget(card, 0, Qt::AlignHCenter);
    if (m_style == Style::Alert) {
        outer->addStretch();
    }
    if (!m_fields.isEmpty()) {
        // Focus given to the controller passes on to the first field, and its preset text is
        // selected so that typing replaces it.
        setFocusProxy(m_fields.first());
        m_fields.first()->selectAll();
    }
}

void AlertController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Dims the whole area around the card with black at 77 of 255, about 30 percent.
    painter.fillRect(rect(), QColor(0, 0, 0, 77));
}

// Escape acts as the first cancel action. Without one the alert stays open, but the key is still
// accepted so that it does not travel on to a parent widget.
void AlertController::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        for (int index = 0; index < m_actions.size(); ++index) {
            if (m_actions.at(index).style == ActionStyle::Cancel) {
                trigger(index);
                break;
            }
        }
        event->accept();
        return;
    }
    ViewController::keyPressEvent(event);
}

} // namespace platform
