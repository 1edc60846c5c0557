#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace quillary {

class DebugLogStore;
class TenTapGesture;

// A long plain text (the licenses) in a scrolling, padded text view. Ten taps in a row on the text
// switch the diagnose flag of the debug log store and log toggledDebugLogs; the text itself never
// changes. The text is never read as HTML or Markdown.
class TextPreviewView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int padding = 16;

    explicit TextPreviewView(const QString &text, QWidget *parent = nullptr);
    TextPreviewView(const QString &text, DebugLogStore &store, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    QTextBrowser *textView() const { return m_textView; }
    TenTapGesture *gesture() const { return m_gesture; }
    // Flipped with every switch of the flag; the desktop plays no feedback for it.
    bool feedback() const { return m_feedback; }

    // What the tenth tap does.
    void toggleDiagnose();

private:
    DebugLogStore &m_store;
    QString m_text;
    QTextBrowser *m_textView = nullptr;
    TenTapGesture *m_gesture = nullptr;
    bool m_feedback = false;
};

} // namespace quillary
