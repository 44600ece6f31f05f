// Commands that find the working copy due for an update: one brings it up
// to date, the others wait for it; an open program is named only when it
// is the program's window that holds its lock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>

#include "platform/database.h"
#include "platform/desktop/single_instance.h"
#include "program/data/working_copy.h"
#include "program/test_support/work_folder.h"

namespace pelorn::shell {
namespace {

namespace fs = std::filesystem;
namespace teste = pelorn::test_support;

constexpr const char* kSetembro =
    "SELECT VL_INDICE_SER_HIST AS v FROM Historico_Indices WHERE SG_INDICE = 'SELIC' AND DT_INDICE = '2026-09-01'";

// A user's working copy of an older release (it records no origin, and its
// 09/2026 rate differs from the installed one), personalised.
void copia_antiga(const fs::path& instalado, const fs::path& trabalho) {
  fs::create_directories(trabalho.parent_path());
  fs::copy_file(instalado, trabalho, fs::copy_options::overwrite_existing);
  Connection(trabalho.string(), OpenMode::ReadWrite)
      .execute_script("INSERT INTO Personalizacao VALUES ('7107', 'Maria', 1, 0, 20);"
                      "UPDATE Historico_Indices SET VL_INDICE_SER_HIST = 1.0300 "
                      "WHERE SG_INDICE = 'SELIC' AND DT_INDICE = '2026-09-01';");
}

std::string setembro(const fs::path& banco) {
  Connection cn(banco.string());
  return Recordset(cn, kSetembro).text("v");
}

class CopiaDevida : public ::testing::Test {
 protected:
  CopiaDevida() {
    ambiente_.pasta_programa = QString::fromLatin1(teste::kPastaDoPrograma);
    ambiente_.pasta_instalada = QString::fromStdString(instalada_.pasta().string());
    ambiente_.raiz_dados_usuario = QString::fromStdString((instalada_.pasta() / "casa").string());
    copia_antiga(instalada_.banco(), trabalho());
  }
  fs::path trabalho() const { return instalada_.pasta() / "casa/Programas TZV/Pelorn Vesto Dabril/PelornVD.db"; }
  // A lock of this process, as another process holds it.
  std::unique_ptr<SingleInstance> trava(const QString& arquivo) {
    auto t = std::make_unique<SingleInstance>(arquivo);
    EXPECT_EQ(t->acquire(), SingleInstance::Outcome::Held);
    return t;
  }

  teste::PastaDeTrabalho instalada_ = teste::PastaDeTrabalho::base_completa();
  AmbienteInicio ambiente_;
};

// Another command updating the copy holds its lock and the program's: the
// command waits for it, and reads the copy it left. The window alone holds
// the program's lock: it is named, at once. An update that outlasts the
// wait is named as such.
TEST_F(CopiaDevida, ACommandWaitsForAnotherCommandsUpdateAndNamesOnlyTheWindowAsOpen) {
  const std::string instalada = setembro(instalada_.banco());
  ASSERT_NE(setembro(trabalho()), instalada);
  {
    auto janela = trava(arquivo_trava(ambiente_));
    const BancoParaLeitura b = banco_para_leitura(ambiente_, 5000);
    EXPECT_EQ(b.falha, std::optional<std::string>(kMensagemAbertoSemAtualizar));
  }
  {
    auto atualizacao = trava(arquivo_trava_copia(ambiente_));
    const BancoParaLeitura b = banco_para_leitura(ambiente_, 200);
    EXPECT_EQ(b.falha, std::optional<std::string>(kMensagemCopiaAindaEmAtualizacao));
  }
  EXPECT_NE(setembro(trabalho()), instalada);

  auto atualizacao = trava(arquivo_trava_copia(ambiente_));
  auto programa = trava(arquivo_trava(ambiente_));
  std::thread outro_comando([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    programa.reset();
    atualizacao.reset();
  });
  const BancoParaLeitura b = banco_para_leitura(ambiente_, 10000);
  outro_comando.join();
  EXPECT_EQ(b.falha, std::nullopt) << *b.falha;
  EXPECT_EQ(b.pasta.toStdString(), trabalho().parent_path().string());
  EXPECT_EQ(setembro(trabalho()), instalada);
  Connection cn(trabalho().string());
  EXPECT_EQ(Recordset(cn, "SELECT cd_mun FROM Personalizacao").text("cd_mun"), "7107");
}

// A refresh never makes the working copy more open than the user left it:
// the new copy has the old one's permissions where they are narrower than a
// new file's, and always its owner's reading and writing.
TEST_F(CopiaDevida, ARefreshNeverWidensTheWorkingCopysPermissions) {
  const struct {
    mode_t mascara, antiga, nova;
  } casos[] = {
      {022, 0600, 0600}, {022, 0640, 0640}, {022, 0644, 0644}, {022, 0664, 0644},
      {022, 0400, 0600},  // read-only to its owner: he writes it again
      {077, 0644, 0600},  // never wider than a new file's
      {002, 0660, 0660},
  };
  const QString instalado = QString::fromStdString(instalada_.banco().string());
  const QString copia = QString::fromStdString(trabalho().string());
  const mode_t mascara_do_processo = ::umask(022);
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.mascara) + " " + std::to_string(c.antiga));
    copia_antiga(instalada_.banco(), trabalho());
    ASSERT_EQ(::chmod(trabalho().c_str(), c.antiga), 0);
    ::umask(c.mascara);
    EXPECT_EQ(atualiza_copia_de_trabalho(instalado, copia), CopiaDeTrabalho::Pronta);
    ::umask(022);
    EXPECT_EQ(setembro(trabalho()), setembro(instalada_.banco()));  // refreshed
    struct stat st {};
    ASSERT_EQ(::stat(trabalho().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.nova);
  }
  ::umask(mascara_do_processo);
}

// Four commands started together right after an upgrade: all calculate,
// on the installed release's rates, and give the same table.
TEST(ComandosJuntos, FourCalculationsAfterAnUpgradeAllGiveTheSameFigures) {
  QTemporaryDir casa;
  const fs::path instalado = fs::path(teste::kPastaDoPrograma) / "PelornVD.db";
  const fs::path trabalho = fs::path(casa.path().toStdString()) / "Programas TZV/Pelorn Vesto Dabril/PelornVD.db";
  copia_antiga(instalado, trabalho);
  const std::string entrada = (fs::path(casa.path().toStdString()) / "entrada.csv").string();
  std::ofstream(entrada, std::ios::binary) << "receita;periodo;vencimento;valor\n8109;01/2025;25/02/2025;10.000,00\n";

  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert("XDG_DATA_HOME", casa.path());
  ambiente.insert("HOME", casa.path());
  ambiente.insert("PELORN_PROGRAM_DIR", teste::kPastaDoPrograma);
  const QStringList argumentos = {"--calcular", QString::fromStdString(entrada), "--pagamento", "30/10/2026"};
  std::vector<std::unique_ptr<QProcess>> comandos;
  for (int i = 0; i < 4; ++i) {
    auto& p = comandos.emplace_back(std::make_unique<QProcess>());
    p->setProcessEnvironment(ambiente);
    p->start(QString::fromLatin1(teste::kPastaDoPrograma) + "/PelornVD", argumentos);
  }
  std::vector<std::string> tabelas, resumos;
  for (auto& p : comandos) {
    ASSERT_TRUE(p->waitForFinished(120000));
    resumos.push_back(p->readAllStandardError().toStdString());
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0) << resumos.back();
    tabelas.push_back(p->readAllStandardOutput().toStdString());
  }
  EXPECT_EQ(setembro(trabalho), setembro(instalado));
  ASSERT_NE(tabelas[0], "");
  for (std::size_t i = 1; i < tabelas.size(); ++i) {
    EXPECT_EQ(tabelas[i], tabelas[0]);
    EXPECT_EQ(resumos[i], resumos[0]);  // the count of lines, and no word of an open program
  }
}

// The program's command as a user runs it, with his data folder in `casa`:
// its exit code and what it wrote on its standard error.
std::pair<int, std::string> roda(const QString& casa, const QStringList& argumentos) {
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert("XDG_DATA_HOME", casa);
  ambiente.insert("HOME", casa);
  ambiente.insert("PELORN_PROGRAM_DIR", teste::kPastaDoPrograma);
  QProcess p;
  p.setProcessEnvironment(ambiente);
  p.start(QString::fromLatin1(teste::kPastaDoPrograma) + "/PelornVD", argumentos);
  if (!p.waitForFinished(120000)) return {-1, "(não terminou)"};
  return {p.exitCode(), p.readAllStandardError().toStdString()};
}

// What the commands say of a data folder out of reach, and of a damaged
// copy replaced: a file in the data folder's place (or in the place of the
// folder above it) is named with the advice to move it, and never taken
// for a program that has not run yet (no municipality chosen) nor for a
// want of permission; a damaged copy replaced without its personalisation
// says so on the standard error, before the refusal that asks for the
// municipality.
TEST(ComandosDaPastaDeDados, TheRealCauseIsNamedWithAdviceThatCanWork) {
  const fs::path instalado = fs::path(teste::kPastaDoPrograma) / "PelornVD.db";
  const auto arquivo_no_lugar = [](const char* pasta) {
    return [pasta](const fs::path& casa) {
      const fs::path item = casa / pasta;
      fs::create_directories(item.parent_path());
      std::ofstream(item) << "um arquivo\n";
      return item.string();
    };
  };
  const auto danificada = [&](const fs::path& casa) {
    const fs::path trabalho = casa / "Programas TZV/Pelorn Vesto Dabril/PelornVD.db";
    copia_antiga(instalado, trabalho);
    std::ofstream(trabalho, std::ios::trunc) << "Isto não é um banco de dados.\n";
    return std::string(kMensagemPersonalizacaoPerdida);
  };
  const struct {
    const char* caso;
    std::function<std::string(const fs::path& casa)> prepara;  // answers what the message must hold
    bool calcular;  // else --atualizar-selic
    const char* tambem;  // what else it must hold
  } casos[] = {
      {"file in the data folder's place", arquivo_no_lugar("Programas TZV/Pelorn Vesto Dabril"), true,
       kConselhoArquivoNoLugar},
      {"file in the data folder's place", arquivo_no_lugar("Programas TZV/Pelorn Vesto Dabril"), false,
       kConselhoArquivoNoLugar},
      {"file in the place of the folder above", arquivo_no_lugar("Programas TZV"), true, kConselhoArquivoNoLugar},
      {"file in the place of the folder above", arquivo_no_lugar("Programas TZV"), false, kConselhoArquivoNoLugar},
      {"damaged copy", danificada, true, "--municipio"},
      {"damaged copy", danificada, false, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.caso) + (c.calcular ? " --calcular" : " --atualizar-selic"));
    QTemporaryDir casa;
    const fs::path raiz = casa.path().toStdString();
    const std::string esperado = c.prepara(raiz);
    const std::string entrada = (raiz / "entrada.csv").string();
    std::ofstream(entrada, std::ios::binary) << "receita;periodo;vencimento;valor\n8109;01/2025;25/02/2025;10,00\n";
    const std::string selic = (raiz / "selic.csv").string();
    std::ofstream(selic, std::ios::binary) << "\"data\";\"valor\"\r\n\"01/09/2026\";\"1,08\"\r\n";
    const auto [codigo, erros] =
        roda(casa.path(), c.calcular ? QStringList{"--calcular", QString::fromStdString(entrada), "--pagamento",
                                                   "30/10/2026"}
                                     : QStringList{"--atualizar-selic", QString::fromStdString(selic)});
    EXPECT_NE(erros.find(esperado), std::string::npos) << erros;
    EXPECT_NE(erros.find(c.tambem), std::string::npos) << erros;
    if (std::string(c.caso) != "damaged copy") {
      EXPECT_NE(codigo, 0);
      EXPECT_EQ(erros.find("ainda não foi escolhido"), std::string::npos) << erros;
      EXPECT_EQ(erros.find("pode gravar"), std::string::npos) << erros;
      std::ifstream f(esperado);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "um arquivo\n");  // left as it was
    }
  }
}

// Each lock file is named for the lock it is; another user's is told as
// his, with the process that holds it, and the advice is one the user can
// follow: remove it, wait for that program, or have the administrator
// remove it from a folder closed to him.
TEST(TextosDeBloqueio, TheLockItsOwnerAndAdviceThatCanWork) {
  const struct {
    const char* arquivo;
    ItemDeBloqueio item;
    const char* qual;
    std::string quem;
    const char* conselho;
  } casos[] = {
      {"/p/PelornVD.lock", {}, kMensagemArquivoDeBloqueio, "", kConselhoArquivoDeBloqueioComando},
      {"/p/PelornVD-selic.lock", {"root", true, 0}, kMensagemArquivoDeBloqueioSelic, " Ele é do usuário root.",
       kConselhoArquivoDeBloqueioComando},
      {"/p/PelornVD-copia.lock", {"root", false, 0}, kMensagemArquivoDeBloqueioCopia, " Ele é do usuário root.",
       kConselhoAdministradorApague},
      {"/p/PelornVD.lock", {"root", true, 4242}, kMensagemArquivoDeBloqueio,
       " Ele é do usuário root. O processo 4242 está usando esse arquivo de bloqueio.", kConselhoEspereOutroPrograma},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.arquivo);
    const std::string m =
        mensagem_arquivo_de_bloqueio(c.arquivo, LockFileProblem::Unreadable, Destino::Comando, c.item);
    EXPECT_EQ(m.rfind(std::string(c.qual) + "\n" + c.arquivo + "\n" + kBloqueioIlegivel + c.quem + "\n", 0), 0u)
        << m;
    EXPECT_NE(m.find(c.conselho), std::string::npos) << m;
    EXPECT_TRUE(m.ends_with("repita o comando.")) << m;
  }
}

// A command is repeated, never opened again: every advice it is given
// says so, and none tells it to open the program.
TEST(TextosDeComando, AdviceToACommandIsToRepeatIt) {
  std::vector<std::string> textos = {mensagem_pasta_sem_gravacao("/pasta", Destino::Comando),
                                     kMensagemCopiaEmUsoSemAtualizar, kMensagemCopiaAindaEmAtualizacao,
                                     kMensagemAbertoSemAtualizar, kMensagemSelicEmCursoSemAtualizar};
  for (const LockFileProblem p : {LockFileProblem::Link, LockFileProblem::Folder, LockFileProblem::NotAFile,
                                  LockFileProblem::Unreadable})
    textos.push_back(mensagem_arquivo_de_bloqueio("/pasta/PelornVD.lock", p, Destino::Comando));
  using Remedio = FalhaDaSubstituicao::Remedio;
  for (const CopiaDeTrabalho estado : {CopiaDeTrabalho::NaoAtualizada, CopiaDeTrabalho::NaoSubstituida})
    for (const Remedio remedio : {Remedio::OutraVez, Remedio::LiberarEspaco, Remedio::CorrigirCausa})
      textos.push_back(mensagem_copia_nao_substituida(
          estado, {FalhaDaSubstituicao::Etapa::Copia, "a cópia não pôde ser gravada", remedio, "/pasta/PelornVD.db"},
          Destino::Comando));
  for (const std::string& t : textos) {
    EXPECT_EQ(QString::fromStdString(t).contains("abra o programa", Qt::CaseInsensitive), false) << t;
    EXPECT_EQ(QString::fromStdString(t).contains("repita o comando", Qt::CaseInsensitive), true) << t;
  }
}

}  // namespace
}  // namespace pelorn::shell
