/*
 * Keeps the scenes in the order they were added, in one registry shared by the whole program and
 * filled by static objects during start-up.
 */
#include "Screenshots/ScreenRegistry.h"

namespace screenshots {

ScreenRegistry &ScreenRegistry::shared()
{
    // Made on the first call, so a registration object can use it whichever source file's statics
    // are initialised first.
    static ScreenRegistry registry;
    return registry;
}

void ScreenRegistry::add(Scene scene)
{
    m_scenes.push_back(std::move(scene));
}

// Compares whole names, case included, and returns the first match, so a later scene with the same
// name is not found. The pointer goes into the vector and may be invalid after another add().
const Scene *ScreenRegistry::find(const QString &name) const
{
    for (const Scene &scene : m_scenes) {
        if (scene.name == name) {
            return &scene;
        }
    }
    return nullptr;
}

SceneRegistration::SceneRegistration(void (*registerScenes)(ScreenRegistry &))
{
    registerScenes(ScreenRegistry::shared());
}

} // namespace screenshots
