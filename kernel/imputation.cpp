// Payment imputation: p61c imputes the payment balance as paid, p62c after
// monetary correction, and calcp6c splits the used payment back over the
// amounts paid and works out the amortization of principal, fine and
// interest, grossing the interest up by the payment condition.
//
// PT, the principal side: principal + late-payment fine + interest + TRD
// interest; FT, the fine side: fine + its interest + its TRD interest;
// D = PT + FT. The tolerance is 10.0 for payments up to 1994-06-30, else 0.01.
// g = 1/0.7 and h = 1/0.55 are held in extended precision.
// Where the rules would divide by a zero debt, a zero corrected payment or
// by 1 - r with a reduction of 100, the amount is left undivided (a zero
// debt or corrected payment gives the factor 0).
#include "calculo.h"
#include "debt_kinds.h"
#include "primitive.h"
#include "rules.h"

namespace calculo {
namespace {

constexpr long double kG = 1.0L / 0.7L;
constexpr long double kH = 1.0L / 0.55L;
constexpr double kTolerancia1994 = 10.0;
constexpr double kTolerancia = 0.01;
constexpr int32_t kFimTolerancia1994 = 19940630;
constexpr int32_t kFimCondicao32Antiga = 20091031;

double tolerancia(int32_t data_pagamento) {
    return data_pagamento <= kFimTolerancia1994 ? kTolerancia1994 : kTolerancia;
}

// The minimum amount rule of p62c.
double M(double v) { return v > 0.0 && v < 0.01 ? 0.01 : TRUNC2(v); }

// x / (1 - r), or x when 1 - r is 0 (a reduction of 100).
long double sem_reducao(long double x, double um_menos_r) {
    return um_menos_r == 0.0 ? x : x / um_menos_r;
}

double d(long double x) { return static_cast<double>(x); }

bool condicao_g(int32_t c) { return one_of(c, {9, 10, 14, 20, 26}); }
constexpr int32_t kCondicaoH = 32;

}  // namespace
}  // namespace calculo

using namespace calculo;

extern "C" {

CALCULO_API void p61c(int32_t data_pagamento, int32_t vencimento_multa, int32_t tipo,
                      double juros_tx_6, double* pe_juros_mora_multa, double* tx_juros_6,
                      double receita, double multa_mora, double juros_mora, double juros_trd_imp,
                      double multa, double* juros_multa, double juros_trd_multa, double SDI,
                      double SDM, double S, int32_t pe_reducao, double* fator,
                      double* util_imp, double* util_multa, double* amort_imp,
                      double* amort_multa, double* saldo_dev_imp, double* saldo_dev_multa,
                      double* saldo_pagto, double* juros_somatoria) {
    *fator = 0.0;
    *util_imp = 0.0;
    *util_multa = 0.0;
    *amort_imp = 0.0;
    *amort_multa = 0.0;

    const double PT = receita + multa_mora + juros_mora + juros_trd_imp;
    double FT = multa + *juros_multa + juros_trd_multa;
    double D = PT + FT;
    const double tol = tolerancia(data_pagamento);

    // Sixth-rate window of 1998.
    if (tipo != kTipoCtImposto && tipo != kTipoCtMultaSubstituida && S < D - tol
        && ((in(data_pagamento, 19980528, 19980531) && vencimento_multa <= 19961231)
            || (in(data_pagamento, 19980427, 19980430) && vencimento_multa > 19961231))) {
        D = D - juros_tx_6;
        FT = FT - juros_tx_6;
        *juros_multa = *juros_multa - juros_tx_6;
        *juros_somatoria = *juros_somatoria - juros_tx_6;
        *pe_juros_mora_multa = *pe_juros_mora_multa - 0.0001 * *tx_juros_6;
    }

    if (ROUND2(S - (D - tol)) < 0.0) {  // short payment
        const double f = TRUNC7(guarded_div(S, D));
        *fator = f;
        const double amort_imp_curto = PT == SDI ? S : TRUNC2(SDI * f);
        switch (tipo) {
            case kTipoCtImposto:
                *util_imp = S;
                *amort_imp = amort_imp_curto;
                *saldo_dev_imp = SDI - *amort_imp;
                *saldo_pagto = 0.0;
                break;
            case kTipoCtImpostoComMulta:
                *util_imp = TRUNC2(PT * f);
                *util_multa = S - *util_imp;
                *amort_imp = TRUNC2(SDI * f);
                *amort_multa = TRUNC2(SDM * f);
                *saldo_dev_imp = SDI - *amort_imp;
                *saldo_dev_multa = SDM - *amort_multa;
                *saldo_pagto = 0.0;
                break;
            case kTipoCtMultaIsolada: {
                const double parte = 100.0 - static_cast<double>(pe_reducao);
                if (parte * SDM * 0.01 == FT)
                    *amort_multa = d(sem_reducao(S, parte * 0.01));
                else
                    *amort_multa = TRUNC2(SDM * f);
                *util_multa = S;
                *saldo_dev_multa = SDM - *amort_multa;
                *saldo_pagto = 0.0;
                break;
            }
            case kTipoCtMultaSubstituida:
                *util_imp = S;
                *util_multa = 0.0;
                *amort_imp = amort_imp_curto;
                *amort_multa = SDM * f;
                *saldo_dev_imp = SDI - *amort_imp;
                *saldo_dev_multa = SDM - *amort_multa;
                *saldo_pagto = 0.0;
                break;
            default: break;
        }
        return;
    }

    *fator = 1.0;
    if (ROUND2(S - (D + tol)) <= 0.0) {  // covered within the tolerance
        switch (tipo) {
            case kTipoCtImposto:
                *util_imp = S;
                *amort_imp = SDI;
                *saldo_dev_imp = 0.0;
                *saldo_pagto = 0.0;
                break;
            case kTipoCtImpostoComMulta:
                if (FT == 0.0 || FT <= tol) {
                    *util_imp = S;
                    *util_multa = 0.0;
                } else {
                    *util_imp = PT;
                    *util_multa = S - PT;
                }
                *amort_imp = SDI;
                *amort_multa = SDM;
                *saldo_dev_imp = 0.0;
                *saldo_dev_multa = 0.0;
                *saldo_pagto = 0.0;
                break;
            case kTipoCtMultaIsolada:
                *util_multa = S;
                *amort_multa = SDM;
                *saldo_dev_multa = 0.0;
                *saldo_pagto = 0.0;
                break;
            case kTipoCtMultaSubstituida:
                *util_imp = S;
                *util_multa = 0.0;
                *amort_imp = SDI;
                *amort_multa = SDM;
                *saldo_dev_imp = 0.0;
                *saldo_dev_multa = 0.0;
                *saldo_pagto = 0.0;
                break;
            default: break;
        }
        return;
    }

    switch (tipo) {  // the payment exceeds the debt
        case kTipoCtImposto:
            *util_imp = PT;
            *amort_imp = SDI;
            *saldo_dev_imp = 0.0;
            *saldo_pagto = S - PT;
            break;
        case kTipoCtImpostoComMulta:
            *util_imp = PT;
            *util_multa = FT;
            *amort_imp = SDI;
            *amort_multa = SDM;
            *saldo_dev_imp = 0.0;
            *saldo_dev_multa = 0.0;
            *saldo_pagto = S - (PT + FT);
            break;
        case kTipoCtMultaIsolada:
            *util_multa = FT;
            *amort_multa = SDM;
            *saldo_dev_multa = 0.0;
            *saldo_pagto = S - FT;
            break;
        case kTipoCtMultaSubstituida:
            *util_imp = PT;
            *util_multa = 0.0;
            *amort_imp = SDI;
            *amort_multa = SDM;
            *saldo_dev_imp = 0.0;
            *saldo_dev_multa = 0.0;
            *saldo_pagto = S - PT;
            break;
        default: break;
    }
}

CALCULO_API void p62c(int32_t data_pagamento, int32_t tipo, double receita, double multa_mora,
                      double juros_mora, double juros_trd_imp, double multa, double juros_multa,
                      double juros_trd_multa, double SDI, double SDM, double S, double C,
                      double* fator, double* util_imp, double* util_multa, double* amort_imp,
                      double* amort_multa, double* saldo_pagto) {
    *fator = 0.0;
    *util_imp = 0.0;
    *util_multa = 0.0;
    *amort_imp = 0.0;
    *amort_multa = 0.0;
    const double PT = receita + multa_mora + juros_mora + juros_trd_imp;
    const double FT = multa + juros_multa + juros_trd_multa;
    const double D = PT + FT;
    const double tol = tolerancia(data_pagamento);

    if (ROUND2(C - (D - tol)) < 0.0) {  // the corrected payment falls short
        const double f = TRUNC7(guarded_div(C, D));
        *fator = f;
        switch (tipo) {
            case kTipoCtImposto: case kTipoCtMultaSubstituida:
                *util_imp = S;
                *saldo_pagto = 0.0;
                *amort_imp = M(SDI * f);
                break;
            case kTipoCtImpostoComMulta: {
                const double R = TRUNC7(guarded_div(PT, D));
                *util_imp = M(S * R);
                *util_multa = S - *util_imp;
                *saldo_pagto = 0.0;
                *amort_imp = M(SDI * f);
                *amort_multa = M(SDM * f);
                break;
            }
            case kTipoCtMultaIsolada:
                *util_multa = S;
                *saldo_pagto = 0.0;
                *amort_multa = M(SDM * f);
                break;
            default: break;
        }
        return;
    }
    if (ROUND2(C - (D + tol)) <= 0.0) {  // covered within the tolerance
        *fator = 1.0;
        switch (tipo) {
            case kTipoCtImposto: case kTipoCtMultaSubstituida:
                *util_imp = S;
                *saldo_pagto = 0.0;
                *amort_imp = SDI;
                break;
            case kTipoCtImpostoComMulta:
                if (FT != 0.0 && FT > tol) {
                    *util_imp = M(S * TRUNC7(guarded_div(SDI, C)));
                    *saldo_pagto = 0.0;
                    *util_multa = S - *util_imp;
                } else {
                    *util_imp = S;
                    *saldo_pagto = 0.0;
                    *util_multa = 0.0;
                }
                *amort_imp = SDI;
                *amort_multa = SDM;
                break;
            case kTipoCtMultaIsolada:
                *util_multa = S;
                *saldo_pagto = 0.0;
                *amort_multa = SDM;
                break;
            default: break;
        }
        return;
    }
    // Excess: the debt uses the share D / C of the payment.
    const double E = TRUNC7(guarded_div(D, C));
    switch (tipo) {
        case kTipoCtImposto: case kTipoCtMultaSubstituida:
            *util_imp = M(S * E);
            *saldo_pagto = S - *util_imp;
            *amort_imp = SDI;
            break;
        case kTipoCtImpostoComMulta: {
            const double R = TRUNC7(guarded_div(PT, D));
            const double V = M(S * E);
            *util_imp = M(V * R);
            *saldo_pagto = S - V;
            *util_multa = V - *util_imp;
            *amort_imp = SDI;
            *amort_multa = SDM;
            break;
        }
        case kTipoCtMultaIsolada:
            *util_multa = M(S * E);
            *saldo_pagto = S - *util_multa;
            *amort_multa = SDM;
            break;
        default: break;
    }
    *fator = 1.0;
}

CALCULO_API void calcp6c(int32_t data_pagamento, double util_pagto_imp, double receita_pagto,
                         double multa_pagto, double juros_pagto, double util_pagto_multa,
                         double receita, double /*multa_calculada*/, double multa_mora,
                         double juros_somatoria, double F, double amort_multa,
                         double juros_multa_original, double juros_trd_multa_original,
                         double multa_mora_integral, double multa_sem_reducao,
                         int32_t pe_reducao, int32_t condicao, int32_t tipo, double juros_mora,
                         double juros_trd_imp, double juros_multa, double juros_trd_multa,
                         double* util_rec, double* util_mul, double* util_jur,
                         double* amort_pri, double* amort_mul_pri, double* amort_jur_pri,
                         double* saldo_dev_pri, double* saldo_dev_mul_pri,
                         double* saldo_dev_jur_pri, double* saldo_rec, double* saldo_mul,
                         double* saldo_jur) {
    const double U = util_pagto_imp + util_pagto_multa;
    const double P = receita_pagto + multa_pagto + juros_pagto;

    // 1. Split of the used payment over what was paid.
    double ur = 0.0, um = 0.0, uj = 0.0;
    if (P > 0.0) {
        ur = ROUND2(U * receita_pagto / P);
        um = ROUND2(U * multa_pagto / P);
        uj = ROUND2(U * juros_pagto / P);
    }
    // 2. and 3. Amortization and balances.
    double ap = ROUND2(receita * F);
    double am = ROUND2(multa_mora * F);
    double aj = ROUND2(juros_somatoria * F);
    const double sdp = ROUND2(receita - ap);
    const double sdm = ROUND2((1.0 - F) * multa_mora);
    const double sdj = ROUND2((1.0 - F) * juros_somatoria);
    // 4. What is left of each amount paid.
    const double sr = receita_pagto - ur;
    const double sm = multa_pagto - um;
    const double sj = juros_pagto - uj;

    // 5. Fine amortization.
    const double r = 0.01 * pe_reducao;
    const double um_menos_r = 1.0 - r;
    if (tipo == kTipoCtImposto || (tipo == kTipoCtMultaSubstituida && pe_reducao != 0)) {
        am = pe_reducao == 100 ? multa_mora_integral * F : d(sem_reducao(am, um_menos_r));
        am = ROUND2(am);
    } else if (tipo == kTipoCtImpostoComMulta && pe_reducao != 0) {
        am = pe_reducao == 100 ? multa_sem_reducao * F : d(sem_reducao(am, um_menos_r));
    } else if (tipo == kTipoCtMultaIsolada) {
        ap = amort_multa;
    }

    const long double JI = juros_mora + juros_trd_imp;
    const long double JM = juros_multa + juros_trd_multa;
    const long double JO = juros_multa_original + juros_trd_multa_original;
    // 6. Interest gross-up for conditions 9, 10, 14, 20 and 26.
    if (condicao_g(condicao)) {
        if (tipo == kTipoCtImposto) {
            aj = ROUND2(d(kG * aj));
        } else if (tipo == kTipoCtImpostoComMulta) {
            long double v;
            if (pe_reducao == 100) v = kG * JO * F + kG * JI * F;
            else if (condicao == 10) v = JM * F;
            else v = kG * JI * F + sem_reducao(kG * (JM * F), um_menos_r);
            aj = ROUND2(d(v));
        } else if (tipo == kTipoCtMultaIsolada) {
            long double v;
            if (condicao == 10 && pe_reducao == 0) v = JM * F;
            else v = sem_reducao(kG * (JM * F), um_menos_r);
            aj = ROUND2(d(v));
        }
    }
    // 7. Interest gross-up for condition 32.
    if (condicao == kCondicaoH) {
        const bool antiga = data_pagamento <= kFimCondicao32Antiga;
        long double v = aj;
        if (tipo == kTipoCtImposto) {
            v = kH * aj;
        } else if (tipo == kTipoCtImpostoComMulta) {
            if (pe_reducao == 100) v = kH * JO * F + kH * JI * F;
            else if (antiga) v = kH * JI * F + sem_reducao(kH * (JM * F), um_menos_r);
            else v = kH * JM * F + kH * JI * F;
        } else if (tipo == kTipoCtMultaIsolada) {
            v = antiga ? sem_reducao(kH * (JM * F), um_menos_r) : kH * JM * F;
        }
        if (tipo == kTipoCtImposto || tipo == kTipoCtImpostoComMulta || tipo == kTipoCtMultaIsolada)
            aj = ROUND2(d(v));
    }

    *util_rec = ur;
    *util_mul = um;
    *util_jur = uj;
    *amort_pri = ap;
    *amort_mul_pri = am;
    *amort_jur_pri = finite_or_zero(aj);
    *saldo_dev_pri = sdp;
    *saldo_dev_mul_pri = sdm;
    *saldo_dev_jur_pri = sdj;
    *saldo_rec = sr;
    *saldo_mul = sm;
    *saldo_jur = sj;
}

}  // extern "C"
