/*
 * Scrolls a column of sections that is as wide as the view and starts at the top.
 */
#include "Platform/UI/FormView.h"

#include "Platform/UI/Colors.h"
#include "Platform/UI/FormSection.h"

#include <QVBoxLayout>

namespace platform {

FormView::FormView(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("formView"));
    // Lets the content follow the view's width instead of keeping its own size.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("formContent"));
    content->setStyleSheet(QStringLiteral("#formContent { background: %1; }")
                               .arg(Colors::css(Colors::named(Colors::GroupedBackground))));
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(24);
    m_column->addStretch();
    setWidget(content);
}

FormSection *FormView::addSection(FormSection *section)
{
    // Goes in before the trailing stretch, which must stay last to hold the sections at the top.
    m_column->insertWidget(m_column->count() - 1, section);
    return section;
}

} // namespace platform
