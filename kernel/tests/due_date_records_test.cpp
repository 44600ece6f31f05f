// Due-date rule records written by p211c, p212c and p213c.
#include "kernel_library.h"

#include <functional>
#include <string>

namespace {

using kernel_test::Buffer;

struct Caso {
    const char* nota;
    std::function<void(char*)> chama;
    std::string registro;
};

// p211c(O, T, Y, M, G, R, P, A, F, B, VT, status, record)
std::function<void(char*)> p211(int32_t O, int32_t T, int32_t Y, int32_t M, int32_t G, int32_t R,
                                int32_t P, int32_t A, int32_t F, int32_t B, int32_t VT) {
    return [=](char* r) {
        int32_t status = -1;
        KERNEL(p211c)(O, T, Y, M, G, R, P, A, F, B, VT, &status, r);
        EXPECT_EQ(status, 0);
    };
}

TEST(KernelDueDateRecords, TaxRecords) {
    const Caso casos[] = {
        {"origin 1, currency 2, due before payment", p211(1, 4, 0, 2, 1, 1, 19920301, 19950101, 0, 0, 19920110),
         "60 U0+ 00  0 19920110"},
        {"September 1994, subgroup 117", p211(0, 4, 1994, 1, 117, 1, 0, 19940915, 0, 0, 0), "41IU0+ 00  0 00000000"},
        {"September 1994, other subgroup", p211(0, 4, 1994, 1, 1, 1, 0, 19940915, 0, 0, 0), "60 U0- 00  0 19940915"},
        {"yearly 1997, subgroup 206, revenue 2050", p211(0, 5, 1997, 1, 206, 2050, 0, 19970101, 0, 0, 0),
         "60  0  00  0 19971230"},
        {"yearly 2003, subgroup 206", p211(0, 5, 2003, 1, 206, 2050, 0, 20030101, 0, 0, 0), "60  0  00  0 20030930"},
        {"yearly 1995, subgroup 206: base date moved back", p211(0, 5, 1995, 1, 206, 1070, 0, 19950101, 0, 19960329, 0),
         "60 U0- 00  0 19960329"},
        {"1989-07 to 1990-03, subgroup 144", p211(0, 4, 1989, 1, 144, 1, 0, 19891001, 0, 0, 0), "31IU0+C08+U0+00000000"},
        {"1989-07 to 1990-03, subgroup 126 revenue 297", p211(0, 4, 1989, 1, 126, 297, 0, 19891001, 0, 0, 0),
         "60  0  00  0 19891231"},
        {"1992-93, subgroup 126: end of period", p211(0, 4, 1992, 1, 126, 1, 0, 19920501, 19920531, 0, 0),
         "70  2+ 00  0+19920531"},
        {"December, subgroup 135, revenue 211", p211(0, 4, 1992, 1, 135, 211, 0, 19921201, 0, 0, 0),
         "60 U0+ 00  0 19930101"},
        {"from 1995", p211(0, 4, 1995, 1, 1, 1, 0, 19950301, 0, 0, 0), "60 U0+ 00  0 19950301"},
        {"a zero date is the single digit 0", p211(1, 4, 0, 2, 1, 1, 19920301, 0, 0, 0, 0), "60 U0+ 00  0 0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nota);
        Buffer buf;
        c.chama(buf);
        EXPECT_EQ(buf.text(), c.registro);
        EXPECT_TRUE(buf.caller_bytes_from(22)) << "p211c writes 21 blanks and a NUL first";
    }
}

TEST(KernelDueDateRecords, TaxRecordRefusedForOldYearlyPeriods) {
    Buffer buf;
    int32_t status = 0;
    KERNEL(p211c)(0, 5, 1981, 1, 117, 1, 0, 19811231, 0, 0, 0, &status, buf);
    EXPECT_EQ(status, 21016);
    EXPECT_EQ(buf.text(), std::string(21, ' '));
    EXPECT_TRUE(buf.untouched_after(21));
}

// Whatever integers come in, the record stays within 21 characters.
TEST(KernelDueDateRecords, OutOfRangeDatesNeverOverrunTheRecord) {
    for (int32_t data : {INT32_MIN, -1, 2147483647, 123456789}) {
        Buffer a, b, c;
        int32_t status = 0;
        KERNEL(p211c)(1, 4, 0, 2, 1, 1, INT32_MAX, 0, 0, 0, data, &status, a);
        KERNEL(p212c)(data, data, 1, 1, b);
        KERNEL(p213c)(0, 1, 135, 5320, 5, 0, 0, data, 0, 0, c);
        for (const Buffer* x : {&a, &b, &c}) {
            EXPECT_LE(x->text().size(), 21u) << data;
            EXPECT_TRUE(x->caller_bytes_from(22));
        }
    }
}

TEST(KernelDueDateRecords, FineRecords) {
    const Caso casos[] = {
        {"p212c 1986-02-28, currency 6", [](char* r) { KERNEL(p212c)(19860315, 19860228, 6, 1, r); },
         "60  0  00  0 19860301"},
        {"p212c 1986-02-28, currency 1", [](char* r) { KERNEL(p212c)(19860315, 19860228, 1, 1, r); },
         "60  0  00  0 19860228"},
        {"p212c after 1988-10-02: the tax due date", [](char* r) { KERNEL(p212c)(19890110, 19890201, 1, 1, r); },
         "60  0  00  0 19890110"},
        {"p213c subgroup 135 revenue 5320 yearly 1996",
         [](char* r) { KERNEL(p213c)(0, 1, 135, 5320, 5, 0, 0, 1996, 0, 0, r); }, "60  0  00  0 19960501"},
        {"p213c the same monthly in 1993",
         [](char* r) { KERNEL(p213c)(0, 1, 135, 5320, 4, 19930315, 0, 0, 0, 0, r); }, "60  0  00  0 19930622"},
        {"p213c origin 1, currency 2, fine due before payment",
         [](char* r) { KERNEL(p213c)(1, 2, 1, 1, 4, 0, 19950101, 0, 19941010, 0, r); }, "60 U0- 00  0 19941010"},
        {"p213c the fallback date", [](char* r) { KERNEL(p213c)(0, 1, 1, 1, 4, 0, 0, 0, 0, 19940825, r); },
         "60  0  00  0 19940825"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nota);
        Buffer buf;
        c.chama(buf);
        EXPECT_EQ(buf.text(), c.registro);
        EXPECT_TRUE(buf.untouched_after(c.registro.size()));
    }
}

}  // namespace
