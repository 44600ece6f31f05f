// Monetary update of a payment balance: p7c chooses the update variant
// "p701" to "p732" from the due date D and the payment date A; p7calc
// computes the updated amount of a variant from the amount, two index values,
// the monthly factor tables of 1988 to 1991 and four SELIC percentages.
#include "calculo.h"
#include "debt_kinds.h"
#include "primitive.h"
#include "rules.h"

namespace calculo {
namespace {

// ---- p7c --------------------------------------------------------------------
enum class Tipo { Nenhum, Codigo, PorSubgrupo, TesteMes, Subgrupo135OuTesteMes, TesteTrimestre, Status };

struct Resultado {
    Tipo tipo;
    const char* subgrupo_135;  // Codigo: the code; PorSubgrupo: the code of subgroup 135
    const char* outros;        // PorSubgrupo: the code of any other subgroup
    int32_t status;
};
constexpr Resultado codigo(const char* c) { return {Tipo::Codigo, c, nullptr, 0}; }
constexpr Resultado s135(const char* a, const char* b) { return {Tipo::PorSubgrupo, a, b, 0}; }
constexpr Resultado status(int32_t s) { return {Tipo::Status, nullptr, nullptr, s}; }
constexpr Resultado kNenhum{Tipo::Nenhum, nullptr, nullptr, 0};
constexpr Resultado kTesteMes{Tipo::TesteMes, nullptr, nullptr, 0};
constexpr Resultado kTesteTrimestre{Tipo::TesteTrimestre, nullptr, nullptr, 0};
constexpr Resultado k135OuTesteMes{Tipo::Subgrupo135OuTesteMes, "p701", nullptr, 0};

struct LinhaP7 {
    Window vencimento;   // D
    Window pagamento;    // A
    Resultado resultado;
};

constexpr Window kQualquer{kFirstDate, kLastDate};

// Rows in order; the first whose two windows hold decides.
constexpr LinhaP7 kVariantes[] = {
    {{19880101, 19911231}, {19880101, 19911231}, codigo("p732")},
    {{19880101, 19911231}, kQualquer,            kNenhum},

    {{19920101, 19940731}, {kFirstDate, 19911231}, s135("p730", "p725")},
    {{19920101, 19940731}, {19920101, 19940831},   s135("p719", "p704")},
    {{19920101, 19940731}, {19940901, kLastDate},  status(162)},

    {{19940801, 19940831}, {kFirstDate, 19911231}, s135("p730", "p725")},
    {{19940801, 19940831}, {19920101, 19940731},   s135("p731", "p704")},
    {{19940801, 19940831}, {19940801, 19940828},   s135("p701", "p704")},
    {{19940801, 19940831}, {19940829, 19940831},   codigo("p701")},
    {{19940801, 19940831}, {19940901, kLastDate},  status(163)},

    {{19940901, 19941231}, {kFirstDate, 19911231}, s135("p730", "p725")},
    {{19940901, 19941231}, {19920101, 19940731},   s135("p731", "p704")},
    {{19940901, 19941231}, {19940801, 19940828},   s135("p701", "p704")},
    {{19940901, 19941231}, {19940829, 19941231},   k135OuTesteMes},
    {{19940901, 19941231}, {19950101, kLastDate},  status(248)},

    {{19950101, 19951231}, {kFirstDate, 19911231}, s135("p730", "p725")},
    {{19950101, 19951231}, {19920101, 19940828},   s135("p719", "p704")},
    {{19950101, 19951231}, {19940829, 19941231},   kTesteMes},
    {{19950101, 19951231}, {19950101, 19951231},   kTesteTrimestre},
    {{19950101, 19951231}, {19960101, kLastDate},  status(249)},

    {{19960101, 19971231}, {kFirstDate, 19911231}, codigo("p726")},
    {{19960101, 19971231}, {19920101, 19940828},   s135("p723", "p711")},
    {{19960101, 19971231}, {19940829, 19941231},   codigo("p714")},
    {{19960101, 19971231}, {19950101, 19951231},   codigo("p715")},
    {{19960101, 19971231}, {19960101, 19971231},   codigo("p701")},
    {{19960101, 19971231}, {19980101, kLastDate},  status(250)},

    {kQualquer, {kFirstDate, 19911231}, codigo("p726")},
    {kQualquer, {19920101, 19940828},   s135("p723", "p711")},
    {kQualquer, {19940829, 19941231},   codigo("p714")},
    {kQualquer, {19950101, 19951231},   codigo("p715")},
    {kQualquer, kQualquer,              codigo("p701")},
};

// ---- p7calc -------------------------------------------------------------------
// Monthly factors of 1988 to 1991, by month (rows) and year (columns).
// January 1989 is 0.0 and patched by the date that reads it.
constexpr int32_t kPrimeiroAno = 1988;
constexpr int32_t kUltimoAno = 1991;
constexpr double kFatoresMensais[12][4] = {
    //  1988        1989        1990        1991
    {0.00877425, 0.0,        0.07751117, 0.00804374},  // 1
    {0.0075309,  0.84888456, 0.04965164, 0.00669141},  // 2
    {0.00638428, 0.81938664, 0.02873691, 0.00549061},  // 3
    {0.00550322, 0.77235049, 0.0203404,  0.00491154},  // 4
    {0.0046137,  0.71973767, 0.0203404,  0.00467721},  // 5
    {0.00391721, 0.65466406, 0.01930195, 0.00438434},  // 6
    {0.00327718, 0.52444449, 0.01760966, 0.00395591},  // 7
    {0.00264204, 0.40730389, 0.01589463, 0.00352766},  // 8
    {0.00218965, 0.31490946, 0.01437388, 0.00305108},  // 9
    {0.00176571, 0.23163623, 0.01273715, 0.00263888},  // 10
    {0.00138759, 0.16831582, 0.01120144, 0.00217946},  // 11
    {0.00109328, 0.1190184,  0.00960343, 0.00172316},  // 12
};
constexpr double kJaneiro1989Inicio = 0.00084888;   // dates 1989-01-01 to 1989-01-15
constexpr double kJaneiro1989Fim = 0.84888456;      // dates 1989-01-16 to 1989-01-31

// The factor of the month of a date, false when the date lies outside the
// tables (the variant then computes nothing).
bool fator_mensal(int32_t data, double& fator) {
    if (in(data, 19890101, 19890115)) { fator = kJaneiro1989Inicio; return true; }
    if (in(data, 19890116, 19890131)) { fator = kJaneiro1989Fim; return true; }
    const int32_t ano = data / 10000;
    const int32_t mes = (data / 100) % 100;
    if (!in(ano, kPrimeiroAno, kUltimoAno) || !in(mes, 1, 12)) return false;
    fator = kFatoresMensais[mes - 1][ano - kPrimeiroAno];
    return true;
}

constexpr double k1 = 0.21247797541285635;        // 126.8621 / 597.06
constexpr long double kU = 1.0L / 597.06L;        // 1 / 597.06
constexpr long double kW = 1.0L / 0.8287L;        // 1 / 0.8287
constexpr double kUfirCruzeiro = 597.06;
constexpr double k0_8287 = 0.8287;
constexpr double k0_5618 = 0.5618;
constexpr double k0_001 = 0.001;
constexpr double k1000 = 1000.0;
constexpr double k1_01 = 1.01;

// The percentage factor (p + 100) x 0.01, in extended precision.
double f(double p) { return static_cast<double>((static_cast<long double>(p) + 100.0L) * 0.01L); }

double u_vezes(double X) { return static_cast<double>(kU * X); }

struct Variante {
    double valor;
    bool encerra;   // "return X": no SELIC factor and no final cut
    bool valida;    // false: a zero divisor or a date outside the tables
};
constexpr Variante resultado(double v) { return {v, false, true}; }
constexpr Variante devolve(double X) { return {X, true, true}; }
constexpr Variante kNada{0.0, false, false};

Variante calcula_variante(int32_t variante, int32_t A, int32_t D, double X, double Y, double Z) {
    double T1 = 0.0;
    double T2 = 0.0;
    switch (variante) {
        case 701: return resultado(X);
        case 702: case 717:
            if (Y == 0.0) return kNada;
            return resultado(TRUNC2(X / Y * k1) * Z);
        case 703: case 705:
            if (Z == kUfirCruzeiro) return devolve(X);
            return resultado(TRUNC2(u_vezes(X)) * Z);
        case 704:
            if (Y == Z) return devolve(X);
            if (Y == 0.0) return kNada;
            return resultado(TRUNC2(X / Y) * Z);
        case 706:
            if (Y == Z) return devolve(X);
            if (Y == 0.0) return kNada;
            return resultado(TRUNC2(X / (k0_001 * Y)) * Z);
        case 707: case 708: case 719: case 720: case 721:
            if (Y == 0.0) return kNada;
            return resultado(TRUNC4(X / Y) * Z);
        case 709: case 722:
            if (Y == 0.0) return kNada;
            return resultado(TRUNC2(X / Y * k1) * f(Z));
        case 710: return resultado(TRUNC2(u_vezes(X)) * f(Z));
        case 711: case 714: case 715: case 723:
            if (Y == 0.0) return kNada;
            return resultado(X / Y * k0_8287);
        case 712:
            if (Y == 0.0) return kNada;
            return resultado(TRUNC4(X / Y * k0_8287) * f(Z));
        case 713:
            if (Y == 0.0) return kNada;
            return resultado(TRUNC4(X / (k0_001 * Y) * k0_8287) * f(Z));
        case 716: return resultado(f(Z) * X);
        case 718: return resultado(TRUNC2(u_vezes(X)) * Z);
        case 724: case 729:
            if (!fator_mensal(A, T1)) return kNada;
            return resultado(TRUNC4(static_cast<double>(X * k1000 * T1 * kW)) * Z);
        case 725: case 730:
            if (!fator_mensal(A, T1)) return kNada;
            return resultado(TRUNC4(static_cast<double>(X * T1 * kW)) * Z);
        case 726:
            if (!fator_mensal(A, T1)) return kNada;
            return resultado(X * T1);
        case 727: return resultado(TRUNC4(X * k1_01));
        case 728: return resultado(TRUNC4(f(Z) * X));
        case 731:
            if (Y == 0.0) return kNada;
            return resultado(TRUNC4(X / Y) * k0_5618);
        case 732:
            if (!fator_mensal(A, T1) || !fator_mensal(D, T2) || T2 == 0.0) return kNada;
            return resultado(TRUNC4(TRUNC4(X * T1) / T2));
        default: return kNada;
    }
}

}  // namespace
}  // namespace calculo

using namespace calculo;

extern "C" {

CALCULO_API void p7c(int32_t A, int32_t am_vencimento, int32_t /*am_arrecadacao*/,
                     int32_t tri_seguinte_vencimento, int32_t am_seguinte_arrecadacao,
                     int32_t tri_seguinte_arrecadacao, int32_t subgrupo, int32_t D,
                     int32_t* status_out, char* code) {
    *status_out = 0;
    write_blanks(code, 4);
    const char* teste_mes = am_seguinte_arrecadacao < am_vencimento ? "p720" : "p701";
    const char* teste_trimestre =
        tri_seguinte_arrecadacao < tri_seguinte_vencimento ? "p721" : "p701";
    for (const LinhaP7& l : kVariantes) {
        if (!l.vencimento.has(D) || !l.pagamento.has(A)) continue;
        const Resultado& r = l.resultado;
        switch (r.tipo) {
            case Tipo::Nenhum: break;
            case Tipo::Codigo: write_text(code, r.subgrupo_135); break;
            case Tipo::PorSubgrupo: write_text(code, subgrupo == 135 ? r.subgrupo_135 : r.outros); break;
            case Tipo::TesteMes: write_text(code, teste_mes); break;
            case Tipo::Subgrupo135OuTesteMes:
                write_text(code, subgrupo == 135 ? r.subgrupo_135 : teste_mes);
                break;
            case Tipo::TesteTrimestre: write_text(code, teste_trimestre); break;
            case Tipo::Status: *status_out = r.status; break;
        }
        return;
    }
}

CALCULO_API void p7calc(int32_t in_consolidacao, int32_t tipo_ct, int32_t am_vencimento,
                        int32_t am_arrecadacao, int32_t A, int32_t D, int32_t variante,
                        int32_t subgrupo, double X, double Y, double Z, double P1, double P2,
                        double P3, double P4, double* resultado_out) {
    *resultado_out = 0.0;
    const Variante v = calcula_variante(variante, A, D, X, Y, Z);
    if (!v.valida) return;
    if (v.encerra) {
        *resultado_out = v.valor;
        return;
    }
    double r = v.valor;

    // SELIC factor.
    const bool aplica_selic = (in_consolidacao != 1 && in_consolidacao != 8)
        || (in_consolidacao == 1 && tipo_ct == kTipoCtImposto && A < 20021001 && D < 20021001);
    if (aplica_selic && D > 19951231) {
        const bool mesmo_mes = am_arrecadacao == am_vencimento;
        if (A <= 19951231) r = r * f(P1);
        else if (in(A, 19960101, 19971231)) {
            if (!mesmo_mes) r = r * f(P2);
            else if (subgrupo != 135) r = r * f(P3);
        } else if (!mesmo_mes) r = r * f(P4);
    }
    *resultado_out = finite_or_zero(TRUNC2(r));
}

}  // extern "C"
