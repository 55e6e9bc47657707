/*
 * Checks JSON values against limits and copies them into particle-system fields. The keyed readers
 * share one pattern: find the key, test the type and range, and only then write, so a field is
 * either replaced or left as it was. Number checks go through IsFiniteNumber, and ReadShape builds
 * on ReadFloat and ReadVector3 to fill an emitter shape.
 */
#include "content/core/ParticleValues.h"

#include <cmath>
#include <utility>

#include "engine/core/Log.h"

namespace florimo::content::particles {
using namespace engine;
using nlohmann::json;

// The type test comes first because get<double> throws on a string or an object.
bool IsFiniteNumber(const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

bool ReadRange(const json& setup, const char* key, float lo, float hi, MinMaxCurve& out, const std::string& where,
               float scale) {
    const auto it = setup.find(key);
    if (it == setup.end()) return false;
    // The limits apply to the number as written, before `scale`: with limits 0 to 10 and a scale
    // of 0.5, a written 8 passes and is stored as 4.
    auto ok = [&](const json& v) { return IsFiniteNumber(v) && v.get<double>() >= lo && v.get<double>() <= hi; };
    if (ok(*it)) {
        out = MinMaxCurve(it->get<float>() * scale);
        return true;
    }
    if (it->is_array() && it->size() == 2 && ok((*it)[0]) && ok((*it)[1])) {
        out = MinMaxCurve((*it)[0].get<float>() * scale, (*it)[1].get<float>() * scale);
        return true;
    }
    Log::Error(where + ": '" + key + "' must be a number or [min, max] within [" + std::to_string(lo) + ", " +
               std::to_string(hi) + "]; kept as it was");
    // A missing key returns false as well, so only the log tells the two cases apart.
    return false;
}

bool ReadFloat(const json& setup, const char* key, float lo, float hi, float& out, const std::string& where) {
    const auto it = setup.find(key);
    if (it == setup.end()) return false;
    if (IsFiniteNumber(*it) && it->get<double>() >= lo && it->get<double>() <= hi) {
        out = it->get<float>();
        return true;
    }
    Log::Error(where + ": '" + key + "' must be a number within [" + std::to_string(lo) + ", " + std::to_string(hi) +
               "]; kept as it was");
    return false;
}

bool ReadBool(const json& setup, const char* key, bool& out, const std::string& where) {
    const auto it = setup.find(key);
    if (it == setup.end()) return false;
    if (it->is_boolean()) {
        out = it->get<bool>();
        return true;
    }
    Log::Error(where + ": '" + key + "' must be true or false; kept as it was");
    return false;
}

bool ReadColor(const json& v, Color& out) {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
    // Filled in a local so that a bad later component leaves `out` alone. Three numbers never
    // touch the fourth component, which keeps its value from here.
    Color c{1};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!IsFiniteNumber(v[i]) || v[i].get<double>() < 0 || v[i].get<double>() > 1) return false;
        c[static_cast<int>(i)] = v[i].get<float>();
    }
    out = c;
    return true;
}

bool ReadVector3(const json& v, Vector3& out) {
    // The size test must come before the indexing, since operator[] on a const array does not
    // check bounds.
    if (!v.is_array() || v.size() != 3 || !IsFiniteNumber(v[0]) || !IsFiniteNumber(v[1]) || !IsFiniteNumber(v[2]))
        return false;
    out = Vector3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    return true;
}

void ReadShape(ParticleSystem& ps, const json& shape, const std::string& where) {
    if (!shape.is_object()) {
        Log::Error(where + ": 'shape' is not an object; kept as it was");
        return;
    }
    if (const auto it = shape.find("type"); it != shape.end()) {
        static const std::pair<const char*, ParticleSystemShapeType> types[] = {
            {"Sphere", ParticleSystemShapeType::Sphere}, {"Hemisphere", ParticleSystemShapeType::Hemisphere},
            {"Cone", ParticleSystemShapeType::Cone},     {"Box", ParticleSystemShapeType::Box},
            {"Circle", ParticleSystemShapeType::Circle}};
        bool known = false;
        // Names match exactly, so "cone" is reported as unknown. The is_string test keeps
        // get<std::string> from throwing on other types.
        for (const auto& [name, type] : types)
            if (it->is_string() && it->get<std::string>() == name) ps.shape.shapeType = type, known = true;
        if (!known) Log::Error(where + ": shape type " + it->dump() + " is unknown; kept as it was");
    }
    ReadFloat(shape, "radius", 0, 100, ps.shape.radius, where);
    ReadFloat(shape, "thickness", 0, 1, ps.shape.radiusThickness, where);
    ReadFloat(shape, "angle", 0, 90, ps.shape.angle, where);
    ReadFloat(shape, "randomDirection", 0, 1, ps.shape.randomDirectionAmount, where);
    // ReadVector3 logs nothing, so the error is raised here, and only when the key is present. One
    // bad entry does not stop the others from being read.
    if (const auto it = shape.find("rotation"); it != shape.end() && !ReadVector3(*it, ps.shape.rotation))
        Log::Error(where + ": shape 'rotation' must be [x, y, z] degrees; kept as it was");
    if (const auto it = shape.find("position"); it != shape.end() && !ReadVector3(*it, ps.shape.position))
        Log::Error(where + ": shape 'position' must be [x, y, z]; kept as it was");
    if (const auto it = shape.find("scale"); it != shape.end() && !ReadVector3(*it, ps.shape.scale))
        Log::Error(where + ": shape 'scale' must be [x, y, z]; kept as it was");
}

}  // namespace florimo::content::particles
