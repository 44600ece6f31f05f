// The readings of a refused line: a table of the shapes people type, each
// with the remedy its readings make (the line written out and the header to
// write, the readings to choose from, or the cells that read as nothing).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "line_readings.h"

namespace pelorn::planilha {
namespace {

const std::vector<Campo> k4 = {kReceita, kPeriodo, kVencimento, kValor};
const std::vector<Campo> k6 = {kReceita, kPeriodo, kVencimento, kValor, kAlienacaoData, kAlienacaoArt39};
const std::vector<Campo> kArt39 = {kReceita, kPeriodo, kVencimento, kValor, kAlienacaoArt39};
const std::vector<Campo> kArt39Data = {kReceita, kPeriodo, kVencimento, kValor, kAlienacaoArt39, kAlienacaoData};
const std::vector<Campo> kData = {kReceita, kPeriodo, kVencimento, kValor, kAlienacaoData};

// The periodicities of the codes of the table, and a payment date: what the
// command reads from its database and its options.
const ContextoDaLeitura kContexto{
    [](const std::string& codigo) -> std::optional<std::vector<std::string>> {
      if (codigo == "1150" || codigo == "7893") return std::vector<std::string>{"Decendial"};
      if (codigo == "0211") return std::vector<std::string>{"Exercício"};
      if (codigo == "5555") return std::vector<std::string>{};
      return std::vector<std::string>{"Mensal"};
    },
    date_serial(2024, 9, 30)};

// What follows a lead-in, up to `fim` or the message's end.
std::string depois(const std::string& texto, const std::string& marca, const std::string& fim = "") {
  const auto i = texto.find(marca);
  if (i == std::string::npos) return "";
  const auto inicio = i + marca.size();
  return texto.substr(inicio, fim.empty() ? std::string::npos : texto.find(fim, inicio) - inicio);
}

TEST(LeiturasDaLinha, EachShapeGetsTheRemedyOfItsReadings) {
  struct Caso {
    const std::vector<Campo>& colunas;
    char separador;
    const char* linha;
    bool no_lugar;           // the line fits the header
    const char* cabecalho;   // the header to write, if any
    const char* escrita;     // the line to paste, if any
    const char* diz;         // a piece of what the remedy says
    const char* nunca = "apague";  // a piece it never says
  };
  const Caso casos[] = {
      // A separator typed twice on a 4600 line, its sale titles missing or not.
      {k4, ',', "4600,03/2024,30/04/2024,1000,15/03/2024,,sim", false,
       "receita,periodo,vencimento,valor,alienacao_data,alienacao_art39",
       "4600,03/2024,30/04/2024,1000,15/03/2024,sim",
       "A coluna 6 está vazia e sobra (um separador a mais). O cabeçalho não tem os títulos alienacao_data e "
       "alienacao_art39, que esta linha usa."},
      {k6, ',', "4600,03/2024,30/04/2024,1000,15/03/2024,,sim", false, "",
       "4600,03/2024,30/04/2024,1000,15/03/2024,sim", "A coluna 6 está vazia e sobra"},
      {kArt39, ',', "4600,03/2024,30/04/2024,1000,15/03/2024,,sim", false,
       "receita,periodo,vencimento,valor,alienacao_art39,alienacao_data", "4600,03/2024,30/04/2024,1000,sim,15/03/2024",
       "O cabeçalho não tem o título alienacao_data, que esta linha usa."},
      {k4, ';', "4600;03/2024;30/04/2024;1000,00;15/03/2024;;sim", false,
       "receita;periodo;vencimento;valor;alienacao_data;alienacao_art39",
       "4600;03/2024;30/04/2024;1000,00;15/03/2024;sim", "O cabeçalho vale para todas as linhas da lista. Escreva"},
      // A date or period in a form the list does not read: changed plainly.
      {k6, ',', "4600,03/2024,30/04/2024,1000,15/3/2024,sim", true, "", "4600,03/2024,30/04/2024,1000,15/03/2024,sim",
       "Nesta linha, 15/3/2024, na coluna alienacao_data, não é uma data de alienação (dd/mm/aaaa, como 15/03/2024). "
       "A data de alienação 15/3/2024 se escreve 15/03/2024."},
      {k6, ',', "4600,03/2024,30/04/2024,1000,2024-03-15,sim", true, "",
       "4600,03/2024,30/04/2024,1000,15/03/2024,sim", "A data de alienação 2024-03-15 se escreve 15/03/2024."},
      {k4, ',', "0190,03/2024,30/4/2024,1000", true, "", "0190,03/2024,30/04/2024,1000",
       "O vencimento 30/4/2024 se escreve 30/04/2024."},
      {k4, ';', "0190;3/2024;30/04/2024;1000", true, "", "0190;03/2024;30/04/2024;1000",
       "O período 3/2024 se escreve 03/2024."},
      {k4, ',', "0190,03/24,30/04/2024,1000", true, "", "0190,03/2024,30/04/2024,1000",
       "O período 03/24 se escreve 03/2024."},
      {k4, ',', "0190,032024,30/04/2024,1000", true, "", "0190,03/2024,30/04/2024,1000",
       "O período 032024 se escreve 03/2024."},
      {k6, ',', "4600,03/2024,30/04/2024,1000,15/3/24,sim", true, "", "4600,03/2024,30/04/2024,1000,15/03/2024,sim",
       "A data de alienação 15/3/24 se escreve 15/03/2024."},
      // An amount cut by the comma, one piece quoted or none.
      {kData, ',', "0561,07/2024,20/08/2024,995255,\"30\"", true, "", "0561,07/2024,20/08/2024,\"995255,30\"",
       "Nesta linha, 30, na coluna alienacao_data, só se informa para a receita 4600. 995255 e 30 são um só valor, "
       "com a vírgula decimal (995255,30): numa lista separada por vírgulas, ele vai entre aspas."},
      {k6, ',', "0190,03/2024,30/04/2024,1000,\"50\"", true, "", "0190,03/2024,30/04/2024,\"1000,50\"", ""},
      {k6, ',', "0190,03/2024,30/04/2024,\"1000\",50", true, "", "0190,03/2024,30/04/2024,\"1000,50\"", ""},
      {k6, ',', "4600,03/2024,,163478,\"20\",15/03/2024", true, "", "4600,03/2024,,\"163478,20\",15/03/2024", ""},
      {k6, ',', "8109,01/2025,25/02/2025,10.000,00", true, "", "8109,01/2025,25/02/2025,\"10.000,00\"", ""},
      {k4, ',', "0190,03/2024,1000,50", true, "", "0190,03/2024,,\"1000,50\"",
       "Falta o vencimento: a coluna dele fica vazia (para o vencimento legal) ou com a data."},
      {k4, ',', "4600,03/2024,1000,50,15/03/2024", false, "receita,periodo,vencimento,valor,alienacao_data",
       "4600,03/2024,,\"1000,50\",15/03/2024", ""},
      // A date in the amount's column after an empty cell (the README's).
      {k6, ',', "0190,03/2024,,30/04/2024,1000", true, "", "0190,03/2024,30/04/2024,1000",
       "A coluna 3 está vazia e sobra"},
      // Sale cells in each other's columns.
      {kArt39Data, ',', "4600,03/2024,30/04/2024,1000,15/03/2024,sim", true, "",
       "4600,03/2024,30/04/2024,1000,sim,15/03/2024", ""},
      // Fields separated by blanks, tabs or the other separator.
      {k6, ',', "4600 03/2024  0,80 15/03/2024", false, "", "4600,03/2024,,\"0,80\",15/03/2024",
       "Os campos desta linha estão separados por espaços, e as colunas desta lista, por vírgulas (,)."},
      {k4, ';', "8109 01/2025 25/02/2025 100,00", false, "", "8109;01/2025;25/02/2025;100,00", ""},
      {k4, ';', "0190,03/2024,30/04/2024,\"1000,50\"", false, "", "0190;03/2024;30/04/2024;1000,50", ""},
      {k4, ',', "0190;03/2024;30/04/2024;1000,50", false, "", "0190,03/2024,30/04/2024,\"1000,50\"", ""},
      {k4, ';', "0190;03/2024;30/04/2024\t1000,50", false, "", "0190;03/2024;30/04/2024;1000,50",
       "Há campos desta linha separados por tabulação"},
      {k4, ';', "0190;03/2024;30/04/2024,1000", false, "", "0190;03/2024;30/04/2024;1000", ""},
      {k4, ';', "0190;03/2024;30/04/2024 1000", false, "", "0190;03/2024;30/04/2024;1000",
       "Há campos desta linha separados por espaços, e as colunas desta lista, por ponto e vírgula (;)."},
      {k6, ',', "4600, 03/2024,,\"1000,50\",  15/03/2024  sim", false, "", "4600,03/2024,,\"1000,50\",15/03/2024,sim",
       "Há campos desta linha separados por espaços"},
      // Two readings that differ: each said, and the line of each.
      {k6, ',', "0190,03/2024,,300424,50", true, "", "",
       "Esta linha pode ser lida de 2 modos; escreva-a no modo que ela quer dizer: (1) se o vencimento é 30/04/2024 e "
       "o valor é 50,00: linha 0190,03/2024,300424,50 | (2) se o vencimento é o legal e o valor é 300.424,50: "
       "linha 0190,03/2024,,\"300424,50\""},
      // A due date left out before an amount whose integer part is a date:
      // the comma a separator of another list, or the amount's.
      {k4, ';', "0190;01/2024;290224,50", false, "", "",
       "(1) se o vencimento é o legal e o valor é 290.224,50: linha 0190;01/2024;;290224,50 | (2) se o vencimento é "
       "29/02/2024 e o valor é 50,00: linha 0190;01/2024;290224;50"},
      {k4, ',', "0190,01/2024,\"290224,50\"", false, "", "0190,01/2024,,\"290224,50\"", "Falta o vencimento"},
      // None: the cells that are nothing, or what each may be.
      {k4, ',', "0190,03/2024,30/04/2024,1000,x", false, "", "", " Nesta linha, x, na coluna 5, não é nenhum campo da lista."},
      {k6, ',', "4600,03/2024,30/04/2024,1000,50,15/03/2024,sim,x", false, "", "",
       " Nesta linha, x, na coluna 8, não é nenhum campo da lista."},
      {k4, ',', "0190,03/2024,30/04/2024,1234,567", false, "", "",
       "1234 (o valor); 567 (o valor); não há um modo de ler a linha com cada campo na sua coluna: confira os campos "
       "(numa lista separada por vírgulas, um campo com vírgula vai entre aspas). 1234 e 567 podem ser um valor "
       "cortado pela vírgula (1234,567), que não se lê como valor: um valor se escreve como 9876,54 ou 9.876,54 e, "
       "numa lista separada por vírgulas, vai entre aspas."},
      {k6, ';', "0190;03/2024;30/04/2024;7;989.531,50;", true, "", "",
       "Nesta linha, 989.531,50, na coluna alienacao_data, pode ser o valor, fora do seu lugar (a data de alienação só "
       "se informa para a receita 4600). Cada campo pode ser:"},
      {k6, ';', "0190;01/2024;obs;29/02/2024;5212,99", true, "", "",
       "Nesta linha, obs, na coluna vencimento, não é uma data de vencimento (dd/mm/aaaa, como 30/04/2024); "
       "29/02/2024, na coluna valor, não é um valor (como 1234,56 ou 1.234,56); 5212,99, na coluna alienacao_data, "
       "pode ser o valor, fora do seu lugar (a data de alienação só se informa para a receita 4600)."},
      {k4, ',', "\"0190\",\"03/2024\",\"30/04/2024\",\"1000\",\"3\"", false, "", "", "1000 (o valor); 3 (o valor); não há um modo"},
      {k4, ',', "0190,03/2024,100125", false, "", "",
       " Nesta linha, receita = 0190; periodo = 03/2024; vencimento = 100125: escreva no seu lugar o campo que falta"},
      // A required cell left empty is one slip: told as it is, every typed
      // cell kept under its title (never the due date moved into the
      // period's column, a period of a ten-day code).
      {k4, ';', "1150;;03/10/2024;5000,00", true, "", "",
       " A coluna periodo está vazia: escreva o período de apuração, como 01/03/2024, o 1º decêndio de março de "
       "2024.",
       "Falta o vencimento"},
      {k4, ';', "7893;;03/07/2024;1000,00", true, "", "", "A coluna periodo está vazia", "vencimento"},
      {k4, ';', "1150;;01/10/2024;1000,00", true, "", "", "A coluna periodo está vazia", "Escreva a linha"},
      {k4, ',', "7893,,02/07/2024,1000", true, "", "", "A coluna periodo está vazia", "Escreva a linha"},
      {k4, ';', "0190;;30/04/2024;1000,00", true, "", "",
       " A coluna periodo está vazia: escreva o período de apuração, como 03/2024.", "Falta o vencimento"},
      {k4, ',', "0561,,20/08/2024,\"921,99\"", true, "", "", "A coluna periodo está vazia", "separador"},
      {k4, ';', ";03/2024;30/04/2024;1000,00", true, "", "",
       " A coluna receita está vazia: escreva o código de receita, com 4 algarismos, como 0190."},
      {k6, ',', ",03/2024,30/04/2024,1000,15/03/2024,sim", true, "", "",
       " A coluna receita está vazia: escreva o código de receita, 4600."},
      {k4, ';', "0190;03/2024;30/04/2024;", true, "", "",
       " A coluna valor está vazia: escreva o valor, como 1234,56 ou 1.234,56."},
      {k4, ';', "4600;;30/04/2024;1000,00;15/03/2024;sim", false,
       "receita;periodo;vencimento;valor;alienacao_data;alienacao_art39", "",
       " A coluna periodo está vazia: escreva o período de apuração, como 03/2024. O cabeçalho não tem os títulos "
       "alienacao_data e alienacao_art39",
       "Falta o vencimento"},
      // A period only in a form the code takes: no day for a monthly code.
      {k4, ';', "0190;30/04/2024;1000,00", false, "", "",
       " Nesta linha, 30/04/2024, na coluna periodo, não é um período (como 03/2024).", "Escreva a linha"},
      // Values in another form, written with the user's own value.
      {k4, ';', "0190;mar/2024;30/04/2024;1000,50", true, "", "0190;03/2024;30/04/2024;1000,50",
       "O período mar/2024 se escreve 03/2024."},
      {k4, ';', "0190;Março/24;30/04/2024;1000,50", true, "", "0190;03/2024;30/04/2024;1000,50", ""},
      {k4, ';', "0190;03-2024;30/04/2024;1000,50", true, "", "0190;03/2024;30/04/2024;1000,50", ""},
      {k4, ';', "0190;2024-03;30/04/2024;1000,50", true, "", "0190;03/2024;30/04/2024;1000,50", ""},
      {k4, ',', "0190,03.2024,30/04/2024,\"1000,50\"", true, "", "0190,03/2024,30/04/2024,\"1000,50\"", ""},
      {k4, ';', "1150;3/9/2024;03/10/2024;5000,00", true, "", "1150;03/09/2024;03/10/2024;5000,00", ""},
      {k4, ';', "0190;03/2024;30/04/2024;1000.50", true, "", "0190;03/2024;30/04/2024;1000,50",
       "O valor 1000.50 se escreve 1000,50.", "10000"},
      {k4, ';', "0190;03/2024;30/04/2024;R$1.000,50", true, "", "0190;03/2024;30/04/2024;1.000,50", ""},
      {k4, ';', "0190;03/2024;30/04/2024;R$ 1.000,50", true, "", "0190;03/2024;30/04/2024;1.000,50", ""},
      {k4, ';', "0190;03/2024;30/04/2024;1,000.50", true, "", "0190;03/2024;30/04/2024;1.000,50", ""},
      {k4, ',', "0190,03/2024,30/04/2024,\"1,000.50\"", true, "", "0190,03/2024,30/04/2024,\"1.000,50\"", ""},
      // ... where no change is plain, the form with an example that is no
      // figure typed.
      {k4, ';', "0190;03/2024;30/04/2024;1000,505", true, "", "",
       " Nesta linha, 1000,505, na coluna valor, não é um valor (como 9876,54 ou 9.876,54).", "10000"},
      {k4, ';', "0190;mar;30/04/2024;1000,50", true, "", "",
       " Nesta linha, mar, na coluna periodo, não é um período (como 03/2024)."},
      // No reading with a date more than a year after the payment.
      {k4, ';', "5123;01/2024;131148,64", false, "", "5123;01/2024;;131148,64", "Falta o vencimento", "2048"},
      // A line pasted twice: no code and period called an amount cut.
      {k4, ',', "4600,05/2024,20/06/2024,1000,4600,05/2024,20/06/2024,1000", false, "", "", "",
       "cortado"},
      {k4, ',', "4600,05/2024,20/06/2024,\"1000,50\",4600,05/2024,20/06/2024,\"1000,50\"", false, "", "", "",
       "cortado"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linha);
    const auto r = remedio_da_linha(c.linha, c.colunas, c.separador, c.no_lugar, kContexto);
    EXPECT_EQ(depois(r.texto, kEscrevaOCabecalho, kCabecalhoValeParaTodas), c.cabecalho) << r.texto;
    EXPECT_EQ(depois(r.texto, kEscrevaALinha), c.escrita) << r.texto;
    EXPECT_NE(r.texto.find(c.diz), std::string::npos) << r.texto;
    EXPECT_EQ(r.texto.find(c.nunca), std::string::npos) << r.texto;
    EXPECT_EQ(r.texto.find("apague"), std::string::npos) << r.texto;
    const auto nesta = r.texto.find("Nesta linha");
    EXPECT_TRUE(nesta == std::string::npos || r.texto.find("Nesta linha", nesta + 1) == std::string::npos) << r.texto;
  }
}

// A line that fits the header, each cell of its column's form, that the
// pricing refuses for what a cell holds: the readings add nothing to its
// own refusal. A cell of no form of its column is named with the form.
TEST(LeiturasDaLinha, NothingToAddToThePricingsOwnRefusal) {
  for (const char* linha : {"8109;01/2025;25/02/2025;0,00", "8109;01/2025;25/02/2025;99999999,00"}) {
    SCOPED_TRACE(linha);
    EXPECT_EQ(remedio_da_linha(linha, k6, ';', true, kContexto).texto, "");
  }
  const std::pair<const char*, const char*> nomeadas[] = {
      {"8109;01/2025;25/02/2025;abc", " Nesta linha, abc, na coluna valor, não é um valor (como 1234,56 ou 1.234,56)."},
      {"81A9;01/2025;25/02/2025;100,00",
       " Nesta linha, 81A9, na coluna receita, não é um código de receita (4 algarismos, como 0190)."},
      {"8109;13/2025;25/02/2025;1,00", " Nesta linha, 13/2025, na coluna periodo, não é um período (como 03/2024)."},
      {"8109;01/2025;32/13/2025;1,00",
       " Nesta linha, 32/13/2025, na coluna vencimento, não é uma data de vencimento (dd/mm/aaaa, como 30/04/2024)."},
  };
  for (const auto& [linha, texto] : nomeadas) EXPECT_EQ(remedio_da_linha(linha, k4, ';', true, kContexto).texto, texto);
}

}  // namespace
}  // namespace pelorn::planilha
