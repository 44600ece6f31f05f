// Start-up: library versions, install manifest, working copy of the
// database, the start window chosen by the personalisation and the layout
// of the orientation notice.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QFile>
#include <QFontMetricsF>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/database.h"
#include "platform/database_check.h"
#include "platform/desktop/install_manifest.h"
#include "platform/desktop/single_instance.h"
#include "platform/files.h"
#include "platform/testing/lock_elsewhere.h"
#include "program/shell/main_window.h"
#include "program/shell/choice_screen.h"
#include "program/screen_kit/twips.h"
#include "orientation_notice.h"
#include "personalisation.h"
#include "splash.h"
#include "program/data/startup.h"
#include "qt_test_env.h"
#include "program/test_support/work_folder.h"

namespace pelorn::shell {
namespace {

using pelorn::test_support::PastaDeTrabalho;

const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new test_support::AmbienteQt);

void cria_arquivo(const QString& caminho, const QByteArray& conteudo = "x") {
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(conteudo);
}

// A program folder with the two libraries at the given file versions.
void bibliotecas(const QString& pasta, const QString& calculo, const QString& servico) {
  for (const auto& [nome, versao] : {std::pair{QStringLiteral("libcalculo.so"), calculo},
                                     std::pair{QStringLiteral("libvetrasco.so"), servico}}) {
    if (versao.isNull()) continue;
    const QString real = versao.isEmpty() ? "sem-versao-" + nome : nome + "." + versao;
    cria_arquivo(QDir(pasta).filePath(real));
    QFile::link(real, QDir(pasta).filePath(nome));
  }
}

TEST(Startup, LibraryVersionsFromTheirFileNames) {
  QTemporaryDir d;
  bibliotecas(d.path(), "72.0.0", "72.1.0");
  const auto calculo = le_versao_biblioteca(d.path(), "libcalculo.so");
  const auto servico = le_versao_biblioteca(d.path(), "libvetrasco.so");
  ASSERT_TRUE(calculo.lida);
  EXPECT_EQ(calculo.versao, "72.0.0");
  EXPECT_EQ(calculo.major, "72");
  EXPECT_EQ(servico.major, "72");  // 72.0.0 and 72.1.0 go together

  const auto ausente = le_versao_biblioteca(d.path(), "libnada.so");
  EXPECT_FALSE(ausente.lida);
  EXPECT_EQ(mensagem_versao_ilegivel(ausente, "Calculo"),
            "A aplicação não foi instalada corretamente. Executar a instalação.\r\nArquivo não encontrado, 53, "
            "Calculo ");
  EXPECT_EQ(mensagem_versoes_diferentes("72", "73"),
            "A aplicação não foi instalada corretamente. Executar a instalação.\r\nTessor Mavind, 72, 73");

  QTemporaryDir sem_versao;
  bibliotecas(sem_versao.path(), "", "72");
  EXPECT_FALSE(le_versao_biblioteca(sem_versao.path(), "libcalculo.so").lida);  // no version at all
  const auto sem_ponto = le_versao_biblioteca(sem_versao.path(), "libvetrasco.so");
  EXPECT_FALSE(sem_ponto.lida);
  EXPECT_EQ(sem_ponto.versao, "72");  // as far as it was obtained
}

TEST(Startup, InstallManifestMustNameThisFolderAndVersion) {
  QTemporaryDir d;
  const VersaoPrograma v{5, 70, ""};
  auto manifesto = [&](const QString& pasta, const QString& versao) {
    cria_arquivo(QDir(d.path()).filePath(kInstallManifestName),
                 ("[SOFTWARE/Programas TZV/Pelorn Vesto Dabril]\nInstall_Dir=" + pasta +
                  "\n[Uninstall/Pelorn Vesto Dabril]\nDisplayVersion=" + versao + "\n")
                     .toUtf8());
  };
  EXPECT_FALSE(instalacao_confere(d.path(), v));  // no manifest
  manifesto(d.path(), "5.70");
  EXPECT_TRUE(instalacao_confere(d.path(), v));
  manifesto(d.path().toUpper(), "5.70");
  EXPECT_FALSE(instalacao_confere(d.path(), v));  // differs in letter case only
  manifesto(d.path(), "5.7");
  EXPECT_FALSE(instalacao_confere(d.path(), v));
}

TEST(Startup, ProgramIconIsDrawnAtTheDesktopSizes) {
  const QIcon icone = icone_programa();
  for (int lado : {16, 24, 32, 48, 256}) {
    const QImage imagem = icone.pixmap(QSize(lado, lado)).toImage();
    ASSERT_EQ(imagem.size(), QSize(lado, lado)) << lado;
    EXPECT_GT(qAlpha(imagem.pixel(lado / 2, lado / 2)), 0) << lado;  // drawn, not an empty image
  }
}

TEST(Startup, WorkingCopyReplacedOnlyWhenOlder) {
  const QDateTime instalada(QDate(2024, 5, 10), QTime(10, 0));
  EXPECT_TRUE(precisa_copiar(std::nullopt, instalada));
  EXPECT_TRUE(precisa_copiar(instalada.addSecs(-1), instalada));
  EXPECT_FALSE(precisa_copiar(instalada, instalada));
  EXPECT_FALSE(precisa_copiar(instalada.addDays(1), instalada));
}

TEST(Startup, FolderTextCutAfter110Characters) {
  const QString p110(110, QLatin1Char('a'));
  EXPECT_EQ(texto_pasta(p110), p110);
  EXPECT_EQ(texto_pasta(p110 + "b"), p110 + " ...");
}

class StartupSequence : public ::testing::Test {
 protected:
  void SetUp() override {
    ambiente_.pasta_programa = programa_.path();
    ambiente_.pasta_instalada = programa_.path();
    ambiente_.raiz_dados_usuario = usuario_.path();
    bibliotecas(programa_.path(), "72.0.0", "72.0.0");
  }
  // The start-up sets the program's title as the default caption of the
  // message boxes; the other tests of this program expect none.
  void TearDown() override { set_default_caption(""); }
  // A working copy whose program crashed in the middle of a write: the
  // copy (made from the rows `guardado`) holds the changed pages of an
  // unfinished transaction, which also ran `no_meio`, and its rollback
  // journal the original ones.
  void copia_cortada_no_meio(const std::string& guardado, const std::string& no_meio) const {
    const QString trabalho = copia_de_trabalho();
    QDir().mkpath(QFileInfo(trabalho).path());
    const PastaDeTrabalho velha(guardado);
    Connection cn(velha.conexao(), OpenMode::ReadWrite);
    cn.execute_script(
        "CREATE TABLE Espaco (t TEXT);"
        "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 3000)"
        " INSERT INTO Espaco SELECT printf('%0100d', n) FROM s;"
        "PRAGMA cache_size = 5; BEGIN; UPDATE Espaco SET t = 'x' || t;" + no_meio);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(velha.conexao()) + "-journal"));
    QFile::copy(QString::fromStdString(velha.conexao()), trabalho);
    QFile::copy(QString::fromStdString(velha.conexao()) + "-journal", trabalho + "-journal");
    cn.execute_script("ROLLBACK;");
  }
  QString copia_de_trabalho() const {
    return QDir(ambiente_.raiz_dados_usuario).filePath("Programas TZV/Pelorn Vesto Dabril/PelornVD.db");
  }
  PastaDeTrabalho pasta_;
  QTemporaryDir programa_, usuario_;
  AmbienteInicio ambiente_;
};

TEST_F(StartupSequence, MakesTheWorkingCopyAndWarnsOnAMissingManifest) {
  QFile::copy(QString::fromStdString(pasta_.banco().string()), QDir(programa_.path()).filePath("PelornVD.db"));
  auto trava = verifica_inicio(ambiente_);
  EXPECT_TRUE(QFile::exists(copia_de_trabalho()));
  EXPECT_EQ(estado().dados_usuario, QDir(usuario_.path()).filePath("Programas TZV/Pelorn Vesto Dabril").toStdString());
  EXPECT_EQ(estado().versao_aplicacao, "Versão 5.70.72");
  EXPECT_NE(estado().obj_vetrasco, nullptr);  // the one calculation object
  ASSERT_EQ(PastaDeTrabalho::mensagens().size(), 1u);  // the install entries: a warning only
  EXPECT_EQ(PastaDeTrabalho::mensagens()[0],
            "Pelorn Vesto Dabril|A aplicação não foi instalada corretamente. Executar a instalação.");
  // A library's box that brings no title of its own carries the program's.
  message_box("", "Sem título próprio.");
  ASSERT_EQ(PastaDeTrabalho::mensagens().size(), 2u);
  EXPECT_EQ(PastaDeTrabalho::mensagens()[1], "Pelorn Vesto Dabril|Sem título próprio.");

  // A second copy is refused before anything else.
  PastaDeTrabalho::limpa_mensagens();
  EXPECT_THROW(verifica_inicio(ambiente_), ProgramaEncerrado);
  ASSERT_EQ(PastaDeTrabalho::mensagens().size(), 1u);
  EXPECT_EQ(PastaDeTrabalho::mensagens()[0],
            "Pelorn Vesto Dabril|Já existe uma cópia do Pelorn Vesto Dabril sendo executada neste equipamento.\n"
            "Utilize Alt_TAB para ativá-la.");

  // The lock is the command line's SELIC update's, which has no window to
  // go to: said so.
  trava.reset();
  SingleInstance comando_selic(arquivo_trava_selic(ambiente_));
  SingleInstance programa_do_comando(arquivo_trava(ambiente_));
  ASSERT_EQ(comando_selic.acquire(), SingleInstance::Outcome::Held);
  ASSERT_EQ(programa_do_comando.acquire(), SingleInstance::Outcome::Held);
  PastaDeTrabalho::limpa_mensagens();
  EXPECT_THROW(verifica_inicio(ambiente_), ProgramaEncerrado);
  EXPECT_EQ(PastaDeTrabalho::mensagens(),
            std::vector<std::string>{"Pelorn Vesto Dabril|A taxa SELIC está sendo atualizada pela linha de comando "
                                     "neste equipamento.\nAguarde o fim da atualização e abra o Pelorn Vesto Dabril "
                                     "de novo."});
}

TEST_F(StartupSequence, OlderWorkingCopyLeftByACrashIsReplacedWhole) {
  // The old working copy crashed in the middle of a write: its file holds
  // changed pages and its rollback journal the original ones.
  const QString trabalho = copia_de_trabalho();
  ASSERT_NO_FATAL_FAILURE(copia_cortada_no_meio("INSERT INTO Personalizacao (no_usuario) VALUES ('VELHO');", ""));
  QThread::msleep(20);
  const QString instalado = QDir(programa_.path()).filePath("PelornVD.db");
  QFile::copy(QString::fromStdString(pasta_.banco().string()), instalado);
  ASSERT_LT(data_criacao(trabalho), data_criacao(instalado));

  auto trava = verifica_inicio(ambiente_);
  EXPECT_FALSE(QFile::exists(trabalho + "-journal"));
  Connection cn(trabalho.toStdString(), OpenMode::ReadWrite);
  EXPECT_EQ(Recordset(cn, "PRAGMA quick_check").text("quick_check"), "ok");
  EXPECT_EQ(Recordset(cn, "SELECT COUNT(*) AS n FROM Personalizacao").number("n"), 0.0);  // not the old rows
}

// The older copy crashed in the middle of a write that changed what the
// user keeps: the update carries what was committed, not the half-written
// rows, and the journal goes with the old copy.
TEST_F(StartupSequence, AStaleJournalBesideAnOlderCopyGivesTheCommittedRowsToTheNewOne) {
  const QString trabalho = copia_de_trabalho();
  const char* kMunicipio = "INSERT INTO Municipios VALUES ('7107', 'SAO PAULO', 'SP');";
  ASSERT_NO_FATAL_FAILURE(copia_cortada_no_meio(
      std::string(kMunicipio) +
          "INSERT INTO Personalizacao VALUES ('7107', 'Maria', 3, 0, 75);"
          "INSERT INTO Historico_Indices VALUES ('SELIC', '2026-09-01', 1.0108), ('SELIC', '2026-10-01', 1.0107);",
      "UPDATE Personalizacao SET no_usuario = 'Meio';"
      "INSERT INTO Historico_Indices VALUES ('SELIC', '2026-11-01', 1.5);"));
  QThread::msleep(20);
  const QString instalado = QDir(programa_.path()).filePath("PelornVD.db");
  {
    const PastaDeTrabalho nova(std::string(kMunicipio) +
                               "INSERT INTO Historico_Indices VALUES ('SELIC', '2026-09-01', 1.0108);");
    QFile::copy(QString::fromStdString(nova.conexao()), instalado);
  }

  auto trava = verifica_inicio(ambiente_);
  EXPECT_FALSE(QFile::exists(trabalho + "-journal"));
  Connection cn(trabalho.toStdString());
  EXPECT_EQ(Recordset(cn, "PRAGMA quick_check").text("quick_check"), "ok");
  EXPECT_EQ(Recordset(cn, "SELECT no_usuario FROM Personalizacao").text("no_usuario"), "Maria");
  EXPECT_EQ(Recordset(cn, "SELECT group_concat(DT_INDICE) AS m FROM Historico_Indices WHERE SG_INDICE = 'SELIC' "
                          "AND DT_INDICE >= '2026-09-01'")
                .text("m"),
            "2026-09-01,2026-10-01");
  EXPECT_TRUE(Recordset(cn, "SELECT 1 AS n FROM sqlite_master WHERE name = 'Espaco'").eof());  // the new copy
}

// A command bringing the working copy up to date holds the program's lock
// for a moment: a start waits for it, and is no second copy.
TEST_F(StartupSequence, AStartWaitsForACommandsUpdateOfTheWorkingCopy) {
  QFile::copy(QString::fromStdString(pasta_.banco().string()), QDir(programa_.path()).filePath("PelornVD.db"));
  auto atualizacao = std::make_unique<SingleInstance>(arquivo_trava_copia(ambiente_));
  auto programa = std::make_unique<SingleInstance>(arquivo_trava(ambiente_));
  ASSERT_EQ(atualizacao->acquire(), SingleInstance::Outcome::Held);
  ASSERT_EQ(programa->acquire(), SingleInstance::Outcome::Held);
  std::thread comando([&] {
    QThread::msleep(300);
    programa.reset();
    atualizacao.reset();
  });
  PastaDeTrabalho::limpa_mensagens();
  std::unique_ptr<SingleInstance> trava;
  EXPECT_NO_THROW(trava = verifica_inicio(ambiente_));
  comando.join();
  for (const auto& m : PastaDeTrabalho::mensagens())
    EXPECT_EQ(m.find("Já existe uma cópia"), std::string::npos) << m;
}

// A data folder that cannot be made is no second copy: the one message names
// the folder and the file in its way, says to move it, and the program ends.
TEST_F(StartupSequence, DataFolderThatCannotBeMadeIsNamedAndEnds) {
  QFile::copy(QString::fromStdString(pasta_.banco().string()), QDir(programa_.path()).filePath("PelornVD.db"));
  const QString empresa = QDir(usuario_.path()).filePath("Programas TZV");
  for (const QString& bloqueada : {empresa, empresa + "/Pelorn Vesto Dabril"}) {
    SCOPED_TRACE(bloqueada.toStdString());
    QDir().mkpath(QFileInfo(bloqueada).path());
    cria_arquivo(bloqueada);  // a file where the folder must go
    PastaDeTrabalho::limpa_mensagens();
    EXPECT_THROW(verifica_inicio(ambiente_), ProgramaEncerrado);
    ASSERT_FALSE(PastaDeTrabalho::mensagens().empty());
    EXPECT_EQ(PastaDeTrabalho::mensagens().back(),
              "Pelorn Vesto Dabril|Não foi possível criar ou gravar a pasta de dados do Pelorn Vesto Dabril:\n" +
                  bloqueada.toStdString() +
                  "\nCom esse nome há um arquivo, e não uma pasta.\nMova esse arquivo para outro lugar ou mude o nome dele (o programa cria a pasta no lugar dele) e "
                  "abra o programa de novo.");
    for (const auto& m : PastaDeTrabalho::mensagens()) EXPECT_EQ(m.find("Já existe uma cópia"), std::string::npos);
    QFile::remove(bloqueada);
  }
}

// Something at the lock file's name that is no lock file is named, with
// the lock file, in the one message; the start neither writes through it
// nor waits on it, and does not blame the data folder.
TEST_F(StartupSequence, LockNameHoldingALinkOrAPipeIsNamedAndEnds) {
  QFile::copy(QString::fromStdString(pasta_.banco().string()), QDir(programa_.path()).filePath("PelornVD.db"));
  const QString empresa = QDir(usuario_.path()).filePath("Programas TZV");
  const QString trava = empresa + "/PelornVD.lock";
  const QString planilha = QDir(usuario_.path()).filePath("planilha.txt");
  cria_arquivo(planilha, "dados do usuário");
  QDir().mkpath(empresa);
  const struct {
    const char* nome;
    std::function<void()> prepara;
    const char* defeito;
  } casos[] = {
      {"link", [&] { QFile::link(planilha, trava); }, "Ele é um link simbólico, e o programa não grava através de links."},
      {"pipe", [&] { ::mkfifo(QFile::encodeName(trava).constData(), 0400); },
       "Ele não é um arquivo comum (é um pipe nomeado, um dispositivo ou um socket)."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    c.prepara();
    PastaDeTrabalho::limpa_mensagens();
    EXPECT_THROW(verifica_inicio(ambiente_), ProgramaEncerrado);
    EXPECT_EQ(PastaDeTrabalho::mensagens(),
              std::vector<std::string>{"Pelorn Vesto Dabril|O arquivo de bloqueio do Pelorn Vesto Dabril, que impede "
                                       "que o programa seja aberto duas vezes, não pode ser usado:\n" +
                                       trava.toStdString() + "\n" + c.defeito +
                                       "\nApague esse item ou mova-o para outro lugar (o programa cria de novo o "
                                       "arquivo de bloqueio) e abra o programa de novo."});
    QFile::remove(trava);
  }
  QFile f(planilha);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("dados do usuário"));
}

// Ways a database file gets damaged.
enum class Dano { NaoEBanco, Truncado, Vazio, PaginaDeOutraTabela };

void estraga(const QString& banco, Dano dano) {
  switch (dano) {
    case Dano::NaoEBanco:
      cria_arquivo(banco, "Isto não é um banco de dados.\n");
      break;
    case Dano::Truncado:
      QFile(banco).resize(QFileInfo(banco).size() / 2);
      break;
    case Dano::Vazio:
      QFile(banco).resize(0);
      break;
    case Dano::PaginaDeOutraTabela: {
      // The root page of Municipios, which holds many pages, is spoilt;
      // Personalizacao still reads.
      qint64 pagina = 0, tamanho = 0;
      {
        Connection cn(banco.toStdString(), OpenMode::ReadWrite);
        pagina = static_cast<qint64>(
            Recordset(cn, "SELECT rootpage FROM sqlite_master WHERE name = 'Municipios'").number("rootpage"));
        tamanho = static_cast<qint64>(Recordset(cn, "PRAGMA page_size").number("page_size"));
      }
      QFile f(banco);
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      f.seek((pagina - 1) * tamanho);
      f.write(QByteArray(static_cast<int>(tamanho), '\x7f'));
      break;
    }
  }
}

class CopiaDanificada : public StartupSequence {
 protected:
  // The installed copy, then a working copy made after it: personalised,
  // with enough municipalities to fill several pages.
  void prepara(const QString& linha_personalizacao = "('7107', 'Maria', 2, 0, 100)") {
    QFile::copy(QString::fromStdString(pasta_.banco().string()), instalado());
    Connection(instalado().toStdString(), OpenMode::ReadWrite)
        .execute_script(
            "INSERT INTO Municipios VALUES ('7107', 'SAO PAULO', 'SP');"
            "INSERT INTO Historico_Indices VALUES ('UFIR', '1995-01-01', 0.6767);"
            "INSERT INTO Erros_Calculo VALUES (94, 'Invalid use of Null');"
            "INSERT INTO Dias_Inuteis_Municipal_Eventual VALUES ('2024-01-25', 'ANIVERSARIO', '7107', 0);");
    QThread::msleep(20);
    QDir().mkpath(QFileInfo(copia_de_trabalho()).path());
    QFile::copy(instalado(), copia_de_trabalho());
    Connection(copia_de_trabalho().toStdString(), OpenMode::ReadWrite)
        .execute_script(("INSERT INTO Personalizacao VALUES " + linha_personalizacao +
                         ";"
                         "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 3000)"
                         " INSERT INTO Municipios SELECT printf('%04d', n), 'MUNICIPIO ' || n, 'SP' FROM s;")
                            .toStdString());
    marca_origem();
  }
  // The working copy records the installed copy as its origin, as the
  // copies a start makes do.
  void marca_origem() {
    Connection cn(copia_de_trabalho().toStdString(), OpenMode::ReadWrite);
    cn.execute_script("CREATE TABLE IF NOT EXISTS Origem_Copia (resumo_instalado TEXT NOT NULL);"
                      "DELETE FROM Origem_Copia;");
    cn.execute("INSERT INTO Origem_Copia VALUES (?)", {Variant(resumo_do_instalado(instalado()).value())});
  }
  // An update: an older working copy, changed by `sql_antiga`, then the
  // newer installed copy, which knows municipality 7107 (and what
  // `sql_instalada` adds).
  void prepara_atualizacao(const char* sql_antiga, const char* sql_instalada = "") {
    QDir().mkpath(QFileInfo(copia_de_trabalho()).path());
    QFile::remove(copia_de_trabalho());
    QFile::copy(QString::fromStdString(pasta_.banco().string()), copia_de_trabalho());
    Connection(copia_de_trabalho().toStdString(), OpenMode::ReadWrite).execute_script(sql_antiga);
    QThread::msleep(20);
    QFile::remove(instalado());
    QFile::copy(QString::fromStdString(pasta_.banco().string()), instalado());
    Connection(instalado().toStdString(), OpenMode::ReadWrite)
        .execute_script(std::string("INSERT INTO Municipios VALUES ('7107', 'SAO PAULO', 'SP');") + sql_instalada);
    ASSERT_LT(data_criacao(copia_de_trabalho()), data_criacao(instalado()));
    PastaDeTrabalho::limpa_mensagens();
  }
  QString instalado() const { return QDir(programa_.path()).filePath("PelornVD.db"); }
  static std::vector<std::string> mensagens_sem_aviso_de_instalacao() {
    std::vector<std::string> r;
    for (const auto& m : PastaDeTrabalho::mensagens())
      if (m.find("não foi instalada corretamente") == std::string::npos) r.push_back(m);
    return r;
  }
};

TEST_F(CopiaDanificada, UnreadableWorkingCopyIsReplacedAndTheLossSaidOnce) {
  for (const Dano dano : {Dano::NaoEBanco, Dano::Truncado, Dano::Vazio}) {
    SCOPED_TRACE(static_cast<int>(dano));
    QTemporaryDir casa;  // a fresh home folder each time
    ambiente_.raiz_dados_usuario = casa.path();
    prepara();
    estraga(copia_de_trabalho(), dano);
    PastaDeTrabalho::limpa_mensagens();
    auto trava = verifica_inicio(ambiente_);
    EXPECT_EQ(check_database(copia_de_trabalho().toStdString(), "Personalizacao").health, DatabaseHealth::Sound);
    const auto mensagens = mensagens_sem_aviso_de_instalacao();
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens[0],
              "Pelorn Vesto Dabril|O banco de dados de trabalho estava danificado e foi substituído pelo banco de "
              "dados instalado. Não foi possível manter a personalização: informe novamente o município de "
              "domicílio tributário. Os meses da taxa SELIC que você tenha acrescentado ou corrigido não puderam ser "
              "lidos do banco de dados de trabalho anterior e não estão no novo: atualize a taxa SELIC de novo (menu "
              "Utilitários, \"Atualizar taxa SELIC...\", ou o comando --atualizar-selic).");
    EXPECT_EQ(QDir(QFileInfo(copia_de_trabalho()).path()).entryList(QDir::Files).size(), 1);  // no leftovers
  }
}

TEST_F(CopiaDanificada, PersonalisationThatStillReadsIsKept) {
  prepara();
  estraga(copia_de_trabalho(), Dano::PaginaDeOutraTabela);
  auto trava = verifica_inicio(ambiente_);
  EXPECT_TRUE(mensagens_sem_aviso_de_instalacao().empty());
  EXPECT_EQ(check_database(copia_de_trabalho().toStdString(), "Personalizacao").health, DatabaseHealth::Sound);
  Connection cn(copia_de_trabalho().toStdString(), OpenMode::ReadWrite);
  Recordset rs(cn, "SELECT * FROM Personalizacao");
  ASSERT_FALSE(rs.eof());
  EXPECT_EQ(rs.text("cd_mun"), "7107");
  EXPECT_EQ(rs.text("no_usuario"), "Maria");
  EXPECT_EQ(rs.number("cd_inicializacao"), 2.0);
  EXPECT_FALSE(rs.boolean("in_barras"));
  EXPECT_EQ(rs.number("pe_multa_padrao"), 100.0);
  rs.move_next();
  EXPECT_TRUE(rs.eof());
  EXPECT_EQ(Recordset(cn, "SELECT COUNT(*) AS n FROM Municipios").number("n"), 1.0);  // the installed rows
}

// A crash during an earlier replacement left its temporary copy with its
// journal; the working copy beside it is sound and stays, and so do the
// user's own copies beside it, whatever their names look like.
TEST_F(CopiaDanificada, LeftoversOfCutShortReplacementsGoAndTheWorkingCopyStays) {
  prepara();
  const QString trabalho = copia_de_trabalho();
  const QStringList do_usuario = {"PelornVD.db.Backup", "PelornVD.db.202412", "PelornVD.db.copy01",
                                  "PelornVD.db.old123", "PelornVD.db.partial-Ab12Cd", ".partial-Ab12Cd"};
  for (const QString& nome : do_usuario) QFile::copy(instalado(), QFileInfo(trabalho).dir().filePath(nome));
  std::fflush(nullptr);
  const pid_t cortada = ::fork();
  if (cortada == 0) {
    replace_file_with_copy(instalado().toStdString(), trabalho.toStdString(), [](const std::filesystem::path& copia) {
      QFile::copy(QString::fromStdString(copia.string()), QString::fromStdString(copia.string() + "-journal"));
      ::raise(SIGKILL);
      return true;
    });
    ::_exit(0);
  }
  int estado = 0;
  ASSERT_EQ(::waitpid(cortada, &estado, 0), cortada);
  ASSERT_EQ(QDir(QFileInfo(trabalho).path()).entryList(QDir::Files | QDir::Hidden).size(), do_usuario.size() + 3);
  const qint64 tamanho = QFileInfo(trabalho).size();
  auto trava = verifica_inicio(ambiente_);
  EXPECT_TRUE(mensagens_sem_aviso_de_instalacao().empty());
  QStringList esperados = do_usuario + QStringList{"PelornVD.db"};
  esperados.sort();
  EXPECT_EQ(QDir(QFileInfo(trabalho).path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), esperados);
  EXPECT_EQ(QFileInfo(trabalho).size(), tamanho);  // not replaced
  Connection cn(trabalho.toStdString(), OpenMode::ReadWrite);
  EXPECT_EQ(Recordset(cn, "SELECT COUNT(*) AS n FROM Municipios").number("n"), 3001.0);
}

// A working copy without one of the tables of the installed copy, or
// without the rows of one that the installed copy fills, fails every query
// on it: it is repaired, its personalisation kept.
TEST_F(CopiaDanificada, CopyWithoutATableOrItsRowsIsRepaired) {
  for (const char* tabela : {"Historico_Indices", "Erros_Calculo", "Dias_Inuteis_Municipal_Eventual"}) {
    for (const char* dano : {"DROP TABLE ", "DELETE FROM "}) {
      SCOPED_TRACE(std::string(dano) + tabela);
      QTemporaryDir casa;
      ambiente_.raiz_dados_usuario = casa.path();
      QFile::remove(instalado());
      prepara();
      Connection(copia_de_trabalho().toStdString(), OpenMode::ReadWrite)
          .execute_script(std::string(dano) + tabela + ";");
      PastaDeTrabalho::limpa_mensagens();
      auto trava = verifica_inicio(ambiente_);
      // Without the table of the SELIC series, the months of the user's are
      // gone with it: said so.
      const bool sem_serie = std::string(tabela) == "Historico_Indices" && std::string(dano) == "DROP TABLE ";
      EXPECT_EQ(mensagens_sem_aviso_de_instalacao(),
                sem_serie ? std::vector<std::string>{std::string("Pelorn Vesto Dabril|") +
                                                     kMensagemCopiaDanificadaSubstituida + kMensagemSelicPerdida}
                          : std::vector<std::string>{});
      Connection cn(copia_de_trabalho().toStdString(), OpenMode::ReadWrite);
      EXPECT_EQ(Recordset(cn, "SELECT COUNT(*) AS n FROM " + std::string(tabela)).number("n"), 1.0);
      EXPECT_EQ(Recordset(cn, "SELECT cd_mun FROM Personalizacao").text("cd_mun"), "7107");
      EXPECT_EQ(Recordset(cn, "SELECT COUNT(*) AS n FROM Municipios").number("n"), 1.0);  // the installed copy's
    }
  }
}

// Tables that the installed copy holds empty may be empty; so may the
// personalisation of a copy not yet personalised.
TEST_F(CopiaDanificada, EmptyTablesOfTheInstalledCopyAndNoPersonalisationAreNoDamage) {
  prepara();
  Connection(copia_de_trabalho().toStdString(), OpenMode::ReadWrite).execute_script("DELETE FROM Personalizacao;");
  auto trava = verifica_inicio(ambiente_);
  EXPECT_TRUE(mensagens_sem_aviso_de_instalacao().empty());
  Connection cn(copia_de_trabalho().toStdString(), OpenMode::ReadWrite);
  EXPECT_EQ(Recordset(cn, "SELECT COUNT(*) AS n FROM Municipios").number("n"), 3001.0);  // not replaced
}

// An update replaces an older working copy by the newer installed one. The
// personalisation goes over when it reads and is valid in the new copy;
// otherwise the first run asks for it again.
TEST_F(CopiaDanificada, UpdateKeepsAPersonalisationThatIsValidInTheNewCopy) {
  const struct {
    const char* caso;
    const char* sql_antiga;  // run on the older working copy
    bool mantida;
  } casos[] = {
      {"personalised", "INSERT INTO Personalizacao VALUES ('7107', 'Maria', 3, 0, 75);", true},
      {"municipality gone from the new copy", "INSERT INTO Personalizacao VALUES ('9999', 'Maria', 3, 0, 75);", false},
      {"older table without a column",
       "DROP TABLE Personalizacao; CREATE TABLE Personalizacao (cd_mun TEXT, no_usuario TEXT);"
       "INSERT INTO Personalizacao VALUES ('7107', 'Maria');",
       false},
      {"not personalised yet", "", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QTemporaryDir casa;
    ambiente_.raiz_dados_usuario = casa.path();
    ASSERT_NO_FATAL_FAILURE(prepara_atualizacao(c.sql_antiga));
    auto trava = verifica_inicio(ambiente_);
    EXPECT_TRUE(mensagens_sem_aviso_de_instalacao().empty());
    Connection cn(copia_de_trabalho().toStdString(), OpenMode::ReadWrite);
    EXPECT_EQ(Recordset(cn, "SELECT COUNT(*) AS n FROM Municipios").number("n"), 1.0);  // the new copy
    Recordset rs(cn, "SELECT * FROM Personalizacao");
    ASSERT_EQ(rs.eof(), !c.mantida);
    if (!c.mantida) continue;
    EXPECT_EQ(rs.text("cd_mun"), "7107");
    EXPECT_EQ(rs.text("no_usuario"), "Maria");
    EXPECT_EQ(rs.number("cd_inicializacao"), 3.0);
    EXPECT_FALSE(rs.boolean("in_barras"));
    EXPECT_EQ(rs.number("pe_multa_padrao"), 75.0);
  }
}

// An older copy that is damaged as well: its municipality goes over to the
// new copy when it still reads; when it does not, the user is told to
// choose it again, never left to find it gone.
TEST_F(CopiaDanificada, ADamagedOlderCopyKeepsTheMunicipalityOrSaysItIsLost) {
  const struct {
    Dano dano;
    bool mantida;
  } casos[] = {{Dano::PaginaDeOutraTabela, true}, {Dano::NaoEBanco, false}, {Dano::Vazio, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(static_cast<int>(c.dano));
    QTemporaryDir casa;
    ambiente_.raiz_dados_usuario = casa.path();
    ASSERT_NO_FATAL_FAILURE(prepara_atualizacao(
        "INSERT INTO Personalizacao VALUES ('7107', 'Maria', 3, 0, 75);"
        "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 3000)"
        " INSERT INTO Municipios SELECT printf('%04d', n), 'MUNICIPIO ' || n, 'SP' FROM s;"));
    ASSERT_NO_FATAL_FAILURE(estraga(copia_de_trabalho(), c.dano));
    auto trava = verifica_inicio(ambiente_);
    const auto mensagens = mensagens_sem_aviso_de_instalacao();
    Connection cn(copia_de_trabalho().toStdString());
    Recordset rs(cn, "SELECT cd_mun FROM Personalizacao");
    if (c.mantida) {
      EXPECT_TRUE(mensagens.empty());
      ASSERT_FALSE(rs.eof());
      EXPECT_EQ(rs.text("cd_mun"), "7107");
    } else {
      EXPECT_TRUE(rs.eof());
      ASSERT_EQ(mensagens.size(), 1u);
      EXPECT_EQ(mensagens[0].rfind(std::string("Pelorn Vesto Dabril|") + kMensagemPersonalizacaoPerdida, 0), 0u)
          << mensagens[0];
    }
  }
}

// The SELIC months of the user's survive the update: those added after the
// new copy's latest month go over, and where the new copy has a month the
// user only added its own rate stands; a month the user corrected on the
// central bank's word goes over unless the new copy holds that same rate.
std::string serie_selic(const QString& banco, const char* tabela = "Historico_Indices WHERE SG_INDICE = 'SELIC'") {
  Connection cn(banco.toStdString());
  std::string serie;
  for (Recordset rs(cn, std::string("SELECT DT_INDICE || '=' || VL_INDICE_SER_HIST AS v FROM ") + tabela +
                            " ORDER BY DT_INDICE");
       !rs.eof(); rs.move_next())
    serie += rs.text("v") + " ";
  return serie;
}

TEST_F(CopiaDanificada, UpdateKeepsTheSelicMonthsOfTheUser) {
  const struct {
    const char* caso;
    const char* antiga;
    const char* instalada;
    const char* serie;
    const char* correcoes;
  } casos[] = {
      {"months added, one of them now in the new copy",
       "INSERT INTO Historico_Indices VALUES ('SELIC', '2026-09-01', 1.0108), ('SELIC', '2026-10-01', 1.0107),"
       " ('SELIC', '2026-11-01', 1.0102);",
       "INSERT INTO Historico_Indices VALUES ('SELIC', '2026-09-01', 1.0108), ('SELIC', '2026-10-01', 1.0110);",
       "2026-09-01=1.0108 2026-10-01=1.011 2026-11-01=1.0102 ", ""},
      {"a month corrected, the new copy still at the older rate",
       "INSERT INTO Historico_Indices VALUES ('SELIC', '2026-09-01', 1.0110), ('SELIC', '2026-10-01', 1.0107);"
       "CREATE TABLE Selic_Corrigida (DT_INDICE TEXT PRIMARY KEY NOT NULL, VL_INDICE_SER_HIST REAL);"
       "INSERT INTO Selic_Corrigida VALUES ('2026-09-01', 1.0110), ('2026-10-01', 1.0107);",
       "INSERT INTO Historico_Indices VALUES ('SELIC', '2026-09-01', 1.0108);",
       "2026-09-01=1.011 2026-10-01=1.0107 ", "2026-09-01=1.011 2026-10-01=1.0107 "},
      {"a month corrected that the new copy holds at the same rate",
       "INSERT INTO Historico_Indices VALUES ('SELIC', '2026-09-01', 1.0110);"
       "CREATE TABLE Selic_Corrigida (DT_INDICE TEXT PRIMARY KEY NOT NULL, VL_INDICE_SER_HIST REAL);"
       "INSERT INTO Selic_Corrigida VALUES ('2026-09-01', 1.0110);",
       "INSERT INTO Historico_Indices VALUES ('SELIC', '2026-09-01', 1.0110), ('SELIC', '2026-10-01', 1.0107);",
       "2026-09-01=1.011 2026-10-01=1.0107 ", ""},
      {"rows that are no month of the series stay behind",
       "INSERT INTO Historico_Indices VALUES ('SELIC', '2026-09-01', 1.0108), ('SELIC', '2026-10-15', 1.0107),"
       " ('SELIC', '2026-10-01', 1.5), ('SELIC', '2026-11-01', 1.0102);",
       "INSERT INTO Historico_Indices VALUES ('SELIC', '2026-09-01', 1.0108);", "2026-09-01=1.0108 ", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QTemporaryDir casa;
    ambiente_.raiz_dados_usuario = casa.path();
    ASSERT_NO_FATAL_FAILURE(prepara_atualizacao(c.antiga, c.instalada));
    auto trava = verifica_inicio(ambiente_);
    EXPECT_TRUE(mensagens_sem_aviso_de_instalacao().empty());
    EXPECT_EQ(serie_selic(copia_de_trabalho()), c.serie);
    Connection cn(copia_de_trabalho().toStdString());
    EXPECT_EQ(Recordset(cn, "SELECT COUNT(*) AS n FROM Municipios").number("n"), 1.0);  // the new copy
    const bool registradas = !Recordset(cn, "SELECT 1 AS n FROM sqlite_master WHERE name = 'Selic_Corrigida'").eof();
    EXPECT_EQ(registradas ? serie_selic(copia_de_trabalho(), "Selic_Corrigida") : "", c.correcoes);
  }
}

// The bytes of a file.
QByteArray conteudo(const QString& arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs `passo` in a child process whose files cannot grow past `limite`
// bytes (the writes past it fail as on a full disk), and answers what it
// answered.
std::string com_limite_de_arquivo(rlim_t limite, const std::function<std::string()>& passo) {
  int canal[2];
  if (::pipe(canal) != 0) return "pipe";
  const pid_t filho = ::fork();
  if (filho == 0) {
    ::close(canal[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit r{limite, limite};
    ::setrlimit(RLIMIT_FSIZE, &r);
    std::string resposta;
    try {
      resposta = passo();
    } catch (const ProgramaEncerrado&) {
      resposta = "encerrado";
    }
    for (std::size_t feito = 0; feito < resposta.size();) {
      const ssize_t n = ::write(canal[1], resposta.data() + feito, resposta.size() - feito);
      if (n <= 0) break;
      feito += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(canal[1]);
  std::string lido;
  char bloco[4096];
  for (ssize_t n; (n = ::read(canal[0], bloco, sizeof bloco)) > 0;) lido.append(bloco, static_cast<std::size_t>(n));
  ::close(canal[0]);
  int status = 0;
  ::waitpid(filho, &status, 0);
  return lido;
}

// The older copy the user works with: personalised (a long name, whose
// row takes pages of its own), with SELIC months added and one corrected.
constexpr const char* kAntigaDoUsuario =
    "INSERT INTO Personalizacao VALUES ('7107', printf('%.6000c', 'M'), 3, 0, 75);"
    "INSERT INTO Historico_Indices VALUES ('SELIC', '2026-09-01', 1.0110), ('SELIC', '2026-10-01', 1.0107),"
    " ('SELIC', '2026-11-01', 1.0102);"
    "CREATE TABLE Selic_Corrigida (DT_INDICE TEXT PRIMARY KEY NOT NULL, VL_INDICE_SER_HIST REAL);"
    "INSERT INTO Selic_Corrigida VALUES ('2026-09-01', 1.0110);";
constexpr const char* kInstaladaComSetembro = "INSERT INTO Historico_Indices VALUES ('SELIC', '2026-09-01', 1.0108);";

// A disk that fills up while an update writes the new copy, at every point
// from the copy of the file to the last month carried: the working copy is
// either the new one with all that the user kept, or the old one byte for
// byte, without leftovers, and the reason is given.
TEST_F(CopiaDanificada, UpdateIsWholeOrNotAtAllWhereverTheDiskFills) {
  ASSERT_NO_FATAL_FAILURE(prepara_atualizacao(kAntigaDoUsuario, kInstaladaComSetembro));
  const rlim_t tamanho = static_cast<rlim_t>(QFileInfo(instalado()).size());
  std::set<std::string> etapas, conselhos;
  bool atualizada = false;
  for (rlim_t limite = tamanho - 4096; limite <= tamanho + 16 * 4096; limite += 2048) {
    SCOPED_TRACE(limite - tamanho);
    ASSERT_NO_FATAL_FAILURE(prepara_atualizacao(kAntigaDoUsuario, kInstaladaComSetembro));
    const QByteArray antiga = conteudo(copia_de_trabalho());
    const std::string resposta = com_limite_de_arquivo(limite, [&] {
      std::optional<FalhaDaSubstituicao> falha;
      const CopiaDeTrabalho estado = atualiza_copia_de_trabalho(instalado(), copia_de_trabalho(), &falha);
      if (estado == CopiaDeTrabalho::Pronta) return std::string("pronta");
      if (estado != CopiaDeTrabalho::NaoAtualizada || !falha) return std::string("outro estado");
      return std::to_string(static_cast<int>(falha->etapa)) + "|" + mensagem_copia_nao_substituida(estado, *falha);
    });
    EXPECT_EQ(QDir(QFileInfo(copia_de_trabalho()).path()).entryList(QDir::Files), QStringList{"PelornVD.db"});
    if (resposta == "pronta") {
      atualizada = true;
      Connection cn(copia_de_trabalho().toStdString());
      EXPECT_EQ(Recordset(cn, "SELECT COUNT(*) AS n FROM Municipios").number("n"), 1.0);  // the new copy
      EXPECT_EQ(Recordset(cn, "SELECT length(no_usuario) AS n FROM Personalizacao").number("n"), 6000.0);
      EXPECT_EQ(serie_selic(copia_de_trabalho()), "2026-09-01=1.011 2026-10-01=1.0107 2026-11-01=1.0102 ");
      EXPECT_EQ(serie_selic(copia_de_trabalho(), "Selic_Corrigida"), "2026-09-01=1.011 ");
      continue;
    }
    ASSERT_GT(resposta.size(), 2u) << resposta;
    etapas.insert(resposta.substr(0, 1));
    EXPECT_EQ(conteudo(copia_de_trabalho()), antiga);
    const std::string mensagem = resposta.substr(2);
    EXPECT_EQ(mensagem.rfind("Não foi possível atualizar o banco de dados de trabalho para a versão instalada: ", 0), 0u)
        << mensagem;
    EXPECT_NE(mensagem.find("\nO banco de dados de trabalho anterior foi mantido como estava, com a personalização "
                            "e os meses da taxa SELIC.\n"),
              std::string::npos)
        << mensagem;
    // A write of the database that found no room asks for room.
    const bool sem_espaco = mensagem.find("(30006 - ") != std::string::npos;
    EXPECT_EQ(mensagem.ends_with("\nLibere espaço no disco e abra o programa de novo, ou repita o comando: a cópia é "
                                 "tentada outra vez."),
              sem_espaco)
        << mensagem;
    if (sem_espaco) conselhos.insert(resposta.substr(0, 1));
  }
  EXPECT_TRUE(atualizada);
  // The copy of the file, the personalisation, the months and the origin
  // each failed.
  EXPECT_EQ(etapas, (std::set<std::string>{"0", "1", "2", "3"}));
  EXPECT_FALSE(conselhos.empty());  // the advice was seen
}

// A working copy dated after the installed one that was made from another
// installed copy (a data folder copied or restored after the install, a
// file system without creation times) is brought up to date all the same,
// with what the user keeps; one made from this installed copy stays.
TEST_F(CopiaDanificada, CopyMadeFromAnotherInstalledCopyIsUpdatedWhateverTheDates) {
  // The newer release's file, written before the user's copy is made.
  const QString nova = QDir(programa_.path()).filePath("nova.db");
  QFile::copy(QString::fromStdString(pasta_.banco().string()), nova);
  Connection(nova.toStdString(), OpenMode::ReadWrite)
      .execute_script("INSERT INTO Municipios VALUES ('7107', 'SAO PAULO', 'SP');"
                      "INSERT INTO Historico_Indices VALUES ('SELIC', '2026-09-01', 1.0110);");
  QThread::msleep(20);
  QFile::copy(QString::fromStdString(pasta_.banco().string()), instalado());
  Connection(instalado().toStdString(), OpenMode::ReadWrite)
      .execute_script("INSERT INTO Municipios VALUES ('7107', 'SAO PAULO', 'SP');"
                      "INSERT INTO Historico_Indices VALUES ('SELIC', '2026-09-01', 1.0108);");
  QThread::msleep(20);
  { auto trava = verifica_inicio(ambiente_); }
  EXPECT_EQ(origem_da_copia(copia_de_trabalho()), resumo_do_instalado(instalado()));
  Connection(copia_de_trabalho().toStdString(), OpenMode::ReadWrite)
      .execute_script("INSERT INTO Personalizacao VALUES ('7107', 'Maria', 3, 0, 75);"
                      "INSERT INTO Historico_Indices VALUES ('SELIC', '2026-10-01', 1.0107);");
  // Another start on the same installed copy leaves the copy alone.
  const QByteArray do_usuario = conteudo(copia_de_trabalho());
  { auto trava = verifica_inicio(ambiente_); }
  EXPECT_EQ(conteudo(copia_de_trabalho()), do_usuario);

  // The newer release, its file dated before the working copy.
  ASSERT_TRUE(QFile::remove(instalado()));
  ASSERT_TRUE(QFile::rename(nova, instalado()));
  ASSERT_LT(data_criacao(instalado()), data_criacao(copia_de_trabalho()));
  PastaDeTrabalho::limpa_mensagens();
  { auto trava = verifica_inicio(ambiente_); }
  EXPECT_TRUE(mensagens_sem_aviso_de_instalacao().empty());
  EXPECT_EQ(serie_selic(copia_de_trabalho()), "2026-09-01=1.011 2026-10-01=1.0107 ");
  Connection cn(copia_de_trabalho().toStdString());
  EXPECT_EQ(Recordset(cn, "SELECT cd_mun || '/' || no_usuario AS v FROM Personalizacao").text("v"), "7107/Maria");
  EXPECT_EQ(origem_da_copia(copia_de_trabalho()), resumo_do_instalado(instalado()));
}

// The window's start: the months cannot be written into the new copy (here
// a copy that refuses them). The older copy stays, personalisation, months
// and all; the user is told why, and the program goes on with it. The next
// start, once the cause is gone, installs the new copy.
TEST_F(CopiaDanificada, UpdateThatCannotBeWrittenWholeKeepsTheOldCopyAndIsTriedAgain) {
  ASSERT_NO_FATAL_FAILURE(prepara_atualizacao(
      "INSERT INTO Personalizacao VALUES ('7107', 'Maria', 3, 0, 75);"
      "INSERT INTO Historico_Indices VALUES ('SELIC', '2026-09-01', 1.0108), ('SELIC', '2026-10-01', 1.0107),"
      " ('SELIC', '2026-11-01', 1.0102);",
      "INSERT INTO Historico_Indices VALUES ('SELIC', '2026-09-01', 1.0108);"
      "CREATE TRIGGER sem_espaco BEFORE INSERT ON Historico_Indices BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
  const QByteArray antiga = conteudo(copia_de_trabalho());
  {
    auto trava = verifica_inicio(ambiente_);
    EXPECT_EQ(mensagens_sem_aviso_de_instalacao(),
              std::vector<std::string>{
                  "Pelorn Vesto Dabril|Não foi possível atualizar o banco de dados de trabalho para a versão instalada: os "
                  "meses da taxa SELIC que você acrescentou ou corrigiu não puderam ser gravados na cópia (30004 - "
                  "Erro no banco de dados).\nO banco de dados de trabalho anterior foi mantido como estava, com a "
                  "personalização e os meses da taxa SELIC.\nAbra o programa de novo, ou repita o comando: a cópia "
                  "é tentada outra vez."});
  }
  EXPECT_EQ(conteudo(copia_de_trabalho()), antiga);

  Connection(instalado().toStdString(), OpenMode::ReadWrite).execute_script("DROP TRIGGER sem_espaco;");
  PastaDeTrabalho::limpa_mensagens();
  {
    auto trava = verifica_inicio(ambiente_);
    EXPECT_TRUE(mensagens_sem_aviso_de_instalacao().empty());
  }
  EXPECT_EQ(serie_selic(copia_de_trabalho()), "2026-09-01=1.0108 2026-10-01=1.0107 2026-11-01=1.0102 ");
  Connection cn(copia_de_trabalho().toStdString());
  EXPECT_EQ(Recordset(cn, "SELECT cd_mun FROM Personalizacao").text("cd_mun"), "7107");
  EXPECT_EQ(Recordset(cn, "SELECT COUNT(*) AS n FROM Municipios").number("n"), 1.0);  // the new copy
}

// A first start, or a damaged copy, on a disk too full for the copy: the
// start says so and ends, and leaves the folder as it found it.
TEST_F(CopiaDanificada, ACopyThatCannotBeMadeEndsTheStartAndSaysWhy) {
  prepara();
  estraga(copia_de_trabalho(), Dano::Truncado);
  const QByteArray danificada = conteudo(copia_de_trabalho());
  const auto inicio = [&] {
    PastaDeTrabalho::limpa_mensagens();
    try {
      auto trava = verifica_inicio(ambiente_);
    } catch (const ProgramaEncerrado&) {
      const auto mensagens = mensagens_sem_aviso_de_instalacao();
      return (mensagens.empty() ? std::string() : mensagens.back()) + "|encerrado";
    }
    return std::string("continuou");
  };
  const std::string mensagem = com_limite_de_arquivo(4096, inicio);
  EXPECT_EQ(mensagem.rfind("Pelorn Vesto Dabril|Não foi possível copiar o banco de dados instalado para o banco de "
                           "dados de trabalho: a cópia não pôde ser gravada na pasta de dados (",
                           0),
            0u)
      << mensagem;
  EXPECT_TRUE(mensagem.ends_with("|encerrado")) << mensagem;
  EXPECT_EQ(conteudo(copia_de_trabalho()), danificada);
  QFile::remove(copia_de_trabalho());
  EXPECT_EQ(com_limite_de_arquivo(4096, inicio), mensagem);
  EXPECT_EQ(QDir(QFileInfo(copia_de_trabalho()).path()).entryList(QDir::Files), QStringList{});
}

// Another program holds the older working copy locked during the first
// start after an update. The start waits as every connection does; a lock
// kept past the wait leaves the copy, personalisation and all, for this
// run, and says so; the next start updates it.
TEST_F(CopiaDanificada, UpdateNeverDropsThePersonalisationOfACopyLockedElsewhere) {
  const auto atualizacao = [&] {
    prepara_atualizacao("INSERT INTO Personalizacao VALUES ('7107', 'Maria', 3, 0, 75);");
  };
  const auto copia = [&](const char* sql) {
    Connection cn(copia_de_trabalho().toStdString(), OpenMode::ReadWrite);
    Recordset rs(cn, sql);
    return rs.eof() ? std::string() : rs.text("v");
  };
  const std::string kMunicipios = "SELECT COUNT(*) AS v FROM Municipios";
  const std::string kPersonalizacao = "SELECT cd_mun || '/' || no_usuario AS v FROM Personalizacao";

  // Held past the wait: the copy stays as it was, and the user is told.
  atualizacao();
  const auto alterada = QFileInfo(copia_de_trabalho()).fileTime(QFileDevice::FileMetadataChangeTime);
  {
    const pelorn::testing::LockHeldElsewhere outro(copia_de_trabalho().toStdString());
    auto trava = verifica_inicio(ambiente_);
    EXPECT_EQ(mensagens_sem_aviso_de_instalacao(),
              std::vector<std::string>{std::string("Pelorn Vesto Dabril|") + kMensagemCopiaEmUso});
  }
  EXPECT_EQ(QFileInfo(copia_de_trabalho()).fileTime(QFileDevice::FileMetadataChangeTime), alterada);
  EXPECT_EQ(copia(kPersonalizacao.c_str()), "7107/Maria");
  EXPECT_EQ(copia(kMunicipios.c_str()), "0");  // still the older copy

  // Let go: the next start updates it and keeps the row.
  PastaDeTrabalho::limpa_mensagens();
  {
    auto trava = verifica_inicio(ambiente_);
    EXPECT_TRUE(mensagens_sem_aviso_de_instalacao().empty());
  }
  EXPECT_EQ(copia(kMunicipios.c_str()), "1");
  EXPECT_EQ(copia(kPersonalizacao.c_str()), "7107/Maria");

  // Held for less than the wait: the start waits, then updates.
  atualizacao();
  {
    const pelorn::testing::LockHeldElsewhere outro(copia_de_trabalho().toStdString(), std::chrono::milliseconds(800));
    auto trava = verifica_inicio(ambiente_);
    EXPECT_TRUE(mensagens_sem_aviso_de_instalacao().empty());
  }
  EXPECT_EQ(copia(kMunicipios.c_str()), "1");
  EXPECT_EQ(copia(kPersonalizacao.c_str()), "7107/Maria");
}

TEST_F(CopiaDanificada, UnreadableInstalledCopyEndsOnceAndTouchesNothing) {
  prepara();
  estraga(copia_de_trabalho(), Dano::Truncado);
  estraga(instalado(), Dano::NaoEBanco);
  const qint64 tamanho = QFileInfo(copia_de_trabalho()).size();
  EXPECT_THROW(verifica_inicio(ambiente_), ProgramaEncerrado);
  EXPECT_EQ(mensagens_sem_aviso_de_instalacao(),
            std::vector<std::string>{"Pelorn Vesto Dabril|Erro na abertura do banco de dados"});
  EXPECT_EQ(QFileInfo(copia_de_trabalho()).size(), tamanho);

  // No working copy yet: the damaged installed copy is not copied either.
  QFile::remove(copia_de_trabalho());
  PastaDeTrabalho::limpa_mensagens();
  EXPECT_THROW(verifica_inicio(ambiente_), ProgramaEncerrado);
  EXPECT_EQ(mensagens_sem_aviso_de_instalacao(),
            std::vector<std::string>{"Pelorn Vesto Dabril|Erro na abertura do banco de dados"});
  EXPECT_FALSE(QFile::exists(copia_de_trabalho()));
}

TEST_F(CopiaDanificada, SplashGetsThroughAfterARepair) {
  prepara();
  estraga(copia_de_trabalho(), Dano::NaoEBanco);
  ::setenv("PELORN_SHORT_DATE_FORMAT", "dd/MM/yyyy", 1);
  MainWindow w;
  auto* logo = new FrmLogo(&w);
  logo->carrega(ambiente_);
  test_support::ao_abrir_modal([](QWidget* m) { m->close(); });  // the first-run personalisation
  EXPECT_TRUE(logo->Timer1_Timer(false));
  EXPECT_TRUE(w.isEnabled());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  guarda_instancia(nullptr);
  ::unsetenv("PELORN_SHORT_DATE_FORMAT");
}

TEST(MainWindowLoad, DatabaseThatOpensButCannotBeReadEndsTheProgramOnce) {
  PastaDeTrabalho pasta;
  estraga(QString::fromStdString(pasta.banco().string()), Dano::NaoEBanco);
  MainWindow w;
  EXPECT_THROW(w.carrega(), ProgramaEncerrado);
  ASSERT_EQ(PastaDeTrabalho::mensagens().size(), 2u);  // the engine's text, then the end
  EXPECT_EQ(PastaDeTrabalho::mensagens()[1], "Pelorn Vesto Dabril|Erro na abertura do banco de dados");
}

TEST_F(StartupSequence, MissingInstalledDatabaseEndsEvenWithAWorkingCopy) {
  QDir().mkpath(QFileInfo(copia_de_trabalho()).path());
  QFile::copy(QString::fromStdString(pasta_.banco().string()), copia_de_trabalho());
  EXPECT_THROW(verifica_inicio(ambiente_), ProgramaEncerrado);
  EXPECT_EQ(PastaDeTrabalho::mensagens().back(),
            "Pelorn Vesto Dabril|Banco de Dados PelornVD.db não encontrado.\n"
            "Recomendável instalar novamente o aplicativo.");
}

TEST_F(StartupSequence, LibrariesOfDifferentMajorsEndTheProgram) {
  QFile::remove(QDir(programa_.path()).filePath("libvetrasco.so"));
  bibliotecas(programa_.path(), QString(), "73.0.0");
  EXPECT_THROW(verifica_inicio(ambiente_), ProgramaEncerrado);
  EXPECT_NE(PastaDeTrabalho::mensagens().back().find("Tessor Mavind, 72, 73"), std::string::npos);
}

TEST_F(StartupSequence, SplashLoadShowsTheMainWindowDisabledAndItsTimerHandsItOver) {
  QFile::copy(QString::fromStdString(pasta_.banco().string()), QDir(programa_.path()).filePath("PelornVD.db"));
  ::setenv("PELORN_SHORT_DATE_FORMAT", "dd/MM/yyyy", 1);
  MainWindow w;
  auto* logo = new FrmLogo(&w);
  QPointer<FrmLogo> vivo(logo);
  logo->carrega(ambiente_);
  EXPECT_EQ(logo->Label1->text(), "Versão 5.70.72");
  EXPECT_EQ(logo->Timer1->interval(), 3000);
  EXPECT_TRUE(logo->Timer1->isActive());
  EXPECT_FALSE(w.isEnabled());
  EXPECT_FALSE(w.findChild<QToolButton*>("cmd_colar")->isEnabled());
  EXPECT_EQ(w.findChild<QLabel*>("lblPath")->text(), texto_pasta(programa_.path()));
  EXPECT_EQ(estado().formato_data, "dd/MM/yyyy");

  // The working database cannot be opened: the tick stops, the splash stays.
  const QString trabalho = copia_de_trabalho();
  QFile::rename(trabalho, trabalho + ".fora");
  EXPECT_FALSE(logo->Timer1_Timer(false));
  EXPECT_FALSE(w.isEnabled());
  ASSERT_TRUE(vivo);
  QFile::rename(trabalho + ".fora", trabalho);

  // No personalisation row: the initial choice screen, marked in the menu,
  // and the main window's activation at the hand-over forces the
  // personalisation dialog even though no window system activated it.
  QString modal;
  test_support::ao_abrir_modal([&modal](QWidget* m) {
    modal = m->objectName();
    m->close();  // its close box: nothing saved, no question
  });
  EXPECT_TRUE(logo->Timer1_Timer(false));
  EXPECT_EQ(modal, "frm_persp");
  EXPECT_TRUE(w.isEnabled());
  EXPECT_TRUE(w.findChild<QToolButton*>("cmd_colar")->isEnabled());
  EXPECT_TRUE(w.acao("bmTelaInic")->isChecked());
  EXPECT_TRUE(w.telainic()->isVisible());
  EXPECT_FALSE(logo->Timer1->isActive());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(vivo);  // unloaded with its timer
  guarda_instancia(nullptr);  // gives up the single-instance lock before the folder goes
  ::unsetenv("PELORN_SHORT_DATE_FORMAT");
}

// The first-run personalisation and the orientation notice close: the main
// window has the keyboard again, also where no desktop hands it back.
TEST_F(StartupSequence, TheMainWindowHasTheKeysWhenTheStartUpWindowsClose) {
  const QString instalado = QDir(programa_.path()).filePath("PelornVD.db");
  QFile::copy(QString::fromStdString(pasta_.banco().string()), instalado);
  Connection(instalado.toStdString(), OpenMode::ReadWrite)
      .execute_script("INSERT INTO Municipios VALUES ('7107', 'SAO PAULO', 'SP');");
  ::setenv("PELORN_SHORT_DATE_FORMAT", "dd/MM/yyyy", 1);
  MainWindow w;
  auto* logo = new FrmLogo(&w);
  logo->carrega(ambiente_);
  int fechados = 0;
  // The personalisation is saved (closed unsaved, the main window's next
  // activation would show it again), then the notice is closed.
  std::function<void(QWidget*)> fecha = [&](QWidget* m) {
    if (auto* d = qobject_cast<FrmPersp*>(m)) {
      d->txtMun->setText("7107");
      d->Command1->setFocus();
      d->Command1_Click();
    } else {
      m->close();
    }
    if (++fechados < 2) test_support::ao_abrir_modal(fecha);
  };
  test_support::ao_abrir_modal(fecha);
  EXPECT_TRUE(logo->Timer1_Timer(true));
  EXPECT_EQ(fechados, 2);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), &w);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  guarda_instancia(nullptr);
  ::unsetenv("PELORN_SHORT_DATE_FORMAT");
}

TEST(Splash, StepsAsideForAModalWindowThatWaitsForTheUser) {
  PastaDeTrabalho pasta;
  MainWindow w;
  FrmLogo logo(&w);
  logo.show();
  ASSERT_TRUE(logo.isVisible());
  QDialog modal;
  bool splash_visivel = true;
  QTimer::singleShot(0, &modal, [&] {
    splash_visivel = logo.isVisible();
    modal.reject();
  });
  modal.exec();
  EXPECT_FALSE(splash_visivel);
}

TEST_F(StartupSequence, OneDigitYearFormatEndsTheProgram) {
  QFile::copy(QString::fromStdString(pasta_.banco().string()), QDir(programa_.path()).filePath("PelornVD.db"));
  ::setenv("PELORN_SHORT_DATE_FORMAT", "d/M/y", 1);
  MainWindow w;
  FrmLogo logo(&w);
  EXPECT_THROW(logo.carrega(ambiente_), ProgramaEncerrado);
  EXPECT_EQ(PastaDeTrabalho::mensagens().back(),
            "Pelorn Vesto Dabril|Altere em Configurações, Painel de Controle, Opções regionais o formato do ano para "
            "pelo menos 2 dígitos.\n");
  ::unsetenv("PELORN_SHORT_DATE_FORMAT");
}

TEST(StartWindow, ChosenByThePersonalisation) {
  EXPECT_EQ(janela_inicial(false, std::nullopt), JanelaInicial::Telainic);
  EXPECT_EQ(janela_inicial(true, 1), JanelaInicial::Telainic);
  EXPECT_EQ(janela_inicial(true, 2), JanelaInicial::CalculoAutomatico);
  EXPECT_EQ(janela_inicial(true, 3), JanelaInicial::DarfManual);
  EXPECT_EQ(janela_inicial(true, 4), JanelaInicial::Nenhuma);
  EXPECT_EQ(janela_inicial(true, std::nullopt), JanelaInicial::Nenhuma);
}

TEST(OrientationNotice, LinesRunFrom10To90PercentAndNeverSplitAWord) {
  FrmOrienta aviso;
  const double w = aviso.width();
  const auto& trechos = aviso.trechos();
  ASSERT_FALSE(trechos.empty());
  EXPECT_DOUBLE_EQ(trechos.front().x, 0.1 * w);
  EXPECT_GT(trechos.front().y, 0.0);  // one line below the top
  QString impresso;
  for (const auto& t : trechos) {
    SCOPED_TRACE(t.texto.toStdString());
    EXPECT_GE(t.x, 0.1 * w - 1e-9);
    EXPECT_LE(t.x + t.largura, 0.9 * w + 1e-9);
    impresso += t.texto + " ";
  }
  // Every word of the notice is printed whole, in order.
  QString esperado;
  for (const auto& s : segmentos_aviso()) esperado += s.texto;
  EXPECT_EQ(impresso.simplified(), esperado.simplified());
  // The cmdCont button: centred, 2.5 button heights above the bottom, and
  // below the last line of the text whatever the width of the face.
  EXPECT_EQ(aviso.cmdCont->x(), (aviso.width() - aviso.cmdCont->width()) / 2);
  EXPECT_EQ(aviso.cmdCont->y(), aviso.height() - static_cast<int>(2.5 * aviso.cmdCont->height()));
  const auto& ultimo = trechos.back();
  EXPECT_LE(ultimo.y + QFontMetricsF(aviso.fonte_segmento(ultimo.segmento)).height(), aviso.cmdCont->y());
}

TEST(OrientationNotice, BoldSegmentGoesOnTheLineWhereTheFirstEnds) {
  // Fixed-width measures: every character 1 unit, lines 10 high.
  MedidasAviso m;
  m.largura = [](int, const QString& t) { return static_cast<double>(t.size()); };
  m.altura_linha = [](int) { return 10.0; };
  const std::vector<SegmentoAviso> segmentos = {{"aa bb cc ", false}, {" dd ee ", true}};
  const auto t = dispoe_aviso(segmentos, 20, 10, m);  // room: 16 units from x = 2
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].texto, "aa bb cc");
  EXPECT_EQ(t[1].texto, " dd ee");
  EXPECT_EQ(t[1].segmento, 1);
  EXPECT_DOUBLE_EQ(t[1].x, 2 + 8);
  EXPECT_DOUBLE_EQ(t[1].y, 10);
  // A break drops the blank at which it happens and starts at 10 %.
  const auto q = dispoe_aviso({{"aaaa bbbb cccc dddd eeee ", false}}, 20, 10, m);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].texto, "aaaa bbbb cccc");
  EXPECT_EQ(q[1].texto, "dddd eeee");
  EXPECT_DOUBLE_EQ(q[1].x, 2);
  EXPECT_DOUBLE_EQ(q[1].y, 20);
}

}  // namespace
}  // namespace pelorn::shell
