/*
 * Swaps the tokens in a text view's document for chips and keeps copying and resizing right while
 * they are there. A refresh reads the document's characters, has the manager find the tokens and
 * build their chips, then has the delegate put inline objects in their place. Event filters on the
 * view and its viewport route copying through the template and re-measure the chips when the width
 * changes. A refresh takes the document as it stands, so chips from an earlier one have to be
 * removed first.
 */
#include "Quillary/EditorViews/LiveForm.h"

#include "Quillary/Placeholders/PlaceholderRegistry.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextDocument>
#include <QTextEdit>

namespace quillary {

LiveForm::LiveForm(QTextEdit *textView, QObject *parent)
    : QObject(parent)
    , m_view(textView)
{
    // Without a pattern a scan finds nothing, so the placeholders are set before a refresh can
    // run.
    m_manager.setPlaceholders(placeholderPrototypes());
    m_delegate.setLiveFormManager(&m_manager);
    if (textView) {
        textView->installEventFilter(this);
        // Key events reach the view itself, context menu and resize events its viewport.
        textView->viewport()->installEventFilter(this);
    }
}

// Qt drops an event filter when its object goes, so nothing is to be undone here (and the view
// may be half destroyed when the form is its child).
LiveForm::~LiveForm() = default;

QTextEdit *LiveForm::textView() const
{
    return qobject_cast<QTextEdit *>(m_view.data());
}

void LiveForm::refresh()
{
    QTextEdit *view = textView();
    if (!view) {
        return;
    }
    QTextDocument *document = view->document();
    m_manager.scan(LiveFormLayoutManagerDelegate::shownText(document));
    // The fonts are read while the tokens' characters are still in the document; after apply() the
    // scan's indices no longer fit it.
    m_manager.rebuildTags(
        [document](qsizetype at) { return LiveFormLayoutManagerDelegate::fontAt(document, at); });
    apply();
}

void LiveForm::apply()
{
    QTextEdit *view = textView();
    m_appliedWidth = view->viewport()->width();
    m_delegate.hideTokens(view->document(), maximumChipWidth());
}

void LiveForm::remove()
{
    if (QTextEdit *view = textView()) {
        m_delegate.restoreTokens(view->document());
    }
}

qreal LiveForm::maximumChipWidth() const
{
    const QTextEdit *view = textView();
    const QTextDocument *document = view->document();
    // A document with no text width set reports -1; the viewport's width then stands in.
    const qreal width
        = document->textWidth() > 0 ? document->textWidth() : view->viewport()->width();
    const qreal margin = document->documentMargin();
    return TagView::maximumWidth(width, margin, margin, 0);
}

QString LiveForm::selectedTemplateText() const
{
    const QTextEdit *view = textView();
    if (!view) {
        return {};
    }
    const QTextCursor cursor = view->textCursor();
    return m_delegate.templateText(cursor.selectionStart(), cursor.selectionEnd());
}

void LiveForm::copySelection() const
{
    const QTextEdit *view = textView();
    if (!view || !view->textCursor().hasSelection()) {
        return;
    }
    QGuiApplication::clipboard()->setText(selectedTemplateText());
}

bool LiveForm::eventFilter(QObject *watched, QEvent *event)
{
    QTextEdit *view = textView();
    if (!view || !isShown()) {
        return QObject::eventFilter(watched, event);
    }
    if (watched == view && event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes the copy key arrive as the key press handled below instead
        // of firing a shortcut.
        if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
            event->accept();
            return true;
        }
    }
    if (watched == view && event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
            copySelection();
            return true;
        }
    }
    if (watched == view->viewport() && event->type() == QEvent::ContextMenu) {
        auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        QMenu *menu = view->createStandardContextMenu(menuEvent->pos());
        for (QAction *action : menu->actions()) {
            if (action->objectName() == QLatin1String("edit-copy")) {
                // The stock action would copy the document's object characters, so its connections
                // are dropped before it is tied to the template's text.
                action->disconnect();
                connect(action, &QAction::triggered, this, &LiveForm::copySelection);
            }
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(menuEvent->globalPos());
        return true;
    }
    if (watched == view->viewport() && event->type() == QEvent::Resize) {
        // A chip is at most as wide as the text; a new width re-measures them.
        // After the event: changing the document now would resize the view again inside it.
        if (view->viewport()->width() != m_appliedWidth && !m_remeasurePending) {
            // Resize events that come before the queued call runs are folded into one re-measure.
            m_remeasurePending = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_remeasurePending = false;
                    QTextEdit *view = textView();
                    if (view && isShown() && view->viewport()->width() != m_appliedWidth) {
                        // hideTokens() needs the template's characters in the document, so they go
                        // back first. The text has not changed, so the manager's ranges and chips
                        // are used again without a scan.
                        m_delegate.restoreTokens(view->document());
                        apply();
                    }
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillary
