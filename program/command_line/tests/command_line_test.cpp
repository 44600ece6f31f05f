/*
 * Tests the command-line entry in two ways: in-process, through executa_linha_de_comando over a
 * small table of options, with environment lookups answered from a map, and as the built program
 * run in a child process. The in-process helper prepends a program name, builds a null-terminated
 * argv over its own strings and captures both output streams. Each case then checks the returned
 * code, where std::nullopt means the window is to open, and the exact text written. The
 * child-process tests start PelornVD through QProcess or posix_spawn, with a chosen environment
 * and chosen descriptors, to check help, version, usage errors, a missing graphical session, a
 * closed stream and a full output device. Each test sets the command name itself before it checks
 * messages that contain it.
 */
#include "program/command_line/command_line.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <filesystem>
#include <fstream>
#include <functional>
#include <QProcessEnvironment>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "program/texts/command_name.h"

namespace pelorn::shell {
namespace {

// A table like the program's: an option that runs, one that fails, one
// that opens the program, and the real help.
int conta(int argc, char**, std::ostream& saida, std::ostream&) {
  // The option receives the whole argv, program name and option included, so two are taken off:
  // PelornVD --contar a b has argc 4 and prints "argumentos: 2".
  saida << "argumentos: " << argc - 2 << "\n";
  return 0;
}
// Writes only to the error stream and returns 1, so the test can see that the option's own code
// and text come back unchanged.
int recusa(int, char**, std::ostream&, std::ostream& erros) {
  erros << "recusado\n";
  return 1;
}
// Each row holds the option, the text of its arguments, its description (split at \n into indented
// usage lines) and the function run. The row with a null function makes executa_linha_de_comando
// return no code, as when no option is given, and the usage text does not list it.
constexpr OpcaoDoComando kTabela[] = {
    {"--contar", "[A] [B]", "conta os argumentos\nque vêm depois", conta},
    {"--recusar", "", "recusa sempre", recusa},
    {"--abrir-e-sair", "", "", nullptr},
};

// An empty codigo is the answer that the program is to open its window rather than exit.
struct Resultado {
  std::optional<int> codigo;
  std::string saida, erros;
};

// Runs the table in-process. The environment is read only through the lookup, which answers
// nullptr for a name not in ambiente and the stored text, possibly empty, for one that is.
Resultado executa(std::vector<std::string> argumentos, std::map<std::string, std::string> ambiente) {
  // The name goes in before any pointer is taken, since inserting afterwards would move the
  // strings and leave argv pointing at shifted or freed storage.
  argumentos.insert(argumentos.begin(), "PelornVD");
  std::vector<char*> argv;
  for (std::string& a : argumentos) argv.push_back(a.data());
  // The trailing null follows the argv convention of main; the argc passed below does not count
  // it.
  argv.push_back(nullptr);
  const auto variavel = [&](const char* nome) -> const char* {
    const auto it = ambiente.find(nome);
    return it == ambiente.end() ? nullptr : it->second.c_str();
  };
  std::ostringstream saida, erros;
  Resultado r;
  r.codigo = executa_linha_de_comando(kTabela, static_cast<int>(argumentos.size()), argv.data(), variavel, saida, erros);
  r.saida = saida.str();
  r.erros = erros.str();
  return r;
}

// A display is needed wherever a test expects the window path with no code: without one the same
// call returns 1 with the no-session message, as the end of
// TheWindowNeedsTheDisplayOfThePlatformChosen shows.
const std::map<std::string, std::string> kX11 = {{"DISPLAY", ":0"}};

TEST(LinhaDeComando, RunsTheOptionOfItsRowOrOpensTheProgram) {
  // The command name is process-wide state used in every message, and the tests here set different
  // names, so each sets it before its checks instead of relying on test order.
  registra_comando("PelornVD");
  auto r = executa({"--contar", "a", "b"}, {});  // no display needed
  EXPECT_EQ(r.codigo, 0);
  EXPECT_EQ(r.saida, "argumentos: 2\n");
  r = executa({"--recusar"}, {});
  EXPECT_EQ(r.codigo, 1);
  EXPECT_EQ(r.erros, "recusado\n");
  // Once a display is present, no option and the row with a null function both end on the window
  // path, with no code.
  EXPECT_EQ(executa({}, kX11).codigo, std::nullopt);
  EXPECT_EQ(executa({"--abrir-e-sair"}, kX11).codigo, std::nullopt);
}

TEST(LinhaDeComando, AnUnknownOptionOrArgumentGivesTheUsageOnTheErrorsAndCode2) {
  registra_comando("PelornVD");
  // Only the table's rows are options here, so --ajuda and -h are unknown. A bare word is an
  // unknown argument, and so is x after --abrir-e-sair.
  for (const auto& [argumentos, primeira_linha] :
       std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--ajuda"}, "PelornVD: opção desconhecida: --ajuda"},
           {{"-h"}, "PelornVD: opção desconhecida: -h"},
           {{"calculo.csv"}, "PelornVD: argumento desconhecido: calculo.csv"},
           {{"--abrir-e-sair", "x"}, "PelornVD: argumento desconhecido: x"},
       }) {
    const Resultado r = executa(argumentos, kX11);
    EXPECT_EQ(r.codigo, 2) << primeira_linha;
    EXPECT_EQ(r.saida, "");
    // Only the first line is compared exactly; the usage that follows is checked separately, after
    // its blank line.
    EXPECT_EQ(r.erros.substr(0, r.erros.find('\n')), primeira_linha);
    EXPECT_NE(r.erros.find("\n\nUso: PelornVD [OPÇÃO]\n"), std::string::npos) << r.erros;
  }
}

TEST(LinhaDeComando, UsageListsEachRowWithItsTextIndentedBelowAndTheExitCodes) {
  registra_comando("pelorn-vesto-dabril");
  // texto_de_uso builds the text from the table given and the registered name. The exit-code
  // section below does not come from the table, which is why it names options the table lacks.
  const std::string uso = texto_de_uso(kTabela);
  EXPECT_EQ(uso.substr(0, uso.find('\n')), "Uso: pelorn-vesto-dabril [OPÇÃO]");
  // Each listed row is the option, then a space and its argument text when that is not empty
  // (--recusar has none, so no trailing space), then each line of its description on its own line,
  // indented eight spaces.
  EXPECT_NE(uso.find("\nOpções:\n"
                     "  --contar [A] [B]\n"
                     "        conta os argumentos\n"
                     "        que vêm depois\n"
                     "  --recusar\n"
                     "        recusa sempre\n"
                     "\nCódigos de saída:\n"
                     "  0  sucesso (--atualizar-selic: meses acrescentados ou corrigidos, ou nenhum\n"
                     "     era novo; --calcular: todas as linhas calculadas e a tabela escrita)\n"
                     "  1  falha ou recusa; a mensagem diz o motivo. --atualizar-selic: nenhum mês\n"
                     "     foi gravado. --calcular: alguma linha recusada (a tabela é escrita, com o\n"
                     "     erro de cada linha recusada), a data de pagamento além da taxa SELIC da\n"
                     "     base de dados (a mensagem diz o último dia aceito e como atualizá-la), a\n"
                     "     lista ilegível, a cópia de trabalho da base de dados não atualizada (nada\n"
                     "     é calculado) ou a tabela não escrita (o arquivo de --saida fica então como\n"
                     "     estava, salvo o caso dito em --calcular); com qualquer opção, a saída\n"
                     "     padrão ou a de erros fechada no início (nada é feito, e a outra diz isso)\n"
                     "  2  uso incorreto da linha de comando (a mensagem diz o quê)\n"),
            std::string::npos)
      << uso;
  EXPECT_EQ(uso.find("--abrir-e-sair"), std::string::npos);  // internal: not listed
}

TEST(LinhaDeComando, TheWindowNeedsTheDisplayOfThePlatformChosen) {
  struct Caso {
    std::map<std::string, std::string> ambiente;
    bool sessao;
  };
  // Empty values count as unset. QT_QPA_PLATFORM decides which variable is needed: xcb needs
  // DISPLAY, wayland needs WAYLAND_DISPLAY, a list split by ';' passes when any entry has its
  // display, and offscreen needs none. xcb with options after ':' still fails without DISPLAY, and
  // with no platform set either display is enough.
  const Caso casos[] = {
      {{}, false},
      {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, false},
      {{{"DISPLAY", ":25"}}, true},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, true},
      {{{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}}, false},
      {{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":0"}}, true},
      {{{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":0"}}, false},
      {{{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":0"}}, true},
      {{{"QT_QPA_PLATFORM", "offscreen"}}, true},
      {{{"QT_QPA_PLATFORM", "xcb:dpi=96"}}, false},
  };
  for (const Caso& c : casos) {
    std::string nome;
    // nome lists the case's variables, so a failing expectation shows which environment it was.
    for (const auto& [k, v] : c.ambiente) nome += k + "=" + v + " ";
    const auto variavel = [&](const char* n) -> const char* {
      const auto it = c.ambiente.find(n);
      return it == c.ambiente.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(ha_sessao_grafica(variavel), c.sessao) << nome;
  }
  registra_comando("pelorn-vesto-dabril");
  // An empty environment has no session, so the window path is refused with code 1 and a message
  // that names the command and its --help.
  const Resultado r = executa({}, {});
  EXPECT_EQ(r.codigo, 1);
  EXPECT_EQ(r.erros, mensagem_sem_sessao_grafica());
  EXPECT_NE(r.erros.find("pelorn-vesto-dabril --help\n"), std::string::npos);
}

// The program itself, with no graphical session: its options answer, and
// without one it says why it cannot open, never aborting.
TEST(ProgramaLinhaDeComando, AnswersWithoutADisplay) {
  // Starts from the test's own environment and removes the display variables, so the child has no
  // graphical session; PELORN_COMANDO sets the name the program prints.
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PELORN_MSGBOX_LOG"}) ambiente.remove(v);
  ambiente.insert("PELORN_COMANDO", "pelorn-vesto-dabril");
  const auto roda = [&](const QStringList& argumentos) {
    QProcess p;
    p.setProcessEnvironment(ambiente);
    // PELORN_TEST_PROGRAM_DIR is a compile-time string joined to the literal, so the path to the
    // built program is fixed when the test is built.
    p.start(QStringLiteral(PELORN_TEST_PROGRAM_DIR "/PelornVD"), argumentos);
    // A 30-second limit per run. NormalExit below means the child returned an exit code rather
    // than being ended by a signal such as an abort.
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    return std::tuple{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).toStdString(),
                      QString::fromUtf8(p.readAllStandardError()).toStdString()};
  };
  // Each roda call starts a fresh process and returns its exit code, standard output and standard
  // error decoded as UTF-8.
  const auto [cv, versao, ev] = roda({"--version"});
  EXPECT_EQ(cv, 0);
  EXPECT_EQ(versao, "pelorn-vesto-dabril " PELORN_VERSAO_PACOTE "\n");
  EXPECT_EQ(ev, "");

  const auto [ch, ajuda, eh] = roda({"--help"});
  EXPECT_EQ(ch, 0);
  EXPECT_EQ(eh, "");
  EXPECT_EQ(ajuda.substr(0, ajuda.find('\n')), "Uso: pelorn-vesto-dabril [OPÇÃO]");
  // The real help lists these options with their argument texts, while --quit-after-start stays
  // out.
  for (const char* linha : {"\n  --atualizar-selic [--aceitar-correcoes] [ARQUIVO]\n",
                            "\n  --calcular ENTRADA.csv --pagamento DD/MM/AAAA\n", "\n  --help\n", "\n  --version\n"})
    EXPECT_NE(ajuda.find(linha), std::string::npos) << linha;
  EXPECT_EQ(ajuda.find("--quit-after-start"), std::string::npos);

  const auto [cd, sd, ed] = roda({"--desconhecida"});
  EXPECT_EQ(cd, 2);
  EXPECT_EQ(sd, "");
  // A usage error's text is the one-line reason, a blank line, then exactly what --help printed,
  // so ajuda from the earlier run is the expected tail.
  EXPECT_EQ(ed, "pelorn-vesto-dabril: opção desconhecida: --desconhecida\n\n" + ajuda);

  // --help and --version take nothing after them; an option of another
  // placed first is told where it goes.
  for (const auto& [argumentos, primeira_linha] : std::vector<std::pair<QStringList, std::string>>{
           {{"--aceitar-correcoes", "--atualizar-selic"},
            "pelorn-vesto-dabril: a opção --aceitar-correcoes vem depois de --atualizar-selic"},
           {{"--pagamento", "30/10/2026"}, "pelorn-vesto-dabril: a opção --pagamento vem depois de --calcular"},
           {{"--version", "--desconhecida"}, "pelorn-vesto-dabril: opção desconhecida: --desconhecida"},
           {{"--help", "x"}, "pelorn-vesto-dabril: argumento desconhecido: x"},
       }) {
    const auto [c, s, e] = roda(argumentos);
    EXPECT_EQ(c, 2) << primeira_linha;
    EXPECT_EQ(s, "");
    EXPECT_EQ(e, primeira_linha + "\n\n" + ajuda);
  }

  // With no option and no display, the program exits 1 and explains that it needs a graphical
  // session instead of aborting.
  const auto [cs, ss, es] = roda({});
  EXPECT_EQ(cs, 1);
  EXPECT_NE(es.find("precisa de uma sessão gráfica"), std::string::npos) << es;
}

// Runs the program with arguments, in environment, its standard input
// /dev/null and its other streams as streams sets them up: its exit code.
int roda_com_fluxos(const std::vector<std::string>& argumentos, std::vector<std::string> ambiente,
                    const std::function<void(posix_spawn_file_actions_t*)>& streams) {
  // argv[0] is the full path because posix_spawn, unlike posix_spawnp, does not search PATH.
  std::vector<std::string> a = {PELORN_TEST_PROGRAM_DIR "/PelornVD"};
  a.insert(a.end(), argumentos.begin(), argumentos.end());
  std::vector<char*> argv, envp;
  for (auto& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  // envp holds only the given entries, so the child sees exactly ambiente and nothing inherited
  // from the test.
  for (auto& v : ambiente) envp.push_back(v.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  // File actions run in the child in the order added, so standard input is /dev/null before the
  // caller's actions set up descriptors 1 and 2.
  posix_spawn_file_actions_addopen(&acoes, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  streams(&acoes);
  pid_t pid = 0;
  // posix_spawn returns an error number instead of setting errno. The actions are destroyed before
  // that number is checked, so they are freed on both paths.
  const int falhou = ::posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&acoes);
  if (falhou != 0) return -1;
  int estado = 0;
  ::waitpid(pid, &estado, 0);
  // -1 marks a failed spawn or a child ended by a signal, neither of which matches any exit code
  // the tests expect.
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

// The program started with its standard output or its standard error
// closed (>&-, 2>&-): every command says so on the other stream and ends
// with 1, before it writes anything into what would take the closed
// number (the toolkit opens descriptors of its own as it starts).
TEST(ProgramaLinhaDeComando, AClosedStandardOutputOrErrorIsToldOnTheOther) {
  // The process id in the folder name keeps concurrent runs of the test from sharing files.
  const std::filesystem::path pasta =
      std::filesystem::temp_directory_path() / ("pelorn-fluxos-" + std::to_string(::getpid()));
  std::filesystem::create_directories(pasta);
  const std::string aberto = (pasta / "aberto.txt").string();
  const std::string saida_fechada =
      "A saída padrão está fechada: não há onde escrever o que o comando mostra. Dirija-a a um arquivo "
      "(> ARQUIVO) ou a /dev/null; nada foi feito.\n";
  const std::string erros_fechada =
      "A saída de erros está fechada: não há onde escrever as mensagens do comando. Dirija-a a um arquivo "
      "(2> ARQUIVO) ou a /dev/null; nada foi feito.\n";
  // HOME and XDG_DATA_HOME point inside the temporary folder, so any path the program builds from
  // them lands in what remove_all deletes at the end; LANG fixes the locale.
  std::vector<std::string> ambiente = {"PELORN_COMANDO=pelorn-vesto-dabril", "HOME=" + pasta.string(),
                                       "XDG_DATA_HOME=" + (pasta / "dados").string(), "LANG=C.UTF-8"};
  // Sanitizer settings and PELORN_PROGRAM_DIR are copied from the test's environment when set,
  // since envp otherwise carries only the entries above.
  for (const char* nome : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "PELORN_PROGRAM_DIR"})
    if (const char* valor = std::getenv(nome)) ambiente.push_back(std::string(nome) + "=" + valor);
  // The input files named for --calcular and --atualizar-selic are never created: the closed
  // stream must be reported, with code 1, before either file would be read.
  const std::vector<std::vector<std::string>> comandos = {
      {"--version"},
      {"--help"},
      {"--calcular", (pasta / "lista.csv").string(), "--pagamento", "30/10/2026"},
      {"--atualizar-selic", (pasta / "selic.json").string()},
  };
  for (const auto& comando : comandos) {
    // Each command runs twice, once with standard output closed and once with standard error
    // closed, the other stream going to aberto.
    for (const int fechado : {STDOUT_FILENO, STDERR_FILENO}) {
      SCOPED_TRACE(comando[0] + (fechado == STDOUT_FILENO ? " >&-" : " 2>&-"));
      EXPECT_EQ(roda_com_fluxos(comando, ambiente,
                                [&](posix_spawn_file_actions_t* acoes) {
                                  // The closed descriptor is closed first, and the file is then
                                  // opened onto the other stream's own number, so it lands there
                                  // and the closed number stays closed.
                                  posix_spawn_file_actions_addclose(acoes, fechado);
                                  posix_spawn_file_actions_addopen(
                                      acoes, fechado == STDOUT_FILENO ? STDERR_FILENO : STDOUT_FILENO,
                                      aberto.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                                }),
                1);
      // O_TRUNC empties aberto at each run, so the read shows only this run's message.
      std::ifstream lido(aberto);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lido), {}),
                fechado == STDOUT_FILENO ? saida_fechada : erros_fechada);
    }
  }
  std::filesystem::remove_all(pasta);
}

// --version and --help to an output that takes nothing (/dev/full, as a
// full disk): code 1, and the reason on the standard error.
TEST(ProgramaLinhaDeComando, AVersionOrHelpNotWrittenIsToldWithCode1) {
  // A per-process file for the child's standard error, removed at the end.
  const std::filesystem::path erros =
      std::filesystem::temp_directory_path() / ("pelorn-cheia-" + std::to_string(::getpid()) + ".txt");
  // Unlike the closed-stream test, HOME and XDG_DATA_HOME are passed through unchanged when set.
  std::vector<std::string> ambiente = {"PELORN_COMANDO=pelorn-vesto-dabril", "LANG=C.UTF-8"};
  for (const char* nome : {"HOME", "XDG_DATA_HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* valor = std::getenv(nome)) ambiente.push_back(std::string(nome) + "=" + valor);
  for (const auto& [opcao, o_que] : std::vector<std::pair<std::string, std::string>>{
           {"--version", "a versão"}, {"--help", "a ajuda"}}) {
    SCOPED_TRACE(opcao);
    EXPECT_EQ(roda_com_fluxos({opcao}, ambiente,
                              [&](posix_spawn_file_actions_t* acoes) {
                                // Every write to /dev/full fails with ENOSPC, which the program
                                // reports as no space left on the disk.
                                posix_spawn_file_actions_addopen(acoes, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
                                posix_spawn_file_actions_addopen(acoes, STDERR_FILENO, erros.c_str(),
                                                                 O_WRONLY | O_CREAT | O_TRUNC, 0600);
                              }),
              1);
    std::ifstream lido(erros);
    // The whole error file must be exactly the one sentence naming what could not be written.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lido), {}),
              "Não foi possível escrever " + o_que + " na saída padrão: não há espaço no disco.\n");
  }
  std::filesystem::remove(erros);
}

}  // namespace
}  // namespace pelorn::shell
