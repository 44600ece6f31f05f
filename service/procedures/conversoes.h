// Index loaders and the conversion wrappers PB01..PV13.
//
// The loaders look one correction index up for one date (SG_INDICE := the
// acronym, then the calendar's Busca_Indice; a missing value is calculation
// error 21164). The wrappers are the steps of a conversion routine list:
// P23 runs each through Eval ("PM06()"); a wrapper loads the index values
// its kernel conversion needs, at the dates the conversion requires, and
// converts the running amount VA_A_CONVERTER into VA_CONVERTIDO_PASSO.
// Some also leave the UFIR used in VA_UFIR_CONVERSAO or its date in DA_DAC.
#pragma once

#include <cstdint>

#include "platform/dates.h"

namespace pelorn::servico {

void Busca_BTN(Serial data, double& valor);
void Busca_COSEPLAN(Serial data, double& valor);
void Busca_OTN(Serial data, double& valor);
void Busca_UFIR(Serial data, double& valor);
// After 31/12/2000 the UFIR is the fixed 1.0641, without a lookup.
void Busca_UFIR_Ate_2000(Serial data, double& valor);

void PB01(); void PB02(); void PB03(); void PB04(); void PB05();
std::int16_t PC01();  // the one wrapper with a result: 0
void PC02(); void PC03(); void PC04(); void PC05(); void PC06(); void PC07(); void PC08(); void PC09();
void PM01(); void PM02(); void PM03(); void PM04(); void PM05(); void PM06(); void PM07(); void PM08();
void PM09(); void PM10(); void PM11(); void PM12(); void PM13(); void PM14(); void PM15(); void PM16();
void PM17(); void PM18(); void PM19(); void PM20(); void PM21(); void PM22(); void PM23(); void PM24();
void PM25(); void PM26(); void PM27(); void PM28(); void PM29(); void PM30(); void PM31(); void PO01();
void PO02(); void PO03(); void PO04(); void PR01(); void PU01(); void PU02(); void PU03(); void PU04();
void PU05(); void PU06(); void PU07(); void PU08(); void PU09(); void PU10(); void PU11(); void PU12();
void PU13(); void PU14(); void PU15(); void PU16(); void PV01(); void PV02(); void PV03(); void PV04();
void PV05(); void PV06(); void PV07(); void PV08(); void PV09(); void PV10(); void PV11(); void PV12();
void PV13();

}  // namespace pelorn::servico
