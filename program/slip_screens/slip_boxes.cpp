#include "program/slip_screens/slip_boxes.h"

#include <QLabel>
#include <QLineEdit>
#include <utility>

namespace pelorn::slip {
namespace {

std::string txt(const QLineEdit* e) { return e->text().toStdString(); }

}  // namespace

TelaGuia CaixasGuia::tela_guia() const {
  TelaGuia t;
  t.nome = txt(TxtNome);
  t.telefone = txt(TxtTelefone);
  t.periodo = txt(TxtPA);
  t.identificador = txt(TxtCpfCgc);
  t.receita = txt(TxtCodRec);
  t.referencia = txt(TxtRef);
  t.vencimento = txt(TxtDTvcto);
  t.principal = txt(TxtValReceita);
  t.multa = txt(TxtValMulta);
  t.juros = txt(TxtValJuros);
  t.total = LblTotal->text().toStdString();
  t.obs1 = txt(Text1);
  t.obs2 = txt(Text2);
  return t;
}

TextosFiller CaixasGuia::textos_filler(const TextosSemBarras& s) const {
  TelaGuia g = tela_guia();
  return {.nome = std::move(g.nome),
          .telefone = std::move(g.telefone),
          .periodo = std::move(g.periodo),
          .identificador = std::move(g.identificador),
          .receita = std::move(g.receita),
          .referencia = std::move(g.referencia),
          .vencimento = std::move(g.vencimento),
          .principal = std::move(g.principal),
          .multa = std::move(g.multa),
          .juros = std::move(g.juros),
          .total = std::move(g.total),
          .validade = s.validade,
          .aplicativo = s.aplicativo,
          .obs1 = std::move(g.obs1),
          .obs2 = std::move(g.obs2),
          .condicao1 = s.condicao1,
          .condicao2 = s.condicao2};
}

}  // namespace pelorn::slip
