/*
 * Opens connections, results and statements on the user's working database and turns every
 * exception into a DbError value rather than letting it escape. mostra_erro is the single point
 * where a failure reaches the user.
 */
#include "program/data/database_access.h"

#include <cstdio>

#include "platform/database_failures.h"
#include "platform/messages.h"
#include "program/data/state.h"

namespace pelorn::shell {
namespace {

// Only a non-empty run of ASCII letters, digits and '_' passes. Such a name can be quoted into
// SELECT unchanged; anything else, such as text with spaces, is run as SQL.
bool nome_de_tabela(std::string_view fonte) {
  if (fonte.empty()) return false;
  for (char c : fonte)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

const std::string& titulo() { return titulo_mensagens(); }

}  // namespace

std::string texto_conexao() {
  // Built from the program-wide state, so dados_usuario must be set before any database use.
  return "Provider=SQLite;Data Source=" + estado().dados_usuario + "/" + kArquivoBanco + ";";
}

void mostra_erro(const std::exception& erro) {
  // The box shows the number and description; the engine's text goes only to stderr.
  const DbFailureReport falha = db_failure_report(erro);
  // The engine's words are for whoever looks into a fault, not the user.
  std::fprintf(stderr, "database failure %d: %s\n", falha.number, falha.engine_words.c_str());
  message_box(titulo(), std::to_string(falha.number) + " - " + falha.description, MsgIcon::None, MsgButtons::Ok);
}

DbError como_falha(const std::exception& erro) {
  // A DbError is passed on as it is; any other exception keeps its what() text under
  // kNotFromEngine.
  if (const auto* db = dynamic_cast<const DbError*>(&erro)) return *db;
  return DbError(DbError::kNotFromEngine, erro.what());
}

Lido<Connection> abre_banco() {
  try {
    // The Connection becomes a Lido through its converting constructor. Catching here means
    // callers test falhou() and never see a throw.
    return Connection(texto_conexao(), OpenMode::ReadWrite);
  } catch (const std::exception& e) {
    return como_falha(e);
  }
}

Lido<std::unique_ptr<Recordset>> abre_tabela(std::string_view fonte, Connection& cn,
                                              const std::vector<Variant>& parametros) {
  try {
    if (nome_de_tabela(fonte))
      return std::make_unique<Recordset>(cn, "SELECT * FROM \"" + std::string(fonte) + "\"", parametros);
    return std::make_unique<Recordset>(cn, fonte, parametros);
  } catch (const std::exception& e) {
    return como_falha(e);
  }
}

std::optional<DbError> executa_sql(std::string_view sql, Connection& cn, const std::vector<Variant>& parametros) {
  try {
    cn.execute(sql, parametros);
    return std::nullopt;
  } catch (const std::exception& e) {
    return como_falha(e);
  }
}

}  // namespace pelorn::shell
