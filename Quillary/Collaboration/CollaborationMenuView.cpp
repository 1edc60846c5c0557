/*
 * Two menu screens, one for a single snippet and one for a collection, that offer the sharing
 * actions fitting the present state. Each asks the model what is shared, describes the matching
 * entries, records their names and headers, and replaces its form; this is repeated on every
 * change of model or appearance. A tap does not run model work here: the action is handed to the
 * onActionSelected callback, which decides when to run it. Adding to an existing share goes
 * through onSelectShare instead, because a share has to be chosen first.
 */
#include "Quillary/Collaboration/CollaborationMenuView.h"

#include "Quillary/Cloud/CloudKitShareServiceProtocol.h"
#include "Quillary/Collaboration/CollaborationForm.h"
#include "Quillary/Collaboration/CollaborationMenuViewModel.h"
#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/UI/Colors.h"

namespace quillary {

namespace {

QColor color(platform::Colors::Name name)
{
    return platform::Colors::named(name);
}

// The object names of the entries and the headers of the sections, top to bottom.
void describe(const std::vector<CollaborationFormSection> &sections, QStringList &entries,
              QStringList &headers)
{
    // The lists are members that outlive a rebuild, so without clearing them each rebuild would
    // append its entries to those of the last one.
    entries.clear();
    headers.clear();
    for (const CollaborationFormSection &section : sections) {
        headers.append(section.header);
        for (const CollaborationFormEntry &entry : section.entries) {
            entries.append(entry.objectName);
        }
    }
}

} // namespace

CollaborationMenuView::CollaborationMenuView(std::shared_ptr<CollaborationMenuViewModel> viewModel,
                                             SnippetEntity snippet,
                                             CollaborationActionHandler onActionSelected,
                                             std::function<void()> onSelectShare, QWidget *parent)
    : platform::ViewController(parent)
    , m_viewModel(std::move(viewModel))
    , m_snippet(std::move(snippet))
    , m_onActionSelected(std::move(onActionSelected))
    , m_onSelectShare(std::move(onSelectShare))
{
    setObjectName(QStringLiteral("collaborationMenu"));
}

CollaborationMenuView::~CollaborationMenuView() = default;

void CollaborationMenuView::viewDidLoad()
{
    // Nothing is built before the view loads, and the model must be set by then, as it is
    // dereferenced here. The subscription is kept in a member because the model's calls stop when
    // it goes.
    m_subscriptions.push_back(rebuildOnChanges(this, *m_viewModel, [this] { rebuild(); }));
}

void CollaborationMenuView::rebuild()
{
    using namespace LocalizedStrings::collaboration;
    // The entries' actions capture these local copies rather than the view's members, so an action
    // already handed out stays usable after the menu is gone, and keeps the model alive meanwhile.
    auto model = m_viewModel;
    const SnippetEntity snippet = m_snippet;
    // Wraps an action into a tap handler that passes it on unstarted; without a callback the tap
    // does nothing. Only this outer handler uses the view, the action inside it does not.
    const auto hand = [this](CollaborationAction action) {
        return [this, action] {
            if (m_onActionSelected) {
                m_onActionSelected(action);
            }
        };
    };
    std::vector<CollaborationFormSection> sections;
    const QString snippetHeader = contextMenu::snippetSection(snippet.name);
    if (model->isShared(snippet)) {
        // The answers read here hold for this build only: a change of owner or permission shows
        // once the model reports a change and the menu is rebuilt.
        CloudKitShareServiceProtocol &service = model->shareService();
        const bool owner = service.isOwner(snippet);
        const bool canUpdate = service.canUpdate(snippet);
        // A share without a title still gets a header, with "-" in the title's place.
        CollaborationFormSection share {
            contextMenu::shareSection(service.shareTitle(snippet).value_or(QStringLiteral("-"))),
            {}};
        share.entries.push_back({QStringLiteral("collaborationShowOptions"),
                                 contextMenu::showOptions(), QStringLiteral("gearshape"),
                                 color(platform::Colors::SystemGray),
                                 hand([model, snippet]() -> QCoro::Task<void> {
                                     // The share is looked up again when the action runs, since it
                                     // may have changed or gone since the menu was built; if none
                                     // is found, nothing opens.
                                     if (const auto found = model->shareService().share(snippet)) {
                                         model->showSharingOptions(*found);
                                     }
                                     // Nothing is awaited, but this makes the lambda a coroutine,
                                     // so that it returns the task its return type promises.
                                     co_return;
                                 })});
        // Owner and participant get different ways out: only the owner can rename or stop the
        // share, anyone else can only leave it. Either way the section has options first and the
        // red entry last.
        if (owner) {
            share.entries.push_back(
                {QStringLiteral("collaborationRenameShare"), contextMenu::renameShare(),
                 QStringLiteral("character.textbox"), color(platform::Colors::SystemOrange),
                 hand([model, snippet] { return model->renameShare(snippet); })});
            share.entries.push_back(
                {QStringLiteral("collaborationStopSharing"), contextMenu::stopSharingShare(),
                 QStringLiteral("trash"), color(platform::Colors::SystemRed),
                 hand([model, snippet] { return model->confirmStopSharing(snippet); })});
        } else {
            share.entries.push_back(
                {QStringLiteral("collaborationLeave"), contextMenu::leaveCollaboration(),
                 QStringLiteral("person.crop.circle.badge.minus"),
                 color(platform::Colors::SystemRed),
                 hand([model, snippet] { return model->leaveCollaboration(snippet); })});
        }
        // The section is moved from here, so entries for it have to be added above this line.
        sections.push_back(std::move(share));
        // Taking the snippet out re-creates its record, which a user who may not change it
        // cannot do: the entry is there but disabled.
        sections.push_back(
            {snippetHeader,
             {{QStringLiteral("collaborationRemoveFromShare"),
               contextMenu::removeSnippetFromShare(), QStringLiteral("folder.badge.minus"),
               color(platform::Colors::SystemPink),
               hand([model, snippet, owner] { return model->removeFromShare(snippet, owner); }),
               canUpdate}}});
    } else {
        // An unshared snippet gets a single section. Creating a share takes a list of snippets, so
        // the one snippet is passed as a list of one.
        sections.push_back(
            {snippetHeader,
             {{QStringLiteral("collaborationCreateShare"), contextMenu::createNewShare(),
               QStringLiteral("square.and.arrow.up"), color(platform::Colors::SystemBlue),
               hand([model, snippet] { return model->createShare({snippet}); })},
              {QStringLiteral("collaborationAddToShare"), contextMenu::addToShare(),
               QStringLiteral("folder.badge.plus"), color(platform::Colors::SystemBlue), [this] {
                   // This bypasses the wrapper above, as there is no model action to pass on until
                   // a share has been picked.
                   if (m_onSelectShare) {
                       m_onSelectShare();
                   }
               }}}});
    }
    // Names and headers come from the same sections the form is made of, so they match the rows
    // shown.
    describe(sections, m_entryNames, m_headers);
    replaceCollaborationForm(this, makeCollaborationForm(sections));
}

CollaborationCollectionMenuView::CollaborationCollectionMenuView(
    std::shared_ptr<CollaborationMenuViewModel> viewModel, QString collection,
    std::vector<SnippetEntity> snippetsInCollection, CollaborationActionHandler onActionSelected,
    std::function<void(std::vector<SnippetEntity>)> onSelectShare, QWidget *parent)
    : platform::ViewController(parent)
    , m_viewModel(std::move(viewModel))
    , m_collection(std::move(collection))
    , m_snippets(std::move(snippetsInCollection))
    , m_onActionSelected(std::move(onActionSelected))
    , m_onSelectShare(std::move(onSelectShare))
{
    setObjectName(QStringLiteral("collaborationCollectionMenu"));
    setTitle(LocalizedStrings::collaboration::contextMenu::title());
}

CollaborationCollectionMenuView::~CollaborationCollectionMenuView() = default;

void CollaborationCollectionMenuView::viewDidLoad()
{
    m_subscriptions.push_back(rebuildOnChanges(this, *m_viewModel, [this] { rebuild(); }));
}

// Asks the model about each snippet anew on every call and keeps the collection's order, so the
// result follows the share state while the collection's own list stays fixed.
std::vector<SnippetEntity> CollaborationCollectionMenuView::unsharedSnippets() const
{
    std::vector<SnippetEntity> unshared;
    for (const SnippetEntity &snippet : m_snippets) {
        if (!m_viewModel->isShared(snippet)) {
            unshared.push_back(snippet);
        }
    }
    return unshared;
}

void CollaborationCollectionMenuView::rebuild()
{
    using namespace LocalizedStrings::collaboration;
    auto model = m_viewModel;
    // Both handlers below copy this list, so a tap acts on exactly the snippets that were unshared
    // when the entries were built.
    const std::vector<SnippetEntity> unshared = unsharedSnippets();
    const auto create = [this, model, unshared] {
        if (m_onActionSelected) {
            m_onActionSelected([model, unshared] { return model->createShare(unshared); });
        }
    };
    const auto add = [this, unshared] {
        if (m_onSelectShare) {
            m_onSelectShare(unshared);
        }
    };
    const QColor blue = color(platform::Colors::SystemBlue);
    CollaborationFormSection section {contextMenu::collectionSection(m_collection), {}};
    // Comparing counts is enough, as the unshared list is a subset of the collection. With 5
    // snippets of which 2 are shared, 3 differs from 5 and is not empty, so the middle branch
    // runs; with none shared, 5 equals 5 and this one does. An empty collection also lands here,
    // since 0 equals 0, and so never reaches the last branch.
    if (unshared.size() == m_snippets.size()) {
        section.entries
            = {{QStringLiteral("collaborationCreateShareFromCollection"),
                contextMenu::createShareFromCollection(), QStringLiteral("square.and.arrow.up"),
                blue, create},
               {QStringLiteral("collaborationAddSnippetsTo"), contextMenu::addSnippetsTo(),
                QStringLiteral("folder.badge.plus"), blue, add}};
    } else if (!unshared.empty()) {
        // Same handlers as above under other names and titles, which tell the user that the
        // snippets already shared are left out.
        section.entries = {{QStringLiteral("collaborationCreateShareFromUnsharedSnippets"),
                            contextMenu::createShareFromUnsharedSnippets(),
                            QStringLiteral("square.and.arrow.up"), blue, create},
                           {QStringLiteral("collaborationAddUnsharedSnippetsTo"),
                            contextMenu::addUnsharedSnippetsTo(),
                            QStringLiteral("folder.badge.plus"), blue, add}};
    } else {
        // A notice rather than a button: the empty action makes a row that takes no taps, while it
        // stays enabled by default.
        section.entries = {{QStringLiteral("collaborationAllSnippetsShared"),
                            contextMenu::allSnippetsShared(),
                            QStringLiteral("folder"),
                            color(platform::Colors::SystemGray),
                            {}}};
    }
    describe({section}, m_entryNames, m_headers);
    replaceCollaborationForm(this, makeCollaborationForm({section}));
}

} // namespace quillary
