/*
 * Feeds byte streams to the receiver decoders in pieces of 512 bytes and takes out the finished
 * messages after each piece. The streams are made before the timing starts, and each iteration
 * uses a new decoder, so no buffered bytes carry over. Each benchmark reports its throughput and
 * how its time grows with the size of the input.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "rtk/decoders/correction_decoders.h"
#include "rtk/decoders/message_decoder.h"

namespace {

using namespace rtk;

QByteArray Noise(qsizetype size) {
  // A fixed seed gives the same noise in every run, so timings can be compared.
  std::mt19937 random(11);
  QByteArray bytes(size, Qt::Uninitialized);
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

/// Noise fed in pieces of 512 bytes, as a link delivers it: the time must grow with the bytes, not faster.
template <class Decoder>
void DecodeNoise(benchmark::State& state) {
  const QByteArray noise = Noise(state.range(0));
  constexpr qsizetype kPiece = 512;
  std::vector<char> destination(4200);
  for (auto iteration : state) {
    Decoder decoder(4116);
    qsizetype length = 0;
    for (qsizetype at = 0; at < noise.size(); at += kPiece) {
      // `sliced` must stay within the array, so the last piece is cut to what is left.
      std::ignore = decoder.AddBytes(QByteArrayView(noise).sliced(at, std::min(kPiece, noise.size() - at)));
      while (decoder.GetMessage(destination, length)) benchmark::DoNotOptimize(length);
    }
  }
  state.SetBytesProcessed(state.iterations() * noise.size());
  state.SetComplexityN(state.range(0));
}
// `Range` fills in the powers of 8 between its ends, which makes 1, 2 and 10 MiB here.
BENCHMARK(DecodeNoise<CRtcm3Decoder>)->Range(1 << 20, 10 << 20)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(DecodeNoise<CKpatDecoder>)->Range(1 << 20, 10 << 20)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(DecodeNoise<CRtcm2Decoder>)->Range(1 << 20, 10 << 20)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(DecodeNoise<CPvtxDecoder>)->Range(1 << 20, 10 << 20)->Unit(benchmark::kMillisecond)->Complexity();

/// A caster's source table relayed by a receiver, whose end is looked for after every byte.
void CollectSourceTable(benchmark::State& state) {
  // The row count is the range divided by 96, so 131,072 gives 1,365 rows. The table matches the
  // range only roughly, so the throughput is taken from its real size.
  const QByteArray table =
      "$PVTXR,NTR,TBL\r\n" +
      QByteArray("STR;MOUNT;Town;RTCM 3.2;1004(1),1006(10);2;GPS;NET;NLD;52.0;5.0;1;0;sNTRIP;none;B;N;9600;\r\n")
          .repeated(state.range(0) / 96) +
      "ENDSOURCETABLE\r\n";
  constexpr qsizetype kPiece = 512;
  std::vector<char> destination(1024);
  for (auto iteration : state) {
    CPvtxDecoder decoder(1024);
    qsizetype length = 0;
    for (qsizetype at = 0; at < table.size(); at += kPiece) {
      std::ignore = decoder.AddBytes(QByteArrayView(table).sliced(at, std::min(kPiece, table.size() - at)));
      while (decoder.GetMessage(destination, length)) benchmark::DoNotOptimize(length);
    }
    benchmark::DoNotOptimize(decoder.GetSourceTable());
  }
  state.SetBytesProcessed(state.iterations() * table.size());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(CollectSourceTable)->Range(128 << 10, 1 << 20)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
