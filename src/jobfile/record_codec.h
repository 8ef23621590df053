#pragma once

// Records to bytes and back, and a view of their fields for code that knows no record class. See docs/job-file.md.

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QString>

#include "jobfile/record.h"

namespace platform {
class ByteWriter;
}

namespace jobfile {

inline constexpr RecordFlags kPurged = RecordFlag::Deleted | RecordFlag::Superseded;

/// Whether a clock could have given this time: after the start of 1970 and before the year 3000.
[[nodiscard]] constexpr bool IsCredibleTime(TimeStamp time) {
  constexpr TimeStamp kYear3000 = 32'503'680'000;
  return time > 0 && time < kYear3000;
}

/// What precedes the fields of every record, as read and before any of it is trusted.
struct RecordHead {
  static constexpr qsizetype kSize = 22;
  static constexpr qsizetype kNumberOffset = 12;
  static constexpr qsizetype kFlagsOffset = 16;
  static constexpr qsizetype kLengthOffset = 18;

  [[nodiscard]] std::int64_t GetRecordSize() const { return kSize + dataLength; }

  RecordType type{};
  TimeStamp time = 0;
  std::uint32_t number = 0;
  RecordFlags flags;
  std::uint32_t dataLength = 0;
};

/// What to make of bytes left over after a record's last known field.
enum class SurplusBytes {
  AreDamage,
  AreIgnored,  ///< A later version of the format may have added fields.
};

[[nodiscard]] bool IsKnownRecordType(RecordType type);

/// A record with its default values; null for a retired or unknown type.
[[nodiscard]] std::unique_ptr<CSurveyFileRecord> MakeRecord(RecordType type);

/// The head and the fields.
[[nodiscard]] QByteArray EncodeRecord(const CSurveyFileRecord& record);
/// Writes the head and the fields after what the writer holds, and gives how many bytes they took.
qsizetype EncodeRecordInto(const CSurveyFileRecord& record, platform::ByteWriter& bytes);

/// The head with which the bytes begin; nothing if they are too few.
[[nodiscard]] std::optional<RecordHead> DecodeRecordHead(QByteArrayView bytes);

/// Whether the program writes these flags: none, deleted, or purged.
[[nodiscard]] bool AreWrittenFlags(RecordFlags flags);

/// The record with which the bytes begin; null if it is cut short, damaged or of an unknown type.
[[nodiscard]] std::unique_ptr<CSurveyFileRecord> DecodeRecord(QByteArrayView bytes,
                                                              SurplusBytes surplus = SurplusBytes::AreDamage);

/// One field by name. Codes, flags and switches are whole numbers. A group holds a list with one entry for each item,
/// which in turn holds the list of that item's fields.
struct FieldValue {
  using List = std::vector<FieldValue>;

  const char* name;
  std::variant<std::int64_t, double, QString, CDbId, DbIdList, QByteArray, List> value;
};

/// The record's element name, and the list of its fields in the order of the file.
[[nodiscard]] FieldValue DescribeRecord(const CSurveyFileRecord& record);

}  // namespace jobfile
