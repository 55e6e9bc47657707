/*
 * Checks and converts single values from JSON content, so that a bad entry costs one log line and
 * a default, not a crash. The keyed readers share one pattern: a missing key is Absent and silent,
 * a good value is written and gives Read, and a wrong one is logged and gives Bad. The output is
 * changed only on Read, which lets callers pass in a variable that already holds its default. The
 * keyed readers rest on the unkeyed checks, which report success or failure without logging.
 */
#include "content/core/JsonValues.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

#include "engine/core/Log.h"

namespace florimo::content::values {
using nlohmann::json;

namespace {

// A limit as the content's author wrote it: "0.01", "10000", not "0.010000".
std::string JsonValuesFigure(double v) {
    std::ostringstream s;
    // The classic locale keeps a point for decimals and adds no grouping, whatever the program's
    // locale is. The stream shows six significant digits, so 1234567 would read 1.23457e+06.
    s.imbue(std::locale::classic());
    s << v;
    return s.str();
}

// Whole numbers pass as well as fractions; booleans and numbers in quotes do not. out may be
// written even when the result is false, so callers give it a local.
bool JsonValuesFinite(const json& v, double& out) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return std::isfinite(out);
}

// Why a number was refused: not a finite number, one the field cannot hold, or one outside its limits.
enum class JsonValuesFault { None, NotNumber, Unfit, Outside };

// A double beyond the float's range would become an infinity (or undefined behaviour) on the way.
JsonValuesFault JsonValuesFloatFault(const json& v, const Limits& limits, float& out) {
    double d = 0;
    if (!JsonValuesFinite(v, d)) return JsonValuesFault::NotNumber;
    // Range comes before limits, so 1e39 is reported as not fitting even where a limit would
    // refuse it too.
    if (std::abs(d) > std::numeric_limits<float>::max()) return JsonValuesFault::Unfit;
    // Compared as a double, before rounding to float. With an upper limit of 0.1, an entry of 0.1
    // passes, though as a float it becomes about 0.1000000015 and would fail.
    if (!limits.Holds(d)) return JsonValuesFault::Outside;
    out = static_cast<float>(d);
    return JsonValuesFault::None;
}

bool JsonValuesFloat(const json& v, const Limits& limits, float& out) {
    return JsonValuesFloatFault(v, limits, out) == JsonValuesFault::None;
}

// "the key must be ..." or, for a number its field cannot hold, "the key = 3.5 does not fit: it must be ...".
void JsonValuesRefuse(JsonValuesFault fault, const Place& place, const char* key, const json& v, const std::string& wanted) {
    // Only this case quotes the value, because the entry is a proper number and the reader needs
    // to see why it was turned down.
    if (fault == JsonValuesFault::Unfit)
        engine::Log::Error(place.where + ": '" + key + "' = " + v.dump() + " does not fit: it must be " + wanted + "; " +
                           place.otherwise);
    else
        Complain(place, key, wanted);
}

bool JsonValuesTwo(const json& v, const Limits& limits, engine::Vector2& out) {
    // Both halves go through locals, so [1, "x"] fails without leaving the 1 behind in out.
    float a = 0, b = 0;
    if (!v.is_array() || v.size() != 2 || !JsonValuesFloat(v[0], limits, a) || !JsonValuesFloat(v[1], limits, b))
        return false;
    out = {a, b};
    return true;
}

// ", each a number within [0, 1]" after a list's shape, or nothing where any finite number does.
std::string JsonValuesEach(const Limits& limits) {
    // A default-built Limits means no bounds; comparing with it tells whether there is anything to
    // say.
    const Limits any;
    return limits.lo == any.lo && limits.hi == any.hi ? "" : ", each " + NumberWanted(limits);
}

}  // namespace

// Only logs. What stands in for the value is up to the caller, and place.otherwise must describe
// it truthfully.
void Complain(const Place& place, const char* key, const std::string& wanted) {
    engine::Log::Error(place.where + ": '" + key + "' must be " + wanted + "; " + place.otherwise);
}

std::string NumberWanted(const Limits& limits, const char* noun) {
    const Limits any;
    // A bound still at its default goes unmentioned: a lower limit of 0 alone gives "of at least
    // 0", and both 0 and 1 give "within [0, 1]".
    const bool low = limits.lo != any.lo, high = limits.hi != any.hi;
    if (low && high) return std::string(noun) + " within [" + JsonValuesFigure(limits.lo) + ", " + JsonValuesFigure(limits.hi) + "]";
    if (low) return std::string(noun) + " of at least " + JsonValuesFigure(limits.lo);
    if (high) return std::string(noun) + " of at most " + JsonValuesFigure(limits.hi);
    return noun;
}

bool IsFiniteNumber(const json& v) {
    double d = 0;
    return JsonValuesFinite(v, d);
}

bool AsFloat(const json& v, float& out, const Limits& limits) { return JsonValuesFloat(v, limits, out); }

bool AsColour(const json& v, engine::Color& out, const Limits& limits) {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
    // Starts with all parts at 1, so three numbers such as [0.2, 0.4, 0.6] give an opaque colour.
    // The limits apply to a fourth number too.
    engine::Color c{1};
    for (size_t i = 0; i < v.size(); ++i)
        if (!JsonValuesFloat(v[i], limits, c[static_cast<int>(i)])) return false;
    out = c;
    return true;
}

bool AsVector3(const json& v, engine::Vector3& out) {
    // Filled apart from out, so a bad third number does not leave two new coordinates beside an
    // old one.
    engine::Vector3 r;
    if (!v.is_array() || v.size() != 3) return false;
    for (int i = 0; i < 3; ++i)
        if (!JsonValuesFloat(v[static_cast<size_t>(i)], {}, r[i])) return false;
    out = r;
    return true;
}

Got Number(const json& obj, const char* key, float& out, const Place& place, const Limits& limits) {
    const auto it = obj.find(key);
    if (it == obj.end()) return Got::Absent;
    // out can be passed straight in, because the check writes it only when it finds no fault.
    const JsonValuesFault fault = JsonValuesFloatFault(*it, limits, out);
    if (fault == JsonValuesFault::None) return Got::Read;
    JsonValuesRefuse(fault, place, key, *it, NumberWanted(limits));
    return Got::Bad;
}

// Judges by value, not by spelling: 3.0 is read as 3, while 3.5 and 3000000000 do not fit. The
// range has to be tested before the cast, since casting a double beyond int's range is undefined.
Got Number(const json& obj, const char* key, int& out, const Place& place, const Limits& limits) {
    const auto it = obj.find(key);
    if (it == obj.end()) return Got::Absent;
    double d = 0;
    JsonValuesFault fault = JsonValuesFault::None;
    if (!JsonValuesFinite(*it, d))
        fault = JsonValuesFault::NotNumber;
    else if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        fault = JsonValuesFault::Unfit;
    else if (!limits.Holds(d))
        fault = JsonValuesFault::Outside;
    if (fault == JsonValuesFault::None) {
        out = static_cast<int>(d);
        return Got::Read;
    }
    JsonValuesRefuse(fault, place, key, *it, NumberWanted(limits, "a whole number"));
    return Got::Bad;
}

// Strict about type: 0, 1 and "true" are refused.
Got Flag(const json& obj, const char* key, bool& out, const Place& place) {
    const auto it = obj.find(key);
    if (it == obj.end()) return Got::Absent;
    if (it->is_boolean()) {
        out = it->get<bool>();
        return Got::Read;
    }
    Complain(place, key, "true or false");
    return Got::Bad;
}

// Nothing is converted, so a bare 5 is refused and must be written as "5".
Got Text(const json& obj, const char* key, std::string& out, const Place& place) {
    const auto it = obj.find(key);
    if (it == obj.end()) return Got::Absent;
    if (it->is_string()) {
        out = it->get<std::string>();
        return Got::Read;
    }
    Complain(place, key, "text");
    return Got::Bad;
}

// The two numbers are independent and may come in either order, unlike in Range.
Got Pair(const json& obj, const char* key, engine::Vector2& out, const Place& place, const Limits& limits) {
    const auto it = obj.find(key);
    if (it == obj.end()) return Got::Absent;
    if (JsonValuesTwo(*it, limits, out)) return Got::Read;
    Complain(place, key, "[a, b]" + JsonValuesEach(limits));
    return Got::Bad;
}

Got Range(const json& obj, const char* key, engine::Vector2& out, const Place& place, const Limits& limits) {
    const auto it = obj.find(key);
    if (it == obj.end()) return Got::Absent;
    // Held back until the order is checked as well: [5, 2] is two good numbers but is refused,
    // while [2, 2] passes.
    engine::Vector2 v;
    if (JsonValuesTwo(*it, limits, v) && v.x <= v.y) {
        out = v;
        return Got::Read;
    }
    Complain(place, key, "[min, max] with min <= max" + JsonValuesEach(limits));
    return Got::Bad;
}

Got Vector(const json& obj, const char* key, engine::Vector3& out, const Place& place) {
    const auto it = obj.find(key);
    if (it == obj.end()) return Got::Absent;
    if (AsVector3(*it, out)) return Got::Read;
    Complain(place, key, "[x, y, z]");
    return Got::Bad;
}

Got Colour(const json& obj, const char* key, engine::Color& out, const Place& place, const Limits& limits) {
    const auto it = obj.find(key);
    if (it == obj.end()) return Got::Absent;
    if (AsColour(*it, out, limits)) return Got::Read;
    Complain(place, key, "[r, g, b] or [r, g, b, a]" + JsonValuesEach(limits));
    return Got::Bad;
}

// The span's size is the most that is accepted. A shorter list fills only the front: with least 2
// and room for 4, [7, 8] sets the first two and leaves the others as they were. The caller is not
// told how many were read.
Got Numbers(const json& obj, const char* key, std::span<float> out, size_t least, const Place& place) {
    const auto it = obj.find(key);
    if (it == obj.end()) return Got::Absent;
    std::vector<float> read;
    bool ok = it->is_array() && it->size() >= least && it->size() <= out.size();
    // Each round adds a slot and reads into it, stopping at the first bad number. out is still
    // untouched at this point.
    for (size_t i = 0; ok && i < it->size(); ++i) ok = JsonValuesFloat((*it)[i], {}, read.emplace_back());
    if (ok) {
        std::copy(read.begin(), read.end(), out.begin());
        return Got::Read;
    }
    Complain(place, key,
             least == out.size() ? std::to_string(least) + " numbers"
                                 : std::to_string(least) + " to " + std::to_string(out.size()) + " numbers");
    return Got::Bad;
}

// One pair is enough here; a caller that needs more must check for itself. On success the new list
// replaces whatever out held, in the file's order.
Got Keys(const json& obj, const char* key, std::vector<engine::Keyframe>& out, const Place& place) {
    const auto it = obj.find(key);
    if (it == obj.end()) return Got::Absent;
    std::vector<engine::Keyframe> keys;
    bool ok = it->is_array() && !it->empty();
    for (size_t i = 0; ok && i < it->size(); ++i) {
        engine::Vector2 k;
        ok = JsonValuesTwo((*it)[i], {}, k);
        // The zeros are placeholders for tangents, left to the caller to work out. A bad pair is
        // pushed too, but the list is then thrown away.
        keys.push_back({k.x, k.y, 0, 0});
    }
    if (ok) {
        out = std::move(keys);
        return Got::Read;
    }
    Complain(place, key, "a list of [time, value] pairs");
    return Got::Bad;
}

// Returns a reference into parent, which must outlive its use, or to a static empty object. Either
// way the caller can go on reading keys: from the empty one each comes back Absent and the
// defaults hold.
const json& Section(const json& parent, const char* key, const Place& place) {
    static const json empty = json::object();
    const auto it = parent.find(key);
    if (it == parent.end()) return empty;
    if (it->is_object()) return *it;
    Complain(place, key, "an object");
    return empty;
}

}  // namespace florimo::content::values
