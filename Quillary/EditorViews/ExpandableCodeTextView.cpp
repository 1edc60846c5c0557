#include "Quillary/EditorViews/ExpandableCodeTextView.h"

#include "Platform/RichText/TextDocumentConversion.h"
#include "Quillary/EditorViews/SymbolButton.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/ColorAsset.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScopedValueRollback>
#include <QTextEdit>

namespace quillary {

namespace {

const ColorAsset &accent()
{
    static const ColorAsset color(QStringLiteral("Accent"));
    return color;
}

const ColorAsset &editorCellBackground()
{
    static const ColorAsset color(QStringLiteral("CodeEditorCellBackground"));
    return color;
}

const QString collapseButtonName = QStringLiteral("collapseButton");

} // namespace

ExpandableCodeTextView::ExpandableCodeTextView(qreal fontSize, QWidget *parent)
    : CodeTextView(fontSize, parent)
    , m_fontSize(fontSize)
{ }

ExpandableCodeTextView::~ExpandableCodeTextView()
{
    // The copy lives in the container, which may outlive this view.
    removeCopy();
}

bool ExpandableCodeTextView::routesToCopy() const
{
    return m_expanded && m_expandedTextView && !m_writingSelf;
}

void ExpandableCodeTextView::setOnInsertPlaceholder(std::function<void()> action)
{
    CodeTextView::setOnInsertPlaceholder(action);
    if (m_expandedTextView) {
        m_expandedTextView->setOnInsertPlaceholder(std::move(action));
    }
}

std::optional<QString> ExpandableCodeTextView::text() const
{
    if (routesToCopy()) {
        return m_expandedTextView->text();
    }
    return CodeTextView::text();
}

void ExpandableCodeTextView::setText(const QString &text)
{
    // Both, so that the cell's view already holds the text should the copy go away unread.
    CodeTextView::setText(text);
    if (routesToCopy()) {
        m_expandedTextView->setText(text);
    }
}

void ExpandableCodeTextView::setText(const QString &text, const std::optional<QString> &language)
{
    {
        // What the base calls back (the getter, the plain setter) means this view's own text here.
        const QScopedValueRollback<bool> writingSelf(m_writingSelf, true);
        CodeTextView::setText(text, language);
    }
    if (routesToCopy()) {
        m_expandedTextView->setText(text, language);
    }
}

void ExpandableCodeTextView::setLanguage(const std::optional<QString> &language)
{
    {
        const QScopedValueRollback<bool> writingSelf(m_writingSelf, true);
        CodeTextView::setLanguage(language);
    }
    if (routesToCopy()) {
        m_expandedTextView->setLanguage(language);
    }
}

void ExpandableCodeTextView::insertPlaceholderText(const QString &token)
{
    if (!m_expanded) {
        CodeTextView::insertPlaceholderText(token);
    } else if (m_expandedTextView) {
        m_expandedTextView->insertPlaceholderText(token);
    }
}

QRect ExpandableCodeTextView::expandedFrame(const QWidget &container)
{
    // There is no safe-area inset on the desktop: the copy covers the whole container.
    constexpr int safeTop = 0;
    return QRect(0, safeTop, container.width(), container.height() - safeTop);
}

QRect ExpandableCodeTextView::frameIn(const QWidget &container) const
{
    const QPoint origin = container.isAncestorOf(this)
        ? mapTo(&container, QPoint(0, 0))
        : container.mapFromGlobal(mapToGlobal(QPoint(0, 0)));
    return QRect(origin, size());
}

void ExpandableCodeTextView::expand(QWidget *container)
{
    textView()->clearFocus();
    if (!container || !parentWidget() || m_expanded) {
        return;
    }
    const std::optional<QString> text = CodeTextView::text();
    if (!text) {
        // Opening would show the copy without the template, and the collapse would write that
        // back over it.
        AppLogger::defaultLogger().error(
            QStringLiteral("The template could not be read, so the editor is not opened"));
        return;
    }
    // A copy still shrinking from the last collapse goes now, so that there is only ever one.
    removeCopy();
    m_expanded = true;

    auto *copy = new CodeTextView(m_fontSize, container);
    copy->setObjectName(QStringLiteral("expandedTextView"));
    copy->setHasCellColor(textView()->palette().color(QPalette::Base)
                          == editorCellBackground().color());
    const QMargins insets = contentInsets();
    copy->setContentInsets(QMargins(insets.left(), insets.top(), copyRightInset, insets.bottom()));
    copy->setText(*text, language().value_or(QStringLiteral("plaintext")));
    copy->setScrollingEnabled(isScrollingEnabled());
    copy->setOnInsertPlaceholder(onInsertPlaceholder());
    // Whoever listens to this view's text hears the copy's edits as its own.
    QTextEdit *own = textView();
    QTextEdit *copied = copy->textView();
    connect(copied, &QTextEdit::textChanged, own, &QTextEdit::textChanged);
    connect(copied, &QTextEdit::cursorPositionChanged, own, &QTextEdit::cursorPositionChanged);
    connect(copied, &QTextEdit::selectionChanged, own, &QTextEdit::selectionChanged);
    // The container may go while the copy is open: what was written there is kept, and this view
    // is collapsed again. A widget tells of its end before its children go, so the copy is still
    // whole when the container's signal comes; its own signal comes too late to read it.
    connect(container, &QObject::destroyed, this, [this] {
        if (m_expanded && m_expandedTextView) {
            writeBack(*m_expandedTextView);
        }
    });
    const QObject *identity = copy;
    connect(copy, &QObject::destroyed, this, [this, identity] {
        if (m_copyIdentity == identity) {
            m_copyIdentity = nullptr;
            m_expanded = false;
            if (m_animation) {
                m_animation->stop();
            }
        }
    });
    m_copyIdentity = identity;

    m_expandedTextView = copy;
    m_container = container;
    container->installEventFilter(this);
    copy->installEventFilter(this);
    copy->setGeometry(frameIn(*container));
    copy->show();
    copy->raise();
    addCollapseButton(*copy);

    QAbstractAnimation *animation = animateCopy(expandedFrame(*container));
    connect(animation, &QAbstractAnimation::finished, this, [this] {
        if (m_expanded && m_expandedTextView) {
            m_expandedTextView->becomeFirstResponder();
        }
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ExpandableCodeTextView::addCollapseButton(CodeTextView &copy)
{
    auto *button = new SymbolButton(QStringLiteral("rectangle.arrowtriangle.2.inward"), 15,
                                    QMargins(12, 26, 12, 6), accent(), &copy);
    button->setObjectName(collapseButtonName);
    button->setAccessibleName(QStringLiteral("collapse"));
    connect(button, &QAbstractButton::clicked, this, &ExpandableCodeTextView::collapseDidTap);
    button->move(copy.width() - button->width(), 0);
    button->show();
    button->raise();
}

QAbstractAnimation *ExpandableCodeTextView::animateCopy(const QRect &target,
                                                        QAbstractAnimation *alongside)
{
    if (m_animation) {
        m_animation->stop();
        m_animation = nullptr;
    }
    auto *group = new QParallelAnimationGroup(this);
    auto *geometry = new QPropertyAnimation(m_expandedTextView.data(), "geometry", group);
    geometry->setDuration(animationDuration);
    geometry->setEasingCurve(QEasingCurve::InOutQuad);
    geometry->setEndValue(target);
    group->addAnimation(geometry);
    if (alongside) {
        group->addAnimation(alongside);
    }
    m_animation = group;
    m_geometryAnimation = geometry;
    return group;
}

void ExpandableCodeTextView::writeBack(CodeTextView &copy)
{
    if (const std::optional<QString> text = copy.text()) {
        CodeTextView::setText(*text);
        return;
    }
    // Rich text whose stored form cannot be written: the document itself comes over, so the
    // cell never shows an empty template in its place.
    setAttributedText(
        platform::TextDocumentConversion::toAttributedString(*copy.textView()->document()));
}

void ExpandableCodeTextView::collapseDidTap()
{
    textView()->clearFocus();
    CodeTextView *copy = m_expandedTextView;
    QWidget *container = copy ? copy->parentWidget() : nullptr;
    if (!copy || !container || !parentWidget() || !m_expanded) {
        return;
    }
    copy->textView()->clearFocus();
    m_expanded = false;
    auto *button = copy->findChild<SymbolButton *>(collapseButtonName);
    const QRect target = frameIn(*container);
    writeBack(*copy);

    // The copy takes this view's insets while it shrinks, so the text does not jump at the end.
    copy->setContentInsets(contentInsets());
    QPropertyAnimation *fade = nullptr;
    if (button) {
        auto *effect = new QGraphicsOpacityEffect(button);
        effect->setOpacity(1);
        button->setGraphicsEffect(effect);
        fade = new QPropertyAnimation(effect, "opacity");
        fade->setDuration(animationDuration);
        fade->setEndValue(0.0);
    }
    QAbstractAnimation *animation = animateCopy(target, fade);
    connect(animation, &QAbstractAnimation::finished, this, [this] {
        removeCopy();
        becomeFirstResponder();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ExpandableCodeTextView::removeCopy()
{
    if (m_animation) {
        m_animation->stop();
        m_animation = nullptr;
    }
    if (m_container) {
        m_container->removeEventFilter(this);
        disconnect(m_container, nullptr, this, nullptr);
        m_container = nullptr;
    }
    delete m_expandedTextView.data();
    m_expandedTextView = nullptr;
}

void ExpandableCodeTextView::adjustForKeyboard(const KeyboardObserver::Notification &notification)
{
    if (!notification.endFrame || !m_expandedTextView) {
        return;
    }
    QWidget *container = m_expandedTextView->parentWidget();
    if (!container) {
        return;
    }
    // Converting between the window and the container moves the frame; its height stays.
    const int keyboardHeight = int(std::lround(notification.endFrame->height()));
    constexpr int safeBottom = 0;
    const QMargins own = contentInsets();
    const int bottom = notification.willHide ? own.bottom() : keyboardHeight - safeBottom;
    m_expandedTextView->setContentInsets(QMargins(own.left(), own.top(), copyRightInset, bottom));
}

bool ExpandableCodeTextView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && m_expandedTextView) {
        if (watched == m_container) {
            // A resize of the screen resizes the open copy, also while it moves.
            const QRect target = m_expanded ? expandedFrame(*m_container) : frameIn(*m_container);
            if (m_animation && m_geometryAnimation
                && m_animation->state() == QAbstractAnimation::Running) {
                m_geometryAnimation->setEndValue(target);
            } else if (m_expanded) {
                m_expandedTextView->setGeometry(target);
            }
        } else if (watched == m_expandedTextView) {
            if (auto *button = m_expandedTextView->findChild<SymbolButton *>(collapseButtonName)) {
                button->move(m_expandedTextView->width() - button->width(), 0);
            }
        }
    }
    return CodeTextView::eventFilter(watched, event);
}

} // namespace quillary
