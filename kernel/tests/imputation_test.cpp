// Payment imputation (p61c, p62c, calcp6c) and the payment use record (p8c).
#include "kernel_library.h"

#include <cmath>
#include <cstring>

namespace {

// ---- p61c ----------------------------------------------------------------------
struct Entrada61 {
    int32_t data = 19990101, vencimento_multa = 19990101, tipo = 1;
    double juros_tx_6 = 0, pe_juros_mora_multa = 0, tx_juros_6 = 0;
    double receita = 0, multa_mora = 0, juros_mora = 0, juros_trd_imp = 0, multa = 0, juros_multa = 0,
           juros_trd_multa = 0, SDI = 0, SDM = 0, S = 0;
    int32_t reducao = 0;
    double somatoria = 0;
};
struct Saida61 {
    double fator = -1, util_imp = -1, util_multa = -1, amort_imp = -1, amort_multa = -1,
           saldo_dev_imp = -1, saldo_dev_multa = -1, saldo_pagto = -1;
};

Saida61 p61(Entrada61& e) {
    Saida61 s;
    KERNEL(p61c)(e.data, e.vencimento_multa, e.tipo, e.juros_tx_6, &e.pe_juros_mora_multa, &e.tx_juros_6,
                 e.receita, e.multa_mora, e.juros_mora, e.juros_trd_imp, e.multa, &e.juros_multa,
                 e.juros_trd_multa, e.SDI, e.SDM, e.S, e.reducao, &s.fator, &s.util_imp, &s.util_multa,
                 &s.amort_imp, &s.amort_multa, &s.saldo_dev_imp, &s.saldo_dev_multa, &s.saldo_pagto,
                 &e.somatoria);
    return s;
}

TEST(KernelImputation, PaymentAsPaid) {
    {
        SCOPED_TRACE("5.00 short in 1994: the tolerance of 10 covers it");
        Entrada61 e;
        e.data = 19940615, e.receita = 1000, e.SDI = 1000, e.S = 995;
        const Saida61 s = p61(e);
        EXPECT_EQ(s.fator, 1.0);
        EXPECT_EQ(s.util_imp, 995.0);
        EXPECT_EQ(s.amort_imp, 1000.0);
        EXPECT_EQ(s.saldo_dev_imp, 0.0);
    }
    {
        SCOPED_TRACE("kind 2 covered with a fine side within the tolerance");
        Entrada61 e;
        e.tipo = 2, e.receita = 1000, e.multa = 0.005, e.SDI = 1000, e.SDM = 0.005, e.S = 1000.005;
        const Saida61 s = p61(e);
        EXPECT_EQ(s.util_imp, 1000.005);
        EXPECT_EQ(s.util_multa, 0.0);
        EXPECT_EQ(s.amort_multa, 0.005);
    }
    {
        SCOPED_TRACE("kind 3 short, reduction 50, fine side half the balance");
        Entrada61 e;
        e.tipo = 3, e.multa = 500, e.SDM = 1000, e.S = 100, e.reducao = 50;
        const Saida61 s = p61(e);
        EXPECT_EQ(s.fator, 0.2);
        EXPECT_EQ(s.amort_multa, 200.0);
        EXPECT_EQ(s.saldo_dev_multa, 800.0);
        EXPECT_EQ(s.util_multa, 100.0);
    }
    {
        SCOPED_TRACE("sixth-rate window of April 1998");
        Entrada61 e;
        e.tipo = 2, e.data = 19980429, e.vencimento_multa = 19970110, e.receita = 1000, e.multa = 500,
        e.juros_multa = 100, e.S = 500, e.juros_tx_6 = 30, e.pe_juros_mora_multa = 5, e.tx_juros_6 = 200,
        e.somatoria = 50, e.SDI = 1000, e.SDM = 500;
        const Saida61 s = p61(e);
        EXPECT_EQ(e.juros_multa, 70.0);
        EXPECT_EQ(e.somatoria, 20.0);
        EXPECT_DOUBLE_EQ(e.pe_juros_mora_multa, 4.98);
        EXPECT_EQ(s.fator, 0.3184713);
        EXPECT_EQ(s.util_imp, 318.47);
    }
    {
        SCOPED_TRACE("excess");
        Entrada61 e;
        e.receita = 1000, e.SDI = 1000, e.S = 1500;
        const Saida61 s = p61(e);
        EXPECT_EQ(s.util_imp, 1000.0);
        EXPECT_EQ(s.saldo_pagto, 500.0);
    }
}

// A zero debt and a reduction of 100 on a fine record never divide by zero.
TEST(KernelImputation, ZeroDebtAndFullReductionAreHarmless) {
    for (int32_t tipo = 0; tipo <= 5; ++tipo)
        for (double S : {-5.0, 0.0, 100.0}) {
            Entrada61 e;
            e.tipo = tipo, e.S = S, e.reducao = 100;
            const Saida61 s = p61(e);
            for (double v : {s.fator, s.util_imp, s.util_multa, s.amort_imp, s.amort_multa, s.saldo_dev_imp,
                             s.saldo_dev_multa, s.saldo_pagto})
                EXPECT_TRUE(std::isfinite(v)) << "kind " << tipo << " S " << S;
        }
    Entrada61 e;
    e.tipo = 3, e.S = -5, e.reducao = 100, e.SDM = 100;
    EXPECT_EQ(p61(e).amort_multa, -5.0) << "left undivided";
}

// ---- p62c ----------------------------------------------------------------------
struct Saida62 {
    double fator = -1, util_imp = -1, util_multa = -1, amort_imp = -1, amort_multa = -1, saldo_pagto = -1;
};
Saida62 p62(int32_t tipo, double receita, double multa, double SDI, double SDM, double S, double C) {
    Saida62 s;
    KERNEL(p62c)(19990101, tipo, receita, 0, 0, 0, multa, 0, 0, SDI, SDM, S, C, &s.fator, &s.util_imp,
                 &s.util_multa, &s.amort_imp, &s.amort_multa, &s.saldo_pagto);
    return s;
}

TEST(KernelImputation, PaymentAfterCorrection) {
    const Saida62 curto = p62(1, 1000, 0, 0.4, 0, 8, 10);
    EXPECT_EQ(curto.fator, 0.01);
    EXPECT_EQ(curto.amort_imp, 0.01) << "the minimum amount rule";
    EXPECT_EQ(curto.util_imp, 8.0);

    const Saida62 excesso = p62(1, 1000, 0, 1000, 0, 1500, 2000);
    EXPECT_EQ(excesso.fator, 1.0) << "ends as 1 although the split used D / C";
    EXPECT_EQ(excesso.util_imp, 750.0);
    EXPECT_EQ(excesso.saldo_pagto, 750.0);

    const Saida62 k2 = p62(2, 600, 400, 600, 400, 500, 2000);
    EXPECT_EQ(k2.util_imp, 150.0);   // V = 250, R = 0.6
    EXPECT_EQ(k2.util_multa, 100.0);
    EXPECT_EQ(k2.saldo_pagto, 250.0);

    for (int32_t tipo = 0; tipo <= 4; ++tipo) {
        const Saida62 s = p62(tipo, -5, 0, 1, 1, 10, 0);  // excess over a zero corrected payment
        for (double v : {s.fator, s.util_imp, s.util_multa, s.amort_imp, s.amort_multa, s.saldo_pagto})
            EXPECT_TRUE(std::isfinite(v)) << "kind " << tipo;
    }
}

// ---- calcp6c -------------------------------------------------------------------
struct Entrada6 {
    int32_t data = 19990101;
    double util_imp = 0, receita_pagto = 0, multa_pagto = 0, juros_pagto = 0, util_multa = 0, receita = 0,
           multa_mora = 0, somatoria = 0, F = 0, amort_multa = 0, jm_original = 0, jtm_original = 0,
           integral = 0, sem_reducao = 0;
    int32_t reducao = 0, condicao = 7, tipo = 1;
    double juros_mora = 0, juros_trd_imp = 0, juros_multa = 0, juros_trd_multa = 0;
};
struct Saida6 {
    double r[12];
    double util_rec() const { return r[0]; }
    double amort_pri() const { return r[3]; }
    double amort_mul_pri() const { return r[4]; }
    double amort_jur_pri() const { return r[5]; }
};
Saida6 calcp6(const Entrada6& e) {
    Saida6 s;
    KERNEL(calcp6c)(e.data, e.util_imp, e.receita_pagto, e.multa_pagto, e.juros_pagto, e.util_multa, e.receita,
                    0, e.multa_mora, e.somatoria, e.F, e.amort_multa, e.jm_original, e.jtm_original, e.integral,
                    e.sem_reducao, e.reducao, e.condicao, e.tipo, e.juros_mora, e.juros_trd_imp, e.juros_multa,
                    e.juros_trd_multa, &s.r[0], &s.r[1], &s.r[2], &s.r[3], &s.r[4], &s.r[5], &s.r[6], &s.r[7],
                    &s.r[8], &s.r[9], &s.r[10], &s.r[11]);
    return s;
}

TEST(KernelImputation, SplitAndAmortization) {
    {
        SCOPED_TRACE("nothing paid");
        const Saida6 s = calcp6(Entrada6{});
        for (double v : s.r) EXPECT_EQ(v, 0.0);
    }
    {
        SCOPED_TRACE("kind 1, half the debt");
        Entrada6 e;
        e.util_imp = 600, e.receita_pagto = 300, e.multa_pagto = 200, e.juros_pagto = 100, e.receita = 1000,
        e.multa_mora = 200, e.somatoria = 80, e.F = 0.5;
        const Saida6 s = calcp6(e);
        EXPECT_EQ(s.util_rec(), 300.0);
        EXPECT_EQ(s.r[1], 200.0);
        EXPECT_EQ(s.amort_pri(), 500.0);
        EXPECT_EQ(s.amort_mul_pri(), 100.0);
        EXPECT_EQ(s.amort_jur_pri(), 40.0);
        EXPECT_EQ(s.r[6], 500.0);
        EXPECT_EQ(s.r[7], 100.0);
    }
    {
        SCOPED_TRACE("kind 3, condition 32, paid from November 2009: no division by 1 - r");
        Entrada6 e;
        e.tipo = 3, e.condicao = 32, e.data = 20091101, e.reducao = 50, e.F = 0.5, e.juros_multa = 100;
        EXPECT_EQ(calcp6(e).amort_jur_pri(), 90.91);
        e.data = 20091031;
        EXPECT_EQ(calcp6(e).amort_jur_pri(), 181.82);
    }
    {
        SCOPED_TRACE("kind 3, condition 9, reduction 100: left undivided");
        Entrada6 e;
        e.tipo = 3, e.condicao = 9, e.reducao = 100, e.F = 0.5, e.juros_multa = 100, e.amort_multa = 33;
        const Saida6 s = calcp6(e);
        EXPECT_EQ(s.amort_jur_pri(), 71.43);
        EXPECT_EQ(s.amort_pri(), 33.0);
    }
}

// ---- p8c -----------------------------------------------------------------------
Registro_P8 registro(int32_t tipo) {
    Registro_P8 r;
    std::memset(&r, 0, sizeof r);
    r.CD_IDENT_TIPO_CT = tipo;
    r.DA_ARRECADACAO_AAAAMMDD = 20000101;
    r.CD_CONDICAO_PAGAMENTO_DEBITO = 7;
    return r;
}

TEST(KernelPaymentUse, KindsTwoAndFourAreRefused) {
    for (int32_t tipo : {2, 4}) {
        Registro_P8 r = registro(tipo);
        r.VA_RECEITA_PAGTO = 100, r.VA_RECEITA_CALCULADA = 100, r.VA_MULTA_CALCULADA = 7;
        r.VA_AMORT_PRI = 55;  // a result left from before is cleared
        KERNEL(p8c)(&r);
        EXPECT_EQ(+r.CD_STATUS, 21269);
        EXPECT_EQ(+r.VA_AMORT_PRI, 0.0);
        EXPECT_EQ(+r.VA_UTIL_REC_PGTO, 0.0);
        EXPECT_EQ(+r.VA_MULTA_CALCULADA_FINAL, 7.0);
        EXPECT_EQ(+r.VA_RECEITA_CALCULADA_FINAL, 100.0);
    }
}

TEST(KernelPaymentUse, UsesInOrder) {
    Registro_P8 r = registro(1);
    r.VA_RECEITA_PAGTO = 1000, r.VA_SALDO_DEVEDOR_IMPOSTO = 800, r.VA_RECEITA_CALCULADA = 800;
    r.VA_MULTA_MORA_CALCULADA = 100, r.VA_JUROS_MORA_CALCULADO = 50;
    r.IN_TIPO_DIREITO_CREDITORIO = 7;
    KERNEL(p8c)(&r);
    EXPECT_EQ(+r.CD_STATUS, 0);
    EXPECT_EQ(+r.VA_UTIL_REC_PGTO_REC, 800.0) << "credit right 7 still pays the principal";
    EXPECT_EQ(+r.VA_UTIL_REC_PGTO_MUL_PRI_CALC, 0.0) << "but not the fine";
    EXPECT_EQ(+r.VA_UTIL_REC_PGTO_JUR_PRI_CALC, 0.0) << "nor the interest";
    EXPECT_EQ(+r.VA_SALDO_REC_PGTO, 200.0);

    r.IN_TIPO_DIREITO_CREDITORIO = 0;
    KERNEL(p8c)(&r);
    EXPECT_EQ(+r.VA_UTIL_REC_PGTO_MUL_PRI_CALC, 100.0);
    EXPECT_EQ(+r.VA_UTIL_REC_PGTO_JUR_PRI_CALC, 50.0);
    EXPECT_EQ(+r.VA_UTIL_REC_PGTO, 950.0);
    EXPECT_EQ(+r.VA_SALDO_DEV_PRI, 0.0);

    Registro_P8 menos = registro(1);
    menos.VA_RECEITA_PAGTO = 500, menos.VA_SALDO_DEVEDOR_IMPOSTO = 800, menos.VA_RECEITA_CALCULADA = 700;
    KERNEL(p8c)(&menos);
    EXPECT_EQ(+menos.VA_RECEITA_CALCULADA_FINAL, 800.0) << "the tax balance replaces the principal";
    EXPECT_EQ(+menos.VA_SALDO_DEV_PRI, 300.0);
}

TEST(KernelPaymentUse, ReductionAndGrossUp) {
    {
        SCOPED_TRACE("reduction 100 with a zero principal: AM unreduced, SM 0");
        Registro_P8 r = registro(1);
        r.PE_REDUCAO_MULTA = 100, r.VA_MULTA_PAGTO = 30, r.VA_MULTA_MORA_CALCULADA = 100;
        KERNEL(p8c)(&r);
        EXPECT_EQ(+r.VA_AMORT_MUL_PRI, 30.0);
        EXPECT_EQ(+r.VA_SALDO_DEV_MUL_PRI, 0.0);
    }
    {
        SCOPED_TRACE("condition 32, kind 1: times h, not rounded");
        Registro_P8 r = registro(1);
        r.CD_CONDICAO_PAGAMENTO_DEBITO = 32, r.VA_JUROS_MORA_CALCULADO = 100, r.VA_JUROS_PAGTO = 30;
        KERNEL(p8c)(&r);
        EXPECT_EQ(+r.VA_AMORT_JUR_PRI, static_cast<double>(30.0L / 0.55L));
        EXPECT_EQ(+r.VA_SALDO_DEV_JUR_PRI, static_cast<double>(70.0L / 0.55L));
    }
    {
        SCOPED_TRACE("condition 10, kind 3, reduction 0: only the rounding");
        Registro_P8 r = registro(3);
        r.CD_CONDICAO_PAGAMENTO_DEBITO = 10, r.VA_JUROS_MULTA_CALCULADA = 100.004, r.VA_JUROS_PAGTO = 30.005;
        KERNEL(p8c)(&r);
        EXPECT_EQ(+r.VA_AMORT_JUR_PRI, 30.01);
        EXPECT_EQ(+r.VA_SALDO_DEV_JUR_PRI, 70.0);
    }
    for (int32_t condicao : {9, 32}) {
        SCOPED_TRACE("kind 3 with a reduction of 100: no division by zero");
        Registro_P8 r = registro(3);
        r.PE_REDUCAO_MULTA = 100, r.CD_CONDICAO_PAGAMENTO_DEBITO = condicao, r.VA_JUROS_MULTA_CALCULADA = 100;
        r.VA_JUROS_PAGTO = 30, r.VA_RECEITA_PAGTO = 10, r.VA_SALDO_DEVEDOR_MULTA = 200, r.VA_JUROS_ISOL_PRINCIPAL = 5;
        KERNEL(p8c)(&r);
        for (double v : {r.VA_AMORT_PRI, r.VA_AMORT_JUR_PRI, r.VA_SALDO_DEV_JUR_PRI, r.VA_SALDO_DEV_PRI})
            EXPECT_TRUE(std::isfinite(v));
    }
}

// The record is read and written by byte offset, at any alignment.
TEST(KernelPaymentUse, RecordByByteOffsets) {
    unsigned char bloco[1 + 312 + 8];
    std::memset(bloco, 0xEE, sizeof bloco);
    unsigned char* r = bloco + 1;
    std::memset(r, 0, 312);
    auto poe_d = [&](int offset, double v) { std::memcpy(r + offset, &v, 8); };
    auto poe_i = [&](int offset, int32_t v) { std::memcpy(r + offset, &v, 4); };
    auto le_d = [&](int offset) { double v; std::memcpy(&v, r + offset, 8); return v; };
    auto le_i = [&](int offset) { int32_t v; std::memcpy(&v, r + offset, 4); return v; };
    poe_i(44, 1);              // kind
    poe_d(48, 1000);           // principal paid
    poe_d(56, 800);            // tax balance
    poe_d(64, 800);            // principal as calculated
    poe_d(112, 100);           // late-payment fine
    poe_i(148, 7);             // condition
    poe_i(152, 20000101);      // payment date
    KERNEL(p8c)(reinterpret_cast<Registro_P8*>(r));
    EXPECT_EQ(le_d(156), 800.0);   // principal paid used for the principal
    EXPECT_EQ(le_d(164), 100.0);   // ... for the late-payment fine
    EXPECT_EQ(le_d(244), 900.0);   // used in total
    EXPECT_EQ(le_d(268), 100.0);   // left
    EXPECT_EQ(le_d(300), 800.0);   // principal as calculated, final
    EXPECT_EQ(le_i(308), 0);       // status
    EXPECT_EQ(bloco[0], 0xEE);
    for (std::size_t i = 1 + 312; i < sizeof bloco; ++i) EXPECT_EQ(bloco[i], 0xEE) << "byte after the record";
}

}  // namespace
