#pragma once

#include "Quillary/EditorViews/LiveFormLayoutManagerDelegate.h"
#include "Quillary/EditorViews/LiveFormManager.h"

#include <QObject>
#include <QPointer>

class QTextEdit;

namespace quillary {

// The live form on a read-only text view: the tokens of the text it shows become chips. The
// view's document is changed in place (its colouring and rich-text attributes stay); `text()` of
// the owner must come from the template, not from the document, while the form is shown.
// Copying a selection gives the template's characters.
class LiveForm : public QObject
{
    Q_OBJECT
public:
    explicit LiveForm(QTextEdit *textView, QObject *parent = nullptr);
    ~LiveForm() override;

    // Rebuilds the chips for the characters the document holds now.
    void refresh();
    // Puts the template's characters back into the document.
    void remove();
    bool isShown() const { return !m_delegate.tokens().empty(); }

    const LiveFormManager &manager() const { return m_manager; }
    const LiveFormLayoutManagerDelegate &delegate() const { return m_delegate; }
    // The template's characters behind the view's selection.
    QString selectedTemplateText() const;
    void copySelection() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qreal maximumChipWidth() const;
    void apply();

    // Held as an object: while the view is being destroyed it is no QTextEdit any more, and
    // events still reach the filter.
    QTextEdit *textView() const;

    QPointer<QObject> m_view;
    LiveFormManager m_manager;
    LiveFormLayoutManagerDelegate m_delegate;
    qreal m_appliedWidth = -1;
    bool m_remeasurePending = false;
};

} // namespace quillary
