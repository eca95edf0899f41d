// How long a click's calculation and the reading of very long fields take.
// Each benchmark first checks its answer against a known row: a benchmark
// that times a wrong result times nothing, and the run fails.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <string>

#include "calc/calculate.h"
#include "calc/number_reader.h"
#include "platform/rtl/exceptions.h"

namespace {

bool any_wrong = false;

// Marks the benchmark as failed, without timing it, unless `right`.
bool AnswerIsRight(benchmark::State& state, bool right) {
  if (!right) {
    any_wrong = true;
    state.SkipWithError("wrong answer; not timed");
  }
  return right;
}

// The read of `text` fails.
bool ReadFails(const std::string& text) {
  try {
    calc::ReadNumber<char>(text, ',');
  } catch (const rtl::EConvertError&) {
    return true;
  }
  return false;
}

void BM_CalculateTypical(benchmark::State& state) {
  const calc::FieldTexts<char> fields{"10", "20", "30", "40", "50", "60"};
  const calc::Outcome expected{calc::Outcome::Kind::kPoint, "x: -31 z: 91"};
  if (!AnswerIsRight(state, calc::Calculate(fields, ',') == expected)) return;
  for (auto _ : state) {
    benchmark::DoNotOptimize(calc::Calculate(fields, ','));
  }
}
BENCHMARK(BM_CalculateTypical);

void BM_ReadShortNumber(benchmark::State& state) {
  if (!AnswerIsRight(
          state, calc::ReadNumber<char>("-123,456e7", ',') == -1234560000.0)) {
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(calc::ReadNumber<char>("-123,456e7", ','));
  }
}
BENCHMARK(BM_ReadShortNumber);

constexpr std::size_t kTenMegabytes = 10 * 1024 * 1024;

// Every digit is looked at: the fraction decides the sticky digit.
void BM_ReadTenMegabyteFraction(benchmark::State& state) {
  const std::string text = "0," + std::string(kTenMegabytes, '3');
  // Just below 1/3, whose nearest double lies below it too.
  const auto bits =
      std::bit_cast<std::uint64_t>(calc::ReadNumber<char>(text, ','));
  if (!AnswerIsRight(state, bits == 0x3FD5555555555555)) return;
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
  if (!AnswerIsRight(state, ReadFails(text))) return;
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

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return any_wrong ? 1 : 0;
}
