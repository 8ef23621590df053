/*
 * Passes zone groups, zones and their common base through an archive, the base's links and
 * settings ahead of a zone's own.
 */
#include "components/database/zone_records.h"

#include "components/database/database.h"
#include "components/database/record_archive.h"

namespace components {

RecordList ZoneGroupRecord::GetZones() const {
  // The group holds its database weakly, so the lock keeps it alive during the query.
  const auto database = m_database.lock();
  return database ? database->GetZoneList(*this) : RecordList();
}

void ZoneGroupRecord::Transfer(RecordArchive& archive) {
  archive(m_display);
}

void CoordinateSystemRecord::Transfer(RecordArchive& archive) {
  archive.Link(m_datum, RecordFamily::Datum);
  archive.Link(m_geoid, RecordFamily::Geoid);
  archive(m_display, m_extent);
}

QString ZoneRecord::GetSecondText() const {
  return m_parameters.GetProjectionName();
}

void ZoneRecord::Transfer(RecordArchive& archive) {
  CoordinateSystemRecord::Transfer(archive);
  // The group is a link, not a value, so a values-only archive goes without it.
  if (!archive.IsValuesOnly()) archive.Link(m_group, RecordFamily::ZoneGroup);
  m_parameters.Transfer(archive);
  archive(m_shiftGridFile);
}

}  // namespace components
