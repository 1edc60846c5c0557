#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace platform {

class FormSection;

// A scrolling column of form sections on the grouped background.
class FormView : public QScrollArea
{
    Q_OBJECT
public:
    explicit FormView(QWidget *parent = nullptr);

    // Takes ownership.
    FormSection *addSection(FormSection *section);

private:
    QVBoxLayout *m_column = nullptr;
};

} // namespace platform
