#pragma once

#include "Platform/Combine/Cancellable.h"

#include <QColor>
#include <QString>

#include <functional>
#include <vector>

class QObject;
class QWidget;

namespace platform {
class FormView;
}

namespace quillary {

class CollaborationMenuViewModel;

// The frame the collaboration menus share: sections of entries, each a button with a title and a
// white symbol on a square of the entry's colour; on the light appearance the form stands on the
// cell background, on the dark one on the usual grouped background.
struct CollaborationFormEntry
{
    QString objectName;
    QString title;
    QString image;
    QColor color;
    // None: a row that takes no taps.
    std::function<void()> action;
    bool enabled = true;
};

struct CollaborationFormSection
{
    QString header;
    std::vector<CollaborationFormEntry> entries;
};

platform::FormView *makeCollaborationForm(const std::vector<CollaborationFormSection> &sections);

// Gives the form the collaboration screens' background for the current appearance.
void applyCollaborationBackground(platform::FormView *form);

// Replaces the form shown in the screen's view (its only child) by a new one.
void replaceCollaborationForm(QWidget *screen, platform::FormView *form);

// Builds the screen now and again after every change of the model and of the appearance, while
// the screen exists. The model's calls end with the returned subscription.
platform::Cancellable rebuildOnChanges(QObject *screen, CollaborationMenuViewModel &model,
                                       const std::function<void()> &rebuild);

} // namespace quillary
