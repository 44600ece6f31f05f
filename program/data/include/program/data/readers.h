// Typed readers of the working copy of the reference database: every screen
// and dialog reads its rows through these, never through record sets of its
// own. Each reader opens a connection of its own, binds its values as
// parameters, reads and closes on every path.
//
// A reader shows no message: it answers what it read, or the database
// failure that stopped it, which the caller shows once (mostra_erro) before
// leaving its work undone. A row that is not there is no failure: the
// single-row readers answer an empty optional.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dates.h"
#include "program/data/database_access.h"

namespace pelorn::shell {

// A due-date rule of the automatic calculation (a row of
// Receita_Vencimento): its periodicity code and the first and last period
// it covers, as stored ("2008", "1/1997", "10/2008", "1/01/2008",
// "dd/mm/yyyy"); no last period: the rule has no end.
struct JanelaRegra {
  std::string periodicidade;
  std::optional<std::string> inicial;
  std::optional<std::string> final_;
};

// The personalisation row (the first row of Personalizacao).
struct Personalizacao {
  std::string cd_mun;
  std::string no_usuario;
  std::optional<int> cd_inicializacao;  // none when the column is empty
  bool in_barras = false;
};

struct Municipio {
  std::string codigo;  // CD_MUNICIPIO as stored
  std::string nome;    // NM_MUNICIPIO without blanks around it
  std::string uf;      // SG_UF without blanks around it
};

// A revenue code's row of Receita.
struct LinhaReceita {
  std::string cd_receita;
  std::string nm_receita;
  std::string nm_nome_referencia;         // trimmed; empty: no reference required
  std::string nm_rec_resumido;
  std::optional<std::string> cd_tributo;  // none when the column is empty
  std::optional<Serial> dt_extin_receita;
  std::optional<int> in_uso_pelorn_auto;  // none when the column is empty
  int in_cpf_cnpj = 0;
  int cd_receita_valor = 0;
  int cd_cnpj_matriz = 0;
  bool in_multa_isolada = false;
  bool in_lancamento_ofic = false;
  bool in_cpf_1_91 = false;  // whether the identifier ending in 1-91 may pay the code
};

// A line of the revenue lookup list.
struct ReceitaListada {
  std::string codigo;
  std::string nome;  // as stored
};

// First and last date of an index series; none when the series is empty.
struct LimitesSerie {
  std::optional<Serial> primeira;
  std::optional<Serial> ultima;
};

struct ValorIndice {
  Serial data;
  double valor;
};

// ---- Personalizacao -------------------------------------------------------

Lido<std::optional<Personalizacao>> le_personalizacao();
// Whether the row exists; the query fails on a file that is no readable
// database, even one that opened without complaint.
Lido<bool> tem_personalizacao();
// Writes the row (user name and municipality code), updating the first row
// or inserting it when the table is empty.
Lido<bool> grava_linha_personalizacao(std::string_view no_usuario, std::string_view cd_mun);
Lido<bool> grava_impressao_barras(bool com_barras);

// ---- Municipios -----------------------------------------------------------

Lido<std::optional<Municipio>> le_municipio(std::string_view codigo);
Lido<std::vector<std::string>> le_ufs();  // without blanks around them
Lido<std::vector<Municipio>> le_municipios_da_uf(std::string_view uf);  // in stored order
// The tax domicile: NM_MUNICIPIO of the installation's municipality (the
// first four characters of the personalisation's cd_mun), empty when
// cd_mun is empty or the municipality is unknown; none when there is no
// personalisation row.
Lido<std::optional<std::string>> le_domicilio();

// ---- Receita, Receita_Vencimento -----------------------------------------

Lido<std::optional<LinhaReceita>> le_receita(std::string_view codigo);
// The revenue codes of the lookup: those of the automatic calculation
// whose IN_CPF_CNPJ is not `excluido`, by code or by name as stored.
Lido<std::vector<ReceitaListada>> le_receitas_da_consulta(int excluido, bool por_nome);
// The distinct IN_PERIODICIDADE codes of the revenue code's due dates.
Lido<std::vector<std::string>> le_periodicidades(std::string_view codigo);
// The revenue code's due-date rules (their periodicity and window).
Lido<std::vector<JanelaRegra>> le_janelas_regras(std::string_view codigo);

// ---- Historico_Indices ----------------------------------------------------

Lido<std::vector<std::string>> le_siglas_indices();
Lido<LimitesSerie> le_limites_serie(std::string_view sigla);
// The last payment date that the SELIC series of the working database
// allows (limite_selic_de of its last month): no date when the database
// holds no SELIC (the caller shows kSemSelicNoBanco), or the database
// failure, which the caller shows.
Lido<std::optional<Serial>> data_limite_selic();
// Values from `inicio` up to `fim` (to the end of the series without one),
// by date.
Lido<std::vector<ValorIndice>> le_valores_indice(std::string_view sigla, Serial inicio, std::optional<Serial> fim);

}  // namespace pelorn::shell
