// A value of the desktop runtime's loose type: Empty (never assigned),
// Null (no value, as a database column gives it), a date, a number, a
// text, a truth value or an array of texts. Empty and Null stay distinct.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/dates.h"

namespace pelorn {

struct NullValue {
  friend bool operator==(NullValue, NullValue) = default;
};
struct DateValue {
  Serial serial;
  friend bool operator==(DateValue, DateValue) = default;
};

class Variant {
 public:
  enum class Kind { Empty, Null, Date, Number, Text, Boolean, TextArray };

  Variant() = default;  // Empty
  static Variant null() { return Variant(NullValue{}); }
  static Variant date(Serial s) { return Variant(DateValue{s}); }
  Variant(double v) : v_(v) {}
  Variant(int v) : v_(static_cast<double>(v)) {}
  Variant(bool v) : v_(v) {}
  Variant(std::string v) : v_(std::move(v)) {}
  Variant(const char* v) : v_(std::string(v)) {}
  Variant(std::vector<std::string> v) : v_(std::move(v)) {}

  Kind kind() const noexcept { return static_cast<Kind>(v_.index()); }
  bool is_empty() const noexcept { return kind() == Kind::Empty; }
  bool is_null() const noexcept { return kind() == Kind::Null; }
  bool is_date() const noexcept { return kind() == Kind::Date; }
  bool is_number() const noexcept { return kind() == Kind::Number; }
  bool is_text() const noexcept { return kind() == Kind::Text; }
  bool is_boolean() const noexcept { return kind() == Kind::Boolean; }
  bool is_text_array() const noexcept { return kind() == Kind::TextArray; }

  // Strict accessors: the value of that kind, or nothing.
  std::optional<Serial> as_date() const noexcept;
  std::optional<double> as_number() const noexcept;
  const std::string* as_text() const noexcept;
  std::optional<bool> as_boolean() const noexcept;
  const std::vector<std::string>* as_text_array() const noexcept;

  friend bool operator==(const Variant&, const Variant&) = default;

 private:
  explicit Variant(NullValue v) : v_(v) {}
  explicit Variant(DateValue v) : v_(v) {}

  // Order matches Kind.
  std::variant<std::monostate, NullValue, DateValue, double, std::string, bool, std::vector<std::string>> v_;
};

}  // namespace pelorn
