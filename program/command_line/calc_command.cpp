#include "program/command_line/calc_command.h"

#include <QCoreApplication>
#include <QFile>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "descriptor_output.h"
#include "list_calculation.h"
#include "platform/database_failures.h"
#include "platform/texts.h"
#include "program/line_rules/field_checks.h"
#include "program/line_rules/typed_line.h"
#include "program/texts/command_name.h"
#include "program/data/database_access.h"
#include "program/texts/date_texts.h"
#include "program/texts/money_texts.h"
#include "program/data/readers.h"
#include "program/selic/selic_series.h"
#include "program/command_line/standard_streams.h"
#include "program/data/state.h"
#include "program/data/working_copy.h"
#include "program/spreadsheet/spreadsheet_file.h"
#include "service/calendar/tipos_ct.h"
#include "service/class/clsVetrasco.h"

namespace pelorn::planilha {
namespace {

constexpr int kSaidaRecusa = 1;
constexpr int kSaidaUso = 2;

constexpr const char* kCodigoDoMunicipio =
    "--municipio pede o código de quatro dígitos que o programa dá ao município (São Paulo é 7107), e não o do "
    "IBGE: na janela do programa, o menu Funções, \"Consulta...\", \"Municípios\" (Consulta Municípios) mostra o "
    "código de cada município da UF escolhida.";

std::string uso() {
  return "Uso: " + shell::nome_do_comando() + " " + kOpcaoCalcular +
         " ENTRADA.csv --pagamento DD/MM/AAAA [--saida SAIDA.csv|SAIDA.xlsx] [--municipio CÓDIGO]";
}

int recusa(std::ostream& erros, const std::string& motivo) {
  erros << motivo << "\n";
  return kSaidaRecusa;
}

int mal_usado(std::ostream& erros, const std::string& motivo) {
  if (!motivo.empty()) erros << motivo << "\n";
  erros << uso() << "\n";
  return kSaidaUso;
}

std::string texto_falha(const std::exception& e) {
  const DbFailureReport f = db_failure_report(e);
  return std::to_string(f.number) + " - " + f.description;
}

// A payment date after the last day the database's SELIC covers is no
// wrong use: the command line is right, the data is behind. The refusal
// names that day and how to bring the data up to date.
constexpr int kAlemDaSelic = 2;

std::string alem_da_selic(const std::string& pagamento, Serial ultima_selic, const calc::LimiteSelic& limite) {
  const Ymd u = ymd_of(ultima_selic);
  const std::int32_t mes = u.year * 100 + u.month;
  const std::string& comando = shell::nome_do_comando();
  return "A data de pagamento " + shell::formata_data(pagamento).value_or(pagamento) +
         " passa do último dia aceito, " + format_ddmmyyyy(limite.data) + ": a taxa SELIC da base de dados vai até " +
         shell::selic::texto_mes(mes) + ", e o cálculo aceita pagamentos até o último dia útil de " +
         shell::selic::texto_mes(shell::selic::mes_seguinte(mes)) + ". Atualize a taxa SELIC com " + comando +
         " --atualizar-selic e calcule de novo.";
}

struct Opcoes {
  std::string entrada, pagamento, saida, municipio;
};

// The options after the input file, each once and with its value. The
// names of files are kept as the bytes given: a name that is not UTF-8 is
// still the file's name.
std::optional<std::string> le_opcoes(const std::vector<std::string>& a, Opcoes& o) {
  std::map<std::string, std::string*> valores = {
      {"--pagamento", &o.pagamento}, {"--saida", &o.saida}, {"--municipio", &o.municipio}};
  if (a.empty() || (a[0].starts_with("--") && valores.contains(a[0]))) return "Informe o arquivo de entrada.";
  if (a[0].starts_with("--")) return "Opção desconhecida: " + a[0];
  o.entrada = a[0];
  std::map<std::string, bool> vistas;
  for (std::size_t i = 1; i < a.size(); i += 2) {
    const std::string& nome = a[i];
    const auto it = valores.find(nome);
    if (it == valores.end()) return "Opção desconhecida: " + nome;
    if (vistas[nome]) return "A opção " + nome + " foi dada mais de uma vez.";
    if (i + 1 >= a.size() || a[i + 1].empty()) return "Falta o valor da opção " + nome + ".";
    vistas[nome] = true;
    *it->second = a[i + 1];
    // A date or a code as its box takes it: the blanks around it do not
    // count. A file's name is taken as given.
    if (nome != "--saida") {
      *it->second = std::string(trim_white_space(*it->second));
      if (it->second->empty()) return "Falta o valor da opção " + nome + ".";
    }
  }
  if (o.pagamento.empty()) return "Informe a data de pagamento com --pagamento DD/MM/AAAA.";
  return std::nullopt;
}

// The output may not be the input itself (by any name or link): the list
// would be lost, or read back as it is written.
bool mesmo_arquivo(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::optional<std::string> mesma_entrada(const Opcoes& o, const ProcessoDoComando& processo) {
  // The standard input counts when it is a file ("-" < LISTA).
  const bool padrao = o.entrada == kEntradaPadrao;
  struct stat entrada {};
  if (padrao ? processo.entrada_padrao_fechada || ::fstat(STDIN_FILENO, &entrada) != 0 || !S_ISREG(entrada.st_mode)
             : ::stat(o.entrada.c_str(), &entrada) != 0)
    return std::nullopt;  // told when it is read
  const std::string nome = padrao ? "a entrada padrão" : o.entrada;
  struct stat saida {};
  if (!o.saida.empty()) {
    if (::stat(o.saida.c_str(), &saida) == 0 && mesmo_arquivo(entrada, saida))
      return "O arquivo de --saida é o próprio arquivo de entrada (" + nome +
             "): dê outro nome para a saída, e a lista fica como está.";
  } else if (::fstat(STDOUT_FILENO, &saida) == 0 && S_ISREG(saida.st_mode) && mesmo_arquivo(entrada, saida)) {
    return "A saída padrão é o próprio arquivo de entrada (" + nome +
           "): mande a tabela para outro arquivo, com --saida ou com >.";
  }
  return std::nullopt;
}

// The database the program works on: the user's working copy, brought up
// to date first as a start does, or the installed copy while the program
// has never run. None, with the reason on `erros`, when the working copy
// cannot be brought up to date now: never a calculation on older data.
std::optional<QString> pasta_do_banco(const shell::AmbienteInicio& ambiente, std::ostream& erros) {
  const shell::BancoParaLeitura banco = shell::banco_para_leitura(ambiente);
  for (const std::string& aviso : banco.avisos) erros << aviso << "\n";
  if (banco.falha) {
    erros << *banco.falha << "\n";
    return std::nullopt;
  }
  return banco.pasta;
}

// Whether a day is no business day, for the payment date: as the screen's
// check of the payment date, a day the service cannot answer for counts as
// a business day, and the service's failure is kept to be told.
bool dia_inutil_instalacao(Serial d, const std::string& mun, const std::string& uf,
                           std::optional<std::string>& falha) {
  try {
    clsVetrasco objeto;
    objeto.STRING_CONEXAO(shell::texto_conexao());
    objeto.E_CD_IDENT_TIPO_CT = servico::kTipoCtImposto;
    Variant data = Variant::date(d);
    std::string u = uf, m = mun;
    return objeto.ChamaCOTBDIASinuteis(data, u, m) == 1;
  } catch (const ErroVetrasco& e) {
    if (!falha) falha = std::to_string(e.numero()) + " - " + e.descricao();
    return false;
  }
}

}  // namespace

bool pede_calculo(int argc, char** argv) { return argc >= 2 && std::strcmp(argv[1], kOpcaoCalcular) == 0; }

int calcula_por_comando(const QStringList& argumentos, const shell::AmbienteInicio& ambiente, Serial hoje,
                        std::ostream& saida, std::ostream& erros, const ProcessoDoComando& processo) {
  std::vector<std::string> bytes;
  for (const QString& a : argumentos) bytes.push_back(a.toStdString());
  return calcula_por_comando(bytes, ambiente, hoje, saida, erros, processo);
}

int calcula_por_comando(const std::vector<std::string>& argumentos, const shell::AmbienteInicio& ambiente,
                        Serial hoje, std::ostream& saida, std::ostream& erros, const ProcessoDoComando& processo) {
  Opcoes o;
  if (const auto erro = le_opcoes(argumentos, o)) return mal_usado(erros, *erro);
  if (!o.saida.empty() && !formato_do_arquivo(o.saida)) return mal_usado(erros, kExtensaoDesconhecida);
  if (!o.municipio.empty() && !(o.municipio.size() == 4 && shell::so_digitos(o.municipio)))
    return mal_usado(erros, kCodigoDoMunicipio);
  if (const auto erro = mesma_entrada(o, processo)) return mal_usado(erros, *erro);

  const auto pasta = pasta_do_banco(ambiente, erros);
  if (!pasta) return kSaidaRecusa;
  auto& estado = shell::estado();
  estado.titulo_aplicacao = shell::kTituloAplicacao;
  estado.dados_usuario = pasta->toStdString();

  // The municipality: the one named, or that of the personalisation.
  std::string municipio = o.municipio;
  if (municipio.empty()) {
    const auto p = shell::le_personalizacao();
    if (p.falhou()) return recusa(erros, texto_falha(p.falha()));
    if (!*p || (*p)->cd_mun.empty())
      return mal_usado(erros, "O município de domicílio tributário ainda não foi escolhido no programa: informe-o "
                              "com --municipio CÓDIGO.");
    municipio = (*p)->cd_mun;
  }
  const auto m = shell::le_municipio(municipio);
  if (m.falhou()) return recusa(erros, texto_falha(m.falha()));
  if (!*m)
    return mal_usado(erros, "Município " + municipio + " não encontrado na base de dados. " + kCodigoDoMunicipio);
  const std::string uf = (*m)->uf;

  // The payment date, through its field's check.
  const auto limites = shell::le_limites_serie("SELIC");
  if (limites.falhou()) return recusa(erros, texto_falha(limites.falha()));
  if (!limites->ultima) return recusa(erros, shell::kSemSelicNoBanco);
  std::optional<std::string> falha_do_calendario;
  const auto feriado = [&](Serial d) { return dia_inutil_instalacao(d, municipio, uf, falha_do_calendario); };
  const calc::LimiteSelic limite = calc::ultima_data_selic(*limites->ultima, feriado);
  if (falha_do_calendario) return recusa(erros, *falha_do_calendario);
  // Any form the box takes (30/10/2026, 301026, 30.10.26), read as the box
  // reads what is typed in it.
  const auto data = calc::critica_dtconsolidacao(o.pagamento, limite.amd(), calc::ChamadorData::SaidaDoCampo, feriado);
  if (falha_do_calendario) return recusa(erros, *falha_do_calendario);
  if (data.codigo == kAlemDaSelic) return recusa(erros, alem_da_selic(o.pagamento, *limites->ultima, limite));
  if (data.codigo != 0)
    return mal_usado(erros, calc::mensagem_dtconsolidacao(data.codigo, calc::ChamadorData::SaidaDoCampo));

  // The list.
  clsVetrasco objeto;
  calc::ContextoLinhas contexto{shell::texto_conexao(), format_ddmmyyyy(hoje), data.texto, municipio, uf, &objeto,
                                {}, {}};
  ProcessoDoComando deste = processo;
  if (o.saida.empty() && processo.saida_no_terminal) deste.terminal = nullptr;
  return calcula_lista({o.entrada, o.saida}, contexto, saida, erros, deste);
}

int executa_calculo(int argc, char** argv) {
  // As the program found it at its start: a closed standard input has
  // /dev/null since, so that no file opened later takes its number and
  // "-" reads that file.
  ProcessoDoComando processo;
  processo.entrada_padrao_fechada = shell::fluxos_fechados_no_inicio().entrada;
  struct stat erro_padrao {}, nulo {};
  processo.erros_chegam = !shell::fluxos_fechados_no_inicio().erros &&
                          !(::fstat(STDERR_FILENO, &erro_padrao) == 0 && S_ISCHR(erro_padrao.st_mode) &&
                            ::stat("/dev/null", &nulo) == 0 && erro_padrao.st_rdev == nulo.st_rdev);
  if (::isatty(STDERR_FILENO) == 1) {
    processo.terminal = &std::cerr;
    processo.descritor_do_terminal = STDERR_FILENO;
    winsize tamanho{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &tamanho) == 0) processo.colunas = tamanho.ws_col;
    struct stat erro {}, saida {};
    processo.saida_no_terminal = ::fstat(STDERR_FILENO, &erro) == 0 && ::fstat(STDOUT_FILENO, &saida) == 0 &&
                                 S_ISCHR(saida.st_mode) && saida.st_rdev == erro.st_rdev;
  }
  // A closed pipe on the standard output fails the write, which is told,
  // instead of ending the program without a word.
  std::signal(SIGPIPE, SIG_IGN);
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("PelornVD"));
  SaidaPorDescritor saida_padrao(STDOUT_FILENO);
  std::ostream saida(&saida_padrao);
  // The arguments as given: the toolkit's own list would turn the bytes of
  // a name that is not UTF-8 into others.
  const std::vector<std::string> argumentos(argv + std::min(argc, 2), argv + argc);
  return calcula_por_comando(argumentos, shell::ambiente_do_sistema(), today(), saida, std::cerr, processo);
}

}  // namespace pelorn::planilha
