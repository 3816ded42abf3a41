// Field splitting, text/number conversion, file-name checks and genotype codings.
// Every reader of the program cuts its lines and converts its numbers with these.
#pragma once

#include <fstream>
#include <string>
#include <vector>

// Drops one trailing '\n', then one trailing '\r'.
void removeNL(std::string& s);

// Splits at every delimiter (k delimiters give k + 1 fields); drops one trailing '\r'
// from the last field.
std::vector<std::string> parsestr(std::string s, char delim);

// As parsestr, but returns at most `limit` fields (none when limit <= 0).
std::vector<std::string> parsestrlim(const std::string& s, char delim, int limit);

// Splits and converts every field with strtof; empty fields give 0.
std::vector<double> parsedouble(std::string s, char delim);

// Splits and converts every field with strtosi; empty fields give 0.
std::vector<short> parsesint(std::string s, char delim);

// Splits at the last delimiter into exactly two fields (first empty when no delimiter).
std::vector<std::string> parsestrrevone(std::string s, char delim);

// Columns 1..n separately, then the block of b columns starting at column a as one text.
std::vector<std::string> parsestrinterval(std::string s, char delim, int n, int a, int b);

// Number extraction identical to a classic-locale istringstream; 0 when it fails.
short strtosi(const std::string& s);
int strtoi(const std::string& s);
double strtof(const std::string& s);

// Decimal text of an int.
std::string itostr(const int& v);

// True when s is exactly the canonical decimal text of an int.
bool isInteger(const std::string& s);

// Orders integers by value before all other texts, which order by bytes.
int compareString(const std::string& a, const std::string& b);

// True when the text after the last '.' of name equals ext exactly; a final ".gz" is
// set aside first, so "x.exp.gz" carries "exp".
bool fextch(const std::string& name, const std::string& ext);

// The name up to its last '.', after setting a final ".gz" aside.
std::string fextrm(const std::string& name);

// True when the file can be opened for reading.
bool fileExists(const std::string& name);

// True when each of the first count streams has a clear state.
bool filesOpen(std::ifstream* streams, int count);

// Nucleotide genotype coding: AA 2, TT 3, CC 4, GG 5, other ATCG pairs 1, else 0.
short isATCGgeno(std::string g);

// A/B genotype coding: AB/BA 1, AA 2, BB 3, else 0.
short isABgeno(std::string g);

// Codes a list of genotype texts: 'A' A/B coding, 'G' nucleotide coding, else empty.
std::vector<short> strtointvect(const std::vector<std::string>& texts, char coding);

// True when the lowest bit of n is set.
bool isOdd(int n);

// Uniform-ish integer between x and y inclusive (either order), from rand().
int randBetween(int x, int y);
