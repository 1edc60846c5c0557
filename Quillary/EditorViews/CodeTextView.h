#pragma once

#include "Quillary/EditorViews/PlaceholderAwareHighlighter.h"
#include "Quillary/EditorViews/PlaceholdersLayoutManager.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QTextEdit;
class QToolButton;

namespace platform {
class AttributedString;
class SyntaxHighlighter;
} // namespace platform

namespace quillary {

class CodeTextEdit;

// The view a template is edited and shown in: code coloured by the highlighter with placeholder
// tokens as pills, or rich text (format "richText") edited in place, black on white, read and
// written in the stored rich-text form. A strip on its bottom edge, shown while the text has
// focus, offers the placeholder button and, for rich text, bold, italic, smaller and larger.
//
// Main thread only.
class CodeTextView : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal lineSpacing = PlaceholdersLayoutManager::lineSpacing;
    static constexpr qreal cornerRadius = 3;
    static constexpr int accessoryHeight = 40;

    explicit CodeTextView(qreal fontSize, QWidget *parent = nullptr);
    ~CodeTextView() override;

    bool isEditable() const { return m_editable; }
    // Read when the language changes: rich-text attributes can be edited only when editable.
    void setEditable(bool editable) { m_editable = editable; }
    bool hasCellColor() const { return m_hasCellColor; }
    void setHasCellColor(bool hasCellColor);

    virtual std::function<void()> onInsertPlaceholder() const { return m_onInsertPlaceholder; }
    virtual void setOnInsertPlaceholder(std::function<void()> action);

    QFont font() const { return m_font; }
    bool isHighlightEnabled() const { return m_highlightEnabled; }
    void setHighlightEnabled(bool enabled) { m_highlightEnabled = enabled; }

    QTextEdit *textView() const;
    platform::SyntaxHighlighter *codeStorage() const;
    PlaceholderAwareHighlighter &highlighter() { return m_highlighter; }
    PlaceholdersLayoutManager &layoutManager() { return m_layoutManager; }
    const PlaceholdersLayoutManager &layoutManager() const { return m_layoutManager; }

    // The storage's language; none until the owner first sets one.
    std::optional<QString> language() const;
    virtual void setLanguage(const std::optional<QString> &language);
    bool isRichTextMode() const;

    // The content: plain characters, or in rich-text mode the stored form (RTF, or base64 RTFD
    // when the text holds images). None when rich text cannot be written, so that nobody writes
    // an empty text back over the real one.
    virtual std::optional<QString> text() const;
    virtual void setText(const QString &text);
    // The form owners load a template with: both change with highlighting held, then the text
    // is coloured once. Nothing happens when both are already what is asked.
    virtual void setText(const QString &text, const std::optional<QString> &language);
    // Rich-text mode: the content becomes the attributed text as it is, for a text whose stored
    // form cannot be written.
    void setAttributedText(const platform::AttributedString &text);

    // Inserts a token at the selection as one undo step. A token with U+E000 is split there and
    // wraps the selected text; the caret ends right after the wrapped text.
    virtual void insertPlaceholderText(const QString &token);

    void configureAccessoryToolbar();
    QWidget *accessoryToolbar() const { return m_toolbar; }
    // The toolbar's placeholder button: logs the keyboard insertion (not in the share entry) and
    // runs onInsertPlaceholder.
    void insertPlaceholder();

    bool becomeFirstResponder();
    // The highlighter's gate: highlighting is on and the view is not in rich-text mode.
    bool shouldHighlightAt(int start, int length) const;

    // Images wider than the key window (the screen when there is none) are shown at its width,
    // the others at their own size.
    void fitAttachmentsToWidth();
    static QSizeF fittedSize(const QSizeF &imageSize, qreal width);

    // Off (the default): no scroll bars, and the view is as tall as its text; owners scroll.
    bool isScrollingEnabled() const { return m_scrollingEnabled; }
    void setScrollingEnabled(bool enabled);
    QMargins contentInsets() const { return m_contentInsets; }
    void setContentInsets(const QMargins &insets);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class CodeTextEdit;

    QString plainText() const;
    void replacePlainText(const QString &text, const QColor &color);
    void applyLineSpacing();
    void applyColors();
    QColor backgroundColor() const;
    void updateHeight();
    QToolButton *addToolbarButton(QHBoxLayout *layout, const QString &name, const QString &icon,
                                  void (CodeTextView::*action)());
    void toggleBold();
    void toggleItalic();
    void decreaseSize();
    void increaseSize();
    void changeSize(qreal delta);

    bool m_editable = true;
    bool m_hasCellColor = false;
    bool m_highlightEnabled = true;
    bool m_scrollingEnabled = false;
    std::function<void()> m_onInsertPlaceholder;
    QFont m_font;
    QMargins m_contentInsets;
    PlaceholderAwareHighlighter m_highlighter;
    PlaceholdersLayoutManager m_layoutManager;
    CodeTextEdit *m_textEdit = nullptr;
    platform::SyntaxHighlighter *m_storage = nullptr;
    QWidget *m_toolbar = nullptr;
};

} // namespace quillary
