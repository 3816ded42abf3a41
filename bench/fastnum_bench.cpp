// Fast number conversion and formatting against the string-stream reference.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "util/fastnum.h"
#include "util/fmtnum.h"
#include "util/streamconv_plain.h"
#include "util/strictnum.h"

namespace tavix {

namespace {

// Seed 1 makes the 4096 texts the same on every run. std::to_string writes six decimals, e.g.
// "3.141593".
std::vector<std::string> doubleTexts() {
  std::mt19937_64 rng(1);
  std::uniform_real_distribution<double> v(-5, 15);
  std::vector<std::string> out;
  for (int i = 0; i < 4096; ++i) out.push_back(std::to_string(v(rng)));
  return out;
}

// Seed 2 gives 4096 whole numbers from 0 to 1,999,999.
std::vector<std::string> intTexts() {
  std::mt19937_64 rng(2);
  std::vector<std::string> out;
  for (int i = 0; i < 4096; ++i) out.push_back(std::to_string(static_cast<int>(rng() % 2000000)));
  return out;
}

void BM_FastDouble(benchmark::State& state) {
  auto texts = doubleTexts();
  size_t i = 0;
  // i++ & 4095 cycles through the 4096 texts because 4096 is a power of two: at i = 4096 the index
  // wraps to 0.
  for (auto _ : state) benchmark::DoNotOptimize(fastToDouble(texts[i++ & 4095]));
  // One conversion per iteration, so items per second equals conversions per second.
  state.SetItemsProcessed(state.iterations());
}

// The strict rule of the expression reader, against the stream rule it replaced.
void BM_StrictDouble(benchmark::State& state) {
  auto texts = doubleTexts();
  size_t i = 0;
  for (auto _ : state) {
    // v is only the output slot; the returned flag is what is kept from optimisation.
    double v;
    benchmark::DoNotOptimize(strictDouble(texts[i++ & 4095], v));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_StreamDouble(benchmark::State& state) {
  auto texts = doubleTexts();
  size_t i = 0;
  for (auto _ : state) {
    double v;
    benchmark::DoNotOptimize(streamToDouble(texts[i++ & 4095], v));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FastInt(benchmark::State& state) {
  auto texts = intTexts();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(fastToInt(texts[i++ & 4095]));
  state.SetItemsProcessed(state.iterations());
}

// The whole-number rule of the table readers, against the prefix read it replaced.
void BM_WholeInt(benchmark::State& state) {
  auto texts = intTexts();
  size_t i = 0;
  for (auto _ : state) {
    int v;
    benchmark::DoNotOptimize(wholeInt(texts[i++ & 4095], v));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_StreamInt(benchmark::State& state) {
  auto texts = intTexts();
  size_t i = 0;
  for (auto _ : state) {
    int v;
    benchmark::DoNotOptimize(streamToInt(texts[i++ & 4095], v));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FastFormat(benchmark::State& state) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> v(0, 1);
  std::vector<double> values(4096);
  // A product of three uniform draws is skewed toward zero, so many values are small.
  for (auto& x : values) x = v(rng) * v(rng) * v(rng);
  size_t i = 0;
  std::string out;
  for (auto _ : state) {
    // Cleared each iteration, so the append formats one number into a buffer that keeps its
    // capacity.
    out.clear();
    appendDouble(out, values[i++ & 4095]);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_StreamFormat(benchmark::State& state) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> v(0, 1);
  std::vector<double> values(4096);
  for (auto& x : values) x = v(rng) * v(rng) * v(rng);
  size_t i = 0;
  // Uses the same seed and values as BM_FastFormat, so both format identical numbers.
  for (auto _ : state) benchmark::DoNotOptimize(streamFormatDouble(values[i++ & 4095]));
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Registered in pairs of fast or strict rule against the stream reference, so each pair reads side
// by side in the report.
BENCHMARK(BM_FastDouble);
BENCHMARK(BM_StrictDouble);
BENCHMARK(BM_StreamDouble);
BENCHMARK(BM_FastInt);
BENCHMARK(BM_WholeInt);
BENCHMARK(BM_StreamInt);
BENCHMARK(BM_FastFormat);
BENCHMARK(BM_StreamFormat);

}  // namespace tavix

// Supplies main, which parses the benchmark flags and runs every registered benchmark.
BENCHMARK_MAIN();
