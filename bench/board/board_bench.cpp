// The shuffle against a bare loop that draws the same numbers from the same
// generator without a board: the ratio is what the rules cost per draw.
//
// Run in a Release build:  board_bench [--benchmark_repetitions=5]
// The last lines print shuffle time / bare time, for the shuffle in one go and
// in slices, wall clock and CPU (medians with repetitions); CPU time is the
// steadier figure on a busy machine.
#include "board/board.h"
#include "tests/support/uniform.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kFactor = 100000.0;
constexpr std::uint64_t kDraws = 20'000'000;  // kFactor * 200
constexpr std::uint64_t kSeed = 0x5eed'1e55'0f15u;

using support::Uniform;  // 53 random bits a draw

void count_draws(benchmark::State& state) {
    state.counters["draws"] =
        benchmark::Counter(static_cast<double>(kDraws), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Shuffle(benchmark::State& state) {
    if (board::draw_count(kFactor) != kDraws) {
        state.SkipWithError("the factor no longer gives kDraws draws");
        return;
    }
    for (auto _ : state) {
        board::Board b;
        board::new_game(b);
        Uniform next(kSeed);
        board::shuffle(b, kFactor, next);
        benchmark::DoNotOptimize(b);
    }
    count_draws(state);
}

// The same shuffle cut into slices of 65,536 draws, as the window runs a long
// one between events: the slicing must cost next to nothing.
void BM_ShuffleSliced(benchmark::State& state) {
    for (auto _ : state) {
        board::Board b;
        board::new_game(b);
        Uniform next(kSeed);
        board::Shuffle s = board::start_shuffle(b, kFactor);
        while (!s.done()) s.run(b, 1u << 16, next);
        board::finish_shuffle(b);
        benchmark::DoNotOptimize(b);
    }
    count_draws(state);
}

// The same draws, turned into tile identities and summed, with no board.
void BM_Bare(benchmark::State& state) {
    for (auto _ : state) {
        Uniform next(kSeed);
        std::uint64_t sum = 0;
        for (std::uint64_t i = 0; i < kDraws; ++i) sum += static_cast<std::uint64_t>(board::drawn_tile(next()));
        benchmark::DoNotOptimize(sum);
    }
    count_draws(state);
}

BENCHMARK(BM_Shuffle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShuffleSliced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare)->Unit(benchmark::kMillisecond);

struct Times {
    double real = 0;
    double cpu = 0;
};

// Prints as usual and keeps each benchmark's time per iteration: the median
// when repetitions are asked for, else the single run. Plain text, no colour
// codes, so that the figures can be pasted as they are.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool plain = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (plain || median) times[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        }
    }
    std::map<std::string, Times> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto bare = reporter.times.find("BM_Bare");
    if (bare == reporter.times.end()) return 0;
    const Times& b = bare->second;
    for (const char* name : {"BM_Shuffle", "BM_ShuffleSliced"}) {
        const auto shuffle = reporter.times.find(name);
        if (shuffle == reporter.times.end() || b.real <= 0 || b.cpu <= 0) continue;
        const Times& s = shuffle->second;
        std::cout << name << "/bare ratio (target <= 2): wall " << s.real / b.real << ", cpu " << s.cpu / b.cpu << "\n";
    }
    return 0;
}
