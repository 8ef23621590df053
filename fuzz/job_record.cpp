#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "jobfile/record_codec.h"

// Whatever decodes as a record must encode to as many bytes, and those must decode again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto record = jobfile::DecodeRecord(QByteArrayView(data, static_cast<qsizetype>(size)));
  if (!record) return 0;
  const QByteArray bytes = jobfile::EncodeRecord(*record);
  if (bytes.size() != record->GetSizeOnDisk() || !jobfile::DecodeRecord(bytes)) std::abort();
  return 0;
}
