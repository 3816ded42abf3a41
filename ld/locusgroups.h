// The associations of a result table collected per gene and per locus.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tavix {

// One supporting association: a result row without its gene.
class LeQTLSupport {
 public:
  LeQTLSupport();
  LeQTLSupport(const std::string& id, const std::string& chr, const int& pos, const double& pval);
  LeQTLSupport(const LeQTLSupport&) = default;
  LeQTLSupport& operator=(const LeQTLSupport&) = default;
  virtual ~LeQTLSupport() = default;

  std::string returnLeQTLID() const { return leQTLID; }
  std::string returnLeQTLChr() const { return leQTLChr; }
  int returnLeQTLPos() const { return leQTLPos; }
  double returnLeQTLPval() const { return leQTLPval; }

 private:
  std::string leQTLID;
  std::string leQTLChr;
  int leQTLPos;
  double leQTLPval;
};

class LeQTL {
 public:
  using LocusMap = std::map<int, std::vector<LeQTLSupport>>;

  LeQTL() = default;
  LeQTL(const LeQTL&) = default;
  LeQTL& operator=(const LeQTL&) = default;
  virtual ~LeQTL() = default;

  // Appends the support to gene -> locus and records the gene's chromosome (the last
  // one given wins).
  void addLeQTL(const std::string& gene, const std::string& geneChr, const std::string& marker,
                const std::string& markerChr, const int& pos, const int& locus, const double& pval);

  // Gene -> gene chromosome.
  const std::map<std::string, std::string>& returnGeneChr() const { return geneChrMap; }

  // Gene -> locus -> supports in the order added (prints nothing).
  const std::map<std::string, LocusMap>& printAllLeQTL() const { return leQTLMap; }

 private:
  std::map<std::string, std::string> geneChrMap;
  std::map<std::string, LocusMap> leQTLMap;
};

}  // namespace tavix
