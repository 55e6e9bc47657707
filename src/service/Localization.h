#pragma once
// The parental gate's texts: the "localization" resource, a JSON object from language codes (and
// "default") to tables of texts by key. Every lookup falls back key by key: the language's text when
// it is there and usable, else the "default" table's, else the built-in English text. Bad JSON, a
// language that is not a table, a missing key or a format text with stray braces never throw.
#include <map>
#include <string>
#include <vector>

namespace florimo {

// The resource as registered: the JSON text itself, read when a gate opens.
struct LocalizationAsset {
    std::string json;
};

class Localization {
public:
    // The keys the gate reads; format texts take {0} and {1}.
    static const std::vector<std::string>& Keys();
    [[nodiscard]] static bool IsFormatKey(const std::string& key);
    // The built-in English texts (the last fallback).
    [[nodiscard]] static const std::map<std::string, std::string>& BuiltIn();

    // The table for a language from the resource's text; `found` tells whether the language had an
    // entry of its own (else "default" was used throughout).
    [[nodiscard]] static std::map<std::string, std::string> Table(const std::string& json, const std::string& language,
                                                                  bool& found);

    // A format text with {0}, {1} ... replaced by the arguments ({{ and }} stand for braces). False
    // (and `out` untouched) when the text has a stray brace or an index beyond the arguments.
    static bool Format(const std::string& text, const std::vector<std::string>& args, std::string& out);
};

}  // namespace florimo
