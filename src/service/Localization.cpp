/*
 * Builds the table of gate texts for one language out of a JSON resource, with compiled-in English
 * underneath. Table() starts from the built-in texts and overwrites each key with the first usable
 * candidate, the language's own before the "default" one. A candidate is judged by the same
 * Format() that fills in the arguments, so a text accepted here also formats later when two
 * arguments are given.
 */
#include "src/service/Localization.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace florimo {

const std::vector<std::string>& Localization::Keys() {
    static const std::vector<std::string> keys = {
        "parental-lock-title",         "parental-lock-direction-right", "parental-lock-direction-left",
        "parental-lock-direction-up",  "parental-lock-direction-down",  "parental-lock-font",
        "parental-lock-font-padding"};
    return keys;
}

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
bool Localization::IsFormatKey(const std::string& key) { return key.rfind("parental-lock-direction-", 0) == 0; }

// Each key of Keys() needs an entry here, since this is the only source left when the resource
// offers nothing usable.
const std::map<std::string, std::string>& Localization::BuiltIn() {
    static const std::map<std::string, std::string> texts = {
        {"parental-lock-title", "For grown-ups"},
        {"parental-lock-direction-right", "<color={0}>Swipe with two fingers to the</color> <color={1}>right</color>"},
        {"parental-lock-direction-left", "<color={0}>Swipe with two fingers to the</color> <color={1}>left</color>"},
        {"parental-lock-direction-up", "<color={0}>Swipe with two fingers</color> <color={1}>up</color>"},
        {"parental-lock-direction-down", "<color={0}>Swipe with two fingers</color> <color={1}>down</color>"},
        {"parental-lock-font", "GateFont"},
        {"parental-lock-font-padding", "4"}};
    return texts;
}

// The result grows in a local string and reaches `out` only after the whole text has passed. With
// the arguments "x" and "y", "{1}-{{{0}}}" becomes "y-{x}".
bool Localization::Format(const std::string& text, const std::vector<std::string>& args, std::string& out) {
    std::string r;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{') {
            if (i + 1 < text.size() && text[i + 1] == '{') {
                r += '{';
                ++i;
                continue;
            }
            const size_t close = text.find('}', i + 1);
            // Refuses a brace that is never closed and the empty "{}".
            if (close == std::string::npos || close == i + 1) return false;
            size_t index = 0;
            for (size_t k = i + 1; k < close; ++k) {
                // Only digits may stand between the braces, so "{0:X}" and "{-1}" fail. The
                // distance limit allows three digits at most, which keeps the index at 999 or
                // below and out of reach of overflow.
                if (text[k] < '0' || text[k] > '9' || close - i > 4) return false;
                index = index * 10 + static_cast<size_t>(text[k] - '0');
            }
            if (index >= args.size()) return false;
            r += args[index];
            i = close;
        } else if (c == '}') {
            if (i + 1 < text.size() && text[i + 1] == '}') {
                r += '}';
                ++i;
                continue;
            }
            return false;
        } else {
            r += c;
        }
    }
    out = std::move(r);
    return true;
}

namespace {
// A text is usable when it is a string and, for a format key, formats with two arguments; the
// padding must read as an integer.
bool LocalizationUsable(const std::string& key, const nlohmann::json& value) {
    if (!value.is_string()) return false;
    const std::string& s = value.get_ref<const std::string&>();
    if (Localization::IsFormatKey(key)) {
        std::string ignored;
        // Two empty arguments are enough, because only the braces and the indexes are tested: {0}
        // and {1} pass, {2} fails.
        return Localization::Format(s, {"", ""}, ignored);
    }
    if (key == "parental-lock-font-padding") {
        try {
            // stoi stops at the first character it cannot use, so the count must equal the length:
            // "4" passes, "4px" uses one of three characters and fails. Empty text and numbers out
            // of range make it throw, which also counts as unusable.
            size_t used = 0;
            (void)std::stoi(s, &used);
            return used == s.size();
        } catch (const std::exception&) {
            return false;
        }
    }
    return !s.empty();
}
}  // namespace

std::map<std::string, std::string> Localization::Table(const std::string& json, const std::string& language,
                                                        bool& found) {
    found = false;
    std::map<std::string, std::string> table = BuiltIn();
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (!root.is_object()) {
        engine::Log::Warning("Localization: the table is not a JSON object; the built-in texts are used");
        return table;
    }
    const auto tableOf = [&root](const std::string& code) -> const nlohmann::json* {
        const auto it = root.find(code);
        return it != root.end() && it->is_object() ? &*it : nullptr;
    };
    const nlohmann::json* own = tableOf(language);
    const nlohmann::json* fallback = tableOf("default");
    // Tells only that the language has a table, even if none of its texts turns out usable.
    found = own != nullptr;
    for (const std::string& key : Keys()) {
        // A key missing from a table is passed over silently, while one that is present but
        // unusable is logged before the next table is tried. If neither table supplies it, the
        // built-in text already in place remains.
        for (const nlohmann::json* t : {own, fallback}) {
            if (!t) continue;
            const auto it = t->find(key);
            if (it != t->end() && LocalizationUsable(key, *it)) {
                table[key] = it->get<std::string>();
                break;
            }
            if (it != t->end())
                engine::Log::Warning("Localization: \"" + key + "\" of " + (t == own ? language : "default") +
                                     " is unusable; falling back");
        }
    }
    return table;
}

}  // namespace florimo
