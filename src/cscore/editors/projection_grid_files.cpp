#include "cscore/editors/projection_grid_files.h"

#include <cmath>
#include <optional>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "cscore/document/app_manager.h"
#include "cscore/editors/resource_files.h"
#include "geodesy/grid_file.h"
#include "geodesy/grid_header.h"
#include "geodesy/positions.h"
#include "platform/files/bytes.h"
#include "platform/files/file.h"
#include "platform/system/components.h"
#include "platform/text/code_pages.h"

namespace cscore {
namespace {

using geodesy::GridHeader;

/// Where the parts of a pair file's own header lie.
struct tPairLayout {
  const char* m_Extension;
  const char* m_KindText;
  std::size_t m_HeaderSize;
  qsizetype m_IdentificationAt;
};

constexpr tPairLayout kCombinedLayout{".pjg", "Morwick Combined Projection Grid", geodesy::kCombinedGridHeaderSize, 47};
constexpr tPairLayout kShiftLayout{".sgf", "Morwick Projection Shift Grid", geodesy::kShiftGridHeaderSize, 44};
constexpr char kIdentification[] = "MWK GRID FILE";
constexpr qsizetype kKindTextAt = 4;
constexpr qsizetype kTextSize = 32;
// After the identification and its zero byte: the name, the description, then the two orientation bytes.
constexpr qsizetype kNameOffset = sizeof(kIdentification);
constexpr qsizetype kDescriptionOffset = kNameOffset + kTextSize;
constexpr qsizetype kSouthPositiveOffset = kDescriptionOffset + kTextSize;
constexpr qsizetype kWestPositiveOffset = kSouthPositiveOffset + 1;
constexpr std::int32_t kMaxNodes = GridHeader::kMaxRows;

/// A grid as read from an ASCII file or a grid file: two values a node, by row from the south.
struct tGrid {
  GridHeader m_Header;
  bool m_SouthPositive = false;
  bool m_WestPositive = false;
  std::vector<double> m_Northings;
  std::vector<double> m_Eastings;
};

/// The numbers of the file, past its comment lines; none when a word is not a number.
std::optional<std::vector<double>> ReadNumbers(QFile& file) {
  std::vector<double> numbers;
  QTextStream text(&file);
  while (!text.atEnd()) {
    const QString line = text.readLine().trimmed();
    if (line.startsWith(u'#')) continue;
    for (const QString& word : line.split(u' ', Qt::SkipEmptyParts)) {
      bool ok = false;
      const double number = word.toDouble(&ok);
      if (!ok || !std::isfinite(number)) return std::nullopt;
      numbers.push_back(number);
    }
  }
  return numbers;
}

std::optional<tGrid> ParseAscii(const std::vector<double>& numbers, bool inDegrees) {
  constexpr std::size_t kLeadingNumbers = 8;
  if (numbers.size() < kLeadingNumbers) return std::nullopt;
  tGrid grid;
  GridHeader& header = grid.m_Header;
  header.south = numbers[0];
  header.north = numbers[1];
  header.west = numbers[2];
  header.east = numbers[3];
  const double rows = numbers[4];
  const double columns = numbers[5];
  if (rows < 2 || columns < 2 || rows > kMaxNodes || columns > kMaxNodes || rows != std::floor(rows) ||
      columns != std::floor(columns) || header.north <= header.south || header.east <= header.west) {
    return std::nullopt;
  }
  header.rows = static_cast<std::int32_t>(rows);
  header.columns = static_cast<std::int32_t>(columns);
  header.rowSpacing = (header.north - header.south) / (header.rows - 1);
  header.columnSpacing = (header.east - header.west) / (header.columns - 1);
  header.typeFlags = GridHeader::kDouble;
  if (!inDegrees) header.valueFlags = GridHeader::kInGridUnits;
  grid.m_SouthPositive = numbers[6] != 0;
  grid.m_WestPositive = numbers[7] != 0;
  const std::size_t nodes = static_cast<std::size_t>(header.rows) * static_cast<std::size_t>(header.columns);
  if (numbers.size() != kLeadingNumbers + 2 * nodes) return std::nullopt;
  for (std::size_t node = 0; node < nodes; ++node) {
    grid.m_Northings.push_back(numbers[kLeadingNumbers + 2 * node]);
    grid.m_Eastings.push_back(numbers[kLeadingNumbers + 2 * node + 1]);
  }
  return grid;
}

void AppendGrid(QByteArray& file, GridHeader header, const QString& name, const std::vector<double>& values) {
  header.SetName(platform::EncodeText(name).toStdString());
  const geodesy::Bytes bytes = header.ToBytes();
  file.append(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  platform::ByteWriter writer;
  for (const double value : values) writer.Write<double>(value);
  file.append(writer.Bytes());
}

QByteArray TextField(const QString& text) {
  return platform::EncodeText(text).left(kTextSize - 1).leftJustified(kTextSize, '\0');
}

class tProjectionGridFile : public IProjectionGridFile, public IDescribedGridFile, public ICombinedProjectionGrid {
 public:
  tProjectionGridFile(const tPairLayout& layout, bool described) : m_Layout(layout), m_Described(described) {}

  bool IsDescribed() const { return m_Described; }

  tGridResult ImportAsciiFile(const QString& path) override {
    m_Grid.reset();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
      return tGridResult::AsciiFileNotFound;
    }
    const auto numbers = ReadNumbers(file);
    if (numbers) m_Grid = ParseAscii(*numbers, IsCombined());
    return m_Grid ? tGridResult::Ok : tGridResult::InvalidAsciiFormat;
  }

  tGridResult OpenGrid(const QString& pathWithoutExtension) override {
    m_Grid.reset();
    QFile file(pathWithoutExtension + m_Layout.m_Extension);
    if (!file.open(QIODevice::ReadOnly)) return tGridResult::NoGrid;
    const QByteArray bytes = file.readAll();
    const qsizetype identificationAt = m_Layout.m_IdentificationAt;
    if (bytes.size() < static_cast<qsizetype>(m_Layout.m_HeaderSize) ||
        bytes.mid(identificationAt, sizeof(kIdentification) - 1) != kIdentification) {
      return tGridResult::NoGrid;
    }
    const auto header = GridHeader::Read(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()))
            .subspan(m_Layout.m_HeaderSize));
    if (!header) return tGridResult::NoGrid;
    tGrid grid;
    grid.m_Header = *header;
    grid.m_SouthPositive = bytes[identificationAt + kSouthPositiveOffset] != 0;
    grid.m_WestPositive = bytes[identificationAt + kWestPositiveOffset] != 0;
    m_Grid = grid;
    return tGridResult::Ok;
  }

  tGridResult WriteGrid(const QString& name, bool overwrite) override { return WriteGrid(name, QString(), overwrite); }

  tGridResult WriteGrid(const QString& name, const QString& description, bool overwrite) override {
    if (!m_Grid) return tGridResult::NoGrid;
    const QString path = FileInDirectory(GetAppManager().GetResourceDirectory(), name + m_Layout.m_Extension);
    if (!overwrite && QFileInfo::exists(path)) return tGridResult::GridExists;
    QByteArray header(static_cast<qsizetype>(m_Layout.m_HeaderSize), '\0');
    header.replace(kKindTextAt, qsizetype(std::strlen(m_Layout.m_KindText)), m_Layout.m_KindText);
    const qsizetype at = m_Layout.m_IdentificationAt;
    header.replace(at, sizeof(kIdentification) - 1, kIdentification);
    header.replace(at + kNameOffset, kTextSize, TextField(name));
    header.replace(at + kDescriptionOffset, kTextSize, TextField(description));
    header[at + kSouthPositiveOffset] = m_Grid->m_SouthPositive ? 1 : 0;
    header[at + kWestPositiveOffset] = m_Grid->m_WestPositive ? 1 : 0;
    AppendGrid(header, m_Grid->m_Header, name, m_Grid->m_Northings);
    AppendGrid(header, m_Grid->m_Header, name, m_Grid->m_Eastings);
    return platform::ReplaceFile(path, header) ? tGridResult::Ok : tGridResult::CannotCreateFile;
  }

  tGridResult IsSouthPositive(bool& south) const override { return Answer(south, &tGrid::m_SouthPositive); }
  tGridResult IsWestPositive(bool& west) const override { return Answer(west, &tGrid::m_WestPositive); }
  tGridResult GetWest(double& west) const override { return Limit(west, &GridHeader::west); }
  tGridResult GetEast(double& east) const override { return Limit(east, &GridHeader::east); }
  tGridResult GetSouth(double& south) const override { return Limit(south, &GridHeader::south); }
  tGridResult GetNorth(double& north) const override { return Limit(north, &GridHeader::north); }

 private:
  bool IsCombined() const { return &m_Layout == &kCombinedLayout; }

  tGridResult Answer(bool& answer, bool tGrid::*flag) const {
    if (!m_Grid) return tGridResult::NoGrid;
    answer = (*m_Grid).*flag;
    return tGridResult::Ok;
  }

  tGridResult Limit(double& limit, double GridHeader::*edge) const {
    if (!m_Grid || !IsCombined()) return tGridResult::NoGrid;
    limit = geodesy::ToRadians(m_Grid->m_Header.*edge);
    return tGridResult::Ok;
  }

  const tPairLayout& m_Layout;
  bool m_Described;
  std::optional<tGrid> m_Grid;
};

/// The shift grid keeps no description, so its dialog asks for none.
class tShiftGridFile : public IProjectionGridFile, public IGridOrientation {
 public:
  tGridResult ImportAsciiFile(const QString& path) override { return m_Grid.ImportAsciiFile(path); }
  tGridResult OpenGrid(const QString& path) override { return m_Grid.OpenGrid(path); }
  tGridResult WriteGrid(const QString& name, bool overwrite) override { return m_Grid.WriteGrid(name, overwrite); }
  tGridResult IsSouthPositive(bool& south) const override { return m_Grid.IsSouthPositive(south); }
  tGridResult IsWestPositive(bool& west) const override { return m_Grid.IsWestPositive(west); }

 private:
  tProjectionGridFile m_Grid{kShiftLayout, false};
};

[[maybe_unused]] const bool kRegistered = [] {
  platform::RegisterComponent<IProjectionGridFile>(
      kCombinedProjectionGridId, [] { return std::make_shared<tProjectionGridFile>(kCombinedLayout, true); });
  platform::RegisterComponent<IProjectionGridFile>(kShiftGridFileId, [] { return std::make_shared<tShiftGridFile>(); });
  return true;
}();

}  // namespace
}  // namespace cscore
