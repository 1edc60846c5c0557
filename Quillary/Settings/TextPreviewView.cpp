#include "Quillary/Settings/TextPreviewView.h"

#include "Quillary/Settings/TenTapGesture.h"

#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/DebugLogStore.h"

#include <QTextBrowser>
#include <QVBoxLayout>

namespace quillary {

TextPreviewView::TextPreviewView(const QString &text, QWidget *parent)
    : TextPreviewView(text, DebugLogStore::shared(), parent)
{ }

TextPreviewView::TextPreviewView(const QString &text, DebugLogStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_text(text)
{
    setObjectName(QStringLiteral("textPreview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_textView = new QTextBrowser(this);
    m_textView->setObjectName(QStringLiteral("textPreviewText"));
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setOpenLinks(false);
    m_textView->setOpenExternalLinks(false);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setLineWrapMode(QTextEdit::WidgetWidth);
    m_textView->document()->setDocumentMargin(padding);
    m_textView->setPlainText(text);
    layout->addWidget(m_textView);
    m_gesture = TenTapGesture::attach(m_textView, [this] { toggleDiagnose(); });
}

void TextPreviewView::toggleDiagnose()
{
    m_store.setDiagnose(!m_store.diagnose());
    m_feedback = !m_feedback;
    logEvent(AnalyticsEvent::toggledDebugLogs);
}

} // namespace quillary
