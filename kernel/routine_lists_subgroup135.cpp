// Conversion routine lists of revenue subgroup 135: p2321c (kind 1), p2322c
// (and the expansion of "tbtfc"), p2323c (and the expansion of "tbufc"),
// p23241c (revenues 211, 2904 and 4181 of 1989), p23242c (the other cases)
// and p2325c (kind 6). First line that holds decides.
#include "calculo.h"
#include "routine_lists.h"

namespace calculo {
namespace {

// ---- p2321c: kind 1, by payment date ----------------------------------------
constexpr LinhaJanela kP2321[] = {
    {{kFirstDate, 19871231}, 21100, nullptr, nullptr},
    {{19880101, 19881231}, 0, "po04c", nullptr},
    {{19890101, 19890131}, 0, "po01c", nullptr},
    {{19890201, 19910204}, 0, "po02c", nullptr},
    {{19910205, 19911231}, 0, "po03c", nullptr},
    {{19920101, 19920604}, 0, "pc01cpu09c", nullptr},
    {{19920605, 19961231}, 0, "pc01cpu03c", nullptr},
    {{19970101, kLastDate}, 0, "pc01cpu11c", nullptr},
};

// ---- p2322c -----------------------------------------------------------------
Escolha escolhe_p2322(int32_t E, int32_t P, int32_t Y, int32_t R) {
    if (P <= 19881231) return recusa(21101);
    if (P < E && P <= 19911231) return lista("pb01c");
    if (in(P, 19890101, 19910204))
        return lista(Y == 1990 && one_of(R, {211, 2904, 4181}) && P <= 19900531 ? "pb05c" : "pb02c");
    if (in(P, 19910205, 19911231)) return lista("pb03c");
    if (in(P, 19920101, 19920604)) return lista("pc02cpu09c");
    if (in(P, 19920605, 19961231)) return lista("pc02cpu03c");
    return lista("pc02cpu11c");
}

// ---- p2323c -----------------------------------------------------------------
// Line 3 of regime 4, shared by regime 6.
Escolha p2323_ate_1994(int32_t L, int32_t PM, int32_t VM) {
    if (PM <= VM) return lista(L <= 19940630 ? "pu06c" : "pu07c");
    return lista("pu09c");
}

Escolha escolhe_p2323(int32_t R, int32_t E, int32_t P, int32_t L, int32_t VM, int32_t Y,
                      int32_t PM, int32_t DM, int32_t V, int32_t O, int32_t F, int32_t T,
                      int32_t D) {
    const bool anual = T == 5;
    // 1. Periods up to 1991.
    if ((anual && Y <= 1991) || (!anual && D <= 19911231)) {
        if (P <= 19881231) return recusa(21069);
        if (P < E) return lista("pu15c");
        if (in(P, 19910201, 19911231)) return lista(VM < 199201 ? "pu01c" : "pu02c");
        if (in(P, 19920101, 19920604)) return lista(PM <= DM ? "pu02c" : "pu09c");
        if (in(P, 19920605, 19920821)) {
            if (P <= L) return lista("pu02c");
            if (R == 2904 && anual && Y == 1991 && V == 19920821) return lista("pu09c");
            return lista("pu03c");
        }
        if (in(P, 19920822, 19940630)) return lista(P <= L ? "pu02c" : "pu03c");
        if (in(P, 19940701, 19941231)) return lista(P <= V ? "pu06c" : "pu03c");
        if (in(P, 19950101, 19961231)) return lista(P <= L ? "pu02c" : "pu10c");
        if (P >= 19970101) return lista("pu11c");
        return kNenhumCaso;
    }
    // 2. Periods of 1992 to mid-1994.
    if ((anual && in(Y, 1992, 1994)) || in(D, 19920101, 19940630)) {
        if (P <= 19881231) return recusa(21070);
        if (P < E) return lista("pu15c");
        if (in(P, 19890101, 19940630)) return lista(PM <= DM ? "pu07c" : "pu09c");
        if (in(P, 19940701, 19941231)) return lista(P <= V ? "pu06c" : "pu09c");
        if (in(P, 19950101, 19961231)) return lista(PM <= DM ? "pu02c" : "pu10c");
        if (P >= 19970101) return lista(PM <= DM ? "pu02c" : "pu11c");
        return kNenhumCaso;
    }
    // 3. Revenues 5320 and 3018 of 1995 due after 1994, origin 1 or late-delivery 2.
    if ((R == 5320 || R == 3018)
        && ((anual && Y == 1995) || (!anual && in(D, 19950101, 19951231))) && V > 19941231
        && (O == 1 || F == 2)) {
        if (P <= 19881231) return recusa(21071);
        if (P < E) return lista("pu15c");
        if (in(P, 19950101, 19951231)) return lista("pu10c");
        if (P >= 19960101) return lista("pu13c");
        return kNenhumCaso;
    }
    // 4. Periods of July to November 1994 (yearly: 1995).
    if ((anual && Y == 1995) || in(D, 19940701, 19941130)) {
        if (P <= 19881231) return recusa(21071);
        if (P < E) return lista("pu15c");
        if (in(P, 19910201, 19941231)) return p2323_ate_1994(L, PM, VM);
        if (in(P, 19950101, 19961231)) return lista(PM <= DM ? "pu07c" : "pu10c");
        if (P >= 19970101) return lista(PM <= DM ? "pu07c" : "pu11c");
        return kNenhumCaso;
    }
    // 5. Outside December 1994 to December 1995.
    if (!in(D, 19941201, 19951231)) {
        if ((anual && Y > 1995) || D >= 19960101) return recusa(21073);
        return kNenhumCaso;
    }
    // 6. December 1994 to December 1995.
    if (P <= 19881231) return recusa(21072);
    if (P < E) return lista("pu15c");
    if (in(P, 19910201, 19950131)) return p2323_ate_1994(L, PM, VM);
    if (in(P, 19950201, 19961231)) return lista(PM <= DM ? "pu07c" : "pu10c");
    if (P >= 19970101) return lista(PM <= DM ? "pu07c" : "pu11c");
    return kNenhumCaso;
}

// ---- p23241c: revenues 211, 2904 and 4181 of 1989 -----------------------------
Escolha escolhe_p23241(int32_t L, int32_t P, int32_t PM, int32_t VM, int32_t V) {
    if (L <= 19890131) return recusa(21102);
    if (in(L, 19890201, 19890331)) {
        if (P <= 19881231) return recusa(21103);
        if (in(P, 19890101, 19910204)) return lista(PM <= VM ? "pm01c" : "pm15c");
        if (in(P, 19910205, 19911231)) return lista("pm18c");
        return lista("pm18cpc05ctbufc");
    }
    if (in(L, 19890401, 19890630)) {
        if (P <= 19881231) return recusa(21104);
        if (in(P, 19890101, 19890512)) return lista("pm01c");
        if (in(P, 19890513, 19910204)) return lista("pm16c");
        if (in(P, 19910205, 19911231)) return lista("pm19c");
        return lista("pm19cpc05ctbufc");
    }
    if (in(L, 19890701, 19910204)) {
        if (P <= 19881231) return recusa(21105);
        if (in(P, 19890101, 19910204)) {
            if (P < 19890513) return lista("pm01c");
            return lista(P <= V ? "pm25c" : "pm22c");
        }
        if (in(P, 19910205, 19911231)) return lista("pm23c");
        return lista("pm23cpc05ctbufc");
    }
    return recusa(21074);  // L from 1991-02-05
}

// ---- p23242c: the other cases --------------------------------------------------
constexpr struct {
    Window vencimento_legal;
    LinhaPorPagamento por_pagamento;
} kP23242Regime1[] = {
    {{kFirstDate, 19791231}, {21106, "pm29c", "pm02c", "pm03c", "pm04c", "pm04cpc05ctbufc"}},
    {{19800101, 19821231}, {21107, "pm30c", "pm11c", "pm12c", "pm13c", "pm13cpc05ctbufc"}},
    {{19830101, 19860228}, {21108, "pm28c", "pm05c", "pm06c", "pm07c", "pm07cpc05ctbufc"}},
    {{19860301, 19890131}, {21109, "pm31c", "pm08c", "pm09c", "pm10c", "pm10cpc05ctbufc"}},
};

Escolha escolhe_p23242(int32_t D, int32_t L, int32_t P, int32_t V, int32_t VM, int32_t PM,
                       int32_t DM, int32_t T, int32_t Y, int32_t R, double X, double Z) {
    const bool anual = T == 5;
    const bool ufir = ufir_iguais(X, Z);

    // 1. Periods up to June 1989, by legal due date.
    if ((anual && Y < 1990) || D <= 19890630) {
        for (const auto& l : kP23242Regime1)
            if (l.vencimento_legal.has(L)) return por_pagamento(l.por_pagamento, P);
        if (in(L, 19890201, 19890630)) {
            if (P <= 19881231) return recusa(21110);
            if (in(P, 19890101, 19910204)) return lista(P <= V ? "pm01c" : "pm15c");
            if (in(P, 19910205, 19911231)) return lista("pm18c");
            return lista("pm18cpc05ctbufc");
        }
        if (in(L, 19890701, 19910131)) {
            if (P <= 19881231) return recusa(21111);
            if (in(P, 19890101, 19910204)) return lista(P <= V ? "pm01c" : "pm14c");
            if (in(P, 19910205, 19911231)) return lista("pm17c");
            return lista("pm17cpc05ctbufc");
        }
        return recusa(21075);  // L from 1991-02-01
    }
    // 2. Periods of July 1989 to January 1991.
    if ((anual && Y == 1990) || (!anual && in(D, 19890701, 19910131))) {
        if (L <= 19890630) return recusa(21112);
        if (in(L, 19890701, 19910131)) {
            if (P <= 19881231) return recusa(21113);
            return lista(P <= V ? "pm01c" : "pc08ctbtfc");
        }
        if (P <= 19881231) return recusa(21114);
        if (in(P, 19890101, 19920102)) return lista("pm01c");
        return lista("pc03ctbufc");
    }
    // 3. Periods of February to December 1991.
    if ((anual && Y == 1991) || (!anual && in(D, 19910201, 19911231))) {
        if (L <= 19911231) {
            if (P <= 19881231) return recusa(21115);
            if (in(P, 19890101, 19920102)) return lista("pm01c");
            return lista(PM <= VM ? "pc03cpm01c" : "pc03ctbufc");
        }
        if (P <= 19881231) return recusa(21116);
        if (in(P, 19890101, 19920102)) return lista("pm01c");
        if (in(P, 19920103, 19920604) && PM <= VM) return lista("pc03cpm01c");
        if (P >= 19920605 && P <= V) return lista("pc03cpm01c");
        return lista(VM < 199201 ? "pc03ctbufc" : "pc06ctbufc");
    }
    // 4. Periods of 1992 to mid-1994.
    if ((anual && in(Y, 1992, 1994)) || (!anual && in(D, 19920101, 19940630))) {
        if (PM <= DM) return lista("pc04cpm01c");
        if (P <= 19941231) return lista(P <= V ? "pc04cpm01c" : "pc04ctbufc");
        return lista(ufir ? "pc04cpm01c" : "pc04ctbufc");
    }
    // 5. Periods of July to November 1994 (yearly: 1995).
    if ((anual && Y == 1995) || (!anual && in(D, 19940701, 19941130))) {
        const bool anual_1995 = one_of(R, {1070, 2050, 2612}) && anual && Y > 1994;
        return lista(PM <= VM || anual_1995 ? "pc04cpm01c" : "pc07ctbufc");
    }
    // 6. Yearly periods, and periods outside December 1994.
    if (anual || !in(D, 19941201, 19941231)) {
        if ((anual && Y > 1995) || D >= 19950101) return recusa(21273);
        return kNenhumCaso;
    }
    // 7. December 1994.
    if (P <= 19950131) return lista(P <= V || ufir ? "pc04cpm01c" : "pc04ctbufc");
    return lista(PM <= DM || ufir ? "pc04cpm01c" : "pc04ctbufc");
}

}  // namespace
}  // namespace calculo

using namespace calculo;

extern "C" {

CALCULO_API void p2321c(int32_t P, int32_t* status, char* list) {
    inicia(status, list);
    aplica(por_janela(kP2321, P, false), status, list);
}

CALCULO_API void p2322c(int32_t E, int32_t P, int32_t Y, int32_t R, int32_t* status, char* list) {
    inicia(status, list);
    aplica(escolhe_p2322(E, P, Y, R), status, list);
}

CALCULO_API void p2323c(int32_t R, int32_t E, int32_t P, int32_t L, int32_t VM, int32_t Y,
                        int32_t PM, int32_t DM, int32_t V, int32_t O, int32_t F, int32_t T,
                        int32_t D, int32_t* status, char* list) {
    inicia(status, list);
    aplica(escolhe_p2323(R, E, P, L, VM, Y, PM, DM, V, O, F, T, D), status, list);
}

CALCULO_API void p23241c(int32_t L, int32_t P, int32_t PM, int32_t VM, int32_t V,
                         int32_t* status, char* list) {
    inicia(status, list);
    aplica(escolhe_p23241(L, P, PM, VM, V), status, list);
}

CALCULO_API void p23242c(int32_t D, int32_t L, int32_t P, int32_t V, int32_t VM, int32_t PM,
                         int32_t DM, int32_t T, int32_t Y, int32_t R, double X, double Z,
                         int32_t* status, char* list) {
    inicia(status, list);
    aplica(escolhe_p23242(D, L, P, V, VM, PM, DM, T, Y, R, X, Z), status, list);
}

// Writes a single blank, and its status only when it refuses.
CALCULO_API void p2325c(int32_t V, int32_t* status, char* list) {
    write_blanks(list, 1);
    aplica(V <= 19871231 ? recusa(21272) : lista("pc09cpr01c"), status, list);
}

}  // extern "C"
