#include "jobfile/record_codec.h"

#include <QtEndian>

#include "jobfile/record_layouts.h"
#include "platform/files/bytes.h"
#include "support/test_kit.h"

namespace jobfile {
namespace {

/// Gives every field a value of its own, and every list two items.
class Filler {
 public:
  void operator()(const char* /*name*/, auto& field, auto... /*length*/) { Fill(field); }

  template <class Field>
  void Fill(Field& field) {
    const int value = ++m_count;
    if constexpr (HasLayout<Field>) {
      Layout<Field>::Visit(field, *this);
    } else if constexpr (std::same_as<Field, QString>) {
      field = QString("Точка 測%1 𝄞").arg(value);
    } else if constexpr (std::same_as<Field, QByteArray>) {
      field = QByteArray(76, static_cast<char>(value));
    } else if constexpr (std::floating_point<Field>) {
      field = static_cast<Field>(value / -7.0);
    } else if constexpr (requires { Field::fromInt(value); }) {
      field = Field::fromInt(0x8000 + value);
    } else {
      field = static_cast<Field>(value);
    }
  }
  template <class Item>
  void Fill(std::vector<Item>& items) {
    items.resize(2);
    for (Item& item : items) Fill(item);
  }

 private:
  int m_count = 0;
};

void ExpectSameFields(const FieldValue& actual, const FieldValue& expected) {
  SCOPED_TRACE(expected.name);
  std::visit(
      [&]<class Value>(const Value& value) {
        const Value& other = std::get<Value>(actual.value);
        if constexpr (std::same_as<Value, FieldValue::List>) {
          ASSERT_EQ(other.size(), value.size());
          for (std::size_t i = 0; i < value.size(); ++i) ExpectSameFields(other[i], value[i]);
        } else {
          EXPECT_EQ(other, value);
        }
      },
      expected.value);
}

template <class Record>
void ExpectRoundTrip() {
  Record record;
  record.SetId(CDbId(9));
  for (const bool filled : {false, true}) {
    if (filled) Filler().Fill(record);
    const QByteArray bytes = EncodeRecord(record);
    // Read from the head by hand, as a tool that walks a job from head to head would.
    ASSERT_GE(bytes.size(), 22);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData()), static_cast<quint32>(record.GetTypeId()));
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 18), static_cast<quint32>(bytes.size() - 22));
    // Encoded after other bytes, as the records of one write are, the record keeps the same bytes and length.
    platform::ByteWriter batch;
    batch.WriteBytes("earlier");
    EXPECT_EQ(EncodeRecordInto(record, batch), bytes.size());
    EXPECT_EQ(batch.Bytes().sliced(7), bytes);
    const std::unique_ptr<CSurveyFileRecord> read = DecodeRecord(bytes);
    ASSERT_TRUE(RecordCast<Record>(read.get())) << Layout<Record>::kElement;
    ExpectSameFields(DescribeRecord(*read), DescribeRecord(record));
    ExpectSameFields(DescribeRecord(*record.Clone()), DescribeRecord(record));
  }
}

TEST(RecordCodec, EveryTypeSurvivesTheFileAndACopy) {
  []<class... Records>(RecordClasses<Records...>) { (ExpectRoundTrip<Records>(), ...); }(AllRecordClasses{});
}

// Counted by hand, for empty texts and lists. A field that is dropped or changes its width breaks stored jobs.
TEST(RecordCodec, EveryTypeHasItsStoredSize) {
  const std::map<int, int> sizes{
      {1, 12},  {2, 20},  {3, 362},  {4, 12},   {5, 44},   {7, 14},   {8, 20},   {12, 40},  {13, 32},
      {14, 12}, {15, 6},  {16, 32},  {17, 8},   {18, 100}, {19, 10},  {21, 30},  {22, 12},  {23, 48},
      {24, 36}, {26, 60}, {27, 52},  {29, 62},  {30, 34},  {31, 58},  {32, 24},  {33, 48},  {34, 68},
      {35, 24}, {36, 58}, {37, 90},  {38, 32},  {41, 12},  {42, 44},  {43, 154}, {44, 134}, {45, 8},
      {46, 56}, {47, 52}, {48, 12},  {49, 48},  {50, 20},  {51, 80},  {52, 40},  {53, 16},  {54, 34},
      {55, 20}, {57, 60}, {58, 112}, {59, 134}, {60, 192}, {61, 130}, {62, 77},
  };
  for (int id = 0; id < 70; ++id) {
    SCOPED_TRACE(id);
    const std::unique_ptr<CSurveyFileRecord> record = MakeRecord(static_cast<RecordType>(id));
    ASSERT_EQ(record != nullptr, sizes.contains(id));
    if (record) EXPECT_EQ(EncodeRecord(*record).size() - 22, sizes.at(id));
  }
}

TEST(RecordCodec, ALayerNameIsCutToItsField) {
  CSurveyFileRecordLayer layer;
  layer.SetId(CDbId(1));
  layer.m_layerName = QString(40, 'L');
  const std::unique_ptr<CSurveyFileRecord> read = DecodeRecord(EncodeRecord(layer));
  ASSERT_TRUE(read);
  EXPECT_EQ(RecordCast<CSurveyFileRecordLayer>(read.get())->m_layerName, QString(32, 'L'));
}

}  // namespace
}  // namespace jobfile
