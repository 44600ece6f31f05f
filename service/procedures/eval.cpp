#include "service/procedures/eval.h"

#include <iterator>
#include <string>

#include "platform/numbers.h"
#include "platform/texts.h"
#include "procedimentos.h"

namespace pelorn::servico {

namespace {

// The key table, in the order in which the keys are compared. Every key names
// the procedure of the same name, except "P732()".
// clang-format off
const Chave_Eval kTabela[] = {
    // top-level procedures
    {"P1()", P1}, {"P2()", P2}, {"P21()", P21}, {"P22()", P22}, {"P23()", P23}, {"P3()", P3}, {"P4()", P4},
    {"P61()", P61}, {"P62()", P62}, {"P7()", P7},
    // SELIC update variants ("P732()" runs P701)
    {"P701()", P701}, {"P702()", P702}, {"P703()", P703}, {"P704()", P704}, {"P705()", P705}, {"P706()", P706},
    {"P707()", P707}, {"P708()", P708}, {"P709()", P709}, {"P710()", P710}, {"P711()", P711}, {"P712()", P712},
    {"P713()", P713}, {"P714()", P714}, {"P715()", P715}, {"P716()", P716}, {"P717()", P717}, {"P718()", P718},
    {"P719()", P719}, {"P720()", P720}, {"P721()", P721}, {"P722()", P722}, {"P723()", P723}, {"P724()", P724},
    {"P725()", P725}, {"P726()", P726}, {"P727()", P727}, {"P728()", P728}, {"P729()", P729}, {"P730()", P730},
    {"P731()", P731}, {"P732()", P701},
    // conversion wrappers PB
    {"PB01()", PB01}, {"PB02()", PB02}, {"PB03()", PB03}, {"PB04()", PB04}, {"PB05()", PB05},
    // conversion wrappers PC
    {"PC01()", PC01}, {"PC02()", PC02}, {"PC03()", PC03}, {"PC04()", PC04}, {"PC05()", PC05}, {"PC06()", PC06},
    {"PC07()", PC07}, {"PC08()", PC08}, {"PC09()", PC09},
    // conversion wrappers PM
    {"PM01()", PM01}, {"PM02()", PM02}, {"PM03()", PM03}, {"PM04()", PM04}, {"PM05()", PM05}, {"PM06()", PM06},
    {"PM07()", PM07}, {"PM08()", PM08}, {"PM09()", PM09}, {"PM10()", PM10}, {"PM11()", PM11}, {"PM12()", PM12},
    {"PM13()", PM13}, {"PM14()", PM14}, {"PM15()", PM15}, {"PM16()", PM16}, {"PM17()", PM17}, {"PM18()", PM18},
    {"PM19()", PM19}, {"PM20()", PM20}, {"PM21()", PM21}, {"PM22()", PM22}, {"PM23()", PM23}, {"PM24()", PM24},
    {"PM25()", PM25}, {"PM26()", PM26}, {"PM27()", PM27}, {"PM28()", PM28}, {"PM29()", PM29}, {"PM30()", PM30},
    {"PM31()", PM31},
    // conversion wrappers PO
    {"PO01()", PO01}, {"PO02()", PO02}, {"PO03()", PO03}, {"PO04()", PO04},
    // conversion wrappers PR
    {"PR01()", PR01},
    // conversion wrappers PU
    {"PU01()", PU01}, {"PU02()", PU02}, {"PU03()", PU03}, {"PU04()", PU04}, {"PU05()", PU05}, {"PU06()", PU06},
    {"PU07()", PU07}, {"PU08()", PU08}, {"PU09()", PU09}, {"PU10()", PU10}, {"PU11()", PU11}, {"PU12()", PU12},
    {"PU13()", PU13}, {"PU14()", PU14}, {"PU15()", PU15}, {"PU16()", PU16},
    // conversion wrappers PV
    {"PV01()", PV01}, {"PV02()", PV02}, {"PV03()", PV03}, {"PV04()", PV04}, {"PV05()", PV05}, {"PV06()", PV06},
    {"PV07()", PV07}, {"PV08()", PV08}, {"PV09()", PV09}, {"PV10()", PV10}, {"PV11()", PV11}, {"PV12()", PV12},
    {"PV13()", PV13},
    // interest rate blocks
    {"TJ1()", TJ1}, {"TJ2()", TJ2}, {"TJ3()", TJ3}, {"TJ4()", TJ4}, {"TJ5()", TJ5}, {"TJ6()", TJ6},
    {"TJ7()", TJ7}, {"TJ8()", TJ8}, {"TJ9()", TJ9}, {"TJ10()", TJ10}, {"TJ11()", TJ11}, {"TJ12()", TJ12},
    {"TJ13()", TJ13}, {"TJ14()", TJ14}, {"TJ15()", TJ15}, {"TJ16()", TJ16}, {"TJ17()", TJ17}, {"TJ18()", TJ18},
    {"TJ19()", TJ19}, {"TJ20()", TJ20}, {"TJ21()", TJ21}, {"TJ22()", TJ22}, {"TJ23()", TJ23}, {"TJ24()", TJ24},
    {"TJ25()", TJ25},
    // interest compositions (no 06, 38, 58)
    {"TJM01()", TJM01}, {"TJM02()", TJM02}, {"TJM03()", TJM03}, {"TJM04()", TJM04}, {"TJM05()", TJM05},
    {"TJM07()", TJM07}, {"TJM08()", TJM08}, {"TJM09()", TJM09}, {"TJM10()", TJM10}, {"TJM11()", TJM11},
    {"TJM12()", TJM12}, {"TJM13()", TJM13}, {"TJM14()", TJM14}, {"TJM15()", TJM15}, {"TJM16()", TJM16},
    {"TJM17()", TJM17}, {"TJM18()", TJM18}, {"TJM19()", TJM19}, {"TJM20()", TJM20}, {"TJM21()", TJM21},
    {"TJM22()", TJM22}, {"TJM23()", TJM23}, {"TJM24()", TJM24}, {"TJM25()", TJM25}, {"TJM26()", TJM26},
    {"TJM27()", TJM27}, {"TJM28()", TJM28}, {"TJM29()", TJM29}, {"TJM30()", TJM30}, {"TJM31()", TJM31},
    {"TJM32()", TJM32}, {"TJM33()", TJM33}, {"TJM34()", TJM34}, {"TJM35()", TJM35}, {"TJM36()", TJM36},
    {"TJM37()", TJM37}, {"TJM39()", TJM39}, {"TJM40()", TJM40}, {"TJM41()", TJM41}, {"TJM42()", TJM42},
    {"TJM43()", TJM43}, {"TJM44()", TJM44}, {"TJM45()", TJM45}, {"TJM46()", TJM46}, {"TJM47()", TJM47},
    {"TJM48()", TJM48}, {"TJM49()", TJM49}, {"TJM50()", TJM50}, {"TJM51()", TJM51}, {"TJM52()", TJM52},
    {"TJM53()", TJM53}, {"TJM54()", TJM54}, {"TJM55()", TJM55}, {"TJM56()", TJM56}, {"TJM57()", TJM57},
    {"TJM59()", TJM59}, {"TJM60()", TJM60}, {"TJM61()", TJM61}, {"TJM62()", TJM62}, {"TJM63()", TJM63},
    {"TJM64()", TJM64}, {"TJM65()", TJM65}, {"TJM66()", TJM66}, {"TJM67()", TJM67}, {"TJM68()", TJM68},
    {"TJM69()", TJM69}, {"TJM70()", TJM70}, {"TJM71()", TJM71}, {"TJM72()", TJM72}, {"TJM73()", TJM73},
    {"TJM74()", TJM74}, {"TJM75()", TJM75}, {"TJM76()", TJM76}, {"TJM77()", TJM77}, {"TJM78()", TJM78},
    {"TJM79()", TJM79}, {"TJM80()", TJM80}, {"TJM81()", TJM81}, {"TJM82()", TJM82}, {"TJM83()", TJM83},
    {"TJM84()", TJM84}, {"TJM85()", TJM85}, {"TJM86()", TJM86},
};
// clang-format on

struct Executa {
  Resultado_Eval operator()(void (*p)()) const {
    p();
    return {};
  }
  Resultado_Eval operator()(std::int16_t (*p)()) const { return {Resultado_Eval::Tipo::Inteiro16, double(p())}; }
  Resultado_Eval operator()(double (*p)()) const { return {Resultado_Eval::Tipo::Duplo, p()}; }
};

}  // namespace

std::int16_t Resultado_Eval::como_inteiro16() const { return vazio() ? 0 : to_int16_half_even(valor); }

std::span<const Chave_Eval> tabela_eval() { return kTabela; }

const Chave_Eval* procura_chave_eval(std::string_view nome) {
  const std::string chave = to_upper_ascii(nome);
  for (const Chave_Eval& linha : kTabela)
    if (linha.chave == chave) return &linha;
  return nullptr;
}

Resultado_Eval Eval(std::string_view nome) {
  const Chave_Eval* linha = procura_chave_eval(nome);
  if (!linha) return {};
  return std::visit(Executa{}, linha->procedimento);
}

}  // namespace pelorn::servico
