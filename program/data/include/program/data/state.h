// Program-wide state: the values that live for the whole run of the
// program and that every screen reads or writes. They start empty (empty
// text, zero, false, no object) and are never reset.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class clsVetrasco;

namespace pelorn::shell {

struct EstadoPrograma {
  // The one calculation object of the run, created by the start-up.
  std::shared_ptr<clsVetrasco> obj_vetrasco;
  std::string titulo_aplicacao;   // title of every message box: "Pelorn Vesto Dabril"
  std::string versao_aplicacao;   // "Versão 5.70.72"
  std::string pasta_programa;     // folder of the running program, no trailing '/'
  std::string dados_usuario;      // per-user data folder: holds the working database
  std::string dados_comum;        // folder of the installed database
  std::string formato_data;       // short-date format, exactly 10 characters
  std::string dia_data, mes_data, ano_data;  // last date split by converte_data_regional
  std::string nome_usuario;       // no_usuario of the personalisation row
  std::string cd_municipio;       // cd_mun of the personalisation row
  std::string cd_municipio_fixo;  // the same, exactly 4 characters
  std::string sg_uf_fixo;         // its state, exactly 2 characters
  bool imprime_com_barras = false;
  std::int16_t condicao_pagamento = 0;         // 7 or 32 for the slips being prepared
  bool mostra_condicao_pagamento = false;
  std::int16_t ident_tipo_ct = 0;
  std::int16_t tela_atual = 0;                 // 0 automatic calculation, 1 manual DARF, 2 initial choice
  bool calculo_aberto = false;
  std::int16_t chamador_consulta_receita = 0;  // 1 automatic calculation, 2 manual DARF
};

EstadoPrograma& estado();

constexpr const char* kTituloAplicacao = "Pelorn Vesto Dabril";
// Title of the program's message boxes: the application's title, or
// kTituloAplicacao while none is set.
const std::string& titulo_mensagens();

// Ends the program at once: no window's closing handling runs. Tests put a
// handler of their own in place (it must not return to the caller's step,
// so test handlers throw ProgramaEncerrado).
[[noreturn]] void encerra_programa(int codigo = 0);
using EncerraHandler = std::function<void(int)>;
EncerraHandler define_encerramento(EncerraHandler handler);

struct ProgramaEncerrado {
  int codigo;
};

}  // namespace pelorn::shell
