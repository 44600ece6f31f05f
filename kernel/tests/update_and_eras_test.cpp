// Currency conversion between dates (p9c) and the monetary update variants
// (p7c, p7calc).
#include "kernel_library.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

TEST(KernelCurrencyEras, FactorsAndStatuses) {
    struct C {
        int32_t d1, d2;
        double valor;
        double esperado;
        int32_t status;
        const char* nota;
    };
    const C casos[] = {
        {19930901, 19940801, 27500, 10.0, 7, "one reform of 2750"},
        {19800101, 19870101, 5000, 5.0, 3, "one reform of 1000"},
        {19900101, 19920101, 10, 10.0, 5, "same era"},
        {19900101, 19940101, 1000, 1.0, 6, "era 5 into 1993-08 .. 1994-06"},
        {19950101, 19900101, 1234.5, 1234.5, 8, "second date earlier: the era replaces the check"},
        {19400101, 19500101, 7, 7.0, 2, "before 1942: the era replaces the status too"},
        {19500101, 19950101, 2750e12, 1.0, 2, "from era 2 across every reform"},
        // The two cells built by the rule: 1/1000 per reform, 1/2750 in 1994.
        {19700101, 19950101, 2750e9, 1.0, 3, "era 3 to the real"},
        {19900101, 19950101, 2750e3, 1.0, 5, "era 5 to the real: the amount, not a constant"},
    };
    for (const C& c : casos) {
        int32_t status = -1;
        double out = -1;
        KERNEL(p9c)(c.d1, c.d2, c.valor, &status, &out);
        EXPECT_DOUBLE_EQ(out, c.esperado) << c.nota;
        EXPECT_EQ(status, c.status) << c.nota;
    }
}

TEST(KernelUpdateVariants, VariantByDueAndPaymentDates) {
    struct C {
        int32_t A, vm, qv, pmn, qp, S, D;
        const char* codigo;  // four blanks when none
        int32_t status;
        const char* nota;
    };
    // p7c(A, am_vencimento, am_arrecadacao, tri_venc, am_seguinte_arrec, tri_seguinte_arrec, S, D)
    const C casos[] = {
        {19940830, 199306, 0, 0, 0, 135, 19930615, "p719", 0, "subgroup 135"},
        {19940830, 199306, 0, 0, 0, 1, 19930615, "p704", 0, "other subgroup"},
        {19940901, 199306, 0, 0, 0, 135, 19930615, "    ", 162, "paid after August 1994"},
        {19950501, 199508, 199504, 199506, 199503, 1, 19950820, "p721", 0, "paid in an earlier quarter"},
        {19950901, 199508, 199504, 199510, 199504, 1, 19950820, "p701", 0, "paid in the same quarter"},
        {19941010, 199412, 0, 199411, 0, 1, 19941215, "p720", 0, "month test"},
        {19941010, 199412, 0, 199411, 0, 135, 19941215, "p701", 0, "subgroup 135 instead of the month test"},
        {19880101, 199001, 0, 0, 0, 1, 19900115, "p732", 0, "the tables of 1988 to 1991"},
        {19920101, 199001, 0, 0, 0, 1, 19900115, "    ", 0, "none"},
        {19980101, 199601, 0, 0, 0, 1, 19960115, "    ", 250, "after 1997"},
        {19800101, 200001, 0, 0, 0, 1, 20000115, "p726", 0, "any other due date"},
    };
    for (const C& c : casos) {
        kernel_test::Buffer code;
        int32_t status = -1;
        KERNEL(p7c)(c.A, c.vm, 0, c.qv, c.pmn, c.qp, c.S, c.D, &status, code);
        EXPECT_EQ(code.text(), c.codigo) << c.nota;
        EXPECT_TRUE(code.untouched_after(4)) << c.nota;
        EXPECT_EQ(status, c.status) << c.nota;
    }
}

double atualiza(int32_t consolidacao, int32_t variante, int32_t A, int32_t D, double X, double Y,
              double Z, double P1 = 0) {
    double r = -1;
    KERNEL(p7calc)(consolidacao, 1, D / 100, A / 100, A, D, variante, 1, X, Y, Z, P1, 0, 0, 0, &r);
    return r;
}

TEST(KernelUpdateVariants, UpdatedAmounts) {
    struct C {
        int32_t consolidacao, variante, A, D;
        double X, Y, Z, P1;
        double esperado;
        const char* nota;
    };
    const C casos[] = {
        {0, 703, 19960110, 19960201, 1000.005, 0, 597.06, 50, 1000.005, "Z is 597.06: X untruncated, no SELIC"},
        {8, 716, 19960110, 19960201, 1000, 0, 5.5, 50, 1055.0, "f(5.5) x X, no SELIC with indicator 8"},
        {0, 716, 19951110, 19960201, 1000, 0, 5.5, 50, 1582.5, "f(5.5) x X x f(50) for a payment of 1995"},
        {0, 726, 19890110, 19890110, 1000, 0, 0, 0, 0.84, "January 1989 up to the 15th"},
        {0, 726, 19890120, 19890110, 1000, 0, 0, 0, 848.88, "January 1989 from the 16th"},
        {0, 704, 19950110, 19940801, 100, 2, 2, 0, 100, "Y equals Z: X"},
        {0, 707, 19950110, 19940801, 100, 3, 2, 0, 66.66, "tr4(X / Y) x Z"},
        {0, 799, 19950110, 19940801, 100, 3, 2, 0, 0, "no such variant"},
    };
    for (const C& c : casos)
        EXPECT_DOUBLE_EQ(atualiza(c.consolidacao, c.variante, c.A, c.D, c.X, c.Y, c.Z, c.P1), c.esperado) << c.nota;
}

// Zero index values and dates outside the monthly tables give 0, never NaN,
// infinity or a read outside the tables.
TEST(KernelUpdateVariants, ZeroFactorsAndDatesOutsideTheTables) {
    for (int32_t variante = 701; variante <= 732; ++variante) {
        for (double Y : {0.0, 1.0}) {
            const double r = atualiza(0, variante, 19890101, 19890101, 1000, Y, 0.0);
            EXPECT_TRUE(std::isfinite(r)) << variante << " Y " << Y;
        }
        for (int32_t data : {19870615, 19920101, 0, -5, INT32_MAX, 19881300, 19880015}) {
            const double r = atualiza(0, variante, data, data, 1000, 2, 3);
            EXPECT_TRUE(std::isfinite(r)) << variante << " date " << data;
        }
    }
    EXPECT_EQ(atualiza(0, 726, 19870615, 19870615, 1000, 0, 0), 0.0) << "payment before 1988";
    EXPECT_EQ(atualiza(0, 732, 19880615, 19930615, 1000, 0, 0), 0.0) << "due date after 1991";
    EXPECT_EQ(atualiza(0, 707, 19950110, 19940801, 100, 0, 2), 0.0) << "zero index value";
    EXPECT_TRUE(std::isfinite(atualiza(0, 711, 19950110, 19940801, std::numeric_limits<double>::quiet_NaN(), 2, 2)));
}

}  // namespace
