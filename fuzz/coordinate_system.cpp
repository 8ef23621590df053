// Information blocks with their embedded grids, grid files, RTD files and database archives.
#include "components/database/record_archive.h"
#include "components/geodetic/broadcast_datum.h"
#include "geodesy/context.h"

namespace {

const geodesy::tGeodeticPosition kPosition{0.8, 0.2, 500};

std::optional<std::filesystem::path> NoFile(const std::string&) {
  return std::nullopt;
}

void UseAsBlock(const geodesy::Bytes& bytes) {
  // The fuzzer is spared finding the signature and a version: 1.125 needs only two bytes that are not zero.
  geodesy::Bytes block{'M', 'W', 'K', ' ', 'C', 'S', 'I', 'B', 0, 0, 0, 0, 0, 0, 0xF2, 0x3F};
  block.insert(block.end(), bytes.begin(), bytes.end());
  const auto context = geodesy::tCsibContext::Open(block, NoFile);
  if (!context) return;
  std::ignore = context->Wgs84ToLocal(kPosition);
  std::ignore = context->GetGridNorthAzimuth(kPosition);
  std::ignore = context->WriteBlock(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const geodesy::Bytes bytes(data, data + size);
  UseAsBlock(bytes);
  if (const auto grid = geodesy::tGridFile::Open({"", bytes}, NoFile)) std::ignore = (*grid)->Interpolate(0.8, 0.2);
  if (const auto datum = components::ReadBroadcastDatum(bytes)) std::ignore = datum->ToWgs84(kPosition);
  if (const auto record = components::RecordArchive(QByteArrayView(bytes)).Read()) record->Clone();
  return 0;
}
