// Due-date rule records (Regra_Vencimento): p211c for the tax, p212c for the
// fine of the old regime, p213c for the other fines.
//
// A record is 21 characters and a NUL, positions from 1:
//   1 kind, 2 number, 3 I/F, 4-6 first business-day shift (U, count, sign),
//   7-10 calendar-day offset (C, two digits, sign), 11-13 second shift,
//   14-21 a date yyyymmdd or "00000000".
// It is written whole, or as a 13-character head followed by the decimal
// digits of a date, or by a year and a 4-character month-day.
// The appended text is limited to the 8 characters of the date field, so a
// record never runs past the caller's 22 bytes whatever integer comes in; a
// zero date is written as the single digit "0" (a record shorter than 21).
#include "calculo.h"
#include "rules.h"

namespace calculo {
namespace {

constexpr std::size_t kRecordLength = 21;
constexpr std::size_t kHeadLength = 13;
constexpr std::size_t kDateLength = kRecordLength - kHeadLength;

// Heads.
constexpr const char* kUteisAvante = "60 U0+ 00  0 ";   // the date, rolled forward to a business day
constexpr const char* kUteisRecuo = "60 U0- 00  0 ";    // the date, rolled back to a business day
constexpr const char* kDataFixa = "60  0  00  0 ";      // the date as it stands
constexpr const char* kFimMais1 = "70  1+ 00  0+";
constexpr const char* kFimMais2 = "70  2+ 00  0+";

// Head followed by the decimal digits of a date.
void cabeca_data(char* record, const char* head, int32_t date) {
    std::memcpy(record, head, kHeadLength);
    write_decimal(record + kHeadLength, date, kDateLength);
}

// Head followed by a year and a month-day ("0101", "0501", "0930", "1231").
void cabeca_ano(char* record, const char* head, int32_t year, const char* month_day) {
    std::memcpy(record, head, kHeadLength);
    char* field = record + kHeadLength;
    std::size_t n = write_decimal(field, year, kDateLength);
    for (const char* c = month_day; *c != '\0' && n < kDateLength; ++c) field[n++] = *c;
    field[n] = '\0';
}

// Yearly period up to 1982 in subgroup 135 or 117: no rule.
constexpr int32_t kStatusPeriodoAnterior1983 = 21016;

void inteiro(char* record, const char* text) { write_text(record, text); }

bool subgrupo(int32_t G, std::initializer_list<int32_t> codes) { return one_of(G, codes); }

// p211c lines 3 to 14 (line 2 and the refusal are handled by the caller).
int32_t regra_imposto(char* record, int32_t T, int32_t Y, int32_t M, int32_t G, int32_t R,
                      int32_t A, int32_t F, int32_t B, int32_t VT) {
    const bool anual = T == 5;

    // 3. Adjusted period date up to 1989-06-30.
    if (A <= 19890630) {
        if (anual && Y <= 1982 && (G == 135 || G == 117)) return kStatusPeriodoAnterior1983;
        if (anual && Y == 1989 && G == 117) cabeca_data(record, kDataFixa, 19890101);
        else cabeca_data(record, kUteisAvante, VT);
        return 0;
    }
    // 4. Yearly period of 1990.
    if (anual && Y == 1990) {
        if (subgrupo(G, {135, 117, 457})) cabeca_data(record, kDataFixa, 19900402);
        else cabeca_data(record, kUteisAvante, VT);
        return 0;
    }
    // 5. 1989-07-01 to 1990-03-31.
    if (in(A, 19890701, 19900331)) {
        if (subgrupo(G, {144, 340})) inteiro(record, "31IU0+C08+U0+00000000");
        else if (G == 126) {
            if (R == 297) cabeca_ano(record, kDataFixa, Y, "1231");
            else inteiro(record, "10IU1+C02+U0+00000000");
        } else if (G == 251) {
            inteiro(record, R == 4028 || R == 2452 ? "41IU0+C02+U0+00000000"
                                                    : "10IU1+C02+U0+00000000");
        } else if (subgrupo(G, {439, 377, 359, 368})) inteiro(record, "41IU0+C02+U0+00000000");
        else cabeca_data(record, kUteisAvante, VT);
        return 0;
    }
    // 6. 1990-04-01 to 1991-02-04, or yearly period of 1991.
    if (in(A, 19900401, 19910204) || (anual && Y == 1991)) {
        if (subgrupo(G, {144, 340})) inteiro(record, "31IU0+ 00  0 00000000");
        else if (G == 126) {
            if (R == 297 && (Y == 1991 || in(A, 19901201, 19901231)))
                cabeca_data(record, kDataFixa, 19901231);
            else inteiro(record, "10IU1+ 00  0 00000000");
        } else if (G == 251) {
            inteiro(record, R == 4028 || R == 2452 ? "41IU0+ 00  0 00000000"
                                                    : "10IU1+ 00  0 00000000");
        } else if (subgrupo(G, {377, 359, 368, 439})) inteiro(record, "41IU0+ 00  0 00000000");
        else cabeca_data(record, kUteisAvante, VT);
        return 0;
    }
    // 7. May and June 1991.
    if (in(A, 19910501, 19910630)) {
        if (subgrupo(G, {359, 368})) cabeca_data(record, kDataFixa, 19910805);
        else cabeca_data(record, kUteisAvante, VT);
        return 0;
    }
    // 8. Other periods of 1991.
    if (!anual && in(A, 19910205, 19911231)) {
        if (VT <= 19911231) cabeca_data(record, kDataFixa, 19920102);
        else cabeca_data(record, kUteisAvante, VT);
        return 0;
    }
    // 9. Yearly periods after 1991.
    if (anual && Y > 1991) {
        if (Y == 1992 && in(VT, 19910101, 19911231) && one_of(R, {262, 1599, 2030, 2372}))
            cabeca_data(record, kUteisAvante, VT);
        else if (G == 135) {
            if (R == 1054) cabeca_ano(record, kUteisAvante, Y, "0101");
            else if (one_of(R, {211, 2904, 4181})) cabeca_ano(record, kDataFixa, Y, "0101");
            else cabeca_data(record, kUteisAvante, VT);
        } else if (subgrupo(G, {117, 457})) cabeca_ano(record, kDataFixa, Y, "0101");
        else if (G == 206 && one_of(R, {1070, 2050, 2612})) {
            if ((Y == 1994 && M == 5) || Y == 1995 || Y == 1996) cabeca_data(record, kUteisRecuo, B);
            else if (Y == 1997) cabeca_data(record, kDataFixa, 19971230);
            else if (Y == 1998) cabeca_data(record, kDataFixa, 19981130);
            else if (Y >= 1999) cabeca_ano(record, kDataFixa, Y, "0930");
            else cabeca_data(record, kUteisAvante, VT);
        } else cabeca_data(record, kUteisAvante, VT);
        return 0;
    }
    // 10. Monthly period of December, subgroup 135, revenues 211, 2904, 4181.
    if (T == 4 && (A / 100) % 100 == 12 && G == 135 && one_of(R, {211, 2904, 4181})) {
        cabeca_ano(record, kUteisAvante, A / 10000 + 1, "0101");
        return 0;
    }
    // 11. 1992-01-01 to 1993-10-31.
    if (in(A, 19920101, 19931031)) {
        if (subgrupo(G, {144, 340})) inteiro(record, "31IU0+ 00  0 00000000");
        else if (G == 251) {
            inteiro(record, R == 4028 || R == 2452 ? "31IU0+ 00  0 00000000"
                                                    : "10IU1+ 00  0 00000000");
        } else if (G == 126) cabeca_data(record, kFimMais2, F);
        else if (subgrupo(G, {359, 368, 377, 439})) inteiro(record, "41IU0+ 00  0 00000000");
        else if (G == 135) inteiro(record, "40IU0+ 00  0 00000000");
        else if (subgrupo(G, {117, 457})) inteiro(record, "40FU0+ 00  0 00000000");
        else cabeca_data(record, kUteisAvante, VT);
        return 0;
    }
    // 12. 1993-11-01 to 1994-08-31.
    if (in(A, 19931101, 19940831)) {
        if (subgrupo(G, {144, 340})) inteiro(record, "20FU0+ 00  0 00000000");
        else if (G == 126) cabeca_data(record, kFimMais1, F);
        else if (G == 251) {
            if (R == 4028 || R == 2452) inteiro(record, "30FU0+ 00  0 00000000");
            else cabeca_data(record, kUteisRecuo, A);
        } else if (subgrupo(G, {377, 359, 368, 117, 457})) inteiro(record, "40FU0+ 00  0 00000000");
        else if (G == 135) inteiro(record, "40IU0+ 00  0 00000000");
        else cabeca_data(record, kUteisAvante, VT);
        return 0;
    }
    // 13. 1994-09-01 to 1994-12-31.
    if (in(A, 19940901, 19941231)) {
        if (subgrupo(G, {117, 457})) inteiro(record, "41IU0+ 00  0 00000000");
        else cabeca_data(record, kUteisRecuo, A);
        return 0;
    }
    // 14. From 1995-01-01.
    if (A >= 19950101) cabeca_data(record, kUteisAvante, A);
    return 0;
}

}  // namespace
}  // namespace calculo

using namespace calculo;

extern "C" {

CALCULO_API void p211c(int32_t O, int32_t T, int32_t Y, int32_t M, int32_t G, int32_t R,
                       int32_t P, int32_t A, int32_t F, int32_t B, int32_t VT,
                       int32_t* status, char* record) {
    write_blanks(record, kRecordLength);
    *status = 0;
    if (O == 1 && M == 2 && VT < P) {
        cabeca_data(record, kUteisAvante, VT);
        return;
    }
    const int32_t s = regra_imposto(record, T, Y, M, G, R, A, F, B, VT);
    if (s != 0) *status = s;  // the record stays 21 blanks
}

CALCULO_API void p212c(int32_t VT, int32_t VF, int32_t M, int32_t G, char* record) {
    write_blanks(record, 1);
    if (VF == 19860228 && (M == 2 || M == 6)) cabeca_data(record, kDataFixa, 19860301);
    else if (VF > 19881002 || G == 439) cabeca_data(record, kDataFixa, VT);
    else cabeca_data(record, kDataFixa, VF);
}

CALCULO_API void p213c(int32_t O, int32_t M, int32_t G, int32_t R, int32_t T, int32_t D,
                       int32_t P, int32_t Y, int32_t VF, int32_t H, char* record) {
    write_blanks(record, 1);
    if (O == 1 && M == 2 && VF < P) {
        cabeca_data(record, kUteisRecuo, VF);
        return;
    }
    const int32_t ano = T == 5 ? Y : D / 10000;
    if (G == 135 && R == 5320 && ano > 1991) {
        switch (ano) {
            case 1992: cabeca_data(record, kDataFixa, 19920515); break;
            case 1993: cabeca_data(record, kDataFixa, 19930622); break;
            case 1994: cabeca_data(record, kDataFixa, 19940531); break;
            case 1995: cabeca_data(record, kDataFixa, 19950531); break;
            default: cabeca_ano(record, kDataFixa, ano, "0501"); break;
        }
        return;
    }
    cabeca_data(record, kDataFixa, H);
}

}  // extern "C"
