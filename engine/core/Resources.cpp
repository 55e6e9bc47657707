/*
 * Keeps a table from path to asset, where an entry holds a finished asset or a factory for one.
 * Put fills the table; Get finds the entry, checks its type, runs a pending factory and keeps what
 * it made.
 */
#include "engine/core/Resources.h"

#include <map>
#include <set>

#include "engine/core/Log.h"

namespace engine {
namespace {
struct Entry {
    // type_index has no default constructor, and operator[] in Put needs Entry to have one.
    std::type_index type = typeid(void);
    std::shared_ptr<void> asset;
    std::function<std::shared_ptr<void>()> factory;
};
std::map<std::string, Entry>& Assets() {
    static std::map<std::string, Entry> table;
    return table;
}
std::set<std::string>& Warned() {
    static std::set<std::string> warned;
    return warned;
}
}  // namespace

void Resources::Put(const std::string& path, std::type_index type, std::shared_ptr<void> asset,
                    std::function<std::shared_ptr<void>()> factory) {
    Assets()[path] = Entry{type, std::move(asset), std::move(factory)};
    // A new registration lets the path warn again.
    Warned().erase(path);
}

std::shared_ptr<void> Resources::Get(const std::string& path, std::type_index type, bool warn) {
    auto it = Assets().find(path);
    if (it == Assets().end()) {
        if (warn && Warned().insert(path).second) Log::Warning("Resources: nothing at '" + path + "'");
        return nullptr;
    }
    Entry& e = it->second;
    // Only the exact registered type matches, not a base class: the asset is held as void and the
    // callers cast it straight to T.
    if (e.type != type) {
        if (warn && Warned().insert(path).second)
            Log::Warning("Resources: '" + path + "' is a " + e.type.name() + ", not a " + type.name());
        return nullptr;
    }
    if (!e.asset && e.factory) {
        // Taken out before it runs, so neither a nested Load of the same path nor a later one
        // after an empty result starts it again.
        auto f = std::move(e.factory);
        e.factory = nullptr;
        e.asset = f();
        if (!e.asset && warn) Log::Warning("Resources: the factory of '" + path + "' made nothing");
    }
    return e.asset;
}

bool Resources::Exists(const std::string& path) { return Assets().count(path) != 0; }

std::vector<std::string> Resources::Paths(const std::string& prefix) {
    std::vector<std::string> out;
    // The map is ordered, so paths come out sorted; an empty prefix matches them all.
    for (auto& [p, e] : Assets())
        if (p.rfind(prefix, 0) == 0) out.push_back(p);
    return out;
}

void Resources::Remove(const std::string& path) { Assets().erase(path); }
void Resources::Clear() {
    Assets().clear();
    Warned().clear();
}

}  // namespace engine
