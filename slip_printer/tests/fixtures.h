// Field sets of a valid slip, for tests to change one field at a time.
#pragma once

#include "fields.h"

namespace brevant::teste {

// A manual black DARF with a CPF, no additions and no reference.
inline CamposDarfPreto darf_preto() {
  CamposDarfPreto c;
  c.nome = "JOSE DA SILVA";
  c.telefone = "(61) 3333-4444";
  c.periodo = "31/01/2015";
  c.cpf_cnpj = "123.456.789-09";
  c.receita = "0190";
  c.referencia = "";
  c.vencimento = "27/02/2015";
  c.principal = "1.234,56";
  c.multa = "0,00";
  c.juros = "0,00";
  c.total = "1.234,56";
  c.aplicacao = "Pelorn Vesto Dabril";
  c.observacoes = "";
  c.validade = "";
  c.aviso = "";
  c.domicilio = "";
  c.origem = "2";
  c.observacao_1 = "";
  c.observacao_2 = "";
  return c;
}

// A DARF SIMPLES of a head office, no additions.
inline CamposDarfSimples darf_simples() {
  CamposDarfSimples c;
  c.nome = "EMPRESA EXEMPLO LTDA";
  c.telefone = "(11) 5555-0000";
  c.periodo = "31/01/2015";
  c.cnpj = "12.345.678/0001-95";
  c.receita = "6106";
  c.receita_bruta = "1.234,56";
  c.percentual = "5,47";
  c.principal = "1.234,56";
  c.multa = "0,00";
  c.juros = "0,00";
  c.total = "1.234,56";
  c.aplicacao = "Pelorn Vesto Dabril";
  c.observacoes = "";
  c.vencimento = "20/02/2015";
  c.aviso = "";
  c.domicilio = "";
  c.observacao_1 = "";
  c.observacao_2 = "";
  return c;
}

}  // namespace brevant::teste
