// Conversion routine lists by the currency of the debt: p2311c (currency 1),
// p2312c (currency 3, and the expansion of "tbtjc"), p2313c (currency 5, and
// the expansion of "tbujc"), p23141c to p23144c (currency 2) and p2315c
// (currency 6). In every list the first line that holds decides; a case no
// line covers leaves the blank list and status 0.
#include "calculo.h"
#include "routine_lists.h"

namespace calculo {
namespace {

// ---- p2311c: currency 1, by payment date ------------------------------------
constexpr LinhaJanela kP2311[] = {
    {{kFirstDate, 19871231}, 21076, nullptr, nullptr},
    {{19880101, 19881231}, 0, "po04c", nullptr},
    {{19890101, 19890131}, 0, "po01c", nullptr},
    {{19890201, 19910204}, 0, "po02c", nullptr},
    {{19910205, 19911231}, 0, "po03c", nullptr},
    {{19920101, 19921231}, 0, "pc01cpu03c", nullptr},
    {{19930101, 19930731}, 0, "pc01cpu03c", "pc01cpu04c"},
    {{19930803, 19931128}, 0, "pc01cpu03c", "pc01cpu04c"},
    {{19930801, 19930802}, 0, "pc01cpu03c", "pc01cpu05c"},
    {{19931129, 19961231}, 0, "pc01cpu03c", nullptr},
    {{19970101, kLastDate}, 0, "pc01cpu11c", nullptr},
};

// ---- p2312c lines 5 to 9: from 1992, by payment date ------------------------
constexpr LinhaJanela kP2312Desde1992[] = {
    {{19920101, 19921231}, 0, "pc02cpu03c", nullptr},
    {{19930101, 19930731}, 0, "pc02cpu03c", "pc02cpu04c"},
    {{19930803, 19931128}, 0, "pc02cpu03c", "pc02cpu04c"},
    {{19930801, 19930802}, 0, "pc02cpu03c", "pc02cpu05c"},
    {{19931129, 19961231}, 0, "pc02cpu03c", nullptr},
    {{19970101, kLastDate}, 0, "pc02cpu11c", nullptr},
};

Escolha escolhe_p2312(int32_t C, int32_t U, int32_t R, int32_t G, int32_t E, int32_t P,
                      int32_t D, int32_t L, int32_t V) {
    if (P <= 19881231) return recusa(21077);
    if (P < E && P <= 19911231) return lista(L <= 19910204 ? "pb01c" : "pb03c");
    if (in(P, 19890101, 19910204))
        return lista(R == 9152 && in(P, 19890101, 19900430) ? "pb04c" : "pb02c");
    if (in(P, 19910205, 19911231)) return lista("pb03c");
    return por_janela(kP2312Desde1992, P, Receita_Especial(C, U, G, R, V, L, D));
}

// ---- p2313c -----------------------------------------------------------------
// Lines 5 to 10 of regime 1, shared by regime 2.
Escolha p2313_de_1993(bool especial, int32_t K, int32_t P, int32_t V, int32_t PM, int32_t DM) {
    if (in(P, 19930101, 19930731) || in(P, 19930803, 19931128))
        return lista(especial ? "pu04c" : "pu03c");
    if (in(P, 19930801, 19930802)) return lista(especial ? "pu05c" : "pu03c");
    if (in(P, 19931129, 19940630)) return lista("pu03c");
    if (in(P, 19940701, 19941231)) {
        if (P <= V && K == 3) return lista("pu02c");
        if (P <= V && K != 3) return lista("pu06c");
        return lista("pu03c");
    }
    if (in(P, 19950101, 19961231)) return lista(PM <= DM ? "pu02c" : "pu03c");
    if (P >= 19970101) return lista(PM <= DM ? "pu02c" : "pu11c");
    return kNenhumCaso;
}

// Regime 5b, and the first line of regime 5a: the regime of 1995.
Escolha p2313_regime_1995(int32_t P, int32_t E, int32_t L, bool so_antes_de_31_12_1988) {
    if (so_antes_de_31_12_1988 ? P < 19881231 : P <= 19881231) return recusa(21064);
    if (P < E) return lista("pu14c");
    if (P < L) return lista("pu02c");
    if (in(P, 19950101, 19961231)) return lista("pu10c");
    if (P >= 19970101) return lista("pu11c");
    return kNenhumCaso;
}

Escolha escolhe_p2313(int32_t C, int32_t U, int32_t R, int32_t G, int32_t K, int32_t E,
                      int32_t P, int32_t T, int32_t L, int32_t Y, int32_t D, int32_t V,
                      int32_t W, int32_t O, int32_t F, int32_t PM, int32_t DM, int32_t VM,
                      int32_t S) {
    const bool anual = T == 5;
    const bool especial = Receita_Especial(C, U, G, R, V, L, D);

    // Regime 1: periods up to 1991.
    if ((anual && Y <= 1991) || (!anual && D <= 19911231)) {
        if (P <= 19881231) return recusa(21061);
        if (P < E) return lista("pu14c");
        if (in(P, 19890101, 19911231))
            return lista(VM < 199201 || L <= 19920101 ? "pu01c" : "pu02c");
        if (in(P, 19920101, 19921231)) return lista("pu03c");
        return p2313_de_1993(especial, K, P, V, PM, DM);
    }
    // Regime 2: periods of 1992 to mid-1994.
    if ((anual && in(Y, 1992, 1994)) || (!anual && D <= 19940630)) {
        if (P <= 19881231) return recusa(21061);
        if (in(P, 19910701, 19911231) && (G == 117 || G == 457) && Y == 1992
            && in(V, 19910701, 19911231))
            return lista("pu16c");
        if (P < E) return lista("pu14c");
        if (L >= P && L > S) return lista("pu02c");
        if (in(P, 19890101, 19921231)) return lista("pu03c");
        return p2313_de_1993(especial, K, P, V, PM, DM);
    }
    // Regime 3: periods of July to November 1994.
    if (in(D, 19940701, 19941130)) {
        if (P <= 19881231) return recusa(21062);
        if (P < E) return lista("pu14c");
        if (in(P, 19890101, 19940630)) return lista("pu14c");
        if (in(P, 19940701, 19941231)) return lista(P <= V ? "pu02c" : "pu03c");
        if (in(P, 19950101, 19961231)) return lista(PM <= DM ? "pu02c" : "pu10c");
        if (P >= 19970101) return lista(PM <= DM ? "pu02c" : "pu11c");
        return kNenhumCaso;
    }
    // Regime 4: periods of December 1994.
    if (in(D, 19941201, 19941231)) {
        if (P <= 19881231) return recusa(21063);
        if (P < E) return lista("pu14c");
        if (in(P, 19941201, 19950131)) return lista(P <= V ? "pu02c" : "pu03c");
        if (in(P, 19950201, 19961231)) return lista(PM <= DM ? "pu02c" : "pu10c");
        if (P >= 19970101) return lista(PM <= DM ? "pu02c" : "pu11c");
        return kNenhumCaso;
    }
    const bool periodo_1995 = in(D, 19950101, 19951231);
    // Regime 5a: revenue 5338 of 1995 due after 1994, origin 1 or late-delivery 2.
    if (R == 5338 && ((anual && Y == 1995) || (T == 4 && periodo_1995)) && V > 19941231
        && (O == 1 || F == 2)) {
        if (W <= 19941231) return p2313_regime_1995(P, E, L, /*so_antes_de_31_12_1988=*/true);
        if (in(W, 19950101, 19951231)) return lista("pu12c");
        return lista("pu13c");
    }
    // Regime 5b: the other periods of 1995.
    if ((anual && Y == 1995) || periodo_1995)
        return p2313_regime_1995(P, E, L, /*so_antes_de_31_12_1988=*/false);
    if ((anual && Y > 1995) || D >= 19960101) return recusa(21065);
    return kNenhumCaso;
}

// ---- p23141c: currency 2, subgroup 117, yearly period of 1989 ----------------
Escolha escolhe_p23141(int32_t L, int32_t P, int32_t PM, int32_t VM) {
    if (L <= 19881231) return recusa(21081);
    if (in(L, 19890101, 19910203)) {
        if (P <= 19881231) return recusa(21082);
        if (in(P, 19890101, 19910203)) return lista(PM <= VM ? "pm26c" : "pm20c");
        if (in(P, 19910204, 19911231)) return lista("pm21c");
        return lista("pm21cpc05ctbujc");
    }
    if (in(L, 19910204, 19911231)) return P < 19910204 ? recusa(21083) : lista("pc05ctbujc");
    return recusa(21066);
}

// ---- p23142c: currency 2, subgroup 457, yearly period of 1989 ----------------
Escolha escolhe_p23142(int32_t L, int32_t P, int32_t PM, int32_t VM, int32_t V) {
    if (L <= 19890131) return recusa(21084);
    if (in(L, 19890201, 19890331)) {
        if (P <= 19881231) return recusa(21085);
        if (in(P, 19890101, 19910204)) return lista(PM <= VM ? "pm01c" : "pm15c");
        if (in(P, 19910205, 19911231)) return lista("pm18c");
        return lista("pm18cpc05ctbujc");
    }
    if (in(L, 19890401, 19890630)) {
        if (P <= 19881231) return recusa(21086);
        if (in(P, 19890101, 19890331)) return lista("pm01c");
        if (in(P, 19890401, 19910204)) return lista("pm16c");
        if (in(P, 19910205, 19911231)) return lista("pm19c");
        return lista("pm19cpc05ctbujc");
    }
    if (in(L, 19890701, 19910204)) {
        if (P <= 19881231) return recusa(21087);
        if (in(P, 19890101, 19910204)) {
            if (PM < 198905) return lista("pm01c");
            return lista(P <= V ? "pm25c" : "pm22c");
        }
        if (in(P, 19910205, 19911231)) return lista("pm23c");
        return lista("pm23cpc05ctbujc");
    }
    if (L >= 19920101) return recusa(21067);
    return kNenhumCaso;  // L from 1991-02-05 to 1991-12-31
}

// ---- p23143c: currency 2, subgroup 368, legal due date before 1983 -----------
constexpr LinhaPorPagamento kP23143 = {21088, "pm28c", "pm05c", "pm06c", "pm07c", "pm07cpc05ctbujc"};

// ---- p23144c: currency 2, the other cases -------------------------------------
// Regime 1, by legal due date, with the payment windows of LinhaPorPagamento.
// A row may name the list of a payment in 1988 made up to the due date V.
struct LinhaRegime1 {
    Window vencimento_legal;
    LinhaPorPagamento por_pagamento;
    const char* ano_1988_em_dia;
};
constexpr LinhaRegime1 kP23144Regime1[] = {
    {{kFirstDate, 19791231}, {21089, "pm29c", "pm02c", "pm03c", "pm04c", "pm04cpc05ctbujc"}, nullptr},
    {{19800101, 19821231}, {21090, "pm30c", "pm11c", "pm12c", "pm13c", "pm13cpc05ctbujc"}, nullptr},
    {{19830101, 19860228}, {21091, "pm28c", "pm05c", "pm06c", "pm07c", "pm07cpc05ctbujc"}, nullptr},
    {{19860301, 19890131}, {21092, "pm31c", "pm08c", "pm09c", "pm10c", "pm10cpc05ctbujc"}, "pm01c"},
};

Escolha escolhe_p23144(int32_t R, int32_t D, int32_t L, int32_t Y, int32_t T, int32_t P,
                       int32_t VM, int32_t V, int32_t DM, int32_t PM, double X, double Z) {
    const bool anual = T == 5;
    const bool ufir = ufir_iguais(X, Z);

    // 1. Periods up to June 1989.
    if ((anual && Y < 1990) || D <= 19890630) {
        for (const LinhaRegime1& l : kP23144Regime1) {
            if (!l.vencimento_legal.has(L)) continue;
            if (l.ano_1988_em_dia != nullptr && in(P, 19880101, 19881231) && P <= V)
                return lista(l.ano_1988_em_dia);
            return por_pagamento(l.por_pagamento, P);
        }
        if (in(L, 19890201, 19890630)) {
            if (P <= 19881231) return recusa(21093);
            if (in(P, 19890101, 19910204)) return lista(P <= V ? "pm01c" : "pm15c");
            if (in(P, 19910205, 19911231)) return lista("pm18c");
            return lista("pm18cpc05ctbujc");
        }
        if (in(L, 19890701, 19910131)) {
            if (P <= 19881231) return recusa(21094);
            if (in(P, 19890101, 19910204)) {
                if (P <= V) return lista("pm01c");
                if (R == 9152 && P <= 19900430) return lista("pm24c");
                return lista("pm14c");
            }
            if (in(P, 19910205, 19911231)) return lista("pm17c");
            return lista("pm17cpc05ctbujc");
        }
        return recusa(21068);  // L from 1991-02-01
    }
    // 2. Periods of July 1989 to January 1991.
    if ((anual && Y == 1990) || (!anual && in(D, 19890701, 19910131))) {
        if (L <= 19890630) return recusa(21095);
        if (in(L, 19890701, 19910131)) {
            if (P <= 19890630) return recusa(21096);
            if (P > L) return P >= 19890701 ? lista("pc08ctbtjc") : kNenhumCaso;
            return lista("pm01c");
        }
        if (P <= 19881231) return recusa(21097);
        if (in(P, 19890101, 19920102)) return lista("pc04cpm01c");
        return lista(VM < 199201 ? "pc03ctbujc" : "pc06ctbujc");
    }
    // 3. Periods of February to December 1991.
    if ((anual && Y == 1991) || (!anual && in(D, 19910201, 19911231))) {
        if (P <= 19881231) return recusa(21098);
        if (in(P, 19890101, 19910204)) return lista(V < 19910204 ? "pc08cpb02c" : "pm01c");
        if (in(P, 19910205, 19920102)) return lista(V < 19910204 ? "pc08cpb03c" : "pm01c");
        if (V < 19910204) return lista("pc08cpc02ctbujc");
        if (in(V, 19910204, 19911231)) return lista("pc03ctbujc");
        return lista(ufir ? "pc04cpm01c" : "pc04ctbujc");
    }
    // 4. and 5. Yearly periods of 1992 with a payment or due date in 1991.
    if (anual && Y == 1992 && P <= 19911231) return lista("pm01c");
    if (anual && Y == 1992 && one_of(R, {262, 2030, 2372, 1599}) && in(V, 19910101, 19911231))
        return lista("pc03ctbujc");
    // 6. Periods of 1992 to mid-1994.
    if ((anual && in(Y, 1992, 1994)) || in(D, 19920101, 19940630)) {
        if (PM <= DM) return lista("pc04cpm01c");
        if (P <= 19941231) return lista(P <= V ? "pc04cpm01c" : "pc04ctbujc");
        return lista(ufir ? "pc04cpm01c" : "pc04ctbujc");
    }
    // 7. Periods of July to November 1994 (yearly: 1995).
    if ((anual && Y == 1995) || in(D, 19940701, 19941130)) {
        if (P <= 19941231) return lista(P <= V || ufir ? "pc04cpm01c" : "pc04ctbujc");
        const bool anual_1995 = one_of(R, {1070, 2050, 2612}) && anual && Y > 1994;
        return lista(PM <= DM || ufir || anual_1995 ? "pc04cpm01c" : "pc04ctbujc");
    }
    // 8. Outside December 1994.
    if (!in(D, 19941201, 19941231)) {
        if ((anual && Y > 1995) || D >= 19950101) return recusa(21271);
        return kNenhumCaso;
    }
    // 9. December 1994.
    if (P <= 19950131) return lista(P <= V || ufir ? "pc04cpm01c" : "pc04ctbujc");
    return lista(PM <= DM || ufir ? "pc04cpm01c" : "pc04ctbujc");
}

}  // namespace
}  // namespace calculo

using namespace calculo;

extern "C" {

CALCULO_API void p2311c(int32_t C, int32_t U, int32_t R, int32_t G, int32_t P, int32_t D,
                        int32_t L, int32_t V, int32_t* status, char* list) {
    inicia(status, list);
    aplica(por_janela(kP2311, P, Receita_Especial(C, U, G, R, V, L, D)), status, list);
}

CALCULO_API void p2312c(int32_t C, int32_t U, int32_t R, int32_t G, int32_t E, int32_t P,
                        int32_t D, int32_t L, int32_t V, int32_t* status, char* list) {
    inicia(status, list);
    aplica(escolhe_p2312(C, U, R, G, E, P, D, L, V), status, list);
}

// Starts from 37 blanks, not 40.
CALCULO_API void p2313c(int32_t C, int32_t U, int32_t R, int32_t G, int32_t K, int32_t E,
                        int32_t P, int32_t T, int32_t L, int32_t Y, int32_t D, int32_t V,
                        int32_t W, int32_t O, int32_t F, int32_t PM, int32_t DM, int32_t VM,
                        int32_t S, int32_t* status, char* list) {
    *status = 0;
    write_blanks(list, 37);
    aplica(escolhe_p2313(C, U, R, G, K, E, P, T, L, Y, D, V, W, O, F, PM, DM, VM, S), status,
           list);
}

CALCULO_API void p23141c(int32_t L, int32_t P, int32_t PM, int32_t VM, int32_t* status,
                         char* list) {
    inicia(status, list);
    aplica(escolhe_p23141(L, P, PM, VM), status, list);
}

CALCULO_API void p23142c(int32_t L, int32_t P, int32_t PM, int32_t VM, int32_t V,
                         int32_t* status, char* list) {
    inicia(status, list);
    aplica(escolhe_p23142(L, P, PM, VM, V), status, list);
}

CALCULO_API void p23143c(int32_t L, int32_t P, int32_t* status, char* list) {
    inicia(status, list);
    if (L <= 19821231) aplica(por_pagamento(kP23143, P), status, list);
}

CALCULO_API void p23144c(int32_t R, int32_t D, int32_t L, int32_t Y, int32_t T, int32_t P,
                         int32_t VM, int32_t V, int32_t DM, int32_t PM, double X, double Z,
                         int32_t* status, char* list) {
    inicia(status, list);
    aplica(escolhe_p23144(R, D, L, Y, T, P, VM, V, DM, PM, X, Z), status, list);
}

// Writes a single blank, and its status only when it refuses.
CALCULO_API void p2315c(int32_t V, int32_t* status, char* list) {
    write_blanks(list, 1);
    aplica(V <= 19871231 ? recusa(21270) : lista("pc09cpr01c"), status, list);
}

}  // extern "C"
