#pragma once
// Easing equations in their four-argument form (t elapsed, b start, c change, d duration), single precision,
// plus "OutIn" variants and two one-argument cubic shortcuts for a normalised progress.
namespace florimo {

using EaseDelegate = float (*)(float t, float b, float c, float d);

class Ease {
public:
    static float Linear(float t, float b, float c, float d);

#define FLORIMO_EASE_FAMILY(F)                           \
    static float F##EaseIn(float t, float b, float c, float d);    \
    static float F##EaseOut(float t, float b, float c, float d);   \
    static float F##EaseInOut(float t, float b, float c, float d); \
    static float F##EaseOutIn(float t, float b, float c, float d);
    FLORIMO_EASE_FAMILY(Quad)
    FLORIMO_EASE_FAMILY(Cubic)
    FLORIMO_EASE_FAMILY(Quart)
    FLORIMO_EASE_FAMILY(Quint)
    FLORIMO_EASE_FAMILY(Sine)
    FLORIMO_EASE_FAMILY(Expo)
    FLORIMO_EASE_FAMILY(Circ)
    FLORIMO_EASE_FAMILY(Elastic)
    FLORIMO_EASE_FAMILY(Bounce)
    FLORIMO_EASE_FAMILY(Back)
#undef FLORIMO_EASE_FAMILY

    static float CubicEaseIn(float p);
    static float CubicEaseOut(float p);
};

}  // namespace florimo
