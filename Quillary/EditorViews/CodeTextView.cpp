/*
 * Edits a snippet in one QTextEdit that works in two modes, rich text or code; the language held
 * by m_storage decides which. Text goes in through the setters and comes out through text(), which
 * gives the bare characters in code mode and the encoded form in rich mode. A language change
 * therefore reads the old text first, then switches the mode, then writes. m_highlightEnabled
 * closes the highlighter's gate meanwhile. A setter that writes ends by applying line spacing,
 * clearing undo and fitting the height to the document, unless scrolling is on.
 */
#include "Quillary/EditorViews/CodeTextView.h"

#include "Platform/Highlighter/SyntaxHighlighter.h"
#include "Platform/RichText/TextDocumentConversion.h"
#include "Platform/UI/Appearance.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/Icons.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/ColorAsset.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Placeholders/RichTextEncoding.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillary {

namespace {

// Must equal the raw values of HighlighterSyntax letter for letter, as the language in m_storage
// is compared with them as a string.
const QString richTextLanguage = QStringLiteral("richText");
const QString htmlLanguage = QStringLiteral("html");
// Stands in a placeholder token for the spot where the selected text belongs. It is a private-use
// code point, so ordinary text has no meaning for it.
constexpr QChar contentMarker(0xE000);

// The colour assets are function-local statics: each is built on first use, not during static
// initialisation, and the reference stays valid for the rest of the run.
const ColorAsset &editorBackground()
{
    static const ColorAsset color(QStringLiteral("CodeEditorBackground"));
    return color;
}

const ColorAsset &editorCellBackground()
{
    static const ColorAsset color(QStringLiteral("CodeEditorCellBackground"));
    return color;
}

const ColorAsset &editorHighlight()
{
    static const ColorAsset color(QStringLiteral("CodeEditorHighlight"));
    return color;
}

const ColorAsset &primaryText()
{
    static const ColorAsset color(QStringLiteral("PrimaryText"));
    return color;
}

QFont codeFont(qreal size)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(size);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

// The inner text view: it draws the pills behind the text, and in code mode it takes only the
// plain characters of what is pasted or dropped (acceptRichText does that).
class CodeTextEdit : public QTextEdit
{
public:
    explicit CodeTextEdit(CodeTextView &owner)
        : QTextEdit(&owner)
        , m_owner(owner)
    { }

    using QTextEdit::setViewportMargins;

protected:
    // Pills go first so that the text is drawn over them. The layout manager works in document
    // coordinates: with the text scrolled down by 100, a dirty area at y 20 is passed as y 120,
    // and the painter's shift brings it back to 20.
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner scope ends this painter before QTextEdit opens its own, since a widget can
            // have only one active painter at a time.
            QPainter painter(viewport());
            const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
            painter.translate(-scroll);
            m_owner.layoutManager().paint(painter, *document(),
                                          QRectF(event->rect().translated(scroll)),
                                          editorHighlight().color());
        }
        QTextEdit::paintEvent(event);
    }

private:
    CodeTextView &m_owner;
};

// The accessory strip: the bar colour with a hairline on top, so it reads as the editor's edge
// and not as part of the page below.
class AccessoryStrip : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // applyColors puts the bar colour into this palette entry, so a scheme change reaches the
        // strip through there.
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.fillRect(QRect(0, 0, width(), 1),
                         platform::Colors::named(platform::Colors::Separator));
    }
};

// Builds the text edit, then the highlighter on its document, then the strip. The order matters
// for the calls at the end: updateHeight needs the text edit, and applyColors needs the
// highlighter for the mode and the strip for its icons.
CodeTextView::CodeTextView(qreal fontSize, QWidget *parent)
    : QWidget(parent)
    , m_font(codeFont(fontSize))
{
    m_highlighter.theme().setCodeFont(m_font);

    m_textEdit = new CodeTextEdit(*this);
    m_textEdit->setObjectName(QStringLiteral("codeTextEdit"));
    m_textEdit->setFrameShape(QFrame::NoFrame);
    // Neither the viewport nor the edit fills itself, so the rounded background from
    // CodeTextView::paintEvent shows behind the pills and the text.
    m_textEdit->viewport()->setAutoFillBackground(false);
    m_textEdit->setAutoFillBackground(false);
    m_textEdit->setLineWrapMode(QTextEdit::WidgetWidth);
    m_textEdit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_textEdit->setAcceptRichText(false);
    m_textEdit->setTabChangesFocus(false);
    m_textEdit->setFont(m_font);
    m_textEdit->document()->setDefaultFont(m_font);
    m_textEdit->setReadOnly(!m_editable);
    m_textEdit->installEventFilter(this);

    m_storage = new platform::SyntaxHighlighter(m_highlighter, m_textEdit->document());
    // The highlighter asks this gate before it colours a range, which lets the view hold colouring
    // back without touching the language.
    m_storage->setGate([this](int start, int length) { return shouldHighlightAt(start, length); });

    m_toolbar = new AccessoryStrip(this);
    m_toolbar->setObjectName(QStringLiteral("accessoryToolbar"));
    m_toolbar->setFixedHeight(accessoryHeight);
    m_toolbar->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_textEdit);
    layout->addWidget(m_toolbar);

    // Typing, wrapping at a new width and format changes all alter the document's size, and each
    // time the fixed height has to follow.
    connect(m_textEdit->document()->documentLayout(),
            &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] { updateHeight(); });
    // The appearance is this system's trait change: colours follow it, and rich text fits its
    // images again.
    connect(&platform::Appearance::shared(), &platform::Appearance::schemeChanged, this, [this] {
        applyColors();
        if (isRichTextMode()) {
            fitAttachmentsToWidth();
        }
    });

    setScrollingEnabled(false);
    configureAccessoryToolbar();
    applyColors();
}

CodeTextView::~CodeTextView() = default;

QTextEdit *CodeTextView::textView() const
{
    return m_textEdit;
}

platform::SyntaxHighlighter *CodeTextView::codeStorage() const
{
    return m_storage;
}

void CodeTextView::setOnInsertPlaceholder(std::function<void()> action)
{
    m_onInsertPlaceholder = std::move(action);
}

void CodeTextView::setHasCellColor(bool hasCellColor)
{
    m_hasCellColor = hasCellColor;
    applyColors();
}

std::optional<QString> CodeTextView::language() const
{
    return m_storage->language();
}

// A language that is not set yet compares unequal to "richText", so the view counts as code until
// one is given.
bool CodeTextView::isRichTextMode() const
{
    return m_storage->language() == richTextLanguage;
}

// The range is ignored: the answer is the same for the whole document. Rich text is left out
// because its colours belong to the content.
bool CodeTextView::shouldHighlightAt(int, int) const
{
    return m_highlightEnabled && !isRichTextMode();
}

QString CodeTextView::plainText() const
{
    // Block by block, so every character comes back as it was typed: toPlainText() would turn
    // non-breaking spaces into plain ones.
    QString text;
    const QTextDocument *document = m_textEdit->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // The line break goes before each block but the first, so blocks "a" and "b" give "a\nb"
        // with nothing trailing, and an empty document gives an empty string.
        if (block != document->begin()) {
            text += QLatin1Char('\n');
        }
        text += block.text();
    }
    return text;
}

// In code mode there is always a value. In rich mode the result is nothing when encoding fails, so
// callers must tell that apart from an empty text.
std::optional<QString> CodeTextView::text() const
{
    if (!isRichTextMode()) {
        return plainText();
    }
    const platform::AttributedString attributed
        = platform::TextDocumentConversion::toAttributedString(*m_textEdit->document());
    std::optional<QString> stored = encodeRichText(attributed);
    if (!stored) {
        AppLogger::defaultLogger().error(
            QStringLiteral("The editor's rich text could not be written in its stored form"));
    }
    return stored;
}

// Reads the text according to the current mode: the stored form in rich mode, plain characters in
// code mode. The language must therefore be set beforehand. A stored form that cannot be decoded
// leaves an empty document.
void CodeTextView::setText(const QString &text)
{
    // Writing equal text again would move the caret and drop the undo history for nothing.
    if (text == plainText()) {
        return;
    }
    QTextDocument *document = m_textEdit->document();
    if (isRichTextMode()) {
        platform::TextDocumentConversion::write(
            decodeRichText(text).value_or(platform::AttributedString()), *document);
    } else {
        document->setPlainText(text);
    }
    // New content comes without the spacing, so it is applied after each write. It is an undoable
    // edit itself, which is why the stacks are cleared after it and not before; otherwise the
    // first undo would take the spacing away.
    applyLineSpacing();
    document->clearUndoRedoStacks();
    updateHeight();
}

// Writes the runs as they are, without decoding and without looking at the mode; the language
// stays what it was.
void CodeTextView::setAttributedText(const platform::AttributedString &text)
{
    QTextDocument *document = m_textEdit->document();
    platform::TextDocumentConversion::write(text, *document);
    applyLineSpacing();
    document->clearUndoRedoStacks();
    updateHeight();
}

// Goes through a cursor with explicit formats, so that no font, colour, alignment or list indent
// of the former content survives in the new text. The block format can be reset in one call
// because removing everything leaves a single block.
void CodeTextView::replacePlainText(const QString &text, const QColor &color)
{
    QTextDocument *document = m_textEdit->document();
    document->setDefaultFont(m_font);
    QTextCharFormat format;
    format.setFont(m_font);
    format.setForeground(color);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setBlockCharFormat(format);
    cursor.insertText(text, format);
    cursor.endEditBlock();
    applyLineSpacing();
    document->clearUndoRedoStacks();
    updateHeight();
}

// Switches the mode and carries the content over. Between rich text and HTML, in either direction,
// the content is converted; for any other pair the characters stay and their formatting is
// dropped. If a conversion fails, the characters already written remain.
void CodeTextView::setLanguage(const std::optional<QString> &newLanguage)
{
    const std::optional<QString> old = m_storage->language();
    if (newLanguage == old) {
        return;
    }
    // Must be read before m_storage changes its language, because text() chooses its form by the
    // current mode.
    const std::optional<QString> captured = text();
    const bool rich = newLanguage == richTextLanguage;
    m_textEdit->setAcceptRichText(m_editable && rich);
    // Pills belong to code mode only.
    m_layoutManager.setEnabled(!rich);

    // The characters are set again below, so the language change itself colours nothing.
    const bool highlightWasEnabled = m_highlightEnabled;
    const QString characters = plainText();
    m_highlightEnabled = false;
    // No language is stored as "plaintext", so from here on the storage has a language to report.
    m_storage->setLanguage(newLanguage.value_or(QStringLiteral("plaintext")));
    m_highlightEnabled = highlightWasEnabled;
    applyColors();
    replacePlainText(characters, rich ? QColor(Qt::black) : QColor(Qt::white));

    // The first language ever set has no former format to convert from.
    if (!old) {
        return;
    }
    if (*old == richTextLanguage && newLanguage == htmlLanguage) {
        if (!captured) {
            AppLogger::defaultLogger().error(
                QStringLiteral("Rich text could not be read for HTML; the characters are kept"));
            return;
        }
        if (const auto decoded = decodeRichText(*captured)) {
            if (const std::optional<QString> html = decoded->htmlWithInlineImages()) {
                // The mode is already code here, so the HTML goes in as source characters.
                setText(*html);
            }
        }
    } else if (*old == htmlLanguage && rich && captured) {
        // The parsed HTML is encoded because setText expects the stored form now that the mode is
        // rich, and decodes it again.
        if (const auto parsed = platform::AttributedString::attributedStringFromHTML(*captured)) {
            if (const std::optional<QString> stored = encodeRichText(*parsed)) {
                setText(*stored);
            }
        }
    }
}

// Sets language and text as one step. The language goes first, since it decides how the text is
// read; whatever setLanguage converted is then replaced by the given text. The gate stays closed
// until both are in place, so the document is coloured once, as a whole, and not once for each
// change.
void CodeTextView::setText(const QString &text, const std::optional<QString> &newLanguage)
{
    const std::optional<QString> current = m_storage->language();
    if (current && current == newLanguage && this->text() == text) {
        return;
    }
    m_highlightEnabled = false;
    setLanguage(newLanguage);
    setText(text);
    m_highlightEnabled = true;
    m_storage->highlightRange(0, m_textEdit->document()->characterCount());
    if (isRichTextMode()) {
        fitAttachmentsToWidth();
    }
    // The strip's buttons differ between the modes.
    configureAccessoryToolbar();
}

// Inserts a token at the caret. Without a marker the token replaces the selection. With one, the
// selection is kept and wrapped: the part before the marker goes in front of it and the rest
// behind it.
void CodeTextView::insertPlaceholderText(const QString &token)
{
    QTextCursor cursor = m_textEdit->textCursor();
    const qsizetype marker = token.indexOf(contentMarker);
    if (marker < 0) {
        cursor.insertText(token);
        m_textEdit->setTextCursor(cursor);
        return;
    }
    const QString before = token.left(marker);
    const QString after = token.mid(marker + 1);
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    cursor.beginEditBlock();
    // The rear part goes in first, because inserting at the start would shift the end position.
    cursor.setPosition(end);
    cursor.insertText(after);
    cursor.setPosition(start);
    cursor.insertText(before);
    cursor.endEditBlock();
    // The caret lands behind the wrapped text and before the rear part. With a selection from 3 to
    // 5 and a front part of 2 characters, that is position 7. With no selection it is the spot
    // where the marker stood.
    cursor.setPosition(end + int(before.size()));
    m_textEdit->setTextCursor(cursor);
}

void CodeTextView::applyLineSpacing()
{
    QTextBlockFormat spacing;
    spacing.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
    QTextCursor cursor(m_textEdit->document());
    cursor.select(QTextCursor::Document);
    // Merging changes the line height alone and keeps the other block properties of rich text,
    // such as alignment.
    cursor.mergeBlockFormat(spacing);
}

// Rich text has a white page in either scheme, and the cell colour has no say there.
QColor CodeTextView::backgroundColor() const
{
    if (isRichTextMode()) {
        return Qt::white;
    }
    return m_hasCellColor ? editorCellBackground().color() : editorBackground().color();
}

void CodeTextView::applyColors()
{
    const bool rich = isRichTextMode();
    QPalette palette = m_textEdit->palette();
    palette.setColor(QPalette::Base, backgroundColor());
    palette.setColor(QPalette::Text, rich ? QColor(Qt::black) : QColor(Qt::white));
    m_textEdit->setPalette(palette);

    QPalette strip = m_toolbar->palette();
    strip.setColor(QPalette::Window,
                   platform::Colors::named(platform::Colors::SecondarySystemBackground));
    m_toolbar->setPalette(strip);
    // Icons are images tinted when they are made, so a new palette does not reach them. Each is
    // made again from the name kept in the button's "iconName" property.
    for (QToolButton *button : m_toolbar->findChildren<QToolButton *>()) {
        button->setIcon(
            platform::Icons::named(button->property("iconName").toString(), primaryText().color()));
    }
    update();
    m_textEdit->viewport()->update();
}

void CodeTextView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.setClipPath(outline);
    painter.fillRect(rect(), backgroundColor());
}

// Shows the strip only while the text has the focus. The event is passed on, as the text edit
// still needs it for its caret.
bool CodeTextView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textEdit) {
        if (event->type() == QEvent::FocusIn) {
            m_toolbar->show();
        } else if (event->type() == QEvent::FocusOut) {
            m_toolbar->hide();
        }
    }
    return QWidget::eventFilter(watched, event);
}

QToolButton *CodeTextView::addToolbarButton(QHBoxLayout *layout, const QString &name,
                                            const QString &icon, void (CodeTextView::*action)())
{
    auto *button = new QToolButton(m_toolbar);
    button->setObjectName(name);
    button->setAccessibleName(name);
    button->setProperty("iconName", icon);
    button->setIcon(platform::Icons::named(icon, primaryText().color()));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    // The text keeps the focus (and its selection) while the strip is used.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, action);
    layout->addWidget(button);
    return button;
}

// Rebuilds the strip for the current mode. The old layout must be deleted first, since a widget
// that has a layout does not accept another.
void CodeTextView::configureAccessoryToolbar()
{
    qDeleteAll(m_toolbar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    delete m_toolbar->layout();
    auto *layout = new QHBoxLayout(m_toolbar);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->setSpacing(4);
    if (isRichTextMode()) {
        addToolbarButton(layout, QStringLiteral("insertPlaceholderButton"),
                         QStringLiteral("character.textbox"), &CodeTextView::insertPlaceholder);
        addToolbarButton(layout, QStringLiteral("boldButton"), QStringLiteral("bold"),
                         &CodeTextView::toggleBold);
        addToolbarButton(layout, QStringLiteral("italicButton"), QStringLiteral("italic"),
                         &CodeTextView::toggleItalic);
        layout->addStretch();
        addToolbarButton(layout, QStringLiteral("smallerButton"), QStringLiteral("minus"),
                         &CodeTextView::decreaseSize);
        addToolbarButton(layout, QStringLiteral("largerButton"), QStringLiteral("plus"),
                         &CodeTextView::increaseSize);
    } else {
        // The leading stretch pushes the single button to the right edge.
        layout->addStretch();
        addToolbarButton(layout, QStringLiteral("insertPlaceholderButton"),
                         QStringLiteral("character.textbox"), &CodeTextView::insertPlaceholder);
    }
}

// Only reports the wish to insert; the text changes if the owner's action does so. Calling an
// empty std::function would throw, hence the check.
void CodeTextView::insertPlaceholder()
{
    if (AppLogger::variant() != AppLogger::Variant::shareEntry) {
        logEvent(AnalyticsEvent::insertPlaceholderFromKeyboard);
    }
    if (m_onInsertPlaceholder) {
        m_onInsertPlaceholder();
    }
}

void CodeTextView::toggleBold()
{
    // The format carries the weight alone, so merging leaves size, italics and colour as they are.
    // Semi-bold text counts as bold, so the first press makes it normal. Without a selection the
    // change applies to what is typed next.
    QTextCharFormat format;
    format.setFontWeight(m_textEdit->currentCharFormat().fontWeight() >= QFont::DemiBold
                             ? QFont::Normal
                             : QFont::Bold);
    m_textEdit->mergeCurrentCharFormat(format);
}

void CodeTextView::toggleItalic()
{
    QTextCharFormat format;
    format.setFontItalic(!m_textEdit->currentCharFormat().fontItalic());
    m_textEdit->mergeCurrentCharFormat(format);
}

void CodeTextView::decreaseSize()
{
    changeSize(-1);
}

void CodeTextView::increaseSize()
{
    changeSize(1);
}

void CodeTextView::changeSize(qreal delta)
{
    // Each run changes by a point from its own size, as the selection's sizes may differ.
    const auto sizeOf = [this](const QTextCharFormat &format) {
        const qreal size = format.fontPointSize();
        return size > 0 ? size : m_textEdit->document()->defaultFont().pointSizeF();
    };
    QTextCursor cursor = m_textEdit->textCursor();
    if (!cursor.hasSelection()) {
        QTextCharFormat format;
        format.setFontPointSize(
            std::max<qreal>(1, sizeOf(m_textEdit->currentCharFormat()) + delta));
        m_textEdit->mergeCurrentCharFormat(format);
        return;
    }
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // The edit block covers the whole document, so the changes made through the other cursors
    // below become one undo step.
    cursor.beginEditBlock();
    int position = start;
    while (position < end) {
        QTextCursor probe(m_textEdit->document());
        // A cursor's charFormat describes the character before it, so the probe stands one past
        // the character it asks about. For a selection from 4 to 10 whose first three characters
        // are bold, the probes at 5, 6 and 7 agree and 8 differs, which gives the run 4 to 7.
        probe.setPosition(position + 1);
        const QTextCharFormat current = probe.charFormat();
        // The run of equal formats from here, cut at the selection's end.
        int runEnd = position + 1;
        while (runEnd < end) {
            probe.setPosition(runEnd + 1);
            if (probe.charFormat() != current) {
                break;
            }
            ++runEnd;
        }
        QTextCursor run(m_textEdit->document());
        run.setPosition(position);
        run.setPosition(runEnd, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        // The floor of 1 keeps the size positive, as Qt does not accept a point size of 0 or less.
        format.setFontPointSize(std::max<qreal>(1, sizeOf(current) + delta));
        run.mergeCharFormat(format);
        position = runEnd;
    }
    cursor.endEditBlock();
}

bool CodeTextView::becomeFirstResponder()
{
    m_textEdit->setFocus(Qt::OtherFocusReason);
    // The focus may not arrive at once, for instance while the window is inactive; the result then
    // is false.
    return m_textEdit->hasFocus();
}

// Scales down to the width and keeps the proportions: 800 by 600 at width 400 becomes 400 by 300.
// Smaller images are not enlarged.
QSizeF CodeTextView::fittedSize(const QSizeF &imageSize, qreal width)
{
    if (imageSize.width() > width && imageSize.width() > 0) {
        return QSizeF(width, imageSize.height() * width / imageSize.width());
    }
    return imageSize;
}

// The limit is the width of the key window, or of the primary screen when there is none, and not
// the width of this view. With neither, the images stay as they are.
void CodeTextView::fitAttachmentsToWidth()
{
    qreal width = 0;
    if (platform::Window *key = platform::Window::keyWindow()) {
        width = key->width();
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        width = screen->geometry().width();
    }
    if (width <= 0) {
        return;
    }
    QTextDocument *document = m_textEdit->document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat()) {
                continue;
            }
            const QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QByteArray contents
                = format.property(platform::TextDocumentConversion::attachmentContentsProperty)
                      .toByteArray();
            // The size is taken from the image's own bytes and not from its present format, so an
            // image shrunk earlier can grow again when there is more room.
            const QImage image = QImage::fromData(contents);
            if (contents.isEmpty() || image.isNull()) {
                continue;
            }
            const QSizeF size = fittedSize(QSizeF(image.size()), width);
            // Holds only the new size, so merging it keeps the attachment's contents property,
            // which the next fitting reads.
            QTextImageFormat fitted;
            fitted.setWidth(size.width());
            fitted.setHeight(size.height());
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(fitted);
        }
    }
    cursor.endEditBlock();
}

void CodeTextView::setScrollingEnabled(bool enabled)
{
    m_scrollingEnabled = enabled;
    const Qt::ScrollBarPolicy policy = enabled ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    m_textEdit->setVerticalScrollBarPolicy(policy);
    m_textEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lifts the limits that setFixedHeight left behind, so that the layout can size the edit
    // again. When scrolling is turned off, updateHeight sets them anew.
    if (enabled) {
        m_textEdit->setMinimumHeight(0);
        m_textEdit->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    updateHeight();
}

void CodeTextView::setContentInsets(const QMargins &insets)
{
    m_contentInsets = insets;
    m_textEdit->setViewportMargins(insets);
    updateHeight();
}

// Without scrolling, the edit is as tall as its document. A document height of 41.2 with insets of
// 8 above and below gives 42 + 16 = 58; rounding down would cut off the last line.
void CodeTextView::updateHeight()
{
    if (m_scrollingEnabled) {
        return;
    }
    const int height = int(std::ceil(m_textEdit->document()->size().height()))
        + m_contentInsets.top() + m_contentInsets.bottom();
    // The minimum is compared too, because the layout may have given the edit this height by
    // chance without it being fixed. Skipping equal heights avoids needless layout passes.
    if (m_textEdit->height() != height || m_textEdit->minimumHeight() != height) {
        m_textEdit->setFixedHeight(height);
        updateGeometry();
    }
}

} // namespace quillary
