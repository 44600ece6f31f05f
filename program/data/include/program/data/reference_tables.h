// The reference tables as the program reads them: the query texts, each
// with its values bound as parameters (the readers in readers.h run them).
//
// Tables: Personalizacao (one row: municipality, user name, start window,
// bar-code choice), Municipios, Receita, Receita_Vencimento and
// Historico_Indices. The program writes nothing but the personalisation row.
#pragma once

#include <string>
#include <string_view>

namespace pelorn::shell::sql {

// Personalizacao: every reader takes the first row.
inline constexpr const char* kPersonalizacao = "SELECT * FROM Personalizacao ORDER BY rowid";
inline constexpr const char* kGravaBarras = "UPDATE Personalizacao SET IN_BARRAS = ?";
inline constexpr const char* kNovaPersonalizacao =
    "INSERT INTO Personalizacao (cd_inicializacao, in_barras, no_usuario, cd_mun, pe_multa_padrao) "
    "VALUES (1, 1, ?, ?, 100)";
inline constexpr const char* kAtualizaPersonalizacao =
    "UPDATE Personalizacao SET no_usuario = ?, cd_mun = ?, pe_multa_padrao = 100 "
    "WHERE rowid = (SELECT MIN(rowid) FROM Personalizacao)";

// Municipios
inline constexpr const char* kMunicipioPorCodigo = "SELECT * FROM Municipios WHERE CD_MUNICIPIO = ?";
inline constexpr const char* kUfs = "SELECT DISTINCT SG_UF FROM Municipios ORDER BY SG_UF";
inline constexpr const char* kMunicipiosDaUf = "SELECT * FROM Municipios WHERE SG_UF = ? ORDER BY rowid";

// Receita
inline constexpr const char* kReceitaPorCodigo = "SELECT * FROM Receita WHERE CD_RECEITA = ?";
// Lookup list: the bound value is the IN_CPF_CNPJ that the person type
// excludes (2 for individuals, 1 for companies).
inline constexpr const char* kReceitasPorCodigo =
    "SELECT * FROM Receita WHERE IN_CPF_CNPJ <> ? AND IN_USO_PELORN_AUTO <> 0 ORDER BY CD_RECEITA";
inline constexpr const char* kReceitasPorNome =
    "SELECT * FROM Receita WHERE IN_CPF_CNPJ <> ? AND IN_USO_PELORN_AUTO <> 0 ORDER BY NM_RECEITA";

// Receita_Vencimento
inline constexpr const char* kPeriodicidadesDaReceita =
    "SELECT DISTINCT CD_RECEITA, IN_PERIODICIDADE FROM Receita_Vencimento WHERE CD_RECEITA = ?";
inline constexpr const char* kRegrasDaReceita =
    "SELECT IN_PERIODICIDADE, Periodo_Inicial, Periodo_Final FROM Receita_Vencimento WHERE CD_RECEITA = ? "
    "ORDER BY rowid";

// Historico_Indices
inline constexpr const char* kSerieSelic = "SELECT * FROM Historico_Indices WHERE SG_INDICE = ? ORDER BY DT_INDICE";
inline constexpr const char* kSiglasIndices = "SELECT DISTINCT SG_INDICE FROM Historico_Indices";
inline constexpr const char* kLimitesSerie =
    "SELECT MIN(DT_INDICE) AS primeira, MAX(DT_INDICE) AS ultima FROM Historico_Indices WHERE SG_INDICE = ?";
inline constexpr const char* kValoresNoPeriodo =
    "SELECT DT_INDICE, VL_INDICE_SER_HIST FROM Historico_Indices "
    "WHERE DT_INDICE >= ? AND DT_INDICE <= ? AND SG_INDICE = ? ORDER BY DT_INDICE";
inline constexpr const char* kValoresDesde =
    "SELECT DT_INDICE, VL_INDICE_SER_HIST FROM Historico_Indices "
    "WHERE DT_INDICE >= ? AND SG_INDICE = ? ORDER BY DT_INDICE";

}  // namespace pelorn::shell::sql

namespace pelorn::shell {

// Key for alphabetical lists of Portuguese names: case and accents set
// aside, so "Água Branca" sorts among the A's.
std::string chave_alfabetica(std::string_view nome);

}  // namespace pelorn::shell
