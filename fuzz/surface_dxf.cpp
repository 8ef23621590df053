// The 3D faces of DXF drawings, imported as surfaces of the job.
#include <QCoreApplication>

#include "corvane/surfaces/dtm.h"
#include "placed_file.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication* const application = new QCoreApplication(*argc, *argv);
  std::ignore = application;
  return 0;
}

// Whatever the drawing holds, it imports as a surface whose elevations and edges can be asked, or fails with a message.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString path = corvane::fuzzing::PlaceInTemporaryFile(
      "fuzzed.dxf", {reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)});
  corvane::CDtm surface{corvane::CDbId(1)};
  QString error;
  if (!surface.ImportDxf(path, corvane::SurfaceFileUnit::InternationalFeet, error)) {
    if (error.isEmpty()) std::abort();
    return 0;
  }
  const corvane::DTM_HEADER& header = surface.GetHeader();
  double elevation = 0;
  (void)surface.GetElevation({(header.eastBound + header.westBound) / 2, (header.northBound + header.southBound) / 2},
                             &elevation);
  (void)surface.FindLinesInRect({header.westBound, header.northBound}, {header.eastBound, header.southBound});
  return 0;
}
