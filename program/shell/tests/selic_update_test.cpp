// The SELIC update as the user runs it: the command line and the dialog,
// against a server with canned answers on the loopback interface (or a
// file), on a copy of the reference database whose series ends at 09/2026,
// on the day 14/12/2026.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "data/testing/fixture_db.h"
#include "platform/desktop/single_instance.h"
#include "platform/testing/canned_http_server.h"
#include "program/test_support/ordinary_user.h"
#include "program/test_support/work_folder.h"
#include "program/selic/selic_update.h"
#include "qt_test_env.h"
#include "platform/desktop/download.h"
#include "program/command_line/selic_command.h"
#include "program/selic/selic_download_texts.h"
#include "selic_update_dialog.h"

namespace pelorn::shell {
namespace {

using pelorn::test_support::PastaDeTrabalho;
using testing::CannedAnswer;
using testing::CannedHttpServer;

const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new test_support::AmbienteQt);

const Serial kHoje = *date_serial(2026, 12, 14);
constexpr int kLimiteMs = 300;  // short: only the silent server waits for it
// For the answers that end by themselves: one of a megabyte, sent in
// chunks, is read whole well within it even on a loaded machine or under
// the sanitizers.
constexpr int kLimiteFolgadoMs = 20000;

// The series of the reference database, made to end at 09/2026 whatever
// months the shipped data gains later.
constexpr const char* kSerieAte092026 =
    "DELETE FROM Historico_Indices WHERE SG_INDICE = 'SELIC' AND DT_INDICE > '2026-09-01';";
// The months the acceptance figures give (test data only).
constexpr const char* kOutubroNovembro =
    R"([{"data":"01/10/2026","valor":"1.07"},{"data":"01/11/2026","valor":"1.02"}])";
constexpr const char* kSerieDaBase = "2026-08-01=1.0109 2026-09-01=1.0108 ";

void grava(const QString& caminho, const QByteArray& conteudo) {
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(conteudo);
}

// The SELIC rows of a database from 08/2026 on, "yyyy-mm-dd=factor " each.
std::string serie(const QString& banco) {
  Connection cn(banco.toStdString());
  std::string t;
  for (Recordset rs(cn, "SELECT DT_INDICE || '=' || VL_INDICE_SER_HIST AS v FROM Historico_Indices "
                        "WHERE SG_INDICE = 'SELIC' AND DT_INDICE >= '2026-08-01' ORDER BY DT_INDICE");
       !rs.eof(); rs.move_next())
    t += rs.text("v") + " ";
  return t;
}

class ComandoSelic : public ::testing::Test {
 protected:
  void SetUp() override {
    ambiente_.pasta_programa = programa_.path();
    ambiente_.pasta_instalada = programa_.path();
    ambiente_.raiz_dados_usuario = usuario_.path();
    const QString instalado = QDir(programa_.path()).filePath("PelornVD.db");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(pelorn::testing::full_database_file().string()), instalado));
    Connection(instalado.toStdString(), OpenMode::ReadWrite).execute_script(kSerieAte092026);
  }
  void TearDown() override { qunsetenv(selic::kVariavelEndereco); }

  int comando(const QStringList& argumentos, int limite_ms = kLimiteMs) {
    saida_.str({});
    erros_.str({});
    return atualiza_selic_por_comando(argumentos, ambiente_, kHoje, limite_ms, saida_, erros_);
  }
  QString trabalho() const { return QDir(pasta_dados_do_usuario(ambiente_)).filePath("PelornVD.db"); }
  QString arquivo(const char* nome, const QByteArray& conteudo) {
    const QString caminho = QDir(usuario_.path()).filePath(QString::fromLatin1(nome));
    grava(caminho, conteudo);
    return caminho;
  }

  QTemporaryDir programa_, usuario_;
  AmbienteInicio ambiente_;
  std::ostringstream saida_, erros_;
};

TEST_F(ComandoSelic, EveryRefusalSaysWhyExitsNonZeroAndChangesNothing) {
  CannedHttpServer outro([](const QByteArray&) { return CannedAnswer::json(kOutubroNovembro); });
  const QByteArray outro_host = "http://localhost:" + outro.base().mid(outro.base().lastIndexOf(':') + 1);
  QTcpServer fechado;
  ASSERT_TRUE(fechado.listen(QHostAddress::LocalHost, 0));
  const QByteArray sem_servico = "http://127.0.0.1:" + QByteArray::number(fechado.serverPort());
  fechado.close();

  const struct {
    const char* caso;
    CannedAnswer resposta;
    const char* mensagem;
    QByteArray base;  // the service's address, when not the canned server's
    int limite_ms = kLimiteFolgadoMs;  // the short one for the cases of the time limit
  } casos[] = {
      {"a gap", CannedAnswer::json(R"([{"data":"01/11/2026","valor":"1.02"}])"),
       "Falta a taxa de 10/2026: depois de 09/2026 vem 11/2026 (Item 1)", {}},
      {"a month that differs from ours, without --aceitar-correcoes",
       CannedAnswer::json(R"([{"data":"01/09/2026","valor":"1.10"},{"data":"01/10/2026","valor":"1.07"}])"),
       "A taxa de 09/2026 na base de dados é 1,08 %; a série lida traz 1,10 % (Item 1).\nPara gravar as taxas do "
       "Banco Central no lugar das da base de dados, repita o comando com --aceitar-correcoes: PelornVD "
       "--atualizar-selic --aceitar-correcoes.",
       {}},
      {"an empty list", CannedAnswer::json("[]"),
       "O serviço do Banco Central não devolveu nenhum mês a partir de 10/2025", {}},
      {"none of the months asked for (HTTP 404)",
       CannedAnswer::with_status(404, R"({"erro":{"statusCode":404,"detail":"Value(s) not found"}})"),
       "O serviço do Banco Central não devolveu nenhum mês a partir de 10/2025: a resposta não traz a série da taxa "
       "SELIC pedida. Tente de novo mais tarde, ou atualize a partir de um arquivo salvo desse serviço. (HTTP 404)",
       {}},
      {"a refused query and the service's words",
       CannedAnswer::with_status(400, R"({"erro":{"statusCode":400,"detail":"O período de consulta é inválido."}})"),
       "Erro HTTP 400 no serviço do Banco Central (127.0.0.1): o serviço respondeu \"O período de consulta é "
       "inválido.\".",
       {}},
      {"an XML page", CannedAnswer::json("<?xml version=\"1.0\"?><erro/>"), "Os dados lidos são um documento XML", {}},
      {"an answer cut short", CannedAnswer::interrupted(R"([{"data":"01/10/2026","valor":"1.07"})"),
       "A conexão com o serviço do Banco Central (127.0.0.1) foi interrompida antes do fim da resposta.", {}},
      {"an answer still arriving at the time limit", CannedAnswer::stalled(R"([{"data":"01/10/2026")"),
       "A resposta do serviço do Banco Central (127.0.0.1) não terminou em 1 segundo", {}, kLimiteMs},
      {"redirects without end within the service", CannedAnswer::redirect_to("/dados"),
       "O serviço do Banco Central (127.0.0.1) redirecionou o pedido (HTTP 302) mais vezes do que o programa segue.",
       {}},
      {"an answer past 1 MB in chunks, without a length", CannedAnswer::in_chunks(QByteArray(selic::kTamanhoMaximo + 1, ' ')),
       "A resposta do serviço do Banco Central (127.0.0.1) passa de 1 MB", {}},
      {"a bad rate", CannedAnswer::json(R"([{"data":"01/10/2026","valor":"10.50"}])"),
       "Item 1 (10/2026): a taxa \"10.50\" não é um número maior que 0 e menor que 10", {}},
      {"a month not begun",
       CannedAnswer::json(R"([{"data":"01/10/2026","valor":"1.07"},{"data":"01/11/2026","valor":"1.02"},)"
                          R"({"data":"01/12/2026","valor":"0.50"},{"data":"01/01/2027","valor":"0.10"}])"),
       "Item 4: 01/2027 ainda não começou.", {}},
      {"malformed JSON", CannedAnswer::json(R"([{"data":"01/10/2026","valor":"1.07"})"),
       "Os dados lidos não são um JSON válido", {}},
      {"an empty answer", CannedAnswer::json(""), "Os dados lidos estão vazios", {}},
      {"HTTP 500", CannedAnswer::with_status(500, "erro"), "Erro HTTP 500 no serviço do Banco Central (127.0.0.1).", {}},
      {"an answer past 1 MB", CannedAnswer::json(QByteArray(selic::kTamanhoMaximo + 1, ' ')),
       "A resposta do serviço do Banco Central (127.0.0.1) passa de 1 MB", {}},
      {"a server that never answers", CannedAnswer::hang(), "Sem resposta do serviço do Banco Central", {}, kLimiteMs},
      {"a redirect elsewhere", CannedAnswer::redirect_to(outro_host + "/dados"),
       "O pedido ao serviço do Banco Central (127.0.0.1) foi enviado para outro endereço (localhost, HTTP 302), que "
       "o programa não segue.",
       {}},
      {"no network", {},
       "Não foi possível conectar com o serviço do Banco Central (127.0.0.1): o computador está sem internet, ou a "
       "conexão foi recusada. Sem internet, atualize a partir de um arquivo salvo desse serviço em outro computador: "
       "botão \"Abrir arquivo...\" ou PelornVD --atualizar-selic ARQUIVO.",
       sem_servico},
      {"an address that is no web address", {}, "PELORN_SELIC_URL não é um endereço http ou https: \"api.bcb\".",
       "api.bcb"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    CannedHttpServer servidor([&](const QByteArray&) { return c.resposta; });
    qputenv(selic::kVariavelEndereco, c.base.isEmpty() ? servidor.base() : c.base);
    EXPECT_EQ(comando({}, c.limite_ms), 1);
    EXPECT_NE(erros_.str().find(c.mensagem), std::string::npos) << erros_.str();
    EXPECT_NE(erros_.str().find("Nenhum mês foi adicionado nem corrigido."), std::string::npos);
    EXPECT_EQ(erros_.str().find("já está atualizada"), std::string::npos);
    EXPECT_EQ(serie(trabalho()), kSerieDaBase);
  }
  EXPECT_TRUE(outro.requests().isEmpty());

  // The file route refuses alike.
  EXPECT_EQ(comando({arquivo("lacuna.csv", "\"data\";\"valor\"\r\n\"01/11/2026\";\"1,02\"\r\n")}), 1);
  EXPECT_NE(erros_.str().find("Falta a taxa de 10/2026: depois de 09/2026 vem 11/2026 (Linha 2)"), std::string::npos);
  EXPECT_EQ(comando({arquivo("grande.json", QByteArray(selic::kTamanhoMaximo + 1, ' '))}), 1);
  EXPECT_NE(erros_.str().find("tem mais de 1 MB"), std::string::npos);
  // An empty file is no series, not a series without new months; nor is a
  // header alone.
  EXPECT_EQ(comando({arquivo("vazio.csv", " \r\n")}), 1);
  EXPECT_NE(erros_.str().find("Os dados lidos estão vazios"), std::string::npos) << erros_.str();
  EXPECT_EQ(comando({arquivo("nada.csv", "\"data\";\"valor\"\r\n")}), 1);
  EXPECT_NE(erros_.str().find("Os dados lidos não trazem nenhum mês a partir de 10/2025"), std::string::npos)
      << erros_.str();
  // A file the message names whole, however deep its folder.
  const QString longe = QDir(usuario_.path()).filePath("Documentos do escritório/Atualizações mensais/Série SELIC.csv");
  EXPECT_EQ(comando({longe}), 1);
  EXPECT_NE(erros_.str().find("Atualizações mensais/Série SELIC.csv\": o arquivo não existe."), std::string::npos)
      << erros_.str();
  EXPECT_EQ(serie(trabalho()), kSerieDaBase);
}

// A file the user may not read is refused with that reason, as the
// calculation command refuses its input; nothing is written.
TEST_F(ComandoSelic, AFileTheUserMayNotReadIsRefusedWithTheReason) {
  const QString fechado = arquivo("fechado.csv", "01/10/2026;1,07\n");
  ASSERT_TRUE(QFile::setPermissions(fechado, {}));
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(QFile::encodeName(usuario_.path()).constData(), pelorn::test_support::kUsuarioComum,
                      pelorn::test_support::kUsuarioComum),
              0);
    ASSERT_TRUE(QFile::setPermissions(programa_.path(), QFile::permissions(programa_.path()) | QFile::ReadOther |
                                                            QFile::ExeOther));
  }
  const std::string resposta = pelorn::test_support::como_usuario_comum([&] {
    const int codigo = comando({fechado});
    return std::to_string(codigo) + "|" + erros_.str();
  });
  EXPECT_EQ(resposta, "1|Não foi possível ler o arquivo \"" + fechado.toStdString() +
                          "\": sem permissão de leitura.\nNenhum mês foi adicionado nem corrigido.\n");
  EXPECT_EQ(serie(trabalho()), kSerieDaBase);
}

// A service that gives the months from the one asked on, and finds nothing
// (HTTP 404) where no month of the query has been published.
CannedAnswer servico_com(const std::vector<std::pair<const char*, QByteArray>>& meses, const QByteArray& pedido) {
  const QByteArray inicio = pedido.mid(pedido.indexOf("dataInicial=01/") + 15);  // "mm/aaaa"
  const auto chave = [](const QByteArray& mm_aaaa) { return mm_aaaa.mid(3, 4) + mm_aaaa.left(2); };
  QByteArrayList itens;
  for (const auto& [data, valor] : meses)
    if (chave(QByteArray(data).mid(3)) >= chave(inicio))
      itens << R"({"data":")" + QByteArray(data) + R"(","valor":")" + valor + R"("})";
  if (itens.isEmpty()) return CannedAnswer::with_status(404, R"({"error":"Value(s) not found"})");
  return CannedAnswer::json("[" + itens.join(',') + "]");
}

// What the loopback cannot show: a proxy, a certificate, the words of the
// network layer for anything else.
TEST(TextosSelic, FailuresSayWhatHappened) {
  const QUrl endereco(QStringLiteral("https://api.bcb.gov.br/dados"));
  const auto resultado = [](DownloadResult::Outcome o, QString proxy = {}, QString detalhe = {}) {
    DownloadResult r;
    r.outcome = o;
    r.proxy = std::move(proxy);
    r.detail = std::move(detalhe);
    return r;
  };
  const struct {
    DownloadResult r;
    const char* texto;
  } casos[] = {
      {resultado(DownloadResult::Outcome::ProxyFailed, "proxy.escritorio:3128"),
       "O proxy proxy.escritorio:3128 falhou: a conexão com o serviço do Banco Central (api.bcb.gov.br) não pôde ser "
       "feita por ele. Verifique as configurações de proxy do sistema."},
      {resultado(DownloadResult::Outcome::TlsError),
       "A conexão segura com o serviço do Banco Central (api.bcb.gov.br) falhou: o certificado do serviço não pôde ser "
       "verificado. O repositório de certificados do sistema pode estar ausente ou desatualizado: instale ou atualize "
       "o pacote ca-certificates. Nada foi baixado."},
      // Whatever answers at the address does not speak HTTP: neither a cut
      // connection nor a certificate to install.
      {resultado(DownloadResult::Outcome::NotHttp),
       "O servidor no endereço do serviço do Banco Central (api.bcb.gov.br) não respondeu como o serviço: a conexão "
       "segura (HTTPS) com ele não pôde ser feita, ou não trouxe uma resposta HTTP. A rede pode estar desviando o "
       "acesso (uma rede que pede login antes de liberar a internet, um firewall); confira a conexão com a internet, "
       "tente de novo mais tarde ou atualize a partir de um arquivo salvo desse serviço: botão \"Abrir arquivo...\" "
       "ou PelornVD --atualizar-selic ARQUIVO. Nada foi baixado."},
      {resultado(DownloadResult::Outcome::TimedOut),
       "Sem resposta do serviço do Banco Central (api.bcb.gov.br) em 30 segundos."},
      // No word of the network layer, which are English, reaches the user.
      {resultado(DownloadResult::Outcome::Unreadable, {}, "Decompression failed: ."),
       "A resposta do serviço do Banco Central (api.bcb.gov.br) não pôde ser lida: veio danificada (por exemplo, "
       "compactada de forma inválida) ou fora das regras do protocolo. Tente de novo mais tarde; nada foi baixado."},
      {resultado(DownloadResult::Outcome::Unsupported, {}, "Protocol \"ftp\" is unknown"),
       "O endereço https://api.bcb.gov.br/dados não é de um serviço que o programa consulte (só HTTP ou HTTPS). "
       "Confira a variável PELORN_SELIC_URL; nada foi baixado."},
      {resultado(DownloadResult::Outcome::Other, {}, "Unknown error"),
       "O download do serviço do Banco Central (api.bcb.gov.br) falhou por um erro de rede que o programa não "
       "identifica. Tente de novo mais tarde; nada foi baixado."},
  };
  for (const auto& c : casos) EXPECT_EQ(selic::texto_falha_download(c.r, endereco, 30000, 202510), c.texto);
}

TEST_F(ComandoSelic, DownloadsFromTheLatestMonthAndLeavesTheRunningMonthOut) {
  std::vector<std::pair<const char*, QByteArray>> publicados = {
      {"01/09/2026", "1.08"}, {"01/10/2026", "1.07"}, {"01/11/2026", "1.02"}, {"01/12/2026", "0.48"}};
  CannedHttpServer servidor([&](const QByteArray& pedido) { return servico_com(publicados, pedido); });
  qputenv(selic::kVariavelEndereco, servidor.base());
  EXPECT_EQ(comando({}), 0) << erros_.str();
  EXPECT_EQ(saida_.str(),
            "Consultando a taxa SELIC em " + servidor.base().toStdString() +
                "/dados/serie/bcdata.sgs.4390/dados?formato=json&dataInicial=01/10/2025\n"
                "12/2026 ainda não terminou: a sua taxa parcial não é gravada.\n"
                "Meses adicionados à taxa SELIC: 10/2026 (1,07 %) e 11/2026 (1,02 %).\n"
                "A taxa SELIC da base de dados vai até 11/2026: o cálculo aceita pagamentos até o último dia útil de 12/2026.\n");
  EXPECT_EQ(serie(trabalho()), std::string(kSerieDaBase) + "2026-10-01=1.0107 2026-11-01=1.0102 ");

  // Asked again before December is published: the service has nothing after
  // November, and the query of the latest twelve months finds them.
  publicados.pop_back();
  EXPECT_EQ(comando({}), 0) << erros_.str();
  EXPECT_NE(saida_.str().find("A taxa SELIC já está atualizada até 11/2026.\n"), std::string::npos);
  ASSERT_EQ(servidor.requests().size(), 2);
  EXPECT_TRUE(servidor.requests()[1].endsWith("dataInicial=01/12/2025"));
  EXPECT_EQ(serie(trabalho()), std::string(kSerieDaBase) + "2026-10-01=1.0107 2026-11-01=1.0102 ");
}

TEST_F(ComandoSelic, ReadsAFileSavedFromTheService) {
  ASSERT_EQ(comando({arquivo("ja.csv", "\"data\";\"valor\"\r\n\"01/09/2026\";\"1,08\"\r\n")}), 0) << erros_.str();
  EXPECT_EQ(saida_.str(), "A taxa SELIC já está atualizada até 09/2026.\n");
  EXPECT_EQ(comando({arquivo("meses.csv", "\xEF\xBB\xBF\"data\";\"valor\"\r\n\"01/10/2026\";\"1,07\"\r\n"
                                          "\"01/11/2026\";\"1,02\"\r\n")}),
            0)
      << erros_.str();
  EXPECT_EQ(saida_.str(),
            "Meses adicionados à taxa SELIC: 10/2026 (1,07 %) e 11/2026 (1,02 %).\n"
            "A taxa SELIC da base de dados vai até 11/2026: o cálculo aceita pagamentos até o último dia útil de 12/2026.\n");
  EXPECT_EQ(serie(trabalho()), std::string(kSerieDaBase) + "2026-10-01=1.0107 2026-11-01=1.0102 ");
}

// A file whose name is not UTF-8 (a Latin-1 "não.csv" copied from an old
// system) is read by the bytes the system gave.
TEST_F(ComandoSelic, ReadsAFileWhoseNameIsNotUtf8) {
  const std::string nome = QFile::encodeName(usuario_.path()).toStdString() + "/n\xE3o.csv";
  {
    std::ofstream f(nome, std::ios::binary);
    f << "\"data\";\"valor\"\n\"01/10/2026\";\"1,07\"\n";
  }
  saida_.str({});
  erros_.str({});
  ASSERT_EQ(atualiza_selic_por_comando(std::vector<std::string>{nome}, ambiente_, kHoje, kLimiteMs, saida_, erros_), 0)
      << erros_.str();
  EXPECT_EQ(serie(trabalho()), std::string(kSerieDaBase) + "2026-10-01=1.0107 ");
}

// A month we hold at another rate than the central bank's (here one added
// from a file that differs) is corrected only on the user's word: refused
// without --aceitar-correcoes, naming each month with both rates; written
// with it, together with the new months. The same from a file.
TEST_F(ComandoSelic, CorrectsAMonthOnlyWithAceitarCorrecoes) {
  CannedHttpServer servidor([](const QByteArray&) {
    return CannedAnswer::json(R"([{"data":"01/09/2026","valor":"1.08"},{"data":"01/10/2026","valor":"1.07"},)"
                              R"({"data":"01/11/2026","valor":"1.02"}])");
  });
  qputenv(selic::kVariavelEndereco, servidor.base());
  const std::string com_outubro = std::string(kSerieDaBase) + "2026-10-01=1.0108 ";
  ASSERT_EQ(comando({arquivo("outubro.csv", "01/10/2026;1,08\n")}), 0) << erros_.str();
  ASSERT_EQ(serie(trabalho()), com_outubro);

  EXPECT_EQ(comando({}), 1);
  EXPECT_EQ(erros_.str(),
            "A taxa de 10/2026 na base de dados é 1,08 %; a série lida traz 1,07 % (Item 2).\n"
            "Para gravar as taxas do Banco Central no lugar das da base de dados, repita o comando com "
            "--aceitar-correcoes: PelornVD --atualizar-selic --aceitar-correcoes.\n"
            "Nenhum mês foi adicionado nem corrigido.\n");
  EXPECT_EQ(serie(trabalho()), com_outubro);

  EXPECT_EQ(comando({"--aceitar-correcoes"}), 0) << erros_.str();
  EXPECT_NE(saida_.str().find("Taxa SELIC corrigida: 10/2026, de 1,08 % para 1,07 %.\n"
                              "Mês adicionado à taxa SELIC: 11/2026 (1,02 %).\n"),
            std::string::npos)
      << saida_.str();
  EXPECT_EQ(serie(trabalho()), std::string(kSerieDaBase) + "2026-10-01=1.0107 2026-11-01=1.0102 ");
  {
    Connection cn(trabalho().toStdString());
    EXPECT_EQ(selic::le_correcoes(cn), (selic::MesesDaBase{{202610, 107}}));
  }

  // A file's correction: refused alike, then written with the option
  // (before or after the file).
  const QString setembro = arquivo("setembro.json", R"([{"data":"01/09/2026","valor":"1.10"}])");
  EXPECT_EQ(comando({setembro}), 1);
  // The command to repeat names the file as given.
  EXPECT_NE(erros_.str().find("A taxa de 09/2026 na base de dados é 1,08 %; a série lida traz 1,10 % (Item 1).\n"
                              "Para gravar as taxas do Banco Central no lugar das da base de dados, repita o comando "
                              "com --aceitar-correcoes: PelornVD --atualizar-selic --aceitar-correcoes " +
                              setembro.toStdString() + "."),
            std::string::npos)
      << erros_.str();
  const QString com_espaco = arquivo("taxa de setembro.json", R"([{"data":"01/09/2026","valor":"1.10"}])");
  EXPECT_EQ(comando({com_espaco}), 1);
  EXPECT_NE(erros_.str().find("--aceitar-correcoes '" + com_espaco.toStdString() + "'."), std::string::npos)
      << erros_.str();
  EXPECT_EQ(comando({setembro, "--aceitar-correcoes"}), 0) << erros_.str();
  EXPECT_EQ(saida_.str(),
            "Taxa SELIC corrigida: 09/2026, de 1,08 % para 1,10 %.\n"
            "A taxa SELIC da base de dados vai até 11/2026: o cálculo aceita pagamentos até o último dia útil de 12/2026.\n");
  EXPECT_EQ(serie(trabalho()), "2026-08-01=1.0109 2026-09-01=1.011 2026-10-01=1.0107 2026-11-01=1.0102 ");
}

// The factors of the shipped series read back as the rates they store:
// 09/1995, stored 1.0332, is 3,32 % (not 3,31 % of a cut).
TEST_F(ComandoSelic, ReadsEveryStoredMonthBackExactly) {
  Connection cn(QDir(programa_.path()).filePath("PelornVD.db").toStdString());
  const selic::MesesDaBase meses = selic::le_meses_da_base(cn);
  EXPECT_EQ(meses.at(199509), 332);
  EXPECT_EQ(static_cast<double>(meses.size()),
            Recordset(cn, "SELECT COUNT(*) AS n FROM Historico_Indices WHERE SG_INDICE = 'SELIC'").number("n"));
  for (const auto& [mes, taxa] : meses) EXPECT_EQ(selic::texto_fator(taxa).size(), 6u) << mes;
}

TEST_F(ComandoSelic, NeverWritesWhileTheProgramRunsNorOnAWrongUse) {
  SingleInstance programa(arquivo_trava(ambiente_));
  ASSERT_EQ(programa.acquire(), SingleInstance::Outcome::Held);
  EXPECT_EQ(comando({arquivo("meses.json", kOutubroNovembro)}), 1);
  EXPECT_NE(erros_.str().find("O Pelorn Vesto Dabril está aberto neste equipamento: feche-o e repita o comando"),
            std::string::npos);
  EXPECT_FALSE(QFileInfo::exists(trabalho()));

  EXPECT_EQ(comando({"um.csv", "dois.csv"}), 2);
  EXPECT_EQ(erros_.str(), "Uso: PelornVD --atualizar-selic [--aceitar-correcoes] [ARQUIVO]\n");
  // A mistyped option is a wrong use, not a file that cannot be read.
  EXPECT_EQ(comando({"--aceitar-correcao", arquivo("meses.json", kOutubroNovembro)}), 2);
  EXPECT_EQ(erros_.str(),
            "Opção desconhecida: --aceitar-correcao\nUso: PelornVD --atualizar-selic [--aceitar-correcoes] [ARQUIVO]\n");
}

// A second update beside one that runs is told so, not to close the
// program; and a program started meanwhile is told why it does not open.
TEST_F(ComandoSelic, TwoUpdatesAtOnceAreToldApartFromAnOpenProgram) {
  SingleInstance outra(arquivo_trava_selic(ambiente_));
  ASSERT_EQ(outra.acquire(), SingleInstance::Outcome::Held);
  EXPECT_TRUE(atualizacao_selic_em_curso(ambiente_));
  EXPECT_EQ(comando({arquivo("meses.json", kOutubroNovembro)}), 1);
  EXPECT_EQ(erros_.str(),
            "Outra atualização da taxa SELIC está em andamento neste equipamento. Aguarde o fim dela e repita o "
            "comando.\nNenhum mês foi adicionado nem corrigido.\n");
  EXPECT_FALSE(QFileInfo::exists(trabalho()));
}

// The program itself, started for the command: no window, no display.
TEST(ProgramaSelic, RunsWithoutADisplayAndAnswersByItsExitCode) {
  QTemporaryDir casa, arquivos;
  grava(arquivos.filePath("ja.json"), R"([{"data":"01/09/2026","valor":"1.08"}])");
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PELORN_MSGBOX_LOG"}) ambiente.remove(v);
  ambiente.insert("XDG_DATA_HOME", casa.path());
  const auto executa = [&](const QStringList& argumentos) {
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(QStringLiteral(PELORN_TEST_PROGRAM_DIR "/PelornVD"), argumentos);
    EXPECT_TRUE(p.waitForFinished(60000));
    return std::tuple{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                      QString::fromUtf8(p.readAllStandardError())};
  };
  const auto [codigo, saida, erros] = executa({"--atualizar-selic", arquivos.filePath("ja.json")});
  EXPECT_EQ(codigo, 0) << erros.toStdString();
  EXPECT_TRUE(saida.startsWith("A taxa SELIC já está atualizada até ")) << saida.toStdString();
  EXPECT_TRUE(QFileInfo::exists(casa.filePath("Programas TZV/Pelorn Vesto Dabril/PelornVD.db")));
  const auto [codigo_uso, saida_uso, erros_uso] = executa({"--atualizar-selic", "a", "b"});
  EXPECT_EQ(codigo_uso, 2);
  EXPECT_EQ(erros_uso, "Uso: PelornVD --atualizar-selic [--aceitar-correcoes] [ARQUIVO]\n");
  // Started by the installed launcher, which names itself.
  ambiente.insert("PELORN_COMANDO", "pelorn-vesto-dabril");
  const auto [codigo_lancador, saida_lancador, erros_lancador] = executa({"--atualizar-selic", "a", "b"});
  EXPECT_EQ(codigo_lancador, 2);
  EXPECT_EQ(erros_lancador, "Uso: pelorn-vesto-dabril --atualizar-selic [--aceitar-correcoes] [ARQUIVO]\n");
}

class DialogoSelic : public ::testing::Test {
 protected:
  void TearDown() override { qunsetenv(selic::kVariavelEndereco); }
  // Waits for the download the dialog runs to end.
  static void espera(const DialogoAtualizaSelic& d) {
    while (!d.cmdBaixar->isEnabled()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  PastaDeTrabalho pasta_ = PastaDeTrabalho::base_completa(kSerieAte092026);
  QString banco() const { return QString::fromStdString(pasta_.conexao()); }
};

TEST_F(DialogoSelic, ShowsTheMonthsItWouldAddAndAddsThemOnConfirmation) {
  QByteArray resposta = kOutubroNovembro;
  CannedHttpServer servidor([&](const QByteArray&) { return CannedAnswer::json(resposta); });
  qputenv(selic::kVariavelEndereco, servidor.base());
  DialogoAtualizaSelic d(kHoje, kLimiteMs);
  EXPECT_EQ(d.lblUltimo->text(),
            "A taxa SELIC da base de dados vai até 09/2026: o cálculo aceita pagamentos até o último dia útil de 10/2026.");

  d.cmdBaixar->click();
  EXPECT_TRUE(d.barra->isVisibleTo(&d));
  EXPECT_EQ(d.cmdFechar->text(), "&Cancelar");
  espera(d);
  EXPECT_FALSE(d.barra->isVisibleTo(&d));
  ASSERT_EQ(d.grdMeses->rowCount(), 2);
  const char* esperado[2][3] = {{"10/2026", "1,07", "1,0107"}, {"11/2026", "1,02", "1,0102"}};
  for (int l = 0; l < 2; ++l)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(d.grdMeses->item(l, c)->text(), QString::fromUtf8(esperado[l][c]));
  EXPECT_EQ(serie(banco()), kSerieDaBase);  // nothing written before the confirmation
  ASSERT_TRUE(d.cmdAdicionar->isEnabled());

  d.cmdAdicionar->click();
  EXPECT_EQ(serie(banco()), std::string(kSerieDaBase) + "2026-10-01=1.0107 2026-11-01=1.0102 ");
  EXPECT_TRUE(d.adicionou());
  EXPECT_EQ(PastaDeTrabalho::ultima(),
            "Pelorn Vesto Dabril|Meses adicionados à taxa SELIC: 10/2026 (1,07 %) e 11/2026 (1,02 %).\n"
            "A taxa SELIC da base de dados vai até 11/2026: o cálculo aceita pagamentos até o último dia útil de 12/2026.");
  EXPECT_EQ(d.lblUltimo->text(),
            "A taxa SELIC da base de dados vai até 11/2026: o cálculo aceita pagamentos até o último dia útil de 12/2026.");
  EXPECT_EQ(d.grdMeses->rowCount(), 0);
  EXPECT_FALSE(d.cmdAdicionar->isEnabled());

  // Again: the service gives its latest month only.
  resposta = R"([{"data":"01/11/2026","valor":"1.02"}])";
  d.cmdBaixar->click();
  espera(d);
  EXPECT_EQ(PastaDeTrabalho::ultima(), "Pelorn Vesto Dabril|A taxa SELIC já está atualizada até 11/2026.");
  EXPECT_TRUE(servidor.requests().back().endsWith("dataInicial=01/12/2025"));
  EXPECT_TRUE(d.corrigidos().empty());

  // An answer of months older than those asked for only, or an empty one,
  // is no success.
  resposta = R"([{"data":"01/09/2025","valor":"1.22"}])";
  d.cmdBaixar->click();
  espera(d);
  EXPECT_NE(PastaDeTrabalho::ultima().find("O serviço do Banco Central não devolveu nenhum mês a partir de 12/2025"),
            std::string::npos)
      << PastaDeTrabalho::ultima();
  resposta = "[]";
  d.cmdBaixar->click();
  espera(d);
  EXPECT_EQ(PastaDeTrabalho::ultima(),
            "Pelorn Vesto Dabril|O serviço do Banco Central não devolveu nenhum mês a partir de 12/2025: a resposta "
            "não traz a série da taxa SELIC pedida. Tente de novo mais tarde, ou atualize a partir de um arquivo "
            "salvo desse serviço.\nNenhum mês foi adicionado nem corrigido.");
}

// Corrections are listed apart from the new months and written only once
// the user accepts them; then together with the new months.
TEST_F(DialogoSelic, CorrectionsAreListedApartAndWrittenOnlyWhenAccepted) {
  CannedHttpServer servidor([](const QByteArray&) {
    return CannedAnswer::json(R"([{"data":"01/08/2026","valor":"1.09"},{"data":"01/09/2026","valor":"1.10"},)"
                              R"({"data":"01/10/2026","valor":"1.07"}])");
  });
  qputenv(selic::kVariavelEndereco, servidor.base());
  DialogoAtualizaSelic d(kHoje, kLimiteMs);
  d.show();
  EXPECT_FALSE(d.chkCorrecoes->isVisible());
  d.cmdBaixar->click();
  espera(d);
  ASSERT_EQ(d.grdMeses->rowCount(), 1);
  EXPECT_EQ(d.grdMeses->item(0, 0)->text(), "10/2026");
  ASSERT_EQ(d.grdCorrecoes->rowCount(), 1);
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(d.grdCorrecoes->item(0, c)->text(), QStringList({"09/2026", "1,08", "1,10"})[c]);
  EXPECT_TRUE(d.grdCorrecoes->isVisible());
  EXPECT_TRUE(d.chkCorrecoes->isVisible());
  EXPECT_FALSE(d.cmdAdicionar->isEnabled());  // not without the confirmation
  d.cmdAdicionar->click();
  EXPECT_EQ(serie(banco()), kSerieDaBase);

  d.chkCorrecoes->click();
  ASSERT_TRUE(d.cmdAdicionar->isEnabled());
  d.chkCorrecoes->click();
  EXPECT_FALSE(d.cmdAdicionar->isEnabled());
  d.chkCorrecoes->click();
  d.cmdAdicionar->click();
  EXPECT_EQ(serie(banco()), "2026-08-01=1.0109 2026-09-01=1.011 2026-10-01=1.0107 ");
  EXPECT_EQ(PastaDeTrabalho::ultima(),
            "Pelorn Vesto Dabril|Taxa SELIC corrigida: 09/2026, de 1,08 % para 1,10 %.\n"
            "Mês adicionado à taxa SELIC: 10/2026 (1,07 %).\n"
            "A taxa SELIC da base de dados vai até 10/2026: o cálculo aceita pagamentos até o último dia útil de 11/2026.");
  EXPECT_EQ(d.corrigidos(), std::vector<std::int32_t>{202609});
  EXPECT_FALSE(d.chkCorrecoes->isVisible());
  EXPECT_FALSE(d.chkCorrecoes->isChecked());
}

TEST_F(DialogoSelic, CancelStopsTheDownloadAndARefusalLeavesNothingToAdd) {
  CannedHttpServer servidor([](const QByteArray&) { return CannedAnswer::hang(); });
  qputenv(selic::kVariavelEndereco, servidor.base());
  DialogoAtualizaSelic d(kHoje, 60000);
  d.show();
  d.cmdBaixar->click();
  while (servidor.requests().isEmpty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  d.cmdFechar->click();  // "Cancelar" while it runs
  espera(d);
  EXPECT_TRUE(d.isVisible());  // only the download ended
  EXPECT_EQ(d.lblSituacao->text(), "O download foi cancelado. Nenhum mês foi adicionado.");
  EXPECT_EQ(d.cmdFechar->text(), "&Fechar");

  QTemporaryDir pasta;
  grava(pasta.filePath("lacuna.csv"), "01/11/2026;1,02\n");
  d.le_arquivo(pasta.filePath("lacuna.csv"));
  EXPECT_EQ(PastaDeTrabalho::ultima(),
            "Pelorn Vesto Dabril|Falta a taxa de 10/2026: depois de 09/2026 vem 11/2026 (Linha 1), e a série da "
            "SELIC não pode ter intervalo.\nNenhum mês foi adicionado nem corrigido.");
  EXPECT_EQ(d.grdMeses->rowCount(), 0);
  EXPECT_FALSE(d.cmdAdicionar->isEnabled());
  EXPECT_EQ(serie(banco()), kSerieDaBase);
  d.cmdFechar->click();
  EXPECT_FALSE(d.isVisible());
}

// A file the user may not read: the box says why, and nothing is offered.
TEST_F(DialogoSelic, AFileTheUserMayNotReadIsToldWithTheReason) {
  DialogoAtualizaSelic d(kHoje, kLimiteMs);
  QTemporaryDir pasta;
  const QString fechado = pasta.filePath("fechado.csv");
  grava(fechado, "01/10/2026;1,07\n");
  ASSERT_TRUE(QFile::setPermissions(fechado, {}));
  ASSERT_TRUE(QFile::setPermissions(pasta.path(), QFile::permissions(pasta.path()) | QFile::ExeOther));
  const std::string resposta = pelorn::test_support::como_usuario_comum([&] {
    d.le_arquivo(fechado);
    return PastaDeTrabalho::ultima() + "|" + std::to_string(d.grdMeses->rowCount()) +
           (d.cmdAdicionar->isEnabled() ? "|Adicionar" : "");
  });
  EXPECT_EQ(resposta, "Pelorn Vesto Dabril|Não foi possível ler o arquivo \"" + fechado.toStdString() +
                          "\": sem permissão de leitura.\nNenhum mês foi adicionado nem corrigido.|0");
}

// "Abrir arquivo..." asks in Portuguese (the tests run without Qt's
// translations) and reads the file chosen.
TEST_F(DialogoSelic, TheFileIsChosenInAPortugueseDialog) {
  DialogoAtualizaSelic d(kHoje, kLimiteMs);
  d.show();
  QTemporaryDir pasta;
  grava(pasta.filePath("selic.csv"), "data;valor\n01/10/2026;1,05\n01/11/2026;1,02\n");
  QStringList textos;
  QTimer::singleShot(0, [&] {
    auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialogo, nullptr);
    for (auto r : {QFileDialog::LookIn, QFileDialog::FileName, QFileDialog::FileType, QFileDialog::Accept,
                   QFileDialog::Reject})
      textos << dialogo->labelText(r);
    auto* nome = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    nome->setText(pasta.filePath("selic.csv"));
    QTest::keyClick(nome, Qt::Key_Return);
  });
  d.cmdArquivo->click();
  EXPECT_EQ(textos.join(QLatin1Char('|')).toStdString(), "Procurar em:|&Nome do arquivo:|Arquivos do tipo:|&Abrir|Cancelar");
  EXPECT_EQ(d.grdMeses->rowCount(), 2);
  EXPECT_TRUE(d.cmdAdicionar->isEnabled());
}

}  // namespace
}  // namespace pelorn::shell
