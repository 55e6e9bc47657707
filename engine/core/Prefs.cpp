/*
 * Keeps the preferences in one JSON object in memory, read from the file at the first access and
 * written back whole after a change. Getters and setters load first, so a write carries along the
 * entries already in the file. SetPath only clears the loaded flag, and the next access reads the
 * new file.
 */
#include "engine/core/Prefs.h"

#include "engine/core/Files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {
std::string path;
nlohmann::json data = nlohmann::json::object();
bool loaded = false;

void EnsureLoaded() {
    if (loaded) return;
    // Set before the read, so a missing or unreadable file is tried once, not at every access.
    loaded = true;
    data = nlohmann::json::object();
    std::string p = Prefs::Path();
    std::ifstream in(p);
    if (!in) return;
    try {
        nlohmann::json j = nlohmann::json::parse(in);
        if (!j.is_object()) throw std::runtime_error("the top level is not an object");
        // Values of another kind are kept as they are (the file loses nothing when it is written again)
        // but read as absent, and said once.
        for (auto& [k, v] : j.items()) {
            if (!v.is_number_integer() && !v.is_string())
                Log::Warning("Prefs: '" + k + "' in '" + p + "' is " + v.dump() +
                             ", neither a whole number nor a text; its default is used");
            data[k] = v;
        }
    } catch (const std::exception& e) {
        Log::Warning("Prefs: '" + p + "' is unreadable (" + e.what() + "); using defaults");
        data = nlohmann::json::object();
    }
}

void Save() {
    std::string p = Prefs::Path();
    std::error_code ec;
    // With an error code this does not throw; a directory that could not be made is left for the
    // write below to report.
    fs::create_directories(fs::path(p).parent_path(), ec);
    std::string error;
    if (!Files::WriteAtomically(p, data.dump(2), error)) Log::Warning("Prefs: " + error);
}
}  // namespace

std::string Prefs::DefaultPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    if (xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".config";
    else
        base = fs::temp_directory_path();
    return (base / "florimo" / "prefs.json").string();
}

std::string Prefs::Path() { return path.empty() ? DefaultPath() : path; }

void Prefs::SetPath(const std::string& p) {
    path = p;
    // The next access reloads; an empty path selects DefaultPath again.
    loaded = false;
}

int Prefs::GetInt(const std::string& key, int def) {
    EnsureLoaded();
    auto it = data.find(key);
    // A stored text "5" or fraction 2.0 is not an integer here and gives the default.
    return (it != data.end() && it->is_number_integer()) ? it->get<int>() : def;
}
std::string Prefs::GetString(const std::string& key, const std::string& def) {
    EnsureLoaded();
    auto it = data.find(key);
    return (it != data.end() && it->is_string()) ? it->get<std::string>() : def;
}
void Prefs::SetInt(const std::string& key, int value) {
    EnsureLoaded();
    data[key] = value;
    Save();
}
void Prefs::SetString(const std::string& key, const std::string& value) {
    EnsureLoaded();
    data[key] = value;
    Save();
}
bool Prefs::HasKey(const std::string& key) {
    EnsureLoaded();
    // Also true for a value of another kind, for which both getters return their default.
    return data.contains(key);
}
void Prefs::DeleteKey(const std::string& key) {
    EnsureLoaded();
    // Erasing an absent key removes nothing and leaves the file unwritten.
    if (data.erase(key)) Save();
}
void Prefs::DeleteAll() {
    EnsureLoaded();
    data = nlohmann::json::object();
    Save();
}

}  // namespace engine
