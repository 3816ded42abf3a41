// The -seed option of the permutations: what it takes and how it is read.
#pragma once

#include <cstdint>
#include <string>

// -seed: what it takes, and its reading (a whole number from 0 to 2^64 - 1).
inline constexpr const char* kSeedWants = "a whole number from 0 to 18446744073709551615";
bool readSeed(const std::string& text, uint64_t& seed);
bool validSeed(const std::string& text);
