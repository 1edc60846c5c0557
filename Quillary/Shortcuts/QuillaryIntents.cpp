/*
 * Assembles the package that describes the app to the automation platform. It registers the
 * snippet entity with its query, then gathers the definition of each action, and adds the
 * ready-made shortcuts last. The same dependencies object is handed to the query and to each
 * definition, so they all work on the same repositories.
 */
#include "Quillary/Shortcuts/QuillaryIntents.h"

#include "Quillary/Shortcuts/AddTagsToIntent.h"
#include "Quillary/Shortcuts/CreateSnippetInAppIntent.h"
#include "Quillary/Shortcuts/CreateSnippetIntent.h"
#include "Quillary/Shortcuts/CreateTagIntent.h"
#include "Quillary/Shortcuts/DeleteCollectionIntent.h"
#include "Quillary/Shortcuts/DeleteSnippetIntent.h"
#include "Quillary/Shortcuts/DeleteTagIntent.h"
#include "Quillary/Shortcuts/EditSnippetInAppIntent.h"
#include "Quillary/Shortcuts/EditSnippetIntent.h"
#include "Quillary/Shortcuts/ExpandLastUsedSnippetIntent.h"
#include "Quillary/Shortcuts/ExpandMostUsedSnippetIntent.h"
#include "Quillary/Shortcuts/FindSnippetIntent.h"
#include "Quillary/Shortcuts/ListCollectionsIntent.h"
#include "Quillary/Shortcuts/ListSnippetsIntent.h"
#include "Quillary/Shortcuts/ListTagsIntent.h"
#include "Quillary/Shortcuts/QuillaryShortcuts.h"
#include "Quillary/Shortcuts/RemoveTagsFromIntent.h"
#include "Quillary/Shortcuts/RenameTagIntent.h"
#include "Quillary/Shortcuts/ShortcutSnippet.h"
#include "Quillary/Shortcuts/ShortcutSnippetQuery.h"
#include "Quillary/Shortcuts/ShowCollectionIntent.h"
#include "Quillary/Shortcuts/ShowSnippetIntent.h"

namespace quillary {

platform::IntentsPackage QuillaryIntents::package(ShortcutsDependenciesProtocol &dependencies)
{
    platform::IntentsPackage made;
    made.applicationName = QStringLiteral("Quillary");
    // FindSnippetIntent names this entity type as its result and ListSnippetsIntent a list of it,
    // so the type has to be in the package along with them. The query is held by a shared_ptr and
    // so can outlive this call, which is one reason the dependencies must live longer than the
    // package.
    made.entityTypes.push_back(
        ShortcutSnippet::entityType(std::make_shared<ShortcutSnippetQuery>(dependencies)));
    // An action becomes part of the package only by being listed here; a new intent needs its
    // include above and its definition in this list.
    made.intents = {
        FindSnippetIntent::definition(dependencies),
        ListSnippetsIntent::definition(dependencies),
        CreateSnippetIntent::definition(dependencies),
        EditSnippetIntent::definition(dependencies),
        DeleteSnippetIntent::definition(dependencies),
        ListCollectionsIntent::definition(dependencies),
        DeleteCollectionIntent::definition(dependencies),
        ExpandLastUsedSnippetIntent::definition(dependencies),
        ExpandMostUsedSnippetIntent::definition(dependencies),
        AddTagsToIntent::definition(dependencies),
        RemoveTagsFromIntent::definition(dependencies),
        CreateTagIntent::definition(dependencies),
        DeleteTagIntent::definition(dependencies),
        RenameTagIntent::definition(dependencies),
        ListTagsIntent::definition(dependencies),
        ShowCollectionIntent::definition(dependencies),
        ShowSnippetIntent::definition(dependencies),
        EditSnippetInAppIntent::definition(dependencies),
        CreateSnippetInAppIntent::definition(dependencies),
    };
    // The shortcuts take no dependencies; they are added as data beside the actions.
    made.shortcuts = QuillaryShortcuts::appShortcuts();
    return made;
}

} // namespace quillary
