#include "textos_plataforma.h"

#include <new>
#include <optional>
#include <utility>

#include "platform/database.h"
#include "platform/database_failures.h"
#include "platform/numbers.h"
#include "service/calendar/erro_calculo.h"
#include "service/class/clsVetrasco.h"

namespace pelorn::servico::plataforma {
namespace {

struct TextoPlataforma {
  int numero;
  std::string_view texto;
};

constexpr TextoPlataforma kTextos[] = {
    {kChamadaInvalida, "Invalid procedure call or argument"},
    {kEstouro, "Overflow"},
    {kSemMemoria, "Out of memory"},
    {kIndiceForaDoIntervalo, "Subscript out of range"},
    {kDivisaoPorZero, "Division by zero"},
    {kTiposIncompativeis, "Type mismatch"},
    {kErroInterno, "Internal error"},
    {kArquivoNaoEncontrado, "File not found"},
    {kUsoInvalidoDeNulo, "Invalid use of Null"},
    {kPropriedadeSomenteLeitura, "Property is read-only"},
    {kMembroInexistente, "Object doesn't support this property or method"},
    {kPontoDeEntrada, "Can't find DLL entry point"},
};

}  // namespace

std::string texto_erro(int numero, const std::string& descricao) {
  for (const TextoPlataforma& t : kTextos)
    if (t.numero == numero) return std::string(t.texto);
  return descricao;
}

Falha falha_em_curso() {
  try {
    throw;
  } catch (const ErroCalculo& e) {
    return {e.numero(), e.what()};
  } catch (const ErroVetrasco& e) {
    return {e.numero(), e.what()};
  } catch (const pelorn::DbError& e) {
    pelorn::DbFailureReport r = pelorn::db_failure_report(e);
    return {r.number, std::move(r.description)};
  } catch (const pelorn::OverflowError& e) {
    return {kEstouro, e.what()};
  } catch (const pelorn::DivisionByZeroError& e) {
    return {kDivisaoPorZero, e.what()};
  } catch (const std::bad_alloc&) {
    return {kSemMemoria, texto_erro(kSemMemoria, "")};
  } catch (const std::exception& e) {
    return {kErroInterno, e.what()};
  } catch (...) {
    return {kErroInterno, texto_erro(kErroInterno, "")};
  }
}

int inteiro_de_texto(std::string_view texto) {
  const std::optional<double> n = parse_number_br(texto);
  if (!n) throw ErroCalculo(kTiposIncompativeis, texto_erro(kTiposIncompativeis, ""));
  try {
    return to_int16_half_even(*n);
  } catch (const OverflowError&) {
    throw ErroCalculo(kEstouro, texto_erro(kEstouro, ""));
  }
}

}  // namespace pelorn::servico::plataforma
