#include "Platform/UI/FormTextEditor.h"

namespace platform {

FormTextEditor::FormTextEditor(const QString &placeholder, QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("formTextEditor"));
    setPlaceholderText(placeholder);
    setFrameShape(QFrame::NoFrame);
    setMinimumHeight(88);
    document()->setDocumentMargin(12);
}

} // namespace platform
