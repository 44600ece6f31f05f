// The library's face: exactly the exports of the kernel list, each resolvable
// by name, the status reset on success, and no state between threads.
#include "kernel_library.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every export of the kernel, by family.
const char* const kExports[] = {
    "trcrndext",
    // elementary conversions
    "pb01c", "pb02c", "pb03c", "pb04c", "pb05c",
    "pc01c", "pc02c", "pc03c", "pc04c", "pc05c", "pc06c", "pc07c", "pc08c", "pc09c",
    "pm01c", "pm02c", "pm03c", "pm04c", "pm05c", "pm06c", "pm07c", "pm08c", "pm09c", "pm10c",
    "pm11c", "pm12c", "pm13c", "pm14c", "pm15c", "pm16c", "pm17c", "pm18c", "pm19c", "pm20c",
    "pm21c", "pm22c", "pm23c", "pm24c", "pm25c", "pm26c", "pm27c", "pm28c", "pm29c", "pm30c",
    "pm31c",
    "po01c", "po02c", "po03c", "po04c",
    "pr01c",
    "pu01c", "pu02c", "pu03c", "pu04c", "pu05c", "pu06c", "pu07c", "pu08c", "pu09c", "pu10c",
    "pu11c", "pu12c", "pu13c", "pu14c", "pu15c",
    "pv01c", "pv02c", "pv03c", "pv04c", "pv05c", "pv06c", "pv07c", "pv08c", "pv09c", "pv10c",
    "pv11c", "pv12c", "pv13c",
    "pw01c",
    // conversion routine lists
    "p2311c", "p2312c", "p2313c", "p23141c", "p23142c", "p23143c", "p23144c", "p2315c",
    "p2321c", "p2322c", "p2323c", "p23241c", "p23242c", "p2325c", "p2331c", "p2332c", "p2333c",
    // due-date rule records
    "p211c", "p212c", "p213c",
    // late-payment fine rules
    "nota1c", "p30c", "p31c", "p32c", "p33c", "p34c", "p35c", "p36c",
    // fine value and reduction
    "p1c", "p12c", "p22c", "p5c",
    // currency conversion between dates
    "p9c",
    // monetary update variants
    "p7c", "p7calc",
    // payment imputation
    "calcp6c", "p61c", "p62c",
    // payment use
    "p8c",
    // interest method selection and interest by method
    "p41c", "p42c", "p43c", "p44c", "tjmc",
};

std::set<std::string> simbolos_dinamicos() {
    std::set<std::string> nomes;
    const std::string comando = std::string("nm -D --defined-only ") + CALCULO_LIBRARY_PATH;
    FILE* saida = popen(comando.c_str(), "r");
    if (saida == nullptr) return nomes;
    char linha[512];
    while (std::fgets(linha, sizeof linha, saida) != nullptr) {
        std::string l(linha);
        while (!l.empty() && (l.back() == '\n' || l.back() == ' ')) l.pop_back();
        const auto espaco = l.rfind(' ');
        nomes.insert(espaco == std::string::npos ? l : l.substr(espaco + 1));
    }
    pclose(saida);
    return nomes;
}

TEST(KernelExports, DynamicSymbolTableIsExactlyTheExportList) {
    const std::set<std::string> esperado(std::begin(kExports), std::end(kExports));
    ASSERT_EQ(esperado.size(), 124u) << "the list itself has a duplicate or a gap";
    EXPECT_EQ(simbolos_dinamicos(), esperado);
}

TEST(KernelExports, EveryExportResolvesByName) {
    for (const char* nome : kExports) EXPECT_NE(dlsym(kernel_test::biblioteca(), nome), nullptr) << nome;
}

TEST(KernelExports, LibraryCarriesTheMajorVersionInItsSoname) {
    const std::string comando = std::string("objdump -p ") + CALCULO_LIBRARY_PATH + " | grep SONAME";
    FILE* saida = popen(comando.c_str(), "r");
    ASSERT_NE(saida, nullptr);
    char linha[256] = {};
    ASSERT_NE(std::fgets(linha, sizeof linha, saida), nullptr);
    pclose(saida);
    EXPECT_NE(std::string(linha).find("libcalculo.so.72"), std::string::npos) << linha;
}

// A status that held anything before the call reads 0 after a successful one.
TEST(KernelExports, StatusIsResetOnSuccess) {
    kernel_test::Buffer buf;
    int32_t status;
    double out;
    status = 777; KERNEL(pw01c)(10, 4, 0, 0, &out, &status); EXPECT_EQ(status, 0) << "pw01c";
    status = 777; KERNEL(p2311c)(0, 0, 0, 0, 19880101, 0, 0, 0, &status, buf); EXPECT_EQ(status, 0) << "p2311c";
    status = 777; KERNEL(p2312c)(0, 0, 0, 0, 0, 19920101, 0, 0, 0, &status, buf); EXPECT_EQ(status, 0) << "p2312c";
    status = 777; KERNEL(p2313c)(0, 0, 0, 0, 0, 0, 19920101, 4, 0, 1991, 19910101, 0, 0, 0, 0, 0, 0, 0, 0, &status, buf); EXPECT_EQ(status, 0) << "p2313c";
    status = 777; KERNEL(p23141c)(19910301, 19920101, 0, 0, &status, buf); EXPECT_EQ(status, 0) << "p23141c";
    status = 777; KERNEL(p23142c)(19890301, 19900101, 0, 0, 0, &status, buf); EXPECT_EQ(status, 0) << "p23142c";
    status = 777; KERNEL(p23143c)(19800101, 19880101, &status, buf); EXPECT_EQ(status, 0) << "p23143c";
    status = 777; KERNEL(p23144c)(0, 19920101, 0, 1992, 4, 19930101, 0, 0, 0, 0, 0, 0, &status, buf); EXPECT_EQ(status, 0) << "p23144c";
    status = 777; KERNEL(p2321c)(19880101, &status, buf); EXPECT_EQ(status, 0) << "p2321c";
    status = 777; KERNEL(p2322c)(0, 19920101, 0, 0, &status, buf); EXPECT_EQ(status, 0) << "p2322c";
    status = 777; KERNEL(p2323c)(0, 0, 19970101, 0, 0, 1991, 0, 0, 0, 0, 0, 4, 19910101, &status, buf); EXPECT_EQ(status, 0) << "p2323c";
    status = 777; KERNEL(p23241c)(19890301, 19900101, 0, 0, 0, &status, buf); EXPECT_EQ(status, 0) << "p23241c";
    status = 777; KERNEL(p23242c)(19920101, 0, 19930101, 0, 0, 0, 0, 4, 0, 0, 0, 0, &status, buf); EXPECT_EQ(status, 0) << "p23242c";
    status = 777; KERNEL(p2331c)(19790101, 19810101, 0, 0, &status, buf); EXPECT_EQ(status, 0) << "p2331c";
    status = 777; KERNEL(p2332c)(19820101, 19810101, 198201, 198201, &status, buf); EXPECT_EQ(status, 0) << "p2332c";
    status = 777; KERNEL(p2333c)(19840101, 19850101, 198401, &status, buf); EXPECT_EQ(status, 0) << "p2333c";
    status = 777; KERNEL(p211c)(0, 4, 1996, 1, 1, 1, 0, 19960101, 0, 0, 19960210, &status, buf); EXPECT_EQ(status, 0) << "p211c";
    status = 777; KERNEL(p9c)(19900101, 19920101, 10, &status, &out); EXPECT_EQ(status, 5) << "p9c writes the era";
    status = 777; KERNEL(p7c)(19960201, 199601, 0, 0, 0, 0, 1, 19960110, &status, buf); EXPECT_EQ(status, 0) << "p7c";
}

// p2315c and p2325c leave the status alone when they do not refuse.
TEST(KernelExports, CurrencySixListsWriteTheirStatusOnlyOnFailure) {
    kernel_test::Buffer buf;
    int32_t status = 777;
    KERNEL(p2315c)(19880101, &status, buf);
    EXPECT_EQ(status, 777);
    KERNEL(p2325c)(19880101, &status, buf);
    EXPECT_EQ(status, 777);
}

// Two threads calling the same exports with their own buffers get what the
// calls give one after the other.
TEST(KernelExports, ConcurrentCallsMatchSequentialCalls) {
    auto trabalho = [](int semente, std::vector<double>& resultados, std::vector<std::string>& textos) {
        auto* tjmc_ = KERNEL(tjmc);
        auto* p43c_ = KERNEL(p43c);
        auto* trc = KERNEL(trcrndext);
        for (int i = 0; i < 2000; ++i) {
            double A = 1000.0 + semente + i * 0.37, Ar = 500.0 + i, P_ = 0, D_ = 0, DR = 0, O = 0, OR = 0, J = 0;
            tjmc_(3 + (i % 80), 100 + i, 200, 300, 50, 25, 150, 59706, 2, 2, &A, &Ar, &D_, &DR, &O, &OR, &J);
            (void)P_;
            resultados.push_back(A + Ar + D_ + DR + O + OR + J + trc(2, i * 0.005 + semente, 2));
            kernel_test::Buffer code;
            int32_t s1 = 0, s2 = 0, s3 = 0;
            p43c_(0, 0, 0, 19970630 + (i % 3) * 100, 0, 0, 0, 19970531, 1997, 4, 19970801, 0, 117, 2089,
                  0, 0, 0, 0, 0, &s1, &s2, &s3, code);
            textos.push_back(code.text() + std::to_string(s1));
        }
    };
    std::vector<double> r1, r2, s1, s2;
    std::vector<std::string> t1, t2, u1, u2;
    trabalho(1, s1, u1);
    trabalho(2, s2, u2);
    std::thread a([&] { trabalho(1, r1, t1); });
    std::thread b([&] { trabalho(2, r2, t2); });
    a.join();
    b.join();
    EXPECT_EQ(r1, s1);
    EXPECT_EQ(r2, s2);
    EXPECT_EQ(t1, u1);
    EXPECT_EQ(t2, u2);
}

}  // namespace
