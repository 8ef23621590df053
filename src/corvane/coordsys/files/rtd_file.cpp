// The RTD file on disk: its header, its grids and its name.
#include "corvane/coordsys/files/rtd_file.h"

#include <algorithm>
#include <cmath>

#include "corvane/coordsys/files/geodata_files.h"
#include "corvane/coordsys/system_tolerances.h"
#include "framework/files/path_names.h"
#include "platform/files/bytes.h"
#include "platform/files/file.h"
#include "platform/text/code_pages.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

// The text holds a zero byte of its own, so Save takes its length from the array, 23 bytes with
// the closing zero, and not from the first zero.
constexpr char kSignature[] = "RTCM Trafo Data File\0\1";
constexpr qsizetype kSignatureFieldSize = 32;
constexpr qsizetype kHeaderSize = 300;
/// A row begins with four numbers, which are all zero at the end of a grid.
constexpr qsizetype kRowHeadSize = 4 * sizeof(double);
constexpr double kNoResidual = -9999.0;

/// Calls `visit` with each number that follows the two names, in the order of the file.
void ForEachNumber(auto& header, auto visit) {
  // Read and Save both run through this list, so its order and the types of the fields are the
  // layout of the file. A field moved, widened or put in between shifts those that follow it.
  const auto each = [&visit](auto&... fields) { (visit(fields), ...); };
  const auto triple = [&each](auto& vector) { each(vector.x, vector.y, vector.z); };
  each(header.messageNumber, header.systemIdentification, header.utilisedMessages, header.plateNumber,
       header.computationIndicator, header.heightIndicator);
  each(header.origin.latitude, header.origin.longitude, header.extension.latitude, header.extension.longitude);
  triple(header.parameters.translation);
  triple(header.parameters.rotation);
  each(header.parameters.scale);
  triple(header.rotationPoint);
  each(header.sourceEllipsoid.a, header.sourceEllipsoid.b, header.targetEllipsoid.a, header.targetEllipsoid.b);
  each(header.horizontalQuality, header.verticalQuality, header.horizontalShift, header.verticalShift);
  each(header.spacing.latitude, header.spacing.longitude, header.horizontalInterpolation, header.verticalInterpolation);
  each(header.horizontalGridQuality, header.verticalGridQuality, header.modifiedJulianDay);
}

/// Tenths of a degree with the hemisphere in the place of the decimal point: "047N3".
QString AngleText(double radians, QChar positive, QChar negative) {
  // 47.3 degrees gives 473 and so "047N3". The letter is chosen after rounding: -0.04 degrees
  // becomes 0 and reads "000N0".
  const int tenths = static_cast<int>(radians * 1800 / geodesy::kPi + 0.5);
  QString digits = Format("%04d", std::abs(tenths));
  return digits.insert(digits.size() - 1, tenths < 0 ? negative : positive);
}

QString EdgesText(double centre, double extension, QChar positive, QChar negative) {
  // The origin is the centre of the area, so half the extension goes to either side: a centre of
  // 47 degrees and an extension of 2 give "046N0-048N0".
  return AngleText(centre - extension / 2, positive, negative) + u'-' +
         AngleText(centre + extension / 2, positive, negative);
}

QString IndicatorLetters(const RtdHeader& header) {
  QString letters;
  for (const int indicator :
       {header.computationIndicator, header.heightIndicator, header.horizontalQuality, header.verticalQuality}) {
    letters += QChar(u'A' + indicator);
  }
  return letters;
}

bool IsAreaKnown(const RtdHeader& header) {
  const std::array angles{header.origin.latitude, header.origin.longitude, header.extension.latitude,
                          header.extension.longitude};
  // A NaN fails this comparison too. The bound also keeps the conversion to int in AngleText
  // within range.
  return std::ranges::all_of(angles, [](double angle) { return std::abs(angle) <= 2 * geodesy::kTwoPi; });
}

RtdFileLookup& InstalledLookup() {
  static RtdFileLookup lookup;
  return lookup;
}

}  // namespace

double CRTDGrid::GetValue(int row, int column) const {
  const auto cells = m_rows.find(row);
  if (cells == m_rows.end()) return kUnset;
  const auto cell = cells->second.find(column);
  return cell == cells->second.end() ? kUnset : cell->second;
}

void CRTDGrid::SetValue(int row, int column, double value) {
  m_rows[row][column] = value;
}

void CRTDGrid::Write(ByteWriter& writer) const {
  for (const auto& [row, cells] : m_rows) {
    // A row comes into being only with its first cell, so neither end is missing. The row is
    // written without gaps between them: cells at columns 2 and 5 give four values, with
    // kNoResidual for 3 and 4.
    const int first = cells.begin()->first;
    const int last = cells.rbegin()->first;
    // The half puts an index in the middle of its cell, so GridIndex gets it back by rounding
    // down: row -1 is written as -0.5 and read as -1. It also keeps the first number of a row from
    // being zero, which would end the grid.
    for (const int index : {static_cast<int>(m_component), first, last, row}) writer.Write<double>(index + 0.5);
    for (int column = first; column <= last; ++column) {
      const double value = GetValue(row, column);
      writer.Write<double>(IsSet(value) ? value : kNoResidual);
    }
  }
  writer.WritePadded({}, kRowHeadSize);
}

bool CRTDFile::Open(const QString& path) {
  Reset();
  const auto contents = ReadWholeFile(path);
  // The contents must yield the name that the file bears, apart from case. m_strName is set last,
  // since it alone makes the file count as loaded; after a mismatch nothing that was read is kept.
  const auto name = contents && Read(*contents) ? BuildFileName(m_header) : std::nullopt;
  if (name && EqualsIgnoringCase(*name, GetFileNameFromPath(path))) {
    m_strName = GetFileNameFromPath(path);
  } else {
    Reset();
  }
  return IsLoaded();
}

bool CRTDFile::Read(QByteArrayView contents) {
  ByteReader reader(contents);
  reader.Skip(kSignatureFieldSize);
  for (QString* name : {&m_header.sourceName, &m_header.targetName}) {
    *name = DecodeText(reader.ReadBytes(kNameFieldSize).toByteArray().constData());
  }
  ForEachNumber(m_header, [&reader]<class Number>(Number& field) { field = reader.Read<Number>(); });
  reader.Seek(kHeaderSize);
  return reader.Ok() && (!m_header.HasResidualGrids() || ReadGrids(reader));
}

bool CRTDFile::ReadGrids(ByteReader& reader) {
  bool terminated = m_header.horizontalShift == 0 && m_header.verticalShift == 0;  // then there need be no grid
  while (!reader.AtEnd()) {
    const double first = reader.Read<double>();
    const auto component = GridIndex(first);
    const auto firstColumn = GridIndex(reader.Read<double>());
    const auto lastColumn = GridIndex(reader.Read<double>());
    const auto row = GridIndex(reader.Read<double>());
    // The flag is set anew at every row head, so a file cut off after a full row is refused.
    // Reading goes on after the zeros, because the grid of another component may follow.
    terminated = first == 0;
    if (terminated) continue;
    if (!component || !firstColumn || !lastColumn || !row) return false;

    CRTDGrid& grid = GetOrCreateGrid(static_cast<RtdComponent>(*component));
    // Ok() ends the loop early when a damaged head promises more columns than the file holds.
    for (int column = *firstColumn; column <= *lastColumn && reader.Ok(); ++column) {
      const double value = reader.Read<double>();
      grid.SetValue(*row, column, value == kNoResidual ? kUnset : value);
    }
  }
  return reader.Ok() && terminated;
}

// The name is not built again here, and Open takes the file only while its header still yields
// m_strName.
bool CRTDFile::Save() const {
  if (!IsLoaded()) return false;
  ByteWriter writer;
  writer.WritePadded(QByteArrayView(kSignature, std::ssize(kSignature)), kSignatureFieldSize);
  writer.WritePadded(EncodeText(m_header.sourceName), kNameFieldSize);
  writer.WritePadded(EncodeText(m_header.targetName), kNameFieldSize);
  ForEachNumber(m_header, [&writer]<class Number>(Number field) { writer.Write<Number>(field); });
  writer.WritePadded({}, kHeaderSize - writer.Size());
  for (const auto& [component, grid] : m_grids) grid.Write(writer);
  return ReplaceFile(PathInFolder(GetGeodataFolder(), m_strName), writer.Bytes());
}

std::optional<QString> CRTDFile::BuildFileName(const RtdHeader& header) {
  if (!IsAreaKnown(header)) return std::nullopt;
  QStringList parts{header.targetName, QString::number(header.systemIdentification),
                    EdgesText(header.origin.latitude, header.extension.latitude, u'N', u'S'),
                    EdgesText(header.origin.longitude, header.extension.longitude, u'E', u'W'),
                    IndicatorLetters(header)};
  // Only files with residuals carry the day, in hexadecimal: 59000 becomes E678. Without them the
  // name does not depend on the day.
  if (header.HasResidualGrids()) parts << Format("%04X", header.modifiedJulianDay);

  // The target's name comes from the correction stream. A comma would end the reference in a record's notes.
  return PlainFileName(ReplaceForbiddenCharacters(parts.join(u'-')).replace(u',', u'_') + kRtdFileExtension);
}

bool CRTDFile::Contains(const geodesy::LatLon& place) const {
  const auto isWithin = [](double offset, double extension) {
    return std::abs(offset) <= extension / 2 + geodesy::kAngleToleranceRadians;
  };
  // The difference in longitude is folded first, so an area centred on 179 degrees and 4 wide
  // holds a place at -179: the difference of -358 becomes 2, which is half the extension.
  return isWithin(place.latitude - m_header.origin.latitude, m_header.extension.latitude) &&
         isWithin(geodesy::FoldLongitude(place.longitude - m_header.origin.longitude), m_header.extension.longitude);
}

const CRTDGrid* CRTDFile::FindGrid(RtdComponent component) const {
  const auto found = m_grids.find(component);
  return found == m_grids.end() ? nullptr : &found->second;
}

CRTDGrid& CRTDFile::GetOrCreateGrid(RtdComponent component) {
  return m_grids.try_emplace(component, component).first->second;
}

std::optional<int> CRTDFile::GridIndex(double position) {
  // The range is tested before the cast, which would be undefined for a value too large for int; a
  // NaN fails the test as well. floor() matters below zero, where a cast would turn -0.5 into 0.
  if (std::abs(position) < kMaxGridIndex) return static_cast<int>(std::floor(position));
  return std::nullopt;
}

QString CRTDFile::StoredName(const QString& name) {
  return DecodeText(EncodeText(name).left(kNameFieldSize - 1).constData());
}

void SetRtdFileLookup(RtdFileLookup lookup) {
  InstalledLookup() = std::move(lookup);
}

std::shared_ptr<const CRTDFile> FindRtdFile(const QString& fileName) {
  // Without a look-up every call reads the file anew and gives an object of its own, so a merge
  // into one does not show in another.
  if (InstalledLookup()) return InstalledLookup()(fileName);
  auto file = std::make_shared<CRTDFile>();
  return file->Open(PathInFolder(GetGeodataFolder(), fileName)) ? file : nullptr;
}

}  // namespace corvane
