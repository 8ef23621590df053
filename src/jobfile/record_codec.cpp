#include "jobfile/record_codec.h"

#include <array>
#include <cmath>
#include <concepts>
#include <numbers>

#include "jobfile/record_layouts.h"
#include "platform/files/bytes.h"

namespace jobfile {
namespace {

using Count = std::uint32_t;

template <class Flag>
using FlagsWord = std::underlying_type_t<Flag>;

class FieldWriter {
 public:
  explicit FieldWriter(ByteWriter& bytes) : m_bytes(bytes) {}

  void operator()(const char* /*name*/, const auto& field) { Write(field); }
  void operator()(const char* /*name*/, const QString& text, qsizetype length) {
    m_bytes.WriteUtf16(text.leftJustified(length, QChar::Null, /*truncate=*/true));
  }

  template <ByteField Number>
  void Write(Number number) {
    m_bytes.Write<Number>(number);
  }
  template <class Flag>
  void Write(QFlags<Flag> flags) {
    m_bytes.Write<FlagsWord<Flag>>(flags.toInt());
  }
  void Write(bool on) { m_bytes.Write<std::uint8_t>(on); }
  void Write(SegmentFlags flags) { Write(flags.GetWord()); }
  void Write(const CDbId& id) { Write(id.GetNumber()); }
  void Write(const QString& text) {
    m_bytes.Write<Count>(text.size());
    m_bytes.WriteUtf16(text);
  }
  void Write(const QByteArray& block) {
    m_bytes.Write<Count>(block.size());
    m_bytes.WriteBytes(block);
  }
  template <class Item>
  void Write(const std::vector<Item>& items) {
    m_bytes.Write<Count>(items.size());
    for (const Item& item : items) Write(item);
  }
  template <HasLayout Owner>
  void Write(const Owner& owner) {
    Layout<Owner>::Visit(owner, *this);
  }

 private:
  ByteWriter& m_bytes;
};

/// The stored size of an item with empty texts and lists, which no other item can undercut.
template <class Item>
qsizetype SmallestSize() {
  static const qsizetype size = [] {
    ByteWriter bytes;
    FieldWriter(bytes).Write(Item{});
    return bytes.Size();
  }();
  return size;
}

class FieldReader {
 public:
  explicit FieldReader(ByteReader& bytes) : m_bytes(bytes) {}

  void operator()(const char* /*name*/, auto& field) { Read(field); }
  void operator()(const char* /*name*/, QString& text, qsizetype length) {
    text = m_bytes.ReadUtf16(length);
    if (const qsizetype end = text.indexOf(QChar::Null); end >= 0) text.truncate(end);
  }

  template <ByteField Number>
  void Read(Number& number) {
    number = m_bytes.Read<Number>();
  }
  template <class Flag>
  void Read(QFlags<Flag>& flags) {
    flags = QFlags<Flag>::fromInt(m_bytes.Read<FlagsWord<Flag>>());
  }
  void Read(bool& on) { on = m_bytes.Read<std::uint8_t>() != 0; }
  void Read(SegmentFlags& flags) { flags = SegmentFlags(m_bytes.Read<std::uint32_t>()); }
  void Read(CDbId& id) { id = CDbId(m_bytes.Read<std::uint32_t>()); }
  void Read(QString& text) { text = m_bytes.ReadUtf16(m_bytes.Read<Count>()); }
  void Read(QByteArray& block) { block = m_bytes.ReadBytes(m_bytes.Read<Count>()).toByteArray(); }
  template <class Item>
  void Read(std::vector<Item>& items) {
    const Count count = m_bytes.Read<Count>();
    if (!m_bytes.Expect(count, SmallestSize<Item>())) return;
    items.resize(count);
    for (Item& item : items) Read(item);
  }
  template <HasLayout Owner>
  void Read(Owner& owner) {
    Layout<Owner>::Visit(owner, *this);
  }

 private:
  ByteReader& m_bytes;
};

class FieldDescriber {
 public:
  template <HasLayout Owner>
  static FieldValue Describe(const Owner& owner) {
    FieldDescriber describer;
    Layout<Owner>::Visit(owner, describer);
    return {Layout<Owner>::kElement, std::move(describer.m_fields)};
  }

  void operator()(const char* name, const auto& field) { Add(name, ValueOf(field)); }
  void operator()(const char* name, const QString& text, qsizetype length) { Add(name, text.left(length)); }

 private:
  using Value = decltype(FieldValue::value);

  template <class Field>
  static Value ValueOf(const Field& field) {
    if constexpr (std::floating_point<Field>) {
      return double{field};
    } else if constexpr (std::integral<Field> || std::is_enum_v<Field>) {
      return static_cast<std::int64_t>(field);
    } else {
      return field;
    }
  }
  template <class Flag>
  static Value ValueOf(QFlags<Flag> flags) {
    return ValueOf(flags.toInt());
  }
  static Value ValueOf(SegmentFlags flags) { return ValueOf(flags.GetWord()); }
  template <HasLayout Item>
  static Value ValueOf(const std::vector<Item>& items) {
    FieldValue::List described;
    for (const Item& item : items) described.push_back(Describe(item));
    return described;
  }

  void Add(const char* name, Value value) { m_fields.push_back({name, std::move(value)}); }

  FieldValue::List m_fields;
};

/// What can be done with a record of one type without naming its class.
struct Codec {
  std::unique_ptr<CSurveyFileRecord> (*make)() = nullptr;
  void (*read)(CSurveyFileRecord&, ByteReader&) = nullptr;
  void (*write)(const CSurveyFileRecord&, ByteWriter&) = nullptr;
  FieldValue (*describe)(const CSurveyFileRecord&) = nullptr;
};

template <class Record>
constexpr Codec kCodecOf{
    .make = []() -> std::unique_ptr<CSurveyFileRecord> { return std::make_unique<Record>(); },
    .read = [](CSurveyFileRecord& record, ByteReader& bytes) { FieldReader(bytes).Read(static_cast<Record&>(record)); },
    .write = [](const CSurveyFileRecord& record,
                ByteWriter& bytes) { FieldWriter(bytes).Write(static_cast<const Record&>(record)); },
    .describe =
        [](const CSurveyFileRecord& record) { return FieldDescriber::Describe(static_cast<const Record&>(record)); },
};

template <class... Records>
constexpr auto CodecsByTypeId(RecordClasses<Records...> /*classes*/) {
  constexpr auto kHighestId = static_cast<std::size_t>(std::max({Records::kTypeId...}));
  std::array<const Codec*, kHighestId + 1> codecs{};
  ((codecs[static_cast<std::size_t>(Records::kTypeId)] = &kCodecOf<Records>), ...);
  return codecs;
}

const Codec* FindCodec(RecordType type) {
  static constexpr auto kCodecs = CodecsByTypeId(AllRecordClasses{});
  const auto id = static_cast<std::size_t>(type);
  return id < kCodecs.size() ? kCodecs[id] : nullptr;
}

}  // namespace

bool IsKnownRecordType(RecordType type) {
  return FindCodec(type) != nullptr;
}

std::unique_ptr<CSurveyFileRecord> MakeRecord(RecordType type) {
  const Codec* codec = FindCodec(type);
  return codec ? codec->make() : nullptr;
}

QByteArray EncodeRecord(const CSurveyFileRecord& record) {
  ByteWriter bytes;
  EncodeRecordInto(record, bytes);
  return bytes.Bytes();
}

qsizetype EncodeRecordInto(const CSurveyFileRecord& record, ByteWriter& bytes) {
  // Room for the head and the fields of most records, which then grow without copying.
  constexpr qsizetype kUsualFieldBytes = 256;
  const qsizetype start = bytes.Size();
  bytes.Reserve(start + RecordHead::kSize + kUsualFieldBytes);
  bytes.Write<RecordType>(record.GetTypeId());
  bytes.Write<TimeStamp>(record.GetTimeStamp());
  bytes.Write<std::uint32_t>(record.GetId().GetNumber());
  bytes.Write<std::uint16_t>(record.GetRecordFlags().toInt());
  // The fields are written straight after the head, whose length is filled in once they are.
  bytes.Write<std::uint32_t>(0);
  FindCodec(record.GetTypeId())->write(record, bytes);
  const qsizetype size = bytes.Size() - start;
  bytes.WriteAt<std::uint32_t>(start + RecordHead::kLengthOffset, static_cast<std::uint32_t>(size - RecordHead::kSize));
  return size;
}

std::optional<RecordHead> DecodeRecordHead(QByteArrayView bytes) {
  ByteReader reader(bytes);
  const RecordHead head{
      .type = reader.Read<RecordType>(),
      .time = reader.Read<TimeStamp>(),
      .number = reader.Read<std::uint32_t>(),
      .flags = RecordFlags::fromInt(reader.Read<std::uint16_t>()),
      .dataLength = reader.Read<std::uint32_t>(),
  };
  return reader.Ok() ? std::optional(head) : std::nullopt;
}

bool AreWrittenFlags(RecordFlags flags) {
  return flags == RecordFlags() || flags == RecordFlag::Deleted || flags == kPurged;
}

namespace {

constexpr double kQuarterTurn = std::numbers::pi / 2;
constexpr double kFullTurn = 2 * std::numbers::pi;

/// Unset, or within the range that an angle of a place can have; NaN is neither.
bool IsUnsetOrWithin(double radians, double limit) {
  return !platform::IsSet(radians) || std::abs(radians) <= limit;
}

/// Whether a record's codes are of kinds that there are, and its place one that can be, as only damage to the file
/// leaves others: a key-in of a source of no kind, or of a latitude past a pole, gives its point no position.
bool HoldsWhatCanBe(const CSurveyFileRecord& record) {
  const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(&record);
  if (!keyin) return true;
  switch (keyin->m_sourceType) {
    case KeyinSourceType::None:
    case KeyinSourceType::Grid:
      return true;
    case KeyinSourceType::Wgs84:
    case KeyinSourceType::LocalGeodetic:
      return IsUnsetOrWithin(keyin->GetLatitude(), kQuarterTurn) && IsUnsetOrWithin(keyin->GetLongitude(), kFullTurn);
  }
  return false;
}

}  // namespace

std::unique_ptr<CSurveyFileRecord> DecodeRecord(QByteArrayView bytes, SurplusBytes surplus) {
  const std::optional<RecordHead> head = DecodeRecordHead(bytes);
  if (!head || head->number == 0 || head->GetRecordSize() > bytes.size()) return nullptr;
  // A record is only ever marked deleted, or purged, which is both: any other flags are damage, which would otherwise
  // drop a record without a word. A later version of the format may have flags of its own.
  if (surplus == SurplusBytes::AreDamage && !AreWrittenFlags(head->flags)) return nullptr;
  const Codec* codec = FindCodec(head->type);
  if (!codec) return nullptr;

  std::unique_ptr<CSurveyFileRecord> record = codec->make();
  ByteReader fields(bytes.sliced(RecordHead::kSize, head->dataLength));
  codec->read(*record, fields);
  if (!fields.Ok() || (!fields.AtEnd() && surplus == SurplusBytes::AreDamage)) return nullptr;
  // A later version of the format may have kinds of its own.
  if (surplus == SurplusBytes::AreDamage && !HoldsWhatCanBe(*record)) return nullptr;

  record->SetId(CDbId::OfStoredRecord(head->number));
  record->SetTimeStamp(head->time);
  record->SetRecordFlags(head->flags);
  record->SetSizeOnDisk(head->GetRecordSize());
  return record;
}

FieldValue DescribeRecord(const CSurveyFileRecord& record) {
  return FindCodec(record.GetTypeId())->describe(record);
}

}  // namespace jobfile
