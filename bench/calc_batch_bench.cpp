// Throughput and peak memory of calc-batch itself. The real program is
// started as a child process, fed its cases through a pipe as fast as it
// takes them, and its output is read and dropped.
//
// Time is wall-clock time from the start of the child to its end, so process
// start-up and the pipes are in it, as they are for any user of calc-batch.
//
// Peak memory is calc-batch's ru_maxrss as wait4() reports it: the largest
// resident set the kernel ever gave it, code and C library included (a few
// MiB before the first case). What is not its own is not counted: the input,
// which this process holds, and the pipe buffers, which the kernel holds. A
// program that keeps its whole input shows it here; one that streams stays
// flat as the number of cases grows.
//
// Linux carries the peak of the memory a process replaces across exec() into
// ru_maxrss. Spawned from here, calc-batch would start from this process's
// peak, the input included. So a launcher starts it instead: this program
// again, run afresh with --launch before it has made any case; the launcher's
// own couple of MiB are then the floor of the figure.
//
// CALC_BATCH=<path> in the environment measures another calc-batch, for
// example an older build, with the same cases.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <thread>

extern char** environ;

namespace {

const char* CalcBatchPath() {
  const char* chosen = std::getenv("CALC_BATCH");
  return chosen != nullptr ? chosen : TORVANEL_CALC_BATCH;
}

// Typical hand-typed numbers: a sign now and then, up to four integer digits,
// two fraction digits half of the time. About 40 bytes a case.
void AppendNumber(std::minstd_rand& random, std::string& out) {
  if (random() % 4 == 0) out += '-';
  out += std::to_string(random() % 10000);
  if (random() % 2 == 0) {
    out += ',';
    out += std::to_string(10 + random() % 90);
  }
}

// `count` cases with "," as the separator, the same on every run.
const std::string& Cases(std::size_t count) {
  static std::map<std::size_t, std::string> made;
  std::string& cases = made[count];
  if (cases.empty()) {
    std::minstd_rand random(20240601);
    for (std::size_t i = 0; i < count; ++i) {
      cases += ',';
      for (int field = 0; field < 6; ++field) {
        cases += '\t';
        AppendNumber(random, cases);
      }
      cases += '\n';
    }
  }
  return cases;
}

struct Run {
  double seconds = 0;
  double peak_mib = 0;
  std::size_t output_bytes = 0;
  bool ok = false;
};

void WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t wrote = write(fd, data.data() + done, data.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;  // the child has gone; its exit status tells why
    done += static_cast<std::size_t>(wrote);
  }
}

constexpr std::string_view kLaunchFlag = "--launch";
constexpr int kReportFd = 3;  // the launcher's report: the peak in KiB

// The launcher: runs `program` on this process's standard streams and
// reports its peak resident memory.
int LaunchAndReport(const char* program) {
  fcntl(kReportFd, F_SETFD, FD_CLOEXEC);
  char* argv[] = {const_cast<char*>(program), nullptr};
  pid_t child;
  if (posix_spawn(&child, program, nullptr, nullptr, argv, environ) != 0) {
    return 127;
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  dprintf(kReportFd, "%ld\n", usage.ru_maxrss);  // KiB on Linux
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Reads a descriptor to its end; the number of bytes, or -1 on an error.
long long Drain(int fd, std::string* keep) {
  long long total = 0;
  char chunk[1 << 16];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) return total;
    total += got;
    if (keep != nullptr) keep->append(chunk, static_cast<std::size_t>(got));
  }
}

// Runs calc-batch through the launcher on `input`, writing from a second
// thread while this one reads, so that neither side waits on a full pipe.
Run RunCalcBatch(const std::string& input) {
  Run run;
  int to_child[2];
  int from_child[2];
  int report[2];
  if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0 ||
      pipe2(report, O_CLOEXEC) != 0) {
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 leaves the child's copies open across exec; the originals close.
  posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, report[1], kReportFd);
  char self[] = "/proc/self/exe";
  std::string flag(kLaunchFlag);
  char* argv[] = {self, flag.data(), const_cast<char*>(CalcBatchPath()),
                  nullptr};

  const auto start = std::chrono::steady_clock::now();
  pid_t launcher;
  const int spawned =
      posix_spawn(&launcher, self, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(to_child[0]);
  close(from_child[1]);
  close(report[1]);
  if (spawned != 0) {
    close(to_child[1]);
    close(from_child[0]);
    close(report[0]);
    return run;
  }
  std::thread writer([&] {
    WriteAll(to_child[1], input);
    close(to_child[1]);
  });
  const long long output_bytes = Drain(from_child[0], nullptr);
  close(from_child[0]);
  writer.join();
  std::string peak_kib;
  Drain(report[0], &peak_kib);
  close(report[0]);
  int status = 0;
  while (waitpid(launcher, &status, 0) < 0 && errno == EINTR) {
  }
  run.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  run.output_bytes =
      output_bytes > 0 ? static_cast<std::size_t>(output_bytes) : 0;
  run.peak_mib = std::atof(peak_kib.c_str()) / 1024;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !peak_kib.empty();
  return run;
}

void MeasureRuns(benchmark::State& state, const std::string& input,
                 std::size_t cases) {
  // A child that dies early must fail its run, not end this process.
  std::signal(SIGPIPE, SIG_IGN);
  double peak_mib = 0;
  for (auto _ : state) {
    const Run run = RunCalcBatch(input);
    if (!run.ok || run.output_bytes == 0) {
      state.SkipWithError("calc-batch failed");
      return;
    }
    state.SetIterationTime(run.seconds);
    peak_mib = std::max(peak_mib, run.peak_mib);
  }
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * input.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * cases));
  state.counters["peak_MiB"] = peak_mib;
  state.counters["input_MiB"] = static_cast<double>(input.size()) / (1 << 20);
}

// The argument is the number of cases: the peak should not follow it.
void BM_CalcBatchCases(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  MeasureRuns(state, Cases(count), count);
}
BENCHMARK(BM_CalcBatchCases)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->MinTime(2)
    ->Unit(benchmark::kMillisecond);

// One case whose first field is ten megabytes of digits: the line has to be
// held whole, so this is the memory a line costs.
void BM_CalcBatchTenMegabyteField(benchmark::State& state) {
  const std::string input =
      ",\t0" + std::string(10 << 20, '0') + "\t0\t-45\t10\t0\t45\n";
  MeasureRuns(state, input, 1);
}
BENCHMARK(BM_CalcBatchTenMegabyteField)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && argv[1] == kLaunchFlag) return LaunchAndReport(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
