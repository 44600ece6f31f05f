// p8c: how the principal, fine and interest that a taxpayer paid are used
// against the principal, the late-payment fine and the interest of one debt
// record, read from and written back into the 312-byte Registro_P8.
//
// Uses are taken in a fixed order (principal paid to the principal, fine
// paid, interest paid, then what is left of the principal paid to the fine
// and the interest), amortizations are grossed up for the reduced fine and
// the reduced-payment conditions. g = 1/0.7 and h = 1/0.55 are held in
// extended precision. With a reduction of 100 on a fine record the divisions
// by 1 - r are left out (the amount stays undivided).
#include "calculo.h"
#include "debt_kinds.h"
#include "primitive.h"
#include "rules.h"

#include <bit>
#include <cstddef>

// ---- the record's layout: 312 bytes, every field at its fixed offset ----------
static_assert(std::endian::native == std::endian::little, "the record is little-endian");
static_assert(sizeof(Registro_P8) == 312);
static_assert(alignof(Registro_P8) == 1);
static_assert(offsetof(Registro_P8, VA_INDEB_JUROS_ENTRADA) == 0);
static_assert(offsetof(Registro_P8, VA_INDEB_MULTA_ENTRADA) == 8);
static_assert(offsetof(Registro_P8, VA_MULTA_ISOL_ENTRADA) == 16);
static_assert(offsetof(Registro_P8, VA_JUROS_ISOL_PRINCIPAL) == 24);
static_assert(offsetof(Registro_P8, VA_MULTA_MORA_INTEGRAL) == 32);
static_assert(offsetof(Registro_P8, PE_REDUCAO_MULTA) == 40);
static_assert(offsetof(Registro_P8, CD_IDENT_TIPO_CT) == 44);
static_assert(offsetof(Registro_P8, VA_RECEITA_PAGTO) == 48);
static_assert(offsetof(Registro_P8, VA_SALDO_DEVEDOR_IMPOSTO) == 56);
static_assert(offsetof(Registro_P8, VA_RECEITA_CALCULADA) == 64);
static_assert(offsetof(Registro_P8, VA_MULTA_PAGTO) == 72);
static_assert(offsetof(Registro_P8, VA_SALDO_DEVEDOR_MULTA) == 80);
static_assert(offsetof(Registro_P8, VA_MULTA_CALCULADA) == 88);
static_assert(offsetof(Registro_P8, VA_JUROS_MULTA_CALCULADA) == 96);
static_assert(offsetof(Registro_P8, VA_JUROS_TRD_MULTA_ATU) == 104);
static_assert(offsetof(Registro_P8, VA_MULTA_MORA_CALCULADA) == 112);
static_assert(offsetof(Registro_P8, VA_JUROS_MORA_CALCULADO) == 120);
static_assert(offsetof(Registro_P8, VA_JUROS_TRD_IMP_ATU) == 128);
static_assert(offsetof(Registro_P8, VA_JUROS_PAGTO) == 136);
static_assert(offsetof(Registro_P8, IN_TIPO_DIREITO_CREDITORIO) == 144);
static_assert(offsetof(Registro_P8, CD_CONDICAO_PAGAMENTO_DEBITO) == 148);
static_assert(offsetof(Registro_P8, DA_ARRECADACAO_AAAAMMDD) == 152);
static_assert(offsetof(Registro_P8, VA_UTIL_REC_PGTO_REC) == 156);
static_assert(offsetof(Registro_P8, VA_UTIL_REC_PGTO_MUL_PRI_CALC) == 164);
static_assert(offsetof(Registro_P8, VA_UTIL_REC_PGTO_JUR_PRI_CALC) == 172);
static_assert(offsetof(Registro_P8, VA_MULTA_UTIL_RECEITA) == 180);
static_assert(offsetof(Registro_P8, VA_JUROS_UTIL_RECEITA) == 188);
static_assert(offsetof(Registro_P8, VA_AMORT_PRI) == 196);
static_assert(offsetof(Registro_P8, VA_AMORT_MUL_PRI) == 204);
static_assert(offsetof(Registro_P8, VA_AMORT_JUR_PRI) == 212);
static_assert(offsetof(Registro_P8, VA_SALDO_DEV_PRI) == 220);
static_assert(offsetof(Registro_P8, VA_SALDO_DEV_MUL_PRI) == 228);
static_assert(offsetof(Registro_P8, VA_SALDO_DEV_JUR_PRI) == 236);
static_assert(offsetof(Registro_P8, VA_UTIL_REC_PGTO) == 244);
static_assert(offsetof(Registro_P8, VA_UTIL_MUL_PGTO) == 252);
static_assert(offsetof(Registro_P8, VA_UTIL_JUR_PGTO) == 260);
static_assert(offsetof(Registro_P8, VA_SALDO_REC_PGTO) == 268);
static_assert(offsetof(Registro_P8, VA_SALDO_MUL_PGTO) == 276);
static_assert(offsetof(Registro_P8, VA_SALDO_JUR_PGTO) == 284);
static_assert(offsetof(Registro_P8, VA_MULTA_CALCULADA_FINAL) == 292);
static_assert(offsetof(Registro_P8, VA_RECEITA_CALCULADA_FINAL) == 300);
static_assert(offsetof(Registro_P8, CD_STATUS) == 308);

namespace calculo {
namespace {

constexpr long double kG = 1.0L / 0.7L;
constexpr long double kH = 1.0L / 0.55L;
constexpr double k0_7 = 0.7;
constexpr int32_t kStatusTipoNaoAtendido = 21269;  // kinds 2 and 4
constexpr int32_t kDireitoCreditorioSemPrincipal = 7;

double minimo(double a, double b) { return a < b ? a : b; }
double d(long double x) { return static_cast<double>(x); }

// x / (1 - r), or x when 1 - r is 0.
long double sem_reducao(long double x, double um_menos_r) {
    return um_menos_r == 0.0 ? x : x / um_menos_r;
}

}  // namespace
}  // namespace calculo

using namespace calculo;

extern "C" CALCULO_API void p8c(Registro_P8* reg) {
    // Inputs (offsets 0 to 155).
    const double juros_entrada = reg->VA_INDEB_JUROS_ENTRADA;
    const double multa_entrada = reg->VA_INDEB_MULTA_ENTRADA;
    const double JIP = reg->VA_JUROS_ISOL_PRINCIPAL;
    const double multa_integral = reg->VA_MULTA_MORA_INTEGRAL;
    const int32_t reducao = reg->PE_REDUCAO_MULTA;
    const int32_t tipo = reg->CD_IDENT_TIPO_CT;
    const double receita_pagto = reg->VA_RECEITA_PAGTO;
    const double saldo_imposto = reg->VA_SALDO_DEVEDOR_IMPOSTO;
    const double receita = reg->VA_RECEITA_CALCULADA;
    const double multa_pagto = reg->VA_MULTA_PAGTO;
    const double saldo_multa = reg->VA_SALDO_DEVEDOR_MULTA;
    const double multa = reg->VA_MULTA_CALCULADA;
    const double juros_multa = reg->VA_JUROS_MULTA_CALCULADA;
    const double juros_trd_multa = reg->VA_JUROS_TRD_MULTA_ATU;
    const double multa_mora = reg->VA_MULTA_MORA_CALCULADA;
    const double juros_mora = reg->VA_JUROS_MORA_CALCULADO;
    const double juros_trd_imp = reg->VA_JUROS_TRD_IMP_ATU;
    const double juros_pagto = reg->VA_JUROS_PAGTO;
    const int32_t direito = reg->IN_TIPO_DIREITO_CREDITORIO;
    const int32_t condicao = reg->CD_CONDICAO_PAGAMENTO_DEBITO;
    const int32_t data_pagamento = reg->DA_ARRECADACAO_AAAAMMDD;

    // 1. Results cleared.
    reg->VA_UTIL_REC_PGTO_REC = 0.0;
    reg->VA_UTIL_REC_PGTO_MUL_PRI_CALC = 0.0;
    reg->VA_UTIL_REC_PGTO_JUR_PRI_CALC = 0.0;
    reg->VA_MULTA_UTIL_RECEITA = 0.0;
    reg->VA_JUROS_UTIL_RECEITA = 0.0;
    reg->VA_AMORT_PRI = 0.0;
    reg->VA_AMORT_MUL_PRI = 0.0;
    reg->VA_AMORT_JUR_PRI = 0.0;
    reg->VA_SALDO_DEV_PRI = 0.0;
    reg->VA_SALDO_DEV_MUL_PRI = 0.0;
    reg->VA_SALDO_DEV_JUR_PRI = 0.0;
    reg->VA_UTIL_REC_PGTO = 0.0;
    reg->VA_UTIL_MUL_PGTO = 0.0;
    reg->VA_UTIL_JUR_PGTO = 0.0;
    reg->VA_SALDO_REC_PGTO = 0.0;
    reg->VA_SALDO_MUL_PGTO = 0.0;
    reg->VA_SALDO_JUR_PGTO = 0.0;
    double multa_final = multa;
    double receita_final = receita;
    reg->CD_STATUS = 0;

    const double r = 0.01 * reducao;
    const double um_menos_r = 1.0 - r;

    // 2. Adjustment of the principal or the fine as calculated.
    if ((tipo == kTipoCtImposto || tipo == kTipoCtImpostoComMulta) && receita_pagto < saldo_imposto)
        receita_final = saldo_imposto;
    if (tipo == kTipoCtMultaIsolada && receita_pagto + multa_pagto < saldo_multa)
        multa_final = um_menos_r * saldo_multa;
    reg->VA_MULTA_CALCULADA_FINAL = multa_final;
    reg->VA_RECEITA_CALCULADA_FINAL = receita_final;

    // 3. Kinds 2 and 4 are not served here.
    if (tipo == kTipoCtImpostoComMulta || tipo == kTipoCtMultaSubstituida) {
        reg->CD_STATUS = kStatusTipoNaoAtendido;
        return;
    }

    // 4. Debts and payments.
    double DP, DM, DJ;
    if (tipo == kTipoCtMultaIsolada) {
        DP = multa_final;
        DM = 0.0;
        DJ = juros_multa + juros_trd_multa;
    } else {
        DP = receita_final;
        DM = multa_mora + multa_final;
        DJ = juros_mora + juros_trd_imp + juros_multa + juros_trd_multa;
    }
    const double DJ0 = DJ;
    double PR = receita_pagto;
    double PM = multa_pagto + multa_entrada;
    const double PJ = juros_pagto + juros_entrada;
    double URR = 0, URM = 0, URJ = 0, UMP = 0, UMM = 0, UMJ = 0, UJJ = 0;

    // 5. Uses, in order.
    const bool usa_principal = direito != kDireitoCreditorioSemPrincipal;
    if (tipo == kTipoCtImposto || usa_principal) {
        URR = minimo(DP, PR);
        DP -= URR;
        PR -= URR;
    }
    if (tipo == kTipoCtMultaIsolada) {
        UMP = minimo(DP, PM);
        PM -= UMP;
    } else {
        UMM = minimo(DM, PM);
        DM -= UMM;
        PM -= UMM;
    }
    UJJ = minimo(DJ, PJ);
    DJ -= UJJ;
    if (usa_principal) {
        URM = minimo(DM, PR);
        PR -= URM;
        URJ = minimo(DJ, PR);
        DJ -= URJ;
        if (tipo == kTipoCtMultaIsolada) UMJ = minimo(DJ, PM);
    }

    // 6. Totals.
    const double util_rec = URR + URM + URJ;
    const double util_mul = UMP + UMM + UMJ;
    const double util_jur = UJJ;
    const double saldo_rec = receita_pagto - util_rec;
    const double saldo_mul = multa_pagto + multa_entrada - util_mul;
    const double saldo_jur = juros_pagto + juros_entrada - util_jur;
    double AP = URR + UMP;
    double AM = URM + UMM;
    double AJ = URJ + UMJ + UJJ;
    double SM = multa_mora - AM;
    double SJ = DJ0 - AJ;

    // 7. Reduction.
    if (tipo == kTipoCtMultaIsolada && reducao != 0) {
        AP = ROUND2(d(sem_reducao(AP, um_menos_r)));
    } else if (tipo == kTipoCtImposto && reducao != 0) {
        if (reducao == 100) {
            if (receita_final != 0.0) AM = ROUND2(multa_integral * AP / receita_final + AM);
            SM = 0.0;
        } else {
            AM = ROUND2(AM / um_menos_r);
            SM = ROUND2(SM / um_menos_r);
        }
    }

    // 8. Gross-up for conditions 9, 10, 14, 20 and 26.
    if (one_of(condicao, {9, 10, 14, 20, 26})) {
        if (tipo == kTipoCtMultaIsolada) {
            if (!(condicao == 10 && reducao == 0)) {
                if (JIP < SJ) {
                    AJ = d(sem_reducao(kG * AJ, um_menos_r));
                    SJ = d(sem_reducao(kG * ((SJ - k0_7 * JIP) + kG * k0_7 * JIP), um_menos_r));
                } else {
                    AJ = d(sem_reducao(kG * ((AJ - k0_7 * JIP + SJ) + kG * (k0_7 * JIP - SJ)),
                                       um_menos_r));
                    SJ = d(kG * SJ);
                }
            }
        } else {
            AJ = d(kG * AJ);
            SJ = d(kG * SJ);
        }
        AJ = ROUND2(AJ);
        SJ = ROUND2(SJ);
    }

    // 9. Gross-up for condition 32, not rounded.
    if (condicao == 32) {
        const bool novembro_2009 = in(data_pagamento, 20091101, 20091130);
        if (tipo == kTipoCtMultaIsolada && !novembro_2009) {
            if (JIP < SJ) {
                AJ = d(sem_reducao(kH * AJ, um_menos_r));
                SJ = d(sem_reducao(kG * (SJ - JIP), um_menos_r) + kH * JIP);
            } else {
                AJ = d(sem_reducao(kH * (AJ - JIP + SJ), um_menos_r) + kH * (JIP - SJ));
                SJ = d(kH * SJ);
            }
        } else {
            AJ = d(kH * AJ);
            SJ = d(kH * SJ);
        }
    }

    // 10. Results.
    reg->VA_UTIL_REC_PGTO_REC = URR;
    reg->VA_UTIL_REC_PGTO_MUL_PRI_CALC = URM;
    reg->VA_UTIL_REC_PGTO_JUR_PRI_CALC = URJ;
    reg->VA_MULTA_UTIL_RECEITA = UMP;
    reg->VA_JUROS_UTIL_RECEITA = 0.0;
    reg->VA_AMORT_PRI = AP;
    reg->VA_AMORT_MUL_PRI = AM;
    reg->VA_AMORT_JUR_PRI = finite_or_zero(AJ);
    reg->VA_SALDO_DEV_PRI = (tipo == kTipoCtMultaIsolada ? saldo_multa : saldo_imposto) - AP;
    reg->VA_SALDO_DEV_MUL_PRI = SM;
    reg->VA_SALDO_DEV_JUR_PRI = finite_or_zero(SJ);
    reg->VA_UTIL_REC_PGTO = util_rec;
    reg->VA_UTIL_MUL_PGTO = util_mul;
    reg->VA_UTIL_JUR_PGTO = util_jur;
    reg->VA_SALDO_REC_PGTO = saldo_rec;
    reg->VA_SALDO_MUL_PGTO = saldo_mul;
    reg->VA_SALDO_JUR_PGTO = saldo_jur;
}
