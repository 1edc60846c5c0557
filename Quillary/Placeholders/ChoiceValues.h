#pragma once

#include "Quillary/Placeholders/PlaceholderProtocol.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillary {

// The list of values the choice kinds (selectable, multiselect, random value) keep in their
// "values" parameter: items separated by ";". Empty items are dropped; the others keep their
// spaces, their order and their repeats. There is no escape for a ";" inside an item.
QStringList choiceItems(const std::optional<QString> &values);
QStringList choiceItems(const PlaceholderParameters &parameters);
// Whether the configuration form's "values" holds at least one item.
bool hasChoiceItems(const PlaceholderValues &values);

// Tokens stay on one line, so a value that spans lines keeps each line break as the two
// characters "\n". This turns them back into line feeds.
QString expandLineBreakEscapes(QString text);

} // namespace quillary
