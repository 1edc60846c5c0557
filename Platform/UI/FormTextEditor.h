#pragma once

#include <QPlainTextEdit>

namespace platform {

// A multi-line text field that shows its placeholder while empty.
class FormTextEditor : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit FormTextEditor(const QString &placeholder = QString(), QWidget *parent = nullptr);
};

} // namespace platform
