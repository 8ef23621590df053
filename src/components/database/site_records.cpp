/*
 * Carries the site records through an archive, where each class passes its base's fields before
 * its own. A zone-based site also falls back on its zone for a datum or a followed geoid.
 */
#include "components/database/site_records.h"

#include "components/database/record_archive.h"

namespace components {

void SiteRecord::Transfer(RecordArchive& archive) {
  CoordinateSystemRecord::Transfer(archive);
  m_pairs.resize(archive.Count(m_pairs.size()));
  for (CalibrationPointPair& pair : m_pairs) archive(pair);
}

std::shared_ptr<DatumRecord> ZoneBasedSiteRecord::GetDatum() const {
  // The zone is asked only when the site has no datum of its own; with neither, the result is
  // null.
  return GetOwnDatum() || !m_zone ? GetOwnDatum() : m_zone->GetDatum();
}

std::shared_ptr<GeoidRecord> ZoneBasedSiteRecord::GetGeoid() const {
  if (!m_followsZoneGeoid) return GetOwnGeoid();
  return m_zone ? m_zone->GetGeoid() : nullptr;
}

bool ZoneBasedSiteRecord::HasUsableScales() const {
  return (m_ground.scaleIsComputed || geodesy::IsUsableScaleFactor(m_ground.scale)) &&
         (!m_horizontal || m_horizontal->scale > 0) && (!m_llh || m_llh->scale > 0);
}

void ZoneBasedSiteRecord::Transfer(RecordArchive& archive) {
  SiteRecord::Transfer(archive);
  archive.Link(m_zone, RecordFamily::Zone);
  archive(m_followsZoneGeoid, m_ground, m_horizontal, m_vertical);
  // Earlier formats hold no such field, and asking for it would take bytes that belong to what
  // follows.
  if (archive.GetFormat() >= RecordArchive::kFormatWithLlhAdjustment) archive(m_llh);
  if (!HasUsableScales()) archive.Refuse();
}

void DirectCalibratedSiteRecord::Transfer(RecordArchive& archive) {
  SiteRecord::Transfer(archive);
  archive(m_transformation);
}

}  // namespace components
