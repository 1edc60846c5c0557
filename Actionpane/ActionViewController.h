#pragma once

#include "Actionpane/ExtensionContext.h"

#include "Quillary/Screens/AddSnippetViewController.h"

#include "Platform/UI/ViewController.h"

#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

namespace platform {
class NavigationController;
} // namespace platform

namespace actionpane {

// The share entry's screen: reads the first attachment of the first shared item and, when it is
// text, hosts the add-snippet screen in new-from-share mode on it. Every way out (no text, a
// failed load, cancel, save) completes the request, on the main thread, once.
class ActionViewController : public platform::ViewController
{
    Q_OBJECT
public:
    // The add-snippet screen with the share entry's own services.
    explicit ActionViewController(QWidget *parent = nullptr);
    ActionViewController(quillary::AddSnippetViewController::Services services,
                         QWidget *parent = nullptr);
    ~ActionViewController() override;

    const QString typeText;

    quillary::AddSnippetViewController *viewController() const { return m_viewController; }
    platform::NavigationController *navigationController() const { return m_navigation; }

    ExtensionContext *extensionContext() const { return m_extensionContext.get(); }
    void setExtensionContext(std::shared_ptr<ExtensionContext> context)
    {
        m_extensionContext = std::move(context);
    }

    // Called on the main thread once the hosted screen shows the shared text; the program shows
    // its window then, so that a share without text ends without one.
    std::function<void()> textDidArrive;

    void loadSharedText();
    // On the main thread.
    void handleLoadedItem(const QVariant &item, const std::optional<ItemProvider::Error> &error);

protected:
    void viewDidLoad() override;
    QList<platform::ViewController *> childrenForAppearance() const override;

private:
    void completeRequest();

    QPointer<quillary::AddSnippetViewController> m_viewController;
    QPointer<platform::NavigationController> m_navigation;
    std::shared_ptr<ExtensionContext> m_extensionContext;
};

// The share entry's screen, once its view has loaded; it is never kept alive by this.
QPointer<platform::ViewController> &rootViewController();
// The bounds of the root controller's window, else those of the primary screen (empty without
// one). Stands in for the key window that the app's code reads.
QRect rootWindowBounds();

// The add-snippet screen's services in the share entry: its own container, no analytics, no tag
// screen that opens the app's lists.
quillary::AddSnippetViewController::Services shareEntryAddSnippetServices();

} // namespace actionpane
