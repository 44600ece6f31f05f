// The rows the DARF screens read: a revenue code's row of Receita and the
// installation's tax domicile. Values are bound, never pasted into SQL.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/database.h"
#include "platform/dates.h"

namespace pelorn::slip {

struct LinhaReceita {
  std::string cd_receita;
  std::string nm_nome_referencia;       // trimmed; empty: no reference required
  std::string nm_rec_resumido;
  std::optional<std::string> cd_tributo;  // none when the column is empty
  std::optional<Serial> dt_extin_receita;
  int in_uso_pelorn_auto = 0;
  int in_cpf_cnpj = 0;
  int cd_receita_valor = 0;
  int cd_cnpj_matriz = 0;
};

enum class Leitura { Falha, SemLinha, Lida };

// Reads the code's row on an open connection; a failure has been reported.
Leitura le_receita(Connection& cn, std::string_view codigo, LinhaReceita& linha);
// The same on a connection of its own.
Leitura le_receita(std::string_view codigo, LinhaReceita& linha);

// The tax domicile: NM_MUNICIPIO of the installation's municipality (the
// first four characters of Personalizacao.cd_mun), empty when cd_mun is
// empty or the municipality is unknown. SemLinha: Personalizacao is empty.
Leitura le_domicilio(Connection& cn, std::string& domicilio);

}  // namespace pelorn::slip
