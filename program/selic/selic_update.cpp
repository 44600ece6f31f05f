/*
 * Checks a series read from the central bank or from a file against the SELIC months of the
 * database, and writes what it may. planeja builds a Plano without touching the database, grava
 * runs the plan inside one immediate transaction, and the texto_* functions word its results for
 * the user. Only a window of the latest months is compared. A month already stored at another rate
 * becomes a correction, new months must follow the last stored month with no gap, and the month in
 * progress is noted but not written.
 */
#include "program/selic/selic_update.h"

#include <algorithm>
#include <map>

#include "program/texts/date_texts.h"

namespace pelorn::shell::selic {
namespace {

// 107 reads as "1,07 %", as the refusal texts show.
std::string taxa_de(int centesimos) { return texto_taxa(centesimos) + " %"; }

// "a, b e c".
template <typename T, typename F>
std::string enumera(const std::vector<T>& itens, F texto) {
  std::string t;
  for (std::size_t i = 0; i < itens.size(); ++i) {
    // One item gives just that item, two give "a e b", and more give "a, b e c". An empty list
    // gives "".
    if (i > 0) t += i + 1 == itens.size() ? " e " : ", ";
    t += texto(itens[i]);
  }
  return t;
}

// The month `n` months before `mes`.
std::int32_t meses_antes(std::int32_t mes, int n) {
  // Counts months from year 0 so the subtraction can cross years. For 202610 minus 11: 2026*12 + 9
  // - 11 = 24310 = 2025*12 + 10, which gives 202511.
  int indice = (mes / 100) * 12 + (mes % 100 - 1) - n;
  return (indice / 12) * 100 + indice % 12 + 1;
}

}  // namespace

MesesDaBase le_meses_da_base(Connection& cn) { return le_meses(cn); }

std::int32_t primeiro_mes_pedido(const MesesDaBase& base) {
  // `base` must not be empty, because both of its ends are dereferenced. The window covers
  // kMesesComparados months ending at the last stored month, cut so it starts no earlier than the
  // first stored month. With only 202608 and 202609 stored, it starts at 202608.
  const std::int32_t desde = meses_antes(base.rbegin()->first, kMesesComparados - 1);
  return std::max(desde, base.begin()->first);
}

Plano planeja(const std::vector<MesLido>& lidos, const MesesDaBase& base, Serial hoje) {
  Plano p;
  // Without any SELIC month the plan is refused here, before primeiro_mes_pedido, which needs at
  // least one month.
  if (base.empty()) {
    p.recusa = kSemSelicNoBanco;
    return p;
  }
  p.ultimo = base.rbegin()->first;
  p.desde = primeiro_mes_pedido(base);
  const std::int32_t corrente = to_yyyymm(hoje);

  std::map<std::int32_t, const MesLido*> por_mes;
  for (const MesLido& m : lidos) {
    if (m.mes < p.desde) continue;  // older than the window: never touched
    // A month given twice at one rate keeps its first occurrence. At two different rates, the
    // whole plan is refused and both places are named.
    const auto [antes, primeiro] = por_mes.emplace(m.mes, &m);
    if (!primeiro && antes->second->centesimos != m.centesimos) {
      p.recusa = texto_mes(m.mes) + " aparece duas vezes, com taxas diferentes: " + taxa_de(antes->second->centesimos) +
                 " (" + antes->second->onde + ") e " + taxa_de(m.centesimos) + " (" + m.onde + ").";
      return p;
    }
  }
  if (por_mes.empty()) {
    // Set only here, to mark a refusal caused by a window with no months.
    p.sem_meses = true;
    p.recusa = texto_sem_meses_arquivo(p.desde);
    return p;
  }

  // The map visits months in order, whatever order they were read in. `anterior` is the last month
  // accepted, and each new month must follow it.
  std::int32_t anterior = p.ultimo;
  for (const auto& [mes, m] : por_mes) {
    // Months already stored are only compared, never tested for gaps. Those that differ become
    // corrections carrying both the stored rate and the rate read.
    if (const auto na_base = base.find(mes); na_base != base.end()) {
      if (na_base->second != m->centesimos) p.correcoes.push_back({mes, na_base->second, m->centesimos, m->onde});
      continue;
    }
    // A month below the last stored one that the database lacks is a hole that this update cannot
    // fill.
    if (mes < p.ultimo) {
      p.recusa = m->onde + ": a base de dados não tem " + texto_mes(mes) + " e só recebe meses depois do último que tem, " +
                 texto_mes(p.ultimo) + ".";
      return p;
    }
    if (mes != mes_seguinte(anterior)) {
      p.recusa = "Falta a taxa de " + texto_mes(mes_seguinte(anterior)) + ": depois de " + texto_mes(anterior) +
                 " vem " + texto_mes(mes) + " (" + m->onde + "), e a série da SELIC não pode ter intervalo.";
      return p;
    }
    // This comes after the gap test, so a gap is reported before a month that has not begun.
    if (mes > corrente) {
      p.recusa = m->onde + ": " + texto_mes(mes) + " ainda não começou.";
      return p;
    }
    // The running month counts for continuity but is not written. Any month after it then fails as
    // not begun.
    if (mes == corrente) {
      p.em_curso = mes;
      anterior = mes;
      continue;
    }
    p.novos.push_back(*m);
    anterior = mes;
  }
  return p;
}

// The plan is made from the rows read inside the transaction. Rows are written only when nothing
// is refused, falta_aceitar does not hold the plan back with the caller's flag, and there is
// something to write. Otherwise the transaction is rolled back. The plan is returned either way.
Plano grava(Connection& cn, const std::vector<MesLido>& lidos, Serial hoje, bool aceita_correcoes) {
  // Written at once: no other connection changes the series between the
  // checks and the rows.
  cn.execute_script("BEGIN IMMEDIATE");
  try {
    Plano p = planeja(lidos, le_meses_da_base(cn), hoje);
    const bool escreve = !p.recusa && !falta_aceitar(p, aceita_correcoes) && (!p.novos.empty() || !p.correcoes.empty());
    if (escreve) {
      // Each correction replaces the stored factor and is recorded in Selic_Corrigida before the
      // new months are added.
      for (const Correcao& c : p.correcoes) {
        substitui_mes(cn, c.mes, c.do_banco);
        registra_correcao(cn, c.mes, c.do_banco);
      }
      for (const MesLido& m : p.novos) grava_mes(cn, m.mes, m.centesimos);
    }
    cn.execute_script(escreve ? "COMMIT" : "ROLLBACK");
    return p;
  } catch (...) {
    try {
      cn.execute_script("ROLLBACK");
    } catch (const DbError&) {
      // The transaction has already ended.
    }
    throw;
  }
}

// For 202609 the text says the rates go up to 09/2026 and payments are accepted up to the last
// business day of 10/2026.
std::string texto_ultimo_mes(std::int32_t ultimo) {
  // The month, not a date: which of its last days is a business day depends
  // on the holidays of the user's municipality (and 31/12 has no banking).
  return "A taxa SELIC da base de dados vai até " + texto_mes(ultimo) +
         ": o cálculo aceita pagamentos até o último dia útil de " + texto_mes(mes_seguinte(ultimo)) + ".";
}

std::string texto_ja_atualizada(std::int32_t ultimo) {
  return "A taxa SELIC já está atualizada até " + texto_mes(ultimo) + ".";
}

std::string texto_em_curso(std::int32_t mes) {
  return texto_mes(mes) + " ainda não terminou: a sua taxa parcial não é gravada.";
}

std::string texto_adicionados(const std::vector<MesLido>& novos) {
  const std::string meses =
      enumera(novos, [](const MesLido& m) { return texto_mes(m.mes) + " (" + taxa_de(m.centesimos) + ")"; });
  return (novos.size() == 1 ? "Mês adicionado à taxa SELIC: " : "Meses adicionados à taxa SELIC: ") + meses + ".";
}

std::string texto_correcoes(const std::vector<Correcao>& correcoes) {
  std::string t;
  for (const Correcao& c : correcoes) {
    if (!t.empty()) t += "\n";
    t += "A taxa de " + texto_mes(c.mes) + " na base de dados é " + taxa_de(c.nossa) + "; a série lida traz " +
         taxa_de(c.do_banco) + " (" + c.onde + ").";
  }
  return t;
}

std::string texto_corrigidos(const std::vector<Correcao>& correcoes) {
  const std::string meses = enumera(correcoes, [](const Correcao& c) {
    return texto_mes(c.mes) + ", de " + taxa_de(c.nossa) + " para " + taxa_de(c.do_banco);
  });
  return (correcoes.size() == 1 ? "Taxa SELIC corrigida: " : "Taxas SELIC corrigidas: ") + meses + ".";
}

std::string texto_lista_meses(const std::vector<std::int32_t>& meses) {
  return enumera(meses, [](std::int32_t m) { return texto_mes(m); });
}

// Also used by the download error texts, for an HTTP 404.
std::string texto_sem_meses_servico(std::int32_t desde) {
  return "O serviço do Banco Central não devolveu nenhum mês a partir de " + texto_mes(desde) +
         ": a resposta não traz a série da taxa SELIC pedida. Tente de novo mais tarde, ou atualize a partir de um "
         "arquivo salvo desse serviço.";
}

std::string texto_sem_meses_arquivo(std::int32_t desde) {
  // Example: a window starting at 202608 asks the user to save the series from 08/2026.
  return "Os dados lidos não trazem nenhum mês a partir de " + texto_mes(desde) +
         " (os últimos meses da base de dados, que são comparados): salve a série a partir desse mês.";
}

}  // namespace pelorn::shell::selic
