#include "corvane/coordsys/database/database_links.h"

#include "corvane/coordsys/database/coordinate_system_select.h"

namespace corvane {

ResultCode AttachExistingDatumAndEllipsoid(CCoordinateSystemSelect& database, CMorwickProjectionRecord& record) {
  // A geoid is its grid: compared without its file, any geoid would stand for any other.
  if (record.IsZoneOrSite() && record.HasGeoid() &&
      Succeeded(database.FindMatchingGeoid(record.GetRecord(), false, true))) {
    if (const ResultCode attached = record.AttachGeoidRecord(database.GetAddRefInterface()); Failed(attached))
      return attached;
  }
  if (!record.GetDatum()) return ResultCode::Ok;
  if (Succeeded(database.FindMatchingDatum(record.GetRecord()))) {
    return record.AttachDatumRecord(database.GetAddRefInterface());
  }
  if (record.GetEllipsoid() && Succeeded(database.FindMatchingEllipsoid(record.GetRecord()))) {
    return record.SetDatumEllipsoid(database.GetAddRefInterface());
  }
  return ResultCode::Ok;
}

ResultCode AttachGeoidByName(CCoordinateSystemSelect& database, CMorwickProjectionRecord& record) {
  if (!record.IsZoneBasedSite() || !record.HasGeoid()) return ResultCode::Ok;
  if (Failed(database.FindGeoid(record.GetGeoidName()))) return ResultCode::Ok;
  return record.AttachGeoidRecord(database.GetAddRefInterface());
}

}  // namespace corvane
