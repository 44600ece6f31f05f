// Interest method selection: p41c (the fine run), p42c (subgroup 100) and
// p44c (every subgroup but 100, 117, 135, 457 and 126). Each writes a method
// code "tjm01" to "tjm86" into a 6-byte buffer, or leaves its blank when no
// rule applies, and the date where a SELIC sum starts when the code needs
// one. The steps are tried in order; the first that applies decides.
#include "calculo.h"
#include "interest_selection.h"

namespace calculo {

void escreve_metodo(const Metodo& m, char* code, int32_t* S1, int32_t* S2, int32_t* S3) {
    if (m.codigo == nullptr) return;
    write_text(code, m.codigo);
    if (m.s1 != 0) *S1 = m.s1;
    if (m.s2 != 0 && S2 != nullptr) *S2 = m.s2;
    if (m.s3 != 0 && S3 != nullptr) *S3 = m.s3;
}

namespace {

constexpr const char* kBrancoCinco = "     ";

// Revenue list of 22 codes: SELIC interest from the due date in the fine run.
constexpr int32_t kReceitas22[] = {6094, 6324, 6337, 6340, 6352, 6378, 6380, 6393,
                                   6405, 6418, 6420, 6542, 6555, 6570, 6583, 6596,
                                   6608, 6610, 6623, 6636, 6649, 6651};
// Municipalities of the interest exception of 2012 (revenues 1070 and 2612).
constexpr int32_t kMunicipios2012[] = {8005, 8037, 8055, 8167, 8187, 8195, 8275, 8287, 8291, 8351};

Metodo escolhe_p41(int32_t C, int32_t U, int32_t V, int32_t A, int32_t T, int32_t F, int32_t G,
                   int32_t R, int32_t K, int32_t Y, int32_t L, int32_t D) {
    // 1. Due up to 1987-02-28; band 1 from 1988-01-01.
    if (V <= 19870229) {
        switch (faixa(A, 19880101)) {
            case kFaixa1: return tjm("tjm01");
            case kFaixa2:
                return por_trd(T, {"tjm02", A > F ? "tjm19" : "tjm01", A > F ? "tjm21" : "tjm20"});
            case kFaixa3: case kFaixa5: return por_trd(T, {"tjm03", "tjm22", "tjm23"});
            case kFaixa4:
                return Receita_Especial(C, U, G, R, V, L, D) ? por_trd(T, {"tjm43", "tjm46", "tjm47"})
                                                             : por_trd(T, {"tjm03", "tjm22", "tjm23"});
            default: return kSemCodigo;
        }
    }
    // 2. Due 1987-03-01 to 1991-01-31; band 1 from 1989-01-01.
    if (in(V, 19870301, 19910131)) {
        switch (faixa(A, 19890101)) {
            case kFaixa1: return tjm("tjm04");
            case kFaixa2:
                return por_trd(T, {"tjm05", A > F ? "tjm24" : "tjm04", A > F ? "tjm26" : "tjm25"});
            case kFaixa3: case kFaixa5: return por_trd(T, {"tjm41", "tjm28", "tjm42"});
            case kFaixa4:
                return Receita_Especial(C, U, G, R, V, L, D) ? por_trd(T, {"tjm59", "tjm60", "tjm61"})
                                                             : por_trd(T, {"tjm41", "tjm28", "tjm42"});
            default: return kSemCodigo;
        }
    }
    // 3. Due 1991-02-01 to 1991-12-31; no code for A before 1991-02-01.
    if (in(V, 19910201, 19911231)) {
        const Faixa b = faixa(A, 19910201);
        if (b == kFaixa2) {
            if (A <= F) return por_trd(T, {"tjm07", "tjm04", "tjm09"});
            if (V <= F) return por_trd(T, {"tjm07", "tjm24", "tjm27"});
            return por_trd(T, {"tjm07", "tjm07", "tjm07"});
        }
        const PorTrd comum{"tjm08", V <= F ? "tjm28" : "tjm08", V <= F ? "tjm29" : "tjm08"};
        if (b == kFaixa3 || b == kFaixa5) return por_trd(T, comum);
        if (b == kFaixa4) {
            if (Receita_Especial(C, U, G, R, V, L, D))
                return por_trd(T, {"tjm62", V <= F ? "tjm63" : "tjm62", V <= F ? "tjm64" : "tjm62"});
            return por_trd(T, comum);
        }
        return kSemCodigo;
    }
    // 4. Due 1992 to 1996.
    if (in(V, 19920101, 19961231)) return tjm("tjm09");
    // 5. Due from 1997.
    if (V >= 19970101) {
        if (listed(R, kReceitas22)) return tjm("tjm17");
        if (R == 6907 && ((K == 5 && Y == 1998) || (K == 4 && D / 100 == 199712)))
            return {"tjm79", 19980501, 0, 0};
        return tjm("tjm09");
    }
    return kSemCodigo;
}

Metodo escolhe_p44(int32_t C, int32_t U, int32_t V, int32_t T, int32_t F, int32_t D, int32_t Y,
                   int32_t K, int32_t A, int32_t G, int32_t R, int32_t M, int32_t L, double Z,
                   double X, int32_t J) {
    const bool especial = Receita_Especial(C, U, G, R, V, L, D);
    // 1. Due up to 1987-02-28; band 1 from 1988-01-01, band 5 split at 1997.
    if (V <= 19870231) {
        switch (faixa(A, 19880101)) {
            case kFaixa1: return tjm("tjm01");
            case kFaixa2:
                return por_trd(T, {"tjm02", A > F ? "tjm19" : "tjm01", A > F ? "tjm21" : "tjm20"});
            case kFaixa3: return por_trd(T, {"tjm18", "tjm39", "tjm40"});
            case kFaixa4:
                return especial ? por_trd(T, {"tjm45", "tjm50", "tjm51"})
                                : por_trd(T, {"tjm18", "tjm39", "tjm40"});
            case kFaixa5:
                return A < kInicioFaixa5Selic ? por_trd(T, {"tjm18", "tjm39", "tjm40"})
                                              : por_trd(T, {"tjm74", "tjm75", "tjm76"});
            default: return kSemCodigo;
        }
    }
    // 2. Due 1987-03-01 to 1991-01-31; band 1 from 1988-01-01.
    if (in(V, 19870301, 19910131)) return vencimento_ate_janeiro_1991(A, T, F, especial, 19880101);
    // 3. Due 1991-02-01 to 1991-12-31, with the mid-1991 exception.
    if (in(V, 19910201, 19911231)) {
        const bool W = one_of(G, {368, 359}) && K != 5 && in(D, 19910501, 19910630);
        return vencimento_1991(V, A, T, F, especial, W);
    }
    // 4. Due from 1992.
    if (V >= 19920101) {
        const bool excecao_anual_1995 = one_of(R, {1070, 2050, 2612}) && K == 5 && Y >= 1995;
        const bool selic = V > 19961130
            || (K == 5 && (Y >= 1996 || (Y == 1995 && one_of(R, {1070, 2050, 2612}))))
            || (K != 5 && D > 19941231);
        if (!selic) return caso_ufir(A, especial, ufir_iguais(X, Z));
        if (!excecao_anual_1995) return tjm("tjm17");
        if (one_of(R, {1070, 2612}) && ((K == 5 && Y == 2011) || D == 20110831)
            && in(V, 20120301, 20120630) && listed(M, kMunicipios2012))
            return A >= 20120401 ? Metodo{"tjm85", 20120301, 0, 0} : tjm("tjm09");
        const int32_t Dy = D / 10000;
        const int32_t Am = A / 100;
        if ((J != 0 && Dy < 1997 && Am <= J / 100) || ((J == 0 || D >= 19970101) && A <= L))
            return tjm("tjm09");
        return tjm("tjm65");
    }
    return kSemCodigo;
}

}  // namespace
}  // namespace calculo

using namespace calculo;

extern "C" {

CALCULO_API void p41c(int32_t C, int32_t U, int32_t V, int32_t A, int32_t /*N*/, int32_t T,
                      int32_t F, int32_t G, int32_t R, int32_t K, int32_t Y, int32_t L,
                      int32_t D, int32_t* S1, char* code) {
    write_text(code, kBrancoCinco);
    *S1 = 0;
    escreve_metodo(escolhe_p41(C, U, V, A, T, F, G, R, K, Y, L, D), code, S1, nullptr, nullptr);
}

CALCULO_API void p42c(int32_t A, char* code) { write_text(code, A > 19961231 ? "tjm84" : "tjm10"); }

CALCULO_API void p44c(int32_t C, int32_t U, int32_t V, int32_t T, int32_t F, int32_t D,
                      int32_t Y, int32_t K, int32_t A, int32_t /*N*/, int32_t G, int32_t R,
                      int32_t M, int32_t L, double Z, double X, int32_t J, int32_t* S1,
                      char* code) {
    write_text(code, kBrancoCinco);
    *S1 = 0;
    escreve_metodo(escolhe_p44(C, U, V, T, F, D, Y, K, A, G, R, M, L, Z, X, J), code, S1,
                   nullptr, nullptr);
}

}  // extern "C"
