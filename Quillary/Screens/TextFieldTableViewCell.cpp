#include "Quillary/Screens/TextFieldTableViewCell.h"

#include "Quillary/Screens/FormCellStyle.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace quillary {

TextFieldTableViewCell::TextFieldTableViewCell(QWidget *parent)
    : RoundedCell(parent)
{
    QWidget *card = roundedView();
    m_textField = new QLineEdit(card);
    m_textField->setObjectName(QStringLiteral("textField"));
    m_textField->setFont(formFont(14));
    // The card is the field's frame and background.
    m_textField->setFrame(false);
    m_textField->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = m_textField->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_textField->setPalette(palette);
    m_textField->setFixedHeight(fieldHeight);

    auto *layout = new QHBoxLayout(card);
    // Nothing on the right: the text runs to the card's edge.
    layout->setContentsMargins(16, 0, 0, 0);
    layout->addWidget(m_textField);
}

std::optional<QString> TextFieldTableViewCell::value() const
{
    return m_textField->text();
}

void TextFieldTableViewCell::setValue(const QString &value)
{
    m_textField->setText(value);
}

} // namespace quillary
