// A key given twice in one object of a JSON document. Qt's parser keeps
// the last of the two silently, and which one the writer meant cannot be
// known: the readers of files a user may edit by hand refuse such a file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorn {

// One step from the document's root to a value: an object's key, or the
// place of an item in an array (from 0).
struct JsonStep {
  bool in_array = false;
  std::string key;
  std::size_t item = 0;
};

struct RepeatedJsonKey {
  std::string key;              // as the document means it, escapes undone
  std::vector<JsonStep> place;  // the steps to the object that repeats it
};

// The first key repeated within one object of `parsed` (a document Qt's
// parser has read without error), or nothing.
std::optional<RepeatedJsonKey> repeated_json_key(std::string_view parsed);

}  // namespace pelorn
