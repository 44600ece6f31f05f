// The calculation object: the caller writes the inputs (E_*) of one debt
// line and the connection text, calls a method and reads the outputs (S_*).
//
// Inputs are plain public members: nothing is checked when they are
// written; each method checks what it reads. Outputs are read-only and hand
// out exactly what the last calculation stored (rounded when stored).
// The connection text, the database connection and the calculation state
// exist once per thread and are shared by every object of that thread.
//
// Failures: Chama_Calculo and Valida_Feriado never throw (they report in
// S_MENSAGEM_ERRO); ChamaCOTBDIASinuteis, ApresentaVencimentos,
// Verifica_Pagamento_Total and the name-based Put/Get throw ErroVetrasco.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/variant.h"
#include "service/api.h"
#include "service/class/membros.h"

namespace pelorn::servico {
struct Acesso;
// How an output is handed out: as stored, except the 32-bit whole number,
// which goes out as a Double.
template <class T>
struct ExpostoComo {
  using type = T;
};
template <>
struct ExpostoComo<std::int32_t> {
  using type = double;
};
}  // namespace pelorn::servico

// A failed call: the error number and its description.
class PELORN_VETRASCO_API ErroVetrasco : public std::runtime_error {
 public:
  ErroVetrasco(int numero, const std::string& descricao);
  int numero() const noexcept { return numero_; }
  std::string descricao() const { return what(); }

 private:
  int numero_;
};

class PELORN_VETRASCO_API clsVetrasco {
 public:
  using Integer = std::int16_t;
  using Long = std::int32_t;
  using Double = double;
  using String = std::string;
  using Variant = pelorn::Variant;

  // ---- Inputs ------------------------------------------------------------
#define VETRASCO_ENTRADA(nome, tipo, papel) tipo nome{};
  VETRASCO_ENTRADAS(VETRASCO_ENTRADA)
#undef VETRASCO_ENTRADA

  // ---- Outputs (read only) -----------------------------------------------
#define VETRASCO_SAIDA(nome, tipo) pelorn::servico::ExpostoComo<tipo>::type nome() const;
  VETRASCO_SAIDAS(VETRASCO_SAIDA)
#undef VETRASCO_SAIDA

  // "72.0.0": the library's major, minor and revision numbers.
  String Version() const;
  // Fixed texts that do not follow the file version.
  String S_DT_VERSAO_VETRASCO() const;  // "19/08/2002"
  String S_VERSAO_VETRASCO() const;     // "1.1"

  // Write only: the connection text of this thread (every object of the
  // thread sees it).
  void STRING_CONEXAO(std::string_view texto);

  // ---- Methods -----------------------------------------------------------
  // Calculates one debt line. Never throws: a failure is the text of
  // S_MENSAGEM_ERRO, led by the error number.
  void Chama_Calculo() noexcept;
  // 1 when the holiday tables make the date a non-business day of the state
  // and municipality (weekends are not tested), else 0.
  Integer ChamaCOTBDIASinuteis(Variant& CDtent, String& uf, String& mun);
  // True and the list of legal due dates ("dd/mm/yyyy" texts) in mVcto when
  // a due-date rule exists for the inputs; false and an empty list if not.
  bool ApresentaVencimentos(Variant& mVcto, Integer& TipoVcto);
  // Checks the due dates and the period of assessment; the answer is
  // S_MENSAGEM_ERRO (empty: acceptable). Never throws.
  void Valida_Feriado() noexcept;
  // Whether the payment covers the whole debt as the last calculation on
  // this thread worked it out (a Boolean variant).
  Variant Verifica_Pagamento_Total();

  // ---- Access by name (any letter case) ----------------------------------
  // Every input and output, and the three version texts. Put converts the
  // value to the member's type; an unknown name, an output, or a value that
  // cannot be converted throws ErroVetrasco.
  Variant Get(std::string_view nome) const;
  void Put(std::string_view nome, const Variant& valor);

 private:
  friend struct pelorn::servico::Acesso;

  // One field per output, with the output's type; all start at 0, empty
  // text or Empty.
  struct Saidas {
#define VETRASCO_SAIDA(nome, tipo) tipo nome{};
    VETRASCO_SAIDAS(VETRASCO_SAIDA)
#undef VETRASCO_SAIDA
    // The daily period date of the due-date validation; cleared with the
    // outputs.
    Variant DA_PERIODO_DIARIO;
  };
  Saidas saidas_;
};
