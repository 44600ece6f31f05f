// Access to the working copy of the reference database.
//
// Every database use of the program follows one pattern: open a connection
// of its own (abre_banco), open a result (abre_tabela) with its values bound
// as parameters, read it, close the result (fecha_tabela) and then the
// connection (fecha_banco). Each routine reports its own failure in one
// message box (number, " - ", description: the database failure's own
// number and text, with the engine's words) and answers false; a caller
// that gets false simply leaves its database work undone, and says nothing
// more about it.
//
// A result behaves as a forward-only, read-only record set. Callers that
// need the last row or a count ask the database for it in the query.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/database.h"
#include "platform/variant.h"

namespace pelorn::shell {

// The database file name in the data folders.
constexpr const char* kArquivoBanco = "PelornVD.db";

// The message of a database that cannot be read at start; the program ends.
constexpr const char* kMensagemErroAbertura = "Erro na abertura do banco de dados";

// "Provider=SQLite;Data Source=" + dados_usuario + "/PelornVD.db;"
std::string texto_conexao();

bool abre_banco(std::optional<Connection>& cn);
bool fecha_banco(std::optional<Connection>& cn);

// The source is an SQL statement or a bare table name (letters, digits and
// '_'), which reads the whole table.
bool abre_tabela(std::string_view fonte, Connection& cn, std::optional<Recordset>& rs,
                 const std::vector<Variant>& parametros = {});
bool fecha_tabela(std::optional<Recordset>& rs);

// Runs one statement that returns no rows, with bound parameters.
bool executa_sql(std::string_view sql, Connection& cn, const std::vector<Variant>& parametros = {});

// The data-access message: number, " - ", description, the number and
// text of the kind of database failure (platform/database_failures.h) with
// the engine's words in parentheses.
void mostra_erro(const std::exception& erro);

}  // namespace pelorn::shell
