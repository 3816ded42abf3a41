// One gene of the expression table (values per sample, identifier, coordinates) and a
// map of genes by identifier.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tavix {

class Gene {
 public:
  Gene() = default;
  // The form the engines use: no coordinates yet.
  Gene(const std::vector<double>& expression, const std::string& id);
  Gene(std::vector<double>&& expression, const std::string& id);
  Gene(const std::vector<double>& expression, const std::string& id, const std::string& chr,
       const int& start, const int& end);
  virtual ~Gene() = default;
  Gene(const Gene&) = default;
  Gene& operator=(const Gene&) = default;
  Gene(Gene&&) = default;
  Gene& operator=(Gene&&) = default;

  const std::vector<double>& returnGeneExp() const { return geneExp; }
  std::string returnGeneID() const { return geneID; }
  std::string returnGeneChr() const { return geneChr; }
  int returnGeneStart() const { return geneStart; }
  int returnGeneEnd() const { return geneEnd; }

  // Stores the chromosome; start and end become 0 and 0 when start > end.
  void setGenePosition(const std::string& chr, const int& start, const int& end);

  // Replaces the expression values (covariate residuals), keeping the rest.
  void setGeneExp(std::vector<double> expression) { geneExp = std::move(expression); }

  // Identifier and chromosome without a copy, for hot loops.
  const std::string& geneIDRef() const { return geneID; }
  const std::string& geneChrRef() const { return geneChr; }

 private:
  std::vector<double> geneExp;
  std::string geneChr;
  int geneStart = 0;
  int geneEnd = 0;
  std::string geneID;
};

class Transcriptome {
 public:
  Transcriptome() = default;
  virtual ~Transcriptome() = default;
  Transcriptome(const Transcriptome&) = default;
  Transcriptome& operator=(const Transcriptome&) = default;
  Transcriptome(Transcriptome&&) = default;
  Transcriptome& operator=(Transcriptome&&) = default;

  const std::map<std::string, Gene>& returnTranscriptomeMap() const { return transcriptomeMap; }
  // The genes themselves, for changes that keep every identifier.
  std::map<std::string, Gene>& mutableTranscriptomeMap() { return transcriptomeMap; }

  // Sets the coordinates of the gene (a default gene is created when absent).
  void setGenePosition(const std::string& id, const std::string& chr, const int& start,
                       const int& end);

  // Replaces the whole gene record, coordinates included.
  void setGeneParameters(const std::vector<double>& expression, const std::string& id);

 private:
  std::map<std::string, Gene> transcriptomeMap;
};

}  // namespace tavix
