// The truncation/rounding primitive through its export trcrndext.
#include "kernel_library.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

namespace {

struct Caso {
    int32_t mode;
    double valor;
    int32_t casas;
    double esperado;
    const char* nota;
};

const Caso kCasos[] = {
    // modes other than 1 and 2 return the value
    {3, 2.345, 2, 2.345, "mode 3"},
    {0, 2.345, 2, 2.345, "mode 0"},
    {-1, 2.345, 2, 2.345, "negative mode"},
    // TRUNCn cuts after the bias
    {1, 0.29, 2, 0.29, "0.29 is held below 0.29; the bias lifts it"},
    {1, 2.345, 2, 2.34, "cut"},
    {1, 1.005, 2, 1.0, "1.005 is held below 1.005"},
    {1, 10.999999999, 2, 11.0, "the bias carries over the integer"},
    {1, 0.0, 2, 0.0, "zero"},
    {1, -2.345, 2, -2.35, "negative: towards minus infinity"},
    {1, 99999999999999.98, 2, 99999999999999.9, "14-digit integer part keeps one decimal"},
    {1, 123456789012345.95, 2, 123456789012346.0, "15 digits: the fraction carries"},
    {1, 12.3456789, 4, 12.3456, "four decimals"},
    {1, 0.12345678, 7, 0.1234567, "seven decimals"},
    // ROUNDn rounds half up, after cleaning to 15 significant digits
    {2, 2.345, 2, 2.35, "half up"},
    {2, 12.345, 2, 12.35, "12.345 is held as 12.34499..., the cleaning restores it"},
    {2, 0.125, 2, 0.13, "half up"},
    {2, 2.5, 0, 3.0, "no decimals"},
    {2, -2.345, 2, -2.34, "negative: half towards plus infinity"},
    {2, -2.5, 0, -2.0, "negative half"},
    {2, 12647.84862, 3, 12647.849, "a factor to three decimals"},
    {2, 12.34565, 4, 12.3457, "four decimals"},
};

TEST(KernelPrimitive, TableOfCases) {
    auto* trc = KERNEL(trcrndext);
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nota);
        EXPECT_EQ(trc(c.mode, c.valor, c.casas), c.esperado)
            << "mode " << c.mode << " value " << c.valor << " decimals " << c.casas;
    }
}

// NaN, infinities and values from 2^63 on come back unchanged, also when the
// number of decimals leaves the range of the powers of ten.
TEST(KernelPrimitive, NonFiniteAndHugeValuesComeBackUnchanged) {
    auto* trc = KERNEL(trcrndext);
    const double inf = std::numeric_limits<double>::infinity();
    for (int32_t mode : {1, 2}) {
        EXPECT_TRUE(std::isnan(trc(mode, std::nan(""), 2)));
        EXPECT_EQ(trc(mode, inf, 2), inf);
        EXPECT_EQ(trc(mode, -inf, 2), -inf);
        EXPECT_EQ(trc(mode, 9.3e18, 2), 9.3e18);
        EXPECT_EQ(trc(mode, -1e300, 2), -1e300);
        EXPECT_EQ(trc(mode, 1e17, 2), 1e17);
        EXPECT_EQ(trc(mode, 2.5, 400), 2.5) << "10^400 is not a double";
        EXPECT_EQ(trc(mode, 2.5, -400), 2.5);
        for (int32_t n : {INT32_MAX, INT32_MAX - 4, INT32_MAX - 5, INT32_MIN})
            EXPECT_EQ(trc(mode, 2.5, n), 2.5) << "decimals " << n;
        EXPECT_TRUE(std::isfinite(trc(mode, 2.5, 300)));
    }
}

// The routine as the steps write it, with the integer part written by printf.
double literal(int32_t mode, double x, int32_t n) {
    if (mode != 1 && mode != 2) return x;
    if (mode == 1) x = x + std::pow(10.0, -(n + 5));
    const double i = std::trunc(x);
    double f = x - i;
    char texto[40];
    const int k = 15 - std::snprintf(texto, sizeof texto, "%.15g", i);
    f = std::floor(f * std::pow(10.0, k) + 0.1) / std::pow(10.0, k);
    f = f * std::pow(10.0, n);
    if (mode == 2) f = f + 0.5;
    f = std::floor(f) / std::pow(10.0, n);
    return i + f;
}

// The length of the integer part is counted without printf below 10^15; the
// results must be those of the steps with printf, across magnitudes and signs.
TEST(KernelPrimitive, AgreesWithTheStepsAcrossMagnitudes) {
    auto* trc = KERNEL(trcrndext);
    std::mt19937_64 gerador(20261214);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> expoente(-3, 17);
    for (int i = 0; i < 200000; ++i) {
        const double x = mantissa(gerador) * std::pow(10.0, expoente(gerador));
        for (int32_t mode : {1, 2})
            for (int32_t n : {0, 2, 3, 4, 7}) {
                const double esperado = literal(mode, x, n);
                const double obtido = trc(mode, x, n);
                if (obtido != esperado) {
                    ADD_FAILURE() << "mode " << mode << " n " << n << " x " << x << " expected "
                                  << esperado << " got " << obtido;
                    return;
                }
            }
    }
    for (double x : {-0.5, -0.0, 0.999999, 999999999999999.0, 1e15 - 0.5, -999999999999999.4})
        for (int32_t mode : {1, 2}) EXPECT_EQ(trc(mode, x, 2), literal(mode, x, 2)) << x;
}

}  // namespace
