// Fine value and reduction rules: p1c (fine of the old regime on the
// converted balance?), p12c (a percentage of an amount), p5c (the charge of
// an instalment plan of 1994 and 1995) and p22c (the reduction percentage of
// the ex-officio fine and the reduced fine).
#include "calculo.h"
#include "debt_kinds.h"
#include "primitive.h"
#include "rules.h"

namespace calculo {
namespace {

// ---- p22c code lists ---------------------------------------------------------
// Step 1: payment revenues whose consolidated payment keeps the whole fine.
constexpr int32_t kReceitasPagamentoSemReducao[] = {
    7538, 7540, 7553, 7566, 7581, 7594, 7619, 7621, 7634, 7647, 7650, 7662, 7363, 7389, 7391, 7416,
    7429, 7431, 7444, 7457, 7460, 7485, 7498, 7512, 7525, 7880, 8050, 8944, 8957, 6648, 8047, 8811};
// Step 2: revenues without reduction under conditions 1, 2 and 7.
constexpr int32_t kReceitasSemReducao[] = {300, 2185, 4262, 4288, 5132, 6841, 5572};
// Step 3.1: fine records of these revenues follow their own scale.
constexpr int32_t kReceitasMultaPropria[] = {6542, 6555, 6570, 6583, 6596, 6608, 6610, 6623, 6636,
                                             6649, 6651, 3495, 3711, 7036, 7940, 8211, 8224, 8237,
                                             8240, 8252, 8265, 8278, 8293, 8619, 8660};
// Subgroups with the reduction of the old regime.
constexpr int32_t kSubgruposAntigos[] = {135, 117, 457, 126, 359, 368, 377};

// A row of a scale by payment condition.
struct Faixa {
    std::initializer_list<int32_t> condicoes;
    int32_t percentual;
};

constexpr bool condicao_entre(int32_t C, int32_t de, int32_t ate) { return in(C, de, ate); }

// Looks C up in a scale; false when no row names it.
template <std::size_t N>
bool pela_condicao(const Faixa (&escala)[N], int32_t C, int32_t& pct) {
    for (const Faixa& f : escala)
        if (one_of(C, f.condicoes)) {
            pct = f.percentual;
            return true;
        }
    return false;
}

// Step 3.1: revenues with their own scale for the fine record.
const Faixa kEscalaMultaPropria[] = {
    {{36, 40, 41, 45}, 25},
    {{9, 10, 11, 14, 15, 16, 20, 21, 22, 26, 27, 28, 35, 39, 42}, 30},
    {{34, 38, 43}, 35},
    {{33, 37, 44}, 40},
    {{32}, 45},
    {{46}, 50},
};
// Step 3.2: the other fine records (conditions 10 to 31 give 0 as well).
const Faixa kEscalaMulta[] = {
    {{0, 3}, 0},
    {{36, 40}, 20},
    {{35, 39}, 25},
    {{34, 38}, 30},
    {{33, 37}, 35},
    {{4, 32, 41, 42, 43, 44}, 40},
    {{8}, 50},
    {{45}, 60},
    {{9}, 80},
    {{46}, 100},
};
// Step 4.1: tax records with no tax balance left (conditions 10 to 31 give 0).
const Faixa kEscalaSemSaldo[] = {
    {{36, 40}, 20},
    {{35, 39}, 25},
    {{34, 38}, 30},
    {{33, 37}, 35},
    {{32, 41, 42, 43, 44}, 40},
};
// Step 4.2: tax records.
const Faixa kEscalaImposto[] = {
    {{6}, 100},
    {{5}, 50},
    {{35, 39, 42}, 70},
    {{9, 16, 22, 28, 34, 38, 43}, 80},
    {{33, 37}, 90},
    {{10, 11, 14, 15, 20, 21, 26, 27, 32, 44, 46}, 100},
    {{4, 13, 41}, 40},
    {{8}, 50},
    {{12, 36, 40, 45}, 60},
    {{0, 3}, 0},
};

struct Entradas22 {
    int32_t C, F, R, G, IMP, PEPAR, CI, CI30, CJ, CJ30, DF, RP, T, Y, K, D, PP, PP30, VT, VF, P;
    double SI;
    int32_t IC, RPG;
};

// The plan test (P, PP, DF, CI).
bool teste_plano(int32_t P, int32_t PP, int32_t DF, int32_t CI) {
    if (P < 19920101) return false;
    if (PP >= 19920101) return true;
    const bool ambos_zero = DF == 0 && CI == 0;
    if (DF < 19920101 && CI < 19920101 && !ambos_zero) return false;
    return true;
}

// The 30 % rule.
int32_t regra_30(const Entradas22& e) {
    if (one_of(e.G, {144, 340})) return 30;
    if (listed(e.G, kSubgruposAntigos)) return e.VF < 19910830 ? 50 : 30;
    return e.P > 19910729 ? 30 : 0;
}

// Step 3.3: a fine record of a condition no scale names, by the late-delivery
// indicator. True when the percentage is settled (at 0).
bool multa_atraso_entrega(const Entradas22& e) {
    const bool antes_2001 = e.P < 20011227 && e.VF < 20011227;
    if (e.F == 1 && antes_2001 && one_of(e.R, {5338, 1345, 2170, 5320, 6907, 7130})) return true;
    if (e.F == 0 && antes_2001 && one_of(e.R, {2170, 1345})) return true;
    if (e.F == 2
        && ((e.R == 5320 && e.D >= 19940101) || (e.R == 5338 && e.D >= 19940101 && antes_2001)
            || (antes_2001 && one_of(e.R, {1345, 2170})) || one_of(e.R, {6907, 7130})))
        return true;
    return false;
}

int32_t percentual_reducao(const Entradas22& e) {
    int32_t pct = 0;
    // 1. Consolidated payment of listed payment revenues.
    if (e.IC == 1 && one_of(e.C, {1, 7, 9, 10, 14, 20, 26}) && listed(e.RPG, kReceitasPagamentoSemReducao))
        return 0;
    // 2. Conditions 1, 2 and 7 without reduction.
    if (one_of(e.C, {1, 2, 7})
        && (listed(e.R, kReceitasSemReducao) || e.P < 19910629 || (e.R == 3738 && e.Y == 1987)))
        return 0;
    if (e.K == kTipoCtMultaIsolada) {
        // 3. The fine record.
        if (listed(e.R, kReceitasMultaPropria)) return pela_condicao(kEscalaMultaPropria, e.C, pct) ? pct : 0;
        if (condicao_entre(e.C, 10, 31)) return 0;
        if (pela_condicao(kEscalaMulta, e.C, pct)) return pct;
        if (multa_atraso_entrega(e)) return 0;
    } else {
        // 4. The other records.
        if (e.SI == 0.0) {
            if (condicao_entre(e.C, 10, 31)) return 0;
            if (pela_condicao(kEscalaSemSaldo, e.C, pct)) return pct;
        }
        if (pela_condicao(kEscalaImposto, e.C, pct)) return pct;
    }
    // 5. Relief of 1993.
    const bool periodo_1993 = (e.T == 5 && e.Y <= 1992)
        || (e.K == kTipoCtImpostoComMulta && (e.D <= 19921130 || e.VT <= 19921130))
        || (e.K == kTipoCtMultaIsolada && (e.D <= 19921130 || e.VF <= 19921230));
    const bool pagamento_1993 = in(e.P, 19930426, 19931031)
        || (e.PEPAR == 1 && in(e.PP, 19930426, 19931031)
            && ((e.CI == 0 && e.DF == 0) || (e.CI != 0 && e.P <= e.CI30) || (e.RP != 0 && e.P < e.RP)));
    if (one_of(e.G, {359, 377, 457}) && periodo_1993 && pagamento_1993) return 50;

    const bool plano = teste_plano(e.P, e.PP, e.DF, e.CI);
    // 6. Conditions 1, 5, 6 and 7.
    if (one_of(e.C, {1, 5, 6, 7})) {
        if (e.P <= e.VF) {  // paid on time
            if (one_of(e.G, {144, 340}) || listed(e.G, kSubgruposAntigos)) return 50;
            return e.P > 19910729 ? 50 : 0;
        }
        if (e.PEPAR == 1 && plano) {
            if (e.RP != 0 && e.P >= e.RP) return 0;
            if (e.PP <= e.VF) return e.CI == 0 || e.P <= e.CI30 ? 40 : 0;
            if (!(e.IMP == 1 && (e.CJ == 0 || e.PP <= e.CJ30))) return 0;
            if ((e.CJ == 0 && e.P <= e.PP30) || e.P <= e.CJ30) return regra_30(e);
            return e.CI == 0 || e.P <= e.CI30 ? 20 : 0;
        }
        if (e.PEPAR == 1) {
            if (e.IMP == 1 && ((e.CJ == 0 && e.P <= e.PP30) || e.P <= e.CJ30)) return regra_30(e);
            return 0;
        }
        if (e.IMP == 1 && (e.CJ == 0 || e.P <= e.CJ30)) return regra_30(e);
        return 0;
    }
    // 7. The remaining conditions below 10.
    if (e.C < 10 && plano && (e.RP == 0 || e.P < e.RP)) {
        if (e.PP > e.VF) return e.IMP == 1 && (e.CJ30 == 0 || e.PP <= e.CJ30) ? 20 : 0;
        return 40;
    }
    // 8. Any other case: no reduction.
    return 0;
}

}  // namespace
}  // namespace calculo

using namespace calculo;

extern "C" {

CALCULO_API void p1c(int32_t M, int32_t G, int32_t VF, int32_t* flag) {
    *flag = (M == 2 || M == 6) && VF <= 19881002 && G != 439 ? 1 : 0;
}

CALCULO_API void p12c(double v, double p, double* resultado) { *resultado = (v * p) * 0.01; }

CALCULO_API void p5c(int32_t n, int32_t PP, int32_t DF, int32_t VC, double v, double* encargo) {
    const bool cobra = (PP <= 19950331 && DF == 0 && VC > 19941031)
        || (PP <= 19950331 && in(DF, 19950101, 19950830) && VC > 19941031)
        || (in(PP, 19950401, 19950830) && (DF == 0 || DF <= 19950830));
    // 2n - 30 in double: exact for every 32-bit n, no integer overflow.
    const double percentual = 2.0 * static_cast<double>(n) - 30.0;
    *encargo = cobra ? TRUNC2((percentual * v) * 0.01) : 0.0;
}

CALCULO_API void p22c(int32_t C, int32_t /*cd_parcela*/, int32_t F, int32_t R, int32_t G,
                      int32_t IMP, int32_t PEPAR, int32_t CI, int32_t CI30, int32_t CJ,
                      int32_t CJ30, int32_t DF, int32_t RP, int32_t T, int32_t Y, int32_t K,
                      int32_t D, int32_t PP, int32_t PP30, int32_t VT, int32_t VF, int32_t P,
                      double SI, double SM, int32_t IC, int32_t RPG, double* multa_reduzida,
                      double* multa_sem_reducao, int32_t* pe_reducao) {
    *multa_sem_reducao = SM;
    const Entradas22 e{C, F, R, G, IMP, PEPAR, CI, CI30, CJ, CJ30, DF, RP, T, Y, K, D, PP, PP30,
                       VT, VF, P, SI, IC, RPG};
    const int32_t pct = percentual_reducao(e);
    *pe_reducao = pct;
    *multa_reduzida = TRUNC2(SM - (pct * SM) * 0.01);
}

}  // extern "C"
