/*
 * Moves records to and from bytes through one set of Field() overloads, whose direction depends on
 * whether the archive has a reader. Write() and ReadLink() mirror each other: a marker or number,
 * then for a new record its kind and its body. Body() handles what all records share and calls the
 * record's Transfer(), which may come back through Link() for sub-records. Both sides number
 * records in the order they are met, so any change of order has to be the same in both directions.
 */
#include "components/database/record_archive.h"

#include "components/database/site_records.h"

namespace components {

void RecordArchive::Write(const Record& record) {
  if (!IsValuesOnly()) {
    // Numbered before the body is written: a datum gets 1 and its ellipsoid 2, and a later link to
    // that ellipsoid writes just 2. Values-only archives skip this, so that a shared sub-record
    // and two equal ones give the same bytes.
    const auto [entry, isNew] = m_written.try_emplace(&record, static_cast<std::uint32_t>(m_written.size() + 1));
    if (!isNew) return m_writer.Write<std::uint32_t>(entry->second);
  }
  m_writer.Write<std::uint32_t>(kNewRecord);
  // The kind goes ahead of the body because the reader must create the object before it can fill
  // it.
  m_writer.Write<RecordKind>(record.GetType());
  Body(const_cast<Record&>(record));  // writing changes nothing
}

std::shared_ptr<Record> RecordArchive::ReadLink(RecordFamily family) {
  const auto number = m_reader->Read<std::uint32_t>();
  if (number == kNoRecord) return nullptr;

  std::shared_ptr<Record> record;
  if (number == kNewRecord) {
    record = CreateRecord(m_reader->Read<RecordKind>());
  } else if (number <= m_read.size()) {
    // Numbers count from 1 and the vector from 0; zero has already returned above as no record.
    record = m_read[number - 1];
  }
  // Catches a number not yet given out, a kind without a class, and a record of the wrong family.
  if (!record || (family != RecordFamily::None && record->GetFamily() != family)) {
    m_reader->Fail();
    return nullptr;
  }
  if (number == kNewRecord) {
    // Must come before Body(), as the writer numbers a record ahead of its sub-records. The other
    // way round, later numbers would point to the wrong records.
    m_read.push_back(record);
    Body(*record);
  }
  // A failure inside the body also ends in null, so a half-filled record is not handed out.
  return Ok() ? record : nullptr;
}

void RecordArchive::Body(Record& record) {
  if (!IsValuesOnly()) {
    (*this)(record.m_name, record.m_shortName, record.m_notes, record.m_hidden, record.m_system, record.m_systemId);
  }
  record.Transfer(*this);
}

std::size_t RecordArchive::Count(std::size_t count) {
  // When reading, the argument is overwritten by the stored number, so callers may pass 0.
  auto stored = static_cast<std::uint32_t>(count);
  Field(stored);
  // A count that Expect() turns down becomes zero, and the caller then reads no items.
  return !m_reader || m_reader->Expect(stored, 1) ? stored : 0;
}

void RecordArchive::Field(bool& flag) {
  std::uint8_t byte = flag ? 1 : 0;
  Field(byte);
  // Any byte other than zero reads as true.
  flag = byte != 0;
}

void RecordArchive::Field(QString& text) {
  if (m_reader) {
    text = QString::fromUtf8(m_reader->ReadBytes(static_cast<qsizetype>(Count(0))));
    return;
  }
  const QByteArray bytes = text.toUtf8();
  // Counts bytes of UTF-8, not characters: "é" counts as 2. The reader takes that many bytes
  // before it decodes them.
  Count(static_cast<std::size_t>(bytes.size()));
  m_writer.WriteBytes(bytes);
}

void RecordArchive::Field(geodesy::LatLon& place) {
  (*this)(place.latitude, place.longitude);
}

void RecordArchive::Field(geodesy::GridPoint& point) {
  (*this)(point.northing, point.easting);
}

void RecordArchive::Field(geodesy::Vector3& vector) {
  (*this)(vector.x, vector.y, vector.z);
}

void RecordArchive::Field(geodesy::SevenParameters& helmert) {
  (*this)(helmert.translation, helmert.rotation, helmert.scale);
}

void RecordArchive::Field(geodesy::SiteTransformation& site) {
  (*this)(site.origin, site.helmert);
}

void RecordArchive::Field(geodesy::Extent& extent) {
  (*this)(extent.south, extent.west, extent.north, extent.east);
}

void RecordArchive::Field(geodesy::GroundSetup& ground) {
  (*this)(ground.scale, ground.offset, ground.scaleIsComputed, ground.projectPoint, ground.projectHeight);
}

void RecordArchive::Field(geodesy::HorizontalAdjustment& adjustment) {
  (*this)(adjustment.origin, adjustment.translation, adjustment.rotation, adjustment.scale);
}

void RecordArchive::Field(geodesy::VerticalAdjustment& adjustment) {
  (*this)(adjustment.origin, adjustment.constant, adjustment.slopeNorth, adjustment.slopeEast);
}

void RecordArchive::Field(DisplaySettings& display) {
  (*this)(display.southAzimuth, display.southGrid, display.westGrid, display.horizontalUnit, display.verticalUnit,
          display.displayCode, display.heightReference);
}

void RecordArchive::Field(CalibrationPointPair& pair) {
  (*this)(pair.firstName, pair.secondName, pair.used, pair.usageCode);
  // No count is written, so writer and reader must hold the same number of coordinates.
  for (double& coordinate : pair.coordinates) Field(coordinate);
}

}  // namespace components
