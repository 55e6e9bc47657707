#include "engine/core/Numbers.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <string>

namespace engine {
namespace {

// True when text is [-] digits [. digits] [(e|E) [+|-] digits], with a digit before or after the point.
bool NumbersDecimalShape(std::string_view t) {
    size_t i = 0;
    auto digits = [&] {
        const size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        return i - from;
    };
    if (i < t.size() && t[i] == '-') ++i;
    size_t mantissa = digits();
    if (i < t.size() && t[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == t.size();
}

template <class T>
bool NumbersParseFloating(std::string_view text, T& out) {
    if (!NumbersDecimalShape(text)) return false;
    // A stream in the classic locale reads the same on every library; the shape check above has
    // already ruled out what streams and from_chars would disagree on.
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    T value{};
    in >> value;
    if (in.fail() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

}  // namespace

bool ParseNumber(std::string_view text, float& out) { return NumbersParseFloating(text, out); }
bool ParseNumber(std::string_view text, double& out) { return NumbersParseFloating(text, out); }

}  // namespace engine
