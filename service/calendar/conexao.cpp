#include "service/calendar/conexao.h"

namespace pelorn::servico {

namespace {

std::optional<pelorn::Connection>& conexao_da_thread() noexcept {
  thread_local std::optional<pelorn::Connection> conexao;
  return conexao;
}

}  // namespace

std::string& STRING_CONEXAO() noexcept {
  thread_local std::string texto;
  return texto;
}

pelorn::Connection& Conexao_BD() {
  auto& conexao = conexao_da_thread();
  if (!conexao) throw pelorn::DbError(pelorn::DbError::kNotFromEngine, "A conexão com o banco de dados não está aberta.");
  return *conexao;
}

bool conexao_aberta() noexcept { return conexao_da_thread().has_value(); }

ConexaoServico::ConexaoServico() {
  auto& conexao = conexao_da_thread();
  // Open first: when it fails nothing has changed.
  pelorn::Connection nova(STRING_CONEXAO());
  // One read transaction for the whole call: the reference data stays the
  // same under its lookups, and the file is locked once instead of at every
  // query. Closing the connection ends it.
  nova.execute_script("BEGIN");
  anterior_ = std::move(conexao);
  conexao.emplace(std::move(nova));
}

ConexaoServico::~ConexaoServico() {
  auto& conexao = conexao_da_thread();
  conexao.reset();
  if (anterior_) conexao.emplace(std::move(*anterior_));
}

}  // namespace pelorn::servico
