#include "focus_rules.h"

namespace pelorn::slip {

bool verifica_saida_manual(CampoManual campo, Destino d, bool proprio) {
  const bool outro_botao = d == Destino::OutroBotao;
  const bool outro_controle = d == Destino::OutroControle;
  const bool outra_janela = d == Destino::OutraJanela;
  switch (campo) {
    case CampoManual::Telefone: return true;   // always: it only loses its quotes
    case CampoManual::Valor: return true;      // amounts are checked whatever takes the focus
    case CampoManual::Nome: return !(d == Destino::BotaoImprimir || outro_botao || outro_controle || outra_janela);
    case CampoManual::PA: return !(outro_botao || outra_janela);
    case CampoManual::CpfCgc: return !(outro_botao || outra_janela || proprio);
    case CampoManual::CodRec:
    case CampoManual::Ref:
      return !(outro_botao || outro_controle || outra_janela || proprio);
    case CampoManual::DTvcto: return !(outro_botao || outro_controle || outra_janela);
  }
  return false;
}

bool verifica_saida_calculado(Destino d) { return d == Destino::BotaoImprimir || d == Destino::CaixaTexto; }

}  // namespace pelorn::slip
