#pragma once

#include <cmath>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "components/database/record.h"
#include "geodesy/definition.h"
#include "platform/files/bytes.h"

namespace components {

struct CalibrationPointPair;
struct DisplaySettings;

/// Carries records to or from bytes, so that each class spells out its values once for saving, loading, cloning and
/// comparing. A record is written in full where it is first met, and by its number after that.
class RecordArchive {
 public:
  enum class Content {
    Everything,
    /// No names, notes, flags or zone groups: the bytes of equal records are the same.
    ValuesOnly,
  };

  // The layouts of the values. Zone-based sites have had their LLH adjustment since the second.
  static constexpr std::uint16_t kFirstFormat = 1;
  static constexpr std::uint16_t kFormatWithLlhAdjustment = 2;
  static constexpr std::uint16_t kCurrentFormat = kFormatWithLlhAdjustment;

  /// For writing, always in the current format.
  explicit RecordArchive(Content content) : m_content(content) {}
  /// Where bytes to be read come from.
  enum class Origin {
    /// A record in memory, which its copy keeps as it is.
    Copy,
    /// A file, which may hold what no record takes.
    File,
  };

  /// For reading bytes of that format. The bytes are borrowed.
  explicit RecordArchive(QByteArrayView bytes, std::uint16_t format = kCurrentFormat, Origin origin = Origin::Copy)
      : m_format(format), m_origin(origin), m_reader(std::in_place, bytes) {}

  std::uint16_t GetFormat() const { return m_format; }

  bool IsValuesOnly() const { return m_content == Content::ValuesOnly; }
  bool Ok() const { return !m_reader || m_reader->Ok(); }
  /// Whether every byte read has been taken.
  bool AtEnd() const { return !m_reader || m_reader->AtEnd(); }
  const QByteArray& Bytes() const { return m_writer.Bytes(); }
  /// Marks the bytes read from a file as damaged: they held a value that their record cannot take.
  void Refuse() {
    if (m_reader && m_origin == Origin::File) m_reader->Fail();
  }

  void Write(const Record& record);
  /// Null for damaged bytes.
  std::shared_ptr<Record> Read() { return ReadLink(RecordFamily::None); }

  template <class... Values>
  void operator()(Values&... values) {
    (Field(values), ...);
  }

  /// A sub-record. Insisting on its family keeps a damaged file from nesting records without end.
  template <class Class>
  void Link(std::shared_ptr<Class>& record, RecordFamily family) {
    if (m_reader) {
      record = RecordAs<Class>(ReadLink(family));
    } else if (record) {
      Write(*record);
    } else {
      m_writer.Write<std::uint32_t>(kNoRecord);
    }
  }

  /// The number of items that follow.
  std::size_t Count(std::size_t count);

 private:
  static constexpr std::uint32_t kNoRecord = 0;
  static constexpr std::uint32_t kNewRecord = 0xFFFFFFFF;

  std::shared_ptr<Record> ReadLink(RecordFamily family);
  void Body(Record& record);

  template <platform::ByteField Number>
  void Field(Number& value) {
    if (m_reader) {
      value = m_reader->Read<Number>();
      // No record holds a number that is none or infinite.
      if constexpr (std::is_floating_point_v<Number>) {
        if (!std::isfinite(value)) Refuse();
      }
    } else {
      m_writer.Write<Number>(value);
    }
  }

  template <class Value>
  void Field(std::optional<Value>& value) {
    bool present = value.has_value();
    Field(present);
    if (present) Field(value ? *value : value.emplace());
  }

  void Field(bool& flag);
  void Field(QString& text);
  void Field(geodesy::LatLon& place);
  void Field(geodesy::GridPoint& point);
  void Field(geodesy::Vector3& vector);
  void Field(geodesy::SevenParameters& helmert);
  void Field(geodesy::SiteTransformation& site);
  void Field(geodesy::Extent& extent);
  void Field(geodesy::GroundSetup& ground);
  void Field(geodesy::HorizontalAdjustment& adjustment);
  void Field(geodesy::VerticalAdjustment& adjustment);
  void Field(DisplaySettings& display);
  void Field(CalibrationPointPair& pair);

  Content m_content = Content::Everything;
  std::uint16_t m_format = kCurrentFormat;
  Origin m_origin = Origin::Copy;
  std::optional<platform::ByteReader> m_reader;
  platform::ByteWriter m_writer;
  /// Numbers count from 1.
  std::unordered_map<const Record*, std::uint32_t> m_written;
  std::vector<std::shared_ptr<Record>> m_read;
};

}  // namespace components
