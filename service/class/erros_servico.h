// Every calculation error number that the calculation object raises itself,
// with what raises it. Their texts are rows of table Erros_Calculo, except
// those of the database failures, which come with the database layer
// (platform/database_failures.h): the database may be what failed.
//
// Code raises a number through `erro_servico(N)`, which is evaluated at
// compile time and does not compile for a number missing here: the table
// cannot fall behind the code.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

#include "platform/database_failures.h"

namespace pelorn::servico {

struct ErroServico {
  int numero;
  std::string_view origem;
};

inline constexpr ErroServico kErrosServico[] = {
    // Loaders of codes, indicators and amounts
    {21001, "E_IN_FORMA_ATUALIZACAO"},
    {21044, "E_IN_CONSOLIDACAO_IMPUTACAO"},
    {21002, "E_CD_IDENT_TIPO_CT"},
    {21003, "E_CD_ORIGEM_SISTEMA"},
    {21004, "E_CD_CONDICAO_PAGAMENTO_DEBITO"},
    {21049, "E_IN_CALC_TRD"},
    {21005, "E_CD_MUNICIPIO"},
    {21047, "E_CD_UF"},
    {21006, "E_CD_NATUREZA_JURIDICA"},
    {21059, "E_IN_VINCULA_LINHAS"},
    {21117, "E_IN_TIPO_DIREITO_CREDITORIO (first loader)"},
    {21012, "E_CD_RECEITA"},
    {21013, "E_CD_SUBGRUPO_TRIBUTO"},
    {21181, "E_IN_TIPO_DIREITO_CREDITORIO (second loader)"},
    {21015, "E_IN_SUBS_MULTA_MORA"},
    {21014, "E_CD_MOEDA"},
    {21296, "E_IN_DIVIDA_PEQUENO_VALOR"},
    {21297, "E_IN_APROV_INDEV_CREDITO_IPI"},
    {21298, "E_IN_SALDO_REMANESCENTE_REFIS"},
    {21299, "E_IN_SALDO_REMANESCENTE_PAES"},
    {21017, "E_IN_MOEDA_RETORNO"},
    {21035, "E_IN_PRORROGACAO"},
    {21026, "E_IN_MULTA_ATRASO_ENTREGA"},
    {21028, "E_IN_CALCULO_MULTA_MORA"},
    {21029, "E_IN_PEPAR"},
    {21030, "E_IN_IMPUG"},
    {21045, "E_QT_PARCELAS"},
    {21039, "E_IN_DCTF"},
    {21137, "E_IN_NATUREZA_CT"},
    {21135, "E_CD_RECEITA_PAGTO"},
    {21136, "E_CD_SUBGRUPO_TRIBUTO_PAGTO"},
    {21159, "E_IN_TP_REDISTRIBUICAO"},
    {21018, "E_VA_SALDO_PAGTO"},
    {21021, "E_VA_IMPOSTO"},
    {21022, "E_VA_SALDO_DEVEDOR_IMPOSTO"},
    {21023, "E_PE_MULTA, E_PE_MULTA_MORA"},
    {21134, "E_VA_RECEITA_PAGTO"},
    {21178, "E_VA_MULTA_ISOL_ENTRADA, E_VA_JUROS_ISOL_PRINCIPAL, E_VA_JUROS_ISOL_MULTA"},
    {21279, "E_VA_MULTA_ISOL_ENTRADA with a kind other than 1"},
    {21099, "E_VA_SALDO_AMORT_REC_ENTRADA"},
    {21118, "E_VA_MULTA_PAGTO"},
    {21119, "E_VA_JUROS_PAGTO"},
    {21138, "E_VA_INDEB_MULTA_ENTRADA"},
    {21139, "E_VA_INDEB_JUROS_ENTRADA"},
    {21501, "E_Fa_Jusod_T, E_Fa_Jusad_T, E_Fa_Jutrd_T"},
    {21502, "E_Fa_Jusod_M, E_Fa_Jusad_M, E_Fa_Jutrd_M"},
    {21503, "E_Fa_Coc"},
    {21504, "E_Fa_Juc"},
    // Loaders of dates and of the period of assessment
    {21150, "E_DA_ARRECADACAO not given or not a date"},
    {21151, "E_DA_ARRECADACAO after the last SELIC date"},
    {21152, "E_DA_ARRECADACAO before 01/01/1988"},
    {21050, "E_DA_FINAL_TRD"},
    {21060, "E_DA_PEDIDO_COMPENSACAO"},
    {21057, "E_DA_CIENCIA_NOTIFICACAO"},
    {21016, "E_DA_BASE_ATU_MON"},
    {21019, "E_DA_VENCIMENTO_IMPOSTO"},
    {21027, "E_DA_VENCIMENTO_MULTA"},
    {21436, "E_DA_ESPONTANEA"},
    {21437, "E_DA_LANCAMENTO"},
    {21020, "E_DA_PRORROGADA_VENCTO"},
    {21031, "E_DA_PEDIDO_PARCELAMENTO"},
    {21032, "E_DA_DEFERIMENTO_PARC_PROC"},
    {21046, "E_DA_RESCISAO_PARC"},
    {21033, "E_DA_CIENCIA_INDE_PARC"},
    {21034, "E_DA_CIENCIA_JULGAMENTO_IMPUG"},
    {21038, "E_DA_JULG_CONTR_CONTRIB"},
    {21007, "E_IN_TIPO_PERIODO"},
    {21008, "period text: length"},
    {21009, "period text: year"},
    {21010, "period text: month, quarter"},
    {21011, "period text: day"},
    // The run
    {21040, "tax balance greater than the tax"},
    {21187, "linked lines without any amount paid"},
    {21291, "condition 10 with a total above 10000"},
    // Consistency check
    {21048, "return currency, payment before 1992"},
    {21054, "return currency with consolidation 1 or 3"},
    {21055, "return currency, payment outside 1992 to 1996"},
    {21042, "kind 2, fine due before the tax"},
    {21043, "kind 2, fine percentage and amounts"},
    {21140, "kind 3 with a fine percentage"},
    {21141, "kind 3 without a fine amount"},
    {21142, "kind 3 without a fine balance"},
    {21143, "kind 3, fine less than its balance"},
    {21144, "deferral before the instalment request"},
    {21145, "rescission before the deferral"},
    {21036, "impugnation judged after the instalment request"},
    {21052, "instalments without a request date"},
    {21274, "currency 6 with return currency"},
    {21276, "subgroup 135 or 117, yearly 1989, due in 1990 or later"},
    {21277, "condition 2 or 3, payment after the deferral"},
    {21056, "fine substitution for a kind other than 2"},
    {21058, "fine substitution 2 without a notification date"},
    {21078, "consolidation 4 with another payment subgroup"},
    {21079, "consolidation 5, payment in or after the period"},
    {21080, "consolidation 6, payment after the due date"},
    {21146, "linked lines before 1997"},
    // Special payment conditions
    {21158, "condition 6, period before 1999"},
    {21156, "condition 5 or 6, period after 30/04/2002"},
    {21157, "condition 5 or 6, payment outside the 2002 windows"},
    {21191, "condition 9, debt after 28/02/2003"},
    {21192, "condition 9, excluded revenue"},
    {21266, "condition 9, origin 1 without legal nature"},
    {21268, "condition 9, revenue of the third list"},
    {21263, "condition 9, payment outside 30/06/2006 to 15/09/2006"},
    {21280, "condition 10, due after 31/12/2005"},
    {21281, "condition 10 without a small debt"},
    {21282, "condition 14, period after 31/05/2008"},
    {21283, "condition 14, subgroup not 144"},
    {21284, "condition 14 without the IPI credit"},
    {21285, "condition 20 or 26 without a remaining balance"},
    {21290, "conditions 10 to 26, revenue of the fifth list"},
    {21286, "condition 10, kind 3, revenue outside the fourth list"},
    {21287, "conditions 10 to 26 with consolidation 3, 5 or 6"},
    {21288, "conditions 10 to 26, revenue of the third list"},
    {21289, "conditions 10 to 26, payment outside 04/12/2008 to 31/03/2009"},
    {21292, "condition 32, window A, due after 30/11/2008"},
    {21300, "condition 32, window B, due after 30/11/2008"},
    {21304, "condition 32, window C1, due after 30/11/2008"},
    {21305, "condition 32, window C2, due after 31/12/2013"},
    {21311, "condition 32, window D, due after 31/12/2013"},
    {21293, "condition 32, window A, revenue of the fifth list"},
    {21301, "condition 32, window B, revenue of the fifth list"},
    {21306, "condition 32, window C1, revenue of the fifth list"},
    {21307, "condition 32, window C2, revenue of the fifth list"},
    {21312, "condition 32, window D, revenue of the fifth list"},
    {21294, "condition 32, window A, consolidation 3, 5 or 6"},
    {21302, "condition 32, window B, consolidation 3, 5 or 6"},
    {21308, "condition 32, window C1, consolidation 3, 5 or 6"},
    {21309, "condition 32, window C2, consolidation 3, 5 or 6"},
    {21313, "condition 32, window D, consolidation 3, 5 or 6"},
    {21295, "condition 32, payment before or between windows A and B"},
    {21303, "condition 32, payment between windows B and C1"},
    {21310, "condition 32, payment between windows C2 and D"},
    {21314, "condition 32, payment after window D"},
    // Database failures, numbered apart from the runtime's numbers and from
    // the calculation numbers 21000 to 21999
    {kDbDamagedNumber, "database damaged, or no database"},
    {kDbLockedNumber, "database locked by another program past the wait"},
    {kDbCannotOpenNumber, "database cannot be opened"},
    {kDbOtherNumber, "any other database failure"},
    {kDbReadOnlyNumber, "database or its folder cannot be written"},
    {kDbDiskFullNumber, "no room left on the disk for the database"},
    {kDbReadWriteNumber, "the system failed to read or write the database file"},
};

inline constexpr std::size_t kQuantidadeErrosServico = std::size(kErrosServico);

// N itself, when N is in the table; does not compile otherwise.
consteval int erro_servico(int numero) {
  for (const ErroServico& e : kErrosServico)
    if (e.numero == numero) return numero;
  throw "calculation error number missing from kErrosServico";
}

}  // namespace pelorn::servico
