#pragma once

#include "Quillary/EditorViews/PlaceholdersFillFormView.h"
#include "Quillary/Placeholders/BasePlaceholder.h"

#include "Platform/UI/ListView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "tests/support/EventLoop.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QListView>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace quillary::testing {

// Clicks a button as a user would; fails when a user could not (hidden or disabled). Screens
// show what they changed once the loop has run, so it waits a moment for that first.
inline void press(QAbstractButton *button)
{
    ASSERT_NE(button, nullptr);
    const QPointer<QAbstractButton> guarded(button);
    testsupport::waitUntil(
        [&] { return !guarded || (guarded->isVisible() && guarded->isEnabled()); }, 1000);
    ASSERT_FALSE(guarded.isNull());
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString() << " is hidden";
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString() << " is disabled";
    QTest::mouseClick(button, Qt::LeftButton);
}

// The shown widget of that name, or a hidden one when none is shown (bars rebuild their buttons and
// delete the old ones later).
template<typename T = QAbstractButton>
T *child(const QObject *parent, const QString &name)
{
    if (!parent) {
        return nullptr;
    }
    const QList<T *> found = parent->findChildren<T *>(name);
    for (T *widget : found) {
        if (widget->isVisible()) {
            return widget;
        }
    }
    return found.isEmpty() ? nullptr : found.front();
}

// The row of the placeholder whose first parameter is the title (its first input).
inline QWidget *rowTitled(const PlaceholdersFillFormView &form, const QString &title)
{
    for (const PlaceholderData &placeholder : form.viewModel().placeholders.value()) {
        if (!placeholder.inputs.empty()
            && splitPlaceholderComponents(placeholder.inputs.front().encoded, placeholder.token)
                    .value(1)
                == title) {
            return form.rowFor(placeholder.id, placeholder.inputs.front().fieldId);
        }
    }
    return nullptr;
}

// Taps the row at the position, as a user does.
inline void tapListRow(platform::ListView *rows, int position)
{
    ASSERT_NE(rows, nullptr);
    const int modelRow = rows->modelRowOf(position);
    ASSERT_GE(modelRow, 0);
    const QRect rect = rows->view()->visualRect(rows->view()->model()->index(modelRow, 0));
    QTest::mouseClick(rows->view()->viewport(), Qt::LeftButton, {}, rect.center());
}

// A shown window whose screen stands for the snippet's: in a navigation stack, or the window's
// root alone.
struct ScreenInWindow
{
    explicit ScreenInWindow(bool inStack)
    {
        screen = new platform::ViewController;
        screen->setTitle(QStringLiteral("Snippet"));
        if (inStack) {
            stack = new platform::NavigationController(screen);
            window.setRootViewController(stack);
        } else {
            window.setRootViewController(screen);
        }
        window.resize(420, 760);
        window.makeKeyAndVisible();
    }

    platform::Window window;
    platform::ViewController *screen = nullptr;
    platform::NavigationController *stack = nullptr;
};

inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace quillary::testing
