/*
 * Gives the record tests short ways to build identities, to turn a record into bytes and back, and
 * to set up a small linked database. The functions are inline or templates because several test
 * files include this header. A failed stream is reported as a test failure here, so callers need
 * not check it again.
 */
#pragma once

#include <gtest/gtest.h>

#include "cscore/records/database.h"
#include "cscore/records/zone_based_site_record.h"
#include "cscore/records/zone_kinds.h"

namespace cscore {

// The fields are name, export name, system flag and system id, with -1 for a record without an id.
// The export name is Latin-1, so characters outside it would be lost.
inline tRecordIdentity UserIdentity(const QString& name) {
  return {name, name.toLatin1(), false, -1};
}

inline tRecordIdentity SystemIdentity(const QString& name, std::int32_t id) {
  return {name, name.toLatin1(), true, id};
}

inline QByteArray BytesOf(const tGeolibDatabaseRecord& record) {
  tDynamicMemoryOutputStream stream;
  record.Write(stream);
  EXPECT_FALSE(stream.Failed());
  return stream.GetBuffer();
}

/// Writes the record and reads it back as its kind; the stream must come out whole.
template <class Kind>
std::unique_ptr<Kind> RoundTrip(const Kind& record) {
  // Reading restores references as indices, not pointers. A caller who compares the result with
  // IsEqual first has to set the ellipsoid or zone again.
  const QByteArray bytes = BytesOf(record);
  tMemoryInputStream stream(bytes);
  auto read = std::make_unique<Kind>(stream);
  EXPECT_FALSE(stream.Failed()) << stream.GetErrorText().toStdString();
  // Stopping short of the end would mean that the reader skips something the writer puts out,
  // which the failed state alone would not show.
  EXPECT_EQ(stream.GetPosition(), bytes.size());
  return read;
}

/// A database with an ellipsoid, a datum on it, a geoid, a group and a zone in the group.
struct SmallDatabase {
  // The database owns the records and the pointers below just refer to them, so they must not be
  // used after this struct is gone.
  tGeolibDatabase database;
  tEllipsoidRecord* ellipsoid = nullptr;
  tMolodenskyRecord* datum = nullptr;
  tGeoidGridRecord* geoid = nullptr;
  tZoneGroupRecord* group = nullptr;
  tTransverseMercatorZoneRecord* zone = nullptr;

  // The order matters: the datum takes the ellipsoid's pointer, and the zone takes those of the
  // group, datum and geoid, so these have to exist first.
  SmallDatabase() {
    ellipsoid = Add(std::make_unique<tEllipsoidRecord>(UserIdentity("Bessel"), 6377397.155, 6356078.963));
    datum = Add(std::make_unique<tMolodenskyRecord>(tDatumIdentity{UserIdentity("Old datum"), true, ellipsoid},
                                                    tMolodenskyRecord::kLocalToWgs84, tVector3{582, 105, 414}));
    geoid = Add(std::make_unique<tGeoidGridRecord>(UserIdentity("Geoid"), "geoid.ggf"));
    group = Add(std::make_unique<tZoneGroupRecord>(UserIdentity("Group"), tAziParameters()));
    tZoneIdentity identity{
        .m_Identity = UserIdentity("Zone"), .m_ZoneGroup = group, .m_Datum = datum, .m_Geoid = geoid};
    zone = Add(std::make_unique<tTransverseMercatorZoneRecord>(identity, 0, 0.157, 0, 500000, 0.9996));
  }

  template <class Kind>
  Kind* Add(std::unique_ptr<Kind> record) {
    // AddRecord takes ownership and returns a base pointer; the cast back relies on that being the
    // record just passed in.
    return static_cast<Kind*>(database.AddRecord(std::move(record)));
  }
};

}  // namespace cscore
