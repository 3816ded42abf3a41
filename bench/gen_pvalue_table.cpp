// Writes the correction benchmark's result table: gen_pvalue_table ROWS PATH [SEED].
#include <cstdlib>

#include "bench/pvalue_table.h"
#include "util/console.h"

int main(int argc, char** argv) {
  using namespace tavix;
  if (argc < 3) {
    consoleLine("usage: gen_pvalue_table ROWS PATH [SEED]");
    return 1;
  }
  const unsigned long long seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  return writePvalueTable(argv[2], std::atoll(argv[1]), seed) ? 0 : 1;
}
