#pragma once
// An object template: a builder that makes a GameObject tree in a scene. Scene::Instantiate runs it.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;
class Scene;

class Prefab {
public:
    using Builder = std::function<GameObject&(Scene&)>;

    Prefab() = default;
    Prefab(std::string name, Builder builder) : name(std::move(name)), builder(std::move(builder)) {}

    [[nodiscard]] const std::string& Name() const { return name; }
    [[nodiscard]] bool Valid() const { return static_cast<bool>(builder); }
    // Builds the tree; Scene::Instantiate wraps this so that Awake runs after the whole tree exists.
    GameObject& Build(Scene& scene) const { return builder(scene); }

private:
    std::string name;
    Builder builder;
};

}  // namespace engine
