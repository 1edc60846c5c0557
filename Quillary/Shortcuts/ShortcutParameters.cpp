/*
 * Builds the parameter descriptions that the actions put in their definitions. The simple builders
 * set a type and a required flag; the others start from these or from make and add an entity type
 * or an options provider. Providers that need a repository capture the dependencies by reference
 * and ask for the repository only when the options are requested, so building a definition touches
 * no repository.
 */
#include "Quillary/Shortcuts/ShortcutParameters.h"

#include "Quillary/Shortcuts/CollectionsOptionsProvider.h"
#include "Quillary/Shortcuts/FormatOptionsProvider.h"
#include "Quillary/Shortcuts/ShortcutSnippet.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"
#include "Quillary/Shortcuts/TagsOptionsProvider.h"

namespace quillary::shortcutParameters {

using platform::IntentParameter;
using platform::ParameterType;

namespace {

// Option lists are ready at once; the providers' own tasks would outlive the providers here.
QCoro::Task<QStringList> ready(QStringList values)
{
    co_return values;
}

} // namespace

IntentParameter text(const QString &key, const QString &title, bool required)
{
    return IntentParameter::make(key, title, ParameterType::text, required);
}

IntentParameter flag(const QString &key, const QString &title, std::optional<bool> defaultValue)
{
    auto parameter = IntentParameter::make(key, title, ParameterType::boolean);
    // This tests whether a default was given, not its value: false is stored as a default, while
    // nullopt leaves the parameter without one.
    if (defaultValue) {
        parameter.defaultValue = *defaultValue;
    }
    return parameter;
}

IntentParameter snippet(const QString &key, const QString &title, bool required)
{
    auto parameter = IntentParameter::make(key, title, ParameterType::entity, required);
    // Has to be the same name that ShortcutSnippet::entityType registers, which is why both take
    // it from typeName().
    parameter.entityTypeName = ShortcutSnippet::typeName();
    return parameter;
}

// Unlike the single snippet, the list is always required.
IntentParameter snippets(const QString &key, const QString &title)
{
    auto parameter = IntentParameter::make(key, title, ParameterType::entityList, true);
    parameter.entityTypeName = ShortcutSnippet::typeName();
    return parameter;
}

IntentParameter format(const QString &key, const QString &title)
{
    auto parameter = text(key, title);
    // The formats need no repository, so nothing is captured.
    parameter.optionsProvider = [] { return ready(FormatOptionsProvider {}.values()); };
    return parameter;
}

IntentParameter collection(ShortcutsDependenciesProtocol &dependencies, const QString &key,
                           const QString &title, bool updateMode, bool required)
{
    auto parameter = text(key, title, required);
    // The list is read afresh at each request, so it follows changes in the library. The captured
    // reference requires the dependencies to outlive the parameter and its copies.
    parameter.optionsProvider = [&dependencies, updateMode] {
        return ready(
            CollectionsOptionsProvider {&dependencies.snippetsRepository(), updateMode}.values());
    };
    return parameter;
}

IntentParameter collections(ShortcutsDependenciesProtocol &dependencies, const QString &key,
                            const QString &title)
{
    auto parameter = collection(dependencies, key, title, false);
    // Only the type changes from single text to list; the options provider set by collection stays
    // in place, with update mode off.
    parameter.type = ParameterType::textList;
    return parameter;
}

IntentParameter tag(ShortcutsDependenciesProtocol &dependencies, const QString &key,
                    const QString &title, bool required)
{
    auto parameter = text(key, title, required);
    parameter.optionsProvider = [&dependencies] {
        // Update mode is fixed to off for a single tag; only the list version below lets the
        // caller choose it.
        return ready(TagsOptionsProvider {&dependencies.tagsRepository(), false}.values());
    };
    return parameter;
}

IntentParameter tags(ShortcutsDependenciesProtocol &dependencies, const QString &key,
                     const QString &title, bool updateMode, bool required)
{
    auto parameter = IntentParameter::make(key, title, ParameterType::textList, required);
    parameter.optionsProvider = [&dependencies, updateMode] {
        return ready(TagsOptionsProvider {&dependencies.tagsRepository(), updateMode}.values());
    };
    return parameter;
}

} // namespace quillary::shortcutParameters
