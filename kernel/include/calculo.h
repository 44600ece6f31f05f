/*
 * calculo.h: the exports of the calculation kernel libcalculo.
 *
 * Conventions shared by every export:
 *  - Plain C linkage, exported under the plain name; nothing else leaves
 *    the library. The library keeps no state: every export is reentrant.
 *  - Dates are 32-bit integers yyyymmdd (19881002 is 2 October 1988), 0 for
 *    no date; year-months yyyymm. They are compared as plain integers and
 *    never checked for being real calendar dates.
 *  - Amounts, rates and index values are doubles. Amounts are cut to
 *    centavos with the truncation primitive (TRUNC2); factors are rounded
 *    half up with ROUND3 / ROUND4 (see trcrndext).
 *  - No export returns a value except trcrndext. Results travel through the
 *    pointers; a status pointer receives 0 on success or one of the kernel
 *    statuses (21001 to 21299 are calculation errors the caller raises).
 *  - Text buffers belong to the caller and are written only by copying the
 *    kernel's own texts, ended by a NUL byte: 22 bytes for a due-date rule
 *    record (21 characters), 41 bytes for a conversion routine list
 *    (40 characters), 6 bytes for an interest-method code ("tjm01".."tjm86"),
 *    5 bytes for an update-variant code ("p701".."p732").
 *  - Pointers are trusted; arguments are not validated. No input produces
 *    undefined behaviour, and a zero divisor or a date outside a monthly
 *    table never makes NaN or infinity out of finite inputs. Amounts whose
 *    products or sums leave the double range are not guarded.
 *
 * The library's version is its shared-library version: file
 * libcalculo.so.72.0.0, soname libcalculo.so.72 ("72.00", internal name
 * "Calculo").
 */
#ifndef PELORN_CALCULO_H
#define PELORN_CALCULO_H

#include <stdint.h>

#if defined(__GNUC__)
#define CALCULO_API __attribute__((visibility("default")))
#else
#define CALCULO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------
 * Payment use record: 312 bytes, little-endian, packed. Offsets 0 to 155 are
 * inputs, 156 to 311 results (written by p8c).
 * --------------------------------------------------------------------- */
#pragma pack(push, 1)
typedef struct Registro_P8 {
    /* inputs */
    double  VA_INDEB_JUROS_ENTRADA;         /*   0 interest carried in */
    double  VA_INDEB_MULTA_ENTRADA;         /*   8 fine carried in */
    double  VA_MULTA_ISOL_ENTRADA;          /*  16 isolated fine (not read) */
    double  VA_JUROS_ISOL_PRINCIPAL;        /*  24 isolated interest on the principal */
    double  VA_MULTA_MORA_INTEGRAL;         /*  32 late-payment fine at the full percentage */
    int32_t PE_REDUCAO_MULTA;               /*  40 fine reduction percentage 0..100 */
    int32_t CD_IDENT_TIPO_CT;               /*  44 kind of debt record 1..4 */
    double  VA_RECEITA_PAGTO;               /*  48 principal paid */
    double  VA_SALDO_DEVEDOR_IMPOSTO;       /*  56 debtor balance of the tax */
    double  VA_RECEITA_CALCULADA;           /*  64 principal as calculated */
    double  VA_MULTA_PAGTO;                 /*  72 fine paid */
    double  VA_SALDO_DEVEDOR_MULTA;         /*  80 debtor balance of the fine */
    double  VA_MULTA_CALCULADA;             /*  88 fine as calculated */
    double  VA_JUROS_MULTA_CALCULADA;       /*  96 interest on the fine */
    double  VA_JUROS_TRD_MULTA_ATU;         /* 104 TRD interest on the fine */
    double  VA_MULTA_MORA_CALCULADA;        /* 112 late-payment fine */
    double  VA_JUROS_MORA_CALCULADO;        /* 120 interest on the tax */
    double  VA_JUROS_TRD_IMP_ATU;           /* 128 TRD interest on the tax */
    double  VA_JUROS_PAGTO;                 /* 136 interest paid */
    int32_t IN_TIPO_DIREITO_CREDITORIO;     /* 144 kind of credit right */
    int32_t CD_CONDICAO_PAGAMENTO_DEBITO;   /* 148 payment condition */
    int32_t DA_ARRECADACAO_AAAAMMDD;        /* 152 payment date yyyymmdd */
    /* results */
    double  VA_UTIL_REC_PGTO_REC;           /* 156 */
    double  VA_UTIL_REC_PGTO_MUL_PRI_CALC;  /* 164 */
    double  VA_UTIL_REC_PGTO_JUR_PRI_CALC;  /* 172 */
    double  VA_MULTA_UTIL_RECEITA;          /* 180 */
    double  VA_JUROS_UTIL_RECEITA;          /* 188 */
    double  VA_AMORT_PRI;                   /* 196 */
    double  VA_AMORT_MUL_PRI;               /* 204 */
    double  VA_AMORT_JUR_PRI;               /* 212 */
    double  VA_SALDO_DEV_PRI;               /* 220 */
    double  VA_SALDO_DEV_MUL_PRI;           /* 228 */
    double  VA_SALDO_DEV_JUR_PRI;           /* 236 */
    double  VA_UTIL_REC_PGTO;               /* 244 */
    double  VA_UTIL_MUL_PGTO;               /* 252 */
    double  VA_UTIL_JUR_PGTO;               /* 260 */
    double  VA_SALDO_REC_PGTO;              /* 268 */
    double  VA_SALDO_MUL_PGTO;              /* 276 */
    double  VA_SALDO_JUR_PGTO;              /* 284 */
    double  VA_MULTA_CALCULADA_FINAL;       /* 292 */
    double  VA_RECEITA_CALCULADA_FINAL;     /* 300 */
    int32_t CD_STATUS;                      /* 308 0 or 21269 */
} Registro_P8;
#pragma pack(pop)

/* ------------------------------------------------------------------------
 * Truncation / rounding primitive.
 * mode 1: TRUNCn (cut after a bias of 10^-(n+5)); mode 2: ROUNDn (half up);
 * any other mode returns the value unchanged. NaN, infinities and values
 * beyond 2^63 are returned unchanged.
 * --------------------------------------------------------------------- */
CALCULO_API double trcrndext(int32_t mode, double value, int32_t decimals);

/* ------------------------------------------------------------------------
 * Elementary conversions: out = converted amount. A zero divisor yields 0.
 * --------------------------------------------------------------------- */
/* amount only */
CALCULO_API void pb03c(double v, double* out);
CALCULO_API void pb05c(double v, double* out);
CALCULO_API void pc01c(double v, double* out);
CALCULO_API void pc02c(double v, double* out);
CALCULO_API void pc03c(double v, double* out);
CALCULO_API void pc05c(double v, double* out);
CALCULO_API void pc09c(double v, double* out);
CALCULO_API void pm01c(double v, double* out);
CALCULO_API void pm19c(double v, double* out);
CALCULO_API void pm27c(double v, double* out);
CALCULO_API void po01c(double v, double* out);
CALCULO_API void po03c(double v, double* out);
CALCULO_API void pr01c(double v, double* out);
CALCULO_API void pu01c(double v, double* out);
CALCULO_API void pu06c(double v, double* out);
CALCULO_API void pu11c(double v, double* out);
CALCULO_API void pu13c(double v, double* out);
CALCULO_API void pv04c(double v, double* out);
/* amount and one index value a */
CALCULO_API void pb01c(double v, double a, double* out);
CALCULO_API void pb02c(double v, double a, double* out);
CALCULO_API void pb04c(double v, double a, double* out);
CALCULO_API void pc04c(double v, double a, double* out);
CALCULO_API void pc06c(double v, double a, double* out);
CALCULO_API void pc07c(double v, double a, double* out);
CALCULO_API void pc08c(double v, double a, double* out);
CALCULO_API void pm02c(double v, double a, double* out);
CALCULO_API void pm04c(double v, double a, double* out);
CALCULO_API void pm05c(double v, double a, double* out);
CALCULO_API void pm07c(double v, double a, double* out);
CALCULO_API void pm08c(double v, double a, double* out);
CALCULO_API void pm10c(double v, double a, double* out);
CALCULO_API void pm11c(double v, double a, double* out);
CALCULO_API void pm13c(double v, double a, double* out);
CALCULO_API void pm16c(double v, double a, double* out);
CALCULO_API void pm17c(double v, double a, double* out);
CALCULO_API void pm18c(double v, double a, double* out);
CALCULO_API void pm25c(double v, double a, double* out);
CALCULO_API void pm26c(double v, double a, double* out);
CALCULO_API void po02c(double v, double a, double* out);
CALCULO_API void po04c(double v, double a, double* out);
CALCULO_API void pu02c(double v, double a, double* out);
CALCULO_API void pu03c(double v, double a, double* out);
CALCULO_API void pu04c(double v, double a, double* out);
CALCULO_API void pu05c(double v, double a, double* out);
CALCULO_API void pu07c(double v, double a, double* out);
CALCULO_API void pu08c(double v, double a, double* out);
CALCULO_API void pu09c(double v, double a, double* out);
CALCULO_API void pu10c(double v, double a, double* out);
CALCULO_API void pu12c(double v, double a, double* out);
CALCULO_API void pu14c(double v, double a, double* out);
CALCULO_API void pu15c(double v, double a, double* out);
CALCULO_API void pv02c(double v, double a, double* out);
CALCULO_API void pv06c(double v, double a, double* out);
CALCULO_API void pv09c(double v, double a, double* out);
/* amount and two index values a, b */
CALCULO_API void pm03c(double v, double a, double b, double* out);
CALCULO_API void pm06c(double v, double a, double b, double* out);
CALCULO_API void pm09c(double v, double a, double b, double* out);
CALCULO_API void pm12c(double v, double a, double b, double* out);
CALCULO_API void pm14c(double v, double a, double b, double* out);
CALCULO_API void pm15c(double v, double a, double b, double* out);
CALCULO_API void pm21c(double v, double a, double b, double* out);
CALCULO_API void pm23c(double v, double a, double b, double* out);
CALCULO_API void pm24c(double v, double a, double b, double* out);
CALCULO_API void pm28c(double v, double a, double b, double* out);
CALCULO_API void pm29c(double v, double a, double b, double* out);
CALCULO_API void pm30c(double v, double a, double b, double* out);
CALCULO_API void pm31c(double v, double a, double b, double* out);
CALCULO_API void pv01c(double v, double a, double b, double* out);
CALCULO_API void pv03c(double v, double a, double b, double* out);
CALCULO_API void pv05c(double v, double a, double b, double* out);
CALCULO_API void pv07c(double v, double a, double b, double* out);
CALCULO_API void pv08c(double v, double a, double b, double* out);
CALCULO_API void pv10c(double v, double a, double b, double* out);
CALCULO_API void pv11c(double v, double a, double b, double* out);
CALCULO_API void pv12c(double v, double a, double b, double* out);
CALCULO_API void pv13c(double v, double a, double b, double* out);
/* amount and three index values a, b, c */
CALCULO_API void pm20c(double v, double a, double b, double c, double* out);
CALCULO_API void pm22c(double v, double a, double b, double c, double* out);

/* Guarded division: out = a / b, as is (mode 0), TRUNCdecimals (1) or
 * ROUNDdecimals (2); other modes leave 0. b == 0: status 21166, out 0. */
CALCULO_API void pw01c(double a, double b, int32_t mode, int32_t decimals,
                       double* out, int32_t* status);

/* ------------------------------------------------------------------------
 * Conversion routine lists: status, then a 41-byte list buffer (40
 * characters: up to eight 5-character tokens, blank filled).
 * C payment condition, U update form, R revenue code, G revenue subgroup,
 * K kind of debt record, T periodicity number (5 yearly), Y period year,
 * D period date, E end of period, P payment date, S saved payment date,
 * L legal due date, V due date of the part, W V moved back, O origin,
 * F late-delivery fine indicator, PM/DM/VM year-months of P, DAM and V,
 * X/Z UFIR at DAM and at P, T0 tax due date, B reference date less 30 days,
 * AM payment year-month, NM year-month after the due date.
 * --------------------------------------------------------------------- */
CALCULO_API void p2311c(int32_t C, int32_t U, int32_t R, int32_t G, int32_t P,
                        int32_t D, int32_t L, int32_t V,
                        int32_t* status, char* list);
CALCULO_API void p2312c(int32_t C, int32_t U, int32_t R, int32_t G, int32_t E,
                        int32_t P, int32_t D, int32_t L, int32_t V,
                        int32_t* status, char* list);
CALCULO_API void p2313c(int32_t C, int32_t U, int32_t R, int32_t G, int32_t K,
                        int32_t E, int32_t P, int32_t T, int32_t L, int32_t Y,
                        int32_t D, int32_t V, int32_t W, int32_t O, int32_t F,
                        int32_t PM, int32_t DM, int32_t VM, int32_t S,
                        int32_t* status, char* list);
CALCULO_API void p23141c(int32_t L, int32_t P, int32_t PM, int32_t VM,
                         int32_t* status, char* list);
CALCULO_API void p23142c(int32_t L, int32_t P, int32_t PM, int32_t VM, int32_t V,
                         int32_t* status, char* list);
CALCULO_API void p23143c(int32_t L, int32_t P, int32_t* status, char* list);
CALCULO_API void p23144c(int32_t R, int32_t D, int32_t L, int32_t Y, int32_t T,
                         int32_t P, int32_t VM, int32_t V, int32_t DM, int32_t PM,
                         double X, double Z, int32_t* status, char* list);
/* writes its status only on failure: the caller initialises it */
CALCULO_API void p2315c(int32_t V, int32_t* status, char* list);
CALCULO_API void p2321c(int32_t P, int32_t* status, char* list);
CALCULO_API void p2322c(int32_t E, int32_t P, int32_t Y, int32_t R,
                        int32_t* status, char* list);
CALCULO_API void p2323c(int32_t R, int32_t E, int32_t P, int32_t L, int32_t VM,
                        int32_t Y, int32_t PM, int32_t DM, int32_t V, int32_t O,
                        int32_t F, int32_t T, int32_t D,
                        int32_t* status, char* list);
CALCULO_API void p23241c(int32_t L, int32_t P, int32_t PM, int32_t VM, int32_t V,
                         int32_t* status, char* list);
CALCULO_API void p23242c(int32_t D, int32_t L, int32_t P, int32_t V, int32_t VM,
                         int32_t PM, int32_t DM, int32_t T, int32_t Y, int32_t R,
                         double X, double Z, int32_t* status, char* list);
/* writes its status only on failure: the caller initialises it */
CALCULO_API void p2325c(int32_t V, int32_t* status, char* list);
CALCULO_API void p2331c(int32_t T0, int32_t B, int32_t AM, int32_t NM,
                        int32_t* status, char* list);
CALCULO_API void p2332c(int32_t T0, int32_t B, int32_t AM, int32_t VM,
                        int32_t* status, char* list);
CALCULO_API void p2333c(int32_t T0, int32_t B, int32_t AM,
                        int32_t* status, char* list);

/* ------------------------------------------------------------------------
 * Due-date rule records (22-byte buffer, 21 characters).
 * --------------------------------------------------------------------- */
/* O origin, T periodicity number, Y period year, M currency code,
 * G subgroup, R revenue code, P payment date, A adjusted period date,
 * F end of period, B interest base date moved back, VT tax due date. */
CALCULO_API void p211c(int32_t O, int32_t T, int32_t Y, int32_t M, int32_t G,
                       int32_t R, int32_t P, int32_t A, int32_t F, int32_t B,
                       int32_t VT, int32_t* status, char* record);
/* VT tax due date, VF fine due date, M currency code, G subgroup. */
CALCULO_API void p212c(int32_t VT, int32_t VF, int32_t M, int32_t G, char* record);
/* O origin, M currency, G subgroup, R revenue, T periodicity, D period date,
 * P payment date, Y period year, VF fine due date, H fallback date. */
CALCULO_API void p213c(int32_t O, int32_t M, int32_t G, int32_t R, int32_t T,
                       int32_t D, int32_t P, int32_t Y, int32_t VF, int32_t H,
                       char* record);

/* ------------------------------------------------------------------------
 * Late-payment fine rules.
 * --------------------------------------------------------------------- */
CALCULO_API void nota1c(int32_t subgrupo, int32_t in_pepar, int32_t da_rescisao_parc,
                        int32_t in_tipo_periodo, int32_t an_periodo, int32_t da_pa,
                        int32_t da_pedido_parcelamento, int32_t da_ciencia_inde_parc,
                        int32_t da_ciencia_inde_parc_30_dias, int32_t da_arrecadacao,
                        int32_t da_vencimento_imposto, int32_t* in_nota1);
/* result: 1 = no late-payment fine, 0 = fine applies */
CALCULO_API void p30c(int32_t condicao_pagamento, int32_t in_pepar,
                      int32_t da_pedido_parcelamento, int32_t da_rescisao_parc,
                      int32_t in_consolidacao_imputacao, int32_t da_arrecadacao_juros,
                      int32_t da_vencimento_juros, int32_t da_pa,
                      int32_t da_prorrogada_vencto, int32_t subgrupo, int32_t receita,
                      int32_t an_periodo, int32_t natureza_juridica,
                      int32_t in_calculo_multa_mora, int32_t da_limite,
                      int32_t* sem_multa);
CALCULO_API void p31c(int32_t da_vencimento_imposto, int32_t da_arrecadacao,
                      int32_t da_pa, int32_t an_periodo, int32_t in_tipo_periodo,
                      int32_t receita, int32_t T1, int32_t T2, int32_t T3, int32_t T4,
                      int32_t T5, int32_t T6, int32_t T7, int32_t T8, int32_t T9,
                      int32_t T10, int32_t T11, int32_t in_nota1, double* percentual);
CALCULO_API void p32c(int32_t da_arrecadacao, int32_t Q, double* percentual);
CALCULO_API void p33c(int32_t da_vencimento_imposto, int32_t da_arrecadacao_juros,
                      int32_t da_pa, int32_t an_periodo, int32_t in_tipo_periodo,
                      int32_t receita, int32_t in_nota1, double* percentual);
CALCULO_API void p34c(int32_t da_arrecadacao, int32_t Q, double* percentual);
CALCULO_API void p35c(int32_t condicao_pagamento, int32_t forma_atualizacao,
                      int32_t subgrupo, int32_t receita, int32_t da_vencimento_juros,
                      int32_t da_vencimento_legal, int32_t da_pa, int32_t moeda,
                      double ufir, int32_t da_arrecadacao_juros, double percentual,
                      double* A, double* B);
CALCULO_API void p36c(int32_t condicao_pagamento, double percentual,
                      double* percentual_reduzido);

/* ------------------------------------------------------------------------
 * Fine value and reduction rules.
 * --------------------------------------------------------------------- */
CALCULO_API void p1c(int32_t moeda, int32_t subgrupo, int32_t da_vencimento_multa,
                     int32_t* flag);
CALCULO_API void p12c(double valor, double percentual, double* resultado);
CALCULO_API void p5c(int32_t qt_parcelas, int32_t da_pedido_parcelamento,
                     int32_t da_deferimento, int32_t da_vencimento_conversao,
                     double valor, double* encargo);
CALCULO_API void p22c(int32_t C, int32_t cd_parcela, int32_t F, int32_t R, int32_t G,
                      int32_t IMP, int32_t PEPAR, int32_t CI, int32_t CI30,
                      int32_t CJ, int32_t CJ30, int32_t DF, int32_t RP, int32_t T,
                      int32_t Y, int32_t K, int32_t D, int32_t PP, int32_t PP30,
                      int32_t VT, int32_t VF, int32_t P, double SI, double SM,
                      int32_t IC, int32_t RPG, double* multa_reduzida,
                      double* multa_sem_reducao, int32_t* pe_reducao);

/* ------------------------------------------------------------------------
 * Currency conversion between dates (monetary reforms 1942 to 1994).
 * --------------------------------------------------------------------- */
CALCULO_API void p9c(int32_t data1, int32_t data2, double valor, int32_t* status,
                     double* convertido);

/* ------------------------------------------------------------------------
 * Monetary update variants.
 * --------------------------------------------------------------------- */
/* code: 5-byte buffer, "p701".."p732" or four blanks */
CALCULO_API void p7c(int32_t A, int32_t am_vencimento, int32_t am_arrecadacao,
                     int32_t tri_seguinte_vencimento, int32_t am_seguinte_arrecadacao,
                     int32_t tri_seguinte_arrecadacao, int32_t subgrupo, int32_t D,
                     int32_t* status, char* code);
CALCULO_API void p7calc(int32_t in_consolidacao, int32_t tipo_ct, int32_t am_vencimento,
                        int32_t am_arrecadacao, int32_t A, int32_t D, int32_t variante,
                        int32_t subgrupo, double X, double Y, double Z, double P1,
                        double P2, double P3, double P4, double* resultado);

/* ------------------------------------------------------------------------
 * Payment imputation.
 * --------------------------------------------------------------------- */
CALCULO_API void p61c(int32_t da_arrecadacao, int32_t da_vencimento_multa,
                      int32_t tipo_ct, double va_juros_tx_6,
                      double* pe_juros_mora_multa, double* tx_juros_6,
                      double va_receita_calculada, double va_multa_mora_calculada,
                      double va_juros_mora_calculado, double va_juros_trd_imp_atu,
                      double va_multa_calculada, double* va_juros_multa_calculada,
                      double va_juros_trd_multa_atu, double sdi, double sdm,
                      double saldo_pagto, int32_t pe_reducao_multa,
                      double* va_fator_imput, double* va_util_pagto_imp,
                      double* va_util_pagto_multa, double* va_amort_imp,
                      double* va_amort_multa, double* va_saldo_dev_imp_imput,
                      double* va_saldo_dev_multa_imput, double* va_saldo_pagto_imput,
                      double* va_juros_mora_somatoria);
CALCULO_API void p62c(int32_t da_arrecadacao, int32_t tipo_ct,
                      double va_receita_calculada, double va_multa_mora_calculada,
                      double va_juros_mora_calculado, double va_juros_trd_imp_atu,
                      double va_multa_calculada, double va_juros_multa_calculada,
                      double va_juros_trd_multa_atu, double sdi, double sdm,
                      double saldo_pagto, double saldo_pagto_corrig,
                      double* va_fator_imput, double* va_util_pagto_imp,
                      double* va_util_pagto_multa, double* va_amort_imp,
                      double* va_amort_multa, double* va_saldo_pagto_imput);
CALCULO_API void calcp6c(int32_t da_arrecadacao, double va_util_pagto_imp,
                         double va_receita_pagto, double va_multa_pagto,
                         double va_juros_pagto, double va_util_pagto_multa,
                         double va_receita_calculada, double va_multa_calculada,
                         double va_multa_mora_calculada, double va_juros_mora_somatoria,
                         double va_fator_imput, double va_amort_multa,
                         double va_juros_multa_calculada_original,
                         double va_juros_trd_multa_atu_original,
                         double va_multa_mora_integral, double va_multa_sem_reducao,
                         int32_t pe_reducao_multa, int32_t condicao_pagamento,
                         int32_t tipo_ct, double va_juros_mora_calculado,
                         double va_juros_trd_imp_atu, double va_juros_multa_calculada,
                         double va_juros_trd_multa_atu,
                         double* va_util_rec_pgto, double* va_util_mul_pgto,
                         double* va_util_jur_pgto, double* va_amort_pri,
                         double* va_amort_mul_pri, double* va_amort_jur_pri,
                         double* va_saldo_dev_pri, double* va_saldo_dev_mul_pri,
                         double* va_saldo_dev_jur_pri, double* va_saldo_rec_pgto,
                         double* va_saldo_mul_pgto, double* va_saldo_jur_pgto);

/* ------------------------------------------------------------------------
 * Payment use record.
 * --------------------------------------------------------------------- */
CALCULO_API void p8c(Registro_P8* registro);

/* ------------------------------------------------------------------------
 * Interest method selection: code buffer of 6 bytes ("tjm01".."tjm86").
 * C payment condition, U update form, V due date of the part, A payment
 * date, N assessment date, T TRD mode, F end of TRD, G subgroup, R revenue,
 * K periodicity number, Y period year, L legal due date, D period date,
 * E extended due date, B uses interest base date, J interest base date,
 * M municipality code, Q last business day up to 31 March, Z/X UFIR at the
 * payment date and at the legal due date; S1..S3 SELIC sum dates.
 * --------------------------------------------------------------------- */
CALCULO_API void p41c(int32_t C, int32_t U, int32_t V, int32_t A, int32_t N,
                      int32_t T, int32_t F, int32_t G, int32_t R, int32_t K,
                      int32_t Y, int32_t L, int32_t D, int32_t* S1, char* code);
CALCULO_API void p42c(int32_t A, char* code);
CALCULO_API void p43c(int32_t B, int32_t C, int32_t U, int32_t V, int32_t E,
                      int32_t T, int32_t F, int32_t D, int32_t Y, int32_t K,
                      int32_t A, int32_t N, int32_t G, int32_t R, int32_t M,
                      int32_t L, double Z, double X, int32_t Q,
                      int32_t* S1, int32_t* S2, int32_t* S3, char* code);
CALCULO_API void p44c(int32_t C, int32_t U, int32_t V, int32_t T, int32_t F,
                      int32_t D, int32_t Y, int32_t K, int32_t A, int32_t N,
                      int32_t G, int32_t R, int32_t M, int32_t L, double Z,
                      double X, int32_t J, int32_t* S1, char* code);

/* ------------------------------------------------------------------------
 * Interest by method. Rates in hundredths of a percent (100 = 1 %).
 * va_parcela: in the amount A, out the interest; va_parcela_moeda_retorno:
 * in the amount in the return currency, out its interest.
 * --------------------------------------------------------------------- */
CALCULO_API void tjmc(int32_t nr_regra_tjm, double r1, double r2, double r3,
                      double r4, double r5, double r6, double va_saldo_devedor,
                      double fator, int32_t cd_moeda, double* va_parcela,
                      double* va_parcela_moeda_retorno, double* va_juros_trd,
                      double* va_juros_trd_moeda_retorno, double* va_total,
                      double* va_total_moeda_retorno, double* va_juros_tx_6);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PELORN_CALCULO_H */
