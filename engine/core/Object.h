#pragma once
// Base of everything that lives in a scene, and Ref<T>: a reference that turns empty when its target dies.
#include <memory>
#include <string>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    [[nodiscard]] const std::string& Name() const { return name; }
    void SetName(std::string n) { name = std::move(n); }
    [[nodiscard]] int GetInstanceID() const { return instanceId; }
    // False once destroyed (at the end of the frame Destroy was called in, or at once by DestroyImmediate).
    [[nodiscard]] bool IsAlive() const { return *alive; }
    [[nodiscard]] std::shared_ptr<const bool> LifeToken() const { return alive; }

protected:
    void MarkDead() { *alive = false; }

private:
    std::string name;
    int instanceId;
    std::shared_ptr<bool> alive;
};

// A non-owning reference that is empty once its target has been destroyed; never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr(p), alive(p ? p->LifeToken() : nullptr) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    [[nodiscard]] T* Get() const { return (ptr && alive && *alive) ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() {
        ptr = nullptr;
        alive.reset();
    }

private:
    T* ptr = nullptr;
    std::shared_ptr<const bool> alive;
};

}  // namespace engine
