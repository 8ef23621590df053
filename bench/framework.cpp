/*
 * Times `CFileCE` in both directions: reading a text file line by line, and writing XML through
 * `CXmlElement`. Each iteration opens its file afresh, so the cost of opening is part of the time.
 */
#include <benchmark/benchmark.h>

#include "framework/files/buffered_file.h"
#include "framework/xml/xml_writer.h"
#include "platform/files/home.h"

namespace {

using namespace framework;

void ReadFiftyMegabytesByLines(benchmark::State& state) {
  const QString path = HomePath("points.txt");
  // One line is 50 bytes with its line end, so a million of them make 50,000,000.
  const QByteArray contents = QByteArray("10234,5000123.456,2000456.789,123.456,EDGE OF RD\r\n").repeated(1'000'000);
  if (!ReplaceFile(path, contents)) return state.SkipWithError("cannot write the input");

  for (auto iteration : state) {
    CFileCE file;
    if (!file.Open(path, OpenMode::Read)) return state.SkipWithError("cannot open the input");
    for (QString line; file.ReadString(line);) benchmark::DoNotOptimize(line);
  }
  state.SetBytesProcessed(state.iterations() * contents.size());
  std::ignore = RemoveFile(path);
}
BENCHMARK(ReadFiftyMegabytesByLines)->Unit(benchmark::kMillisecond);

void WriteXmlPoints(benchmark::State& state) {
  for (auto iteration : state) {
    CFileCE file;
    if (!file.Open(HomePath("points.xml"), OpenMode::Create)) return state.SkipWithError("cannot open the output");
    // Locals are destroyed in reverse order, so each `point` ends before the next begins, and
    // `points` ends before `file`.
    const CXmlElement points(file, nullptr, "Points");
    for (int number = 0; number < state.range(); ++number) {
      const CXmlElement point(file, &points, "Point", "name", QString::number(number), "5000123.456 2000456.789");
    }
  }
}
BENCHMARK(WriteXmlPoints)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
