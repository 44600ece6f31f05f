// Revenue lists of the special payment conditions: four-digit codes between
// "#" signs. A code is in a list when its decimal digits, without leading
// zeros, occur anywhere in the text (Receita_Na_Lista): 190 is in the second
// list through "#0190#", and 55 in the condition-9 exclusion list through
// "#6555#".
#pragma once

#include <string_view>

namespace pelorn::servico {

inline constexpr std::string_view Lista_Receitas_1 = "#2185#3148#3391#3738#4288#5149#5572#5937#5940#6841#6882#";
inline constexpr std::string_view Lista_Receitas_2 =
    "#0190#0211#0246#1054#2904#3018#3522#4600#5320#6015#6352#6555#7130#8523#8960#9440#";
inline constexpr std::string_view Lista_Receitas_3 =
    "#7363#7389#7391#7416#7429#7431#7444#7457#7460#7485#7498#7512#7525#7538#7540#7553#7566#7581#7594#7619#7621"
    "#7634#7647#7650#7662#4262#";
inline constexpr std::string_view Lista_Receitas_4 =
    "#3495#3711#6542#6555#6570#6583#6596#6608#6610#6623#6636#6649#6651#7036#7940#8211#8224#8237#8240#8252#8265"
    "#8278#8293#8619#8660#";
inline constexpr std::string_view Lista_Receitas_5 = "#0055#1343#1344#1346#1354#1357#1362#1366#1369#3333#";
// Condition 9 excludes the codes of the second list followed by those of the
// third.
inline constexpr std::string_view Lista_Exclusao_Condicao_9 =
    "#0190#0211#0246#1054#2904#3018#3522#4600#5320#6015#6352#6555#7130#8523#8960#9440#7363#7389#7391#7416#7429"
    "#7431#7444#7457#7460#7485#7498#7512#7525#7538#7540#7553#7566#7581#7594#7619#7621#7634#7647#7650#7662#4262#";

}  // namespace pelorn::servico
