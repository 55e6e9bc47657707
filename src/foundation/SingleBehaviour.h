#pragma once
// Component bases that make their live instances reachable from anywhere.
#include <algorithm>
#include <vector>

#include "engine/core/Component.h"

namespace florimo {

// One live instance per type: Instance is the last one enabled, and empty after any of them is disabled.
// A derived type that overrides OnEnable or OnDisable calls these first.
template <class T>
class SingleBehaviour : public engine::Component {
public:
    [[nodiscard]] static T* Instance() { return _instance; }

protected:
    void OnEnable() override { _instance = static_cast<T*>(this); }
    void OnDisable() override { _instance = nullptr; }

private:
    static inline T* _instance = nullptr;
};

// Every live instance of a type, in the order they were enabled.
template <class T>
class MultiBehaviour : public engine::Component {
public:
    [[nodiscard]] static std::vector<T*>& Instances() { return _instances; }

protected:
    void OnEnable() override { _instances.push_back(static_cast<T*>(this)); }
    void OnDisable() override { std::erase(_instances, static_cast<T*>(this)); }

private:
    static inline std::vector<T*> _instances;
};

}  // namespace florimo
