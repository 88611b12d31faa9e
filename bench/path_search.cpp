// Path search figures: per map, milliseconds per path from BeginPathfinding
// to finished (snapshot included), node expansions per second, bytes per tile
// per job, and the same maps solved in the same run by PathFinding.js (when
// node and bench/paths-js/node_modules are present) and by the naive
// scan-rule search (small maps). Then thread-per-job against the worker pool.
//
// Usage: bench_paths [--quick]

#include "AI.h"
#include "Pathfinder.h"
#include "Support/NaivePathfinder.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// Each benchmark map: blocked holds tile (x, y) at x + y * size, repeats is how many timed
// requests Measure makes and is also sent to PathFinding.js, and naive says whether the slow
// comparison search runs on it.
struct BenchMap {
    std::string name;
    int size;
    std::vector<std::uint8_t> blocked;  // one byte per tile, row-major
    int repeats;
    bool naive;
};

// A square map with about a quarter of its tiles blocked (xorshift32, so the
// same map every run) and a clear staircase from corner to corner.
BenchMap RandomMap(int size, int repeats, bool naive)
{
    BenchMap map{"random-" + std::to_string(size), size, std::vector<std::uint8_t>(std::size_t(size) * size), repeats,
                 naive};
    // Adding the size to the seed gives each size its own layout, still the same from run to run.
    std::uint32_t state = 2463534242u + static_cast<std::uint32_t>(size);
    for (auto& tile : map.blocked) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // One remainder in four blocks the tile, so about a quarter of the map is blocked.
        tile = state % 4 == 0;
    }
    // Clearing (i, i) and (i + 1, i) links the corners by orthogonal steps; for size 4 the open
    // cells are (0,0), (1,0), (1,1), (2,1), (2,2), (3,2), (3,3), so every random map has a path.
    for (int i = 0; i < size; ++i) {
        map.blocked[std::size_t(i) + std::size_t(i) * size] = 0;
        if (i + 1 < size) map.blocked[std::size_t(i + 1) + std::size_t(i) * size] = 0;
    }
    return map;
}

BenchMap EmptyMap(int size, int repeats)
{
    return {"empty-" + std::to_string(size), size, std::vector<std::uint8_t>(std::size_t(size) * size), repeats, false};
}

// ProcessGroups runs once, after every tile is set, in the same order Measure follows on the AI
// with ProcessMapGroups.
void Load(const BenchMap& bench, TileMap& map)
{
    map.SetSize(bench.size, bench.size);
    for (int y = 0; y < bench.size; ++y)
        for (int x = 0; x < bench.size; ++x)
            if (bench.blocked[std::size_t(x) + std::size_t(y) * bench.size]) map.SetTile(x, y, true);
    map.ProcessGroups();
}

// A -1 in jsMs or naiveMs means that search did not run; main prints it as it is.
struct Row {
    double tarnMs = 0, jsMs = -1, naiveMs = -1;
    long long expansions = 0;
    double expansionsPerSecond = 0, searchingBytes = 0, finishedBytes = 0;
    std::size_t steps = 0;
};

Row Measure(const BenchMap& bench)
{
    Row row;
    Tarn::AI ai;
    ai.SetMapSize(bench.size, bench.size);
    for (int y = 0; y < bench.size; ++y)
        for (int x = 0; x < bench.size; ++x)
            if (bench.blocked[std::size_t(x) + std::size_t(y) * bench.size]) ai.SetMapTile(x, y, true);
    ai.ProcessMapGroups();

    std::vector<double> times;
    for (int i = 0; i < bench.repeats; ++i) {
        // A changed tile makes every request take a fresh snapshot, as in a game that edits its map.
        ai.SetMapTile(bench.size - 1, 0, i % 2 == 0);
        const auto begin = Clock::now();
        // The request runs off this thread and is polled with yields, so the time covers the
        // queue, the snapshot and the search.
        const int id = ai.BeginPathfinding(0, 0, bench.size - 1, bench.size - 1);
        while (!ai.IsPathFound(id)) std::this_thread::yield();
        times.push_back(Milliseconds(Clock::now() - begin));
        // The path holds two ints per step, so its length is halved.
        row.steps = ai.GetPath(id).size() / 2;
        ai.DeletePath(id);
    }
    std::sort(times.begin(), times.end());
    // The median: with 9 repeats, the fifth of the sorted times.
    row.tarnMs = times[times.size() / 2];

    // One search on this thread for its statistics.
    TileMap map;
    Load(bench, map);
    // A job built straight on a TileMap loaded with the same tiles, run here so its statistics
    // belong to one known search.
    Pathfinder job(map, 0, 0, bench.size - 1, bench.size - 1);
    const auto begin = Clock::now();
    job.Run();
    const double seconds = Milliseconds(Clock::now() - begin) / 1000.0;
    const auto stats = job.GetStatistics();
    const double tiles = double(bench.size) * bench.size;
    row.expansions = stats.expansions;
    row.expansionsPerSecond = stats.expansions / seconds;
    // The search state at its largest, plus the blocked bits of the snapshot
    // (shared by every job created from an unchanged map).
    row.searchingBytes = stats.searchBytes / tiles + 1.0 / 8.0;
    // The job object plus its path's reserved ints, spread over the tiles: what a finished job
    // keeps.
    row.finishedBytes = (sizeof(Pathfinder) + job.GetPath().capacity() * sizeof(int)) / tiles;

    if (bench.naive) {
        const auto naiveBegin = Clock::now();
        const std::vector<int> naive = NaivePath(map, 0, 0, bench.size - 1, bench.size - 1);
        row.naiveMs = Milliseconds(Clock::now() - naiveBegin);
        // The paths are compared entry by entry, so an equally long but different route is also
        // reported.
        if (naive != job.GetPath()) std::printf("!! %s: the naive search found another path\n", bench.name.c_str());
    }
    return row;
}

// PathFinding.js on the same maps, when it is installed beside this program's sources.
std::map<std::string, double> RunPathFindingJs(const std::vector<BenchMap>& maps)
{
    std::map<std::string, double> results;
    const std::filesystem::path script = std::filesystem::path(TARN_BENCH_DIR) / "paths-js" / "paths.js";
    // Without the pathfinding module or a working node, the result is empty and every map shows -1
    // for PathFinding.js.
    if (!std::filesystem::exists(script.parent_path() / "node_modules" / "pathfinding") ||
        std::system("node --version > /dev/null 2>&1") != 0) {
        std::printf("(PathFinding.js not installed: run 'npm install' in bench/paths-js)\n");
        return results;
    }
    // The process id in the folder name keeps runs at the same time apart.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tarn-bench-maps-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (const BenchMap& map : maps) {
        std::ofstream out(folder / (map.name + ".map"), std::ios::binary);
        // Each file is three native-order 32-bit words (width, height, repeats) followed by one
        // byte per tile.
        const std::uint32_t header[3] = {std::uint32_t(map.size), std::uint32_t(map.size), std::uint32_t(map.repeats)};
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        out.write(reinterpret_cast<const char*>(map.blocked.data()), std::streamsize(map.blocked.size()));
    }
    const std::string command = "node '" + script.string() + "' '" + folder.string() + "'";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char name[128];
        double ms = 0;
        int steps = 0;
        while (std::fscanf(pipe, "%127s %lf %d", name, &ms, &steps) == 3) results[name] = ms;
        pclose(pipe);
    }
    std::filesystem::remove_all(folder);
    return results;
}

// Many simultaneous requests: the worker pool against one thread per job.
void CompareScheduling(int requests)
{
    const BenchMap bench = RandomMap(256, 1, false);
    TileMap map;
    Load(bench, map);
    std::vector<int> ends;
    std::uint32_t state = 99;
    // Four values per request, start x and y then end x and y, from a linear congruential
    // generator; shifting by 8 before taking the remainder keeps each in 0 to 255.
    for (int i = 0; i < requests * 4; ++i) {
        state = state * 1664525u + 1013904223u;
        ends.push_back(int(state >> 8) % 256);
    }

    auto begin = Clock::now();
    {
        // The jobs live in unique_ptrs so the pointers handed to the threads stay valid while the
        // vector grows; the block ends only after every join and every job is destroyed, and both
        // count in perJob.
        std::vector<std::unique_ptr<Pathfinder>> jobs;
        std::vector<std::thread> threads;
        for (int i = 0; i < requests; ++i) {
            jobs.push_back(
                std::make_unique<Pathfinder>(map, ends[4 * i], ends[4 * i + 1], ends[4 * i + 2], ends[4 * i + 3]));
            threads.emplace_back(&Pathfinder::Run, jobs.back().get());
        }
        for (auto& thread : threads) thread.join();
    }
    const double perJob = Milliseconds(Clock::now() - begin);

    // The AI gets the same blocked bytes as the TileMap above.
    Tarn::AI ai;
    ai.SetMapSize(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            if (bench.blocked[std::size_t(x) + std::size_t(y) * 256]) ai.SetMapTile(x, y, true);
    ai.ProcessMapGroups();
    begin = Clock::now();
    std::vector<int> ids;
    // Every request is queued before any is awaited, so the pool time ends when the last path is
    // found.
    for (int i = 0; i < requests; ++i)
        ids.push_back(ai.BeginPathfinding(ends[4 * i], ends[4 * i + 1], ends[4 * i + 2], ends[4 * i + 3]));
    for (int id : ids)
        while (!ai.IsPathFound(id)) std::this_thread::yield();
    const double pool = Milliseconds(Clock::now() - begin);
    std::printf("\n%d simultaneous requests on random-256: one thread per job %.1f ms, worker pool %.1f ms "
                "(pool / per-job %.2f)\n",
                requests, perJob, pool, pool / perJob);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    // --quick, taken only as the first argument, cuts the 1024 map to 3 repeats and drops the
    // naive search on the 256 map.
    std::vector<BenchMap> maps = {RandomMap(128, 9, true), RandomMap(256, 9, !quick),
                                  RandomMap(1024, quick ? 3 : 5, false), RandomMap(2048, 3, false), EmptyMap(2048, 3)};
    // PathFinding.js runs to its end before any Tarn timing, so the two never share the machine.
    const auto js = RunPathFindingJs(maps);

    std::printf("%-12s %10s %10s %10s %10s %12s %10s %11s %11s %8s\n", "map", "Tarn ms", "PF.js ms", "Tarn/PF.js",
                "naive ms", "expansions", "M exp/s", "B/tile run", "B/tile done", "steps");
    for (const BenchMap& map : maps) {
        const Row row = Measure(map);
        const auto found = js.find(map.name);
        const double jsMs = found != js.end() ? found->second : -1;
        // A ratio of 0 means PathFinding.js gave no time for that map.
        std::printf("%-12s %10.2f %10.2f %10.3f %10.1f %12lld %10.1f %11.2f %11.4f %8zu\n", map.name.c_str(),
                    row.tarnMs, jsMs, jsMs > 0 ? row.tarnMs / jsMs : 0.0, row.naiveMs, row.expansions,
                    row.expansionsPerSecond / 1e6, row.searchingBytes, row.finishedBytes, row.steps);
    }
    std::printf("(the naive search holds 56 bytes per tile for a job's whole life: node 40 + two slots 16)\n");
    // A quick run makes 200 simultaneous requests, a full run 2000.
    CompareScheduling(quick ? 200 : 2000);
    return 0;
}
