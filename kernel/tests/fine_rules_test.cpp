// Late-payment fine rules (nota1c, p30c to p36c) and the fine value and
// reduction rules (p1c, p12c, p5c, p22c).
#include "kernel_library.h"

#include <cmath>

namespace {

TEST(KernelFineRules, ReliefOf1993OnlyForItsSubgroups) {
    struct C {
        int32_t G, P;
        int32_t esperado;
    };
    // nota1c(G, PEPAR, RP, T, Y, D, PP, CI, CI30, P, VT)
    const C casos[] = {{359, 19930501, 1}, {377, 19930501, 1}, {457, 19931031, 1},
                       {368, 19930501, 0}, {359, 19931101, 0}};
    for (const C& c : casos) {
        int32_t flag = -1;
        KERNEL(nota1c)(c.G, 0, 0, 4, 1992, 19920601, 0, 0, 0, c.P, 19920710, &flag);
        EXPECT_EQ(flag, c.esperado) << "G " << c.G << " P " << c.P;
    }
}

TEST(KernelFineRules, WhetherAFineApplies) {
    struct C {
        const char* nota;
        int32_t C_, PJ, VJ, prorrogada, R, calculo_multa;
        int32_t esperado;
    };
    // p30c(C, PEPAR, PP, RP, IC, PJ, VJ, D, prorrogada, G, R, Y, natureza, calculo_multa, limite)
    const C casos[] = {
        {"paid on time, condition 7", 7, 19950105, 19950110, 0, 1, 1, 1},
        {"paid late", 7, 19950111, 19950110, 0, 1, 1, 0},
        {"paid within the extension", 7, 19950111, 19950110, 19950120, 1, 1, 1},
        {"on time but condition 2", 2, 19950105, 19950110, 0, 1, 1, 0},
        {"no fine asked for", 7, 19950111, 19950110, 0, 1, 0, 1},
        {"revenue 246 after 1988", 7, 19950111, 19950110, 0, 246, 1, 1},
    };
    for (const C& c : casos) {
        int32_t r = -1;
        KERNEL(p30c)(c.C_, 0, 0, 0, 0, c.PJ, c.VJ, 19941201, c.prorrogada, 1, c.R, 1994, 1, c.calculo_multa, 0, &r);
        EXPECT_EQ(r, c.esperado) << c.nota;
    }
}

TEST(KernelFineRules, PercentageByTheWindowsOfTheLaws) {
    auto* p31 = KERNEL(p31c);
    double pct = -1;
    // Monthly period of 1991 due in 1992, paid in 1997, 50 or 61 days late.
    p31(19920110, 19970301, 19911201, 1991, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 19970111, 50, 0, &pct);
    EXPECT_DOUBLE_EQ(pct, 16.5);
    p31(19920110, 19970301, 19911201, 1991, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 19970111, 61, 0, &pct);
    EXPECT_EQ(pct, 20.0);
    p31(19920110, 19970301, 19911201, 1991, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 19970111, 61, 1, &pct);
    EXPECT_EQ(pct, 10.0);
    // Due 1991-07-29: a later line that holds replaces the result (T4 before T3).
    p31(19910729, 19910815, 0, 1991, 4, 1, 0, 0, 19910820, 19910801, 19910830, 19910805, 0, 0, 0, 0, 0, 0, &pct);
    EXPECT_EQ(pct, 20.0);
    // Due in 1995 and paid after the end of the next month.
    p31(19950110, 19950320, 19950101, 1995, 4, 1, 0, 0, 0, 19950228, 0, 0, 0, 0, 19950131, 0, 0, 0, &pct);
    EXPECT_EQ(pct, 30.0);

    auto* p32 = KERNEL(p32c);
    auto* p34 = KERNEL(p34c);
    p32(19881231, 0, &pct);
    EXPECT_EQ(pct, 0.0);
    p34(19881231, 19881230, &pct);
    EXPECT_EQ(pct, 20.0);
    p34(19881231, 19881231, &pct);
    EXPECT_EQ(pct, 10.0);

    auto* p33 = KERNEL(p33c);
    p33(19910801, 19911001, 0, 1991, 4, 1, 0, &pct);
    EXPECT_EQ(pct, 40.0);
    p33(19960110, 19970101, 19951201, 1995, 4, 1, 0, &pct);
    EXPECT_EQ(pct, 20.0) << "new regime paid from 1997";
}

TEST(KernelFineRules, FineAmounts) {
    struct C {
        const char* nota;
        int32_t moeda, PJ;
        double ufir, p, A, B;
        double A_esperado, B_esperado;
    };
    // p35c(C, U, G, R, VJ, L, D, moeda, ufir, PJ, p, A, B)
    const C casos[] = {
        {"currency 6", 6, 19930315, 0, 20, 1000, 0, 200, 0},
        {"1993 with a UFIR balance", 1, 19930315, 2.5, 20, 777, 500, 250, 100},
        {"1993 without it", 1, 19930315, 2.5, 20, 777, 0, 155.4, 0},
        {"before 1989: A kept, cut", 1, 19881231, 2.5, 20, 777.777, 0, 777.77, 0},
    };
    for (const C& c : casos) {
        double A = c.A, B = c.B;
        KERNEL(p35c)(7, 0, 1, 1, 0, 0, 0, c.moeda, c.ufir, c.PJ, c.p, &A, &B);
        EXPECT_DOUBLE_EQ(A, c.A_esperado) << c.nota;
        EXPECT_DOUBLE_EQ(B, c.B_esperado) << c.nota;
    }
    // 1993-08-01 with a special revenue: thousandths of UFIR.
    double A = 777, B = 500;
    KERNEL(p35c)(1, 0, 117, 1, 0, 0, 0, 1, 2.5, 19930801, 20, &A, &B);
    EXPECT_DOUBLE_EQ(A, 0.25);
}

TEST(KernelFineRules, ReductionByPaymentCondition) {
    struct C {
        int32_t condicao;
        double esperado;
    };
    const C casos[] = {{33, 2.0}, {6, 0.0}, {7, 20.0}, {5, 10.0}, {13, 12.0}, {46, 0.0}, {999, 20.0}};
    for (const C& c : casos) {
        double r = -1;
        KERNEL(p36c)(c.condicao, 20.0, &r);
        EXPECT_DOUBLE_EQ(r, c.esperado) << "condition " << c.condicao;
    }
}

TEST(KernelFineValue, OldRegimeFlagPercentageAndInstalmentCharge) {
    int32_t flag = -1;
    KERNEL(p1c)(2, 439, 19880101, &flag);
    EXPECT_EQ(flag, 0);
    KERNEL(p1c)(2, 117, 19880101, &flag);
    EXPECT_EQ(flag, 1);
    KERNEL(p1c)(2, 117, 19881003, &flag);
    EXPECT_EQ(flag, 0);

    double r = -1;
    KERNEL(p12c)(1000, 20, &r);
    EXPECT_DOUBLE_EQ(r, 200.0);
    KERNEL(p12c)(0.015, 10, &r);
    EXPECT_DOUBLE_EQ(r, 0.0015) << "not cut";

    KERNEL(p5c)(20, 19950501, 0, 0, 1000, &r);
    EXPECT_DOUBLE_EQ(r, 100.0);
    KERNEL(p5c)(10, 19950501, 0, 0, 1000, &r);
    EXPECT_DOUBLE_EQ(r, -100.0);
    KERNEL(p5c)(20, 19950901, 0, 0, 1000, &r);
    EXPECT_EQ(r, 0.0) << "request after 1995-08-30";
    KERNEL(p5c)(INT32_MAX, 19950501, 0, 0, 1000, &r);
    EXPECT_TRUE(std::isfinite(r)) << "no integer overflow in 2n - 30";
}

struct Caso22 {
    const char* nota;
    int32_t C, R, G, K, P, VF;
    double SI, SM;
    int32_t pct;
    double reduzida;
};

TEST(KernelFineValue, ReductionOfTheExOfficioFine) {
    const Caso22 casos[] = {
        {"tax record, condition 6", 6, 1, 1, 1, 19950101, 19950101, 0, 1000, 100, 0},
        {"tax record, condition 5", 5, 1, 1, 1, 19950101, 19950101, 0, 1000.05, 50, 500.02},
        {"condition 1 paid on time after 1991-07-29", 1, 1, 1, 1, 19910730, 19910801, 1, 1000, 50, 500},
        {"condition 1 paid on time 1991-07-29", 1, 1, 1, 1, 19910729, 19910801, 1, 1000, 0, 1000},
        {"fine record, own scale of the revenue", 32, 6542, 1, 3, 20050101, 20050101, 0, 1000, 45, 550},
        {"fine record, condition 9", 9, 1, 1, 3, 20050101, 20050101, 0, 1000, 80, 200},
        {"conditions 10 to 31 on a tax without balance", 17, 1, 1, 1, 20050101, 20050101, 0, 1000, 0, 1000},
    };
    for (const Caso22& c : casos) {
        double reduzida = -1, sem = -1;
        int32_t pct = -1;
        // p22c(C, parcela, F, R, G, IMP, PEPAR, CI, CI30, CJ, CJ30, DF, RP, T, Y, K, D, PP, PP30, VT, VF,
        //      P, SI, SM, IC, RPG, ...)
        KERNEL(p22c)(c.C, 1, 0, c.R, c.G, 0, 0, 0, 0, 0, 0, 0, 0, 4, 1995, c.K, 19950101, 0, 0, 19950101,
                     c.VF, c.P, c.SI, c.SM, 0, 0, &reduzida, &sem, &pct);
        EXPECT_EQ(pct, c.pct) << c.nota;
        EXPECT_DOUBLE_EQ(reduzida, c.reduzida) << c.nota;
        EXPECT_EQ(sem, c.SM) << c.nota << ": the fine before reduction is always SM";
    }
}

}  // namespace
