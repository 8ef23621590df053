// Design files offered as base maps.
#include "basemaps/dgn/dgn_reader.h"
#include "geometry/elements/element.h"

// A design file, whatever it holds, is read or refused: never a crash. What it gives can be measured and copied.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  basemaps::Drawing drawing;
  basemaps::VectorError error{};
  if (!basemaps::ReadDgnDrawing(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), drawing,
                                error)) {
    return 0;
  }
  for (const auto& element : drawing) {
    std::ignore = element->GetExtents();
    std::ignore = element->DistanceTo({0, 0});
    std::ignore = element->Copy();
  }
  return 0;
}
