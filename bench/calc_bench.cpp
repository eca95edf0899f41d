// How long a click's calculation and the reading of very long fields take.
// Each benchmark first checks its answer against its row in the known
// answers (calc_bench_answers.tsv beside this file, or the file given with
// --known_answers=FILE): a benchmark that times a wrong result times
// nothing, and the run fails.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "calc/calculate.h"
#include "calc/number_reader.h"
#include "platform/rtl/exceptions.h"
#include "tools/outcome_words.h"

namespace {

// Each benchmark's known answer, by the benchmark's name without "BM_".
std::map<std::string, std::string, std::less<>> known_answers;
bool any_wrong = false;

// Reads "NAME<TAB>ANSWER" lines; # starts a comment. False if unreadable.
bool LoadKnownAnswers(const std::string& path) {
  std::ifstream file(path);
  if (!file) return false;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line.front() == '#') continue;
    const auto tab = line.find('\t');
    if (tab == std::string::npos) return false;
    known_answers[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return true;
}

// Marks the benchmark as failed, without timing it, unless `answer` is the
// known answer of `benchmark`.
bool AnswerIsRight(benchmark::State& state, std::string_view benchmark,
                   const std::string& answer) {
  const auto known = known_answers.find(benchmark);
  if (known != known_answers.end() && known->second == answer) return true;
  any_wrong = true;
  const std::string error = known == known_answers.end()
                                ? "no known answer; not timed"
                                : "wrong answer: " + answer +
                                      ", known: " + known->second +
                                      "; not timed";
  state.SkipWithError(error.c_str());
  return false;
}

// What calc-batch prints for the calculation, with a space for its tab.
std::string CalculationAnswer(const calc::FieldTexts<char>& fields) {
  const tools::OutcomeWords outcome = tools::DescribeCalculation(fields, ',');
  std::string answer(outcome.word);
  if (!outcome.point.empty()) answer += " " + outcome.point;
  return answer;
}

// What calc-batch --read prints for `text`: the double's bits, or fail.
std::string ReadAnswer(const std::string& text) {
  try {
    const auto bits =
        std::bit_cast<std::uint64_t>(calc::ReadNumber<char>(text, ','));
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llX",
                  static_cast<unsigned long long>(bits));
    return hex;
  } catch (const rtl::EConvertError&) {
    return "fail";
  }
}

void BM_CalculateTypical(benchmark::State& state) {
  const calc::FieldTexts<char> fields{"10", "20", "30", "40", "50", "60"};
  if (!AnswerIsRight(state, "CalculateTypical", CalculationAnswer(fields))) {
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(calc::Calculate(fields, ','));
  }
}
BENCHMARK(BM_CalculateTypical);

void BM_ReadShortNumber(benchmark::State& state) {
  const std::string text = "-123,456e7";
  if (!AnswerIsRight(state, "ReadShortNumber", ReadAnswer(text))) return;
  for (auto _ : state) {
    benchmark::DoNotOptimize(calc::ReadNumber<char>(text, ','));
  }
}
BENCHMARK(BM_ReadShortNumber);

constexpr std::size_t kTenMegabytes = 10 * 1024 * 1024;

// Every digit is looked at: the fraction decides the sticky digit.
void BM_ReadTenMegabyteFraction(benchmark::State& state) {
  // Just below 1/3, whose nearest double lies below it too.
  const std::string text = "0," + std::string(kTenMegabytes, '3');
  if (!AnswerIsRight(state, "ReadTenMegabyteFraction", ReadAnswer(text))) {
    return;
  }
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
  if (!AnswerIsRight(state, "ReadTenMegabyteInteger", ReadAnswer(text))) {
    return;
  }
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

// Takes --known_answers=FILE out of the arguments; the default otherwise.
std::string KnownAnswersPath(int& argc, char** argv) {
  constexpr std::string_view kFlag = "--known_answers=";
  std::string path = TORVANEL_CALC_BENCH_ANSWERS;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with(kFlag)) {
      path = argument.substr(kFlag.size());
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string answers = KnownAnswersPath(argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!LoadKnownAnswers(answers)) {
    std::fprintf(stderr, "calc_bench: cannot read the known answers in %s\n",
                 answers.c_str());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return any_wrong ? 1 : 0;
}
