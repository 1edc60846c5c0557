/*
 * Wraps a platform form with an error label placed inside the form's own layout, and offers static
 * helpers that prepare rows. A page adds its rows to form() and passes its current error to
 * setErrorLine(). Colours are looked up when a label is set up, so the helpers do not themselves
 * follow a later change.
 */
#include "Quillary/Settings/SettingsForm.h"

#include "Quillary/EditorViews/PlaceholderFormStyle.h"

#include "Platform/UI/Colors.h"
#include "Platform/UI/FormSwitch.h"
#include "Platform/UI/FormView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillary {

SettingsForm::SettingsForm(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("settingsErrorLine"));
    // Plain text keeps any markup characters in an error message visible as they are.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setContentsMargins(16, 0, 16, 0);
    m_error->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(platform::Colors::css(platform::Colors::named(platform::Colors::SystemRed))));
    m_error->hide();
    // The cast below is unchecked and relies on the form's inner widget having a QVBoxLayout.
    // Inserting the label there also moves it from this widget to the form's inner one.
    m_form = new platform::FormView(this);
    // Above the first section, on the form's own background.
    static_cast<QVBoxLayout *>(m_form->widget()->layout())->insertWidget(0, m_error);
    PlaceholderFormStyle::applyBackground(m_form->widget());
    layout->addWidget(m_form, 1);
}

void SettingsForm::setErrorLine(const std::optional<QString> &text)
{
    m_error->setText(text.value_or(QString()));
    // Presence decides, not content: an empty string still shows the line, and only no value hides
    // it.
    m_error->setVisible(text.has_value());
}

QWidget *SettingsForm::withRowFont(QWidget *row)
{
    QFont font = QApplication::font();
    font.setPixelSize(rowPixelSize);
    row->setFont(font);
    // A disabled row's texts are dimmed like its controls. Set on each label: under the card's
    // style sheet a palette set on the row does not reach them.
    for (QLabel *label : row->findChildren<QLabel *>()) {
        // The loop reaches only labels that exist now, so the row must be complete before it is
        // passed in.
        QPalette palette = label->palette();
        palette.setColor(QPalette::Disabled, QPalette::WindowText,
                         platform::Colors::named(platform::Colors::TertiaryLabel));
        label->setPalette(palette);
    }
    return row;
}

platform::FormSwitch *SettingsForm::switchWithFootnote(const QString &title,
                                                       const QString &footnote)
{
    // The row is returned without a parent, so the caller must put it in a form.
    auto *row = new platform::FormSwitch(QString());
    auto *label = new QWidget(row);
    auto *lines = new QVBoxLayout(label);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    auto *titleLabel = new QLabel(title, label);
    titleLabel->setObjectName(QStringLiteral("formRowTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    lines->addWidget(titleLabel);
    auto *footnoteLabel = new QLabel(footnote, label);
    footnoteLabel->setObjectName(QStringLiteral("formRowFootnote"));
    footnoteLabel->setTextFormat(Qt::PlainText);
    footnoteLabel->setWordWrap(true);
    // A size set on the label itself wins over one inherited from the row, so the footnote stays
    // at 13 pixels when withRowFont() sets 15.
    QFont small = QApplication::font();
    small.setPixelSize(13);
    footnoteLabel->setFont(small);
    footnoteLabel->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(platform::Colors::css(platform::Colors::named(platform::Colors::SecondaryLabel))));
    lines->addWidget(footnoteLabel);
    // The row's own title is empty and hidden; the two lines take its place at the front.
    static_cast<QHBoxLayout *>(row->layout())->insertWidget(0, label, 100);
    return row;
}

} // namespace quillary
