/*
 * Reads the name, kind and extent of grid files from their headers, and can write a new name into
 * a single grid. Open copies the raw header into m_header, and the getters decode it from there at
 * fixed offsets, so Open comes first. Its success only means that the file could be read;
 * HasValidHeader or IsValid tells whether it is such a grid. The two pair formats share one class
 * and differ in the layout their constructors pass to it.
 */
#include "corvane/coordsys/files/grid_files.h"

#include "geodesy/grid_file.h"
#include "geodesy/grid_header.h"
#include "platform/files/bytes.h"
#include "platform/files/file.h"
#include "platform/text/code_pages.h"

namespace corvane {
namespace {

using geodesy::GridHeader;

constexpr char kIdentification[] = "MWK GRID FILE";
constexpr qsizetype kNameSize = 32;

// Offsets in the header of a single grid.
constexpr qsizetype kIdentificationAt = 2;
// The fields follow on each other: the identification at 2 takes 13 characters and a zero byte and
// ends at 16, and the 32 bytes of the name end at 48, where the four doubles of 8 bytes begin.
constexpr qsizetype kNameAt = 16;
constexpr qsizetype kSouthAt = 48;
constexpr qsizetype kNorthAt = 56;
constexpr qsizetype kWestAt = 64;
constexpr qsizetype kEastAt = 72;
constexpr qsizetype kValueFlagsAt = 138;

// In the header of a pair the name follows the identification.
constexpr qsizetype kKindTextAt = 4;
constexpr qsizetype kCombinedIdentificationAt = 47;
constexpr qsizetype kShiftIdentificationAt = 44;

/// What a short file lacks reads as zeros.
bool ReadHeader(const QString& path, qsizetype size, QByteArray& header) {
  // Sized before the file is opened, so that the fixed offsets lie within the buffer even when
  // reading fails.
  header.fill('\0', size);
  File file;
  return file.Open(path, OpenMode::Read) && file.Read(std::span(header.data(), header.size())).has_value();
}

/// Up to its zero byte, or the limit.
QString TextAt(const QByteArray& header, qsizetype offset, qsizetype limit = -1) {
  // mid() gives an array that ends in a zero byte of its own, so decoding stops at the limit even
  // if the field is filled to its last byte.
  return DecodeText(header.mid(offset, limit).constData());
}

double NumberAt(const QByteArray& header, qsizetype offset) {
  ByteReader reader(header);
  reader.Seek(offset);
  return reader.Read<double>();
}

}  // namespace

bool CMorwickGridFile::Open(const QString& path) {
  return ReadHeader(path, GridHeader::kSize, m_header);
}

bool CMorwickGridFile::HasValidHeader() const {
  return TextAt(m_header, kIdentificationAt) == kIdentification;
}

// A valid header with a blank name gives an empty text; only an invalid header gives no value.
std::optional<QString> CMorwickGridFile::GetName() const {
  if (!HasValidHeader()) return std::nullopt;
  return TextAt(m_header, kNameAt, kNameSize).trimmed();
}

GeoidGridKind CMorwickGridFile::GetKind() const {
  if (!HasValidHeader()) return GeoidGridKind::Invalid;
  return (m_header[kValueFlagsAt] & GridHeader::kGlobal) != 0 ? GeoidGridKind::Global : GeoidGridKind::Local;
}

// Takes radians, while the edges in the header are in degrees.
bool CMorwickGridFile::Contains(double latitude, double longitude) const {
  // A margin, so that rounding to radians does not put a place on the edge outside.
  constexpr double kMarginDegrees = 1e-11;
  constexpr double kTurnDegrees = 360;
  // Degrees east of the west edge, brought into 0 to 360, so that it does not matter how
  // longitudes are counted. In a grid from 230 to 300, the longitude -100 gives -330, which
  // becomes 30; the east edge gives 70, so the place is inside.
  const auto eastOfWestEdge = [this](double degrees) {
    // The margin is added before the reduction; a place a hair west of the edge would otherwise
    // wrap round to almost 360.
    const double offset = degrees - GetWest() + kMarginDegrees;
    return offset - kTurnDegrees * std::floor(offset / kTurnDegrees);
  };
  const double northward = geodesy::ToDegrees(latitude);
  if (!HasValidHeader() || northward < GetSouth() - kMarginDegrees || northward > GetNorth() + kMarginDegrees)
    return false;
  // A grid right round the earth is tested apart, since its east edge would reduce to about 0 and
  // shut out nearly everything.
  return GetEast() - GetWest() >= kTurnDegrees ||
         eastOfWestEdge(geodesy::ToDegrees(longitude)) <= eastOfWestEdge(GetEast()) + kMarginDegrees;
}

double CMorwickGridFile::GetSouth() const {
  return NumberAt(m_header, kSouthAt);
}

double CMorwickGridFile::GetNorth() const {
  return NumberAt(m_header, kNorthAt);
}

double CMorwickGridFile::GetWest() const {
  return NumberAt(m_header, kWestAt);
}

double CMorwickGridFile::GetEast() const {
  return NumberAt(m_header, kEastAt);
}

// Changes the file in place and also marks the grid as global, so hand it a copy if the original
// must stay.
bool CMorwickGridFile::SetName(const QString& path, const QString& name) {
  if (!Open(path) || !HasValidHeader()) return false;
  // Cut to 31 encoded bytes and padded to 32, which keeps a closing zero byte and the length of
  // the header, so no later field moves.
  m_header.replace(kNameAt, kNameSize, EncodeText(name).left(kNameSize - 1).leftJustified(kNameSize, '\0'));
  m_header[kValueFlagsAt] = static_cast<char>(m_header[kValueFlagsAt] | GridHeader::kGlobal);
  File file;
  return file.Open(path, OpenMode::ReadWrite) && file.Write(m_header) && file.Close();
}

bool GridPairFile::Open(const QString& path) {
  return ReadHeader(path, m_layout.size, m_header);
}

// Both texts must match, as the identification alone is common to all the formats.
bool GridPairFile::IsValid() const {
  return TextAt(m_header, kKindTextAt) == m_layout.kindText &&
         TextAt(m_header, m_layout.identificationAt) == kIdentification;
}

std::optional<QString> GridPairFile::GetName() const {
  if (!IsValid()) return std::nullopt;
  // std::ssize counts the closing zero byte, so the name starts 14 bytes after the identification:
  // at 47 + 14 = 61 in a combined grid and at 44 + 14 = 58 in a shift grid.
  return TextAt(m_header, m_layout.identificationAt + std::ssize(kIdentification));
}

CMorwickCombinedGridFile::CMorwickCombinedGridFile()
    : GridPairFile({"Morwick Combined Projection Grid", kCombinedIdentificationAt, geodesy::kCombinedGridHeaderSize}) {}

CMorwickShiftGridFile::CMorwickShiftGridFile()
    : GridPairFile({"Morwick Projection Shift Grid", kShiftIdentificationAt, geodesy::kShiftGridHeaderSize}) {}

}  // namespace corvane
