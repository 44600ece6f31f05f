// Reading the central bank's monthly SELIC series and checking it against
// the months of the database, without a database or a network.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "program/selic/selic_series.h"
#include "program/selic/selic_update.h"
#include "program/test_support/ordinary_user.h"

namespace pelorn::shell::selic {
namespace {

// "202610=107 202611=102 " of the months read.
std::string meses(const std::vector<MesLido>& lidos) {
  // Each month is written as yyyymm=hundredths followed by a space, so an empty list gives "" and
  // the order of months can be seen.
  std::string t;
  for (const MesLido& m : lidos) t += std::to_string(m.mes) + "=" + std::to_string(m.centesimos) + " ";
  return t;
}

// Every form must yield the same two months. The forms cover a BOM, CRLF line ends, quoted and
// bare fields, comma and point decimals, a header or none, extra JSON fields, either key order, a
// trailing zero decimal and rates given as JSON numbers.
TEST(SelicSeries, ReadsTheServiceJsonAndCsvInTheirForms) {
  const struct {
    const char* forma;
    QByteArray conteudo;
  } casos[] = {
      {"JSON", R"([{"data": "01/10/2026", "valor": "1.07"}, {"data":"01/11/2026","valor":"1.02"}])"},
      {"JSON with a BOM and other fields",
       "\xEF\xBB\xBF [ {\"data\":\"01/10/2026\",\"valor\":\"1.07\",\"datafim\":\"31/10/2026\"},"
       "{\"valor\":\"1.020\",\"data\":\"01/11/2026\"} ]\r\n"},
      {"CSV of the service", "\"data\";\"valor\"\n\"01/10/2026\";\"1,07\"\n\"01/11/2026\";\"1,02\"\n"},
      {"CSV with a BOM and CRLF", "\xEF\xBB\xBF\"data\";\"valor\"\r\n\"01/10/2026\";\"1,07\"\r\n\"01/11/2026\";\"1,02\"\r\n\r\n"},
      {"CSV without quotes, with points", "data;valor\n01/10/2026;1.07\n 01/11/2026 ; 1.02 \n"},
      {"CSV without a header", "01/10/2026;1,07\n01/11/2026;1,02"},
      {"JSON with numbers for the rates", R"([{"data":"01/10/2026","valor":1.07},{"data":"01/11/2026","valor":1.02}])"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.forma);
    // Each form is read by le_serie, which detects JSON or CSV on its own.
    const SerieLida s = le_serie(c.conteudo);
    // Stops at the first form that fails and prints the reader's own message.
    ASSERT_FALSE(s.erro) << *s.erro;
    EXPECT_EQ(meses(s.meses), "202610=107 202611=102 ");
  }
  // Whole rates, one decimal and the top of the range: "1" is 100, "0,5" is 50 and "9,99" is 999.
  EXPECT_EQ(meses(le_serie("01/10/2026;1\n01/11/2026;0,5\n01/12/2026;9,99").meses), "202610=100 202611=50 202612=999 ");
  // An empty JSON list and a header with no rows both read as no months.
  EXPECT_EQ(meses(le_serie("[]").meses), "");
  EXPECT_EQ(meses(le_serie("\"data\";\"valor\"\r\n").meses), "");
}

// Each text outside the rules must produce an error that contains the given words. Errors found in
// a single line or item name that line or item.
TEST(SelicSeries, TextsNotOfTheSeriesAreRefusedNamingTheLineAtFault) {
  const struct {
    QByteArray conteudo;
    const char* mensagem;
  } casos[] = {
      {R"([{"data":"01/10/2026","valor":"1.07"})", "Os dados lidos não são um JSON válido"},
      {R"({"error":"Valor não encontrado"})", "O serviço respondeu: \"Valor não encontrado\"."},
      {R"([{"data":"01/10/2026","valor":"1.07"}, 5])", "Item 2: era esperado um objeto com \"data\" e \"valor\"."},
      // A key given twice: which of the two was meant cannot be known.
      {R"([{"data":"01/10/2026","valor":"1.07","data":"01/11/2026"}])", "Item 1: o campo \"data\" aparece mais de uma vez."},
      {R"([{"data":"01/10/2026","valor":"1.07"},{"data":"01/11/2026","valor":"1.02","val\u006fr":"1.05"}])",
       "Item 2: o campo \"valor\" aparece mais de uma vez."},
      {R"([{"data":"01/10/2026"}])", "Item 1: falta o campo \"valor\", por exemplo \"1.07\" ou 1.07."},
      {R"([{"data":"01/10/2026","valor":null}])", "Item 1: o campo \"valor\" é null, e não a taxa do mês"},
      {R"([{"data":"01/10/2026","valor":true}])", "Item 1: o campo \"valor\" é true, e não a taxa do mês"},
      {R"([{"data":"01/10/2026","valor":[1.07]}])", "Item 1: o campo \"valor\" é uma lista"},
      {R"([{"data":20261001,"valor":"1.07"}])", "Item 1: o campo \"data\" é um número, e não a data do mês"},
      {R"([{"data":"01/10/2026","valor":1.075}])", "Item 1 (10/2026): a taxa \"1.075\" não é um número"},
      {R"([{"data":"2026-10-01","valor":"1.07"}])", "Item 1: a data \"2026-10-01\" não é uma data no formato dd/mm/aaaa."},
      {"01/10/2026;1,07\n15/11/2026;1,02", "Linha 2: a data 15/11/2026 não é o primeiro dia de um mês."},
      {"01/10/2026;0,00", "Linha 1 (10/2026): a taxa \"0,00\" não é um número maior que 0 e menor que 10"},
      {"01/10/2026;10", "Linha 1 (10/2026): a taxa \"10\""},
      {"01/10/2026;-1,07", "a taxa \"-1,07\""},
      {"01/10/2026;1,075", "a taxa \"1,075\""},
      {"01/10/2026;1.000,07", "a taxa \"1.000,07\""},
      {"01/10/2026;abc", "a taxa \"abc\""},
      {"01/10/2026;1,07;x", "Linha 1: eram esperados dois campos, data e valor"},
      {"<html><body>Serviço indisponível</body></html>", "Os dados lidos são uma página da web (HTML)"},
      {"\r\n<!DOCTYPE html><p>Acesso&nbsp;restrito;</p>", "Os dados lidos são uma página da web (HTML)"},
      {"<?xml version=\"1.0\"?><erro><detail>Consulta inválida</detail></erro>", "Os dados lidos são um documento XML"},
      {R"({"erro":{"statusCode":400,"detail":"A data inicial é inválida"}})",
       "O serviço respondeu: \"A data inicial é inválida\"."},
      {" \r\n\r\n", "Os dados lidos estão vazios"},
      // Saved in another encoding of Unicode: named, with the way out.
      {QByteArray("\xFF\xFE" "0\0001\0/\0", 8), "Os dados lidos estão em UTF-16 LE, e a série é lida em UTF-8: salve"},
      {QByteArray("\xFE\xFF\0" "0\0001", 6), "Os dados lidos estão em UTF-16 BE"},
      {QByteArray("\xFF\xFE\0\0" "0\0\0\0", 8), "Os dados lidos estão em UTF-32 LE"},
      {QByteArray("\0\0\xFE\xFF\0\0\0" "0", 8), "Os dados lidos estão em UTF-32 BE"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.conteudo.toStdString());
    // Every case must be refused, whatever the form of the text.
    const SerieLida s = le_serie(c.conteudo);
    ASSERT_TRUE(s.erro);
    // The check is for containment, so a case can give just the start or a part of a longer
    // message.
    EXPECT_NE(s.erro->find(c.mensagem), std::string::npos) << *s.erro;
  }
}

// A file that cannot be read is named with the system's reason, the same
// words as every other input the user names; a large file is not read.
TEST(SelicSeries, FilesThatCannotBeReadSayWhy) {
  // Prepares a file one byte over the size limit, a file with no permissions, and a folder with no
  // permissions that holds an ordinary file.
  QTemporaryDir pasta;
  QFile grande(pasta.filePath("grande.csv"));
  ASSERT_TRUE(grande.open(QIODevice::WriteOnly));
  // kTamanhoMaximo + 1 newlines, so the size taken from stat already refuses the file before any
  // read.
  grande.write(QByteArray(kTamanhoMaximo + 1, '\n'));
  grande.close();
  const QString fechado = pasta.filePath("fechado.csv"), trancada = pasta.filePath("trancada");
  // Both files get one valid month, so only their permissions make them unreadable.
  for (const QString& f : {fechado, trancada + "/selic.csv"}) {
    QDir().mkpath(QFileInfo(f).path());
    QFile arquivo(f);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("01/10/2026;1,07\n");
  }
  // An empty permission set removes every read, write and search bit.
  ASSERT_TRUE(QFile::setPermissions(fechado, {}));
  ASSERT_TRUE(QFile::setPermissions(trancada, {}));
  // Adds search permission for others on the temporary folder, so that a user other than its owner
  // can reach the files inside.
  ASSERT_TRUE(QFile::setPermissions(pasta.path(), QFile::permissions(pasta.path()) | QFile::ExeOther));

  // The expected message gives the path whole and in quotes, as le_arquivo names the file.
  auto ilegivel = [](const QString& f, const char* motivo) {
    return "Não foi possível ler o arquivo \"" + f.toStdString() + "\": " + motivo + ".";
  };
  const struct {
    const char* caso;
    QString arquivo;
    std::string mensagem;
    bool usuario_comum;
  } casos[] = {
      {"missing", pasta.filePath("nao-ha.csv"), ilegivel(pasta.filePath("nao-ha.csv"), "o arquivo não existe"), false},
      {"a folder", pasta.path(), ilegivel(pasta.path(), "o nome é de uma pasta, não de um arquivo"), false},
      {"a device", "/dev/null", ilegivel("/dev/null", "o nome é de um dispositivo ou de um canal, não de um arquivo"),
       false},
      {"a read that fails", "/proc/self/mem", ilegivel("/proc/self/mem", "erro de leitura ou gravação no disco"), false},
      {"no permission on the file", fechado, ilegivel(fechado, "sem permissão de leitura"), true},
      {"no permission on its folder", trancada + "/selic.csv",
       ilegivel(trancada + "/selic.csv", "sem permissão de leitura"), true},
      {"larger than 1 MB", grande.fileName(),
       "O arquivo \"" + grande.fileName().toStdString() +
           "\" tem mais de 1 MB: não é uma série da taxa SELIC do Banco Central.",
       false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // A file that reads without error becomes "(lido)", so an unexpected success shows up as a
    // mismatch.
    const auto le = [&] { return le_arquivo(c.arquivo).erro.value_or("(lido)"); };
    // The permission cases run through como_usuario_comum, since a privileged account would read
    // the files despite their permissions.
    EXPECT_EQ(c.usuario_comum ? test_support::como_usuario_comum(le) : le(), c.mensagem);
  }
  // Restores the locked folder's permissions so the temporary directory can be removed.
  QFile::setPermissions(trancada, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(SelicSeries, ChecksAgainstTheDatabaseMonthsOnTheGivenDay) {
  // The database ends at 09/2026 and today falls in 12/2026, so 12/2026 is the running month and
  // 01/2027 has not begun.
  const MesesDaBase base = {{202608, 109}, {202609, 108}};
  const Serial hoje = *date_serial(2026, 12, 14);
  // Names each month by its position, "Linha 1", "Linha 2", as the refusal messages quote it.
  auto lidos = [](std::initializer_list<std::pair<std::int32_t, int>> l) {
    std::vector<MesLido> v;
    int n = 0;
    for (const auto& [mes, taxa] : l) v.push_back({mes, taxa, "Linha " + std::to_string(++n)});
    return v;
  };
  const struct {
    const char* caso;
    std::vector<MesLido> lidos;
    std::string novos;
    std::int32_t em_curso;
    const char* recusa;
    // Empty unless a case expects corrections, each written as month:stored>read.
    std::string correcoes = {};
  } casos[] = {
      {"two new months", lidos({{202610, 107}, {202611, 102}}), "202610=107 202611=102 ", 0, nullptr},
      {"in any order, with months held at the same rate", lidos({{202611, 102}, {202608, 109}, {202610, 107}, {202609, 108}}),
       "202610=107 202611=102 ", 0, nullptr},
      {"the same month twice at one rate", lidos({{202610, 107}, {202610, 107}}), "202610=107 ", 0, nullptr},
      {"the running month left out", lidos({{202610, 107}, {202611, 102}, {202612, 50}}), "202610=107 202611=102 ",
       202612, nullptr},
      {"nothing new", lidos({{202609, 108}}), "", 0, nullptr},
      {"a gap", lidos({{202611, 102}}), "", 0,
       "Falta a taxa de 10/2026: depois de 09/2026 vem 11/2026 (Linha 1), e a série da SELIC não pode ter intervalo."},
      {"a gap before the running month", lidos({{202610, 107}, {202612, 50}}), "", 0,
       "Falta a taxa de 11/2026: depois de 10/2026 vem 12/2026 (Linha 2)"},
      {"a month that differs is a correction", lidos({{202609, 110}, {202610, 107}}), "202610=107 ", 0, nullptr,
       "202609:108>110 "},
      {"corrections alone", lidos({{202608, 100}, {202609, 110}}), "", 0, nullptr, "202608:109>100 202609:108>110 "},
      {"one month at two rates", lidos({{202610, 107}, {202610, 108}}), "", 0,
       "10/2026 aparece duas vezes, com taxas diferentes: 1,07 % (Linha 1) e 1,08 % (Linha 2)."},
      {"a month not begun", lidos({{202610, 107}, {202611, 102}, {202612, 50}, {202701, 10}}), "", 0,
       "Linha 4: 01/2027 ainda não começou."},
      {"months older than the window are never compared", lidos({{199412, 300}, {202610, 107}}), "202610=107 ", 0,
       nullptr},
      {"none of the months compared", lidos({{199412, 300}}), "", 0,
       "Os dados lidos não trazem nenhum mês a partir de 08/2026"},
      {"no month at all", {}, "", 0, "Os dados lidos não trazem nenhum mês a partir de 08/2026"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const Plano p = planeja(c.lidos, base, hoje);
    // p.ultimo is set before any month is checked, so it stays 09/2026 even in refused cases.
    EXPECT_EQ(p.ultimo, 202609);
    if (c.recusa) {
      ASSERT_TRUE(p.recusa);
      EXPECT_NE(p.recusa->find(c.recusa), std::string::npos) << *p.recusa;
      // A refused case checks only its message, not the other fields of the plan.
      continue;
    }
    EXPECT_FALSE(p.recusa) << *p.recusa;
    EXPECT_EQ(meses(p.novos), c.novos);
    // 0 stands for no running month.
    EXPECT_EQ(p.em_curso.value_or(0), c.em_curso);
    std::string correcoes;
    for (const Correcao& k : p.correcoes)
      correcoes += std::to_string(k.mes) + ":" + std::to_string(k.nossa) + ">" + std::to_string(k.do_banco) + " ";
    EXPECT_EQ(correcoes, c.correcoes);
  }
  // With an empty base, the plan is refused before any month read is looked at.
  EXPECT_TRUE(planeja(lidos({{202610, 107}}), {}, hoje).recusa);  // no SELIC at all
}

// The first month asked of the service is the later of the window start and the first stored
// month.
TEST(SelicSeries, ServiceAddressFromTheFirstMonthCompared) {
  MesesDaBase ano;
  for (std::int32_t m = 202501; m <= 202609; m = mes_seguinte(m)) ano[m] = 100;
  // 202501 to 202609 is 21 months. The latest twelve end at 202609 and so start at 202510.
  EXPECT_EQ(primeiro_mes_pedido(ano), 202510);  // the latest twelve months
  EXPECT_EQ(primeiro_mes_pedido({{202608, 109}, {202609, 108}}), 202608);
  // meses_antes crosses the year: 202610 back 11 months is 202511, which is later than 202401, so
  // the window start wins.
  EXPECT_EQ(primeiro_mes_pedido({{202401, 1}, {202610, 1}}), 202511);  // across a year
  // The query starts on the first day of the month given. Blanks and trailing slashes of the base
  // are dropped before the fixed path is added, as the second address shows.
  EXPECT_EQ(endereco_da_serie(kEnderecoServico, 202610)->toString(),
            "https://api.bcb.gov.br/dados/serie/bcdata.sgs.4390/dados?formato=json&dataInicial=01/10/2026");
  EXPECT_EQ(endereco_da_serie(" http://espelho.local:8080/bcb/ ", 202701)->toString(),
            "http://espelho.local:8080/bcb/dados/serie/bcdata.sgs.4390/dados?formato=json&dataInicial=01/01/2027");
  // Refused: an empty text, a host with no scheme, schemes other than http and https, and a base
  // that already has a query.
  for (const char* ruim : {"", "api.bcb.gov.br", "ftp://api.bcb.gov.br", "file:///etc", "https://x?y=1"})
    EXPECT_FALSE(endereco_da_serie(ruim, 202610)) << ruim;
  EXPECT_EQ(mes_seguinte(202612), 202701);
  EXPECT_EQ(texto_fator(107), "1,0107");
  EXPECT_EQ(texto_fator(999), "1,0999");
  // The two sides are equal because both round the same quotient, 10107/10000, to the nearest
  // double.
  EXPECT_EQ(fator(107), 1.0107);  // the double that the table's "1.0107" reads as
}

// A stored factor is read back rounded to its four decimals: cut, 1.0332
// (1.03319999...) would read as 3,31 %.
TEST(SelicSeries, StoredFactorsReadBackRounded) {
  // Both factors come back to their exact hundredths despite their binary error.
  EXPECT_EQ(centesimos_do_fator(1.0332), 332);
  EXPECT_EQ(centesimos_do_fator(1.0107), 107);
  // Round trip over the whole valid range, 1 to 999.
  for (int c = 1; c < 1000; ++c) EXPECT_EQ(centesimos_do_fator(fator(c)), c) << c;
  // 1.0 and 0.99 give zero or less, 1.1 and 1.5 give ten percent or more, and 1.01075 has a fifth
  // decimal.
  for (double ruim : {1.0, 0.99, 1.1, 1.5, 1.01075})
    EXPECT_FALSE(centesimos_do_fator(ruim)) << ruim;
}

}  // namespace
}  // namespace pelorn::shell::selic
