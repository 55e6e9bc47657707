/*
 * Reads particle settings from JSON straight into a curve or a particle system's shape. Both
 * functions leave a target as it was when its key is absent or its value is bad, and only the bad
 * value is logged, so callers can set defaults first and read over them.
 */
#include "content/core/ParticleValues.h"

#include <utility>

#include "engine/core/Log.h"

namespace florimo::content::particles {
using namespace engine;
using namespace values;
using nlohmann::json;

bool ReadRange(const json& setup, const char* key, const Limits& limits, MinMaxCurve& out, const std::string& where,
               float scale) {
    // find on a JSON value that is not an object returns end, so such a setup counts as having no
    // keys.
    const auto it = setup.find(key);
    if (it == setup.end()) return false;
    float a = 0, b = 0;
    // Limits apply to the number as written, before scaling: with limits 0 to 10 and scale 0.1, a
    // 5 passes and is stored as 0.5.
    if (AsFloat(*it, a, limits)) {
        out = MinMaxCurve(a * scale);
        return true;
    }
    // The order of the pair is not checked: [5, 2] is passed on as it stands.
    if (it->is_array() && it->size() == 2 && AsFloat((*it)[0], a, limits) && AsFloat((*it)[1], b, limits)) {
        out = MinMaxCurve(a * scale, b * scale);
        return true;
    }
    Complain(where, key, NumberWanted(limits) + " or [min, max] of such");
    return false;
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
        // Names must match exactly, so "cone" is unknown, as is any value that is not text. The
        // keys below are still read after an unknown type.
        for (const auto& [name, type] : types)
            if (it->is_string() && it->get<std::string>() == name) ps.shape.shapeType = type, known = true;
        if (!known) Log::Error(where + ": shape type " + it->dump() + " is unknown; kept as it was");
    }
    const Place place(where + " shape");
    Number(shape, "radius", ps.shape.radius, place, {0, 100});
    Number(shape, "thickness", ps.shape.radiusThickness, place, {0, 1});
    Number(shape, "angle", ps.shape.angle, place, {0, 90});
    Number(shape, "randomDirection", ps.shape.randomDirectionAmount, place, {0, 1});
    Vector(shape, "rotation", ps.shape.rotation, place);  // degrees
    Vector(shape, "position", ps.shape.position, place);
    Vector(shape, "scale", ps.shape.scale, place);
}

}  // namespace florimo::content::particles
