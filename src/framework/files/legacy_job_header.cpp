#include "framework/files/legacy_job_header.h"

#include <QDateTime>

#include "platform/files/bytes.h"
#include "platform/unset.h"

namespace framework {
namespace {

constexpr qsizetype kTextCharacters = 261;
constexpr int kDaysPerWeek = 7;

constexpr std::array kTimeFields{&LegacyTime::year,   &LegacyTime::month,      &LegacyTime::dayOfWeek,
                                 &LegacyTime::day,    &LegacyTime::hour,       &LegacyTime::minute,
                                 &LegacyTime::second, &LegacyTime::millisecond};

/// The offsets of the settings in a block.
struct InfoLayout {
  qsizetype creationTime;
  qsizetype flags;
  qsizetype scaleFactor;
  qsizetype distanceUnit;
  qsizetype angleUnit;
  qsizetype text;
  qsizetype number;
};

constexpr InfoLayout kLayout{0, 16, 20, 28, 30, 32, 554};
constexpr InfoLayout kVersion3Layout{4, 1078, 1082, 1098, 1102, 1108, 1630};

/// `count` fields in a row that all hold one value.
template <typename Field>
struct FixedRun {
  qsizetype offset;
  Field value;
  int count = 1;
};

constexpr FixedRun<std::uint16_t> kVersion3FixedWords[] = {{24, 0}, {26, 1}, {28, 0}, {30, 9999}, {32, 1}};
constexpr FixedRun<double> kVersion3FixedReals[] = {{1090, 1.0}};
constexpr FixedRun<std::uint16_t> kVersion3ResetWords[] = {{22, 0}, {30, 9999}};

constexpr std::uint16_t kNoCode = 0xFFFE;
constexpr FixedRun<std::uint16_t> kCoordinateSystemCodes[] = {{6, kNoCode}, {478, kNoCode, 4}};
constexpr FixedRun<double> kCoordinateSystemReals[] = {{406, kUnset, 9},  {1534, kUnset, 2}, {1558, 1.0},
                                                       {1584, kUnset, 2}, {1624, kUnset, 3}, {3226, kUnset, 11},
                                                       {3906, kUnset, 14}};

template <typename Field>
void Put(QByteArray& block, qsizetype offset, Field value) {
  ByteWriter writer;
  writer.Write<Field>(value);
  block.replace(offset, writer.Size(), writer.Bytes());
}

template <typename Runs>
void PutRuns(QByteArray& block, const Runs& runs) {
  for (const auto& [offset, value, count] : runs) {
    for (int index = 0; index < count; ++index) Put(block, offset + index * qsizetype{sizeof value}, value);
  }
}

LegacyJobInfo ReadInfo(QByteArrayView block, const InfoLayout& layout) {
  ByteReader reader(block);
  const auto at = [&](qsizetype offset) -> ByteReader& {
    reader.Seek(offset);
    return reader;
  };

  LegacyJobInfo info;
  reader.Seek(layout.creationTime);
  for (const auto field : kTimeFields) info.creationTime.*field = reader.Read<std::uint16_t>();
  info.flags = at(layout.flags).Read<std::uint32_t>();
  info.scaleFactor = at(layout.scaleFactor).Read<double>();
  info.distanceUnit = at(layout.distanceUnit).Read<std::uint16_t>();
  info.angleUnit = at(layout.angleUnit).Read<std::uint16_t>();
  const QString padded = at(layout.text).ReadUtf16(kTextCharacters - 1);
  info.text = padded.left(padded.indexOf(QChar::Null));
  info.number = at(layout.number).Read<std::uint32_t>();
  return info;
}

void PutSettings(QByteArray& block, const LegacyJobInfo& info, const InfoLayout& layout) {
  qsizetype offset = layout.creationTime;
  for (const auto field : kTimeFields) {
    Put(block, offset, info.creationTime.*field);
    offset += sizeof(std::uint16_t);
  }
  Put(block, layout.flags, info.flags);
  Put(block, layout.scaleFactor, info.scaleFactor);
  Put(block, layout.distanceUnit, info.distanceUnit);
  Put(block, layout.angleUnit, info.angleUnit);
}

}  // namespace

LegacyTime LegacyTime::From(const QDateTime& localTime) {
  const auto word = [](int value) { return static_cast<std::uint16_t>(value); };
  const QDate date = localTime.date();
  const QTime time = localTime.time();
  return {word(date.year()),   word(date.month()), word(date.dayOfWeek() % kDaysPerWeek),
          word(date.day()),    word(time.hour()),  word(time.minute()),
          word(time.second()), word(time.msec())};
}

QDateTime LegacyTime::ToDateTime() const {
  const QTime time(hour, minute, second, millisecond);
  return time.isValid() ? QDateTime(QDate(year, month, day), time) : QDateTime();
}

LegacyJobInfo LegacyJobInfo::FromBlock(QByteArrayView block) {
  return ReadInfo(block, kLayout);
}
LegacyJobInfo LegacyJobInfo::FromVersion3Block(QByteArrayView block) {
  return ReadInfo(block, kVersion3Layout);
}

QByteArray LegacyJobInfo::ToBlock() const {
  QByteArray block(kBlockSize, '\0');
  PutSettings(block, *this, kLayout);
  ByteWriter characters;
  characters.WriteUtf16(text.left(kTextCharacters - 1));
  block.replace(kLayout.text, characters.Size(), characters.Bytes());
  Put(block, kLayout.number, number);
  return block;
}

void LegacyJobInfo::StoreInVersion3Block(QByteArray& block) const {
  PutRuns(block, kVersion3FixedWords);
  PutRuns(block, kVersion3FixedReals);
  PutSettings(block, *this, kVersion3Layout);
}

QByteArray DefaultLegacyCoordinateSystemBlock() {
  QByteArray block(kLegacyCoordinateSystemBlockSize, '\0');
  PutRuns(block, kCoordinateSystemCodes);
  PutRuns(block, kCoordinateSystemReals);
  return block;
}

void ResetVersion3Words(QByteArray& block) {
  PutRuns(block, kVersion3ResetWords);
}

}  // namespace framework
