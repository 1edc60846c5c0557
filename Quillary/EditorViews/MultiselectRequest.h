#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <set>

namespace quillary {

// The fill form's request to show the list of one multiselect input.
struct MultiselectRequest
{
    // The title of the list screen.
    QString title;
    // The choices; equal entries are separate choices.
    QStringList items;
    // Positions from 0 that start selected; positions without an entry are kept as they are.
    std::set<int> selectedItems;
    // Receives the final selection.
    std::function<void(const std::set<int> &)> onSet;
};

} // namespace quillary
