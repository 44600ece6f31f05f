#include "platform/variant.h"

#include <gtest/gtest.h>

namespace pelorn {
namespace {

TEST(Variant, EmptyIsNotNull) {
  const Variant empty;
  const Variant null = Variant::null();
  EXPECT_TRUE(empty.is_empty());
  EXPECT_FALSE(empty.is_null());
  EXPECT_TRUE(null.is_null());
  EXPECT_NE(empty, null);
}

TEST(Variant, KindsKeepTheirValues) {
  EXPECT_EQ(Variant::date(38353).as_date(), 38353);
  EXPECT_FALSE(Variant(38353.0).as_date());
  EXPECT_EQ(Variant(1.5).as_number(), 1.5);
  EXPECT_EQ(*Variant("SP").as_text(), "SP");
  EXPECT_EQ(Variant(true).as_boolean(), true);
  EXPECT_EQ(Variant(std::vector<std::string>{"a", "b"}).as_text_array()->size(), 2u);
  EXPECT_EQ(Variant(7).kind(), Variant::Kind::Number);
  EXPECT_NE(Variant("1"), Variant(1));
}

}  // namespace
}  // namespace pelorn
