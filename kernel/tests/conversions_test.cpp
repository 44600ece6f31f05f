// Elementary conversions and the guarded division pw01c.
#include "kernel_library.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

using Conversao = std::function<double(double v, double a, double b, double c)>;

template <class Fn>
Conversao liga(Fn* f) {
    return [f](double v, double a, double b, double c) {
        double out = -1.0;
        if constexpr (std::is_same_v<Fn, void(double, double*)>) f(v, &out), (void)a, (void)b, (void)c;
        else if constexpr (std::is_same_v<Fn, void(double, double, double*)>) f(v, a, &out), (void)b, (void)c;
        else if constexpr (std::is_same_v<Fn, void(double, double, double, double*)>) f(v, a, b, &out), (void)c;
        else f(v, a, b, c, &out);
        return out;
    };
}
#define CONV(name) {#name, liga(KERNEL(name))}

struct Nomeada {
    const char* nome;
    Conversao f;
};

std::vector<Nomeada> todas() {
    return {CONV(pb01c), CONV(pb02c), CONV(pb03c), CONV(pb04c), CONV(pb05c), CONV(pc01c), CONV(pc02c),
            CONV(pc03c), CONV(pc04c), CONV(pc05c), CONV(pc06c), CONV(pc07c), CONV(pc08c), CONV(pc09c),
            CONV(pm01c), CONV(pm02c), CONV(pm03c), CONV(pm04c), CONV(pm05c), CONV(pm06c), CONV(pm07c),
            CONV(pm08c), CONV(pm09c), CONV(pm10c), CONV(pm11c), CONV(pm12c), CONV(pm13c), CONV(pm14c),
            CONV(pm15c), CONV(pm16c), CONV(pm17c), CONV(pm18c), CONV(pm19c), CONV(pm20c), CONV(pm21c),
            CONV(pm22c), CONV(pm23c), CONV(pm24c), CONV(pm25c), CONV(pm26c), CONV(pm27c), CONV(pm28c),
            CONV(pm29c), CONV(pm30c), CONV(pm31c), CONV(po01c), CONV(po02c), CONV(po03c), CONV(po04c),
            CONV(pr01c), CONV(pu01c), CONV(pu02c), CONV(pu03c), CONV(pu04c), CONV(pu05c), CONV(pu06c),
            CONV(pu07c), CONV(pu08c), CONV(pu09c), CONV(pu10c), CONV(pu11c), CONV(pu12c), CONV(pu13c),
            CONV(pu14c), CONV(pu15c), CONV(pv01c), CONV(pv02c), CONV(pv03c), CONV(pv04c), CONV(pv05c),
            CONV(pv06c), CONV(pv07c), CONV(pv08c), CONV(pv09c), CONV(pv10c), CONV(pv11c), CONV(pv12c),
            CONV(pv13c)};
}

struct Caso {
    Conversao f;
    double v, a, b, c;
    double esperado;
    const char* nota;
};

TEST(KernelConversions, FormulasTableOfCases) {
    const Caso casos[] = {
        {liga(KERNEL(pm02c)), 1000, 1, 0, 0, 12647849.0, "factor 12647.8486 rounded to 12647.849"},
        {liga(KERNEL(pc05c)), 597.06, 0, 0, 0, 1.0, "v / 597.06"},
        {liga(KERNEL(pu01c)), 1, 0, 0, 0, 597.06, "v x 597.06"},
        {liga(KERNEL(pc01c)), 1, 0, 0, 0, 1.31, "782.73 then / 597.06"},
        {liga(KERNEL(pu05c)), 10, 3.14159, 0, 0, 0.03, "31.41 then / 1000"},
        {liga(KERNEL(pv04c)), 12.349, 0, 0, 0, 12.34, "cut"},
        {liga(KERNEL(pm01c)), 12.34565, 0, 0, 0, 12.3457, "ROUND4"},
        {liga(KERNEL(pc09c)), 12.349, 0, 0, 0, 12.349, "copy"},
        {liga(KERNEL(pr01c)), 12.349, 0, 0, 0, 12.349, "copy"},
        {liga(KERNEL(pm09c)), 100, 2, 3, 0, 925500.0, "ROUND4((6170 x b) / a) with a before b"},
        {liga(KERNEL(pm22c)), 100, 2, 3, 4, 136.48, "ROUND4((a x b) / (1.0991 x c)) = 1.3648"},
        {liga(KERNEL(pm20c)), 10, 3, 4, 6, 20.0, "ROUND4((a x b) / c)"},
        {liga(KERNEL(pc04c)), 100, 3, 0, 0, 33.33, "v / a cut"},
        {liga(KERNEL(po02c)), 2, 1.5, 0, 0, 18.51, "(v x 6.17) x a"},
        {liga(KERNEL(pv02c)), 1, 2, 0, 0, 432.32, "ROUND3(2 x 1000 x 105.45 / 487.83)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nota);
        EXPECT_DOUBLE_EQ(c.f(c.v, c.a, c.b, c.c), c.esperado);
    }
}

// Zero or absent index values, NaN and infinities never come out as NaN or
// infinity: a zero divisor gives 0.
TEST(KernelConversions, HarmlessForZeroNaNAndHugeIndexValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    const double valores[][4] = {
        {1000, 0, 0, 0}, {1000, 0, 1, 1}, {1000, 1, 0, 1}, {1000, 1, 1, 0}, {0, 0, 0, 0},
        {1000, nan, 1, 1}, {nan, 1, 1, 1}, {1000, 1e-320, 1e-320, 1e-320}, {1e308, 1e308, 1e308, 1e-308},
        {1000, inf, 1, 1}, {-inf, 1, 1, 1},
    };
    for (const Nomeada& n : todas())
        for (const auto& v : valores) {
            const double out = n.f(v[0], v[1], v[2], v[3]);
            EXPECT_TRUE(std::isfinite(out)) << n.nome << " v=" << v[0] << " a=" << v[1] << " b=" << v[2]
                                            << " c=" << v[3] << " gave " << out;
        }
    double out = -1;
    KERNEL(pc04c)(1000, 0, &out);
    EXPECT_EQ(out, 0.0) << "a zero divisor gives 0";
    KERNEL(pm22c)(1000, 1, 1, 0, &out);
    EXPECT_EQ(out, 0.0);
}

TEST(KernelConversions, GuardedDivision) {
    struct C {
        double a, b;
        int32_t mode, casas;
        double out;
        int32_t status;
    };
    const C casos[] = {
        {10, 0, 1, 2, 0.0, 21166},
        {10, 3, 1, 2, 3.33, 0},
        {2, 3, 2, 2, 0.67, 0},
        {10, 4, 0, 0, 2.5, 0},
        {10, 4, 5, 2, 0.0, 0},
        {10, 4, -1, 2, 0.0, 0},
        {1e308, 1e-10, 0, 0, 0.0, 21166},  // quotient out of range: refused like a zero divisor
        {std::nan(""), 2, 0, 0, 0.0, 21166},
        {10, 4, 1, INT32_MAX, 2.5, 0},  // decimals beyond any power of ten: the quotient as is
        {10, 4, 2, INT32_MAX - 4, 2.5, 0},
    };
    for (const C& c : casos) {
        double out = -1;
        int32_t status = -1;
        KERNEL(pw01c)(c.a, c.b, c.mode, c.casas, &out, &status);
        EXPECT_EQ(out, c.out) << c.a << " / " << c.b << " mode " << c.mode;
        EXPECT_EQ(status, c.status) << c.a << " / " << c.b << " mode " << c.mode;
    }
}

}  // namespace
