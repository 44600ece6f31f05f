#include "program/shell/database_access.h"

#include "platform/database_failures.h"
#include "platform/messages.h"
#include "program/shell/state.h"

namespace pelorn::shell {
namespace {

bool nome_de_tabela(std::string_view fonte) {
  if (fonte.empty()) return false;
  for (char c : fonte)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

const std::string& titulo() { return titulo_mensagens(); }

}  // namespace

std::string texto_conexao() {
  return "Provider=SQLite;Data Source=" + estado().dados_usuario + "/" + kArquivoBanco + ";";
}

void mostra_erro(const std::exception& erro) {
  const DbFailureReport falha = db_failure_report(erro);
  message_box(titulo(), std::to_string(falha.number) + " - " + falha.description, MsgIcon::None, MsgButtons::Ok);
}

bool abre_banco(std::optional<Connection>& cn) {
  try {
    cn.reset();
    cn.emplace(texto_conexao(), OpenMode::ReadWrite);
    return true;
  } catch (const std::exception& e) {
    cn.reset();
    mostra_erro(e);
    return false;
  }
}

bool fecha_banco(std::optional<Connection>& cn) {
  cn.reset();
  return true;
}

bool abre_tabela(std::string_view fonte, Connection& cn, std::optional<Recordset>& rs,
                 const std::vector<Variant>& parametros) {
  try {
    rs.reset();
    if (nome_de_tabela(fonte))
      rs.emplace(cn, "SELECT * FROM \"" + std::string(fonte) + "\"", parametros);
    else
      rs.emplace(cn, fonte, parametros);
    return true;
  } catch (const std::exception& e) {
    rs.reset();
    mostra_erro(e);
    return false;
  }
}

bool fecha_tabela(std::optional<Recordset>& rs) {
  rs.reset();
  return true;
}

bool executa_sql(std::string_view sql, Connection& cn, const std::vector<Variant>& parametros) {
  try {
    cn.execute(sql, parametros);
    return true;
  } catch (const std::exception& e) {
    mostra_erro(e);
    return false;
  }
}

}  // namespace pelorn::shell
