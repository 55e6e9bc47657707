#pragma once
// Component bases that make their live instances reachable from anywhere.
#include <algorithm>
#include <vector>

#include "engine/core/Component.h"

namespace florimo {

// One live instance per type: Instance is the last one enabled; disabling it (and only it) empties
// Instance. A derived type that overrides OnEnable or OnDisable calls these first.
template <class T>
class SingleBehaviour : public engine::Component {
public:
    [[nodiscard]] static T* Instance() { return _instance; }

protected:
    void OnEnable() override { _instance = static_cast<T*>(this); }
    void OnDisable() override {
        if (_instance == static_cast<T*>(this)) _instance = nullptr;
    }

private:
    static inline T* _instance = nullptr;
};

// Every live instance of a type, in the order they were enabled. Instances may be enabled, disabled
// or destroyed while the list is walked: Instances() hands out a copy, and ForEach skips an instance
// that stopped being live before its turn came and never visits one enabled during the walk.
// A derived type that overrides OnEnable or OnDisable calls these first.
template <class T>
class MultiBehaviour : public engine::Component {
public:
    [[nodiscard]] static std::vector<T*> Instances() { return _instances; }
    [[nodiscard]] static size_t InstanceCount() { return _instances.size(); }
    template <class F>
    static void ForEach(F&& visit) {
        std::vector<engine::Ref<T>> walk(_instances.begin(), _instances.end());
        for (auto& ref : walk)
            if (T* t = ref.Get(); t && t->IsActiveAndEnabled()) visit(*t);
    }

protected:
    void OnEnable() override { _instances.push_back(static_cast<T*>(this)); }
    void OnDisable() override { std::erase(_instances, static_cast<T*>(this)); }

private:
    static inline std::vector<T*> _instances;
};

}  // namespace florimo
