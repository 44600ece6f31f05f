// tjmc: the interest of one part of a debt by the method of its interest
// composition (1 to 86, all but 6, 38 and 58).
//
// Rates are hundredths of a percent (100 is 1 %). A method sums some of its
// rates r1..r5 into the interest part I and takes one as the TRD part T; its
// form says on which amount they fall (A, or Ar in the return currency) and
// how the results are converted with the factor k:
//   direct       P = I            D = T      O = I + T        (PR, DR, OR 0)
//   direct + J   P = I + J        O = I + J                   (D, PR, DR, OR 0)
//   converted    P = c(I)  PR = I  D = c(T)  DR = T  O = c(I+T)  OR = I+T
//   converted+J  as converted, P and O plus J, PR = I + J, OR = (I + J) + T
//   thousandth   as converted with c'(v) = TRUNC2(TRUNC2(v k) 0.001)
//   mixed        P = i(a, A) + c(I)  D = c(T)  O = i(a, A) + c(I+T)  (returns 0)
//   mixed+return as mixed, PR = I, DR = T, OR = I + T
// i(x+y, X) = TRUNC2((x+y) X 0.0001), c(v) = TRUNC2(v k),
// u(x, S) = TRUNC2((1/597.06) S x 0.0001), J = TRUNC2(0.0001 r6 A).
// With currency code 2 a method marked split takes its first interest rate
// off the amount and applies it to the debt balance S.
// Sums and products are carried in extended precision until a value is
// handed to TRUNC2 or stored; 1/597.06, 0.0001 and 0.001 are extended
// constants.
#include "calculo.h"
#include "primitive.h"

#include <array>

namespace calculo {
namespace {

enum class Forma { Direta, DiretaComJ, Convertida, ConvertidaComJ, Milesimo, Mista, MistaComRetorno };

// Rate numbers 1..6 in the order they are summed; 0 ends the list.
struct Taxas {
    int8_t r[3] = {0, 0, 0};
    constexpr bool vazia() const { return r[0] == 0; }
};
constexpr Taxas tx(int8_t a, int8_t b = 0, int8_t c = 0) { return Taxas{{a, b, c}}; }
constexpr Taxas kVazia{};

struct Linha {
    std::array<int, 8> numeros;  // method numbers of the row (0 fills)
    Forma forma;
    Taxas I;
    Taxas T;
    bool divide;       // split with currency code 2
    int8_t a;          // mixed forms: the rate applied directly to A
};

using F = Forma;
constexpr Linha kMetodos[] = {
    {{1, 11, 20, 31},                 F::Direta,          tx(1, 2),    kVazia, true,  0},
    {{2, 19, 30},                     F::Direta,          tx(1, 3),    tx(2),  true,  0},
    {{12},                            F::Direta,          tx(2, 3),    tx(1),  true,  0},
    {{21, 32},                        F::Direta,          tx(1, 2),    tx(3),  true,  0},
    {{3, 22},                         F::ConvertidaComJ,  tx(1, 3),    tx(2),  true,  0},
    {{23},                            F::ConvertidaComJ,  tx(1, 2),    tx(3),  true,  0},
    {{4, 25, 65, 78, 79, 80, 83, 85}, F::Direta,          tx(1),       kVazia, false, 0},
    {{5, 24},                         F::Direta,          tx(2),       tx(1),  false, 0},
    {{26},                            F::Direta,          tx(1),       tx(2),  false, 0},
    {{7, 27},                         F::Direta,          kVazia,      tx(1),  false, 0},
    {{8},                             F::ConvertidaComJ,  kVazia,      tx(1),  false, 0},
    {{9, 17},                         F::DiretaComJ,      tx(1),       kVazia, false, 0},
    {{10, 16},                        F::Convertida,      tx(1),       kVazia, false, 0},
    {{13},                            F::Convertida,      tx(3, 4, 2), tx(1),  true,  0},
    {{18},                            F::Convertida,      tx(1, 4, 3), tx(2),  true,  0},
    {{33},                            F::Convertida,      tx(2, 4, 1), tx(3),  true,  0},
    {{34},                            F::Convertida,      tx(2, 3, 1), tx(4),  true,  0},
    {{39},                            F::Convertida,      tx(1, 4, 2), tx(3),  true,  0},
    {{40},                            F::Convertida,      tx(1, 3, 2), tx(4),  true,  0},
    {{14},                            F::Convertida,      tx(3, 2),    tx(1),  false, 0},
    {{35},                            F::Convertida,      tx(3, 1),    tx(2),  false, 0},
    {{36},                            F::Convertida,      tx(2, 1),    tx(3),  false, 0},
    {{15, 37},                        F::Convertida,      tx(1),       tx(2),  false, 0},
    {{28, 41},                        F::ConvertidaComJ,  tx(2),       tx(1),  false, 0},
    {{42},                            F::ConvertidaComJ,  tx(1),       tx(2),  false, 0},
    {{29},                            F::ConvertidaComJ,  kVazia,      tx(1),  false, 0},
    {{43, 46},                        F::Milesimo,        tx(1, 3),    tx(2),  true,  0},
    {{47},                            F::Milesimo,        tx(1, 2),    tx(3),  true,  0},
    {{44},                            F::Milesimo,        tx(3, 4, 2), tx(1),  true,  0},
    {{45},                            F::Milesimo,        tx(1, 4, 3), tx(2),  true,  0},
    {{48},                            F::Milesimo,        tx(2, 4, 1), tx(3),  true,  0},
    {{50},                            F::Milesimo,        tx(1, 4, 2), tx(3),  true,  0},
    {{51},                            F::Milesimo,        tx(1, 3, 2), tx(4),  true,  0},
    {{49},                            F::Milesimo,        tx(2, 5, 1), tx(4),  true,  0},  // own split form
    {{52},                            F::Milesimo,        tx(3, 2),    tx(1),  false, 0},
    {{55},                            F::Milesimo,        tx(3, 1),    tx(2),  false, 0},
    {{56},                            F::Milesimo,        tx(2, 1),    tx(3),  false, 0},
    {{53, 57, 61},                    F::Milesimo,        tx(1),       tx(2),  false, 0},
    {{59, 60, 63},                    F::Milesimo,        tx(2),       tx(1),  false, 0},
    {{54},                            F::Milesimo,        tx(1),       kVazia, false, 0},
    {{62, 64},                        F::Milesimo,        kVazia,      tx(1),  false, 0},
    {{66},                            F::Mista,           tx(3, 4, 2), tx(1),  true,  5},
    {{67},                            F::Mista,           tx(2, 4, 1), tx(3),  true,  5},
    {{68},                            F::Mista,           tx(2, 3, 1), tx(4),  true,  5},
    {{74},                            F::Mista,           tx(1, 4, 3), tx(2),  true,  5},
    {{75},                            F::Mista,           tx(1, 4, 2), tx(3),  true,  5},
    {{76},                            F::Mista,           tx(1, 3, 2), tx(4),  true,  5},
    {{69},                            F::MistaComRetorno, tx(3, 2),    tx(1),  false, 4},
    {{70},                            F::MistaComRetorno, tx(3, 1),    tx(2),  false, 4},
    {{71},                            F::MistaComRetorno, tx(2, 1),    tx(3),  false, 4},
    {{72, 73},                        F::Mista,           tx(1),       tx(2),  false, 3},
    {{77},                            F::Mista,           tx(1),       kVazia, false, 2},
    {{81},                            F::Direta,          tx(1),       kVazia, false, 0},  // PR = i(r1, Ar)
    {{82, 84},                        F::Direta,          tx(1, 2),    kVazia, false, 0},
    {{86},                            F::Direta,          tx(1, 2),    kVazia, false, 0},  // sum stored first
};

constexpr int kUltimoMetodo = 86;
constexpr int kMetodo8 = 8;     // PR = Jr and OR = T + Jr
constexpr int kMetodo49 = 49;   // split: i(r3 + r1, Ar) + u(r2, S)
constexpr int kMetodo81 = 81;   // PR = OR = i(r1, Ar)
constexpr int kMetodo86 = 86;   // s = r1 + r2 stored as a double first
constexpr int32_t kMoedaDividida = 2;

// Row index of each method number, -1 where there is none.
constexpr std::array<int, kUltimoMetodo + 1> monta_indice() {
    std::array<int, kUltimoMetodo + 1> idx{};
    for (int& i : idx) i = -1;
    for (int l = 0; l < static_cast<int>(std::size(kMetodos)); ++l)
        for (int n : kMetodos[l].numeros)
            if (n != 0) idx[n] = l;
    return idx;
}
constexpr std::array<int, kUltimoMetodo + 1> kIndice = monta_indice();

constexpr int conta_metodos() {
    int n = 0;
    for (int i : kIndice) n += i >= 0 ? 1 : 0;
    return n;
}
static_assert(conta_metodos() == 83, "every method from 1 to 86 except 6, 38 and 58");
static_assert(kIndice[0] < 0 && kIndice[6] < 0 && kIndice[38] < 0 && kIndice[58] < 0);

constexpr long double kDezMilesimo = 0.0001L;
constexpr long double kMilesimo = 0.001L;
constexpr long double kU = 1.0L / 597.06L;

double d(long double x) { return static_cast<double>(x); }

struct Calculo {
    double r[7];   // r[1]..r[6]
    double A, Ar, S, k;

    long double soma(const Taxas& t, int a_partir = 0) const {
        long double s = 0.0L;
        bool primeira = true;
        for (int i = a_partir; i < 3 && t.r[i] != 0; ++i) {
            s = primeira ? static_cast<long double>(r[t.r[i]]) : s + r[t.r[i]];
            primeira = false;
        }
        return s;
    }
    // i(rates, X)
    double i(const Taxas& t, double X, int a_partir = 0) const {
        if (a_partir >= 3 || t.r[a_partir] == 0) return 0.0;
        return TRUNC2(d(soma(t, a_partir) * X * kDezMilesimo));
    }
    double u(int taxa) const { return TRUNC2(d(kU * S * r[taxa] * kDezMilesimo)); }
    double c(long double v) const { return TRUNC2(d(v * k)); }
    double c_milesimo(long double v) const { return TRUNC2(d(TRUNC2(d(v * k)) * kMilesimo)); }
};

}  // namespace
}  // namespace calculo

using namespace calculo;

extern "C" CALCULO_API void tjmc(int32_t metodo, double r1, double r2, double r3, double r4,
                                 double r5, double r6, double S, double k, int32_t moeda,
                                 double* va_parcela, double* va_parcela_retorno,
                                 double* va_juros_trd, double* va_juros_trd_retorno,
                                 double* va_total, double* va_total_retorno,
                                 double* va_juros_tx_6) {
    *va_juros_tx_6 = 0.0;
    if (metodo < 1 || metodo > kUltimoMetodo || kIndice[metodo] < 0) return;
    const Linha& m = kMetodos[kIndice[metodo]];

    const double A = *va_parcela;
    const double Ar = *va_parcela_retorno;
    const Calculo calc{{0.0, r1, r2, r3, r4, r5, r6}, A, Ar, S, k};
    const bool direta = m.forma == Forma::Direta || m.forma == Forma::DiretaComJ;
    const double base = direta ? A : Ar;
    const bool dividida = m.divide && moeda == kMoedaDividida;

    // The interest part I and the TRD part T.
    double I = 0.0;
    if (metodo == kMetodo86) {
        const double s = r1 + r2;
        I = TRUNC2(d(static_cast<long double>(s) * A * kDezMilesimo));
    } else if (!dividida) {
        I = calc.i(m.I, base);
    } else if (metodo == kMetodo49) {
        I = d(static_cast<long double>(calc.i(tx(3, 1), Ar)) + calc.u(2));
    } else if (direta) {
        I = d(static_cast<long double>(calc.i(m.I, A, 1)) + calc.i(tx(m.I.r[0]), S));
    } else {
        I = d(static_cast<long double>(calc.i(m.I, Ar, 1)) + calc.u(m.I.r[0]));
    }
    const double T = calc.i(m.T, base);
    const double J = TRUNC2(d(kDezMilesimo * r6 * A));
    const long double IT = static_cast<long double>(I) + T;

    double P = 0, PR = 0, D = 0, DR = 0, O = 0, OR = 0;
    switch (m.forma) {
        case Forma::Direta:
            P = I; D = T; O = d(IT);
            break;
        case Forma::DiretaComJ:
            P = d(static_cast<long double>(I) + J); O = P;
            *va_juros_tx_6 = J;
            break;
        case Forma::Convertida:
            P = calc.c(I); PR = I; D = calc.c(T); DR = T; O = calc.c(IT); OR = d(IT);
            break;
        case Forma::ConvertidaComJ:
            P = d(static_cast<long double>(calc.c(I)) + J);
            PR = d(static_cast<long double>(I) + J);
            D = calc.c(T);
            DR = T;
            O = d(static_cast<long double>(calc.c(IT)) + J);
            OR = d(static_cast<long double>(I) + J + T);
            *va_juros_tx_6 = J;
            break;
        case Forma::Milesimo:
            P = calc.c_milesimo(I); PR = I; D = calc.c_milesimo(T); DR = T;
            O = calc.c_milesimo(IT); OR = d(IT);
            break;
        case Forma::Mista:
        case Forma::MistaComRetorno: {
            const double ia = calc.i(tx(m.a), A);
            P = d(static_cast<long double>(ia) + calc.c(I));
            D = calc.c(T);
            O = d(static_cast<long double>(ia) + calc.c(IT));
            if (m.forma == Forma::MistaComRetorno) {
                PR = I; DR = T; OR = d(IT);
            }
            break;
        }
    }
    if (metodo == kMetodo8) {
        const double Jr = TRUNC2(d(kDezMilesimo * r6 * Ar));
        PR = Jr;
        OR = d(static_cast<long double>(T) + Jr);
    }
    if (metodo == kMetodo81) {
        PR = calc.i(tx(1), Ar);
        OR = PR;
    }

    *va_parcela = finite_or_zero(P);
    *va_parcela_retorno = finite_or_zero(PR);
    *va_juros_trd = finite_or_zero(D);
    *va_juros_trd_retorno = finite_or_zero(DR);
    *va_total = finite_or_zero(O);
    *va_total_retorno = finite_or_zero(OR);
}
