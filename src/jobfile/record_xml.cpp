/*
 * Turns a record into XML text for diagnosis. WriteRecordXml takes the record's description, puts
 * the head values in attributes and hands the field list to WriteFields. That visits the value of
 * each field, and overloading picks the WriteField: a nested list recurses through WriteFields,
 * while other values become text through ToText.
 */
#include "jobfile/record_xml.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include "framework/xml/xml_writer.h"
#include "jobfile/record_codec.h"

namespace jobfile {
namespace {

QString ToText(std::int64_t number) {
  return QString::number(number);
}

QString ToText(double real) {
  // Gives the fewest digits that read back as the same double: 0.1 becomes "0.1", not
  // "0.10000000000000001".
  return QString::number(real, 'g', QLocale::FloatingPointShortest);
}

QString ToText(const QString& text) {
  return text;
}

QString ToText(const CDbId& id) {
  return QString::number(id.GetNumber());
}

QString ToText(const DbIdList& ids) {
  QStringList numbers;
  for (const CDbId& id : ids) numbers.append(ToText(id));
  return numbers.join(' ');
}

QString ToText(const QByteArray& block) {
  return QString::fromLatin1(block.toBase64());
}

void WriteFields(const CXmlElement& parent, const FieldValue::List& fields);

void WriteField(const CXmlElement& parent, const char* name, const FieldValue::List& children) {
  WriteFields(CXmlElement(parent.GetFile(), &parent, name), children);
}

// For a list the non-template overload above wins, so a new kind of field value needs only a
// ToText that fits it.
void WriteField(const CXmlElement& parent, const char* name, const auto& value) {
  const CXmlElement line(parent.GetFile(), &parent, name, ToText(value));
}

void WriteFields(const CXmlElement& parent, const FieldValue::List& fields) {
  for (const FieldValue& field : fields) {
    std::visit([&](const auto& value) { WriteField(parent, field.name, value); }, field.value);
  }
}

std::vector<CXmlAttribute> HeadAttributes(const CSurveyFileRecord& record) {
  const TimeStamp stamp = record.GetTimeStamp();
  // A time that is not credible becomes a null QDateTime, which leaves the date and time
  // attributes present but empty.
  const QDateTime time = IsCredibleTime(stamp) ? QDateTime::fromSecsSinceEpoch(stamp) : QDateTime();
  return {
      {"dbid", ToText(record.GetId())},
      {"flags", QString::number(record.GetRecordFlags().toInt())},
      {"date", time.date().toString(Qt::ISODate)},
      {"time", time.time().toString(Qt::ISODate)},
  };
}

}  // namespace

void WriteRecordXml(const CXmlElement& parent, const CSurveyFileRecord& record) {
  const FieldValue described = DescribeRecord(record);
  const CXmlElement element(parent.GetFile(), &parent, described.name, HeadAttributes(record));
  // Throws std::bad_variant_access if the description's top value is not a list.
  WriteFields(element, std::get<FieldValue::List>(described.value));
}

}  // namespace jobfile
