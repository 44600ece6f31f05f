// Shared helpers of the kernel's decision lists: date windows, code lists,
// the fixed-length texts the kernel writes into caller buffers, and the
// shared revenue test Receita_Especial.
//
// Dates are yyyymmdd integers compared as integers; a window includes both
// ends. "Up to 1988-12-31" is d <= 19881231, "from 1997-01-01" d >= 19970101.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace calculo {

inline constexpr int32_t kFirstDate = INT32_MIN;  // open start of a window
inline constexpr int32_t kLastDate = INT32_MAX;   // open end of a window

struct Window {
    int32_t from;
    int32_t to;
    constexpr bool has(int32_t d) const noexcept { return from <= d && d <= to; }
};

constexpr bool in(int32_t d, int32_t from, int32_t to) noexcept { return from <= d && d <= to; }

constexpr bool one_of(int32_t v, std::initializer_list<int32_t> codes) noexcept {
    for (int32_t c : codes)
        if (c == v) return true;
    return false;
}

template <std::size_t N>
constexpr bool listed(int32_t v, const int32_t (&codes)[N]) noexcept {
    for (int32_t c : codes)
        if (c == v) return true;
    return false;
}

// ---- caller text buffers ------------------------------------------------

// Writes `count` blanks and a NUL; bytes after the NUL stay the caller's.
inline void write_blanks(char* buffer, std::size_t count) noexcept {
    std::memset(buffer, ' ', count);
    buffer[count] = '\0';
}

// Copies a kernel text with its NUL.
inline void write_text(char* buffer, const char* text) noexcept {
    std::memcpy(buffer, text, std::strlen(text) + 1);
}

// Conversion routine list: 40 characters, the tokens from the first position,
// the rest blanks, then a NUL. `tokens` holds up to eight 5-character tokens.
inline constexpr std::size_t kListLength = 40;
inline void write_list(char* list, const char* tokens) noexcept {
    const std::size_t n = std::min(std::strlen(tokens), kListLength);
    std::memcpy(list, tokens, n);
    std::memset(list + n, ' ', kListLength - n);
    list[kListLength] = '\0';
}

// Decimal digits of an integer (with a minus sign when negative), at most
// `room` characters, NUL-ended. Returns the number of characters written.
inline std::size_t write_decimal(char* out, int64_t value, std::size_t room) noexcept {
    char digits[24];
    std::size_t n = 0;
    const bool negative = value < 0;
    uint64_t u = negative ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        digits[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    std::size_t w = 0;
    if (negative && w < room) out[w++] = '-';
    while (n > 0 && w < room) out[w++] = digits[--n];
    out[w] = '\0';
    return w;
}

// ---- shared revenue test -------------------------------------------------

// Receita_Especial(C, U, G, R, V, L, D): payment condition below 2, update
// form 0, and the subgroup or revenue is one of the special ones of 1993.
constexpr int32_t kReceitasEspeciais[] = {2497, 2511, 3317, 3320, 1599, 262, 220,
                                          3252, 2030, 2372, 1409, 2917, 3548, 3657};

constexpr bool Receita_Especial(int32_t C, int32_t U, int32_t G, int32_t R, int32_t V,
                                int32_t L, int32_t D) noexcept {
    if (!(C < 2 && U == 0)) return false;
    return G == 117 || G == 457
        || (R == 764 && V == 19910430 && L == 19910102)
        || (R == 764 && D == 19920401)
        || listed(R, kReceitasEspeciais);
}

// Equal UFIR values: X equals Z and X is not 0.
constexpr bool ufir_iguais(double X, double Z) noexcept { return X == Z && X != 0.0; }

}  // namespace calculo
