// Access to the working copy of the reference database.
//
// Every database use of the program opens a connection of its own
// (abre_banco), opens a result (abre_tabela) with its values bound as
// parameters and reads it; both close when they go out of scope. None of
// these routines shows a message: each answers what it opened or the
// failure, and the caller shows that failure once (mostra_erro: number,
// " - ", description: the database failure's own number and text) and
// leaves its database work undone, saying nothing more about it.
//
// A result behaves as a forward-only, read-only record set. Callers that
// need the last row or a count ask the database for it in the query.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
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

// What a database routine or reader answers: the value, or the failure
// that stopped it (any failure arrives as a DbError; one that did not come
// from the engine carries DbError::kNotFromEngine).
template <class T>
class Lido {
 public:
  Lido(T valor) : valor_(std::move(valor)) {}       // NOLINT: a routine returns its value as is
  Lido(DbError falha) : falha_(std::move(falha)) {}  // NOLINT
  bool falhou() const { return falha_.has_value(); }
  const DbError& falha() const { return *falha_; }
  const T& operator*() const& { return *valor_; }
  T& operator*() & { return *valor_; }
  // From a temporary, the value itself: `for (x : *le_...())` stays valid.
  T operator*() && { return std::move(*valor_); }
  const T* operator->() const { return &*valor_; }
  T* operator->() { return &*valor_; }

 private:
  std::optional<T> valor_;
  std::optional<DbError> falha_;
};

// A connection to the working copy; a missing file is a failure, never a
// new empty file.
Lido<Connection> abre_banco();

// The source is an SQL statement or a bare table name (letters, digits and
// '_'), which reads the whole table. The result stays where it was opened
// (a record set does not move), so it comes back owned by a pointer.
Lido<std::unique_ptr<Recordset>> abre_tabela(std::string_view fonte, Connection& cn, const std::vector<Variant>& parametros = {});

// Runs one statement that returns no rows, with bound parameters; the
// failure, if any.
std::optional<DbError> executa_sql(std::string_view sql, Connection& cn, const std::vector<Variant>& parametros = {});

// Any exception of a database use as the DbError it was, or as one not from
// the engine.
DbError como_falha(const std::exception& erro);

// The data-access message: number, " - ", description, the number and
// text of the kind of database failure (platform/database_failures.h). The
// engine's own words go to the standard error, never into the box.
void mostra_erro(const std::exception& erro);

}  // namespace pelorn::shell
