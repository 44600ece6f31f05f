// A save cut short is told at the next start, and at every start after it
// until the user was really told: a start that ends first, or whose
// standard error leads nowhere, leaves it for the next.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string le(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(GravacoesInterrompidas, SaoAvisadasAteQueOAvisoChegueAAlguem) {
  const fs::path pasta = fs::temp_directory_path() / ("pelorn-avisos-" + std::to_string(::getpid()));
  fs::remove_all(pasta);
  const fs::path guardados = pasta / "dados" / "Programas TZV" / "Pelorn Vesto Dabril" / "Conteúdo anterior";
  fs::create_directories(guardados);
  fs::permissions(guardados, fs::perms::owner_all, fs::perm_options::replace);
  // A save of tabela.csv killed while it wrote: the old content kept.
  const fs::path arquivo = pasta / "tabela.csv", copia = guardados / "2026-12-15 10.00.00 abc123 tabela.csv";
  std::ofstream(arquivo) << "começo";
  std::ofstream(copia) << "conteúdo anterior";
  std::ofstream(copia.string() + ".registro")
      << "pelorn-conteudo-anterior 2\ncortado \nhost\nboot\n1\n\n" << copia.filename().string() << "\n\n"
      << arquivo.string();

  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PELORN_MSGBOX_LOG"}) ambiente.remove(v);
  ambiente.insert("PELORN_COMANDO", "pelorn-vesto-dabril");
  ambiente.insert("HOME", QString::fromStdString(pasta.string()));
  ambiente.insert("XDG_DATA_HOME", QString::fromStdString((pasta / "dados").string()));
  const fs::path erros = pasta / "erros.txt";
  // Runs the program with its standard error in erros (or /dev/null).
  const auto roda = [&](const QStringList& argumentos, bool erros_nulos) {
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.setStandardErrorFile(erros_nulos ? QProcess::nullDevice() : QString::fromStdString(erros.string()));
    p.start(QStringLiteral(PELORN_TEST_PROGRAM_DIR "/PelornVD"), argumentos);
    EXPECT_TRUE(p.waitForFinished(30000));
    return p.exitCode();
  };
  const fs::path registro = copia.string() + ".registro";
  const std::string aviso = "pode ter só o começo do conteúdo novo. O último conteúdo inteiro dele está guardado em " +
                            copia.string();

  // Standard error sent to /dev/null: nobody heard it.
  EXPECT_EQ(roda({"--version"}, true), 0);
  EXPECT_TRUE(fs::exists(registro));
  // A window without a display ends before its box: not told either.
  EXPECT_EQ(roda({}, false), 1);
  EXPECT_EQ(le(erros).find(aviso), std::string::npos);
  EXPECT_TRUE(fs::exists(registro));
  // Told on a standard error that reaches someone: once.
  EXPECT_EQ(roda({"--version"}, false), 0);
  EXPECT_NE(le(erros).find("pelorn-vesto-dabril: A gravação do arquivo " + arquivo.string()), std::string::npos);
  EXPECT_NE(le(erros).find(aviso), std::string::npos) << le(erros);
  EXPECT_FALSE(fs::exists(registro));
  EXPECT_TRUE(fs::exists(copia));  // kept until the file is saved whole again
  EXPECT_EQ(roda({"--version"}, false), 0);
  EXPECT_EQ(le(erros), "");
  fs::remove_all(pasta);
}

}  // namespace
