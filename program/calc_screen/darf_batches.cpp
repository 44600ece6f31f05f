#include "program/calc_screen/darf_batches.h"

#include <algorithm>

#include "platform/numbers.h"
#include "program/line_rules/field_checks.h"
#include "program/texts/date_texts.h"
#include "program/texts/money_texts.h"
#include "program/line_rules/revenue_codes.h"

namespace pelorn::calc {
namespace {

// dd/mm/yyyy through its typing form, as the slip shows it.
std::string data_do_darf(std::string_view ddmmyyyy) {
  if (ddmmyyyy.size() != 10) return "0";
  return shell::formata_data(shell::edita_data(ddmmyyyy)).value_or("0");
}

std::string soma_dinheiro(std::initializer_list<std::string_view> textos) {
  long long total = 0;
  for (auto t : textos) total += centavos(t);
  std::string digitos = std::to_string(total);
  return shell::formata_valor_milhar(digitos);
}

}  // namespace

std::string periodo_da_linha(const Linha& linha) { return data_do_darf(linha.tb_dt_pa); }

std::optional<std::int16_t> condicao_da_linha(Linha& linha, const std::string& dt_pagamento) {
  if (linha.tb_ind_cond_pagto == "0") return 7;
  if (linha.tb_ind_cond_pagto == "1") {
    if (condicao_especial_vale(dt_pagamento)) return 32;
    linha.tb_ind_cond_pagto.assign(1, '0');
    return 7;
  }
  return std::nullopt;
}

Darf darf_da_linha(LinhasCalculadas& linhas, int i, const std::string& dt_pagamento) {
  Linha& l = linhas[i];
  Darf d;
  d.pdtvaldarf = l.tb_dt_limite;
  d.campos = {periodo_da_linha(l), l.celulas[kColReceita], l.celulas[kColVencimento], l.celulas[kColValorOriginal],
              soma_dinheiro({l.celulas[kColMultaOficio], l.celulas[kColMultaMora]}), l.celulas[kColJuros]};
  d.condicao_pagamento = condicao_da_linha(l, dt_pagamento);
  d.linha_alienacao = i;
  return d;
}

Darf darf_da_receita(const LinhasCalculadas& linhas, const std::string& receita) {
  Darf d;
  std::optional<Serial> periodo, vencimento;
  long long principal = 0, multa = 0, juros = 0;
  for (int i = 0; i < linhas.linha_aux(); ++i) {
    const Linha& l = linhas[i];
    if (l.celulas[kColReceita] != receita) continue;
    if (d.linha_alienacao < 0) d.linha_alienacao = i;
    const auto p = data_do_texto(periodo_da_linha(l));
    const auto v = data_do_texto(l.celulas[kColVencimento]);
    if (p && (!periodo || *p < *periodo)) periodo = p;
    if (v && (!vencimento || *v < *vencimento)) vencimento = v;
    principal += centavos(l.celulas[kColValorOriginal]);
    multa += centavos(l.celulas[kColMultaOficio]) + centavos(l.celulas[kColMultaMora]);
    juros += centavos(l.celulas[kColJuros]);
  }
  Serial validade = *date_serial(9999, 12, 31);
  for (int i = 0; i < linhas.linha_aux() && !linhas[i].tb_dt_limite.empty(); ++i) {
    if (linhas[i].celulas[kColReceita] != receita) continue;
    if (const auto v = data_do_texto(linhas[i].tb_dt_limite); v && *v < validade) validade = *v;
  }
  d.pdtvaldarf = format_ddmmyyyy(validade);
  const auto dinheiro = [](long long c) {
    std::string s = std::to_string(c);
    return shell::formata_valor_milhar(s);
  };
  d.campos = {periodo ? data_do_darf(format_ddmmyyyy(*periodo)) : "0", receita,
              vencimento ? data_do_darf(format_ddmmyyyy(*vencimento)) : "0", dinheiro(principal), dinheiro(multa),
              dinheiro(juros)};
  return d;
}

std::vector<std::string> receitas_distintas(const LinhasCalculadas& linhas) {
  std::vector<std::string> r;
  for (int i = 0; i < linhas.linha_aux(); ++i) {
    const std::string& c = linhas[i].celulas[kColReceita];
    if (std::find(r.begin(), r.end(), c) == r.end()) r.push_back(c);
  }
  return r;
}

int indicador_relatorio(int opcao) {
  switch (opcao) {
    case kAgrupado: return 1;
    case kTodas: return 2;
    case kUmaLinha: return 3;
    case kUmCodigo: return 5;
    default: return 4;
  }
}

std::vector<PassoLote> plano_do_lote(int indicador, const LinhasCalculadas& linhas, int linha_darf,
                                     const std::string& receita_escolhida) {
  std::vector<PassoLote> plano;
  switch (indicador) {
    case 1:
    case 4: {
      const auto codigos = receitas_distintas(linhas);
      for (std::size_t k = 0; k < codigos.size(); ++k) plano.push_back({-1, codigos[k], k + 1 < codigos.size()});
      break;
    }
    case 2:
      for (int i = 0; i < linhas.linha_aux(); ++i) plano.push_back({i, {}, i + 1 < linhas.linha_aux()});
      break;
    case 3:
      if (linha_darf >= 0 && linha_darf < linhas.linha_aux()) plano.push_back({linha_darf, {}, false});
      break;
    case 5:
      if (!receita_escolhida.empty()) plano.push_back({-1, receita_escolhida, false});
      break;
    default:
      break;
  }
  return plano;
}

void zera_ct_darfs(VariaveisDarf& v) {
  v.pnome_darf.clear();
  v.pfone_darf.clear();
  v.pcpf_darf.clear();
  v.pcgc_darf.clear();
  v.pref_darf.clear();
}

TelaDarf tela_do_darf(const Darf& darf, const LinhasCalculadas& linhas, const VariaveisDarf& v, bool proximo) {
  TelaDarf t;
  const Linha* l = darf.linha_alienacao >= 0 ? &linhas[darf.linha_alienacao] : nullptr;
  t.alienacao = l && l->tb_alienacao;
  t.check1 = v.gcheck1;
  t.nome = v.pnome_darf;
  t.cod_rec = darf.campos[1];
  t.pa = leading_number(t.cod_rec) == 4600 && l ? l->tb_dt_alienacao : darf.campos[0];
  t.simples = shell::e_darf_simples(t.cod_rec);
  if (t.simples) {
    t.cpf_cgc_max = 18;
    t.cpf_cgc = v.pcgc_darf;
  } else {
    t.dt_vcto = darf.campos[2];
    t.cpf_cgc_max = static_cast<int>(v.pcpf_darf.size());
  }
  t.val_receita = darf.campos[3];
  t.val_multa = darf.campos[4];
  t.val_juros = darf.campos[5];
  t.total = soma_dinheiro({darf.campos[3], darf.campos[4], darf.campos[5]});
  t.proximo = proximo;
  return t;
}

}  // namespace pelorn::calc
