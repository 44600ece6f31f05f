// Late-payment fine rules: whether a fine applies (p30c), its percentage by
// the windows of the successive laws (p31c to p34c, with nota1c's relief of
// 1993), the fine amounts (p35c) and the reduction by payment condition
// (p36c). Percentages are whole numbers of percent (10.0 is 10 %), except
// the daily rate of 0.33 % per day from 1997.
#include "calculo.h"
#include "primitive.h"
#include "rules.h"

#include <span>

namespace calculo {
namespace {

constexpr double kTaxaDiaria = 0.33;   // percent per day of delay from 1997
constexpr int32_t kDiasTeto = 61;      // from 61 days the fine is the ceiling

// 10 under the relief of nota1c, else 20.
constexpr double dez_ou_vinte(int32_t N1) { return N1 == 1 ? 10.0 : 20.0; }

// Revenues of the yearly periods of 1995 that follow the later rules.
constexpr bool receita_anual_1995(int32_t R) { return one_of(R, {1070, 2050, 2612}); }

// Condition of the new regime (p31c line 7, p33c line 6).
constexpr bool regime_novo(int32_t VT, int32_t T, int32_t Y, int32_t R, int32_t D) {
    const bool anual = T == 5;
    return !in(VT, 19920101, 19961130) || (anual && Y >= 1996)
        || (anual && Y == 1995 && receita_anual_1995(R)) || (!anual && D >= 19950101);
}

// "and also" of the new regime (p31c line 7.1, p33c line 6).
constexpr bool regime_novo_tambem(int32_t VT, int32_t T, int32_t Y, int32_t R, int32_t D) {
    const bool anual = T == 5;
    return VT >= 19920101 || (anual && Y > 1995) || (anual && Y == 1995 && receita_anual_1995(R))
        || D >= 19950101;
}

struct Limites {
    int32_t T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11;
};

// p31c line 7: due dates from 1992, and earlier ones lines 1 and 2 left open.
double p31_regime_1992(int32_t VT, int32_t P, int32_t D, int32_t Y, int32_t T, int32_t R,
                       const Limites& t, int32_t N1) {
    if (regime_novo(VT, T, Y, R, D) && regime_novo_tambem(VT, T, Y, R, D)) {
        if (in(P, 19950101, 19961231)) {
            if (P <= t.T9) return 10.0;
            if (P > t.T4) return 30.0;
            return 20.0;
        }
        if (P >= 19970101 && P >= t.T10)
            return t.T11 >= kDiasTeto ? 20.0 : t.T11 * kTaxaDiaria;
        return 0.0;
    }
    if (in(P, 19920101, 19961231)) return P <= t.T4 ? 10.0 : dez_ou_vinte(N1);
    if (P >= 19970101 && P >= t.T10)
        return t.T11 >= kDiasTeto ? dez_ou_vinte(N1) : t.T11 * kTaxaDiaria;
    return 0.0;
}

double p31_percentual(int32_t VT, int32_t P, int32_t D, int32_t Y, int32_t T, int32_t R,
                      const Limites& t, int32_t N1) {
    // 1. Due up to 1989-02-07.
    if (VT <= 19890207) {
        if (P >= 19880101) return P <= t.T1 || N1 == 1 ? 10.0 : 20.0;
        return p31_regime_1992(VT, P, D, Y, T, R, t, N1);
    }
    // 2. Due 1989-02-08 to 1989-06-14.
    if (in(VT, 19890208, 19890614)) {
        if (in(P, 19890208, 19890614)) return P <= t.T2 ? 15.0 : 30.0;
        if (P >= 19890615) return P <= t.T2 || N1 == 1 ? 10.0 : 20.0;
        return p31_regime_1992(VT, P, D, Y, T, R, t, N1);
    }
    // 3. Due 1989-06-15 to 1991-06-28.
    if (in(VT, 19890615, 19910628)) {
        if (in(P, 19890615, 19910628) || P == 19910729) return P > t.T2 ? 20.0 : 10.0;
        if (in(P, 19910629, 19910728)) {
            if (P <= t.T3) return 3.0;
            if (P <= t.T5 || P <= t.T4) return 10.0;
            return 20.0;
        }
        if (in(P, 19910730, 19911231)) {
            if (P <= t.T3) return 1.0;
            if (P <= t.T5) return 3.0;
            if (P <= t.T6 || P <= t.T4) return 10.0;
            return 20.0;
        }
        if (P >= 19920101) return dez_ou_vinte(N1);
        return 0.0;
    }
    // 4. Due 1991-06-29 to 1991-07-28.
    if (in(VT, 19910629, 19910728)) {
        if (in(P, 19910629, 19910728)) {
            if (P <= t.T3) return 3.0;
            if (P <= t.T5) return 10.0;
            return 0.0;
        }
        if (P == 19910729) return 10.0;
        if (in(P, 19910730, 19911231)) {
            if (P <= t.T3) return 1.0;
            if (P <= t.T5) return 3.0;
            if (P <= t.T6) return 10.0;
            if (P <= t.T7) return 20.0;
            return 30.0;
        }
        if (P >= 19920101) return dez_ou_vinte(N1);
        return 0.0;
    }
    // 5. Due 1991-07-29: a later line that holds replaces the result.
    if (VT == 19910729) {
        if (in(P, 19910729, 19911231)) {
            double pct = 0.0;
            if (P <= t.T3) pct = 1.0;
            if (P > t.T3 && P <= t.T5) pct = 3.0;
            if (P > t.T5 && (P <= t.T6 || P <= t.T4)) pct = 10.0;
            if (P > t.T4 && P > t.T6) pct = 20.0;
            return pct;
        }
        if (P >= 19920101) return dez_ou_vinte(N1);
        return 0.0;
    }
    // 6. Due 1991-07-30 to 1991-12-31.
    if (in(VT, 19910730, 19911231)) {
        if (in(P, 19910730, 19911231)) {
            if (P <= t.T3) return 1.0;
            if (P <= t.T5) return 3.0;
            if (P <= t.T6) return 10.0;
            if (P <= t.T7) return 20.0;
            if (P <= t.T8) return 30.0;
            return 40.0;
        }
        if (P >= 19920101) {
            if (P <= t.T3) return 1.0;
            if (P <= t.T5) return 3.0;
            if (P <= t.T6) return 10.0;
            if (P <= t.T4) return 10.0;
            if (P > t.T4 && P > t.T6 && N1 == 1) return 10.0;
            return 20.0;
        }
        return 0.0;
    }
    // 7. Any other due date.
    return p31_regime_1992(VT, P, D, Y, T, R, t, N1);
}

double p33_percentual(int32_t VT, int32_t PJ, int32_t D, int32_t Y, int32_t T, int32_t R,
                      int32_t N1) {
    if (VT <= 19890207) return dez_ou_vinte(N1);
    if (in(VT, 19890208, 19890614)) {
        if (in(PJ, 19890208, 19890614)) return 30.0;
        if (PJ >= 19890615) return dez_ou_vinte(N1);
        return 0.0;
    }
    if (in(VT, 19890615, 19910628) || VT == 19910729) return dez_ou_vinte(N1);
    if (in(VT, 19910629, 19910728)) {
        if (in(PJ, 19910629, 19911231)) return 30.0;
        if (PJ >= 19920101) return dez_ou_vinte(N1);
        return 0.0;
    }
    if (in(VT, 19910730, 19911231)) {
        if (in(PJ, 19910730, 19911231)) return 40.0;
        if (PJ >= 19920101) return dez_ou_vinte(N1);
        return 0.0;
    }
    if (regime_novo(VT, T, Y, R, D) && regime_novo_tambem(VT, T, Y, R, D))
        return PJ <= 19961231 ? 30.0 : 20.0;
    return dez_ou_vinte(N1);
}

// p36c: the factor of the payment condition on the percentage.
constexpr int32_t kCondicoesFator0[] = {6, 10, 11, 14, 15, 20, 21, 26, 27, 32, 44, 46};
constexpr int32_t kCondicoesFator05[] = {5, 8};
constexpr int32_t kCondicoesFator01[] = {33, 37};
constexpr int32_t kCondicoesFator02[] = {9, 16, 22, 28, 34, 38, 43};
constexpr int32_t kCondicoesFator03[] = {35, 39, 42};
constexpr int32_t kCondicoesFator04[] = {12, 36, 40, 45};
constexpr int32_t kCondicoesFator06[] = {13, 41};

struct FatorCondicao {
    std::span<const int32_t> condicoes;
    double fator;
};
constexpr FatorCondicao kReducaoPorCondicao[] = {
    {kCondicoesFator0, 0.0},
    {kCondicoesFator05, 0.5},
    {kCondicoesFator01, 0.1},
    {kCondicoesFator02, 0.2},
    {kCondicoesFator03, 0.3},
    {kCondicoesFator04, 0.4},
    {kCondicoesFator06, 0.6},
};

constexpr double fator_condicao(int32_t C) {
    for (const FatorCondicao& f : kReducaoPorCondicao)
        for (int32_t c : f.condicoes)
            if (c == C) return f.fator;
    return 1.0;  // any other condition: the percentage unchanged
}

}  // namespace
}  // namespace calculo

using namespace calculo;

extern "C" {

CALCULO_API void nota1c(int32_t G, int32_t in_pepar, int32_t RP, int32_t T, int32_t Y,
                        int32_t D, int32_t PP, int32_t CI, int32_t CI30, int32_t P, int32_t VT,
                        int32_t* in_nota1) {
    const bool subgrupo_periodo = one_of(G, {359, 377, 457})
        && ((T == 5 && Y <= 1992) || D <= 19921130 || VT <= 19921230);
    const bool pagamento = in(P, 19930426, 19931031)
        || (in_pepar == 1 && in(PP, 19930426, 19931031) && CI == 0)
        || (CI != 0 && P <= CI30)
        || (RP != 0 && P < RP);
    *in_nota1 = subgrupo_periodo && pagamento ? 1 : 0;
}

CALCULO_API void p30c(int32_t C, int32_t in_pepar, int32_t PP, int32_t RP, int32_t IC,
                      int32_t PJ, int32_t VJ, int32_t D, int32_t prorrogada, int32_t G,
                      int32_t R, int32_t Y, int32_t natureza, int32_t calculo_multa,
                      int32_t limite, int32_t* sem_multa) {
    *sem_multa = 0;
    const bool em_dia = VJ >= PJ || prorrogada >= PJ;
    if (em_dia && (one_of(C, {0, 1, 5, 6, 7, 10, 14, 20, 26, 32}) || (C == 9 && in_pepar == 0))) {
        *sem_multa = 1;
        return;
    }
    const bool isenta =
        (G == 368 && VJ <= 19830803)
        || (R == 246 && Y > 1988)
        || (one_of(R, {211, 4181}) && in(VJ, 19890401, 19890531) && in(PJ, 19890401, 19890512))
        || (one_of(natureza, {17, 18}) && VJ <= 20040713)
        || calculo_multa == 0
        || IC == 2
        || (R == 4600 && D > 20050615 && PJ <= limite && in_pepar == 0 && PP == 0 && RP == 0
            && (IC < 2 || IC == 8) && calculo_multa != 2);
    *sem_multa = isenta ? 1 : 0;
}

CALCULO_API void p31c(int32_t VT, int32_t P, int32_t D, int32_t Y, int32_t T, int32_t R,
                      int32_t T1, int32_t T2, int32_t T3, int32_t T4, int32_t T5, int32_t T6,
                      int32_t T7, int32_t T8, int32_t T9, int32_t T10, int32_t T11,
                      int32_t N1, double* percentual) {
    const Limites t{T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11};
    *percentual = p31_percentual(VT, P, D, Y, T, R, t, N1);
}

CALCULO_API void p32c(int32_t P, int32_t Q, double* percentual) {
    double pct = 0.0;
    if (in(P, 19890101, 19940831)) pct = P > Q ? 20.0 : 10.0;
    else if (P >= 19940901) pct = 20.0;
    *percentual = pct;
}

CALCULO_API void p33c(int32_t VT, int32_t PJ, int32_t D, int32_t Y, int32_t T, int32_t R,
                      int32_t N1, double* percentual) {
    *percentual = p33_percentual(VT, PJ, D, Y, T, R, N1);
}

CALCULO_API void p34c(int32_t P, int32_t Q, double* percentual) {
    *percentual = P > Q ? 20.0 : 10.0;
}

CALCULO_API void p35c(int32_t C, int32_t forma, int32_t G, int32_t R, int32_t VJ, int32_t L,
                      int32_t D, int32_t moeda, double ufir, int32_t PJ, double p, double* A,
                      double* B) {
    const double b0 = *B;
    const double b = TRUNC2((p * b0) * 0.01);
    *B = b;
    double a = *A;
    if (moeda == 6 || in(PJ, 19890101, 19911231) || PJ >= 19970101) {
        a = (p * a) * 0.01;
    } else if (in(PJ, 19920101, 19930731) || in(PJ, 19930803, 19961231)) {
        a = b0 == 0.0 ? (p * a) * 0.01 : b * ufir;
    } else if (in(PJ, 19930801, 19930802)) {
        if (b0 == 0.0) a = (p * a) * 0.01;
        else if (Receita_Especial(C, forma, G, R, VJ, L, D)) a = (b * ufir) * 0.001;
        else a = b * ufir;
    }
    *A = TRUNC2(a);
}

CALCULO_API void p36c(int32_t C, double percentual, double* reduzido) {
    *reduzido = percentual * fator_condicao(C);
}

}  // extern "C"
