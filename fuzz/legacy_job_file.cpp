#include "framework/files/legacy_job_file.h"

#include "platform/files/home.h"

// The signature is supplied, so that the fuzzer spends its time on the header and the records.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString path = platform::HomePath("fuzzed.job");
  platform::File input;
  if (!input.Open(path, platform::OpenMode::Create) || !input.Write("Halvor Data Systems Job File") ||
      !input.Write(QByteArrayView(data, static_cast<qsizetype>(size)))) {
    std::abort();
  }

  framework::CJobFile job;
  if (!job.Open(path, true) || !job.GoToFirstRecord()) return 0;
  job.RepairCreationTime();
  while (job.ReadRecordHead() && job.ReadRecordData()) {
  }
  std::ignore = job.FindFreeSlot(72);
  std::ignore = job.GoToFirstRecord() && job.FindType9Record(1, false);
  return 0;
}
