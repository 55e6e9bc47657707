#pragma once
// Base of everything that lives in a scene, and Ref<T>: a reference that turns empty when its target dies.
#include <cassert>
#include <memory>
#include <type_traits>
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
// Hold one wherever a pointer to a scene object or component is kept beyond the current call.
// T may also be an interface implemented by an Object (the reference finds the Object behind it).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr(p), alive(LifeOf(p)) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    [[nodiscard]] T* Get() const { return (ptr && alive && *alive) ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    // Reads as the target or null, so a Ref stands where a pointer was read.
    operator T*() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() {
        ptr = nullptr;
        alive.reset();
    }

private:
    static std::shared_ptr<const bool> LifeOf(T* p) {
        if (!p) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            return p->LifeToken();
        } else {
            static_assert(std::is_polymorphic_v<T>, "Ref<T> needs an Object or an interface an Object implements");
            const Object* o = dynamic_cast<const Object*>(p);
            assert(o && "Ref<T>: the target is not an engine Object, so its end cannot be seen");
            return o ? o->LifeToken() : nullptr;
        }
    }

    T* ptr = nullptr;
    std::shared_ptr<const bool> alive;
};

}  // namespace engine
