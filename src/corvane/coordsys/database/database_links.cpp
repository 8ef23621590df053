#include "corvane/coordsys/database/database_links.h"

#include "corvane/coordsys/database/coordinate_system_select.h"

namespace corvane {
namespace {

/// The geoid of a zone: the database's equal one, or, asked for by name, whether it has one of that name.
ResultCode AttachGeoid(CCoordinateSystemSelect& database, CMorwickProjectionRecord& record, bool byName,
                       bool& foundByName) {
  // A geoid is its grid: compared without its file, any geoid would stand for any other.
  if (Succeeded(database.FindMatchingGeoid(record.GetRecord(), true, true)) ||
      Succeeded(database.FindMatchingGeoid(record.GetRecord(), false, true))) {
    return record.AttachGeoidRecord(database.GetAddRefInterface());
  }
  if (byName && Succeeded(database.FindGeoid(record.GetGeoidName()))) foundByName = true;
  return ResultCode::Ok;
}

/// The datum, or else its ellipsoid: the database's equal ones, and, asked for by name, whether it has them by name.
ResultCode AttachDatum(CCoordinateSystemSelect& database, CMorwickProjectionRecord& record, bool byName,
                       bool& foundByName) {
  // Many datums of the database are WGS 84 on the same ellipsoid under other names; the record's own name comes first.
  if (Succeeded(database.FindMatchingDatum(record.GetRecord(), true)) ||
      Succeeded(database.FindMatchingDatum(record.GetRecord(), false))) {
    return record.AttachDatumRecord(database.GetAddRefInterface());
  }
  if (byName && Succeeded(database.FindDatum(record.GetDatumName()))) foundByName = true;
  // The ellipsoid is matched whether or not names are asked for: a record stored again adds no copy of it.
  if (record.GetEllipsoid() && (Succeeded(database.FindMatchingEllipsoid(record.GetRecord(), true)) ||
                                Succeeded(database.FindMatchingEllipsoid(record.GetRecord(), false)))) {
    return record.SetDatumEllipsoid(database.GetAddRefInterface());
  }
  if (byName && Succeeded(database.FindEllipsoid(record.GetEllipsoidName()))) foundByName = true;
  return ResultCode::Ok;
}

}  // namespace

ResultCode AttachDatabaseRecords(CCoordinateSystemSelect& database, CMorwickProjectionRecord& record, bool byName,
                                 bool& foundByName) {
  foundByName = false;
  if (!record.IsZoneOrSite()) return ResultCode::Fail;
  if (record.HasGeoid()) {
    if (const ResultCode attached = AttachGeoid(database, record, byName, foundByName); Failed(attached)) {
      return attached;
    }
  }
  if (record.IsZoneBasedSite() && record.GetDatumKind() == DatumType::NoDatum) {
    // A site on WGS 1984 itself takes the database's, which every database holds.
    if (Failed(database.FindWgs84Datum())) return ResultCode::Ok;
    return record.AttachDatumRecord(database.GetAddRefInterface());
  }
  if (!record.GetDatum()) return ResultCode::Ok;
  return AttachDatum(database, record, byName, foundByName);
}

ResultCode AttachExistingDatumAndEllipsoid(CCoordinateSystemSelect& database, CMorwickProjectionRecord& record) {
  bool foundByName = false;
  return AttachDatabaseRecords(database, record, false, foundByName);
}

ResultCode AttachGeoidByName(CCoordinateSystemSelect& database, CMorwickProjectionRecord& record) {
  if (!record.IsZoneBasedSite() || !record.HasGeoid()) return ResultCode::Ok;
  if (Failed(database.FindGeoid(record.GetGeoidName()))) return ResultCode::Ok;
  return record.AttachGeoidRecord(database.GetAddRefInterface());
}

}  // namespace corvane
