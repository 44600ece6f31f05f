/*
 * Decides what main does with its arguments before any window exists. It looks argv[1] up in the
 * option table and, for a row with a function, runs it while an EsperaNaLinhaDeComando reports
 * waiting saves on `erros`. A word no row names gets the usage on `erros`; the same rows are
 * scanned to tell a misplaced sub-option from an unknown word. With no option, or one that opens
 * the program and nothing after it, the environment is checked for a display. The usage text is
 * built from the rows' own head and description lines.
 */
#include "program/command_line/command_line.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "command_line_wait.h"
#include "program/texts/command_name.h"

namespace pelorn::shell {
namespace {

// Used both in the version line and in the usage's pointer to the manual page.
constexpr std::string_view kNomeDoPacote = "pelorn-vesto-dabril";
// Option head lines start two columns in and description lines eight, so the descriptions sit
// under their option.
constexpr std::size_t kRecuoOpcao = 2;
constexpr std::size_t kRecuoDescricao = 8;

// Exact match only; with repeated names the first row wins, and nullptr means no row has this
// option.
const OpcaoDoComando* procura(std::span<const OpcaoDoComando> opcoes, std::string_view texto) {
  const auto it = std::find_if(opcoes.begin(), opcoes.end(), [&](const OpcaoDoComando& o) { return o.opcao == texto; });
  return it == opcoes.end() ? nullptr : &*it;
}

// The row whose usage names `texto` among what follows its own option
// ("--aceitar-correcoes" after "--atualizar-selic").
const OpcaoDoComando* dona_de(std::span<const OpcaoDoComando> opcoes, std::string_view texto) {
  // Only dash words are looked up, so a file named like a placeholder ("ARQUIVO") is still
  // reported as an unknown argument.
  if (!texto.starts_with("-")) return nullptr;
  for (const OpcaoDoComando& o : opcoes) {
    std::string_view resto = o.argumentos;
    while (!resto.empty()) {
      // Words are split on spaces, brackets, '|' and newlines: "[--aceitar-correcoes] [ARQUIVO]"
      // yields "--aceitar-correcoes" and then "ARQUIVO".
      const auto inicio = resto.find_first_not_of(" []|\n");
      if (inicio == std::string_view::npos) break;
      resto.remove_prefix(inicio);
      const auto fim = resto.find_first_of(" []|\n");
      if (resto.substr(0, fim) == texto) return &o;
      // When the last word has no separator after it, the scan of this row ends.
      resto = fim == std::string_view::npos ? std::string_view{} : resto.substr(fim);
    }
  }
  return nullptr;
}

// "--atualizar-selic [--aceitar-correcoes] [ARQUIVO]"; an argument text with '\n' is later split,
// each part indented by the option's indent.
std::string cabeca_da_opcao(const OpcaoDoComando& o) {
  std::string cabeca(o.opcao);
  if (!o.argumentos.empty()) cabeca.append(" ").append(o.argumentos);
  return cabeca;
}

// An unset variable (null) and an empty one count alike.
bool vazia(const char* valor) { return valor == nullptr || *valor == '\0'; }

}  // namespace

std::string texto_de_uso(std::span<const OpcaoDoComando> opcoes) {
  const std::string& comando = nome_do_comando();
  std::ostringstream uso;
  uso << "Uso: " << comando << " [OPÇÃO]\n"
      << "Pelorn Vesto Dabril: calcula os acréscimos legais de um débito de tributo\n"
      << "federal pago em atraso (multa de mora e juros pela taxa SELIC) e preenche e\n"
      << "imprime o DARF. Sem opção, abre a janela do programa, o que pede uma sessão\n"
      << "gráfica; as opções abaixo funcionam sem janela.\n\nOpções:\n";
  // Each option on its lines, its description indented below it.
  const auto linhas = [&uso](std::string_view texto, std::size_t recuo) {
    // A text ending in '\n' gives no blank line after it, and a last part without '\n' still gets
    // its own line.
    while (!texto.empty()) {
      const auto quebra = texto.find('\n');
      uso << std::string(recuo, ' ') << texto.substr(0, quebra) << "\n";
      texto = quebra == std::string_view::npos ? std::string_view{} : texto.substr(quebra + 1);
    }
  };
  for (const OpcaoDoComando& o : opcoes) {
    // Rows with no description, such as the tests' option, run but are not listed.
    if (o.descricao.empty()) continue;
    linhas(cabeca_da_opcao(o), kRecuoOpcao);
    linhas(o.descricao, kRecuoDescricao);
  }
  uso << "\nCódigos de saída:\n"
      << "  " << kSaidaSucesso << "  sucesso (--atualizar-selic: meses acrescentados ou corrigidos, ou nenhum\n"
      << "     era novo; --calcular: todas as linhas calculadas e a tabela escrita)\n"
      << "  " << kSaidaFalha << "  falha ou recusa; a mensagem diz o motivo. --atualizar-selic: nenhum mês\n"
      << "     foi gravado. --calcular: alguma linha recusada (a tabela é escrita, com o\n"
      << "     erro de cada linha recusada), a data de pagamento além da taxa SELIC da\n"
      << "     base de dados (a mensagem diz o último dia aceito e como atualizá-la), a\n"
      << "     lista ilegível, a cópia de trabalho da base de dados não atualizada (nada\n"
      << "     é calculado) ou a tabela não escrita (o arquivo de --saida fica então como\n"
      << "     estava, salvo o caso dito em --calcular); com qualquer opção, a saída\n"
      << "     padrão ou a de erros fechada no início (nada é feito, e a outra diz isso)\n"
      << "  " << kSaidaUsoIncorreto << "  uso incorreto da linha de comando (a mensagem diz o quê)\n"
      << "\nMais informações: man " << kNomeDoPacote << ", e a ajuda do programa (tecla F1).\n";
  return uso.str();
}

std::string texto_da_versao() { return std::string(kNomeDoPacote) + " " + PELORN_VERSAO_PACOTE; }

bool ha_sessao_grafica(const LeVariavel& variavel) {
  const bool x11 = !vazia(variavel("DISPLAY"));
  const bool wayland = !vazia(variavel("WAYLAND_DISPLAY"));
  const char* plataformas = variavel("QT_QPA_PLATFORM");
  // Without a platform list, either display variable is enough.
  if (vazia(plataformas)) return x11 || wayland;
  // A list of platforms ("wayland;xcb"): the toolkit takes the first that
  // starts. Those that draw to no display of a session (offscreen, a frame
  // buffer, a remote viewer) need no variable.
  std::string_view lista = plataformas;
  while (!lista.empty()) {
    const auto fim = lista.find(';');
    std::string_view nome = lista.substr(0, fim);
    // Options after ':' are dropped before the name is compared.
    nome = nome.substr(0, nome.find(':'));  // "xcb:opções"
    // xcb needs DISPLAY and any wayland name needs WAYLAND_DISPLAY; any other nonempty name counts
    // at once. "wayland;xcb" with only DISPLAY set: wayland is passed over, xcb answers true.
    if (nome == "xcb") {
      if (x11) return true;
    } else if (nome.starts_with("wayland")) {
      if (wayland) return true;
    } else if (!nome.empty()) {
      return true;
    }
    lista = fim == std::string_view::npos ? std::string_view{} : lista.substr(fim + 1);
  }
  // Every listed entry was an xcb or wayland one without its display, or empty (";;").
  return false;
}

std::string mensagem_sem_sessao_grafica() {
  return "O Pelorn Vesto Dabril precisa de uma sessão gráfica para abrir a sua janela,\n"
         "e nenhuma foi encontrada (as variáveis DISPLAY e WAYLAND_DISPLAY estão vazias).\n"
         "Abra o programa pelo menu da área de trabalho ou por um terminal dela.\n"
         "O que a linha de comando faz sem janela: " +
         nome_do_comando() + " --help\n";
}

std::optional<int> executa_linha_de_comando(std::span<const OpcaoDoComando> opcoes, int argc, char** argv,
                                            const LeVariavel& variavel, std::ostream& saida, std::ostream& erros,
                                            const FluxosFechados& fechados) {
  // With argc below 2, control falls straight to the session check.
  if (argc >= 2) {
    const OpcaoDoComando* opcao = procura(opcoes, argv[1]);
    if (!opcao) {
      erros << nome_do_comando() << ": ";
      // argv[1] "--aceitar-correcoes" names the row of "--atualizar-selic" and is reported as
      // coming after it.
      if (const OpcaoDoComando* dona = dona_de(opcoes, argv[1]))
        erros << "a opção " << argv[1] << " vem depois de " << dona->opcao;
      else
        erros << (argv[1][0] == '-' ? "opção desconhecida: " : "argumento desconhecido: ") << argv[1];
      erros << "\n\n"
            << texto_de_uso(opcoes);
      return kSaidaUsoIncorreto;
    }
    // Only rows that run a function are refused over closed streams; opening the program is not.
    if (opcao->executa && (fechados.saida || fechados.erros)) {
      // What the command writes would be lost, or written into whatever
      // took the closed number; with both closed, the code alone tells.
      if (!fechados.erros)
        erros << "A saída padrão está fechada: não há onde escrever o que o comando mostra. Dirija-a a um arquivo "
                 "(> ARQUIVO) ou a /dev/null; nada foi feito.\n";
      else if (!fechados.saida)
        saida << "A saída de erros está fechada: não há onde escrever as mensagens do comando. Dirija-a a um "
                 "arquivo (2> ARQUIVO) ou a /dev/null; nada foi feito.\n";
      // With both streams closed no message is written and only the code tells.
      return kSaidaFalha;
    }
    if (opcao->executa) {
      // A save that waits for another program's write says so on `erros`.
      const EsperaNaLinhaDeComando espera(erros);
      return opcao->executa(argc, argv, saida, erros);
    }
    // An option that opens the program takes nothing after it.
    if (argc > 2) {
      erros << nome_do_comando() << ": argumento desconhecido: " << argv[2] << "\n\n" << texto_de_uso(opcoes);
      return kSaidaUsoIncorreto;
    }
  }
  if (!ha_sessao_grafica(variavel)) {
    erros << mensagem_sem_sessao_grafica();
    return kSaidaFalha;
  }
  // No code: main goes on to open the window.
  return std::nullopt;
}

}  // namespace pelorn::shell
