/* libbrevant.so: prints one DARF per call on the default printer, two
 * copies of the slip on one portrait page, with the collection bar code and
 * its representation line where the slip allows one.
 *
 * Load it with dlopen under its file name "libbrevant.so" (the library
 * refuses to print when its file carries another name) and resolve the two
 * exports by name. Every text is an 8-bit, zero-terminated string in the
 * Windows-1252 code page (the desktop's ANSI code page), owned by the caller
 * and only read; a null pointer counts as an empty text.
 *
 * Returns 1 when the page went to the printer; 0 when nothing was printed,
 * always after the library's own message box (title "DARF preto" or
 * "DARF SIMPLES"):
 *   "Erro nos dados - Impressão CANCELADA"  a field failed its check
 *   "Erro na carga do Módulo)"              the library's file is not libbrevant.so
 *   "Erro interno (BMP)"                    a built-in bitmap could not be made
 *   "Erro na impressora"                    no default printer, or the job failed
 *
 * Call from the program's GUI thread, one call at a time. When the process
 * has no Qt application object, the library makes an offscreen
 * QGuiApplication for the length of the call.
 */
#ifndef BREVANT_BREVANT_H
#define BREVANT_BREVANT_H

#ifdef __cplusplus
extern "C" {
#endif

#define BREVANT_API __attribute__((visibility("default")))

/* Black DARF: the 19 texts in this order. */
BREVANT_API int DarfPreto(const char* nome, const char* telefone, const char* periodo, const char* cpf_cnpj,
                          const char* receita, const char* referencia, const char* vencimento,
                          const char* principal, const char* multa, const char* juros, const char* total,
                          const char* aplicacao, const char* observacoes, const char* validade,
                          const char* aviso, const char* domicilio, const char* origem,
                          const char* observacao_1, const char* observacao_2);

/* DARF SIMPLES: the 18 texts in this order. */
BREVANT_API int DarfVerde(const char* nome, const char* telefone, const char* periodo, const char* cnpj,
                          const char* receita, const char* receita_bruta, const char* percentual,
                          const char* principal, const char* multa, const char* juros, const char* total,
                          const char* aplicacao, const char* observacoes, const char* vencimento,
                          const char* aviso, const char* domicilio, const char* observacao_1,
                          const char* observacao_2);

typedef int (*DarfPretoFn)(const char*, const char*, const char*, const char*, const char*, const char*,
                           const char*, const char*, const char*, const char*, const char*, const char*,
                           const char*, const char*, const char*, const char*, const char*, const char*,
                           const char*);
typedef int (*DarfVerdeFn)(const char*, const char*, const char*, const char*, const char*, const char*,
                           const char*, const char*, const char*, const char*, const char*, const char*,
                           const char*, const char*, const char*, const char*, const char*, const char*);

#ifdef __cplusplus
}
#endif

#endif
