#include "program/shell/selic_update.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/download.h"
#include "program/shell/date_texts.h"

namespace pelorn::shell::selic {
namespace {

constexpr const char* kLeSelic =
    "SELECT DT_INDICE, VL_INDICE_SER_HIST FROM Historico_Indices WHERE SG_INDICE = 'SELIC' ORDER BY DT_INDICE";
constexpr const char* kGravaSelic =
    "INSERT INTO Historico_Indices (SG_INDICE, DT_INDICE, VL_INDICE_SER_HIST) VALUES ('SELIC', ?, ?)";

Serial primeiro_dia(std::int32_t mes) { return *date_serial(mes / 100, mes % 100, 1); }

std::string taxa_de(const MesLido& m) { return texto_taxa(m.centesimos) + " %"; }

}  // namespace

double fator(int centesimos) { return static_cast<double>(10000 + centesimos) / 10000.0; }

std::int32_t primeiro_mes_pedido(const MesesDaBase& base) { return base.rbegin()->first; }

MesesDaBase le_meses_da_base(Connection& cn) {
  MesesDaBase meses;
  for (Recordset rs(cn, kLeSelic); !rs.eof(); rs.move_next()) {
    const std::optional<Serial> dia = rs.date("DT_INDICE");
    if (!dia) continue;
    // Four decimals as stored: 1.0107 -> 107 hundredths of a percent.
    meses[to_yyyymm(*dia)] = static_cast<int>(std::llround(rs.number("VL_INDICE_SER_HIST") * 10000.0)) - 10000;
  }
  return meses;
}

Plano planeja(const std::vector<MesLido>& lidos, const MesesDaBase& base, Serial hoje) {
  Plano p;
  if (base.empty()) {
    p.recusa = kSemSelicNoBanco;
    return p;
  }
  p.ultimo = base.rbegin()->first;
  const std::int32_t corrente = to_yyyymm(hoje);

  std::map<std::int32_t, const MesLido*> por_mes;
  for (const MesLido& m : lidos) {
    const auto [antes, primeiro] = por_mes.emplace(m.mes, &m);
    if (!primeiro && antes->second->centesimos != m.centesimos) {
      p.recusa = texto_mes(m.mes) + " aparece duas vezes, com taxas diferentes: " + taxa_de(*antes->second) + " (" +
                 antes->second->onde + ") e " + taxa_de(m) + " (" + m.onde + ").";
      return p;
    }
  }

  std::int32_t anterior = p.ultimo;
  for (const auto& [mes, m] : por_mes) {
    if (const auto na_base = base.find(mes); na_base != base.end()) {
      if (na_base->second != m->centesimos) {
        p.recusa = "A taxa de " + texto_mes(mes) + " na base de dados é " + texto_taxa(na_base->second) + " %; " +
                   m->onde + " traz " + taxa_de(*m) + ".";
        return p;
      }
      continue;  // the same rate: nothing to add
    }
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
    if (mes > corrente) {
      p.recusa = m->onde + ": " + texto_mes(mes) + " ainda não começou.";
      return p;
    }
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

Plano grava(Connection& cn, const std::vector<MesLido>& lidos, Serial hoje) {
  // Written at once: no other connection changes the series between the
  // checks and the rows.
  cn.execute_script("BEGIN IMMEDIATE");
  try {
    Plano p = planeja(lidos, le_meses_da_base(cn), hoje);
    const bool escreve = !p.recusa && !p.novos.empty();
    if (escreve)
      for (const MesLido& m : p.novos) cn.execute(kGravaSelic, {Variant::date(primeiro_dia(m.mes)), Variant(fator(m.centesimos))});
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
  std::string meses;
  for (std::size_t i = 0; i < novos.size(); ++i) {
    if (i > 0) meses += i + 1 == novos.size() ? " e " : ", ";
    meses += texto_mes(novos[i].mes) + " (" + taxa_de(novos[i]) + ")";
  }
  return (novos.size() == 1 ? "Mês adicionado à taxa SELIC: " : "Meses adicionados à taxa SELIC: ") + meses + ".";
}

std::string texto_falha_download(const DownloadResult& r, const QUrl& endereco, int limite_ms) {
  using O = DownloadResult::Outcome;
  // Without its article: each sentence joins it to its own preposition
  // ("do serviço", "no serviço", "ao serviço").
  const std::string servico = "serviço do Banco Central (" + endereco.host().toStdString() + ")";
  switch (r.outcome) {
    case O::NoNetwork:
      return "Não foi possível conectar com o " + servico +
             ". Verifique a conexão com a internet. Sem ela, atualize a partir de um arquivo salvo desse serviço em "
             "outro computador: botão \"Abrir arquivo...\" ou PelornVD --atualizar-selic ARQUIVO.";
    case O::TlsError:
      return "A conexão segura com o " + servico +
             " falhou: o certificado do serviço não pôde ser verificado. Nada foi baixado.";
    case O::HttpError:
      return "Erro HTTP " + std::to_string(r.http_status) + " no " + servico + ".";
    case O::Redirected:
      return "O pedido ao " + servico + " foi enviado para outro endereço (" + r.detail.toStdString() +
             "), que não é aceito.";
    case O::TimedOut:
      return "Sem resposta do " + servico + " em " + std::to_string(std::max(1, limite_ms / 1000)) + " segundos.";
    case O::TooLarge:
      return "A resposta do " + servico + " passa de 1 MB: não é a série da taxa SELIC.";
    case O::Cancelled:
      return "O download foi cancelado.";
    case O::Ok:
    case O::Other:
      break;
  }
  return "O download do " + servico + " falhou.";
}

}  // namespace pelorn::shell::selic
