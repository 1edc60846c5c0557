#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace screenshots {

// One picture: a top-level widget built fresh for each appearance (the light and dark palettes
// are applied before it is made), shown offscreen at `size` and saved as NAME-light.png and
// NAME-dark.png.
struct Scene
{
    QString name;
    QSize size;
    std::function<std::unique_ptr<QWidget>()> make;
    // Runs once the widget is shown and laid out, for what only a visible widget can do
    // (selections, focus, scrolling).
    std::function<void(QWidget &)> prepare;
};

class ScreenRegistry
{
public:
    static ScreenRegistry &shared();

    void add(Scene scene);
    const std::vector<Scene> &scenes() const { return m_scenes; }
    const Scene *find(const QString &name) const;

private:
    std::vector<Scene> m_scenes;
};

// Registers a file's scenes when the program starts, so every screen's scenes live in one small
// file of their own:
//
//     static void registerEditorScenes(screenshots::ScreenRegistry &registry) { ... }
//     QUILLARY_SCREENSHOT_SCENES(registerEditorScenes)
struct SceneRegistration
{
    explicit SceneRegistration(void (*registerScenes)(ScreenRegistry &));
};

} // namespace screenshots

#define QUILLARY_SCREENSHOT_SCENES(function)                                                       \
    static const screenshots::SceneRegistration function##Registration(function);
