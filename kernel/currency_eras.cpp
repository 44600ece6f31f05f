// p9c: an amount in the currency in force at one date, expressed in the
// currency in force at a later date, across the monetary reforms of
// 1967-02-13, 1986-02-28, 1989-01-16 and 1993-08-01 (each divided amounts by
// 1000) and of 1994-07-01 (which divided them by 2750).
//
// The factor of a cell is built by that rule for every pair of eras: 1 when
// the second date falls in the same or an earlier era, else the product of
// 1/1000 or 1/2750 for each reform passed, held in extended precision; the
// product with the amount is stored as a double and not cut.
#include "calculo.h"
#include "rules.h"

#include <array>

namespace calculo {
namespace {

// Monetary eras by date (both ends included) and the divisor of the reform
// that opens each one. The era numbers are the statuses p9c writes.
struct Era {
    int32_t numero;
    Window datas;
    long double divisor_da_reforma;
};
constexpr Era kEras[] = {
    {2, {kFirstDate, 19670212}, 1.0L},
    {3, {19670213, 19860227}, 1000.0L},
    {4, {19860228, 19890115}, 1000.0L},
    {5, {19890116, 19930731}, 1000.0L},
    {7, {19930801, 19940630}, 1000.0L},
    {8, {19940701, kLastDate}, 2750.0L},
};
constexpr std::size_t kNumEras = std::size(kEras);

using Tabela = std::array<std::array<long double, kNumEras>, kNumEras>;

constexpr Tabela monta_fatores() {
    Tabela t{};
    for (std::size_t de = 0; de < kNumEras; ++de)
        for (std::size_t para = 0; para < kNumEras; ++para) {
            long double f = 1.0L;
            for (std::size_t r = de + 1; r <= para; ++r) f = f / kEras[r].divisor_da_reforma;
            t[de][para] = f;
        }
    return t;
}
constexpr Tabela kFatores = monta_fatores();

// The cells the rule shares with the published table.
static_assert(kFatores[0][1] == 1.0L / 1000.0L);
static_assert(static_cast<double>(kFatores[0][5]) == 3.6363636363636364e-16);
static_assert(static_cast<double>(kFatores[2][5]) == 3.6363636363636364e-10);
static_assert(static_cast<double>(kFatores[4][5]) == 0.0003636363636363636);
static_assert(kFatores[5][0] == 1.0L && kFatores[3][3] == 1.0L);

constexpr int32_t kPrimeiraData = 19421101;
constexpr int32_t kStatusPrimeiraNaoAnterior = 21118;
constexpr int32_t kStatusPrimeiraAntes1942 = 21119;
constexpr int32_t kStatusSegundaAntes1942 = 21138;
// From era 5 to 1993-08-01 .. 1994-06-30 the status says so.
constexpr int32_t kStatusEra5ParaCruzeiroReal = 6;

std::size_t era_de(int32_t data) {
    for (std::size_t i = 0; i < kNumEras; ++i)
        if (kEras[i].datas.has(data)) return i;
    return kNumEras - 1;  // unreachable: the windows cover every integer
}

}  // namespace
}  // namespace calculo

using namespace calculo;

extern "C" CALCULO_API void p9c(int32_t data1, int32_t data2, double valor, int32_t* status,
                                double* convertido) {
    int32_t s = 1;
    if (data1 < kPrimeiraData) s = kStatusPrimeiraAntes1942;
    if (data2 < kPrimeiraData) s = kStatusSegundaAntes1942;
    if (data1 >= data2) s = kStatusPrimeiraNaoAnterior;
    (void)s;  // replaced by the era below, as every date has one

    const std::size_t de = era_de(data1);
    const std::size_t para = era_de(data2);
    s = kEras[de].numero;
    if (kEras[de].numero == 5 && kEras[para].numero == 7) s = kStatusEra5ParaCruzeiroReal;
    *status = s;
    *convertido = static_cast<double>(static_cast<long double>(valor) * kFatores[de][para]);
}
