// What a save costs as the file grows with other writers' keys: the whole-file write three times
// in a row (each costs what the first does, in proportion to the file), the read it is compared
// with, and the peak memory of a read and a write of a large file against its size.
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include <benchmark/benchmark.h>

#include "game/frontend/save.h"
#include "game/globals.h"

// Every allocation of the program is counted, so a benchmark can read the peak of what it held.
namespace {
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

void note_alloc(void* p) {
  if (p == nullptr) return;
  const long long now = g_live.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed) +
                        static_cast<long long>(malloc_usable_size(p));
  long long peak = g_peak.load(std::memory_order_relaxed);
  while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}
void note_free(void* p) {
  if (p != nullptr) g_live.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}
void* counted_alloc(std::size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  note_alloc(p);
  return p;
}
}  // namespace

void* operator new(std::size_t n) { return counted_alloc(n); }
void* operator new[](std::size_t n) { return counted_alloc(n); }
void operator delete(void* p) noexcept {
  note_free(p);
  std::free(p);
}
void operator delete[](void* p) noexcept {
  note_free(p);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  note_free(p);
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  note_free(p);
  std::free(p);
}

namespace {

struct SaveDir {
  std::string dir;
  SaveDir() {
    char tmpl[] = "/tmp/yorva-save-bench-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  ~SaveDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string path() const { return dir + "/save.ini"; }
};

// The game's keys, then `foreign` keys of another writer in the same section and as many in a
// section of its own. Returns the file's size.
std::size_t write_grown_save(const std::string& path, long foreign) {
  std::filesystem::remove(path);
  game::reset_program_start();
  game::scr_save_ini(path);
  std::ofstream out(path, std::ios::app | std::ios::binary);
  char line[96];
  out << "\n[save]\n";
  for (long i = 0; i < foreign / 2; ++i) {
    std::snprintf(line, sizeof line, "other_writer_key_%07ld=some other value %ld\n", i, i);
    out << line;
  }
  out << "\n[other_writer]\n";
  for (long i = foreign / 2; i < foreign; ++i) {
    std::snprintf(line, sizeof line, "other_writer_key_%07ld=some other value %ld\n", i, i);
    out << line;
  }
  out.close();
  return std::filesystem::file_size(path);
}

// state.range(0) foreign keys; state.range(1) = which write in a row is timed (1, 2 or 3).
void BM_SaveWrite(benchmark::State& state) {
  SaveDir d;
  const long foreign = state.range(0);
  const long nth = state.range(1);
  std::size_t size = 0;
  for (auto _ : state) {
    size = write_grown_save(d.path(), foreign);
    for (long i = 1; i < nth; ++i) game::scr_save_ini(d.path());
    const auto t0 = std::chrono::steady_clock::now();
    game::scr_save_ini(d.path());
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["file_MB"] = static_cast<double>(size) / 1e6;
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(size));
}
BENCHMARK(BM_SaveWrite)
    ->ArgsProduct({{0, 10000, 100000, 250000}, {1, 2, 3}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The read the writes are compared with: the load's read of the same files.
void BM_SaveRead(benchmark::State& state) {
  SaveDir d;
  const std::size_t size = write_grown_save(d.path(), state.range(0));
  for (auto _ : state) game::save_read(d.path(), game::SaveRead::Load);
  state.counters["file_MB"] = static_cast<double>(size) / 1e6;
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(size));
}
BENCHMARK(BM_SaveRead)->Arg(0)->Arg(10000)->Arg(100000)->Arg(250000)->Unit(benchmark::kMillisecond);

// Peak memory held across a read, a whole-file write and a single-key write of a grown save,
// as a multiple of the file's size (above what was held before).
void BM_SavePeakMemory(benchmark::State& state) {
  SaveDir d;
  const std::size_t size = write_grown_save(d.path(), state.range(0));
  double ratio = 0;
  for (auto _ : state) {
    const long long before = g_live.load();
    g_peak.store(before);
    game::save_read(d.path(), game::SaveRead::Load);
    game::scr_save_ini(d.path());
    game::save_write_global(d.path(), "inimusictog");
    game::save_read(d.path(), game::SaveRead::MenuOpening);
    ratio = static_cast<double>(g_peak.load() - before) / static_cast<double>(size);
  }
  state.counters["file_MB"] = static_cast<double>(size) / 1e6;
  state.counters["peak_per_file_byte"] = ratio;
}
BENCHMARK(BM_SavePeakMemory)->Arg(100000)->Arg(250000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
