// Loading a list file of 10,000,000 lines (about 280 MB), as start-up does,
// against a baseline that only reads the same file and counts its lines.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "bench/files/allocations.h"
#include "files/file_io.h"
#include "files/paths.h"
#include "files/picture_list.h"
#include "files/startup.h"

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// A list file of kMaxLines lines of 26 characters and CR LF, in a temporary
// folder that goes away with this object.
class ListFile {
public:
    ListFile() : path_(files::to_path(dir_.filePath(QStringLiteral("seznam.txt")))) {
        std::ofstream out(path_, std::ios::binary);
        std::string chunk;
        char line[32];
        for (std::size_t i = 0; i < files::PictureList::kMaxLines; ++i) {
            std::snprintf(line, sizeof line, "Fotky\\Leto\\IMG_%07zu.jpg\r\n", i % 10'000'000);
            chunk += line;
            if (chunk.size() > (1 << 20)) {
                out << chunk;
                chunk.clear();
            }
        }
        out << chunk;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    QTemporaryDir dir_;
    std::filesystem::path path_;
};

// The baseline: the file read into memory with the standard library and its
// line ends counted. Returns the file's size.
std::size_t read_and_count_lines(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::filesystem::file_size(path), '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    benchmark::DoNotOptimize(std::count(bytes.begin(), bytes.end(), '\n'));
    return bytes.size();
}

void BM_ListLoad(benchmark::State& state) {
    const ListFile file;
    double baseline = 0, load = 0;
    std::size_t entries = 0, peak = 0, kept = 0, resident = 0, file_size = 0;
    for (auto _ : state) {
        auto start = clock_type::now();
        file_size = read_and_count_lines(file.path());
        baseline += seconds_since(start);

        const std::size_t before = allocations::current();
        const std::size_t resident_before = allocations::resident_bytes();
        allocations::reset_peak();
        start = clock_type::now();
        auto read = files::read_whole_file(file.path(), files::kMaxListBytes);
        auto* bytes = std::get_if<std::string>(&read);
        if (!bytes) {
            state.SkipWithError("the list file could not be read");
            break;
        }
        const auto list = files::PictureList::from_bytes(std::move(*bytes));
        const double took = seconds_since(start);
        state.SetIterationTime(took);
        load += took;
        entries = list.size();
        peak = allocations::peak() - before;
        kept = allocations::current() - before;
        resident = allocations::resident_bytes() - resident_before;
    }
    const double runs = double(state.iterations());
    state.counters["entries"] = double(entries);
    state.counters["file_bytes"] = double(file_size);
    state.counters["target_bytes"] = double(file_size + 8 * entries);
    state.counters["alloc_peak_bytes"] = double(peak);
    state.counters["alloc_kept_bytes"] = double(kept);
    state.counters["rss_growth_bytes"] = double(resident);
    state.counters["baseline_ms"] = 1000 * baseline / runs;
    state.counters["load_ms"] = 1000 * load / runs;
    state.counters["ratio"] = load / baseline;
}

BENCHMARK(BM_ListLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
