#pragma once

#include "Quillary/EditorViews/CodeTextView.h"
#include "Quillary/Foundation/KeyboardObserver.h"

#include <QPointer>

class QAbstractAnimation;
class QPropertyAnimation;

namespace quillary {

// The template editor of the add/edit screen. It sits in a cell of fixed height; on request it
// opens a full-size copy of itself over a container (the screen) and, while the copy is open,
// routes reads, writes and placeholder insertions to it. Collapsing writes the copy's text back
// and shrinks the copy onto the cell before removing it.
//
// Opening is refused while open and for a view outside any parent. Collapsing during the opening,
// deleting the container or this view while open, and opening again while the copy shrinks
// leave at most one copy and none behind.
//
// Main thread only.
class ExpandableCodeTextView : public CodeTextView
{
    Q_OBJECT
public:
    static constexpr int animationDuration = 300;
    // Room for the collapse button on the copy's right edge.
    static constexpr int copyRightInset = 30;

    explicit ExpandableCodeTextView(qreal fontSize, QWidget *parent = nullptr);
    ~ExpandableCodeTextView() override;

    // True from the start of the opening until a collapse begins.
    bool isExpanded() const { return m_expanded; }
    // The open copy; it stays while it shrinks back and is gone afterwards.
    CodeTextView *expandedTextView() const { return m_expandedTextView; }
    qreal fontSize() const { return m_fontSize; }

    void setOnInsertPlaceholder(std::function<void()> action) override;
    // While open: the copy's text.
    std::optional<QString> text() const override;
    // While open the copy is written too, so nothing written now is lost at the collapse.
    void setText(const QString &text) override;
    void setText(const QString &text, const std::optional<QString> &language) override;
    // While open the copy changes language too, so that what comes back at the collapse is in
    // this view's format.
    void setLanguage(const std::optional<QString> &language) override;
    void insertPlaceholderText(const QString &token) override;

    // Opens the copy over `container`, growing from this view's place to the container's area
    // below its safe top. Refused (and logged) when this view's rich text cannot be read.
    void expand(QWidget *container);
    // The collapse button's action.
    void collapseDidTap();

    // Keeps the copy's text clear of an on-screen keyboard. Nothing posts this on the desktop.
    void adjustForKeyboard(const KeyboardObserver::Notification &notification);

    // The container's area the open copy fills.
    static QRect expandedFrame(const QWidget &container);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool routesToCopy() const;
    void addCollapseButton(CodeTextView &copy);
    QRect frameIn(const QWidget &container) const;
    // The animation of the copy to `target`, with `alongside` in parallel; not yet started.
    QAbstractAnimation *animateCopy(const QRect &target, QAbstractAnimation *alongside = nullptr);
    void removeCopy();
    void writeBack(CodeTextView &copy);

    bool m_expanded = false;
    bool m_writingSelf = false;
    QPointer<CodeTextView> m_expandedTextView;
    // The copy as an object, to know it in its destroyed signal, when it is no CodeTextView any
    // more.
    const QObject *m_copyIdentity = nullptr;
    QPointer<QWidget> m_container;
    QPointer<QAbstractAnimation> m_animation;
    QPointer<QPropertyAnimation> m_geometryAnimation;
    qreal m_fontSize;
};

} // namespace quillary
