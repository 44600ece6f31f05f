// The list's first pass on its own: the row limit at its boundary, counted
// without calculating a line, and the lines cut from blocks.
#include <gtest/gtest.h>

#include <QTemporaryFile>
#include <unistd.h>

#include "input_list.h"
#include "list_calculation.h"

namespace pelorn::planilha {
namespace {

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
  const QByteArray linha = "8109;01/2025;25/02/2025;1,00\r\n";
  QByteArray cheia = cabecalho;
  cheia.reserve(cabecalho.size() + (kMaximoDeDebitos + 1) * linha.size() + 8);
  for (std::int64_t i = 0; i < kMaximoDeDebitos; ++i) cheia += linha;
  cheia += "\r\n;;;\r\n";  // blank lines and empty rows are no debts
  const auto no_limite = examina(cheia);
  EXPECT_FALSE(no_limite.erro);
  EXPECT_FALSE(no_limite.demais);
  EXPECT_EQ(no_limite.debitos, kMaximoDeDebitos);
  cheia += "8109;01/2025;25/02/2025;1,00";  // one more, without its line end
  const auto alem = examina(cheia);
  EXPECT_FALSE(alem.erro);
  EXPECT_TRUE(alem.demais);
}

// Many blocks' worth of lines, CR LF and LF, a last line without its end.
TEST(ExameDaLista, LinesAreCutFromBlocksAtTheirEnds) {
  QByteArray texto = "receita;periodo;vencimento;valor\n";
  for (int i = 0; i < 40'000; ++i) texto += (i % 2 ? "1;2;3;4\r\n" : "1;2;3;4\n");
  texto += "x;y;z;w";
  const auto exame = examina(texto);
  EXPECT_FALSE(exame.erro);
  EXPECT_EQ(exame.debitos, 40'001);
  // A line of exactly the longest length with its CR LF is one; a byte
  // more is not.
  QByteArray borda = "receita;periodo;vencimento;valor\n";
  borda += QByteArray(static_cast<qsizetype>(kMaximoBytesPorLinha), 'x') + "\r\n";
  borda += QByteArray(static_cast<qsizetype>(kMaximoBytesPorLinha) + 1, 'x') + "\n";
  const auto longa = examina(borda);
  ASSERT_TRUE(longa.erro);
  EXPECT_EQ(longa.erro->rfind("linha 3: a linha passa de 4096 bytes", 0), 0u) << *longa.erro;
}

}  // namespace
}  // namespace pelorn::planilha
