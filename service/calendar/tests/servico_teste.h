// Plays the calculation service around the calendar: a fixture database,
// the connection text, one open service connection and a fresh state record
// holding the place (state, municipality) and the kind of debt record.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/testing/fixture_db.h"
#include "service/calendar/conexao.h"
#include "service/calendar/dados_calculo.h"

namespace pelorn::servico::teste {

struct Lugar {
  std::string uf = "SP";
  std::string municipio = "7107";
  std::int32_t tipo_debito = 0;  // E_CD_IDENT_TIPO_CT
};

class ServicoDeTeste {
 public:
  explicit ServicoDeTeste(pelorn::testing::FixtureDb banco, const Lugar& lugar = {}) : banco_(std::move(banco)) {
    dados() = Dados_Calculo{};
    dados().E_CD_UF = lugar.uf;
    dados().E_CD_MUNICIPIO = lugar.municipio;
    dados().E_CD_IDENT_TIPO_CT = lugar.tipo_debito;
    STRING_CONEXAO() = banco_.connection_text();
    conexao_.emplace();
  }
  // A service with the given SQL rows (empty: weekends are the only
  // non-business days).
  static ServicoDeTeste com(std::string_view sql = {}, const Lugar& lugar = {}) {
    return ServicoDeTeste(pelorn::testing::FixtureDb(sql), lugar);
  }
  static ServicoDeTeste do_arquivo(const char* arquivo, const Lugar& lugar = {}) {
    return ServicoDeTeste(pelorn::testing::FixtureDb::from_file(std::string("service/calendar/tests/") + arquivo), lugar);
  }
  ~ServicoDeTeste() { conexao_.reset(); }

  const pelorn::testing::FixtureDb& banco() const { return banco_; }

 private:
  pelorn::testing::FixtureDb banco_;
  std::optional<ConexaoServico> conexao_;
};

}  // namespace pelorn::servico::teste
