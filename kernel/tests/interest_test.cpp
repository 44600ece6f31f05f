// Interest method selection (p41c to p44c) and interest by method (tjmc).
#include "kernel_library.h"

#include <cmath>
#include <string>

namespace {

using kernel_test::Buffer;

struct Escolha {
    std::string codigo;
    int32_t s1, s2, s3;
};

// p41c(C, U, V, A, N, T, F, G, R, K, Y, L, D)
Escolha p41(int32_t V, int32_t A, int32_t T, int32_t F, int32_t R = 1, int32_t K = 4, int32_t Y = 0,
            int32_t D = 0) {
    Buffer code;
    int32_t s1 = -1;
    KERNEL(p41c)(7, 0, V, A, 0, T, F, 1, R, K, Y, 0, D, &s1, code);
    return {code.text(), s1, 0, 0};
}

TEST(KernelInterestSelection, FineRun) {
    struct C {
        const char* nota;
        Escolha obtida;
        const char* codigo;
        int32_t s1;
    };
    const C casos[] = {
        {"band 2, TRD 1, paid after its end", p41(19900510, 19910301, 1, 19910204), "tjm24", 0},
        {"band 2, TRD 1, paid before its end", p41(19900510, 19910301, 1, 19910731), "tjm04", 0},
        {"band 2, TRD mode 3: no code", p41(19900510, 19910301, 3, 19910204), "     ", 0},
        {"revenue 6907, December 1997", p41(19970210, 19980301, 0, 0, 6907, 4, 0, 19971201), "tjm79", 19980501},
        {"revenue 6907, November 1997", p41(19970210, 19980301, 0, 0, 6907, 4, 0, 19971101), "tjm09", 0},
        {"revenue of the list of 22", p41(19970210, 19980301, 0, 0, 6094, 4, 0, 19971201), "tjm17", 0},
        {"due 1986, paid before band 1", p41(19860110, 19871231, 0, 0), "     ", 0},
        {"due 1986, paid in band 1", p41(19860110, 19880104, 0, 0), "tjm01", 0},
    };
    for (const C& c : casos) {
        EXPECT_EQ(c.obtida.codigo, c.codigo) << c.nota;
        EXPECT_EQ(c.obtida.s1, c.s1) << c.nota;
    }
    Buffer b;
    KERNEL(p42c)(19961231, b);
    EXPECT_EQ(b.text(), "tjm10");
    KERNEL(p42c)(19970101, b);
    EXPECT_EQ(b.text(), "tjm84");
    EXPECT_TRUE(b.untouched_after(5));
}

// p44c(C, U, V, T, F, D, Y, K, A, N, G, R, M, L, Z, X, J)
Escolha p44(int32_t V, int32_t T, int32_t F, int32_t D, int32_t Y, int32_t K, int32_t A, int32_t G, int32_t R,
            int32_t L, double Z, double X, int32_t J = 0, int32_t M = 0) {
    Buffer code;
    int32_t s1 = -1;
    KERNEL(p44c)(7, 0, V, T, F, D, Y, K, A, 0, G, R, M, L, Z, X, J, &s1, code);
    return {code.text(), s1, 0, 0};
}

TEST(KernelInterestSelection, OtherSubgroups) {
    struct C {
        const char* nota;
        Escolha obtida;
        const char* codigo;
    };
    const C casos[] = {
        {"mid-1991 exception", p44(19910610, 1, 19911231, 19910501, 1991, 1, 19920302, 368, 1, 0, 0, 0), "tjm15"},
        {"outside it", p44(19910610, 1, 19911231, 19910701, 1991, 1, 19920302, 368, 1, 0, 0, 0), "tjm35"},
        {"UFIR case, equal values", p44(19950110, 0, 0, 19941201, 1994, 4, 19980105, 1, 1, 0, 0.9108, 0.9108), "tjm82"},
        {"UFIR case, values 0", p44(19950110, 0, 0, 19941201, 1994, 4, 19980105, 1, 1, 0, 0, 0), "tjm77"},
        {"SELIC, yearly 1996, paid by the legal date", p44(19970428, 0, 0, 19960101, 1996, 5, 19970428, 1, 1070, 19970430, 0, 0), "tjm09"},
        {"SELIC, yearly 1996, paid after it", p44(19970428, 0, 0, 19960101, 1996, 5, 19970502, 1, 1070, 19970430, 0, 0), "tjm65"},
        {"SELIC, other revenue", p44(19970428, 0, 0, 19960101, 1996, 5, 19970502, 1, 2089, 19970430, 0, 0), "tjm17"},
        {"band 5 from 1997, due before 1987-03", p44(19860110, 2, 0, 0, 0, 4, 19970101, 1, 1, 0, 0, 0), "tjm76"},
    };
    for (const C& c : casos) EXPECT_EQ(c.obtida.codigo, c.codigo) << c.nota;

    const Escolha excecao = p44(20120415, 0, 0, 20110831, 2011, 5, 20120420, 1, 1070, 0, 0, 0, 0, 8187);
    EXPECT_EQ(excecao.codigo, "tjm85");
    EXPECT_EQ(excecao.s1, 20120301);
}

// p43c(B, C, U, V, E, T, F, D, Y, K, A, N, G, R, M, L, Z, X, Q)
struct P43 {
    int32_t B = 0, V = 0, E = 0, T = 0, F = 0, D = 0, Y = 0, K = 4, A = 0, N = 0, G = 135, R = 1, M = 0, L = 0, Q = 0;
    double Z = 0, X = 0;
};
Escolha p43(const P43& p, int32_t s3_antes = 4242) {
    Buffer code;
    int32_t s1 = -1, s2 = -1, s3 = s3_antes;
    KERNEL(p43c)(p.B, 7, 0, p.V, p.E, p.T, p.F, p.D, p.Y, p.K, p.A, p.N, p.G, p.R, p.M, p.L, p.Z, p.X, p.Q,
                 &s1, &s2, &s3, code);
    return {code.text(), s1, s2, s3};
}

TEST(KernelInterestSelection, SubgroupsOfTheIncomeTax) {
    P43 base;
    base.R = 211, base.K = 5, base.Y = 2005, base.D = 20050101, base.V = 20060428, base.A = 20060502;
    Escolha e = p43(base);
    EXPECT_EQ(e.codigo, "tjm78") << "month rule with limit 200504";
    EXPECT_EQ(e.s1, 20050401);

    P43 trimestre;
    trimestre.R = 2089, trimestre.D = 19970531, trimestre.V = 19970630, trimestre.A = 19970801;
    EXPECT_EQ(p43(trimestre).codigo, "tjm17") << "paid later, due before the quarter limit";
    trimestre.A = 19970630;
    EXPECT_EQ(p43(trimestre).codigo, "tjm09");
    trimestre.V = 19970731, trimestre.A = 19970801;
    e = p43(trimestre);
    EXPECT_EQ(e.codigo, "tjm80");
    EXPECT_EQ(e.s1, 19970701);

    P43 regra2;
    regra2.R = 211, regra2.D = 20091231, regra2.M = 2733, regra2.V = 20110131, regra2.A = 20101130;
    e = p43(regra2);
    EXPECT_EQ(e.codigo, "tjm85");
    EXPECT_EQ(e.s1, 20100401);
    EXPECT_EQ(e.s2, 20100601);
    EXPECT_EQ(e.s3, 4242) << "S3 is the caller's unless tjm86";
    regra2.A = 20101201;
    e = p43(regra2);
    EXPECT_EQ(e.codigo, "tjm86");
    EXPECT_EQ(e.s3, 20101101);

    // Rule 1 keeps tjm09 for A < 20090701 as integers, also for day
    // numbers past the end of June; from 20090701 it is tjm85.
    P43 regra1;
    regra1.R = 211, regra1.D = 20081231, regra1.M = 8043, regra1.V = 20090815;
    for (int32_t a : {20090630, 20090631, 20090700}) {
        regra1.A = a;
        EXPECT_EQ(p43(regra1).codigo, "tjm09") << a;
    }
    regra1.A = 20090701;
    e = p43(regra1);
    EXPECT_EQ(e.codigo, "tjm85");
    EXPECT_EQ(e.s1, 20090701);

    P43 base_juros = trimestre;
    base_juros.B = 1, base_juros.V = 19970731, base_juros.A = 19970801;
    EXPECT_EQ(p43(base_juros).codigo, "tjm17") << "interest base date: only the months count";
    base_juros.A = 19970731;
    EXPECT_EQ(p43(base_juros).codigo, "tjm09");

    P43 nenhuma;
    nenhuma.R = 1, nenhuma.V = 19970731, nenhuma.D = 19970101, nenhuma.A = 19970801;
    EXPECT_EQ(p43(nenhuma).codigo, "tjm17") << "no rule after the special ones";

    P43 antes;
    antes.V = 19800110, antes.A = 19881231;
    e = p43(antes);
    EXPECT_EQ(e.codigo, "\t\t\t") << "the blank of p43c";
    EXPECT_EQ(e.s1, 0);
    EXPECT_EQ(e.s2, 0);
}

// Years far outside the calendar go through the month rules without overflow.
TEST(KernelInterestSelection, ExtremeYearsAreHarmless) {
    for (int32_t y : {INT32_MAX, INT32_MIN, 0}) {
        P43 p;
        p.R = 1054, p.K = 5, p.Y = y, p.D = y, p.V = 20060428, p.A = 20060502, p.N = y;
        const Escolha e = p43(p);
        EXPECT_FALSE(e.codigo.empty());
    }
}

// ---- tjmc ----------------------------------------------------------------------
struct Juros {
    double P, PR, D, DR, O, OR, J;
};
Juros juros(int32_t metodo, double r1, double r2, double r3, double r4, double r5, double r6, double S, double k,
           int32_t moeda, double A, double Ar) {
    Juros j{A, Ar, -1, -1, -1, -1, -1};
    KERNEL(tjmc)(metodo, r1, r2, r3, r4, r5, r6, S, k, moeda, &j.P, &j.PR, &j.D, &j.DR, &j.O, &j.OR, &j.J);
    return j;
}

void confere(const Juros& obtido, const Juros& esperado, const char* nota) {
    SCOPED_TRACE(nota);
    EXPECT_DOUBLE_EQ(obtido.P, esperado.P);
    EXPECT_DOUBLE_EQ(obtido.PR, esperado.PR);
    EXPECT_DOUBLE_EQ(obtido.D, esperado.D);
    EXPECT_DOUBLE_EQ(obtido.DR, esperado.DR);
    EXPECT_DOUBLE_EQ(obtido.O, esperado.O);
    EXPECT_DOUBLE_EQ(obtido.OR, esperado.OR);
    EXPECT_DOUBLE_EQ(obtido.J, esperado.J);
}

TEST(KernelInterestMethods, TableOfCases) {
    confere(juros(1, 100, 200, 0, 0, 0, 0, 0, 0, 1, 5000, 0), {150, 0, 0, 0, 150, 0, 0}, "direct");
    confere(juros(1, 100, 200, 0, 0, 0, 0, 1000, 0, 2, 5000, 0), {110, 0, 0, 0, 110, 0, 0},
            "direct, split on the balance with currency 2");
    confere(juros(10, 1234, 0, 0, 0, 0, 0, 0, 0.9108, 1, 0, 1000), {112.39, 123.40, 0, 0, 112.39, 123.40, 0},
            "converted");
    confere(juros(54, 1234, 0, 0, 0, 0, 0, 0, 597.06, 1, 0, 1000), {73.67, 123.40, 0, 0, 73.67, 123.40, 0},
            "thousandth");
    confere(juros(9, 1234, 0, 0, 0, 0, 150, 0, 0, 1, 5000, 0), {692, 0, 0, 0, 692, 0, 75}, "direct with J");
    confere(juros(3, 100, 200, 300, 0, 0, 150, 59706, 2, 2, 5000, 1000), {137, 106, 40, 20, 177, 126, 75},
            "converted with J, split");
    confere(juros(8, 0, 0, 0, 0, 0, 150, 0, 1, 1, 5000, 1000), {75, 15, 0, 0, 75, 15, 75},
            "method 8: the sixth rate on Ar");
    confere(juros(29, 0, 0, 0, 0, 0, 150, 0, 1, 1, 5000, 1000), {75, 75, 0, 0, 75, 75, 75}, "method 29");
    confere(juros(81, 100, 0, 0, 0, 0, 0, 0, 0, 1, 5000, 1000), {50, 10, 0, 0, 50, 10, 0}, "method 81");
    confere(juros(77, 100, 200, 0, 0, 0, 0, 0, 2, 1, 5000, 1000), {120, 0, 0, 0, 120, 0, 0}, "mixed, a = r2");
    confere(juros(69, 100, 200, 300, 400, 0, 0, 0, 2, 1, 5000, 1000), {300, 50, 20, 10, 320, 60, 0},
            "mixed with return, a = r4");
    confere(juros(49, 100, 200, 300, 400, 500, 0, 59706, 1000, 2, 0, 1000), {42, 42, 40, 40, 82, 82, 0},
            "method 49 split: r3 + r1 on Ar and r2 on S");
    confere(juros(49, 100, 200, 300, 400, 500, 0, 59706, 1000, 1, 0, 1000), {80, 80, 40, 40, 120, 120, 0},
            "method 49 unsplit: r2 + r5 + r1");
}

TEST(KernelInterestMethods, MethodsWithoutAFormulaOnlyClearJ) {
    for (int32_t metodo : {0, 6, 38, 58, 87, -1, INT32_MIN, INT32_MAX}) {
        const Juros j = juros(metodo, 100, 100, 100, 100, 100, 100, 100, 2, 2, 5000, 1000);
        confere(j, {5000, 1000, -1, -1, -1, -1, 0}, "no formula");
    }
}

TEST(KernelInterestMethods, EveryMethodGivesFiniteResults) {
    for (int32_t metodo = 1; metodo <= 86; ++metodo)
        for (int32_t moeda : {1, 2}) {
            const Juros j = juros(metodo, 123, 456, 789, 12, 34, 56, 7890, 0.0, moeda, 5000, 1000);
            for (double v : {j.P, j.PR, j.D, j.DR, j.O, j.OR, j.J})
                EXPECT_TRUE(std::isfinite(v)) << "method " << metodo;
        }
}

}  // namespace
