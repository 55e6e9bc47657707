#pragma once
// Reading values out of the content's JSON files, with one rule for every reader:
//  - the key is absent: the field keeps its value and nothing is said (Got::Absent);
//  - the value has the wrong type, is a number that is not finite, one the field cannot hold (1e39 for
//    a float, 3.5 or 3e9 for an int: "does not fit") or one outside the reader's limits: the field keeps
//    its value and one error names the place (the file and the entry) and the key (Got::Bad);
//  - otherwise the field takes the value (Got::Read).
// Nothing here throws, whatever the document holds. An object that is not a JSON object has no keys.
#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Math.h"

namespace florimo::content::values {

enum class Got { Absent, Read, Bad };

// True unless the value was bad: for readers that drop an entry with any bad field.
[[nodiscard]] constexpr bool Usable(Got g) { return g != Got::Bad; }

// Where a value comes from, for its message ("food/foods.json (Acorn)"), and what becomes of a bad one.
struct Place {
    Place(std::string where, std::string otherwise = "keeping its default")
        : where(std::move(where)), otherwise(std::move(otherwise)) {}
    Place(const char* where) : Place(std::string(where)) {}
    std::string where;
    std::string otherwise;
};

// Inclusive limits of a number; the default takes any finite number.
struct Limits {
    double lo = -std::numeric_limits<double>::max();
    double hi = std::numeric_limits<double>::max();
    [[nodiscard]] static Limits AtLeast(double lo) { return {lo, std::numeric_limits<double>::max()}; }
    [[nodiscard]] bool Holds(double v) const { return v >= lo && v <= hi; }
};

// The error every reader logs for a bad value: "<where>: '<key>' must be <wanted>; <otherwise>".
void Complain(const Place& place, const char* key, const std::string& wanted);
// "a number", "a number of at least 0.5", "a number within [0, 1]": the words for a number's limits.
[[nodiscard]] std::string NumberWanted(const Limits& limits, const char* noun = "a number");

// Checks of one JSON value, without a word: for lists read element by element.
[[nodiscard]] bool IsFiniteNumber(const nlohmann::json& v);
[[nodiscard]] bool AsFloat(const nlohmann::json& v, float& out, const Limits& limits = {});
// [r, g, b] (alpha 1) or [r, g, b, a], each component within the limits.
[[nodiscard]] bool AsColour(const nlohmann::json& v, engine::Color& out, const Limits& limits = {});
// [x, y, z].
[[nodiscard]] bool AsVector3(const nlohmann::json& v, engine::Vector3& out);

// Keyed readers, each following the rule above.
Got Number(const nlohmann::json& obj, const char* key, float& out, const Place& place, const Limits& limits = {});
// A whole number within the limits that an int holds: 3 or 3.0, not 3.5 or 3e9.
Got Number(const nlohmann::json& obj, const char* key, int& out, const Place& place, const Limits& limits = {});
Got Flag(const nlohmann::json& obj, const char* key, bool& out, const Place& place);
Got Text(const nlohmann::json& obj, const char* key, std::string& out, const Place& place);
// [a, b], both within the limits, in any order.
Got Pair(const nlohmann::json& obj, const char* key, engine::Vector2& out, const Place& place, const Limits& limits = {});
// [min, max], both within the limits and min <= max.
Got Range(const nlohmann::json& obj, const char* key, engine::Vector2& out, const Place& place, const Limits& limits = {});
Got Vector(const nlohmann::json& obj, const char* key, engine::Vector3& out, const Place& place);
Got Colour(const nlohmann::json& obj, const char* key, engine::Color& out, const Place& place, const Limits& limits = {});
// Between `least` and out.size() numbers; only as many of `out` as are given are written.
Got Numbers(const nlohmann::json& obj, const char* key, std::span<float> out, size_t least, const Place& place);
// [[time, value], ...] with at least one key; tangents are left at 0 for the caller to smooth.
Got Keys(const nlohmann::json& obj, const char* key, std::vector<engine::Keyframe>& out, const Place& place);

// The object under `key`, or an empty object when it is absent or (logged) not an object.
const nlohmann::json& Section(const nlohmann::json& parent, const char* key, const Place& place);

}  // namespace florimo::content::values
