// The options of the program's command line: one row per option, with its
// usage line and what it runs. The usage (--help) lists the rows in this
// order.
#include <cerrno>
#include <iostream>

#include "program/command_line/command_line.h"
#include "platform/write_failures.h"
#include "program/texts/command_name.h"
#include "program/command_line/calc_command.h"
#include "program/command_line/selic_command.h"

namespace pelorn::shell {
namespace {

// --help and --version take nothing after them: what follows is named, with
// the usage, as any word the command does not know.
bool sobra_argumento(int argc, char** argv, std::ostream& erros) {
  if (argc <= 2) return false;
  erros << nome_do_comando() << ": " << (argv[2][0] == '-' ? "opção desconhecida: " : "argumento desconhecido: ")
        << argv[2] << "\n\n"
        << texto_de_uso(opcoes_do_comando());
  return true;
}

// What --help and --version show, written whole before they end: a write
// that fails (a full disk, /dev/full) is told on `erros`, with code 1.
int mostra(std::ostream& saida, std::ostream& erros, const std::string& texto, std::string_view o_que) {
  errno = 0;
  saida << texto << std::flush;
  if (saida) return kSaidaSucesso;
  const int erro = errno;
  erros << "Não foi possível escrever " << o_que << " na saída padrão: " << write_failure_text(erro) << ".\n";
  return kSaidaFalha;
}

int ajuda(int argc, char** argv, std::ostream& saida, std::ostream& erros) {
  if (sobra_argumento(argc, argv, erros)) return kSaidaUsoIncorreto;
  return mostra(saida, erros, texto_de_uso(opcoes_do_comando()), "a ajuda");
}

int calcular(int argc, char** argv, std::ostream&, std::ostream&) { return planilha::executa_calculo(argc, argv); }

int versao(int argc, char** argv, std::ostream& saida, std::ostream& erros) {
  if (sobra_argumento(argc, argv, erros)) return kSaidaUsoIncorreto;
  return mostra(saida, erros, texto_da_versao() + "\n", "a versão");
}

int atualizar_selic(int argc, char** argv, std::ostream&, std::ostream&) {
  return executa_atualizacao_selic(argc, argv);
}

constexpr OpcaoDoComando kOpcoes[] = {
    {kOpcaoAtualizarSelic, "[--aceitar-correcoes] [ARQUIVO]",
     "acrescenta à base de dados os meses da taxa\n"
     "SELIC publicados pelo Banco Central: baixados\n"
     "do seu serviço de dados abertos (HTTPS) ou\n"
     "lidos de ARQUIVO salvo dele (JSON ou CSV);\n"
     "com --aceitar-correcoes, também corrige os\n"
     "meses da base cuja taxa difere da publicada",
     atualizar_selic},
    {planilha::kOpcaoCalcular,
     "ENTRADA.csv --pagamento DD/MM/AAAA\n"
     "    [--saida SAIDA.csv|SAIDA.xlsx] [--municipio CÓDIGO]",
     "calcula cada débito de ENTRADA.csv (receita;\n"
     "periodo;vencimento;valor, e para a receita\n"
     "4600 alienacao_data;alienacao_art39) para a\n"
     "data de pagamento, como a tela de cálculo\n"
     "(ENTRADA \"-\": a entrada padrão); escreve a\n"
     "tabela na saída padrão ou em SAIDA, inteira;\n"
     "uma gravação que falha deixa a SAIDA\n"
     "anterior como estava, salvo uma gravada no\n"
     "próprio lugar cujo conteúdo anterior nem\n"
     "pôde ser reposto: ela fica vazia, e a\n"
     "mensagem diz a cópia desse conteúdo, em\n"
     "~/.local/share/Programas TZV/\n"
     "Pelorn Vesto Dabril/Conteúdo anterior, que\n"
     "fica até essa mesma SAIDA ser gravada\n"
     "de novo, inteira\n"
     "(man: ARQUIVOS)",
     calcular},
    {"--help", "", "mostra esta ajuda", ajuda},
    {"--version", "", "mostra a versão do programa", versao},
    // For the tests: the program opens and ends once its start is done.
    {"--quit-after-start", "", "", nullptr},
};

}  // namespace

std::span<const OpcaoDoComando> opcoes_do_comando() { return kOpcoes; }

}  // namespace pelorn::shell
