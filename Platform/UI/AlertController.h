#pragma once

#include "Platform/UI/Completion.h"
#include "Platform/UI/ViewController.h"

#include <QList>
#include <QString>
#include <QStringList>

class QLineEdit;
class QVBoxLayout;

namespace platform {

// An alert or an action sheet: a title, a message, optional one-line text fields and buttons.
// The first button that fires answers it; it then dismisses itself. An alert that goes away
// unanswered (its window closes, its presenter is deleted) answers with no button, so whoever
// waits for it is never left waiting.
class AlertController : public ViewController
{
    Q_OBJECT
public:
    enum class Style { Alert, ActionSheet };
    enum class ActionStyle { Default, Cancel, Destructive };
    enum class KeyboardType { Default, NumberPad, DecimalPad };

    struct TextField
    {
        QString text;
        QString placeholder;
        // Accepts digits only, as a number pad would.
        bool integerOnly = false;
        KeyboardType keyboardType = KeyboardType::Default;
    };

    struct Result
    {
        // The index of the button, -1 when the alert went away unanswered.
        int index = -1;
        QString title;
        ActionStyle style = ActionStyle::Cancel;
        // The text fields' texts at the moment of the answer.
        QStringList texts;
    };

    AlertController(const QString &title, const QString &message, Style style = Style::Alert,
                    QWidget *parent = nullptr);
    ~AlertController() override;

    void addAction(const QString &title, ActionStyle style = ActionStyle::Default);
    void addTextField(const TextField &field);

    QString alertTitle() const { return m_alertTitle; }
    QString message() const { return m_message; }
    Style style() const { return m_style; }
    int actionCount() const { return m_actions.size(); }
    QString actionTitle(int index) const { return m_actions.value(index).title; }
    ActionStyle actionStyle(int index) const { return m_actions.value(index).style; }
    QLineEdit *textField(int index) const { return m_fields.value(index); }

    // Fires a button as a tap does. Ignored after the first answer, which completes once the
    // alert has been dismissed.
    void trigger(int index);
    Completion<Result> completion() const { return m_completion; }

protected:
    void viewDidLoad() override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Action
    {
        QString title;
        ActionStyle style = ActionStyle::Default;
    };

    Result resultFor(int index) const;
    QWidget *makeButton(int index, QWidget *parent);

    QString m_alertTitle;
    QString m_message;
    Style m_style;
    QList<Action> m_actions;
    QList<TextField> m_fieldSpecs;
    QList<QLineEdit *> m_fields;
    Completion<Result> m_completion;
    bool m_answered = false;
};

} // namespace platform
