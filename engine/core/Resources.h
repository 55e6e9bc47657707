#pragma once
// Assets by path ("Textures/Nature/grassTexture01_1024"). Content code registers them, either made
// or as a factory that makes them on first load; the game loads them by path and type.
// A missing path or a wrong type yields null and one warning per path.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class Resources {
public:
    template <class T>
    static void Register(const std::string& path, std::shared_ptr<T> asset) {
        Put(path, typeid(T), std::move(asset), {});
    }
    // The factory runs once, on the first Load of the path.
    template <class T>
    static void RegisterFactory(const std::string& path, std::function<std::shared_ptr<T>()> factory) {
        Put(path, typeid(T), nullptr, [f = std::move(factory)]() -> std::shared_ptr<void> { return f(); });
    }
    template <class T>
    [[nodiscard]] static std::shared_ptr<T> Load(const std::string& path) {
        return std::static_pointer_cast<T>(Get(path, typeid(T), true));
    }
    // Like Load but silent when absent.
    template <class T>
    [[nodiscard]] static std::shared_ptr<T> TryLoad(const std::string& path) {
        return std::static_pointer_cast<T>(Get(path, typeid(T), false));
    }
    [[nodiscard]] static bool Exists(const std::string& path);
    [[nodiscard]] static std::vector<std::string> Paths(const std::string& prefix = "");
    static void Remove(const std::string& path);
    static void Clear();

private:
    static void Put(const std::string& path, std::type_index type, std::shared_ptr<void> asset,
                    std::function<std::shared_ptr<void>()> factory);
    static std::shared_ptr<void> Get(const std::string& path, std::type_index type, bool warn);
};

}  // namespace engine
