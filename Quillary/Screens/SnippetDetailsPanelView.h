#pragma once

#include "Quillary/Store/SnippetEntity.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;

namespace platform {
class ViewController;
}

namespace quillary {

class AlertServiceProtocol;
class ElidedLabel;

// The small panel under a snippet's name on the details screen, in secondary text: collection
// and keyword (and the shared mark, which opens the sharing options), the tags, the description.
// It keeps no state: the screen builds a new one for every snippet value.
class SnippetDetailsPanelView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int fontSize = 13;

    // What the panel asks of the cloud sharing layer. A library without the cloud leaves both
    // empty: nothing is shared there.
    struct Sharing
    {
        // Whether the snippet is in a share of a cloud-backed library.
        std::function<bool(const SnippetEntity &)> isShared;
        // Shows the sharing options of the share that holds the snippet; false when there is
        // none.
        std::function<QCoro::Task<bool>(SnippetEntity)> showSharingOptions;
    };

    // Alerts are shown over the presenter, held weakly.
    SnippetDetailsPanelView(const SnippetEntity &snippet, Sharing sharing,
                            AlertServiceProtocol &alertService, platform::ViewController *presenter,
                            QWidget *parent = nullptr);

    const SnippetEntity &snippet() const { return m_snippet; }
    bool showsSharedBadge() const;
    // The shared mark's tap.
    void openSharingOptions();

private:
    ElidedLabel *addText(const QString &objectName, const QString &text);
    QLabel *addIcon(const QString &name);
    void applyColors();

    SnippetEntity m_snippet;
    Sharing m_sharing;
    AlertServiceProtocol &m_alertService;
    QPointer<platform::ViewController> m_presenter;
    QWidget *m_sharedBadge = nullptr;
    QList<QLabel *> m_icons;
};

} // namespace quillary
