#pragma once
// Numbers read from text (options, scripts): the whole text must be one number in the plain "C"
// notation, whatever the locale and whichever standard library the game is built with.
#include <charconv>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace engine {

// Whole numbers: an optional '-' (for signed types) and decimal digits. False, with `out`
// unchanged, for anything else, for surrounding spaces and for values out of the type's range.
template <class T>
    requires std::is_integral_v<T>
bool ParseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    T value{};
    auto [p, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || p != end) return false;
    out = value;
    return true;
}

// Decimal fractions with an optional exponent ("-0.25", "3", ".5", "1e-3"). False, with `out`
// unchanged, for anything else: a leading '+' or space, trailing text, hexadecimal, infinities,
// NaN and values too large for the type.
bool ParseNumber(std::string_view text, float& out);
bool ParseNumber(std::string_view text, double& out);

}  // namespace engine
