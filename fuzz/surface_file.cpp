// Binary surface files, imported as surfaces of the job.
#include <QCoreApplication>

#include "corvane/surfaces/dtm.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication* const application = new QCoreApplication(*argc, *argv);
  std::ignore = application;
  return 0;
}

// Whatever the file holds, it imports as a surface whose elevations can be asked, or fails with a message.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::CDtm surface{corvane::CDbId(1)};
  QString error;
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (!surface.ImportDtmBytes(bytes, "fuzzed.dtm", corvane::SurfaceFileUnit::UsSurveyFeet, error)) {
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
