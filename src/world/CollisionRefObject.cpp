/*
 * Ties native collision handles to the objects that own them through one map shared by all
 * instances. Construction and RegisterKey add entries, GetByPtr reads them, and Destroy,
 * UnregisterKey or the destructor takes them out again, with each key leaving the map before this
 * class removes its native record.
 */
#include "src/world/CollisionRefObject.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "src/world/NatureLib.h"

namespace florimo {

CollisionRefObject::CollisionRefObject(NlHandle handle, float radius, const engine::Vector2& position)
    : CollsionRefPtr(handle), PtrKey(KeyOf(handle)), CollisionRadius(radius), CollisionPosition(position) {
    if (!handle) return;
    auto [it, fresh] = objectRegister.try_emplace(PtrKey, this);
    if (!fresh) {
        engine::Log::Warning("CollisionRefObject: handle " + std::to_string(PtrKey) + " was already registered");
        // The newest owner wins: lookups now reach this object, and the ownership check in
        // Unregister keeps the earlier one from erasing the entry later.
        it->second = this;
    }
}

CollisionRefObject::~CollisionRefObject() {
    for (NlHandle h : extraKeys) {
        // UnregisterKey would erase from extraKeys while this loop walks it, so the plain
        // Unregister is used.
        Unregister(h);
        NatureLib::RemoveCollision(h);
    }
    if (CollsionRefPtr) {
        Unregister(CollsionRefPtr);
        NatureLib::RemoveCollision(CollsionRefPtr);
    }
}

CollisionRefObject* CollisionRefObject::GetByPtr(int64_t key) {
    if (key == 0) return nullptr;
    auto it = objectRegister.find(key);
    return it == objectRegister.end() ? nullptr : it->second;
}

void CollisionRefObject::Destroy() {
    if (!CollsionRefPtr) return;
    Unregister(CollsionRefPtr);
    NatureLib::RemoveCollision(CollsionRefPtr);
    // A zero handle makes the destructor skip this record; extra keys remain until then.
    CollsionRefPtr = 0;
}

void CollisionRefObject::RegisterKey(NlHandle handle) {
    if (!handle) return;
    objectRegister[KeyOf(handle)] = this;
    if (std::find(extraKeys.begin(), extraKeys.end(), handle) == extraKeys.end()) extraKeys.push_back(handle);
}

void CollisionRefObject::UnregisterKey(NlHandle handle) {
    if (!handle) return;
    Unregister(handle);
    std::erase(extraKeys, handle);
}

void CollisionRefObject::Unregister(NlHandle handle) {
    auto it = objectRegister.find(KeyOf(handle));
    if (it != objectRegister.end() && it->second == this) objectRegister.erase(it);
}

}  // namespace florimo
