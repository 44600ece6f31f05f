#include "program/slip_screens/receita_row.h"

#include "platform/texts.h"
#include "program/shell/database_access.h"
#include "program/shell/reference_tables.h"

namespace pelorn::slip {
namespace {

int inteiro(const Recordset& rs, std::string_view coluna) {
  return rs.is_null(coluna) ? 0 : static_cast<int>(rs.number(coluna));
}

}  // namespace

Leitura le_receita(Connection& cn, std::string_view codigo, LinhaReceita& linha) {
  std::optional<Recordset> rs;
  if (!shell::abre_tabela(shell::sql::kReceitaPorCodigo, cn, rs, {Variant(std::string(codigo))}))
    return Leitura::Falha;
  Leitura r = Leitura::SemLinha;
  try {
    if (!rs->eof()) {
      linha = {};
      linha.cd_receita = rs->text("CD_RECEITA");
      linha.nm_nome_referencia = std::string(trim_blanks(rs->text("NM_NOME_REFERENCIA")));
      linha.nm_rec_resumido = rs->text("NM_REC_RESUMIDO");
      if (!rs->is_null("CD_TRIBUTO") && !rs->text("CD_TRIBUTO").empty()) linha.cd_tributo = rs->text("CD_TRIBUTO");
      linha.dt_extin_receita = rs->is_null("DT_EXTIN_RECEITA") || rs->text("DT_EXTIN_RECEITA").empty()
                                   ? std::nullopt
                                   : rs->date("DT_EXTIN_RECEITA");
      linha.in_uso_pelorn_auto = inteiro(*rs, "IN_USO_PELORN_AUTO");
      linha.in_cpf_cnpj = inteiro(*rs, "IN_CPF_CNPJ");
      linha.cd_receita_valor = inteiro(*rs, "CD_Receita_Valor");
      linha.cd_cnpj_matriz = inteiro(*rs, "cd_cnpj_matriz");
      r = Leitura::Lida;
    }
  } catch (const std::exception& e) {
    shell::mostra_erro(e);
    r = Leitura::Falha;
  }
  if (!shell::fecha_tabela(rs)) return Leitura::Falha;
  return r;
}

Leitura le_receita(std::string_view codigo, LinhaReceita& linha) {
  std::optional<Connection> cn;
  if (!shell::abre_banco(cn)) return Leitura::Falha;
  const Leitura r = le_receita(*cn, codigo, linha);
  if (!shell::fecha_banco(cn)) return Leitura::Falha;
  return r;
}

Leitura le_domicilio(Connection& cn, std::string& domicilio) {
  domicilio.clear();
  std::optional<Recordset> rs;
  if (!shell::abre_tabela(shell::sql::kPersonalizacao, cn, rs)) return Leitura::Falha;
  std::string cd_mun;
  try {
    if (rs->eof()) {
      shell::fecha_tabela(rs);
      return Leitura::SemLinha;
    }
    cd_mun = rs->text("cd_mun");
  } catch (const std::exception& e) {
    shell::mostra_erro(e);
    return Leitura::Falha;
  }
  if (!cd_mun.empty()) {
    std::optional<Recordset> mun;
    if (!shell::abre_tabela(shell::sql::kMunicipioPorCodigo, cn, mun, {Variant(utf8_left(cd_mun, 4))}))
      return Leitura::Falha;
    try {
      if (!mun->eof()) domicilio = mun->text("NM_MUNICIPIO");
    } catch (const std::exception& e) {
      shell::mostra_erro(e);
      return Leitura::Falha;
    }
    if (!shell::fecha_tabela(mun)) return Leitura::Falha;
  }
  if (!shell::fecha_tabela(rs)) return Leitura::Falha;
  return Leitura::Lida;
}

}  // namespace pelorn::slip
