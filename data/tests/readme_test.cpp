// The READMEs state the limits that the reference data sets: the newest
// SELIC month and the last payment date the calculation accepts (the last
// weekday of the month after it; a holiday of the municipality moves it
// back further, as the READMEs say). Adding a
// SELIC month without updating them fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "data/testing/fixture_db.h"
#include "platform/database.h"
#include "platform/dates.h"

namespace pelorn {
namespace {

std::string read_source_file(const char* relative) {
  std::ifstream in(std::string(PELORN_SOURCE_DIR) + "/" + relative);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Readmes, StateTheNewestSelicMonthAndTheLastPaymentDate) {
  Connection db(testing::full_database_file().string());
  Recordset rs(db, "SELECT MAX(DT_INDICE) AS ultimo FROM Historico_Indices WHERE SG_INDICE = 'SELIC'");
  const std::string newest = rs.text("ultimo");  // yyyy-mm-01
  const Ymd month = ymd_of(*parse_iso_date(newest));
  const Serial month_end = *date_serial(month.year, month.month + 2, 0);
  Serial last_weekday = month_end;
  while (weekday(last_weekday) == 1 || weekday(last_weekday) == 7) --last_weekday;
  const std::string last_payment = format_ddmmyyyy(last_weekday);

  const std::string readme = read_source_file("README.md");
  const std::string data_readme = read_source_file("data/README.md");
  ASSERT_FALSE(readme.empty());
  ASSERT_FALSE(data_readme.empty());
  EXPECT_NE(readme.find("Payment dates after " + last_payment), std::string::npos) << last_payment;
  EXPECT_NE(data_readme.find("1995-01 to " + newest.substr(0, 7)), std::string::npos) << newest;
  EXPECT_NE(data_readme.find("(" + last_payment + " with the rows above)"), std::string::npos) << last_payment;
}

}  // namespace
}  // namespace pelorn
