#pragma once
// Stored preferences: integers and strings by key, kept as JSON in the user's config directory
// ($XDG_CONFIG_HOME/florimo/prefs.json, else ~/.config/florimo/prefs.json). Every Set writes the file
// atomically (temporary file, then rename). A missing file gives defaults; a corrupt one gives defaults
// and one logged warning, and the next write replaces it.
#include <string>

namespace engine {

class Prefs {
public:
    [[nodiscard]] static int GetInt(const std::string& key, int defaultValue = 0);
    [[nodiscard]] static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetString(const std::string& key, const std::string& value);
    [[nodiscard]] static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Where the file lives; tests point it elsewhere. Setting it drops what was loaded.
    static void SetPath(const std::string& path);
    [[nodiscard]] static std::string Path();
    [[nodiscard]] static std::string DefaultPath();
};

}  // namespace engine
