/*
 * Colours the placeholder forms: one function fills the form's content widget, the other fades an
 * editor's hint text.
 */
#include "Quillary/EditorViews/PlaceholderFormStyle.h"

#include "Platform/UI/Appearance.h"
#include "Platform/UI/Colors.h"
#include "Quillary/Foundation/ColorAsset.h"

#include <QPlainTextEdit>

namespace quillary {

void PlaceholderFormStyle::applyBackground(QWidget *content)
{
    static const ColorAsset cellBackground(QStringLiteral("CellBackground"));
    const QColor background = platform::Appearance::shared().isDark()
        ? platform::Colors::named(platform::Colors::GroupedBackground)
        : cellBackground.color(ColorAsset::Scheme::light);
    // The rule matches by object name, so it needs a widget named formContent and leaves the
    // controls inside alone. The colour is fixed at the call, so a switch between light and dark
    // takes another call.
    content->setStyleSheet(
        QStringLiteral("#formContent { background: %1; }").arg(platform::Colors::css(background)));
}

void PlaceholderFormStyle::setFaintHint(QPlainTextEdit *editor, float opacity)
{
    static const ColorAsset primaryText(QStringLiteral("PrimaryText"));
    QPalette palette = editor->palette();
    QColor faint = primaryText.color();
    faint.setAlphaF(opacity);
    palette.setColor(QPalette::PlaceholderText, faint);
    editor->setPalette(palette);
}

} // namespace quillary
