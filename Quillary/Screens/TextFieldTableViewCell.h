#pragma once

#include "Quillary/Screens/RoundedCell.h"
#include "Quillary/Screens/ValueTableViewCell.h"

class QLineEdit;

namespace quillary {

// A single-line text row (name, keyword, description) that fills its card.
class TextFieldTableViewCell : public RoundedCell, public ValueTableViewCell
{
    Q_OBJECT
public:
    static constexpr int fieldHeight = 45;

    explicit TextFieldTableViewCell(QWidget *parent = nullptr);

    QLineEdit *textField() const { return m_textField; }

    // The field's text; "" when it has none.
    std::optional<QString> value() const override;
    void setValue(const QString &value) override;

private:
    QLineEdit *m_textField = nullptr;
};

} // namespace quillary
