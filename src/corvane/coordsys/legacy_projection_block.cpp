/*
 * Converts a projection record to and from a fixed block of bytes by walking one list of fields
 * with either a writer or a reader. Each of the two keeps an offset that every field moves on by
 * its full width, so the order and width of the fields are the format itself. Neither checks
 * bounds while walking; the two public functions therefore compare the block's size before they
 * start.
 */
#include "corvane/coordsys/legacy_projection_block.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <QtEndian>

#include "corvane/coordsys/job_projection_record.h"

namespace corvane {
namespace {

/// Characters of the two sizes of text array, the terminating zero included.
constexpr qsizetype kNameCharacters = 33;
// A character takes two bytes in the block, so a path fills 522 bytes and a name 66, however short
// the text is.
constexpr qsizetype kPathCharacters = 261;

/// The fields of the block in their order. The visitor is given each member with the form it has in the block, so
/// that writing and reading share one list.
template <class Record, class Visitor>
void VisitBlockFields(Record& r, Visitor& field) {
  // Moving, adding or resizing a field shifts all that follow it. The sum must stay at 4018 bytes:
  // 10 words (20), 7 names (462), 6 paths (3132), 4 flags (4), 2 longs (8) and 49 reals (392).
  field.Word(r.m_wHvnProjectionH);
  field.Word(r.m_wHvnProjectionV);
  field.Word(r.m_wProjectionRecordType);
  field.Word(r.m_wOption);
  field.Text(r.m_strZoneGroupName, kNameCharacters);
  field.Text(r.m_strRecordName, kNameCharacters);
  field.Text(r.m_strZoneName, kNameCharacters);
  field.Text(r.m_strDatumName, kNameCharacters);
  field.Text(r.m_strEllipseName, kNameCharacters);
  field.Text(r.m_strGeoidName, kNameCharacters);

  field.Word(r.m_wZoneType);
  // The pointers are to const members when a record is written and to plain ones when it is read,
  // which is why the type is left to auto.
  for (auto* value : {&r.m_dOriginLat, &r.m_dOriginLng, &r.m_dOriginHeight, &r.m_dOriginNorth, &r.m_dOriginEast,
                      &r.m_dOriginElevation, &r.m_dScaleFactor, &r.m_dOrientationOne, &r.m_dOrientationTwo}) {
    field.Real(*value);
  }
  field.Word(r.m_wOriginCenter);
  field.Word(r.m_wAzimuthFormat);
  field.Word(r.m_wRectify);
  field.Word(r.m_wProjectionArea);
  field.Text(r.m_strUkFileOne, kPathCharacters);
  field.Text(r.m_strUkFileTwo, kPathCharacters);
  field.Flag(r.m_bSouthAzimuth);
  field.Flag(r.m_bSouthGrid);
  field.Flag(r.m_bWestGrid);

  field.Flag(r.m_bGroundComputedScale);
  for (auto* value : {&r.m_dGroundProjectLat, &r.m_dGroundProjectLng, &r.m_dGroundProjectHeight, &r.m_dGroundScale,
                      &r.m_dGroundFalseNorthOffset, &r.m_dGroundFalseEastOffset}) {
    field.Real(*value);
  }

  field.Word(r.m_wDatumType);
  for (auto* value : {&r.m_dEllipseA, &r.m_dEllipse1F, &r.m_dRotateX, &r.m_dRotateY, &r.m_dRotateZ, &r.m_dTranslateX,
                      &r.m_dTranslateY, &r.m_dTranslateZ, &r.m_dScalePpm}) {
    field.Real(*value);
  }
  field.Text(r.m_strLatFile, kPathCharacters);
  field.Text(r.m_strLngFile, kPathCharacters);
  field.Text(r.m_strVertFile, kPathCharacters);

  field.Long(r.m_nSiteAdjustmentTag);
  for (auto* value : {&r.m_dHorizOriginNorth, &r.m_dHorizOriginEast, &r.m_dHorizTranslationNorth,
                      &r.m_dHorizTranslationEast, &r.m_dHorizRotation, &r.m_dHorizScale, &r.m_dVertOriginNorth,
                      &r.m_dVertOriginEast, &r.m_dVertConstant, &r.m_dVertSlopeNorth, &r.m_dVertSlopeEast}) {
    field.Real(*value);
  }
  field.Text(r.m_strGeoidFileName, kPathCharacters);

  field.Text(r.m_strLocalizeRecordName, kNameCharacters);
  field.Long(r.m_nLocalAdjustmentTag);
  for (auto* value : {&r.m_dLocalBaseLat, &r.m_dLocalBaseLng, &r.m_dLocalBaseHt, &r.m_dLocalHOriginNorth,
                      &r.m_dLocalHOriginEast, &r.m_dLocalHTranslationNorth, &r.m_dLocalHTranslationEast,
                      &r.m_dLocalHRotation, &r.m_dLocalHScale, &r.m_dLocalVOriginNorth, &r.m_dLocalVOriginEast,
                      &r.m_dLocalVConstant, &r.m_dLocalVSlopeNorth, &r.m_dLocalVSlopeEast}) {
    field.Real(*value);
  }
}

/// The 16 bits of a code or number, whatever the width of the member that holds it.
template <class T>
std::uint16_t ToWord(T value) {
  // An enumeration goes through its underlying type, then the low 16 bits are kept: -2 becomes
  // 65534.
  if constexpr (std::is_enum_v<T>) {
    return static_cast<std::uint16_t>(static_cast<std::underlying_type_t<T>>(value));
  } else {
    return static_cast<std::uint16_t>(value);
  }
}

// Undoes ToWord for the type of the member. The trait is chosen before its type is taken, since
// asking for the underlying type of something that is not an enumeration does not compile.
template <class T>
T FromWord(std::uint16_t word) {
  using Number = std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
  // A signed member gets its negative codes back, such as the unset -2 of the oblique Mercator options.
  if constexpr (std::is_signed_v<Number>) {
    // The word is seen as a signed 16-bit number before it is widened: 65534 gives -2, where a
    // direct conversion to a 32-bit int would give 65534.
    return static_cast<T>(static_cast<Number>(std::bit_cast<std::int16_t>(word)));
  } else {
    return static_cast<T>(static_cast<Number>(word));
  }
}

// Holds a bare pointer into the block, which must outlive the writer and must not be resized
// meanwhile.
class BlockWriter {
 public:
  explicit BlockWriter(QByteArray& block) : m_data(block.data()) {}

  template <class T>
  void Word(const T& value) {
    Put(ToWord(value));
  }
  void Long(std::int32_t value) { Put(value); }
  void Real(double value) { Put(value); }
  void Flag(bool value) { Put(static_cast<std::uint8_t>(value ? 1 : 0)); }

  /// Up to the array's last character, then the zero; what follows the zero is left.
  [[nodiscard]] qsizetype Offset() const { return m_offset; }

  void Text(const QString& text, qsizetype characters) {
    // One place is kept for the zero: a text of 40 characters in an array of 33 is cut to 32.
    const qsizetype kept = std::min(text.size(), characters - 1);
    for (qsizetype i = 0; i < kept; ++i)
      qToLittleEndian(static_cast<std::uint16_t>(text[i].unicode()), m_data + m_offset + 2 * i);
    qToLittleEndian(std::uint16_t{0}, m_data + m_offset + 2 * kept);
    // Moves past the whole array and not just the text, so the next field starts at its fixed
    // place.
    m_offset += 2 * characters;
  }

 private:
  // The width comes from the argument's type, so the methods above fix it by their parameter or
  // cast. Fields need not be aligned: the first real starts at byte 406.
  template <class T>
  void Put(T value) {
    qToLittleEndian(value, m_data + m_offset);
    m_offset += sizeof(T);
  }

  char* m_data;
  qsizetype m_offset = 0;
};

class BlockReader {
 public:
  explicit BlockReader(QByteArrayView block) : m_data(block.data()) {}

  template <class T>
  void Word(T& value) {
    // The member's own type selects the signed or unsigned conversion.
    value = FromWord<T>(Get<std::uint16_t>());
  }
  void Long(std::int32_t& value) { value = Get<std::int32_t>(); }
  void Real(double& value) { value = Get<double>(); }
  void Flag(bool& value) { value = Get<std::uint8_t>() != 0; }

  [[nodiscard]] qsizetype Offset() const { return m_offset; }

  void Text(QString& text, qsizetype characters) {
    text.clear();
    // Ends at the zero or at the end of the array, so an array filled without a zero yields all
    // its characters and the next field is not touched.
    for (qsizetype i = 0; i < characters; ++i) {
      const auto character = qFromLittleEndian<std::uint16_t>(m_data + m_offset + 2 * i);
      if (character == 0) break;
      text.append(QChar(character));
    }
    m_offset += 2 * characters;
  }

 private:
  template <class T>
  T Get() {
    const T value = qFromLittleEndian<T>(m_data + m_offset);
    m_offset += sizeof(T);
    return value;
  }

  const char* m_data;
  qsizetype m_offset = 0;
};

}  // namespace

bool ProjectionRecordToBlock(const CCvanProjectionRecord& record, QByteArray& block) {
  if (block.size() != kProjectionBlockSize) return false;
  BlockWriter writer(block);
  VisitBlockFields(record, writer);
  // Catches, in builds with assertions, a field list whose widths no longer add up to the block
  // size.
  Q_ASSERT(writer.Offset() == kProjectionBlockSize);
  return true;
}

bool BlockToProjectionRecord(QByteArrayView block, CCvanProjectionRecord& record) {
  if (block.size() != kProjectionBlockSize) return false;
  BlockReader reader(block);
  VisitBlockFields(record, reader);
  Q_ASSERT(reader.Offset() == kProjectionBlockSize);
  return true;
}

}  // namespace corvane
