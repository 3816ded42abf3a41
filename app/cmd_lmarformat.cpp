// Option table of lmarformat.
#include "app/commands.h"
#include "convert/lmarformat.h"

namespace tavix {

namespace {

// Unlike the other conversions, -in and -out are both required, so an empty one of either stops
// the command.
std::vector<Option> lmarFormatOptions(LmarFormatSettings& s) {
  return {
      required(textOption("-in", s.inputFile, "located marker table, text or binary, .lmar")),
      required(textOption("-out", s.outputFile, "located marker table to write, .lmar")),
      choiceOption<MarkerFormat>("-format", s.format, kMarkerFormatWords, kMarkerFormatWants,
                                 "form of the table written: text or binary"),
  };
}

}  // namespace

// convertMarkerTable is bound directly, so it already has the int(const LmarFormatSettings&) form.
Command lmarFormatCommand() {
  return {"lmarformat",
          "Write a located marker table in binary form (read faster by every mapping command) "
          "or back as text.",
          "located marker table conversion", "Supply input and output filenames.",
          bindCommand(lmarFormatOptions, convertMarkerTable)};
}

}  // namespace tavix
