// The period check on a small fixture of due-date rules.
#include <gtest/gtest.h>

#include <string>

#include "program/line_rules/period_check.h"
#include "program/test_support/work_folder.h"

namespace pelorn::calc {
namespace {

namespace teste = pelorn::test_support;

constexpr const char* kRegras = R"(
INSERT INTO Receita_Vencimento VALUES ('0190', 'ME', '01/1995', '12/2008', '01');
INSERT INTO Receita_Vencimento VALUES ('0190', 'ME', '01/2009', NULL, '02');
INSERT INTO Receita_Vencimento VALUES ('0211', 'AN', '2009', NULL, '02');
INSERT INTO Receita_Vencimento VALUES ('2050', 'AN', '1997', '1997', '01');
INSERT INTO Receita_Vencimento VALUES ('2050', 'AN', '1999', NULL, '03');
INSERT INTO Receita_Vencimento VALUES ('0300', 'SE', '01/1995', NULL, '01');
INSERT INTO Receita_Vencimento VALUES ('0400', 'DI', '01/01/1995', NULL, '04');
INSERT INTO Receita_Vencimento VALUES ('0500', 'QZ', '1/01/2005', '2/12/2005', '05');
INSERT INTO Receita_Vencimento VALUES ('6106', 'ME', '01/1997', '06/2007', '01');
INSERT INTO Receita_Vencimento VALUES ('6106', 'DI', '01/01/1997', NULL, '01');
INSERT INTO Receita_Vencimento VALUES ('6106', 'TR', '1/1997', NULL, '01');
)";

struct Caso {
  const char* periodicidade;
  const char* receita;
  const char* digitado;
  int codigo;
  const char* texto;  // the field afterwards: as typed unless accepted
  int tipo_vcto;
};

TEST(PeriodCheck, YearsRevenueLimitsAndRuleWindows) {
  teste::PastaDeTrabalho pasta(kRegras);
  const Serial feriado = *date_serial(2005, 3, 15);
  const Caso casos[] = {
      // Rule windows: a closed window, then an open-ended one.
      {"Mensal", "0190", "0195", 0, "01/1995", 1},
      {"Mensal", "0190", "1208", 0, "12/2008", 1},
      {"Mensal", "0190", "0109", 0, "01/2009", 2},
      {"Exercício", "0211", "09", 0, "2009", 2},
      {"Exercício", "0211", "96", 14, "96", 0},  // open-ended rule starts later
      {"Quinzenal", "0500", "020305", 0, "02/03/2005", 5},
      {"Quinzenal", "0500", "020306", 14, "020306", 0},
      // Year tests.
      {"Exercício", "0211", "95", 3, "95", 0},
      {"Exercício", "0211", "55", 3, "55", 0},
      {"Exercício", "0211", "11", 2, "11", 0},
      {"Exercício", "0211", "10", 0, "2010", 2},
      {"Mensal", "0190", "0150", 4, "0150", 0},
      {"Mensal", "0190", "0194", 3, "0194", 0},
      {"Diário", "0400", "010194", 7, "010194", 0},
      // Revenue limits.
      // The SIMPLES from 01/1997: its first period in every form, the one
      // before it refused before any other year test.
      {"Mensal", "6106", "1296", 10, "1296", 0},
      {"Mensal", "6106", "0197", 0, "01/1997", 1},
      {"Mensal", "6106", "01/1997", 0, "01/1997", 1},
      {"Mensal", "6106", "011997", 0, "01/1997", 1},
      {"Mensal", "6106", "0164", 10, "0164", 0},
      {"Mensal", "6106", "0163", 3, "0163", 0},
      {"Trimestral", "6106", "0197", 0, "01/1997", 1},
      {"Trimestral", "6106", "0496", 10, "0496", 0},
      {"Diário", "6106", "020197", 0, "02/01/1997", 1},
      {"Diário", "6106", "311296", 10, "311296", 0},
      {"Exercício", "2050", "96", 11, "96", 0},
      {"Exercício", "2050", "97", 0, "1997", 1},
      // Daily periods must be business days; day 31 of a 30-day month is the
      // first of the next.
      {"Diário", "0400", "311205", 15, "311205", 0},
      {"Diário", "0400", "150305", 15, "150305", 0},
      {"Diário", "0400", "140305", 0, "14/03/2005", 4},
      {"Diário", "0400", "310605", 8, "310605", 0},  // 1 July passes the calendar, not the date test
      // Half-yearly periods are never accepted.
      {"Semestral", "0300", "0105", 8, "0105", 0},
      // Not digits, wrong length.
      {"Mensal", "0190", "12a4", 1, "12a4", 0},
      {"Mensal", "0190", "123", 1, "123", 0},
      {"Mensal", "0190", "1/2009", 1, "1/2009", 0},
      {"Mensal", "0190", "01/200", 1, "01/200", 0},
      // The year in full and the separators people type, with the same
      // rules as the short form.
      {"Mensal", "0190", "012009", 0, "01/2009", 2},
      {"Mensal", "0190", "01/2009", 0, "01/2009", 2},
      {"Mensal", "0190", "12.2008", 0, "12/2008", 1},
      {"Mensal", "0190", "012011", 4, "012011", 0},
      {"Mensal", "0190", "01/1994", 3, "01/1994", 0},
      {"Mensal", "0190", "121996", 0, "12/1996", 1},
      {"Mensal", "6106", "12/1996", 10, "12/1996", 0},
      {"Exercício", "0211", "2010", 0, "2010", 2},
      {"Exercício", "0211", "2011", 2, "2011", 0},
      {"Exercício", "0211", "1995", 3, "1995", 0},
      {"Exercício", "0211", "2055", 2, "2055", 0},
      {"Exercício", "2050", "1996", 11, "1996", 0},
      {"Quinzenal", "0500", "02032005", 0, "02/03/2005", 5},
      {"Quinzenal", "0500", "02/03/2005", 0, "02/03/2005", 5},
      {"Diário", "0400", "15-03-2005", 15, "15-03-2005", 0},
      {"Diário", "0400", "14/03/2005", 0, "14/03/2005", 4},
      {"Diário", "0400", "01/01/1994", 7, "01/01/1994", 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.periodicidade) + " " + c.receita + " " + c.digitado);
    CampoPa campo{c.digitado, 6};
    ContextoPa ctx{c.periodicidade, c.receita, 2010, [&](Serial s) { return s == feriado; }};
    const auto r = critica_txtpa(campo, ctx);
    EXPECT_EQ(r.codigo, c.codigo);
    EXPECT_EQ(campo.texto, c.texto);
    if (c.codigo == 0) {
      EXPECT_EQ(r.tipo_vcto, c.tipo_vcto);
    }
  }
}

TEST(PeriodCheck, RefusalsLeaveTheTypingLengthAndTheirMessages) {
  teste::PastaDeTrabalho pasta(kRegras);
  CampoPa campo{"0150", 6};
  critica_txtpa(campo, {"Mensal", "0190", 2010, {}});
  EXPECT_EQ(campo.tamanho_maximo, 7);  // room for "mm/aaaa"
  campo = {"0195", 6};
  critica_txtpa(campo, {"Mensal", "0190", 2010, {}});
  EXPECT_EQ(campo.tamanho_maximo, 7);
  EXPECT_EQ(mensagem_pa(14, ChamadorPa::Calcular), "Período de apuração inexistente para o Código de Receita informado.");
  EXPECT_EQ(mensagem_pa(3, ChamadorPa::Atualizar),
            "Este módulo só permite PA a partir de 01/01/95 e Exercício a partir de 1996.");
}

// The forms of a period each periodicity writes, as a list gives them:
// the day's date only for a day, the leading pair within its range.
TEST(PeriodCheck, PeriodFormsOfEachPeriodicity) {
  const struct {
    const char* periodicidade;
    const char* periodo;
    bool dela;
  } casos[] = {
      {"Mensal", "03/2024", true},     {"Mensal", "13/2024", false},     {"Mensal", "30/04/2024", false},
      {"Mensal", "2024", false},       {"Exercício", "2024", true},      {"Exercício", "03/2024", false},
      {"Decendial", "03/10/2024", true}, {"Decendial", "04/10/2024", false}, {"Decendial", "03/2024", false},
      {"Quinzenal", "02/10/2024", true}, {"Quinzenal", "03/10/2024", false}, {"Diário", "30/04/2024", true},
      {"Diário", "31/04/2024", false}, {"Trimestral", "01/2024", true},  {"Outra", "03/2024", false},
      // No year limit here: that is the whole check's.
      {"Mensal", "03/1980", true},
  };
  for (const auto& c : casos)
    EXPECT_EQ(periodo_da_periodicidade(c.periodicidade, c.periodo), c.dela) << c.periodicidade << " " << c.periodo;
}

}  // namespace
}  // namespace pelorn::calc
