// A setting of a checked kind, as the option table hands it to an engine.
#pragma once

#include <string>

namespace tavix {

// The value its engine uses and the text it came from, which the help and a run's
// description show as given. Its initial value is the default; an empty text, where
// the option's kind allows it, means "not given".
template <typename T>
struct Setting {
  T value;
  std::string text;
};

}  // namespace tavix
