// Test helper: what a piece of code writes to std::cout.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace tavix {

template <typename F>
std::string captureCout(F f) {
  std::ostringstream out;
  std::streambuf* old = std::cout.rdbuf(out.rdbuf());
  f();
  std::cout.rdbuf(old);
  return out.str();
}

}  // namespace tavix
