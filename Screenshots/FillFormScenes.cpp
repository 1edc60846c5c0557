/*
 * Turns a sample template into placeholder data and shows the fill form for it on a navigation
 * stack inside a window. The shared resolver decodes the template and is then handed to the form
 * together with the data and the template text. Two scenes use this builder, each with a window of
 * its own: one pictures the form as it opens, the other clicks a row first to bring up its list.
 */
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "Quillary/App/AppDependencies.h"
#include "Quillary/EditorViews/PlaceholdersFillFormFlow.h"
#include "Quillary/EditorViews/PlaceholdersFillFormView.h"
#include "Quillary/Placeholders/PlaceholdersResolverProtocol.h"
#include "Screenshots/ScreenRegistry.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Every kind of row, a choice that leaves one branch out, a link and a chosen multiselect.
const QString fillFormTemplate = QStringLiteral(
    "Dear {@text|Customer name|Ms. Rivera@},\n"
    "{@multiline-text|Message@}\n"
    "Plan: {@selectable|Plan|Basic;Team;Enterprise|Team@}\n"
    "{@if|Plan == 3@}Your account manager: {@text|Account manager@}{@endif@}\n"
    "Add-ons: {@multiselect|Add-ons|Extra storage;Priority support;Audit log;Single sign-on|"
    "||1;2@}\n"
    "Starts on {@date|Start date|d MMMM yyyy@}\n"
    "Details: {@hyperlink|Contract@}\n");

QString snippetTitle()
{
    return QStringLiteral("Welcome letter");
}

// A window with a navigation stack whose root stands for the snippet's screen, with the form
// pushed on it as fill-and-copy does.
std::unique_ptr<QWidget> makeFillFormWindow()
{
    auto window = std::make_unique<platform::Window>();
    auto *root = new platform::ViewController;
    root->setTitle(snippetTitle());
    auto *navigation = new platform::NavigationController(root);
    // The stack is attached to the window first and the form is pushed later through the same
    // pointer, so the form arrives in a stack that already has its root.
    window->setRootViewController(navigation);

    auto &resolver = quillary::AppDependencies::shared().placeholdersResolver();
    // A fixed moment is passed in where the current time would make the picture change from day to
    // day. In the template's format d MMMM yyyy this day reads 5 March 2025 in English. Local time
    // keeps the calendar day at the 5th in whatever zone the program runs.
    const QDateTime fixedDay(QDate(2025, 3, 5), QTime(9, 0), Qt::LocalTime);
    std::vector<quillary::PlaceholderData> placeholders;
    // The decoded list lives until the loop ends, and each entry is turned into a PlaceholderData
    // before then. The data keeps the order in which the resolver returns the inputs.
    for (const auto &decoded : resolver.decodePlaceholderInputs(fillFormTemplate)) {
        placeholders.push_back(quillary::PlaceholderData::fromDecoded(*decoded, fixedDay));
    }
    // placeholders is moved from here and must not be read afterwards.
    quillary::pushPlaceholdersFillForm(*navigation, std::move(placeholders), fillFormTemplate,
                                       resolver, {});
    return window;
}

void registerFillFormScenes(screenshots::ScreenRegistry &registry)
{
    registry.add({QStringLiteral("fill-form"), QSize(420, 720), makeFillFormWindow, {}});
    registry.add({QStringLiteral("multiselect-list"), QSize(420, 720), makeFillFormWindow,
                  [](QWidget &window) {
                      auto *form = window.findChild<quillary::PlaceholdersFillFormView *>();
                      // Clicks the first button whose object name starts with `fillFormRow`,
                      // whatever follows that prefix. The return after the click matters: without
                      // it, later matching rows would be clicked too. Other buttons of the form
                      // are passed over.
                      for (QAbstractButton *row : form->findChildren<QAbstractButton *>()) {
                          if (row->objectName().startsWith(QStringLiteral("fillFormRow"))) {
                              row->click();
                              return;
                          }
                      }
                  }});
}

} // namespace

QUILLARY_SCREENSHOT_SCENES(registerFillFormScenes)
