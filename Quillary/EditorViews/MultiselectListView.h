#pragma once

#include "Platform/UI/MultipleSelectionListViewController.h"

#include <QStringList>

#include <functional>
#include <set>

namespace quillary {

// The entries of one multiselect input, always in selection mode: a tap toggles a row, and the
// bar's Save hands the chosen positions on. Equal entries are separate rows. Going back hands
// back nothing.
class MultiselectListView : public platform::MultipleSelectionListViewController
{
    Q_OBJECT
public:
    using OnSet = std::function<void(const std::set<int> &)>;

    // Positions that have no entry stay chosen and are handed back with the rest.
    MultiselectListView(const QStringList &items, const std::set<int> &selectedItems, OnSet onSet,
                        QWidget *parent = nullptr);

    void save();

private:
    OnSet m_onSet;
};

} // namespace quillary
