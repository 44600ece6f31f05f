#include "service/calendar/indices.h"

#include "platform/numbers.h"
#include "platform/texts.h"
#include "service/calendar/datas.h"
#include "service/calendar/erro_calculo.h"

namespace pelorn::servico {

namespace {

using pelorn::Recordset;
using pelorn::Serial;
using pelorn::Variant;

// Values of the INPC by month, whatever the year; the table is never asked.
struct InpcDoMes {
  int mes;
  double valor;
};
constexpr InpcDoMes kInpc[] = {
    {7, 3778.6484},   // July
    {8, 4368.8733},   // August
    {9, 5051.2913},   // September
    {10, 6116.1035},  // October
    {11, 7735.6477},  // November
};
constexpr double kInpcOutrosMeses = 9603.8066;

// UFIR values fixed outside the years the table covers.
constexpr std::int32_t kUfirFixaDesde = 19970101;
constexpr double kUfirDesde1997 = 0.9108;
constexpr std::int32_t kUfirFixaAntes = 19920101;
constexpr double kUfirAntes1992 = 597.06;

// Before this day indexes are looked up on the first day of the month.
constexpr std::int32_t kIndicesDiarios = 19890701;

}  // namespace

std::int16_t Busca_Indice(pelorn::Connection& conexao, const Variant& data, const std::string& sigla, double& valor) {
  Serial dia = exige_data(data, "a data do índice");
  const auto ymd = pelorn::ymd_of(dia);
  if (pelorn::to_yyyymmdd(dia) < kIndicesDiarios) dia = constroi_data(ymd.year, ymd.month, 1);
  const std::int32_t consulta = pelorn::to_yyyymmdd(dia);

  const std::string_view aparada = pelorn::trim_blanks(sigla);
  if (aparada == "INPC") {
    valor = kInpcOutrosMeses;
    for (const auto& linha : kInpc)
      if (linha.mes == ymd.month) valor = linha.valor;
    return 0;
  }
  if (aparada == "UFIR" && consulta >= kUfirFixaDesde) {
    valor = kUfirDesde1997;
    return 0;
  }
  if (aparada == "UFIR" && consulta < kUfirFixaAntes) {
    valor = kUfirAntes1992;
    return 0;
  }

  Recordset rs(conexao,
               "SELECT DT_INDICE, SG_INDICE, vl_indice_ser_hist FROM Historico_Indices "
               "WHERE SG_INDICE = ?1 AND DT_INDICE = ?2 ORDER BY rowid LIMIT 1",
               {Variant(sigla), Variant(pelorn::format_iso_date(dia))});
  if (rs.eof()) {
    throw ErroCalculo(kErroIndiceNaoEncontrado,
                      "Índice " + sigla + " não encontrado para " + pelorn::format_ddmmyyyy(dia));
  }
  if (rs.is_null("vl_indice_ser_hist")) {
    throw ErroCalculo(kErroUsoInvalidoDeNulo, "O índice " + sigla + " de " + pelorn::format_ddmmyyyy(dia) +
                                                  " está sem valor na tabela Historico_Indices");
  }
  valor = rs.number("vl_indice_ser_hist");
  return 0;
}

std::int16_t Busca_Mensagem_Erro(pelorn::Connection& conexao, const std::int16_t& numero, std::string& mensagem) {
  Recordset rs(conexao,
               "SELECT CodigoErro, mensagemerro FROM Erros_Calculo WHERE CodigoErro = ?1 ORDER BY rowid LIMIT 1",
               {Variant(static_cast<int>(numero))});
  if (rs.eof()) return numero;
  const auto codigo = rs.field("CodigoErro");
  std::string texto_codigo;
  if (auto n = codigo.as_number())
    texto_codigo = pelorn::format_number(*n, "0");
  else if (const std::string* t = codigo.as_text())
    texto_codigo = *t;
  mensagem = texto_codigo + " - " + rs.text("mensagemerro");
  return 0;
}

Variant Ultima_Data_Selic(pelorn::Connection& conexao) {
  Recordset rs(conexao, "SELECT MAX(DT_INDICE) AS ult_data FROM Historico_Indices WHERE SG_INDICE = 'SELIC'");
  const auto ultima = rs.eof() ? std::nullopt : rs.date("ult_data");
  if (!ultima) {
    throw ErroCalculo(kErroUsoInvalidoDeNulo,
                      "Não há valores da SELIC na tabela Historico_Indices: a data limite dos pagamentos não pode "
                      "ser calculada");
  }
  const auto ymd = pelorn::ymd_of(*ultima);
  return Variant::date(constroi_data(ymd.year, ymd.month + 2, 0));
}

bool Receita_Usa_Selic(pelorn::Connection& conexao, const std::int16_t& receita) {
  const std::string texto = "0000" + std::to_string(receita);
  Recordset rs(conexao, "SELECT CD_Receita_Selic FROM Receita WHERE CD_RECEITA = ?1 ORDER BY rowid LIMIT 1",
               {Variant(texto.substr(texto.size() - 4))});
  if (rs.eof()) return true;
  return !rs.is_null("CD_Receita_Selic") && rs.number("CD_Receita_Selic") == 1;
}

}  // namespace pelorn::servico
