// Converts a geoid in NOAA's GTX format, or datum shifts in the NTv2 format, to our grid files.
//   convert_grid <file.gtx> <name> <geoid grid>
//   convert_grid <file.gsb> <name> <latitude grid> <longitude grid>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <ranges>

#include <QDir>
#include <QFileInfo>

#include "geodesy/grid_header.h"
#include "platform/files/bytes.h"
#include "platform/files/file.h"

namespace {

using geodesy::GridHeader;
using platform::ByteReader;

struct Grid {
  GridHeader header;
  std::vector<float> values;
};

constexpr double kLargestGeoidMetres = 1000;   // the geoid lies within some 110 m of the ellipsoid
constexpr double kLargestShiftSeconds = 3600;  // no datum moves a point by a degree
constexpr qint64 kLargestSourceBytes = 1LL << 31;
constexpr double kPole = 90;
constexpr double kLongestLongitude = 360;

/// Spacings that are numbers above 0, and a south and a west that are numbers on the earth.
bool HasSoundSpacing(const GridHeader& header) {
  const auto isNumber = [](double value) { return std::isfinite(value); };
  return isNumber(header.south) && isNumber(header.west) && isNumber(header.rowSpacing) &&
         isNumber(header.columnSpacing) && header.rowSpacing > 0 && header.columnSpacing > 0 &&
         header.south >= -kPole && std::abs(header.west) <= kLongestLongitude;
}

/// Its north within the pole and its east within a turn, once they are known, and no wider than the earth: a grid that
/// goes round it more than once gives a place the values of two columns.
bool LiesOnTheEarth(const GridHeader& header) {
  constexpr double kTurnTolerance = 1e-9;
  return std::isfinite(header.north) && std::isfinite(header.east) && header.north <= kPole &&
         header.north > header.south && std::abs(header.east) <= kLongestLongitude &&
         header.east - header.west <= kLongestLongitude + kTurnTolerance;
}

/// Every node a number within the largest value that such a grid holds, or the grid's null value.
bool HasSoundNodes(const Grid& grid, double largest) {
  const bool hasNulls = (grid.header.valueFlags & GridHeader::kHasNulls) != 0;
  return std::ranges::all_of(grid.values, [&](float value) {
    return (hasNulls && value == grid.header.nullValue) || (std::isfinite(value) && std::abs(value) <= largest);
  });
}

/// How many spacings the extent holds, when it holds a whole number of them that a grid can have: a header whose
/// corners and spacing disagree, or give more nodes than any grid, gives none.
std::optional<std::int32_t> StepsAcross(double extent, double spacing) {
  constexpr double kWholeTolerance = 1e-6;
  const double steps = extent / spacing;
  if (!(steps >= 1 && steps < GridHeader::kMaxRows * 10.0)) return std::nullopt;
  if (std::abs(steps - std::round(steps)) > kWholeTolerance * std::max(1.0, steps)) return std::nullopt;
  return static_cast<std::int32_t>(std::lround(steps));
}

bool HoldsNodes(ByteReader& reader, const GridHeader& header, qsizetype nodeSize) {
  return header.rows > 1 && header.rows <= GridHeader::kMaxRows && header.columns > 1 &&
         reader.Expect(std::int64_t{header.rows} * header.columns, nodeSize);
}

/// Rows run from the south. A grid of the whole earth gets its first column again at the end, to close the seam.
std::vector<Grid> ReadGtx(const QByteArray& contents) {
  constexpr float kGtxNull = -88.8888F;
  ByteReader reader(contents, std::endian::big);
  GridHeader header{.nullValue = kGtxNull, .valueFlags = GridHeader::kGlobal | GridHeader::kHasNulls};
  header.south = reader.Read<double>();
  header.west = reader.Read<double>();
  header.rowSpacing = reader.Read<double>();
  header.columnSpacing = reader.Read<double>();
  header.rows = reader.Read<std::int32_t>();
  header.columns = reader.Read<std::int32_t>();
  if (!HasSoundSpacing(header) || !HoldsNodes(reader, header, sizeof(float))) return {};

  const bool circlesEarth = std::abs(header.columns * header.columnSpacing - 360) < header.columnSpacing / 2;
  std::vector<float> values;
  for (int row = 0; row < header.rows; ++row) {
    const std::size_t rowStart = values.size();
    for (int column = 0; column < header.columns; ++column) values.push_back(reader.Read<float>());
    if (circlesEarth) values.push_back(values[rowStart]);
  }
  if (circlesEarth) {
    ++header.columns;
    header.valueFlags = GridHeader::kGlobal;  // it has no gaps, and the null value is a real separation off India
  }
  header.north = header.south + (header.rows - 1) * header.rowSpacing;
  header.east = header.west + (header.columns - 1) * header.columnSpacing;
  const Grid grid{header, values};
  // Bytes past the nodes mean that the counts are not the file's own, and its rows would be read out of step.
  if (!reader.AtEnd() || !LiesOnTheEarth(header) || !HasSoundNodes(grid, kLargestGeoidMetres)) return {};
  return {grid};
}

/// Whether a label of the file's records is the word, padded with blanks as most writers do or with NULs as some do.
bool IsLabel(QByteArrayView label, QByteArrayView word) {
  return label.startsWith(word) &&
         std::ranges::all_of(label.sliced(word.size()), [](char c) { return c == ' ' || c == '\0'; });
}

/// Files of one sub-grid in arc-seconds. Their longitudes count to the west, and so rows begin in the east.
std::vector<Grid> ReadNtv2(const QByteArray& contents) {
  constexpr qsizetype kRecordSize = 16;
  constexpr qsizetype kLabelSize = 8;
  constexpr int kOverviewRecords = 11;
  constexpr QByteArrayView kSeconds = "SECONDS";
  constexpr QByteArrayView kEndLabel = "END";
  enum HeaderRecord {
    kRecordCount = 0,
    kSubGrids = 2,
    kUnit,
    kSouth = 15,
    kNorth,
    kEast,
    kWest,
    kRowStep,
    kColumnStep,
    kNodeCount,
    kFirstNode
  };

  const bool littleEndian = contents.size() > kLabelSize && contents[kLabelSize] == kOverviewRecords;
  ByteReader reader(contents, littleEndian ? std::endian::little : std::endian::big);
  const auto at = [&reader](HeaderRecord record) -> ByteReader& {
    reader.Seek(record * kRecordSize + kLabelSize);
    return reader;
  };
  if (at(kRecordCount).Read<std::int32_t>() != kOverviewRecords || at(kSubGrids).Read<std::int32_t>() != 1 ||
      !IsLabel(at(kUnit).ReadBytes(kLabelSize), kSeconds)) {
    return {};
  }
  const auto degrees = [&at](HeaderRecord record) { return at(record).Read<double>() / 3600; };
  GridHeader header{.south = degrees(kSouth),
                    .north = degrees(kNorth),
                    .west = degrees(kEast),
                    .east = degrees(kWest),
                    .rowSpacing = degrees(kRowStep),
                    .columnSpacing = degrees(kColumnStep),
                    .coordinateFlags = GridHeader::kWestPositive};
  if (!HasSoundSpacing(header) || !LiesOnTheEarth(header)) return {};
  const std::optional<std::int32_t> rowSteps = StepsAcross(header.north - header.south, header.rowSpacing);
  const std::optional<std::int32_t> columnSteps = StepsAcross(header.east - header.west, header.columnSpacing);
  if (!rowSteps || !columnSteps) return {};
  header.rows = *rowSteps + 1;
  header.columns = *columnSteps + 1;
  // The count the file gives of its nodes is that of its corners and spacing.
  if (at(kNodeCount).Read<std::int32_t>() != std::int64_t{header.rows} * header.columns) return {};
  reader.Seek(kFirstNode * kRecordSize);
  if (!HoldsNodes(reader, header, kRecordSize)) return {};

  std::vector<Grid> shifts{{header}, {header}};
  for (int node = 0; node < header.rows * header.columns; ++node) {
    for (Grid& grid : shifts) grid.values.push_back(reader.Read<float>());
    reader.Skip(2 * sizeof(float));  // their accuracies
  }
  // Only the end record may follow: another sub-grid there is one that the count of sub-grids leaves out.
  if (!reader.AtEnd() && (reader.Remaining() != kRecordSize || !reader.ReadBytes(kLabelSize).startsWith(kEndLabel)))
    return {};
  const auto isSound = [](const Grid& grid) { return HasSoundNodes(grid, kLargestShiftSeconds); };
  if (!std::ranges::all_of(shifts, isSound)) return {};
  return shifts;
}

/// Where a target lands, however it is spelt: "grid.dgf", "./grid.dgf" and a folder reached through a link are one.
QString PlaceOf(const QString& target) {
  const QFileInfo file(target);
  const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
  return folder.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : folder + '/' + file.fileName();
}

int Fail(const QString& reason) {
  std::cerr << "convert_grid: " << reason.toStdString() << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const QStringList arguments(argv + 1, argv + argc);
  if (arguments.size() < 3) return Fail("give the source, the grid's name and the files to write");
  const QString& source = arguments[0];
  const QStringList targets = arguments.mid(2);

  // A device or a pipe would be read without end.
  const QFileInfo sourceFile(source);
  if (!sourceFile.isFile() || sourceFile.size() > kLargestSourceBytes) return Fail(source + " is no grid file");
  for (const QString& target : targets) {
    const QFileInfo targetFile(target);
    if (targetFile.exists() && targetFile.canonicalFilePath() == sourceFile.canonicalFilePath())
      return Fail(target + " is the source itself");
    // A folder cannot take the grid, and a device or a pipe would be written into, or wait for a reader.
    if (targetFile.exists() && !targetFile.isFile()) return Fail(target + " is no file to write");
  }
  const auto places = targets | std::views::transform(PlaceOf);
  for (auto place = places.begin(); place != places.end(); ++place) {
    if (std::ranges::count(places, *place) > 1)
      return Fail(targets[place - places.begin()] + " is named twice, and would hold only the last grid");
  }
  const auto contents = platform::ReadWholeFile(source);
  if (!contents) return Fail("cannot read " + source);
  std::vector<Grid> grids = source.endsWith(".gtx", Qt::CaseInsensitive) ? ReadGtx(*contents) : ReadNtv2(*contents);
  if (grids.empty()) {
    return Fail(source +
                " is neither a GTX file nor an NTv2 file of one sub-grid, or its spacing, extent or nodes are no "
                "grid's");
  }
  if (std::ssize(grids) != targets.size())
    return Fail(QString("%1 needs %2 files to write").arg(source).arg(grids.size()));

  auto target = targets.begin();
  for (Grid& grid : grids) {
    grid.header.SetName(arguments[1].toStdString());
    if (!platform::ReplaceFile(*target, MakeGridImage(grid.header, grid.values)))
      return Fail("cannot write " + *target);
    ++target;
  }
  return 0;
}
