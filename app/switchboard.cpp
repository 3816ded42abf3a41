#include "app/switchboard.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <iostream>
#include <string>

#include "app/usage.h"
#include "convert/longtowide.h"
#include "correction/amtcorr.h"
#include "correction/mtcorr.h"
#include "ld/LDLoci.h"
#include "ld/LDeQTL.h"
#include "mapping/ciseqtl.h"
#include "mapping/transeqtlProcess.h"
#include "mapping/transeqtlProcessH.h"
#include "util/console.h"
#include "util/routinefun.h"

namespace {

// One option word and the setting it fills; exactly one target is set.
struct Option {
  const char* word;
  std::string* text = nullptr;
  int* integer = nullptr;
  float* single = nullptr;
  double* real = nullptr;
  char* letter = nullptr;
  double* exactReal = nullptr;  // converted with strtof, kept in double precision
};

Option textOpt(const char* w, std::string& v) { Option o{w}; o.text = &v; return o; }
Option intOpt(const char* w, int& v) { Option o{w}; o.integer = &v; return o; }
Option floatOpt(const char* w, float& v) { Option o{w}; o.single = &v; return o; }
Option doubleOpt(const char* w, double& v) { Option o{w}; o.real = &v; return o; }
Option charOpt(const char* w, char& v) { Option o{w}; o.letter = &v; return o; }
Option strtofOpt(const char* w, double& v) { Option o{w}; o.exactReal = &v; return o; }

void assign(const Option& o, const char* value) {
  if (o.text) *o.text = value;
  else if (o.integer) *o.integer = std::atoi(value);
  else if (o.single) *o.single = static_cast<float>(std::atof(value));
  else if (o.real) *o.real = std::atof(value);
  else if (o.letter) *o.letter = value[0];
  else if (o.exactReal) *o.exactReal = strtof(std::string(value));
}

// Every word from argv[2] to argv[argc-2] is tried as an option word, also words
// just taken as values; the last word is only ever a value.
void scanOptions(int argc, char** argv, std::initializer_list<Option> options) {
  for (int k = 2; k <= argc - 2; ++k)
    for (const Option& o : options)
      if (std::strcmp(argv[k], o.word) == 0) assign(o, argv[k + 1]);
}

void printLine(const char* message) { std::cout << message << std::endl; }

// The part every parser shares before its option scan: help, then the word count.
// Returns -1 to go on, otherwise the exit status to return. Only -h and --help ask
// for a command's options: any other lone third word, "help" included, is too few.
int precheck(int argc, char** argv, const char* insufficientMessage) {
  if (argc == 3 && (std::strcmp(argv[2], "-h") == 0 || std::strcmp(argv[2], "--help") == 0)) {
    printCommandUsage(argv[1]);
    return kExitOk;
  }
  if (argc <= 3) {
    printLine(insufficientMessage);
    return kExitError;
  }
  return -1;
}

// Runs a parser body under the parser's exception net.
template <typename Body>
int guarded(Body body) {
  try {
    return body();
  } catch (const std::exception& e) {
    printException(e);
    return kExitError;
  }
}

const char* const kSupplyInputs = "ERROR: Supply input filenames.";
const char* const kSupplyInput = "ERROR: Supply input filename.";

// Shared by ciseqtl and transeqtl, which differ only in engine and message.
template <typename Engine>
int callMapping(int argc, char** argv, const char* insufficientMessage, Engine engine) {
  return guarded([&] {
    std::string min, ein, gin = "human.gen", out = "default.res";
    int window = 50000;
    float crmin = 0.95f, mafmin = 0.05f, hwchi2max = 6.635f;
    if (int s = precheck(argc, argv, insufficientMessage); s >= 0) return s;
    scanOptions(argc, argv,
                {textOpt("-min", min), textOpt("-ein", ein), textOpt("-gin", gin),
                 textOpt("-out", out), intOpt("-window", window), floatOpt("-crmin", crmin),
                 floatOpt("-mafmin", mafmin), floatOpt("-hwchi2max", hwchi2max)});
    if (min.empty() || ein.empty() || gin.empty()) {
      printLine(kSupplyInputs);
      return kExitError;
    }
    return engine(min, ein, gin, out, window, crmin, mafmin, hwchi2max);
  });
}

}  // namespace

int callLongToWide(int argc, char** argv) {
  return guarded([&] {
    std::string in, out = "default.mar", samples, markers;
    int header = 1, a1 = 5, a2 = 6, sid = 4, mid = 1, mchr = 2, mpos = 3;
    if (int s = precheck(argc, argv,
                         "ERROR: Insufficient parameters to execute long to wide dataset conversion.");
        s >= 0)
      return s;
    scanOptions(argc, argv,
                {textOpt("-in", in), textOpt("-out", out), intOpt("-header", header),
                 intOpt("-a1", a1), intOpt("-a2", a2), textOpt("-samples", samples),
                 textOpt("-markers", markers), intOpt("-sid", sid), intOpt("-mid", mid),
                 intOpt("-mchr", mchr), intOpt("-mpos", mpos)});
    if (in.empty()) {
      printLine("ERROR: Supply long dataset filename.");
      return kExitError;
    }
    return convertLongToWide(in, out, header, a1, a2, samples, markers, sid, mid, mchr, mpos);
  });
}

int callLDLoci(int argc, char** argv) {
  return guarded([&] {
    std::string in, out = "default.lmar";
    double cutoff = 0;
    char type = 'G', measure = 'R';
    int bplim = 1000000000;
    if (int s = precheck(argc, argv, "ERROR: Insufficient parameters to execute LD loci analysis.");
        s >= 0)
      return s;
    scanOptions(argc, argv,
                {textOpt("-in", in), textOpt("-out", out), doubleOpt("-cutoff", cutoff),
                 charOpt("-type", type), charOpt("-measure", measure), intOpt("-bplim", bplim)});
    if (in.empty()) {
      printLine(kSupplyInput);
      return kExitError;
    }
    return locateLDLoci(in, out, cutoff, type, measure, bplim);
  });
}

int callCisEQTL(int argc, char** argv) {
  return callMapping(argc, argv, "ERROR: Insufficient parameters to execute cis-eQTL analysis.",
                     ciseqtlProcess);
}

int callTransEQTL(int argc, char** argv) {
  return callMapping(argc, argv, "ERROR: Insufficient parameters to execute trans-eQTL analysis.",
                     transeqtlProcess);
}

int callTransEQTLH(int argc, char** argv) {
  return guarded([&] {
    std::string min, ein, gin = "human.gen", out = "default.res", graph = "human.gra";
    int window = 50000;
    float crmin = 0.95f, mafmin = 0.05f, hwchi2max = 6.635f;
    if (int s = precheck(argc, argv,
                         "ERROR: Insufficient parameters to execute trans-eQTL analysis.");
        s >= 0)
      return s;
    scanOptions(argc, argv,
                {textOpt("-min", min), textOpt("-ein", ein), textOpt("-gin", gin),
                 textOpt("-out", out), intOpt("-window", window), floatOpt("-crmin", crmin),
                 floatOpt("-mafmin", mafmin), floatOpt("-hwchi2max", hwchi2max),
                 textOpt("-graph", graph)});
    if (min.empty() || ein.empty() || gin.empty() || graph.empty()) {
      printLine(kSupplyInputs);
      return kExitError;
    }
    return transeqtlProcessH(min, ein, gin, out, window, crmin, mafmin, hwchi2max, graph);
  });
}

int callLDCorr(int argc, char** argv) {
  return guarded([&] {
    std::string in, out = "default.lres";
    if (int s = precheck(argc, argv,
                         "ERROR: Insufficient parameters to execute LD correction analysis.");
        s >= 0)
      return s;
    scanOptions(argc, argv, {textOpt("-in", in), textOpt("-out", out)});
    if (in.empty()) {
      printLine(kSupplyInput);
      return kExitError;
    }
    return leqtlProcess(in, out);
  });
}

int callMTCorr(int argc, char** argv) {
  return guarded([&] {
    std::string in, out = "default.cres";
    char method = 'B';
    if (int s = precheck(argc, argv,
                         "ERROR: Insufficient parameters to execute multiple testing correction.");
        s >= 0)
      return s;
    scanOptions(argc, argv, {textOpt("-in", in), textOpt("-out", out), charOpt("-method", method)});
    if (in.empty()) {
      printLine(kSupplyInput);
      return kExitError;
    }
    return mTCorr(in, out, method);
  });
}

int callAMTCorr(int argc, char** argv) {
  return guarded([&] {
    std::string in, out = "default.cres";
    char method = 'B';
    double pcutoff = 0.05;
    if (int s = precheck(
            argc, argv,
            "ERROR: Insufficient parameters to execute alternative multiple testing correction.");
        s >= 0)
      return s;
    scanOptions(argc, argv,
                {textOpt("-in", in), textOpt("-out", out), charOpt("-method", method),
                 strtofOpt("-pcutoff", pcutoff)});
    if (in.empty()) {
      printLine(kSupplyInput);
      return kExitError;
    }
    return aMTCorr(in, out, method, pcutoff);
  });
}

namespace {

void printBanner() {
  std::cout << "***********************************************************\n";
  std::cout << "**********************             ************************\n";
  std::cout << "********************** Tavix v.1.1 ************************\n";
  std::cout << "**********************             ************************\n";
  std::cout << "***********************************************************\n\n";
}

}  // namespace

int switchBoard(int argc, char** argv) {
  printBanner();
  try {
    const std::string word = argv[1];
    if (word == "longtowide") return callLongToWide(argc, argv);
    if (word == "ldloci") return callLDLoci(argc, argv);
    if (word == "ciseqtl") return callCisEQTL(argc, argv);
    if (word == "htranseqtl") return callTransEQTLH(argc, argv);
    if (word == "transeqtl") return callTransEQTL(argc, argv);
    if (word == "ldcorr") return callLDCorr(argc, argv);
    if (word == "mtcorr") return callMTCorr(argc, argv);
    if (word == "amtcorr") return callAMTCorr(argc, argv);
    std::cout << "ERROR: Unknown command " << word << "." << std::endl;
    return kExitError;
  } catch (const std::exception& e) {
    printException(e);
    return kExitError;
  }
}
