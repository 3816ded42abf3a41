// The field rule of every tab-separated reader, on views into the line (no
// allocation): every tab separates two fields, empty fields count, and one carriage
// return at the end of the line is dropped.
#pragma once

#include <cstddef>
#include <string_view>

namespace tavix {

// The line without one trailing '\r'.
inline std::string_view dropCR(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Moves the text before the next delimiter of `rest` into `field`; false when there
// is none left.
inline bool cutField(std::string_view& rest, std::string_view& field, char delim = '\t') {
  const size_t tab = rest.find(delim);
  if (tab == std::string_view::npos) return false;
  field = rest.substr(0, tab);
  rest.remove_prefix(tab + 1);
  return true;
}

// The fields of one line in order, by the field rule.
class FieldCursor {
 public:
  explicit FieldCursor(std::string_view line, char delim = '\t')
      : rest_(delim == '\r' ? line : dropCR(line)), delim_(delim) {}

  // The next field; false once the last field has been handed out.
  bool next(std::string_view& field) {
    if (done_) return false;
    if (!cutField(rest_, field, delim_)) {
      field = rest_;
      done_ = true;
    }
    return true;
  }

  // True when the field last handed out was the line's last.
  bool done() const { return done_; }

  // The text after the fields handed out so far (empty once done).
  std::string_view rest() const { return done_ ? std::string_view() : rest_; }

 private:
  std::string_view rest_;
  char delim_;
  bool done_ = false;
};

// The next n fields of `rest` as one text with their inner tabs (all that is left when
// it holds fewer), moved out of rest; none when n <= 0.
std::string_view cutFields(std::string_view& rest, int n);

// Calls fn(field) for every field of the line.
template <typename Fn>
void forEachField(std::string_view line, Fn fn, char delim = '\t') {
  FieldCursor c(line, delim);
  std::string_view f;
  while (c.next(f)) fn(f);
}

// Number of fields: tabs + 1.
size_t countFields(std::string_view line);

// The first field (the whole line without its '\r' when it has no tab).
std::string_view firstField(std::string_view line);

// Cuts the line into exactly n fields; false (f unspecified) for any other count.
bool splitExact(std::string_view line, std::string_view* f, size_t n);

// A line cut at its last tab: the row's text before it and its last field. No '\r' is
// dropped, and a line without a tab gives an empty tag.
struct RowParts {
  std::string_view tag;
  std::string_view field;
};

RowParts splitAtLastTab(std::string_view line);

}  // namespace tavix
