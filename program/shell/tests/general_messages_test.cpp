// The help's table of general messages lists the start-up's messages and
// every database failure word for word, so that a user can look up the
// text a box shows.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <string>
#include <vector>

#include "platform/database_failures.h"
#include "program/data/database_access.h"
#include "program/data/startup.h"

namespace pelorn::shell {
namespace {

// The text of the table that follows the heading "Mensagens gerais" of the
// installed page, tags left out and blanks run together.
QString tabela_de_mensagens() {
  QFile f(QStringLiteral(PELORN_TEST_PROGRAM_DIR) + QStringLiteral("/help/programa.html"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QString pagina = QString::fromUtf8(f.readAll());
  const qsizetype inicio = pagina.indexOf(QStringLiteral("Mensagens gerais"));
  if (inicio < 0) return {};
  const qsizetype fim = pagina.indexOf(QStringLiteral("</table>"), inicio);
  QString texto = pagina.mid(inicio, fim - inicio);
  texto.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
  return texto.simplified();
}

// A message as a box shows it, its line breaks read as blanks.
QString como_na_ajuda(const std::string& mensagem) { return QString::fromStdString(mensagem).simplified(); }

TEST(GeneralMessages, TheHelpListsEveryStartUpAndDatabaseMessage) {
  const QString tabela = tabela_de_mensagens();
  ASSERT_FALSE(tabela.isEmpty());
  std::vector<std::string> mensagens = {kMensagemOutraCopia,         kMensagemPastaSemGravacao,
                                        kConselhoPastaSemGravacao,   kMensagemArquivoDeBloqueio,
                                        kBloqueioLink,               kBloqueioPasta,
                                        kBloqueioNaoArquivo,         kBloqueioIlegivel,
                                        kConselhoArquivoDeBloqueio,  kMensagemPersonalizacaoPerdida,
                                        kMensagemCopiaEmUso,         kMensagemErroAbertura,
                                        kMensagemAtualizacaoSelicEmCurso, kMensagemBancoNaoEncontrado,
                                        kMensagemNaoAtualizada,       kAnteriorMantido,
                                        kMensagemNaoSubstituida,      kMensagemSelicPerdida,
                                        kArquivoNoLugarDaPasta,       kConselhoArquivoNoLugar, kArquivoComONomeDaPasta,
                                        kMensagemArquivoDeBloqueioSelic, kMensagemArquivoDeBloqueioCopia};
  for (const DbFailureRow& linha : kDbFailureRows)
    mensagens.push_back(std::to_string(linha.number) + " - " + std::string(linha.text));
  for (const std::string& m : mensagens) EXPECT_TRUE(tabela.contains(como_na_ajuda(m))) << m;
}

}  // namespace
}  // namespace pelorn::shell
