#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QStringList>

#include <optional>

namespace quillary {

// The one-line field a condition is written in ("Size == 2 AND Color IN red, green"). While it
// has the focus, a strip of operator buttons stands along the bottom of its window, where a
// keyboard's accessory row would be; a tap inserts the operator at the caret with the spacing a
// condition needs. The buttons never take the focus, so the caret stays where it was. The text
// reaches textChanged() on every change, typed or inserted; return ends editing.
class ConditionOperatorsTextField : public QLineEdit
{
    Q_OBJECT
public:
    explicit ConditionOperatorsTextField(const QString &placeholder, QWidget *parent = nullptr);
    ~ConditionOperatorsTextField() override;

    // The comparison operators as a condition writes them (" IN " with its blanks), then the
    // words and brackets that join comparisons.
    static const QStringList &comparisonOperators();
    static const QStringList &logicalOperators();
    // What a tap on `op` inserts, judged by the character before `selectionStart` (absent when
    // the field has no caret): a blank in front unless the text starts there, a blank is there
    // already or the operator is ")"; a blank behind unless it is "(" or ")".
    static QString insertionText(const QString &op, const QString &text,
                                 std::optional<int> selectionStart);

    // Replaces the selection (or inserts at the caret) with the operator and its spacing.
    void insertOperator(const QString &op);
    // Shows the bound text unless the field already holds it, so the caret is not moved.
    void showText(const QString &text);

    // The strip of operator buttons; made once, in the field's window while the field has the
    // focus, null before the first focus.
    QWidget *operatorBar() const { return m_bar; }
    bool isOperatorBarShown() const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showOperatorBar();
    void hideOperatorBar();
    void placeOperatorBar();
    void makeRoomAboveOperatorBar(bool room);

    QPointer<QWidget> m_bar;
    QPointer<QWidget> m_barWindow;
};

} // namespace quillary
