// The names "Salvar como PDF" offers: each document told apart, and no
// character a file name cannot hold.
#include "program/texts/document_names.h"

#include <gtest/gtest.h>

namespace pelorn::shell {
namespace {

TEST(DocumentNames, EachDocumentByWhatTellsItApart) {
  struct Caso {
    std::string obtido, esperado;
  };
  const Caso casos[] = {
      {nome_arquivo_darf("2089", "30/04/2024", "31/03/2025"), "DARF 2089 04-2024 venc 31-03-2025.pdf"},
      {nome_arquivo_darf("0220", "31/01/2020", "28/02/2020"), "DARF 0220 01-2020 venc 28-02-2020.pdf"},
      {nome_arquivo_darf(" 6106 ", "04/2024", "20/05/2024"), "DARF 6106 04-2024 venc 20-05-2024.pdf"},
      {nome_arquivo_darf("0211", "2024", ""), "DARF 0211 2024.pdf"},  // no due date: left out
      {nome_arquivo_darf("1082", "15/04/2024", "a:b*c?d\"e<f>g|h\\i"), "DARF 1082 04-2024 venc abcdefgh-i.pdf"},
      {nome_arquivo_relatorio("30/10/2026"), "Calculo para pagamento em 30-10-2026.pdf"},
      {nome_arquivo_relatorio(""), "Calculo.pdf"},
      {nome_arquivo_indices("SELIC", "01/2024", "09/2026"), "Indice SELIC 01-2024 a 09-2026.pdf"},
      {nome_arquivo_indices("UFIR", "01/1992", ""), "Indice UFIR 01-1992.pdf"},
  };
  for (const Caso& c : casos) EXPECT_EQ(c.obtido, c.esperado);
}

}  // namespace
}  // namespace pelorn::shell
