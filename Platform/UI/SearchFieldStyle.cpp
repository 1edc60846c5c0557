#include "Platform/UI/SearchFieldStyle.h"

#include "Platform/UI/Appearance.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/Icons.h"

#include <QAction>
#include <QLineEdit>

namespace platform {

namespace {

// The field's fill must differ from the system background, which the palette also gives to line
// edits: on the dark background a default field is black on black.
QColor fieldFill(ColorScheme scheme)
{
    return scheme == ColorScheme::Dark ? QColor(0x1c, 0x1c, 0x1e) : QColor(0xe9, 0xe9, 0xeb);
}

void applyStyle(QLineEdit *field, QAction *glass)
{
    const ColorScheme scheme = Appearance::shared().scheme();
    field->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: none; border-radius: 9px;"
                       " padding: 5px 6px; }")
            .arg(Colors::css(fieldFill(scheme)),
                 Colors::css(Colors::named(Colors::Label, scheme))));
    glass->setIcon(Icons::named(QStringLiteral("magnifyingglass"),
                                Colors::named(Colors::SecondaryLabel, scheme)));
}

} // namespace

void styleAsSearchField(QLineEdit *field)
{
    auto *glass = field->addAction(QIcon(), QLineEdit::LeadingPosition);
    applyStyle(field, glass);
    QObject::connect(&Appearance::shared(), &Appearance::schemeChanged, field,
                     [field, glass]() { applyStyle(field, glass); });
}

} // namespace platform
