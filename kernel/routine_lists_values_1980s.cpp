// Conversion routine lists of amounts of 1980 to 1988 (the "pv" conversions):
// p2331c (subgroups other than 368), p2332c (subgroup 368) and p2333c
// (values of 1983 to 1988). T0 tax due date, B the date 30 days before the
// reference date, AM the payment year-month, NM the year-month after the due
// date, VM the due year-month.
#include "calculo.h"
#include "routine_lists.h"

namespace calculo {
namespace {

// The windows of B shared by the three lists.
struct JanelasB {
    const char* ate_28_02_1986;   // B up to 1986-02-28 (from the list's first date)
    const char* ate_04_03_1987;   // B 1986-03-01 to 1987-03-04
    const char* ate_02_10_1988;   // B 1987-03-05 to 1988-10-02
    int32_t depois;               // B from 1988-10-03: status
};

Escolha por_b(const JanelasB& j, int32_t B) {
    if (B <= 19860228) return lista(j.ate_28_02_1986);
    if (in(B, 19860301, 19870304)) return lista(j.ate_04_03_1987);
    if (in(B, 19870305, 19881002)) return lista(j.ate_02_10_1988);
    if (B >= 19881003) return recusa(j.depois);
    return kNenhumCaso;
}

Escolha escolhe_p2331(int32_t T0, int32_t B, int32_t AM, int32_t NM) {
    if (T0 <= 19791231) {
        if (B <= 19791231) return recusa(21120);
        return por_b({"pv01c", "pv02c", "pv03c", 21121}, B);
    }
    if (in(T0, 19800101, 19821231)) {
        if (B <= 19791231) return recusa(21122);
        if (AM <= NM) return lista("pv04c");
        return por_b({"pv05c", "pv06c", "pv07c", 21123}, B);
    }
    return recusa(21124);
}

Escolha escolhe_p2332(int32_t T0, int32_t B, int32_t AM, int32_t VM) {
    if (T0 <= 19821231) {
        if (B <= 19791231) return recusa(21125);
        if (AM <= VM) return lista("pv04c");
        return por_b({"pv08c", "pv09c", "pv10c", 21126}, B);
    }
    return recusa(21127);
}

Escolha escolhe_p2333(int32_t T0, int32_t B, int32_t AM) {
    const int32_t mes_T0 = T0 / 100;
    if (T0 <= 19821231) return recusa(21128);
    if (in(T0, 19830101, 19860228)) {
        if (B <= 19821231) return recusa(21129);
        if (mes_T0 >= AM) return lista("pv04c");
        return por_b({"pv11c", "pv09c", "pv12c", 21130}, B);
    }
    if (in(T0, 19860301, 19881002)) {
        if (B < 19860229) return recusa(21131);
        if (mes_T0 >= AM) return lista("pv04c");
        if (in(B, 19860301, 19870304)) return lista("pv04c");
        if (in(B, 19870305, 19881002)) return lista("pv13c");
        if (B >= 19881003) return recusa(21132);
        return kNenhumCaso;
    }
    return recusa(21133);
}

}  // namespace
}  // namespace calculo

using namespace calculo;

extern "C" {

CALCULO_API void p2331c(int32_t T0, int32_t B, int32_t AM, int32_t NM, int32_t* status,
                        char* list) {
    inicia(status, list);
    aplica(escolhe_p2331(T0, B, AM, NM), status, list);
}

CALCULO_API void p2332c(int32_t T0, int32_t B, int32_t AM, int32_t VM, int32_t* status,
                        char* list) {
    inicia(status, list);
    aplica(escolhe_p2332(T0, B, AM, VM), status, list);
}

CALCULO_API void p2333c(int32_t T0, int32_t B, int32_t AM, int32_t* status, char* list) {
    inicia(status, list);
    aplica(escolhe_p2333(T0, B, AM), status, list);
}

}  // extern "C"
