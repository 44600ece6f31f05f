// The lines brought under a new tax domicile: where a line's due date goes,
// and what the user is told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/calc_screen/domicile_change.h"

namespace pelorn::calc {
namespace {

using Datas = std::vector<std::string>;

TEST(DomicileChange, DueDateTakesItsPlaceInTheNewList) {
  const struct Caso {
    const char* nome;
    std::string vencimento;
    Datas antes, depois;
    std::string esperado;
  } casos[] = {
      {"the one legal date", "19/01/2026", {"19/01/2026"}, {"20/01/2026"}, "20/01/2026"},
      {"second date of a list", "30/04/2026", {"31/03/2026", "30/04/2026", "29/05/2026"},
       {"31/03/2026", "29/04/2026", "29/05/2026"}, "29/04/2026"},
      {"unchanged by the calendar", "31/03/2026", {"31/03/2026", "30/04/2026"}, {"31/03/2026", "29/04/2026"},
       "31/03/2026"},
      {"typed, in none of the legal dates", "15/01/2026", {"19/01/2026"}, {"20/01/2026"}, "15/01/2026"},
      {"period without a list", "15/01/2026", {}, {}, "15/01/2026"},
      {"new list of one date", "30/04/2026", {"31/03/2026", "30/04/2026"}, {"29/04/2026"}, "29/04/2026"},
      {"no new list (the service failed)", "19/01/2026", {"19/01/2026"}, {}, "19/01/2026"},
      {"new list of another length", "30/04/2026", {"31/03/2026", "30/04/2026"}, {"a", "b", "c"}, "30/04/2026"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(vencimento_no_novo_domicilio(c.vencimento, c.antes, c.depois), c.esperado);
  }
}

Linha linha(const char* receita, const char* vencimento, const char* multa, const char* total) {
  Linha l;
  l.celulas = {receita, vencimento, "1.000,00", "0", "0,00", "12,54", multa, "1,00", "0", "10,00", total};
  l.tb_pa = "12/2025";
  return l;
}

// Only the lines whose due date or amounts changed are named.
TEST(DomicileChange, MessageNamesTheLinesThatChanged) {
  const std::vector<Linha> antes = {linha("1708", "19/01/2026", "128,70", "1.138,70"),
                                    linha("0190", "20/02/2026", "20,00", "1.030,00")};
  LinhasCalculadas depois;
  depois.acrescenta(linha("1708", "20/01/2026", "125,40", "1.135,40"));
  depois.acrescenta(antes[1]);
  EXPECT_EQ(mensagem_novo_domicilio("São Paulo - SP", antes, depois),
            "As linhas da tela de cálculo foram recalculadas para o novo município de domicílio tributário, "
            "São Paulo - SP.\n\nLinhas alteradas:\n"
            "Linha 1 (1708, PA 12/2025): vencimento de 19/01/2026 para 20/01/2026, total de 1.138,70 para 1.135,40.");

  // An amount that moved without the total (a fine into interest) is named too.
  Linha juros = antes[1];
  juros.celulas[kColMultaMora] = "10,00";
  juros.celulas[kColJuros] = "20,00";
  LinhasCalculadas mesmas;
  mesmas.acrescenta(antes[0]);
  mesmas.acrescenta(juros);
  EXPECT_EQ(mensagem_novo_domicilio("Rio de Janeiro - RJ", antes, mesmas),
            "As linhas da tela de cálculo foram recalculadas para o novo município de domicílio tributário, "
            "Rio de Janeiro - RJ.\n\nLinhas alteradas:\n"
            "Linha 2 (0190, PA 12/2025): valores recalculados, total 1.030,00.");

  // A new due date with the same figures.
  LinhasCalculadas so_data;
  Linha data = antes[0];
  data.celulas[kColVencimento] = "20/01/2026";
  so_data.acrescenta(data);
  so_data.acrescenta(antes[1]);
  EXPECT_EQ(mensagem_novo_domicilio("São Paulo - SP", antes, so_data),
            "As linhas da tela de cálculo foram recalculadas para o novo município de domicílio tributário, "
            "São Paulo - SP.\n\nLinhas alteradas:\n"
            "Linha 1 (1708, PA 12/2025): vencimento de 19/01/2026 para 20/01/2026.");

  LinhasCalculadas iguais;
  for (const Linha& l : antes) iguais.acrescenta(l);
  EXPECT_EQ(mensagem_novo_domicilio("Rio de Janeiro - RJ", antes, iguais),
            "As linhas da tela de cálculo foram recalculadas para o novo município de domicílio tributário, "
            "Rio de Janeiro - RJ.\n\nNenhuma linha mudou de vencimento ou de valores.");
}

}  // namespace
}  // namespace pelorn::calc
