// Lines of a list as people mistype them, made from a seed: each a line
// meant (codes of a month and of a ten-day period, due on the first days
// of a month among them), with one slip (a separator typed twice, an amount
// cut by the comma with or without a quote, a date, period or amount in
// another form, fields separated by tabs, blanks or the other separator,
// sale cells swapped or without their titles, the due date left out, a
// cell left empty, a column of notes, empty cells after the line, an
// untitled column, every cell quoted; a word in the amount, three decimals,
// a required cell left empty, which nothing can read), in comma and ';'
// lists, with or without a byte-order mark and CR LF, under headers of 4,
// 5 and 6 titles. Each refusal's remedy is obeyed to the letter (the line
// pasted, the header written, the reading meant picked, the column of notes
// taken out) up to four times; the line then ends priced as the line meant
// is priced by the command, or, for a slip nothing can read, refused: never
// another figure, never a loop. A slip that leaves every cell in its
// column, in a line of as many cells as titles, is never answered by a line
// that moves a typed cell to another title; a required cell left empty is
// named. PELORN_LINHAS_ERRADAS=COUNT:SEED runs more lines.
#include <gtest/gtest.h>

#include <QTemporaryFile>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "input_list.h"
#include "line_readings.h"
#include "platform/dates.h"
#include "program/line_rules/field_checks.h"
#include "program/line_rules/typed_line.h"
#include "program/texts/date_texts.h"
#include "program/data/data_folder.h"
#include "program/command_line/calc_command.h"
#include "program/test_support/work_folder.h"

namespace pelorn::planilha {
namespace {

namespace teste = pelorn::test_support;

const bool kPastaPrograma = [] {
  ::setenv("PELORN_PROGRAM_DIR", teste::kPastaDoPrograma, 0);
  return true;
}();

// A list as the hand that obeys edits it: its header, its line, the
// byte-order mark and the line end it was saved with.
struct Lista {
  std::string cabecalho, linha;
  bool bom = false, crlf = false;
  std::string texto() const {
    const std::string fim = crlf ? "\r\n" : "\n";
    return (bom ? "\xEF\xBB\xBF" : "") + cabecalho + fim + linha + fim;
  }
};

// What the reader makes of a list: the header's refusal, or the line's
// refusal, or its fields.
struct Lida {
  std::optional<std::string> erro_do_cabecalho, erro;
  std::array<std::string, kCampos> campos;
};

// The debts a line may be, each priced on 30/09/2024 in 7107: codes of a
// month and of a ten-day period, the due date of a ten-day period on the
// first days of the next month.
struct Debito {
  const char *receita, *periodo, *vencimento;
  bool venda;
};
constexpr Debito kDebitos[] = {{"0190", "03/2024", "30/04/2024", false}, {"0561", "07/2024", "20/08/2024", false},
                               {"4600", "03/2024", "30/04/2024", true},  {"1150", "03/06/2024", "03/07/2024", false},
                               {"7893", "03/03/2024", "03/04/2024", false}, {"3467", "03/06/2024", "03/07/2024", false},
                               {"5220", "03/03/2024", "03/04/2024", false}, {"6854", "03/06/2024", "03/07/2024", false}};

// The readings know what the command knows: the codes' periodicities in
// the database (read once), and the payment date.
const ContextoDaLeitura& contexto() {
  static const ContextoDaLeitura c = [] {
    const teste::PastaDeTrabalho pasta = teste::PastaDeTrabalho::base_completa();
    std::map<std::string, std::optional<std::vector<std::string>>> lidas;
    for (const Debito& d : kDebitos) lidas[d.receita] = calc::periodicidades_da_receita(d.receita);
    return ContextoDaLeitura{[lidas](const std::string& codigo) {
                               const auto it = lidas.find(codigo);
                               return it == lidas.end() ? std::nullopt : it->second;
                             },
                             date_serial(2024, 9, 30)};
  }();
  return c;
}

Lida le(const Lista& lista) {
  QTemporaryFile f;
  EXPECT_TRUE(f.open());
  f.write(lista.texto().data(), static_cast<qint64>(lista.texto().size()));
  f.flush();
  ::lseek(f.handle(), 0, SEEK_SET);
  Lida r;
  const ExameDaLista exame = examina_lista(f.handle());
  if (exame.erro) return r.erro_do_cabecalho = exame.erro, r;
  ::lseek(f.handle(), 0, SEEK_SET);
  LeitorDaLista leitor(f.handle(), exame, contexto());
  const auto l = leitor.proxima();
  EXPECT_TRUE(l);
  if (!l) return r.erro = "", r;
  r.erro = l->erro;
  r.campos = l->campos;
  return r;
}

// The fields as the pricing takes them: what two lines that price alike
// share.
std::array<std::string, kCampos> como_precificado(std::array<std::string, kCampos> c) {
  while (!c[kReceita].empty() && c[kReceita].size() < 4) c[kReceita].insert(0, "0");
  for (Campo d : {kVencimento, kAlienacaoData})
    if (const auto f = shell::formata_data(c[d])) c[d] = *f;
  if (const auto v = calc::critica_txtvalor(c[kValor]); v.codigo == 0) c[kValor] = v.texto;
  c[kAlienacaoArt39] = c[kAlienacaoArt39] == "sim" || c[kAlienacaoArt39] == "s" ? "sim" : "não";
  return c;
}

std::optional<std::string> depois(const std::string& texto, const std::string& marca, const std::string& fim = "") {
  const auto i = texto.find(marca);
  if (i == std::string::npos) return std::nullopt;
  const auto inicio = i + marca.size();
  return texto.substr(inicio, fim.empty() ? std::string::npos : texto.find(fim, inicio) - inicio);
}

std::vector<std::string> corta(const std::string& linha, char separador) {
  std::vector<std::string> r(1);
  bool aspas = false;
  for (char c : linha) {
    if (c == '"') aspas = !aspas;
    if (c == separador && !aspas) r.emplace_back();
    else r.back() += c;
  }
  return r;
}
std::string junta(const std::vector<std::string>& celulas, const std::string& separador) {
  std::string r;
  for (std::size_t k = 0; k < celulas.size(); ++k) r += (k ? separador : "") + celulas[k];
  return r;
}

// The lines a remedy offers: the line to paste, or the line of each
// reading, each under its header.
std::vector<Lista> oferecidas(const Lista& l, const std::string& erro) {
  std::vector<Lista> r;
  if (const auto linha = depois(erro, kEscrevaALinha)) {
    r.push_back(l);
    if (const auto cabecalho = depois(erro, kEscrevaOCabecalho, kCabecalhoValeParaTodas)) r.back().cabecalho = *cabecalho;
    r.back().linha = *linha;
  }
  for (int i = 1; const auto item = depois(erro, "(" + std::to_string(i) + ") se ", kOuEntao); ++i) {
    r.push_back(l);
    const auto linha = depois(*item, "linha ");
    if (const auto cabecalho = depois(*item, "cabeçalho ", "; linha ")) r.back().cabecalho = *cabecalho;
    if (linha) r.back().linha = *linha;
  }
  return r;
}

// Whether each cell typed that holds something has a cell that holds
// something under the same title in the line offered.
bool celulas_sob_os_titulos(const Lista& digitada, const Lista& oferecida, char s) {
  const auto titulos = corta(digitada.cabecalho, s), celulas = corta(digitada.linha, s);
  const auto novos = corta(oferecida.cabecalho, s), novas = corta(oferecida.linha, s);
  for (std::size_t i = 0; i < celulas.size() && i < titulos.size(); ++i) {
    if (celulas[i].empty()) continue;
    const auto k = static_cast<std::size_t>(std::find(novos.begin(), novos.end(), titulos[i]) - novos.begin());
    if (k >= novas.size() || novas[k].empty()) return false;
  }
  return true;
}

// The remedy of a refusal, obeyed to the letter: nothing where it has no
// line, header or column to write or take out.
std::optional<Lista> obedece(const Lista& l, const Lida& lida, const std::array<std::string, kCampos>& pretendidos) {
  Lista r = l;
  if (lida.erro_do_cabecalho) {
    // "a coluna 5 (obs) não é uma coluna da lista ... tire-a da lista"
    const auto n = depois(*lida.erro_do_cabecalho, "a coluna ", " (");
    if (!n || lida.erro_do_cabecalho->find("tire-a da lista") == std::string::npos) return std::nullopt;
    const auto k = static_cast<std::size_t>(std::stoi(*n) - 1);
    const char s = l.cabecalho.find(';') != std::string::npos ? ';' : ',';
    auto titulos = corta(l.cabecalho, s), celulas = corta(l.linha, s);
    if (k < titulos.size()) titulos.erase(titulos.begin() + static_cast<std::ptrdiff_t>(k));
    if (k < celulas.size()) celulas.erase(celulas.begin() + static_cast<std::ptrdiff_t>(k));
    r.cabecalho = junta(titulos, std::string(1, s));
    r.linha = junta(celulas, std::string(1, s));
    r.bom = false;
    return r;
  }
  const std::string& erro = *lida.erro;
  if (const auto linha = depois(erro, kEscrevaALinha)) {
    if (const auto cabecalho = depois(erro, kEscrevaOCabecalho, kCabecalhoValeParaTodas)) {
      r.cabecalho = *cabecalho;
      r.bom = false;
    }
    r.linha = *linha;
    return r;
  }
  // Of several readings, the one that reads as the line meant (one that
  // leaves a cell for the user to fill in has no line to paste).
  for (int i = 1; const auto item = depois(erro, "(" + std::to_string(i) + ") se ", kOuEntao); ++i) {
    const auto escrita = item->substr(item->find(": ") + 2);
    Lista candidata = r;
    if (escrita.starts_with("linha ")) {
      candidata.linha = escrita.substr(6);
    } else if (!escrita.starts_with("cabeçalho ")) {
      continue;
    } else {
      candidata.cabecalho = *depois(escrita, "cabeçalho ", "; linha ");
      candidata.linha = *depois(escrita, "; linha ");
      candidata.bom = false;
    }
    const Lida lida_candidata = le(candidata);
    if (!lida_candidata.erro_do_cabecalho && !lida_candidata.erro &&
        como_precificado(lida_candidata.campos) == pretendidos)
      return candidata;
  }
  return std::nullopt;
}

struct Gerada {
  Lista pretendida, digitada;
  std::string deslize;
  bool legivel = true;  // a slip the readings can undo
  std::optional<Campo> vazia;  // the cell left empty
};

// The slips that leave every typed cell under its title.
bool no_lugar(const std::string& deslize) {
  for (const char* d : {"vazia", "periodo", "vencimento", "data_venda", "valor_forma", "valor_sem_forma", "moeda"})
    if (deslize == d) return true;
  return false;
}

std::string dois(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

class Gerador {
 public:
  explicit Gerador(unsigned semente) : g_(semente) {}

  Gerada proxima() {
    // Two lines in three of a monthly code, the others of a ten-day one.
    const Debito& d = kDebitos[numero(0, 2) ? numero(0, 2) : numero(3, std::size(kDebitos) - 1)];
    const char s = numero(0, 1) ? ';' : ',';
    const std::string sep(1, s);
    // The amount, as people write it.
    const int inteiro = numero(0, 3) == 0 ? numero(1, 99) : numero(100, 999'999);
    const int centavos = numero(0, 99);
    std::string valor = std::to_string(inteiro);
    // A thousands point only before the cents (10.000 alone is no amount).
    if (numero(0, 2)) {
      if (inteiro >= 1000 && numero(0, 2) == 0)
        valor = std::to_string(inteiro / 1000) + "." + std::string(3 - std::to_string(inteiro % 1000).size(), '0') +
                std::to_string(inteiro % 1000);
      valor += "," + dois(centavos);
    }
    const bool virgula = valor.find(',') != std::string::npos;
    std::string venda_data, venda_resposta;
    if (d.venda) {
      venda_data = "15/03/2024";
      venda_resposta = numero(0, 2) == 0 ? "" : numero(0, 1) ? "sim" : "não";
    }
    // The header: 4, 5 or 6 titles; a 4600 line's own sale titles in it.
    std::vector<Campo> colunas{kReceita, kPeriodo, kVencimento, kValor};
    switch (numero(0, 3)) {
      case 1: colunas.push_back(numero(0, 1) ? kAlienacaoData : kAlienacaoArt39); break;
      case 2: colunas.insert(colunas.end(), {kAlienacaoData, kAlienacaoArt39}); break;
      case 3: colunas.insert(colunas.end(), {kAlienacaoArt39, kAlienacaoData}); break;
    }
    if (d.venda) {
      for (Campo c : {kAlienacaoData, kAlienacaoArt39})
        if (std::find(colunas.begin(), colunas.end(), c) == colunas.end()) colunas.push_back(c);
    }
    std::array<std::string, kCampos> campos{d.receita, d.periodo, d.vencimento, valor, venda_data, venda_resposta};
    const auto escreve = [&](const std::array<std::string, kCampos>& c, const std::vector<Campo>& cols) {
      std::vector<std::string> celulas;
      for (Campo k : cols) celulas.push_back(celula_escrita(c[k], s));
      while (celulas.size() > kCamposObrigatorios && celulas.back().empty()) celulas.pop_back();
      return celulas;
    };
    const auto titulos = [&](const std::vector<Campo>& cols) {
      std::vector<std::string> t;
      for (Campo k : cols) t.push_back(kTitulosDosCampos[k]);
      return junta(t, sep);
    };
    Gerada r;
    r.pretendida = {titulos(colunas), junta(escreve(campos, colunas), sep)};
    r.digitada = r.pretendida;
    r.digitada.bom = numero(0, 3) == 0;
    r.digitada.crlf = numero(0, 2) == 0;
    auto celulas = escreve(campos, colunas);
    const auto k_valor = static_cast<std::size_t>(kValor);
    std::vector<std::string> deslizes{"dobrado",       "vencimento",   "periodo",          "separador",
                                      "sem_vencimento", "notas",        "moeda",            "nenhum",
                                      "vazias_no_fim",  "titulo_vazio", "tudo_entre_aspas", "vazia",
                                      "vazia",          "valor_forma",  "valor_sem_forma"};
    if (s == ',' && virgula) deslizes.insert(deslizes.end(), {"sem_aspas", "meia_aspa", "meia_aspa"});
    if (d.venda) deslizes.insert(deslizes.end(), {"data_venda", "data_venda", "sem_titulos"});
    if (d.venda && !venda_resposta.empty()) deslizes.push_back("trocadas");
    r.deslize = deslizes[static_cast<std::size_t>(numero(0, deslizes.size() - 1))];
    const std::string& x = r.deslize;
    if (x == "dobrado") {
      celulas.insert(celulas.begin() + numero(1, celulas.size() - 1), "");
    } else if (x == "sem_aspas" || x == "meia_aspa") {
      const auto i = valor.find(',');
      std::string a = valor.substr(0, i), b = valor.substr(i + 1);
      if (x == "meia_aspa") {
        std::string& peca = numero(0, 1) ? a : b;
        peca = "\"" + peca + "\"";
      }
      celulas[k_valor] = a + "," + b;
    } else if (x == "vencimento" || x == "data_venda") {
      const std::size_t k = static_cast<std::size_t>(
          std::find(colunas.begin(), colunas.end(), x == "vencimento" ? kVencimento : kAlienacaoData) -
          colunas.begin());
      const std::string data = celulas[k];
      const std::string dia = data.substr(0, 2), mes = data.substr(3, 2), ano = data.substr(6, 4);
      const auto sem_zero = [](const std::string& p) { return p[0] == '0' ? p.substr(1) : p; };
      switch (numero(0, 3)) {
        case 0: celulas[k] = sem_zero(dia) + "/" + sem_zero(mes) + "/" + ano; break;
        case 1: celulas[k] = ano + "-" + mes + "-" + dia; break;
        case 2: celulas[k] = dia + "/" + sem_zero(mes) + "/" + ano; break;
        default: celulas[k] = sem_zero(dia) + "/" + sem_zero(mes) + "/" + ano.substr(2); break;
      }
    } else if (x == "periodo") {
      const std::string p = celulas[kPeriodo];
      const auto sem_zero = [](const std::string& t) { return t[0] == '0' ? t.substr(1) : t; };
      std::vector<std::string> formas;
      if (p.size() == 7) {
        // A month: without its zero, the year in two digits, by its name,
        // with another separator, the year first.
        constexpr const char* kMeses[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                          "jul", "ago", "set", "out", "nov", "dez"};
        const std::string mm = p.substr(0, 2), aaaa = p.substr(3);
        formas = {sem_zero(mm) + "/" + aaaa, mm + "/" + aaaa.substr(2), kMeses[std::stoi(mm) - 1] + ("/" + aaaa),
                  mm + "-" + aaaa,           aaaa + "-" + mm,          mm + "." + aaaa};
      } else {
        // A ten-day period: its number or month without the zero, the
        // year first.
        const std::string dd = p.substr(0, 2), mm = p.substr(3, 2), aaaa = p.substr(6);
        formas = {sem_zero(dd) + "/" + mm + "/" + aaaa, dd + "/" + sem_zero(mm) + "/" + aaaa,
                  aaaa + "-" + mm + "-" + dd};
      }
      celulas[kPeriodo] = formas[static_cast<std::size_t>(numero(0, formas.size() - 1))];
    } else if (x == "vazia") {
      // A cell left empty: a required one, which only the user can fill
      // in, or the due date, which is then the legal one, the line meant's.
      // (An empty art. 39 answer is "não": another line, no slip.)
      std::vector<Campo> podem{kReceita, kPeriodo, kVencimento, kValor};
      if (d.venda) podem.push_back(kAlienacaoData);
      r.vazia = podem[static_cast<std::size_t>(numero(0, podem.size() - 1))];
      const auto k = static_cast<std::size_t>(std::find(colunas.begin(), colunas.end(), *r.vazia) - colunas.begin());
      celulas[k].clear();
      r.legivel = *r.vazia == kVencimento;
    } else if (x == "valor_forma") {
      // The amount in a form read plainly: the decimal point, the comma for
      // the thousands, the currency sign.
      std::vector<std::string> formas{"R$" + valor, "R$ " + valor};
      if (virgula) {
        formas.push_back(std::to_string(inteiro) + "." + dois(centavos));
        if (inteiro >= 1000)
          formas.push_back(std::to_string(inteiro / 1000) + "," +
                           std::string(3 - std::to_string(inteiro % 1000).size(), '0') +
                           std::to_string(inteiro % 1000) + "." + dois(centavos));
      }
      celulas[k_valor] = celula_escrita(formas[static_cast<std::size_t>(numero(0, formas.size() - 1))], s);
    } else if (x == "valor_sem_forma") {
      // Three decimals: no figure can be read from it.
      celulas[k_valor] = celula_escrita(std::to_string(inteiro) + "," + dois(centavos) + std::to_string(numero(0, 9)), s);
      r.legivel = false;
    } else if (x == "separador") {
      // Tabs, blanks or the other separator between every field.
      const int como = numero(0, 2);
      std::vector<std::string> nuas;
      for (Campo k : colunas) nuas.push_back(campos[k]);
      while (nuas.size() > kCamposObrigatorios && nuas.back().empty()) nuas.pop_back();
      if (como == 1 && std::any_of(nuas.begin(), nuas.end(), [](const std::string& c) { return c.empty(); }))
        nuas = celulas;  // blanks cannot show an empty field: tabs then
      if (como == 0 || (como == 1 && nuas == celulas)) {
        r.digitada.linha = junta(nuas, "\t");
      } else if (como == 1) {
        r.digitada.linha = junta(nuas, " ");
      } else {
        const char outro = s == ';' ? ',' : ';';
        for (auto& c : nuas) c = celula_escrita(c, outro);
        r.digitada.linha = junta(nuas, std::string(1, outro));
      }
      return r;
    } else if (x == "sem_vencimento") {
      // The due date left out, meant as the legal one.
      celulas.erase(celulas.begin() + kVencimento);
      auto sem = campos;
      sem[kVencimento].clear();
      r.pretendida.linha = junta(escreve(sem, colunas), sep);
      // Six or eight digits of a day and a month before the cents may be a
      // due date mistyped (200739,63): the line cannot tell.
      const std::string inteira = valor.substr(0, valor.find(','));
      const bool talvez_data = inteira.find_first_not_of("0123456789") == std::string::npos &&
                               (inteira.size() == 6 || inteira.size() == 8) && inteira.substr(0, 2) >= "01" &&
                               inteira.substr(0, 2) <= "31" && inteira.substr(2, 2) >= "01" &&
                               inteira.substr(2, 2) <= "12";
      r.legivel = !shell::formata_data(celulas[kVencimento]) && !talvez_data;
    } else if (x == "vazias_no_fim") {
      // The empty cells a spreadsheet saves to the right of a row.
      while (celulas.size() < colunas.size()) celulas.push_back("");
      celulas.insert(celulas.end(), static_cast<std::size_t>(numero(1, 3)), "");
    } else if (x == "titulo_vazio") {
      // An untitled column at the header's end, the amount unquoted.
      r.digitada.cabecalho += sep;
      if (s == ',') celulas[k_valor] = valor;
    } else if (x == "tudo_entre_aspas") {
      std::vector<std::string> t;
      for (Campo k : colunas) t.push_back(std::string("\"") + kTitulosDosCampos[k] + "\"");
      r.digitada.cabecalho = junta(t, sep);
      for (std::size_t k = 0; k < celulas.size(); ++k) celulas[k] = celula_escrita(campos[colunas[k]], s, true);
    } else if (x == "notas") {
      r.digitada.cabecalho += sep + "obs";
      while (celulas.size() < colunas.size()) celulas.push_back("");
      celulas.push_back("pago em parte");
    } else if (x == "moeda") {
      // A currency sign reads plainly; a word or a letter for a digit not.
      std::string escrito = valor + " reais";
      r.legivel = false;
      switch (numero(0, 3)) {
        case 0: escrito = "R$ " + valor, r.legivel = true; break;
        case 1: escrito = "$" + valor, r.legivel = true; break;
        case 2:
          if (valor.size() > 1) escrito = valor.substr(0, valor.size() - 1) + (valor.back() == '0' ? "O" : "l");
          break;
      }
      celulas[k_valor] = celula_escrita(escrito, s);
    } else if (x == "trocadas") {
      const auto data = std::find(colunas.begin(), colunas.end(), kAlienacaoData) - colunas.begin();
      const auto resposta = std::find(colunas.begin(), colunas.end(), kAlienacaoArt39) - colunas.begin();
      while (celulas.size() < colunas.size()) celulas.push_back("");
      std::swap(celulas[static_cast<std::size_t>(data)], celulas[static_cast<std::size_t>(resposta)]);
    } else if (x == "sem_titulos") {
      // The sale titles missing from the header, the cells there.
      const std::vector<Campo> quatro{kReceita, kPeriodo, kVencimento, kValor};
      r.digitada.cabecalho = titulos(quatro);
      const std::vector<Campo> venda =
          numero(0, 1) ? std::vector<Campo>{kAlienacaoData, kAlienacaoArt39} : std::vector<Campo>{kAlienacaoArt39, kAlienacaoData};
      auto com_venda = quatro;
      com_venda.insert(com_venda.end(), venda.begin(), venda.end());
      celulas = escreve(campos, com_venda);
      // An amount cut by the comma is then read with the header's four: quoted
      // here as the user of a comma list writes it.
    }
    r.digitada.linha = junta(celulas, sep);
    return r;
  }

 private:
  int numero(int de, int ate) { return std::uniform_int_distribution<int>(de, ate)(g_); }
  int numero(int de, std::size_t ate) { return numero(de, static_cast<int>(ate)); }
  std::mt19937 g_;
};

// Each list's lines priced by the command, in one run per header: the
// rows, in the lines' order.
std::map<std::string, std::vector<std::string>> precifica(const std::map<std::string, std::vector<std::string>>& listas) {
  teste::PastaDeTrabalho pasta = teste::PastaDeTrabalho::base_completa();
  std::map<std::string, std::vector<std::string>> r;
  for (const auto& [cabecalho, linhas] : listas) {
    const std::string entrada = (pasta.pasta() / "lista.csv").string();
    {
      std::ofstream f(entrada, std::ios::binary);
      f << cabecalho << "\n";
      for (const auto& l : linhas) f << l << "\n";
    }
    shell::AmbienteInicio ambiente;
    ambiente.pasta_programa = QString::fromLatin1(teste::kPastaDoPrograma);
    ambiente.raiz_dados_usuario = QString::fromStdString((pasta.pasta() / "sem-dados").string());
    ambiente.pasta_instalada = QString::fromStdString(pasta.pasta().string());
    std::ostringstream saida, erros;
    calcula_por_comando({QString::fromStdString(entrada), "--pagamento", "30/09/2024", "--municipio", "7107"},
                        ambiente, *date_serial(2026, 12, 14), saida, erros);
    std::istringstream in(saida.str());
    std::vector<std::string> linhas_saida;
    for (std::string l; std::getline(in, l);) {
      if (l.ends_with('\r')) l.pop_back();
      linhas_saida.push_back(l);
    }
    EXPECT_EQ(linhas_saida.size(), linhas.size() + 2) << erros.str();
    for (std::size_t i = 0; i < linhas.size(); ++i)
      r[cabecalho].push_back(i + 1 < linhas_saida.size() ? linhas_saida[i + 1] : "");
  }
  return r;
}

TEST(LinhasDigitadasComErro, EveryRemedyObeyedEndsAtTheFigureMeantOrARefusal) {
  int quantas = 1000;
  unsigned semente = 77;
  if (const char* pedido = std::getenv("PELORN_LINHAS_ERRADAS")) {
    quantas = std::atoi(pedido);
    if (const char* s = std::strchr(pedido, ':')) semente = static_cast<unsigned>(std::strtoul(s + 1, nullptr, 10));
  }
  Gerador gerador(semente);
  struct Fim {
    Gerada gerada;
    Lista final;
  };
  std::vector<Fim> precificadas;
  std::map<std::string, int> recusadas;
  for (int n = 0; n < quantas; ++n) {
    const Gerada g = gerador.proxima();
    SCOPED_TRACE("slip " + g.deslize + "; meant:\n" + g.pretendida.cabecalho + "\n" + g.pretendida.linha +
                 "\ntyped:\n" + g.digitada.cabecalho + "\n" + g.digitada.linha);
    const Lida meant = le(g.pretendida);
    ASSERT_FALSE(meant.erro_do_cabecalho || meant.erro) << "the line meant is refused";
    const auto pretendidos = como_precificado(meant.campos);
    Lista lista = g.digitada;
    std::set<std::pair<std::string, std::string>> vistas{{lista.cabecalho, lista.linha}};
    // "Nesta linha" once in a message.
    const auto uma_vez = [](const Lida& l) {
      const std::string t = l.erro.value_or("");
      EXPECT_EQ(t.find("Nesta linha"), t.rfind("Nesta linha")) << "twice: " << t;
    };
    Lida lida = le(lista);
    uma_vez(lida);
    // A slip that leaves every cell in its column, in a line of as many
    // cells as titles: no line offered moves a typed cell to another title.
    const char s = lista.cabecalho.find(';') != std::string::npos ? ';' : ',';
    if (lida.erro && no_lugar(g.deslize) && corta(lista.linha, s).size() == corta(lista.cabecalho, s).size()) {
      for (const Lista& o : oferecidas(lista, *lida.erro))
        EXPECT_TRUE(celulas_sob_os_titulos(lista, o, s)) << "a cell moved: " << o.linha << "\n" << *lida.erro;
    }
    // A required cell left empty is named.
    if (g.vazia && *g.vazia != kVencimento && *g.vazia != kAlienacaoData) {
      EXPECT_NE(lida.erro.value_or("").find(std::string("A coluna ") + kTitulosDosCampos[*g.vazia] + " está vazia"),
                std::string::npos)
          << lida.erro.value_or("");
    }
    // Three decimals: the amount's form, with no example of another figure.
    if (g.deslize == "valor_sem_forma") {
      EXPECT_NE(lida.erro.value_or("").find("não é um valor (como "), std::string::npos) << lida.erro.value_or("");
    }
    int passo = 0;
    bool volta = false;
    for (; passo < 4 && (lida.erro_do_cabecalho || lida.erro); ++passo) {
      const auto seguinte = obedece(lista, lida, pretendidos);
      if (!seguinte) break;
      if (!vistas.insert({seguinte->cabecalho, seguinte->linha}).second) {
        ADD_FAILURE() << "a loop: " << seguinte->linha << "\n"
                      << lida.erro.value_or(lida.erro_do_cabecalho.value_or(""));
        volta = true;
        break;
      }
      lista = *seguinte;
      lida = le(lista);
      uma_vez(lida);
    }
    SCOPED_TRACE("obeyed:\n" + lista.cabecalho + "\n" + lista.linha);
    if (volta) continue;
    if (lida.erro_do_cabecalho || lida.erro) {
      const std::string erro = lida.erro.value_or(lida.erro_do_cabecalho.value_or(""));
      EXPECT_LT(passo, 4) << "still refused after four remedies: " << erro;
      EXPECT_FALSE(g.legivel) << "refused with no remedy: " << erro;
      ++recusadas[g.deslize];
      continue;
    }
    precificadas.push_back({g, lista});
  }
  // Priced alike by the command: the line obeyed, and the line meant.
  std::map<std::string, std::vector<std::string>> listas;
  for (const Fim& f : precificadas) {
    listas[f.final.cabecalho].push_back(f.final.linha);
    listas[f.gerada.pretendida.cabecalho].push_back(f.gerada.pretendida.linha);
  }
  const auto linhas = precifica(listas);
  std::map<std::string, std::size_t> lidas_da_lista;
  int precificadas_como_pretendidas = 0;
  for (const Fim& f : precificadas) {
    const std::string& obedecida = linhas.at(f.final.cabecalho)[lidas_da_lista[f.final.cabecalho]++];
    const std::string& pretendida =
        linhas.at(f.gerada.pretendida.cabecalho)[lidas_da_lista[f.gerada.pretendida.cabecalho]++];
    const auto erro = [](const std::string& linha) { return linha.substr(linha.rfind(';') + 1); };
    const std::string como = "slip " + f.gerada.deslize + ": " + f.gerada.digitada.linha + " -> " + f.final.linha +
                             " meant " + f.gerada.pretendida.linha;
    EXPECT_EQ(erro(pretendida), "") << "the line meant is refused: " << pretendida << "\n" << como;
    // A slip nothing reads ends refused by the pricing, never at another
    // figure.
    if (!f.gerada.legivel && !erro(obedecida).empty()) {
      ++recusadas[f.gerada.deslize];
      continue;
    }
    EXPECT_EQ(obedecida, pretendida) << como;
    ++precificadas_como_pretendidas;
  }
  std::string r;
  for (const auto& [d, n] : recusadas) r += " " + d + "=" + std::to_string(n);
  std::cout << quantas << " lines (seed " << semente << "): " << precificadas_como_pretendidas
            << " priced as meant; refused, nothing to read:" << r << "\n";
}

}  // namespace
}  // namespace pelorn::planilha
