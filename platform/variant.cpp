#include "platform/variant.h"

namespace pelorn {

std::optional<Serial> Variant::as_date() const noexcept {
  if (const auto* d = std::get_if<DateValue>(&v_)) return d->serial;
  return std::nullopt;
}

std::optional<double> Variant::as_number() const noexcept {
  if (const auto* d = std::get_if<double>(&v_)) return *d;
  return std::nullopt;
}

const std::string* Variant::as_text() const noexcept { return std::get_if<std::string>(&v_); }

std::optional<bool> Variant::as_boolean() const noexcept {
  if (const auto* b = std::get_if<bool>(&v_)) return *b;
  return std::nullopt;
}

const std::vector<std::string>* Variant::as_text_array() const noexcept {
  return std::get_if<std::vector<std::string>>(&v_);
}

}  // namespace pelorn
