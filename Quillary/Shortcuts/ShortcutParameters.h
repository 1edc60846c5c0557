/*
 * Declares the builders that actions call while putting their definitions together. Those that
 * take the dependencies keep a reference to them inside the returned parameter, so the
 * dependencies must live at least as long as it does.
 */
#pragma once

#include "Platform/Intents/IntentParameter.h"

#include <QString>

namespace quillary {

class ShortcutsDependenciesProtocol;

// The parameters several actions share, defined once.
namespace shortcutParameters {

platform::IntentParameter text(const QString &key, const QString &title, bool required = false);
// Pass nullopt for a flag without a default; false counts as a default.
platform::IntentParameter flag(const QString &key, const QString &title,
                               std::optional<bool> defaultValue);
// A snippet picked through the snippet query.
platform::IntentParameter snippet(const QString &key, const QString &title, bool required);
// A list of snippets, always required.
platform::IntentParameter snippets(const QString &key, const QString &title);
// Optional text, with the known formats offered as options.
platform::IntentParameter format(const QString &key, const QString &title);
// One collection as text; updateMode goes to the options provider unchanged.
platform::IntentParameter collection(ShortcutsDependenciesProtocol &dependencies,
                                     const QString &key, const QString &title, bool updateMode,
                                     bool required = false);
// Several collections as a text list, always optional and with update mode off.
platform::IntentParameter collections(ShortcutsDependenciesProtocol &dependencies,
                                      const QString &key, const QString &title);
platform::IntentParameter tag(ShortcutsDependenciesProtocol &dependencies, const QString &key,
                              const QString &title, bool required);
// Several tags as a text list, with the same two settings as collection.
platform::IntentParameter tags(ShortcutsDependenciesProtocol &dependencies, const QString &key,
                               const QString &title, bool updateMode, bool required = false);

} // namespace shortcutParameters

} // namespace quillary
