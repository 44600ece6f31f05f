// The hand-over of DARF slips from the automatic calculation screen to the
// calculated DARF screen: what one slip of a batch shows, the texts that
// travel with the batch from slip to slip, and the call that shows a slip.
//
// The calculation screen runs a batch as
//
//   VariaveisDarf v;                       // lives in the calculation screen
//   for each slip of the batch:
//     entrega(tela_do_slip, v);            // modal; returns when closed
//     if (v.pcancel_darf == "1") { v.pcancel_darf.clear(); break; }
//
// and the DARF screen writes name, telephone, identifier and reference back
// into v on every change, so that they carry over to the next slip.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/numbers.h"
#include "program/line_rules/revenue_codes.h"

namespace pelorn::shell {

// The face of the slip for a revenue code: true for the DARF SIMPLES (its
// captions, help topics and rules: reference box holding the gross revenue,
// due-date box holding the percentage, identifier a CNPJ).
inline bool e_darf_simples(std::string_view cod_rec) {
  return leading_number(cod_rec) == kReceitaDarfSimples;
}

// The calculation screen's texts that the DARF screen reads and writes
// back while a batch runs.
struct VariaveisDarf {
  int gcheck1 = 0;  // "Impressão em Modo Texto"
  std::string pnome_darf, pfone_darf, pcpf_darf, pcgc_darf, pref_darf;
  std::string pdtvaldarf;    // payment limit date "dd/mm/yyyy", printed as validity date
  std::string pcancel_darf;  // "1" after "&Cancelar": the batch stops after this slip
};

// One slip of a batch, as the calculation works it out.
struct TelaDarf {
  // The slip.
  std::string pa;       // "dd/mm/yyyy"; for revenue 4600 the line's alienation date
  std::string cod_rec;  // four digits
  std::string dt_vcto;  // "dd/mm/yyyy"; empty on the DARF SIMPLES
  std::string val_receita, val_multa, val_juros;  // money texts "1.234,56"
  bool alienacao = false;  // revenue 4600: the property was residential
  bool simples = false;    // the face: e_darf_simples(cod_rec)
  bool proximo = false;    // "&Próximo" enabled: more slips of the batch follow
  // What the slip starts with from the batch's texts: the name, the
  // identifier box (the CNPJ on the DARF SIMPLES, empty otherwise) and its
  // length limit, the total and the text-mode choice.
  std::string nome, cpf_cgc, total;
  int cpf_cgc_max = 0;
  int check1 = 0;
};

// Shows one slip modal on the calculated DARF screen and returns when it
// has been closed.
using EntregaDarf = std::function<void(const TelaDarf& darf, VariaveisDarf& v)>;

}  // namespace pelorn::shell
