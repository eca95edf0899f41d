// How long a click's calculation and the reading of very long fields take.
#include <benchmark/benchmark.h>

#include <string>

#include "calc/calculate.h"
#include "calc/number_reader.h"
#include "platform/rtl/exceptions.h"

namespace {

void BM_CalculateTypical(benchmark::State& state) {
  const calc::FieldTexts<char> fields{"10", "20", "30", "40", "50", "60"};
  for (auto _ : state) {
    benchmark::DoNotOptimize(calc::Calculate(fields, ','));
  }
}
BENCHMARK(BM_CalculateTypical);

void BM_ReadShortNumber(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(calc::ReadNumber<char>("-123,456e7", ','));
  }
}
BENCHMARK(BM_ReadShortNumber);

constexpr std::size_t kTenMegabytes = 10 * 1024 * 1024;

// Every digit is looked at: the fraction decides the sticky digit.
void BM_ReadTenMegabyteFraction(benchmark::State& state) {
  const std::string text = "0," + std::string(kTenMegabytes, '3');
  for (auto _ : state) {
    benchmark::DoNotOptimize(calc::ReadNumber<char>(text, ','));
  }
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadTenMegabyteFraction)->Unit(benchmark::kMillisecond);

// Ten megabytes of integer digits: far beyond the double range, and refused.
void BM_ReadTenMegabyteInteger(benchmark::State& state) {
  const std::string text(kTenMegabytes, '7');
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(calc::ReadNumber<char>(text, ','));
    } catch (const rtl::EConvertError&) {
    }
  }
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadTenMegabyteInteger)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
