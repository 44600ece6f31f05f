#include "program/slip_screens/slip_boxes.h"

#include <QLabel>
#include <QLineEdit>
#include <utility>

#include "program/screen_kit/form_builder.h"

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

const char* CaixasGuia::texto_longo_demais(const QLineEdit* caixa) const {
  if (!caixa || !shell::passa_do_limite(caixa)) return nullptr;
  if (caixa == TxtNome) return "O nome deve ter no máximo 50 caracteres.";
  if (caixa == TxtTelefone) return "O telefone deve ter no máximo 13 caracteres.";
  if (caixa == Text1 || caixa == Text2) return "Cada linha de observações deve ter no máximo 25 caracteres.";
  return nullptr;
}

QLineEdit* CaixasGuia::primeiro_texto_longo_demais() const {
  for (QLineEdit* caixa : {TxtNome, TxtTelefone, Text1, Text2})
    if (texto_longo_demais(caixa)) return caixa;
  return nullptr;
}

}  // namespace pelorn::slip
