#pragma once
// The base of every object that owns a native collision record (animals, trees, ground plants,
// food): its handle, the handle as a registry key, and its circle. objectRegister maps keys back to
// owners so that collision queries, which return handles, can reach the objects behind them.
//
// Lifetime: a registry entry lives from the owner's construction until its Destroy (or its
// destruction, whichever comes first); the registry never holds a destroyed object. Not copyable:
// the registry points at this object.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "naturelib.h"

namespace florimo {

class CollisionRefObject {
public:
    // Stores the fields and, for a non-zero handle, registers the object under its key.
    CollisionRefObject(NlHandle handle, float radius, const engine::Vector2& position);
    // Releases whatever Destroy has not released yet (registry keys and owned records).
    virtual ~CollisionRefObject();
    CollisionRefObject(const CollisionRefObject&) = delete;
    CollisionRefObject& operator=(const CollisionRefObject&) = delete;

    NlHandle CollsionRefPtr = 0;  // the collision handle; 0 once destroyed
    int64_t PtrKey = 0;                     // the handle as a registry key (kept after Destroy)
    float CollisionRadius = 0;              // world units
    engine::Vector2 CollisionPosition{0};   // the record's centre on the map (x, z)

    // Shared by all subclasses.
    static inline std::unordered_map<int64_t, CollisionRefObject*> objectRegister;

    [[nodiscard]] static int64_t KeyOf(NlHandle handle) { return static_cast<int64_t>(handle); }
    // The registered owner of a handle or key, or null.
    [[nodiscard]] static CollisionRefObject* GetByPtr(NlHandle handle) { return GetByPtr(KeyOf(handle)); }
    [[nodiscard]] static CollisionRefObject* GetByPtr(int64_t key);

    // Unregisters the key and removes the native record; a second call does nothing.
    virtual void Destroy();

protected:
    // A further record owned by this object (a tree's stem): queries finding it reach this object.
    void RegisterKey(NlHandle handle);
    // Forgets such a record's key (the caller removes the record itself).
    void UnregisterKey(NlHandle handle);

private:
    void Unregister(NlHandle handle);
    std::vector<NlHandle> extraKeys;  // registered through RegisterKey and not yet unregistered
};

}  // namespace florimo
