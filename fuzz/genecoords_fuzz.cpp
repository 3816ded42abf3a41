// Gene coordinate table (.gen), joined to a gene of every identifier it names.
#include <map>
#include <string>
#include <vector>

#include "fuzz/fuzzutil.h"
#include "model/mapinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavix;
  fuzzSetUp();
  fuzzWriteFile("in.gen", fuzzText(data, size));
  std::map<std::string, std::string> coords;
  if (!readCoordinateTable("in.gen", coords)) return 0;
  std::vector<Gene> genes;
  for (const auto& [id, rest] : coords) genes.emplace_back(std::vector<double>{1.0}, id);
  attachCoordinates(genes, coords);
  return 0;
}
