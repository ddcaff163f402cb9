// SPDX-License-Identifier: GPL-3.0-or-later
// Google Benchmark: the code-file reader on large files, and the main window's
// reception path (the handler of each arrival: read, collect, compare with
// eight codes, toggle) driven in process through a fake receiver.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "code_file.h"
#include "fakes.h"
#include "form1.h"

using namespace irlpt;

namespace {

// A file of `lines` lines: the eight channels over and over, codes of 4-40 bytes.
std::string BigFile(int lines) {
  std::string out;
  for (int n = 0; n < lines; ++n)
    out += FormatCodeLine(n % 8, std::string(4 + n % 37, 'A' + n % 26));
  return out;
}

void BM_ReadCodes(benchmark::State& state) {
  const std::string file = BigFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadCodes(file));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
  state.counters["lines/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * state.range(0)), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadCodes)->Arg(8)->Arg(1000)->Arg(100000);

// CodeFile::ReadAll from disk: open, read, parse (as at start-up).
void BM_ReadAllFromDisk(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("diode.dat").toStdString();
  const std::string file = BigFile(static_cast<int>(state.range(0)));
  std::ofstream(path, std::ios::binary) << file;
  CodeFile cf(path);
  for (auto _ : state) {
    benchmark::DoNotOptimize(cf.ReadAll());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ReadAllFromDisk)->Arg(8)->Arg(100000);

// The main window with a fake receiver and a port that records nothing.
struct NullPort : ParallelPort {
  void PortOut(std::int16_t, std::uint8_t) override {}
  void SetPortBit(std::int16_t, std::uint8_t) override { ++calls; }
  void ClrPortBit(std::int16_t, std::uint8_t) override { ++calls; }
  long calls = 0;
};

struct Window {
  // `listed`: codes= of kanali.ini per line, none of them the pressed code.
  explicit Window(int listed = 0) {
    form.Load();
    engine.reception().collectTimer().stop();
    for (int k = 0; k < kChannels; ++k)
      engine.table().codes[k] = std::string("\x01\x80") + char('0' + k);
    ChannelSettings settings = engine.lines().settings();
    for (int k = 0; k < kChannels; ++k)
      for (int i = 0; i < listed; ++i) settings[k].codes.push_back(std::to_string(k * listed + i));
    engine.lines().setSettings(settings);
  }
  QTemporaryDir dir;
  test::FakeReceiver comm, captureComm;
  NullPort port;
  CodeFile file{dir.filePath("diode.dat").toStdString()};
  Engine engine{comm, captureComm, port, file};
  Form1 form{engine};
};

// One press whose text matches no code: the whole handler, compare loop included.
void BM_OnComm_NoMatch(benchmark::State& state) {
  Window w;
  for (auto _ : state) {
    w.engine.reception().tick();
    w.comm.receive("\x01\x80x");
  }
  if (w.port.calls) state.SkipWithError("a code matched");
}
BENCHMARK(BM_OnComm_NoMatch);

// One press that toggles one line: port call, indicator colour, and the
// processEvents the window runs after each toggle; `listed` codes= per line.
void PressMatching(benchmark::State& state, int listed) {
  Window w(listed);
  for (auto _ : state) {
    w.engine.reception().tick();
    w.comm.receive(
        "\x01\x80"
        "3");
  }
  if (w.port.calls != static_cast<long>(state.iterations())) state.SkipWithError("no toggle");
}
void BM_OnComm_Match(benchmark::State& state) { PressMatching(state, 0); }
BENCHMARK(BM_OnComm_Match);

// The same press with `codes=` of 0 and of 10,000 codes on each of the eight
// lines (the ratio is printed after the run): the lookup of the lists does
// not grow with their length.
void BM_OnComm_MatchAmongCodes(benchmark::State& state) {
  PressMatching(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_OnComm_MatchAmongCodes)->Arg(0)->Arg(10000);

// A code arriving one byte per read (a slow receiver: an event per byte).
void BM_OnComm_BytePerEvent(benchmark::State& state) {
  Window w;
  for (auto _ : state) {
    w.engine.reception().tick();
    w.comm.receive("\x01");
    w.comm.receive("\x80");
    w.comm.receive("3");
  }
}
BENCHMARK(BM_OnComm_BytePerEvent);

// A flooded collector (past its limit): what each further event costs.
void BM_OnComm_FullCollector(benchmark::State& state) {
  Window w;
  w.comm.receive(std::string(TextCollector::kLimit + 1, 'F'));
  for (auto _ : state) w.comm.receive(std::string(64, 'F'));
}
BENCHMARK(BM_OnComm_FullCollector);

// The comparison alone, as a floor: eight whole-string compares.
void BM_EightCompares(benchmark::State& state) {
  std::array<Code, kChannels> codes;
  for (int k = 0; k < kChannels; ++k) codes[k] = std::string("\x01\x80") + char('0' + k);
  Code received = "\x01\x80x";
  for (auto _ : state) {
    int hits = 0;
    for (int k = 0; k < kChannels; ++k) hits += codes[k] == received;
    benchmark::DoNotOptimize(hits);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EightCompares);

// The console's report, keeping the time of each run by name for the ratios.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // `name`'s time over `floor`'s, if both ran.
  void PrintRatio(const std::string& name, const std::string& floor) {
    if (!times_.count(name) || !times_.count(floor) || times_[floor] <= 0) return;
    std::printf("%s / %s = %.2f\n", name.c_str(), floor.c_str(), times_[name] / times_[floor]);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("BM_OnComm_MatchAmongCodes/10000", "BM_OnComm_MatchAmongCodes/0");
  benchmark::Shutdown();
  return 0;
}
