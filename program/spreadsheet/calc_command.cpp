/*
 * Runs a debt calculation from the command line without the screen. It reads the options, brings
 * the database folder up to date and records it in the shared shell state. It then finds the
 * municipality and its state, and puts the payment date through the same check as the date box,
 * against the last SELIC date and the business-day calendar. It reads the CSV list and calculates
 * each line with one shared context. The resulting table goes to the standard output as CSV, or to
 * the named CSV or XLSX file. The exit code is 0 when every line was calculated, 1 for a refusal
 * and 2 for misuse.
 */
#include "program/spreadsheet/calc_command.h"

#include <QCoreApplication>
#include <QFile>
#include <cstring>
#include <iostream>
#include <map>

#include "input_list.h"
#include "platform/database_failures.h"
#include "program/calc_screen/field_checks.h"
#include "program/calc_screen/typed_line.h"
#include "program/shell/command_name.h"
#include "program/shell/database_access.h"
#include "program/shell/date_texts.h"
#include "program/shell/money_texts.h"
#include "program/shell/readers.h"
#include "program/shell/state.h"
#include "program/shell/working_copy.h"
#include "program/spreadsheet/csv_writer.h"
#include "program/spreadsheet/spreadsheet_file.h"
#include "service/calendar/tipos_ct.h"
#include "service/class/clsVetrasco.h"

namespace pelorn::planilha {
namespace {

// 1 means the data or the database refused the run, or any line was refused. 2 means the command
// was misused and the usage text was printed.
constexpr int kSaidaRecusa = 1;
constexpr int kSaidaUso = 2;

std::string uso() {
  return "Uso: " + shell::nome_do_comando() + " " + kOpcaoCalcular +
         " ENTRADA.csv --pagamento DD/MM/AAAA [--saida SAIDA.csv|SAIDA.xlsx] [--municipio CÓDIGO]";
}

int recusa(std::ostream& erros, const std::string& motivo) {
  erros << motivo << "\n";
  return kSaidaRecusa;
}

// With an empty reason, only the usage line is printed.
int mal_usado(std::ostream& erros, const std::string& motivo) {
  if (!motivo.empty()) erros << motivo << "\n";
  erros << uso() << "\n";
  return kSaidaUso;
}

std::string texto_falha(const std::exception& e) {
  const DbFailureReport f = db_failure_report(e);
  return std::to_string(f.number) + " - " + f.description;
}

struct Opcoes {
  std::string entrada, pagamento, saida, municipio;
};

// The options after the input file, each once and with its value.
std::optional<std::string> le_opcoes(const QStringList& a, Opcoes& o) {
  // The input file must come first; a first argument starting with "--" counts as a missing file.
  if (a.isEmpty() || a[0].startsWith(QLatin1String("--"))) return "Informe o arquivo de entrada.";
  o.entrada = a[0].toStdString();
  std::map<std::string, std::string*> valores = {
      {"--pagamento", &o.pagamento}, {"--saida", &o.saida}, {"--municipio", &o.municipio}};
  std::map<std::string, bool> vistas;
  // Arguments after the file go in pairs of name and value. For
  // ["l.csv","--pagamento","10/03/2020","--saida","x.xlsx"], i takes the values 1 and 3.
  for (qsizetype i = 1; i < a.size(); i += 2) {
    const std::string nome = a[i].toStdString();
    const auto it = valores.find(nome);
    if (it == valores.end()) return "Opção desconhecida: " + nome;
    if (vistas[nome]) return "A opção " + nome + " foi dada mais de uma vez.";
    // A name that ends the list, or is followed by an empty value, is refused before it is marked
    // as seen.
    if (i + 1 >= a.size() || a[i + 1].isEmpty()) return "Falta o valor da opção " + nome + ".";
    vistas[nome] = true;
    *it->second = a[i + 1].toStdString();
  }
  // Only the payment date is required; the output file and the municipality may be left out.
  if (o.pagamento.empty()) return "Informe a data de pagamento com --pagamento DD/MM/AAAA.";
  return std::nullopt;
}

// The database the program works on: the user's working copy, brought up
// to date first as a start does, or the installed copy while the program
// has never run. None, with the reason on `erros`, when the working copy
// cannot be brought up to date now: never a calculation on older data.
std::optional<QString> pasta_do_banco(const shell::AmbienteInicio& ambiente, std::ostream& erros) {
  const shell::BancoParaLeitura banco = shell::banco_para_leitura(ambiente);
  // Warnings are printed even when a folder is found.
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
    // Only the first failure is kept. Later days still answer false, so the caller must look at
    // falha after each call that may reach the calendar.
    if (!falha) falha = std::to_string(e.numero()) + " - " + e.descricao();
    return false;
  }
}

}  // namespace

// executa_calculo drops both the program name and this option with mid(2), so le_opcoes sees the
// input file first.
bool pede_calculo(int argc, char** argv) { return argc >= 2 && std::strcmp(argv[1], kOpcaoCalcular) == 0; }

int calcula_por_comando(const QStringList& argumentos, const shell::AmbienteInicio& ambiente, Serial hoje,
                        std::ostream& saida, std::ostream& erros) {
  Opcoes o;
  if (const auto erro = le_opcoes(argumentos, o)) return mal_usado(erros, *erro);
  // Cheap argument checks come before any database work, so misuse never touches the working copy.
  if (!o.saida.empty() && !formato_do_arquivo(o.saida)) return mal_usado(erros, kExtensaoDesconhecida);
  if (!o.municipio.empty() && !(o.municipio.size() == 4 && shell::so_digitos(o.municipio)))
    return mal_usado(erros, "O código do município tem quatro dígitos.");

  const auto pasta = pasta_do_banco(ambiente, erros);
  if (!pasta) return kSaidaRecusa;
  // The folder is recorded in the shared state before any of the reads below.
  auto& estado = shell::estado();
  estado.titulo_aplicacao = shell::kTituloAplicacao;
  estado.dados_usuario = pasta->toStdString();

  // The municipality: the one named, or that of the personalisation.
  std::string municipio = o.municipio;
  // With no --municipio, the personalisation must name one. A failed read is a refusal (1); a
  // missing choice is misuse (2).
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
  if (!*m) return mal_usado(erros, "Município " + municipio + " não encontrado na base de dados.");
  const std::string uf = (*m)->uf;

  // The payment date, through its field's check.
  const auto limites = shell::le_limites_serie("SELIC");
  if (limites.falhou()) return recusa(erros, texto_falha(limites.falha()));
  // With no last SELIC date there is no limit to check the payment date against.
  if (!limites->ultima) return recusa(erros, shell::kSemSelicNoBanco);
  std::optional<std::string> falha_do_calendario;
  // The lambda swallows calendar failures into falha_do_calendario. That is why the failure is
  // tested after each call that uses it.
  const auto feriado = [&](Serial d) { return dia_inutil_instalacao(d, municipio, uf, falha_do_calendario); };
  const calc::LimiteSelic limite = calc::ultima_data_selic(*limites->ultima, feriado);
  if (falha_do_calendario) return recusa(erros, *falha_do_calendario);
  const std::string digitada = shell::edita_data(o.pagamento);
  // The date must be exactly ten characters and come back unchanged after editing and formatting.
  // "1/3/2020" fails and gets message code 1.
  if (o.pagamento.size() != 10 || shell::formata_data(digitada) != o.pagamento)
    return mal_usado(erros, calc::mensagem_dtconsolidacao(1, calc::ChamadorData::SaidaDoCampo));
  const auto data = calc::critica_dtconsolidacao(digitada, limite.amd(), calc::ChamadorData::SaidaDoCampo, feriado);
  if (falha_do_calendario) return recusa(erros, *falha_do_calendario);
  if (data.codigo != 0)
    return mal_usado(erros, calc::mensagem_dtconsolidacao(data.codigo, calc::ChamadorData::SaidaDoCampo));

  // The list.
  QFile arquivo(QString::fromStdString(o.entrada));
  if (!arquivo.open(QIODevice::ReadOnly)) {
    erros << "Não foi possível ler o arquivo " << o.entrada << ".\n";
    return kSaidaRecusa;
  }
  const QByteArray bytes = arquivo.readAll();
  const ListaLida lista = le_lista(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  // A list-wide error, such as a bad header, refuses the run before any line is calculated.
  if (lista.erro) {
    erros << o.entrada << ", " << *lista.erro << "\n";
    return kSaidaRecusa;
  }

  clsVetrasco objeto;
  calc::ContextoLinhas contexto{shell::texto_conexao(), format_ddmmyyyy(hoje), data.texto, municipio, uf, &objeto,
                                {}, {}};
  std::vector<calc::ResultadoDigitada> resultados(lista.linhas.size());
  int recusadas = 0;
  // A line with its own reading error keeps that message. Every line that is not ok is counted and
  // reported on erros with its number in the file.
  for (std::size_t i = 0; i < lista.linhas.size(); ++i) {
    const LinhaLida& l = lista.linhas[i];
    if (l.erro) resultados[i].erro = *l.erro;
    else resultados[i] = calc::calcula_linha_digitada({l.campos[0], l.campos[1], l.campos[2], l.campos[3]}, contexto);
    if (!resultados[i].ok) {
      ++recusadas;
      erros << o.entrada << ", linha " << l.numero << ": " << resultados[i].erro << "\n";
    }
  }
  // Calculated rows point into resultados, which must outlive the table built from them. Refused
  // rows keep the fields as given, along with their message.
  std::vector<LinhaDaLista> tabela(lista.linhas.size());
  for (std::size_t i = 0; i < tabela.size(); ++i) {
    if (resultados[i].ok) tabela[i].calculada = &resultados[i].linha;
    else tabela[i].dada = lista.linhas[i].campos;
    tabela[i].erro = resultados[i].erro;
  }
  const Planilha planilha = planilha_da_lista(tabela, data.texto);
  // Without --saida, the CSV goes to the standard output; the summary below goes to erros so that
  // the output holds only the table.
  if (o.saida.empty()) {
    saida << texto_csv(planilha) << std::flush;
  } else if (const auto erro = grava_planilha(planilha, o.saida)) {
    erros << *erro << "\n";
    return kSaidaRecusa;
  }
  erros << (lista.linhas.size() - static_cast<std::size_t>(recusadas)) << " linha(s) calculada(s), " << recusadas
        << " recusada(s).\n";
  // The table is written even when lines were refused, but the exit code still reports the
  // refusal.
  return recusadas == 0 ? 0 : kSaidaRecusa;
}

int executa_calculo(int argc, char** argv) {
  // QCoreApplication is created here so that its arguments() list is available to the command.
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("PelornVD"));
  return calcula_por_comando(QCoreApplication::arguments().mid(2), shell::ambiente_do_sistema(), today(), std::cout,
                             std::cerr);
}

}  // namespace pelorn::planilha
