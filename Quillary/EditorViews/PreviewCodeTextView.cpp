#include "Quillary/EditorViews/PreviewCodeTextView.h"

#include "Platform/UI/Appearance.h"

#include <QEvent>
#include <QTextEdit>

namespace quillary {

PreviewCodeTextView::PreviewCodeTextView(qreal fontSize, QWidget *parent)
    : CodeTextView(fontSize, parent)
{
    setObjectName(QStringLiteral("previewCodeTextView"));
    setEditable(false);
    textView()->setReadOnly(true);
    // The chips take their colours from the appearance when they are made.
    connect(&platform::Appearance::shared(), &platform::Appearance::schemeChanged, this,
            [this] { refreshLiveForm(); });
}

PreviewCodeTextView::~PreviewCodeTextView() = default;

void PreviewCodeTextView::enableLiveForm()
{
    if (m_liveFormEnabled) {
        return;
    }
    m_liveFormEnabled = true;
    if (!m_liveForm) {
        m_liveForm = std::make_unique<LiveForm>(textView());
    }
    layoutManager().setEnabled(false);
    refreshLiveForm();
}

void PreviewCodeTextView::refreshLiveForm()
{
    if (!m_liveFormEnabled || m_changing > 0) {
        return;
    }
    m_liveForm->remove();
    m_template = CodeTextView::text();
    m_liveForm->refresh();
    textView()->viewport()->update();
}

template<typename Change>
void PreviewCodeTextView::onTemplate(Change change)
{
    if (m_liveForm && m_changing == 0) {
        m_liveForm->remove();
    }
    ++m_changing;
    change();
    --m_changing;
    if (m_liveFormEnabled) {
        // A language change turns pills back on; with the live form they stay off.
        layoutManager().setEnabled(false);
        refreshLiveForm();
    }
}

bool PreviewCodeTextView::eventFilter(QObject *watched, QEvent *event)
{
    const bool handled = CodeTextView::eventFilter(watched, event);
    // Nothing is edited here, so the editing strip never shows; the text still takes focus for
    // selecting and copying.
    if (event->type() == QEvent::FocusIn && accessoryToolbar()) {
        accessoryToolbar()->hide();
    }
    return handled;
}

std::optional<QString> PreviewCodeTextView::text() const
{
    if (m_liveForm && m_liveForm->isShown()) {
        return m_template;
    }
    return CodeTextView::text();
}

void PreviewCodeTextView::setText(const QString &text)
{
    onTemplate([&] { CodeTextView::setText(text); });
}

void PreviewCodeTextView::setText(const QString &text, const std::optional<QString> &language)
{
    onTemplate([&] { CodeTextView::setText(text, language); });
}

void PreviewCodeTextView::setLanguage(const std::optional<QString> &language)
{
    onTemplate([&] { CodeTextView::setLanguage(language); });
}

} // namespace quillary
