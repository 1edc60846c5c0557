/*
 * Turns plain descriptions of sections and entries into the form a collaboration screen shows, and
 * swaps it in again whenever the model or the appearance changes. A screen hands its rebuild
 * function to rebuildOnChanges; that function describes the entries, has a form made from them and
 * puts it in place of the old one. Nothing is updated in place, so a form's colours and rows are
 * those of the moment it was built.
 */
#include "Quillary/Collaboration/CollaborationForm.h"

#include "Quillary/Collaboration/CollaborationMenuViewModel.h"

#include "Quillary/Foundation/AboutsCellView.h"
#include "Quillary/Foundation/ColorAsset.h"

#include "Platform/UI/Appearance.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/FormSection.h"
#include "Platform/UI/FormView.h"

#include <QPointer>
#include <QVBoxLayout>

namespace quillary {

platform::FormView *makeCollaborationForm(const std::vector<CollaborationFormSection> &sections)
{
    // The form has no parent yet; adding it to the screen's layout gives it one, and with it an
    // owner.
    auto *form = new platform::FormView;
    for (const CollaborationFormSection &section : sections) {
        auto *block = new platform::FormSection(section.header);
        for (const CollaborationFormEntry &entry : section.entries) {
            auto *row = new AboutsCellView(entry.color, entry.image, entry.title, QString(),
                                           std::nullopt, Qt::AlignVCenter, entry.action);
            row->setObjectName(entry.objectName);
            row->setEnabled(entry.enabled);
            block->addRow(row);
        }
        form->addSection(block);
    }
    applyCollaborationBackground(form);
    return form;
}

void applyCollaborationBackground(platform::FormView *form)
{
    static const ColorAsset cellBackground(QStringLiteral("CellBackground"));
    const QColor background = platform::Appearance::shared().isDark()
        ? platform::Colors::named(platform::Colors::GroupedBackground)
        : cellBackground.color(ColorAsset::Scheme::light);
    // The id selector limits the colour to the widget named formContent; a bare background rule
    // would also reach the rows inside it.
    form->widget()->setStyleSheet(
        QStringLiteral("#formContent { background: %1; }").arg(platform::Colors::css(background)));
}

void replaceCollaborationForm(QWidget *screen, platform::FormView *form)
{
    auto *layout = qobject_cast<QVBoxLayout *>(screen->layout());
    if (!layout) {
        layout = new QVBoxLayout(screen);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            // Out of the screen at once, so no search of its children finds the old rows; deleted
            // later, as a tap on one of them may be what rebuilt the screen.
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        // takeAt hands the layout item over to the caller, and deleting it does not delete the
        // widget it held.
        delete item;
    }
    layout->addWidget(form);
    // A widget added to a screen already shown stays hidden until told otherwise.
    form->show();
}

platform::Cancellable rebuildOnChanges(QObject *screen, CollaborationMenuViewModel &model,
                                       const std::function<void()> &rebuild)
{
    QPointer<QObject> guard(screen);
    // The model may outlive the screen, so the guard turns late calls into nothing. The appearance
    // connection needs no guard, as Qt drops it with the screen.
    platform::Cancellable subscription = model.changes().sink([guard, rebuild] {
        if (guard) {
            rebuild();
        }
    });
    QObject::connect(&platform::Appearance::shared(), &platform::Appearance::schemeChanged, screen,
                     rebuild);
    // This first build runs before the caller has the subscription, so rebuild must not rely on it
    // being stored.
    rebuild();
    return subscription;
}

} // namespace quillary
