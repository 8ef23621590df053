/*
 * Reads, checks and writes the header of a grid file, and copies or builds whole grid images. One
 * function lists the fields for both reading and writing, so the two directions share a single
 * layout. Reading settles the byte order by trying our own first and then the opposite. The sizes
 * and node counts are computed from the fields without further checks, so they rely on a header
 * that Read has accepted.
 */
#include "geodesy/grid_header.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geodesy/block/block_stream.h"

namespace geodesy {
namespace {

constexpr std::string_view kSignature = "MWK GRID FILE";
// The six type flags together, 0x01 to 0x20.
constexpr std::uint8_t kAnyValueType = 0x3F;

// The order of these calls is the file layout, so moving one changes the format in both
// directions.
void Transfer(BlockStream& stream, GridHeader& header) {
  std::string signature(kSignature);
  stream(header.version, signature);
  if (signature != kSignature) stream.Fail(Status::NotAGridFile);
  stream.Raw(header.name);
  stream(header.south, header.north, header.west, header.east, header.rowSpacing, header.columnSpacing);
  stream(header.rows, header.columns);
  stream(header.northPoleValue, header.southPoleValue, header.nullValue, header.divisor, header.windowSize);
  stream(header.valueFlags, header.spare, header.methodFlags, header.typeFlags, header.rowFlags,
         header.coordinateFlags);
  stream.Raw(header.trailer);
}

/// Whether `count` nodes at `spacing` reach from one limit to the other, and the limits take in two nodes at least, as
/// a value is interpolated between two; limits nearer each other than half a spacing take in one.
bool Spans(double low, double high, double spacing, std::int32_t count) {
  // The negated comparisons also turn away NaN, which would slip past a test such as spacing <= 0.
  if (count < 2 || !(spacing > 0) || !std::isfinite(spacing) || !(high > low)) return false;
  const double spacings = (high - low) / spacing;
  // Three nodes at spacing 1 allow an extent from 0.5 up to, but not including, 2.5. Rounded, that
  // is one or two spacings, so NodesWithin finds two or three nodes.
  return spacings >= 0.5 && spacings < count - 0.5;
}

bool DescribesGrid(const GridHeader& header) {
  return Spans(header.south, header.north, header.rowSpacing, header.rows) &&
         Spans(header.west, header.east, header.columnSpacing, header.columns) &&
         (!header.Has(GridHeader::kDivided) || std::isnormal(header.divisor)) &&
         // A null value that is no number marks no node, and the gaps' values would be taken as the grid's.
         (!header.Has(GridHeader::kHasNulls) || std::isfinite(header.nullValue));
}

}  // namespace

Result<GridHeader> GridHeader::Read(std::span<const std::uint8_t> bytes) {
  for (const bool swapped : {false, true}) {
    GridHeader header{.swapped = swapped};
    BlockStream stream(bytes, swapped);
    Transfer(stream, header);
    if (stream.Failed()) break;
    // In the wrong byte order a small count turns huge: 3 rows read as 50331648, and the other
    // order is tried.
    if (header.rows < 0 || header.rows > kMaxRows) continue;
    // The flags are a single byte and read the same in either order, so a missing type is final.
    if ((header.typeFlags & kAnyValueType) == 0) return Status::UnsupportedGridValueType;
    if (DescribesGrid(header)) return header;
  }
  return Status::NotAGridFile;
}

Bytes GridHeader::ToBytes() const {
  BlockStream stream;
  GridHeader fields = *this;
  Transfer(stream, fields);
  return stream.Written();
}

void GridHeader::SetName(std::string_view text) {
  name.fill(0);
  // The last byte stays zero, and the fill above clears what a longer earlier name would leave
  // behind.
  std::copy_n(text.begin(), std::min(text.size(), name.size() - 1), name.begin());
}

GridHeader::TypeFlag GridHeader::ValueType() const {
  // Isolates the lowest set bit: 0x18 gives 0x08, kFloat.
  return static_cast<TypeFlag>(typeFlags & -typeFlags);
}

std::size_t GridHeader::ValueSize() const {
  switch (ValueType()) {
    case kByte:
      return sizeof(std::uint8_t);
    case kInt16:
      return sizeof(std::int16_t);
    case kInt32:
    case kFloat:
      return sizeof(float);
    default:
      return sizeof(double);
  }
}

std::size_t GridHeader::FileSize() const {
  // Both counts are widened before they are multiplied, as their product can exceed 32 bits.
  return kSize + static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) * ValueSize();
}

namespace {

std::int32_t NodesWithin(double low, double high, double spacing, std::int32_t count) {
  // Limits 0 and 2 at spacing 0.5 are four spacings apart and so take in five nodes. Rounding
  // absorbs a quotient such as 3.9999999.
  return std::min(count, static_cast<std::int32_t>(std::lround((high - low) / spacing)) + 1);
}

}  // namespace

std::int32_t GridHeader::RowsWithin() const {
  return NodesWithin(south, north, rowSpacing, rows);
}

std::int32_t GridHeader::ColumnsWithin() const {
  return NodesWithin(west, east, columnSpacing, columns);
}

Result<Bytes> CopyGridImage(std::span<const std::uint8_t> bytes) {
  const auto header = GridHeader::Read(bytes);
  if (!header) return header.GetStatus();
  // Checked before the loop, whose subspans must lie inside the input. Bytes after the last value
  // are not copied.
  if (header->FileSize() > bytes.size()) return Status::NotAGridFile;

  Bytes image = header->ToBytes();
  for (std::size_t offset = GridHeader::kSize; offset < header->FileSize(); offset += header->ValueSize()) {
    const auto value = bytes.subspan(offset, header->ValueSize());
    // Each value is reversed by itself, which keeps the order of the nodes.
    if (header->swapped) {
      image.insert(image.end(), value.rbegin(), value.rend());
    } else {
      image.insert(image.end(), value.begin(), value.end());
    }
  }
  return image;
}

Bytes MakeGridImage(GridHeader header, std::span<const float> values) {
  // Set to match the four-byte values written below; `values` must hold rows times columns of them
  // for FileSize to agree.
  header.typeFlags = GridHeader::kFloat;
  BlockStream stream;
  Transfer(stream, header);
  for (float value : values) stream(value);
  return stream.Written();
}

}  // namespace geodesy
