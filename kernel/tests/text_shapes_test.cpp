// The shapes of the texts the kernel writes, over sweeps of real dates:
// routine lists made of known tokens with placeholders last, due-date rule
// records of 21 characters with the known heads, method codes from tjm01 to
// tjm86 (but 06, 38 and 58).
#include "kernel_library.h"

#include <random>
#include <set>
#include <string>

namespace {

const std::set<std::string>& tokens_validos() {
    static const std::set<std::string> t = [] {
        std::set<std::string> s;
        auto serie = [&](char letra, int ate) {
            for (int i = 1; i <= ate; ++i) {
                char nome[8];
                std::snprintf(nome, sizeof nome, "p%c%02dc", letra, i);
                s.insert(nome);
            }
        };
        serie('b', 5), serie('c', 9), serie('m', 31), serie('o', 4), serie('r', 1), serie('u', 15), serie('v', 13);
        s.insert("pu16c");
        return s;
    }();
    return t;
}
const std::set<std::string> kMarcadores = {"tbujc", "tbufc", "tbtjc", "tbtfc"};

// A list is blank, or tokens of 5 characters padded to 40, placeholders last.
::testing::AssertionResult lista_bem_formada(const std::string& l, std::size_t brancos_iniciais) {
    if (l == std::string(brancos_iniciais, ' ')) return ::testing::AssertionSuccess();
    if (l.size() != 40) return ::testing::AssertionFailure() << "length " << l.size() << ": [" << l << "]";
    std::size_t i = 0;
    bool marcador = false;
    for (; i + 5 <= 40 && l[i] != ' '; i += 5) {
        const std::string t = l.substr(i, 5);
        if (marcador) return ::testing::AssertionFailure() << "token after a placeholder: [" << l << "]";
        if (kMarcadores.count(t)) marcador = true;
        else if (!tokens_validos().count(t)) return ::testing::AssertionFailure() << "unknown token " << t;
    }
    if (i == 0 || i > 15) return ::testing::AssertionFailure() << "token count: [" << l << "]";
    for (; i < 40; ++i)
        if (l[i] != ' ') return ::testing::AssertionFailure() << "not blank after the tokens: [" << l << "]";
    return ::testing::AssertionSuccess();
}

struct Sorteio {
    std::mt19937 g{12345};
    int32_t data(int ano_de = 1978, int ano_ate = 2000) {
        const int ano = std::uniform_int_distribution<int>(ano_de, ano_ate)(g);
        const int mes = std::uniform_int_distribution<int>(1, 12)(g);
        const int dia = std::uniform_int_distribution<int>(1, 28)(g);
        return ano * 10000 + mes * 100 + dia;
    }
    int32_t um_de(std::initializer_list<int32_t> v) {
        const auto i = std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(g);
        return *(v.begin() + i);
    }
    double ufir() { return um_de({0, 1, 2}) * 0.9108; }
};

TEST(KernelTextShapes, RoutineListsAreMadeOfKnownTokens) {
    Sorteio s;
    const auto receitas = {1, 117, 211, 262, 764, 1054, 1070, 2030, 2904, 3018, 4181, 5320, 5338, 9152};
    const auto subgrupos = {1, 117, 135, 368, 457};
    for (int i = 0; i < 20000; ++i) {
        const int32_t C = s.um_de({0, 1, 2}), R = s.um_de(receitas), G = s.um_de(subgrupos);
        const int32_t T = s.um_de({4, 5}), Y = s.data() / 10000, K = s.um_de({1, 2, 3, 6});
        const int32_t D = s.data(), E = D + 100, P = s.data(1986, 2005), L = s.data(), V = s.data();
        const int32_t PM = P / 100, DM = s.data() / 100, VM = V / 100, O = s.um_de({0, 1}), F = s.um_de({0, 1, 2});
        const double X = s.ufir(), Z = s.ufir();
        kernel_test::Buffer b;
        int32_t st = 0;
        KERNEL(p2311c)(C, 0, R, G, P, D, L, V, &st, b);
        EXPECT_TRUE(lista_bem_formada(b.text(), 40)) << "p2311c";
        KERNEL(p2312c)(C, 0, R, G, E, P, D, L, V, &st, b);
        EXPECT_TRUE(lista_bem_formada(b.text(), 40)) << "p2312c";
        KERNEL(p2313c)(C, 0, R, G, K, E, P, T, L, Y, D, V, V - 30, O, F, PM, DM, VM, P - 10, &st, b);
        EXPECT_TRUE(lista_bem_formada(b.text(), 37)) << "p2313c";
        KERNEL(p23141c)(L, P, PM, VM, &st, b);
        EXPECT_TRUE(lista_bem_formada(b.text(), 40)) << "p23141c";
        KERNEL(p23142c)(L, P, PM, VM, V, &st, b);
        EXPECT_TRUE(lista_bem_formada(b.text(), 40)) << "p23142c";
        KERNEL(p23143c)(L, P, &st, b);
        EXPECT_TRUE(lista_bem_formada(b.text(), 40)) << "p23143c";
        KERNEL(p23144c)(R, D, L, Y, T, P, VM, V, DM, PM, X, Z, &st, b);
        EXPECT_TRUE(lista_bem_formada(b.text(), 40)) << "p23144c";
        KERNEL(p2321c)(P, &st, b);
        EXPECT_TRUE(lista_bem_formada(b.text(), 40)) << "p2321c";
        KERNEL(p2322c)(E, P, Y, R, &st, b);
        EXPECT_TRUE(lista_bem_formada(b.text(), 40)) << "p2322c";
        KERNEL(p2323c)(R, E, P, L, VM, Y, PM, DM, V, O, F, T, D, &st, b);
        EXPECT_TRUE(lista_bem_formada(b.text(), 40)) << "p2323c";
        KERNEL(p23241c)(L, P, PM, VM, V, &st, b);
        EXPECT_TRUE(lista_bem_formada(b.text(), 40)) << "p23241c";
        KERNEL(p23242c)(D, L, P, V, VM, PM, DM, T, Y, R, X, Z, &st, b);
        EXPECT_TRUE(lista_bem_formada(b.text(), 40)) << "p23242c";
        KERNEL(p2331c)(D, P - 300, PM, DM, &st, b);
        EXPECT_TRUE(lista_bem_formada(b.text(), 40)) << "p2331c";
        KERNEL(p2332c)(D, P - 300, PM, VM, &st, b);
        EXPECT_TRUE(lista_bem_formada(b.text(), 40)) << "p2332c";
        KERNEL(p2333c)(D, P - 300, PM, &st, b);
        EXPECT_TRUE(lista_bem_formada(b.text(), 40)) << "p2333c";
        if (HasFailure()) return;
    }
}

TEST(KernelTextShapes, DueDateRecordsHaveTheKnownHeads) {
    const std::set<std::string> cabecas = {"60 U0+ 00  0 ", "60 U0- 00  0 ", "60  0  00  0 ", "70  1+ 00  0+",
                                           "70  2+ 00  0+"};
    const std::set<std::string> inteiros = {
        "10IU1+ 00  0 00000000", "10IU1+C02+U0+00000000", "20FU0+ 00  0 00000000", "30FU0+ 00  0 00000000",
        "31IU0+ 00  0 00000000", "31IU0+C08+U0+00000000", "40FU0+ 00  0 00000000", "40IU0+ 00  0 00000000",
        "41IU0+ 00  0 00000000", "41IU0+C02+U0+00000000"};
    auto bem_formado = [&](const std::string& r) {
        if (inteiros.count(r)) return true;
        if (r.size() != 21 || !cabecas.count(r.substr(0, 13))) return false;
        for (char c : r.substr(13))
            if (c < '0' || c > '9') return false;
        return true;
    };
    Sorteio s;
    const auto subgrupos = {1, 117, 126, 135, 144, 206, 251, 340, 359, 368, 377, 439, 457};
    const auto receitas = {1, 211, 262, 297, 1054, 1070, 2050, 2452, 2904, 4028, 4181, 5320};
    for (int i = 0; i < 20000; ++i) {
        const int32_t G = s.um_de(subgrupos), R = s.um_de(receitas), T = s.um_de({4, 5});
        const int32_t A = s.data(1980, 2003), Y = A / 10000, P = s.data(), VT = s.data(), M = s.um_de({1, 2, 5, 6});
        kernel_test::Buffer a, b, c;
        int32_t status = -1;
        KERNEL(p211c)(s.um_de({0, 1}), T, Y, M, G, R, P, A, A + 30, VT - 30, VT, &status, a);
        if (status == 21016) EXPECT_EQ(a.text(), std::string(21, ' '));
        else EXPECT_TRUE(bem_formado(a.text())) << "p211c [" << a.text() << "]";
        KERNEL(p212c)(VT, s.data(), M, G, b);
        EXPECT_TRUE(bem_formado(b.text())) << "p212c [" << b.text() << "]";
        KERNEL(p213c)(s.um_de({0, 1}), M, G, R, T, A, P, Y, VT, VT - 45, c);
        EXPECT_TRUE(bem_formado(c.text())) << "p213c [" << c.text() << "]";
        if (HasFailure()) return;
    }
}

TEST(KernelTextShapes, MethodCodesAreTheNamedCompositions) {
    std::set<std::string> codigos;
    for (int n = 1; n <= 86; ++n) {
        if (n == 6 || n == 38 || n == 58) continue;
        char c[8];
        std::snprintf(c, sizeof c, "tjm%02d", n);
        codigos.insert(c);
    }
    Sorteio s;
    const auto receitas = {1, 211, 1054, 1070, 2089, 2390, 2612, 6094, 6907, 4181, 220};
    const auto municipios = {0, 2733, 8005, 8043, 8383, 8879, 7455, 5605, 2925};
    for (int i = 0; i < 20000; ++i) {
        const int32_t V = s.data(1980, 2022), A = s.data(1986, 2024), T = s.um_de({0, 1, 2}), F = s.data();
        const int32_t D = s.um_de({s.data(1980, 2022), 20081231, 20091231, 20101231, 20110630, 20141231, 20191231});
        const int32_t K = s.um_de({4, 5}), Y = D / 10000, R = s.um_de(receitas), M = s.um_de(municipios);
        const int32_t N = s.um_de({0, s.data(2005, 2015)}), L = s.data(), B = s.um_de({0, 1});
        const double X = s.ufir(), Z = s.ufir();
        kernel_test::Buffer a, b, c;
        int32_t s1 = 0, s2 = 0, s3 = 0;
        KERNEL(p41c)(s.um_de({0, 1, 7}), 0, V, A, N, T, F, s.um_de({1, 117}), R, K, Y, L, D, &s1, a);
        EXPECT_TRUE(a.text() == "     " || codigos.count(a.text())) << "p41c [" << a.text() << "]";
        KERNEL(p43c)(B, 7, 0, V, 0, T, F, D, Y, K, A, N, 135, R, M, L, Z, X, L, &s1, &s2, &s3, b);
        EXPECT_TRUE(b.text() == "\t\t\t" || codigos.count(b.text())) << "p43c [" << b.text() << "]";
        KERNEL(p44c)(7, 0, V, T, F, D, Y, K, A, N, 368, R, M, L, Z, X, s.um_de({0, L}), &s1, c);
        EXPECT_TRUE(c.text() == "     " || codigos.count(c.text())) << "p44c [" << c.text() << "]";
        if (HasFailure()) return;
    }
}

}  // namespace
