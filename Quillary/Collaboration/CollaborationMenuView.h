#pragma once

#include "Quillary/Store/SnippetEntity.h"

#include "Platform/Combine/Cancellable.h"
#include "Platform/UI/ViewController.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

namespace quillary {

class CollaborationMenuViewModel;

// What a menu entry hands to its host: the action, to be started when the host decides.
using CollaborationAction = std::function<QCoro::Task<void>()>;
using CollaborationActionHandler = std::function<void(CollaborationAction)>;

// The collaboration menu of one snippet. A shared snippet gets the share's section (options,
// and rename and stop for the owner or leave for a participant) and the snippet's section (take
// it out of the share, disabled when the user may not change the snippet); an unshared one gets
// create and add-to-share. No entry runs anything itself: each hands its action to the host, and
// add-to-share asks the host to let the user pick a share. The entries follow the model.
class CollaborationMenuView : public platform::ViewController
{
    Q_OBJECT
public:
    CollaborationMenuView(std::shared_ptr<CollaborationMenuViewModel> viewModel,
                          SnippetEntity snippet, CollaborationActionHandler onActionSelected,
                          std::function<void()> onSelectShare, QWidget *parent = nullptr);
    ~CollaborationMenuView() override;

    // The object names of the entries shown now, top to bottom.
    const QStringList &entryNames() const { return m_entryNames; }
    // The section headers shown now.
    const QStringList &headers() const { return m_headers; }

protected:
    void viewDidLoad() override;

private:
    void rebuild();

    std::shared_ptr<CollaborationMenuViewModel> m_viewModel;
    SnippetEntity m_snippet;
    CollaborationActionHandler m_onActionSelected;
    std::function<void()> m_onSelectShare;
    std::vector<platform::Cancellable> m_subscriptions;
    QStringList m_entryNames;
    QStringList m_headers;
};

// The collaboration menu of a collection: share the whole collection or add it to a share while
// none of its snippets is shared, the same for the unshared ones while some are, and a plain row
// once all are.
class CollaborationCollectionMenuView : public platform::ViewController
{
    Q_OBJECT
public:
    CollaborationCollectionMenuView(std::shared_ptr<CollaborationMenuViewModel> viewModel,
                                    QString collection,
                                    std::vector<SnippetEntity> snippetsInCollection,
                                    CollaborationActionHandler onActionSelected,
                                    std::function<void(std::vector<SnippetEntity>)> onSelectShare,
                                    QWidget *parent = nullptr);
    ~CollaborationCollectionMenuView() override;

    const QStringList &entryNames() const { return m_entryNames; }
    const QStringList &headers() const { return m_headers; }
    // The collection's snippets that are in no share.
    std::vector<SnippetEntity> unsharedSnippets() const;

protected:
    void viewDidLoad() override;

private:
    void rebuild();

    std::shared_ptr<CollaborationMenuViewModel> m_viewModel;
    QString m_collection;
    std::vector<SnippetEntity> m_snippets;
    CollaborationActionHandler m_onActionSelected;
    std::function<void(std::vector<SnippetEntity>)> m_onSelectShare;
    std::vector<platform::Cancellable> m_subscriptions;
    QStringList m_entryNames;
    QStringList m_headers;
};

} // namespace quillary
