// Conversion routine lists: which list (or status) each selector writes, and
// how it writes it into the caller's 41-byte buffer.
#include "kernel_library.h"

#include <functional>
#include <string>

namespace {

using kernel_test::Buffer;
using kernel_test::lista40;

struct Resultado {
    int32_t status;
    std::string lista;  // 40 characters
};

struct Caso {
    const char* nota;
    std::function<void(int32_t*, char*)> chama;
    int32_t status;
    std::string tokens;          // padded to 40 blanks
    std::size_t brancos = 40;    // the blanks the selector starts from
};

void confere(const Caso& c) {
    SCOPED_TRACE(c.nota);
    Buffer buf;
    int32_t status = -1;
    c.chama(&status, buf);
    EXPECT_EQ(status, c.status);
    const std::string esperado = c.tokens.empty() ? std::string(c.brancos, ' ') : lista40(c.tokens);
    EXPECT_EQ(buf.text(), esperado);
    EXPECT_TRUE(buf.untouched_after(esperado.size()));
}

// p2311c(C, U, R, G, P, D, L, V)
std::function<void(int32_t*, char*)> p2311(int32_t C, int32_t G, int32_t P) {
    return [=](int32_t* s, char* l) { KERNEL(p2311c)(C, 0, 1, G, P, 0, 0, 0, s, l); };
}

TEST(KernelRoutineLists, CurrencyOneByPaymentDate) {
    const Caso casos[] = {
        {"up to 1987: refused", p2311(1, 1, 19871231), 21076, ""},
        {"1988", p2311(1, 1, 19880101), 0, "po04c"},
        {"January 1989", p2311(1, 1, 19890131), 0, "po01c"},
        {"to 1991-02-04", p2311(1, 1, 19910204), 0, "po02c"},
        {"rest of 1991", p2311(1, 1, 19910205), 0, "po03c"},
        {"1993-08-01, special revenue", p2311(1, 117, 19930801), 0, "pc01cpu05c"},
        {"1993-08-01, condition 2 is not special", p2311(2, 117, 19930801), 0, "pc01cpu03c"},
        {"1993 otherwise special", p2311(0, 457, 19930315), 0, "pc01cpu04c"},
        {"1993-11-29 on", p2311(0, 457, 19931129), 0, "pc01cpu03c"},
        {"from 1997", p2311(1, 1, 19970101), 0, "pc01cpu11c"},
    };
    for (const Caso& c : casos) confere(c);
}

// p2313c(C, U, R, G, K, E, P, T, L, Y, D, V, W, O, F, PM, DM, VM, S)
TEST(KernelRoutineLists, CurrencyFiveRegimes) {
    auto p2313 = [](int32_t R, int32_t E, int32_t P, int32_t T, int32_t L, int32_t Y, int32_t D,
                    int32_t V, int32_t W, int32_t O) {
        return [=](int32_t* s, char* l) {
            KERNEL(p2313c)(0, 0, R, 1, 1, E, P, T, L, Y, D, V, W, O, 0, 0, 0, 0, 0, s, l);
        };
    };
    const Caso casos[] = {
        {"regime 1, paid up to 1988", p2313(1, 0, 19881231, 4, 0, 0, 19910101, 0, 0, 0), 21061, "", 37},
        {"regime 1, paid before the end of the period", p2313(1, 19910201, 19910131, 4, 0, 0, 19910101, 0, 0, 0), 0, "pu14c"},
        {"regime 3", p2313(1, 0, 19940801, 4, 0, 0, 19940801, 19940901, 0, 0), 0, "pu02c"},
        {"regime 4, up to 1988", p2313(1, 0, 19880101, 4, 0, 0, 19941201, 0, 0, 0), 21063, "", 37},
        {"regime 5a refuses only before 1988-12-31", p2313(5338, 0, 19881231, 5, 19900101, 1995, 0, 19950110, 19941201, 1), 0, "pu02c"},
        {"regime 5a, W in 1995", p2313(5338, 0, 19951231, 5, 19900101, 1995, 0, 19950110, 19950601, 1), 0, "pu12c"},
        {"regime 5b refuses 1988-12-31", p2313(1, 0, 19881231, 5, 0, 1995, 0, 0, 0, 0), 21064, "", 37},
        {"after 1995", p2313(1, 0, 19970101, 5, 0, 1996, 0, 0, 0, 0), 21065, "", 37},
    };
    for (const Caso& c : casos) confere(c);
}

TEST(KernelRoutineLists, StartingTextsOfTheSelectors) {
    // p2313c starts from 37 blanks: no case leaves them, and the caller's
    // bytes after its NUL.
    Buffer buf;
    int32_t status = -1;
    KERNEL(p2313c)(0, 0, 1, 1, 1, 19890101, 19900101, 5, 19890101, 1995, 19950101, 0, 0, 0, 0, 0, 0, 0, 0,
                   &status, buf);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(buf.text(), std::string(37, ' '));
    EXPECT_TRUE(buf.untouched_after(37));

    // p2315c and p2325c: a single blank when they refuse.
    for (auto* f : {KERNEL(p2315c), KERNEL(p2325c)}) {
        Buffer b;
        int32_t s = 0;
        f(19871231, &s, b);
        EXPECT_TRUE(s == 21270 || s == 21272);
        EXPECT_EQ(b.text(), " ");
        EXPECT_TRUE(b.untouched_after(1));
        Buffer b2;
        f(19880101, &s, b2);
        EXPECT_EQ(b2.text(), lista40("pc09cpr01c"));
    }
}

TEST(KernelRoutineLists, CurrencyTwo) {
    const Caso casos[] = {
        {"p23144c regime 3, P from 1992-01-03, V in 1991",
         [](int32_t* s, char* l) { KERNEL(p23144c)(1, 19910501, 19910601, 0, 4, 19920110, 0, 19910301, 0, 0, 0, 0, s, l); },
         0, "pc03ctbujc"},
        {"p23144c regime 1, L 1986-03-01..1989-01-31, 1988 paid on time",
         [](int32_t* s, char* l) { KERNEL(p23144c)(1, 19880101, 19870101, 0, 4, 19880301, 0, 19880401, 0, 0, 0, 0, s, l); },
         0, "pm01c"},
        {"p23144c regime 1, the same paid late",
         [](int32_t* s, char* l) { KERNEL(p23144c)(1, 19880101, 19870101, 0, 4, 19880501, 0, 19880401, 0, 0, 0, 0, s, l); },
         0, "pm31c"},
        {"p23144c regime 1, legal due date before 1980, payment from 1992",
         [](int32_t* s, char* l) { KERNEL(p23144c)(1, 19880101, 19790101, 0, 4, 19920101, 0, 0, 0, 0, 0, 0, s, l); },
         0, "pm04cpc05ctbujc"},
        {"p23144c periods from 1995 refused",
         [](int32_t* s, char* l) { KERNEL(p23144c)(1, 19950101, 0, 0, 4, 19960101, 0, 0, 0, 0, 0, 0, s, l); },
         21271, ""},
        {"p23144c December 1994, equal UFIR values",
         [](int32_t* s, char* l) { KERNEL(p23144c)(1, 19941201, 0, 0, 4, 19950301, 199501, 19950101, 199501, 199503, 0.66, 0.66, s, l); },
         0, "pc04cpm01c"},
        {"p23141c L before 1989",
         [](int32_t* s, char* l) { KERNEL(p23141c)(19881231, 19900101, 0, 0, s, l); }, 21081, ""},
        {"p23141c L from 1992",
         [](int32_t* s, char* l) { KERNEL(p23141c)(19920101, 19930101, 0, 0, s, l); }, 21066, ""},
        {"p23142c L 1991-02-05..1991-12-31 is no case",
         [](int32_t* s, char* l) { KERNEL(p23142c)(19910301, 19920101, 0, 0, 0, s, l); }, 0, ""},
        {"p23143c only before 1983",
         [](int32_t* s, char* l) { KERNEL(p23143c)(19830101, 19880101, s, l); }, 0, ""},
        {"p23143c 1988",
         [](int32_t* s, char* l) { KERNEL(p23143c)(19820101, 19880101, s, l); }, 0, "pm28c"},
    };
    for (const Caso& c : casos) confere(c);
}

TEST(KernelRoutineLists, SubgroupOneThirtyFive) {
    const Caso casos[] = {
        {"p2321c June 1992", [](int32_t* s, char* l) { KERNEL(p2321c)(19920604, s, l); }, 0, "pc01cpu09c"},
        {"p2321c up to 1987", [](int32_t* s, char* l) { KERNEL(p2321c)(19870101, s, l); }, 21100, ""},
        {"p2322c 1990 revenue 211", [](int32_t* s, char* l) { KERNEL(p2322c)(0, 19900531, 1990, 211, s, l); }, 0, "pb05c"},
        {"p2323c revenue 5320 of 1995 paid in 1996",
         [](int32_t* s, char* l) { KERNEL(p2323c)(5320, 0, 19960101, 0, 0, 1995, 0, 0, 19950110, 1, 0, 5, 0, s, l); },
         0, "pu13c"},
        {"p2323c periods from 1996 refused",
         [](int32_t* s, char* l) { KERNEL(p2323c)(1, 0, 19970101, 0, 0, 0, 0, 0, 0, 0, 0, 4, 19960101, s, l); },
         21073, ""},
        {"p23241c L from 1991-02-05", [](int32_t* s, char* l) { KERNEL(p23241c)(19910205, 19920101, 0, 0, 0, s, l); }, 21074, ""},
        {"p23242c regime 5, late month",
         [](int32_t* s, char* l) { KERNEL(p23242c)(19940801, 0, 19950301, 0, 199409, 199503, 0, 4, 0, 1, 0, 0, s, l); },
         0, "pc07ctbufc"},
        {"p23242c yearly period after 1995",
         [](int32_t* s, char* l) { KERNEL(p23242c)(19960101, 0, 19970101, 0, 0, 0, 0, 5, 1996, 1, 0, 0, s, l); }, 21273, ""},
    };
    for (const Caso& c : casos) confere(c);
}

TEST(KernelRoutineLists, ValuesOfTheEighties) {
    const Caso casos[] = {
        {"p2331c AM after NM, B after 1988-10-02",
         [](int32_t* s, char* l) { KERNEL(p2331c)(19820101, 19890101, 198902, 198201, s, l); }, 21123, ""},
        {"p2331c T0 before 1980, B in 1987",
         [](int32_t* s, char* l) { KERNEL(p2331c)(19790101, 19870401, 0, 0, s, l); }, 0, "pv03c"},
        {"p2332c AM after VM, B after 1988-10-02",
         [](int32_t* s, char* l) { KERNEL(p2332c)(19820101, 19890101, 198902, 198201, s, l); }, 21126, ""},
        {"p2332c T0 from 1983", [](int32_t* s, char* l) { KERNEL(p2332c)(19830501, 19890101, 0, 0, s, l); }, 21127, ""},
        {"p2333c T0 month not before AM",
         [](int32_t* s, char* l) { KERNEL(p2333c)(19870315, 19870101, 198703, s, l); }, 0, "pv04c"},
        {"p2333c B before the change of 1986",
         [](int32_t* s, char* l) { KERNEL(p2333c)(19870315, 19860228, 198801, s, l); }, 21131, ""},
    };
    for (const Caso& c : casos) confere(c);
}

}  // namespace
