/*
 * Reads and writes the working copy's rows that the screens need: personalisation, municipalities,
 * tax codes and their rules, and index series. Every call opens its own connection through
 * na_conexao and hands back a Lido, holding either the value or the database failure, so no call
 * throws and no connection outlives its call. Reading a missing row gives an empty optional or a
 * default value, which is not a failure.
 */
#include "program/data/readers.h"

#include <exception>

#include "platform/texts.h"
#include "platform/variant.h"
#include "program/data/database_access.h"
#include "program/texts/date_texts.h"
#include "program/data/reference_tables.h"

namespace pelorn::shell {
namespace {

// Runs `le` on a connection of its own to the working copy; any failure
// comes back as the database error it was.
template <class F>
auto na_conexao(F&& le) -> Lido<decltype(le(std::declval<Connection&>()))> {
  // A connection that cannot be opened comes back as its failure, and `le` never runs.
  auto cn = abre_banco();
  if (cn.falhou()) return cn.falha();
  try {
    return le(*cn);
  } catch (const std::exception& e) {
    // Only std::exception is turned into a failure; anything else thrown passes through.
    return como_falha(e);
  }
}

int inteiro(const Recordset& rs, std::string_view coluna) {
  // A NULL column reads as 0, and a fractional number is cut to its integer part.
  return rs.is_null(coluna) ? 0 : static_cast<int>(rs.number(coluna));
}

bool vazia(const Recordset& rs, std::string_view coluna) {
  return rs.is_null(coluna) || rs.text(coluna).empty();
}

std::vector<std::string> textos(Recordset rs, std::string_view coluna) {
  // The recordset is taken by value and read to its end, one text per row, in the query's order.
  std::vector<std::string> r;
  for (; !rs.eof(); rs.move_next()) r.push_back(rs.text(coluna));
  return r;
}

}  // namespace

Lido<std::optional<Personalizacao>> le_personalizacao() {
  return na_conexao([](Connection& cn) -> std::optional<Personalizacao> {
    Recordset rs(cn, sql::kPersonalizacao);
    // Only the first row is read, and no row at all gives nullopt rather than a failure.
    if (rs.eof()) return std::nullopt;
    Personalizacao p;
    p.cd_mun = rs.text("cd_mun");
    p.no_usuario = rs.text("no_usuario");
    // A NULL cd_inicializacao leaves the field as Personalizacao's default.
    if (!rs.is_null("cd_inicializacao")) p.cd_inicializacao = static_cast<int>(rs.number("cd_inicializacao"));
    p.in_barras = rs.boolean("in_barras");
    return p;
  });
}

Lido<bool> tem_personalizacao() {
  return na_conexao([](Connection& cn) { return !Recordset(cn, sql::kPersonalizacao).eof(); });
}

Lido<bool> grava_linha_personalizacao(std::string_view no_usuario, std::string_view cd_mun) {
  return na_conexao([&](Connection& cn) {
    // An existing row is updated, otherwise one is inserted. Both statements take no_usuario first
    // and cd_mun second.
    const bool existe = !Recordset(cn, sql::kPersonalizacao).eof();
    cn.execute(existe ? sql::kAtualizaPersonalizacao : sql::kNovaPersonalizacao,
               {Variant(std::string(no_usuario)), Variant(std::string(cd_mun))});
    return true;
  });
}

Lido<bool> grava_impressao_barras(bool com_barras) {
  return na_conexao([&](Connection& cn) {
    cn.execute(sql::kGravaBarras, {Variant(com_barras)});
    return true;
  });
}

Lido<std::optional<Municipio>> le_municipio(std::string_view codigo) {
  return na_conexao([&](Connection& cn) -> std::optional<Municipio> {
    Recordset rs(cn, sql::kMunicipioPorCodigo, {Variant(std::string(codigo))});
    if (rs.eof()) return std::nullopt;
    // The name and state are trimmed of blanks, while the code is kept as stored.
    return Municipio{rs.text("CD_MUNICIPIO"), std::string(trim_blanks(rs.text("NM_MUNICIPIO"))),
                     std::string(trim_blanks(rs.text("SG_UF")))};
  });
}

Lido<std::vector<std::string>> le_ufs() {
  return na_conexao([](Connection& cn) {
    std::vector<std::string> ufs = textos(Recordset(cn, sql::kUfs), "SG_UF");
    for (std::string& uf : ufs) uf = std::string(trim_blanks(uf));
    return ufs;
  });
}

Lido<std::vector<Municipio>> le_municipios_da_uf(std::string_view uf) {
  return na_conexao([&](Connection& cn) {
    std::vector<Municipio> lista;
    for (Recordset rs(cn, sql::kMunicipiosDaUf, {Variant(std::string(uf))}); !rs.eof(); rs.move_next())
      lista.push_back({rs.text("CD_MUNICIPIO"), std::string(trim_blanks(rs.text("NM_MUNICIPIO"))),
                       std::string(trim_blanks(rs.text("SG_UF")))});
    return lista;
  });
}

Lido<std::optional<std::string>> le_domicilio() {
  return na_conexao([](Connection& cn) -> std::optional<std::string> {
    Recordset rs(cn, sql::kPersonalizacao);
    // Three outcomes: nullopt when there is no personalisation row, an empty string when cd_mun is
    // empty or names no municipality, and otherwise the municipality's name, untrimmed.
    if (rs.eof()) return std::nullopt;
    const std::string cd_mun = rs.text("cd_mun");
    if (cd_mun.empty()) return std::string();
    // Only the first 4 characters of cd_mun are looked up, so a cd_mun of "71075" is searched as
    // "7107".
    Recordset mun(cn, sql::kMunicipioPorCodigo, {Variant(utf8_left(cd_mun, 4))});
    return mun.eof() ? std::string() : mun.text("NM_MUNICIPIO");
  });
}

Lido<std::optional<LinhaReceita>> le_receita(std::string_view codigo) {
  return na_conexao([&](Connection& cn) -> std::optional<LinhaReceita> {
    Recordset rs(cn, sql::kReceitaPorCodigo, {Variant(std::string(codigo))});
    if (rs.eof()) return std::nullopt;
    LinhaReceita l;
    l.cd_receita = rs.text("CD_RECEITA");
    l.nm_receita = rs.text("NM_RECEITA");
    // Of the text columns, only the reference name is trimmed.
    l.nm_nome_referencia = std::string(trim_blanks(rs.text("NM_NOME_REFERENCIA")));
    l.nm_rec_resumido = rs.text("NM_REC_RESUMIDO");
    // The optional fields stay unset when their column is NULL or empty text. The integer fields
    // below read 0 when NULL.
    if (!vazia(rs, "CD_TRIBUTO")) l.cd_tributo = rs.text("CD_TRIBUTO");
    if (!vazia(rs, "DT_EXTIN_RECEITA")) l.dt_extin_receita = rs.date("DT_EXTIN_RECEITA");
    if (!vazia(rs, "IN_USO_PELORN_AUTO")) l.in_uso_pelorn_auto = inteiro(rs, "IN_USO_PELORN_AUTO");
    l.in_cpf_cnpj = inteiro(rs, "IN_CPF_CNPJ");
    l.cd_receita_valor = inteiro(rs, "CD_Receita_Valor");
    l.cd_cnpj_matriz = inteiro(rs, "cd_cnpj_matriz");
    l.in_multa_isolada = rs.boolean("in_multa_isolada");
    l.in_lancamento_ofic = rs.boolean("IN_LANCAMENTO_OFIC");
    l.in_cpf_1_91 = rs.boolean("IN_CPF_1_91");
    return l;
  });
}

Lido<std::vector<ReceitaListada>> le_receitas_da_consulta(int excluido, bool por_nome) {
  return na_conexao([&](Connection& cn) {
    std::vector<ReceitaListada> lista;
    // `por_nome` chooses the order of the listing, and `excluido` is the one parameter of either
    // query.
    for (Recordset rs(cn, por_nome ? sql::kReceitasPorNome : sql::kReceitasPorCodigo, {Variant(excluido)});
         !rs.eof(); rs.move_next())
      lista.push_back({rs.text("CD_RECEITA"), rs.text("NM_RECEITA")});
    return lista;
  });
}

Lido<std::vector<std::string>> le_periodicidades(std::string_view codigo) {
  return na_conexao([&](Connection& cn) {
    return textos(Recordset(cn, sql::kPeriodicidadesDaReceita, {Variant(std::string(codigo))}), "IN_PERIODICIDADE");
  });
}

Lido<std::vector<JanelaRegra>> le_janelas_regras(std::string_view codigo) {
  return na_conexao([&](Connection& cn) {
    std::vector<JanelaRegra> r;
    for (Recordset rs(cn, sql::kRegrasDaReceita, {Variant(std::string(codigo))}); !rs.eof(); rs.move_next()) {
      JanelaRegra j;
      j.periodicidade = rs.text("IN_PERIODICIDADE");
      // A NULL bound stays unset, which leaves that side of the rule's window open.
      if (!rs.is_null("Periodo_Inicial")) j.inicial = rs.text("Periodo_Inicial");
      if (!rs.is_null("Periodo_Final")) j.final_ = rs.text("Periodo_Final");
      r.push_back(std::move(j));
    }
    return r;
  });
}

Lido<std::vector<std::string>> le_siglas_indices() {
  return na_conexao([](Connection& cn) { return textos(Recordset(cn, sql::kSiglasIndices), "SG_INDICE"); });
}

Lido<LimitesSerie> le_limites_serie(std::string_view sigla) {
  return na_conexao([&](Connection& cn) {
    Recordset rs(cn, sql::kLimitesSerie, {Variant(std::string(sigla))});
    // A series with no row gives a default LimitesSerie, with neither date set.
    if (rs.eof()) return LimitesSerie{};
    return LimitesSerie{rs.date("primeira"), rs.date("ultima")};
  });
}

Lido<std::vector<ValorIndice>> le_valores_indice(std::string_view sigla, Serial inicio, std::optional<Serial> fim) {
  return na_conexao([&](Connection& cn) {
    const Variant s{std::string(sigla)};
    std::optional<Recordset> rs;
    // Parameter order differs: (inicio, fim, sigla) for a closed period and (inicio, sigla) for an
    // open one. The optional holds whichever Recordset was built.
    if (fim)
      rs.emplace(cn, sql::kValoresNoPeriodo, std::vector<Variant>{Variant::date(inicio), Variant::date(*fim), s});
    else
      rs.emplace(cn, sql::kValoresDesde, std::vector<Variant>{Variant::date(inicio), s});
    std::vector<ValorIndice> valores;
    for (; !rs->eof(); rs->move_next())
      if (const auto d = rs->date("DT_INDICE")) valores.push_back({*d, rs->number("VL_INDICE_SER_HIST")});
    return valores;
  });
}

Lido<std::optional<Serial>> data_limite_selic() {
  // Uses a connection of its own through le_limites_serie, and a failure there is passed on
  // unchanged.
  const auto serie = le_limites_serie("SELIC");
  if (serie.falhou()) return serie.falha();
  // A SELIC series with no latest month is a success holding an empty optional.
  if (!serie->ultima) return std::optional<Serial>();
  return std::optional<Serial>(limite_selic_de(*serie->ultima));
}

}  // namespace pelorn::shell
