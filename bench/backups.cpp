/*
 * Times one pass of CArithmeticPacker over generated bytes, with Pack and Unpack clocked
 * separately, and reports an error unless unpacking gives back exactly what went in.
 */
#include <benchmark/benchmark.h>

#include <random>

#include <QByteArray>

#include "corvane/exchange/arithmetic_packer.h"

namespace corvane {
namespace {

constexpr int kBytes = 10 * 1024 * 1024;

/// Ten megabytes like a job's: records of names, numbers and descriptions, with a little noise.
QByteArray JobLikeBytes() {
  // The fixed seed gives the same bytes on every run, so times and packed sizes can be compared.
  std::mt19937 random(5);
  std::uniform_int_distribution<int> digit(0, 9);
  QByteArray bytes;
  bytes.reserve(kBytes);
  for (int record = 0; bytes.size() < kBytes; ++record) {
    bytes += "PT" + QByteArray::number(record) + '\0' + QByteArray::number(5000 + digit(random) * 0.137, 'f', 4) +
             '\0' + QByteArray::number(2000 + digit(random) * 0.291, 'f', 4) + "\0Fence\0\x01\x02\x03\x04";
  }
  // The last record usually runs past kBytes, so the tail is cut to the exact size.
  bytes.truncate(kBytes);
  return bytes;
}

/// Packing and unpacking the ten megabytes of a backup, in seconds each.
void PackTenMegabytes(benchmark::State& state) {
  const QByteArray bytes = JobLikeBytes();
  for ([[maybe_unused]] auto iteration : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::optional<QByteArray> packed = CArithmeticPacker::Pack(bytes);
    const auto packedAt = std::chrono::steady_clock::now();
    const std::optional<QByteArray> unpacked = packed ? CArithmeticPacker::Unpack(*packed) : std::nullopt;
    const auto end = std::chrono::steady_clock::now();
    // Compared after the last clock reading, so the check adds nothing to unpack_s; a failed Pack
    // also ends here, as an empty unpacked.
    if (!unpacked || *unpacked != bytes) state.SkipWithError("The bytes did not come back.");
    state.counters["pack_s"] = std::chrono::duration<double>(packedAt - start).count();
    state.counters["unpack_s"] = std::chrono::duration<double>(end - packedAt).count();
    // Counts in millions of bytes, on which scale the input is 10.49, not 10.
    state.counters["packed_MB"] = packed ? packed->size() / 1e6 : 0;
  }
}
// The counters are assigned, not summed, so more iterations would report only the last.
BENCHMARK(PackTenMegabytes)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace corvane
