#pragma once
// Base of everything that lives in a scene, and Ref<T>: a reference that turns empty when its target dies.
#include <cassert>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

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

// Stops the program with a message naming the reference's type: a Ref was dereferenced while empty
// (never set) or after its target was destroyed.
[[noreturn]] void RefDereferenceFault(const char* type, bool wasSet);

// A non-owning reference that is empty once its target has been destroyed; never dangles.
// Hold one wherever a pointer to a scene object or component is kept beyond the current call.
// T may also be an interface implemented by an Object (the reference finds the Object behind it).
// Get() and the test for truth read an empty reference as null; -> and * on one stop the program with
// a message instead of reading through null. There is no silent conversion to T*: a raw pointer copied
// out of a Ref would dangle again.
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
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() {
        ptr = nullptr;
        alive.reset();
    }

private:
    T* Checked() const {
        T* p = Get();
        if (!p) [[unlikely]]
            RefDereferenceFault(typeid(T).name(), ptr != nullptr);
        return p;
    }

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
