// Help topics by number. F1 on a control, a dialog or a menu item opens the
// topic that the control (or the nearest of its parents) carries: the page
// "<number>.html" of the help folder. Every screen and menu takes its numbers
// from here, and every number here has its page.
#pragma once

namespace pelorn::shell::ajuda {

// Main window menus.
inline constexpr int kCalculadora = 41;
inline constexpr int kCopiar = 43;
inline constexpr int kRecortar = 44;
inline constexpr int kColar = 45;
inline constexpr int kConfigurarImpressao = 46;
inline constexpr int kMunicipioEConsultas = 56;  // also the personalisation dialog
inline constexpr int kMenuPreenchimentoDarf = 57;
inline constexpr int kPersonalizar = 58;
inline constexpr int kAtualizarSelic = 142;  // the dialog and its menu item
// The spreadsheet export and the command line that calculates a list.
inline constexpr int kExportarPlanilha = 144;
inline constexpr int kCalcularPorComando = 145;

// Initial choice screen: its two options, one per working screen.
inline constexpr int kCalculoAutomatico = 140;
inline constexpr int kDarfManual = 134;

// Lookups: revenue codes, municipalities, index listing.
inline constexpr int kConsultas = 80;

// Fields shared by the automatic calculation and the DARF screens.
inline constexpr int kCodigoReceita = 6;
inline constexpr int kVencimento = 9;
inline constexpr int kDesfazer = 126;

// Automatic calculation screen.
inline constexpr int kDescricaoReceita = 7;
inline constexpr int kTipoPeriodo = 8;
inline constexpr int kPercentualMultaOficio = 12;
inline constexpr int kEmissaoDarf = 27;
inline constexpr int kPeriodoApuracao = 32;
inline constexpr int kValor = 77;
inline constexpr int kDataPagamento = 82;
inline constexpr int kAtualizar = 123;
inline constexpr int kSair = 125;
inline constexpr int kExcluir = 127;
inline constexpr int kCalcular = 128;
inline constexpr int kNovo = 129;
inline constexpr int kRelatorio = 130;
inline constexpr int kLimparTela = 132;

// DARF screens.
inline constexpr int kCancelarLote = 1;
inline constexpr int kImpressaoDarf = 28;
inline constexpr int kNome = 30;
inline constexpr int kCpfCnpj = 60;
inline constexpr int kValorPrincipal = 67;
inline constexpr int kValorMulta = 68;
inline constexpr int kValorJuros = 69;
inline constexpr int kReferencia = 71;
inline constexpr int kDesfazerDarfManual = 78;
inline constexpr int kReceitaBruta = 109;
inline constexpr int kPercentualSimples = 110;
inline constexpr int kPeriodoApuracaoDarf = 135;
inline constexpr int kConsultaReceitasDarf = 752;

// The calculation kept as a file: the menu items Salvar and Abrir cálculo
// and their file dialogs.
inline constexpr int kSalvarAbrirCalculo = 143;

// Every topic above, once.
inline constexpr int kTopicos[] = {
    kCalculadora, kCopiar, kRecortar, kColar, kConfigurarImpressao, kMunicipioEConsultas, kMenuPreenchimentoDarf,
    kPersonalizar, kAtualizarSelic, kCalculoAutomatico, kDarfManual, kConsultas, kCodigoReceita, kVencimento, kDesfazer,
    kDescricaoReceita, kTipoPeriodo, kPercentualMultaOficio, kEmissaoDarf, kPeriodoApuracao, kValor, kDataPagamento,
    kAtualizar, kSair, kExcluir, kCalcular, kNovo, kRelatorio, kLimparTela, kCancelarLote, kImpressaoDarf, kNome,
    kCpfCnpj, kValorPrincipal, kValorMulta, kValorJuros, kReferencia, kDesfazerDarfManual, kReceitaBruta,
    kPercentualSimples, kPeriodoApuracaoDarf, kConsultaReceitasDarf,
    kExportarPlanilha, kCalcularPorComando, kSalvarAbrirCalculo,
};

// Keys and screen reader, a page reached from the contents page.
inline constexpr int kAcessibilidade = 146;

}  // namespace pelorn::shell::ajuda
