// The service's database connection, one per thread.
//
// How the others use it:
//  - The class sets `STRING_CONEXAO()` from its write-only property; each
//    service call (Chama_Calculo, ChamaCOTBDIASinuteis,
//    ApresentaVencimentos) then holds one `ConexaoServico` for its whole
//    run: it opens a new connection with that text and closes it when it
//    goes away, on every path (also when an error is raised).
//  - Lookups run their queries on `Conexao_BD()`, which raises
//    pelorn::DbError when no connection is open on this thread.
//  - The call reads inside one read transaction: the reference data cannot
//    change under it, and another connection cannot write to the file until
//    the call ends (the program writes only its personalisation row, never
//    during a service call).
//  - Tests that play the service open one the same way:
//      STRING_CONEXAO() = fixture.connection_text();
//      ConexaoServico conexao;
#pragma once

#include <optional>
#include <string>

#include "platform/database.h"

namespace pelorn::servico {

// The connection text of this thread.
std::string& STRING_CONEXAO() noexcept;

// This thread's open connection; DbError when none is open.
pelorn::Connection& Conexao_BD();
bool conexao_aberta() noexcept;

// Opens this thread's connection with STRING_CONEXAO for one service call
// and closes it when it goes away. A connection that was open before (a
// call made from inside another) is put back afterwards.
class ConexaoServico {
 public:
  ConexaoServico();
  ~ConexaoServico();
  ConexaoServico(const ConexaoServico&) = delete;
  ConexaoServico& operator=(const ConexaoServico&) = delete;

 private:
  std::optional<pelorn::Connection> anterior_;
};

}  // namespace pelorn::servico
