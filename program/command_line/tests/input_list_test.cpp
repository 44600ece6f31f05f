// The list's first pass on its own: the row limit at its boundary, counted
// without calculating a line, and the lines cut from blocks; the header's
// refusal; the fields of a comma-separated list's lines.
#include <gtest/gtest.h>

#include <QTemporaryFile>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "input_list.h"
#include "list_calculation.h"

namespace pelorn::planilha {
namespace {

// Writes texto to a temporary file and runs the first pass on its descriptor. The flush is needed
// because QFile buffers writes, and the seek rewinds the offset the write left at the end. The
// file is removed when f goes out of scope, after the result is taken.
ExameDaLista examina(const QByteArray& texto, std::int64_t maximo = kMaximoDeDebitos) {
  QTemporaryFile f;
  EXPECT_TRUE(f.open());
  f.write(texto);
  f.flush();
  ::lseek(f.handle(), 0, SEEK_SET);
  return examina_lista(f.handle(), -1, maximo);
}

TEST(ExameDaLista, TheRowLimitIsCountedWithoutBlankLines) {
  const QByteArray cabecalho = "receita;periodo;vencimento;valor\r\n";
  // Every debt line is the same, since only their count matters here; both header and lines end in
  // CR LF.
  const QByteArray linha = "8109;01/2025;25/02/2025;1,00\r\n";
  QByteArray cheia = cabecalho;
  // Reserved once for the whole text; appending kMaximoDeDebitos lines one at a time would
  // otherwise regrow the buffer many times.
  cheia.reserve(cabecalho.size() + (kMaximoDeDebitos + 1) * linha.size() + 8);
  for (std::int64_t i = 0; i < kMaximoDeDebitos; ++i) cheia += linha;
  cheia += "\r\n;;;\r\n";  // blank lines and empty rows are no debts
  // At exactly kMaximoDeDebitos debts the list is within the limit, with neither an error nor
  // demais, and the blank line and ";;;" add nothing to debitos.
  const auto no_limite = examina(cheia);
  EXPECT_FALSE(no_limite.erro);
  EXPECT_FALSE(no_limite.demais);
  EXPECT_EQ(no_limite.debitos, kMaximoDeDebitos);
  // A last line with no line end still counts, taking the total to kMaximoDeDebitos + 1. That sets
  // demais, which is not reported as an erro.
  cheia += "8109;01/2025;25/02/2025;1,00";  // one more, without its line end
  const auto alem = examina(cheia);
  EXPECT_FALSE(alem.erro);
  EXPECT_TRUE(alem.demais);
}

// Many blocks' worth of lines, CR LF and LF, a last line without its end.
TEST(ExameDaLista, LinesAreCutFromBlocksAtTheirEnds) {
  QByteArray texto = "receita;periodo;vencimento;valor\n";
  // 40,000 lines alternate LF and CR LF, enough to span many read blocks, so a line split at a
  // block boundary must still count once.
  for (int i = 0; i < 40'000; ++i) texto += (i % 2 ? "1;2;3;4\r\n" : "1;2;3;4\n");
  texto += "x;y;z;w";
  const auto exame = examina(texto);
  EXPECT_FALSE(exame.erro);
  // 40,000 lines plus the final unterminated "x;y;z;w" make 40,001. The first pass counts rows
  // without checking their fields, so text that is no debt still counts.
  EXPECT_EQ(exame.debitos, 40'001);
  // A line of exactly the longest length with its CR LF is one; a byte
  // more is not.
  QByteArray borda = "receita;periodo;vencimento;valor\n";
  // The CR of CR LF is not counted in the length, so a line of exactly kMaximoBytesPorLinha bytes
  // is accepted.
  borda += QByteArray(static_cast<qsizetype>(kMaximoBytesPorLinha), 'x') + "\r\n";
  borda += QByteArray(static_cast<qsizetype>(kMaximoBytesPorLinha) + 1, 'x') + "\n";
  const auto longa = examina(borda);
  ASSERT_TRUE(longa.erro);
  // rfind from position 0 matches only at the start, so this checks that the message begins with
  // the line number and the limit.
  EXPECT_EQ(longa.erro->rfind("linha 3: a linha passa de 4096 bytes", 0), 0u) << *longa.erro;
}

// The header refused names the separator its line shows, and what to do.
TEST(ExameDaLista, TheHeadersRefusalNamesItsSeparator) {
  // cabecalho is the header line tried and erro the whole message expected for it.
  struct Caso {
    const char* cabecalho;
    const char* erro;
  };
  // The refusal follows the header's separator. A tab-separated header is told to save with ';' or
  // ','. Wrong titles with ';' or ',' are told to fix the titles, spelled with that separator. An
  // extra titled column is named by number and title, an accented title does not match, and a line
  // with neither separator is questioned as the wrong file.
  const Caso casos[] = {
      {"receita\tperiodo\tvencimento\tvalor\n",
       "linha 1: o cabeçalho deve ser receita;periodo;vencimento;valor (seguido de alienacao_data;alienacao_art39 "
       "onde há ganho de capital), com as colunas separadas por ponto e vírgula (;) ou por vírgula (,), e as desta "
       "lista estão separadas por tabulação. Salve a lista como CSV (separado por ponto e vírgula ou por vírgulas)."},
      {"codigo;pa;vcto;valor\n",
       "linha 1: o cabeçalho deve ser receita;periodo;vencimento;valor (seguido de alienacao_data;alienacao_art39 "
       "onde há ganho de capital). As colunas desta lista estão separadas por ponto e vírgula (;): corrija os "
       "títulos da primeira linha."},
      {"receita,periodo,valor\n",
       "linha 1: o cabeçalho deve ser receita,periodo,vencimento,valor (seguido de alienacao_data,alienacao_art39 "
       "onde há ganho de capital). As colunas desta lista estão separadas por vírgula (,): corrija os títulos da "
       "primeira linha."},
      {"receita;periodo;vencimento;valor;obs\n",
       "linha 1: a coluna 5 (obs) não é uma coluna da lista, que tem receita;periodo;vencimento;valor (seguido de "
       "alienacao_data;alienacao_art39 onde há ganho de capital): tire-a da lista (numa cópia dela, se quiser "
       "guardar o que há nessa coluna)."},
      {"receita,periodo,vencimento,valor,Alienação data\n",
       "linha 1: o cabeçalho deve ser receita,periodo,vencimento,valor (seguido de alienacao_data,alienacao_art39 "
       "onde há ganho de capital). As colunas desta lista estão separadas por vírgula (,): corrija os títulos da "
       "primeira linha."},
      {"receita periodo vencimento valor\n",
       "linha 1: o cabeçalho deve ser receita;periodo;vencimento;valor (seguido de alienacao_data;alienacao_art39 "
       "onde há ganho de capital), com as colunas separadas por ponto e vírgula (;) ou por vírgula (,), e a primeira "
       "linha não tem nenhum dos dois: confira se este é o arquivo da lista de débitos."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cabecalho);
    const auto exame = examina(QByteArray(c.cabecalho) + "8109;01/2025;25/02/2025;1,00\n");
    // ASSERT ends the case before *exame.erro would be read from an empty optional.
    ASSERT_TRUE(exame.erro);
    EXPECT_EQ(*exame.erro, c.erro);
  }
}

// A spreadsheet's own file given as the list is told as such, whatever
// its first bytes' line.
TEST(ExameDaLista, ASpreadsheetsOwnFileIsNoText) {
  // Two different leading byte sequences, each followed by 5000 other bytes and a valid line, are
  // both flagged as planilha without an erro, whatever the text of that first line.
  for (const QByteArray& inicio : {QByteArray("PK\x03\x04\x14\x00\x06\x00", 8),
                                  QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00", 10)}) {
    const auto exame = examina(inicio + QByteArray(5000, 'x') + "\n8109;01/2025;25/02/2025;1,00\n");
    EXPECT_TRUE(exame.planilha);
    EXPECT_FALSE(exame.erro);
  }
  // A text file that starts with a valid header is not flagged.
  EXPECT_FALSE(examina("receita;periodo;vencimento;valor\n").planilha);
}

// The lines of a list as the second pass hands them over.
std::vector<LinhaLida> le(const QByteArray& texto) {
  QTemporaryFile f;
  EXPECT_TRUE(f.open());
  f.write(texto);
  f.flush();
  ::lseek(f.handle(), 0, SEEK_SET);
  const ExameDaLista exame = examina_lista(f.handle());
  // Each list here must pass the first pass; a header refusal would leave no lines to read.
  EXPECT_FALSE(exame.erro);
  ::lseek(f.handle(), 0, SEEK_SET);
  LeitorDaLista leitor(f.handle(), exame);
  std::vector<LinhaLida> lidas;
  while (auto l = leitor.proxima()) lidas.push_back(*l);
  return lidas;
}

// An amount typed with its decimal comma, unquoted, in a comma-separated
// list: read as typed only where the line has one field more than the
// header has cells, both counted as written, and no other reading. A line
// that fits the header with such an amount in two of its columns, and any
// line that does not fit it, is refused with the remedy its readings make
// (line_readings.h), never the deletion of a cell holding something.
TEST(LeitorDaLista, AnAmountCutByTheCommaOfACommaList) {
  // The header constants give different cell counts or orders to read lines against: four cells,
  // six, the two sale columns swapped, a trailing comma adding an untitled fifth cell, and titles
  // in quotes.
  constexpr const char* kQuatro = "receita,periodo,vencimento,valor\n";
  constexpr const char* kSeis = "receita,periodo,vencimento,valor,alienacao_data,alienacao_art39\n";
  // With alienacao_art39 before alienacao_data, the line the message proposes leaves the answer's
  // column empty before the date, as ",,15/05/2026" shows.
  constexpr const char* kRespostaAntes = "receita,periodo,vencimento,valor,alienacao_art39,alienacao_data\n";
  // The trailing comma makes a fifth, untitled cell: "...,1000,50," has six fields, one more than
  // five, and is read as 1000,50, while "...,1000,2" has five and is refused with the remedy of
  // quoting the amount.
  constexpr const char* kSemTitulo = "receita,periodo,vencimento,valor,\n";
  // Quoted titles still count four cells. A line whose amount pieces are both quoted is refused
  // without the cut-amount remedy, while one quoted piece and one unquoted still get it.
  constexpr const char* kEntreAspas = "\"receita\",\"periodo\",\"vencimento\",\"valor\"\n";
  // One case holds the header line, the data line, the fields expected and, for a refused line,
  // its exact message; an empty erro means the line must be read.
  struct Caso {
    const char* cabecalho;
    const char* linha;
    std::array<const char*, kCampos> campos;  // a line read, its fields; a line refused, its four first
    std::string erro;                         // a line refused, its message
  };
  // A line read as typed joins the fourth and fifth fields with a comma when it has one field more
  // than the header's cells. With kQuatro, "...,1000,50" has five fields against four cells, so
  // valor is 1000,50; with kSeis, "...,1000,50,," has seven against six, giving 1000,50 and two
  // empty sale cells. For refused cases, campos holds the four first fields as the reader keeps
  // them.
  const Caso casos[] = {
      // Read as typed: one field more than the header's cells as written.
      {kQuatro, "8109,01/2025,25/02/2025,1000,50", {"8109", "01/2025", "25/02/2025", "1000,50", "", ""}, ""},
      {kQuatro, "8109,01/2025,25/02/2025,1000,50,", {"8109", "01/2025", "25/02/2025", "1000,50", "", ""}, ""},
      {kQuatro, "8109,01/2025,25/02/2025,\"1.000,50\"", {"8109", "01/2025", "25/02/2025", "1.000,50", "", ""}, ""},
      // ... its cents then written in two digits after the thousands points.
      {kQuatro, "8109,01/2025,25/02/2025,1.277.818,3", {"8109", "01/2025", "25/02/2025", "1.277.818,3"},
       "Nesta linha, 1.277.818,3, na coluna valor, não é um valor (como 9876,54 ou 9.876,54). O valor "
       "1.277.818,3 se escreve 1.277.818,30. Escreva a linha assim: 8109,01/2025,25/02/2025,\"1.277.818,30\""},
      {kQuatro, "8109,01/2025,25/02/2025,1000", {"8109", "01/2025", "25/02/2025", "1000", "", ""}, ""},
      {kSeis, "4600,05/2026,30/06/2026,1000,50,15/05/2026,sim",
       {"4600", "05/2026", "30/06/2026", "1000,50", "15/05/2026", "sim"}, ""},
      // The empty sale cells written, and the 4600 line's answer left empty.
      {kSeis, "0190,03/2024,30/04/2024,1000,50,,", {"0190", "03/2024", "30/04/2024", "1000,50", "", ""}, ""},
      {kSeis, "0190,03/2024,30/04/2024,10.000,50,,", {"0190", "03/2024", "30/04/2024", "10.000,50", "", ""}, ""},
      // Empty cells at the end past one more than the header's carry nothing.
      {kSeis, "0190,03/2024,30/04/2024,1000,2,,,", {"0190", "03/2024", "30/04/2024", "1000,2", "", ""}, ""},
      {kSeis, "0190,03/2024,30/04/2024,1000,2,,,,,", {"0190", "03/2024", "30/04/2024", "1000,2", "", ""}, ""},
      {kSeis, "4600,05/2026,30/06/2026,1000,50,15/05/2026,",
       {"4600", "05/2026", "30/06/2026", "1000,50", "15/05/2026", ""}, ""},
      {"receita,periodo,vencimento,valor,alienacao_art39\n", "0190,03/2024,25/02/2025,1000,5,",
       {"0190", "03/2024", "25/02/2025", "1000,5", "", ""}, ""},
      // An untitled column counts, and an empty cell under it is nothing.
      {kSemTitulo, "0190,03/2024,30/04/2024,1000,50,", {"0190", "03/2024", "30/04/2024", "1000,50", "", ""}, ""},
      // Lines that fit the header, read by it.
      {kSeis, "4600,05/2026,30/06/2026,1000,15/05/2026,sim",
       {"4600", "05/2026", "30/06/2026", "1000", "15/05/2026", "sim"}, ""},
      // ... but one piece quoted is an amount cut all the same.
      {kSeis, "4600,05/2026,30/06/2026,\"1000\",50,15/05/2026", {"4600", "05/2026", "30/06/2026", "1000,50"},
       "Nesta linha, 50, na coluna alienacao_data, não é uma data de alienação (dd/mm/aaaa, como 15/03/2024); "
       "15/05/2026, na coluna alienacao_art39, não é uma resposta do art. 39 (sim ou não). 1000 e 50 são um só valor, "
       "com a vírgula decimal (1000,50): numa lista separada por vírgulas, ele vai entre aspas. Escreva a linha "
       "assim: 4600,05/2026,30/06/2026,\"1000,50\",15/05/2026"},
      {kQuatro, "8109,01/2025,250225,50", {"8109", "01/2025", "250225", "50", "", ""}, ""},
      // ... or refused there, a due date that is none told with its form.
      {kQuatro, "8109,01/2025,310225,50", {"8109", "01/2025", "310225", "50"},
       "Nesta linha, 310225, na coluna vencimento, não é uma data de vencimento (dd/mm/aaaa, como 30/04/2024)."},
      // Lines that do not fit the header, or fit it with a cell not of its
      // column's form: refused with the remedy of their readings, the one
      // reading shown in its columns, else the cells as given.
      {kSeis, "4600,05/2026,30/06/2026,1000,50,15/05/2026", {"4600", "05/2026", "30/06/2026", "1000,50"},
       "Nesta linha, 50, na coluna alienacao_data, não é uma data de alienação (dd/mm/aaaa, como "
       "15/03/2024); 15/05/2026, na coluna alienacao_art39, não é uma resposta do art. 39 (sim ou não). "
       "1000 e 50 são um só valor, com a vírgula decimal (1000,50): numa lista separada por vírgulas, ele "
       "vai entre aspas. Escreva a linha assim: 4600,05/2026,30/06/2026,\"1000,50\",15/05/2026"},
      {kRespostaAntes, "4600,05/2026,30/06/2026,10000,10,15/05/2026", {"4600", "05/2026", "30/06/2026", "10000,10"},
       "Nesta linha, 10, na coluna alienacao_art39, não é uma resposta do art. 39 (sim ou não). 10000 e 10 "
       "são um só valor, com a vírgula decimal (10000,10): numa lista separada por vírgulas, ele vai entre "
       "aspas. Escreva a linha assim: 4600,05/2026,30/06/2026,\"10000,10\",,15/05/2026"},
      {kSeis, "0190,03/2024,25/02/2025,1000,505,", {"0190", "03/2024", "25/02/2025", "1000"},
       "Nesta linha, 505, na coluna alienacao_data, pode ser o valor, fora do seu lugar (a data de alienação só "
       "se informa para a receita 4600). Cada campo pode ser: 0190 (a receita); 03/2024 (o período); 25/02/2025 "
       "(o período ou o vencimento); 1000 (o valor); 505 (o valor); não há um modo de ler a linha com cada "
       "campo na sua coluna: confira os campos (numa lista separada por vírgulas, um campo com vírgula vai "
       "entre aspas). 1000 e 505 podem ser um valor cortado pela vírgula (1000,505), que não se lê como valor: "
       "um valor se escreve como 9876,54 ou 9.876,54 e, numa lista separada por vírgulas, vai entre aspas."},
      {kSeis, "4600,05/2026,30/06/2026,1000,15.05.26", {"4600", "05/2026", "30/06/2026", "1000", "15.05.26", ""}, ""},
      {kSeis, "0190,03/2024,25/02/2025,1000,5", {"0190", "03/2024", "25/02/2025", "1000,5"},
       "Nesta linha, 5, na coluna alienacao_data, só se informa para a receita 4600. 1000 e 5 são um só "
       "valor, com a vírgula decimal (1000,5): numa lista separada por vírgulas, ele vai entre aspas. "
       "Escreva a linha assim: 0190,03/2024,25/02/2025,\"1000,5\""},
      {kSeis, "0190,03/2024,30/04/2024,1000,50,", {"0190", "03/2024", "30/04/2024", "1000,50"},
       "Nesta linha, 50, na coluna alienacao_data, só se informa para a receita 4600. 1000 e 50 são um só "
       "valor, com a vírgula decimal (1000,50): numa lista separada por vírgulas, ele vai entre aspas. "
       "Escreva a linha assim: 0190,03/2024,30/04/2024,\"1000,50\""},
      {kQuatro, "0190,03/2024,1000,50", {"0190", "03/2024", "", "1000,50"},
       "Nesta linha, 1000, na coluna vencimento, não é uma data de vencimento (dd/mm/aaaa, como "
       "30/04/2024). 1000 e 50 são um só valor, com a vírgula decimal (1000,50): numa lista separada por "
       "vírgulas, ele vai entre aspas. Falta o vencimento: a coluna dele fica vazia (para o vencimento "
       "legal) ou com a data. Escreva a linha assim: 0190,03/2024,,\"1000,50\""},
      {kSeis, "0190,03/2024,1000,50,,", {"0190", "03/2024", "", "1000,50"},
       "Nesta linha, 1000, na coluna vencimento, não é uma data de vencimento (dd/mm/aaaa, como "
       "30/04/2024). 1000 e 50 são um só valor, com a vírgula decimal (1000,50): numa lista separada por "
       "vírgulas, ele vai entre aspas. Falta o vencimento: a coluna dele fica vazia (para o vencimento "
       "legal) ou com a data. Escreva a linha assim: 0190,03/2024,,\"1000,50\""},
      {kQuatro, "8109,01/2025,25/02/2025,1000,505", {"8109", "01/2025", "25/02/2025", "1000,505"},
       "A linha tem 5 campos, e são esperados 4: receita, periodo, vencimento e valor. Nesta linha, cada campo "
       "pode ser: 8109 (a receita); 01/2025 (o período); 25/02/2025 (o período ou o vencimento); 1000 (o "
       "valor); 505 (o valor); não há um modo de ler a linha com cada campo na sua coluna: confira os campos "
       "(numa lista separada por vírgulas, um campo com vírgula vai entre aspas). 1000 e 505 podem ser um valor "
       "cortado pela vírgula (1000,505), que não se lê como valor: um valor se escreve como 9876,54 ou 9.876,54 "
       "e, numa lista separada por vírgulas, vai entre aspas."},
      {kQuatro, "8109,01/2025,25/02/2025,1,000,50", {"8109", "01/2025", "25/02/2025", "1,000,50"},
       "A linha tem 6 campos, e são esperados 4: receita, periodo, vencimento e valor. Nesta linha, 000, na "
       "coluna 5, não é nenhum campo da lista. 1 e 000 podem ser um valor cortado pela vírgula (1,000), que não "
       "se lê como valor: um valor se escreve como 9876,54 ou 9.876,54 e, numa lista separada por vírgulas, vai "
       "entre aspas."},
      {kQuatro, "8109,01/2025,25/02/2025,1.00,50", {"8109", "01/2025", "25/02/2025", "1.00,50"},
       "A linha tem 5 campos, e são esperados 4: receita, periodo, vencimento e valor. Nesta linha, 1.00, na "
       "coluna valor, não é um valor (como 9876,54 ou 9.876,54): escreva 1,00."},
      {kQuatro, "8109,01/2025,25/02/2025,1000.000,00", {"8109", "01/2025", "25/02/2025", "1000.000,00"},
       "A linha tem 5 campos, e são esperados 4: receita, periodo, vencimento e valor. Nesta linha, 1000.000, "
       "na coluna valor, não é um valor (como 9876,54 ou 9.876,54); 00, na coluna 5, não é nenhum campo da "
       "lista."},
      {kQuatro, "8109,01/2025,250225,1.000,50,x", {"8109", "01/2025", "250225", "1.000,50,x"},
       "A linha tem 6 campos, e são esperados 4: receita, periodo, vencimento e valor. Nesta linha, 1.000, na "
       "coluna valor, não é um valor (como 9876,54 ou 9.876,54); x, na coluna 6, não é nenhum campo da lista."},
      {kQuatro, "8109,01/2025,25/02/2025,-1000,50,x", {"8109", "01/2025", "25/02/2025", "-1000,50,x"},
       "A linha tem 6 campos, e são esperados 4: receita, periodo, vencimento e valor. Nesta linha, -1000, na "
       "coluna valor, não é um valor (como 9876,54 ou 9.876,54); x, na coluna 6, não é nenhum campo da lista."},
      {kSemTitulo, "0190,03/2024,30/04/2024,1000,2", {"0190", "03/2024", "30/04/2024", "1000,2"},
       "A linha tem 5 campos, e são esperados 4: receita, periodo, vencimento e valor. 1000 e 2 são um só "
       "valor, com a vírgula decimal (1000,2): numa lista separada por vírgulas, ele vai entre aspas. "
       "Escreva a linha assim: 0190,03/2024,30/04/2024,\"1000,2\""},
      {kQuatro, "8109,01/2025,25/02/2025,1,000.50", {"8109", "01/2025", "25/02/2025", "1,000.50"},
       "A linha tem 5 campos, e são esperados 4: receita, periodo, vencimento e valor. 1 e 000.50 são um só "
       "valor, com a vírgula decimal (1,000.50): numa lista separada por vírgulas, ele vai entre aspas. O valor "
       "1,000.50 se escreve 1.000,50. Escreva a linha assim: 8109,01/2025,25/02/2025,\"1.000,50\""},
      {kSeis, "4600,05/2026,30/06/2026,1000,50,15/05/2026,sim,x", {"4600", "05/2026", "30/06/2026", "1000,50,15/05/2026,sim,x"},
       "A linha tem 8 campos, e são esperados de 4 a 6: receita, periodo, vencimento, valor, alienacao_data "
       "e alienacao_art39. Nesta linha, x, na coluna 8, não é nenhum campo da lista."},
      {kSeis, "0190,03/2024,30/04/2024,1000,50,,,7", {"0190", "03/2024", "30/04/2024", "1000,50,,,7"},
       "A linha tem 8 campos, e são esperados de 4 a 6: receita, periodo, vencimento, valor, alienacao_data "
       "e alienacao_art39. Nesta linha, cada campo pode ser: 0190 (a receita); 03/2024 (o período); "
       "30/04/2024 (o período ou o vencimento); 1000 (o valor); 50 (o valor); 7 (o valor); não há um modo "
       "de ler a linha com cada campo na sua coluna: confira os campos (numa lista separada por vírgulas, "
       "um campo com vírgula vai entre aspas)."},
      {"receita,periodo,vencimento,valor,alienacao_data,alienacao_art39,\n", "4600,05/2026,30/06/2026,1000,50,15/05/2026,sim", {"4600", "05/2026", "30/06/2026", "1000,50"},
       "A linha tem 7 campos, e são esperados de 4 a 6: receita, periodo, vencimento, valor, alienacao_data "
       "e alienacao_art39. 1000 e 50 são um só valor, com a vírgula decimal (1000,50): numa lista separada "
       "por vírgulas, ele vai entre aspas. Escreva a linha assim: "
       "4600,05/2026,30/06/2026,\"1000,50\",15/05/2026,sim"},
      {kSemTitulo, "0190,03/2024,30/04/2024,1000,x", {"0190", "03/2024", "30/04/2024", "1000,x"},
       "A linha tem 5 campos, e são esperados 4: receita, periodo, vencimento e valor. Nesta linha, x, na "
       "coluna 5, não é nenhum campo da lista."},
      {"receita;periodo;vencimento;valor\n", "2089;01/2025;30/05/2025;1000,x;7", {"2089", "01/2025", "30/05/2025", "1000,x;7"},
       "A linha tem 5 campos, e são esperados 4: receita, periodo, vencimento e valor. Nesta linha, 1000,x, na "
       "coluna valor, não é um valor (como 9876,54 ou 9.876,54)."},
      {kSeis, "0190,03/2024,30/04/2024,\"1000,50\",,,7", {"0190", "03/2024", "30/04/2024", "\"1000,50\",,,7"},
       "A linha tem 7 campos, e são esperados de 4 a 6: receita, periodo, vencimento, valor, alienacao_data "
       "e alienacao_art39. Nesta linha, cada campo pode ser: 0190 (a receita); 03/2024 (o período); "
       "30/04/2024 (o período ou o vencimento); 1000,50 (o valor); 7 (o valor); não há um modo de ler a "
       "linha com cada campo na sua coluna: confira os campos (numa lista separada por vírgulas, um campo "
       "com vírgula vai entre aspas)."},
      {kEntreAspas, "\"0190\",\"03/2024\",\"30/04/2024\",\"1000\",\"3\"", {"0190", "03/2024", "30/04/2024", "\"1000\",\"3\""},
       "A linha tem 5 campos, e são esperados 4: receita, periodo, vencimento e valor. Nesta linha, cada "
       "campo pode ser: 0190 (a receita); 03/2024 (o período); 30/04/2024 (o período ou o vencimento); 1000 "
       "(o valor); 3 (o valor); não há um modo de ler a linha com cada campo na sua coluna: confira os "
       "campos (numa lista separada por vírgulas, um campo com vírgula vai entre aspas)."},
      {kQuatro, "0190,03/2024,30/04/2024,\"1000\",3", {"0190", "03/2024", "30/04/2024", "1000,3"},
       "A linha tem 5 campos, e são esperados 4: receita, periodo, vencimento e valor. 1000 e 3 são um só "
       "valor, com a vírgula decimal (1000,3): numa lista separada por vírgulas, ele vai entre aspas. "
       "Escreva a linha assim: 0190,03/2024,30/04/2024,\"1000,3\""},
      {kQuatro, "0190,03/2024,30/04/2024,1000,\"3\"", {"0190", "03/2024", "30/04/2024", "1000,3"},
       "A linha tem 5 campos, e são esperados 4: receita, periodo, vencimento e valor. 1000 e 3 são um só "
       "valor, com a vírgula decimal (1000,3): numa lista separada por vírgulas, ele vai entre aspas. "
       "Escreva a linha assim: 0190,03/2024,30/04/2024,\"1000,3\""},
      {"receita;periodo;vencimento;valor\n", "8109;01/2025;25/02/2025;1000;50", {"8109", "01/2025", "25/02/2025", "1000;50"},
       "A linha tem 5 campos, e são esperados 4: receita, periodo, vencimento e valor. Nesta linha, cada "
       "campo pode ser: 8109 (a receita); 01/2025 (o período); 25/02/2025 (o período ou o vencimento); 1000 "
       "(o valor); 50 (o valor); não há um modo de ler a linha com cada campo na sua coluna: confira os "
       "campos."},
      {"receita;periodo;vencimento;valor;alienacao_art39\n", "4600;05/2026;30/06/2026;1000,00;sim;15/05/2026", {"4600", "05/2026", "30/06/2026", "1000,00"},
       "A linha tem 6 campos, e são esperados de 4 a 5: receita, periodo, vencimento, valor e "
       "alienacao_art39. O cabeçalho não tem o título alienacao_data, que esta linha usa. Escreva o "
       "cabeçalho assim: receita;periodo;vencimento;valor;alienacao_art39;alienacao_data. O cabeçalho vale "
       "para todas as linhas da lista. Escreva a linha assim: 4600;05/2026;30/06/2026;1000,00;sim;15/05/2026"},
      {"receita;periodo;vencimento;valor\n", "4600;05/2026;30/06/2026;1000,00;sim", {"4600", "05/2026", "30/06/2026", "1000,00"},
       "A linha tem 5 campos, e são esperados 4: receita, periodo, vencimento e valor. O cabeçalho não tem "
       "o título alienacao_art39, que esta linha usa. Escreva o cabeçalho assim: "
       "receita;periodo;vencimento;valor;alienacao_art39. O cabeçalho vale para todas as linhas da lista. "
       "Escreva a linha assim: 4600;05/2026;30/06/2026;1000,00;sim"},
      {kQuatro, "0,190,03/2024,30/04/2024,1000", {"0", "190", "03/2024", "30/04/2024,1000"},
       "A linha tem 5 campos, e são esperados 4: receita, periodo, vencimento e valor. Nesta linha, 190, na "
       "coluna periodo, não é um período (como 03/2024, 2024 ou 15/03/2024)."},
      {kQuatro, "0190,03/2024,30,04,2024,1000", {"0190", "03/2024", "30", "04,2024,1000"},
       "A linha tem 6 campos, e são esperados 4: receita, periodo, vencimento e valor. Nesta linha, cada campo "
       "pode ser: 0190 (a receita); 03/2024 (o período); 30 (o valor); 04 (o valor); 2024 (o valor); 1000 (o "
       "valor); não há um modo de ler a linha com cada campo na sua coluna: confira os campos (numa lista "
       "separada por vírgulas, um campo com vírgula vai entre aspas)."},
      {"receita;periodo;vencimento;valor\n", "0190;03/2024;30/04/2024;;1000", {"0190", "03/2024", "30/04/2024", "1000"},
       "A linha tem 5 campos, e são esperados 4: receita, periodo, vencimento e valor. A coluna 4 está "
       "vazia e sobra (um separador a mais). Escreva a linha assim: 0190;03/2024;30/04/2024;1000"},
      {kQuatro, "8109,01/2025,1000", {"8109", "01/2025", "", "1000"},
       "A linha tem 3 campos, e são esperados 4: receita, periodo, vencimento e valor. Falta o vencimento: "
       "a coluna dele fica vazia (para o vencimento legal) ou com a data. Escreva a linha assim: "
       "8109,01/2025,,1000"},
  };
  // Each case is a one-line list after its header. A refused line still comes back as a LinhaLida
  // carrying its error, so exactly one line is expected either way.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linha);
    const auto lidas = le(QByteArray(c.cabecalho) + c.linha + "\n");
    ASSERT_EQ(lidas.size(), 1u);
    const LinhaLida& l = lidas[0];
    if (!c.erro.empty()) {
      // value_or("") turns a missing error into a plain string mismatch, so a line wrongly read
      // fails with the expected message shown.
      EXPECT_EQ(l.erro.value_or(""), c.erro);
      // For a refused line only the fields before index kAlienacaoData are compared, since those
      // cases give just four fields and the rest of the array holds null pointers.
      for (std::size_t k = 0; k < kAlienacaoData; ++k) EXPECT_EQ(l.campos[k], c.campos[k]) << kTitulosDosCampos[k];
      continue;
    }
    // gtest evaluates the streamed message only when the expectation fails, so *l.erro is read
    // only when an error is present.
    EXPECT_FALSE(l.erro) << *l.erro;
    // Every line read in this table is expected with no_lugar set.
    EXPECT_TRUE(l.no_lugar);
    // For a read line all kCampos fields are compared, so each such case lists all six, with ""
    // for empty sale cells.
    for (std::size_t k = 0; k < kCampos; ++k) EXPECT_EQ(l.campos[k], c.campos[k]) << kTitulosDosCampos[k];
  }
}

}  // namespace
}  // namespace pelorn::planilha
