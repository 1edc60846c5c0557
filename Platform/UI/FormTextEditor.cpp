#include "Platform/UI/FormTextEditor.h"

namespace platform {

FormTextEditor::FormTextEditor(const QString &placeholder, QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("formTextEditor"));
    setPlaceholderText(placeholder);
    setFrameShape(QFrame::NoFrame);
    // The editor is part of its card, in light and dark alike.
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    setMinimumHeight(88);
    document()->setDocumentMargin(12);
}

} // namespace platform
