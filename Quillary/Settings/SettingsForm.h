#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace platform {
class FormView;
class FormSwitch;
} // namespace platform

namespace quillary {

// What the settings pages share: the form on the light cell colour (the kit's grouped background
// in dark), its rows at 15 pixels, and the error line above it.
class SettingsForm : public QWidget
{
    Q_OBJECT
public:
    static constexpr int rowPixelSize = 15;

    explicit SettingsForm(QWidget *parent = nullptr);

    platform::FormView *form() const { return m_form; }
    // Shown in red above the form while there is one.
    void setErrorLine(const std::optional<QString> &text);
    QLabel *errorLine() const { return m_error; }

    // Rows are drawn at rowPixelSize; the section's card does not pass a font on to them.
    static QWidget *withRowFont(QWidget *row);
    // A switch whose label is the title with a second, smaller line below it in the secondary
    // colour.
    static platform::FormSwitch *switchWithFootnote(const QString &title, const QString &footnote);

private:
    platform::FormView *m_form = nullptr;
    QLabel *m_error = nullptr;
};

} // namespace quillary
