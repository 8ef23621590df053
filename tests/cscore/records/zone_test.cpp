/*
 * Checks how zone records are written to bytes, read back, compared, keyed, tied to format
 * versions and exchanged with the outside component records. Tests that need related records start
 * from a SmallDatabase. RoundTrip writes a record and reads a new one from the result, while
 * BytesOf hands over the raw bytes so that a test can alter them before reading. References do not
 * come back as pointers, so a test attaches them by hand before it compares whole zones. The range
 * checks stand apart: they map plain values to a code and an argument position.
 */
#include "components/database/zone_records.h"
#include "cscore/records/records_kit.h"

namespace cscore {
namespace {

TEST(ZoneRecordTest, AZoneRoundTripsWithItsReferencesAsIndices) {
  SmallDatabase small;
  small.zone->SetShiftGridFile("shift.sgf");
  small.zone->SetArea(true, {0.1, 0.2, -0.1, 0.3});
  // The zone stores its references as indices, so the records have to be numbered before it is
  // written.
  small.database.IndexReferences();
  const auto read = RoundTrip(*small.zone);
  // The bytes carry no pointer, so the datum is null until someone resolves it. The three setters
  // below do that work here; without them the comparison would meet missing references.
  EXPECT_EQ(read->GetDatum(), nullptr);
  read->SetDatum(small.datum);
  read->SetGeoid(small.geoid);
  read->SetZoneGroup(small.group);
  EXPECT_TRUE(read->IsEqual(*small.zone, false, true));
  EXPECT_EQ(read->GetShiftGridFile(), "shift.sgf");
}

TEST(ZoneRecordTest, AGeoidRecordOutweighsASeparation) {
  SmallDatabase small;
  small.database.IndexReferences();
  QByteArray bytes = BytesOf(*small.zone);
  tMemoryInputStream stream(bytes);
  const tTransverseMercatorZoneRecord read(stream);
  // The geoid itself is not resolved after reading, yet the separation is already unset: a zone
  // that was written with a geoid does not bring a separation back.
  EXPECT_FALSE(IsSet(read.GetGeoidSeparation()));

  // Geoid and separation exclude each other. Setting 12.5 drops the geoid pointer, and setting the
  // geoid again unsets the 12.5, so the last setter called wins.
  small.zone->SetGeoidSeparation(12.5);
  EXPECT_EQ(small.zone->GetGeoid(), nullptr);
  small.zone->SetGeoid(small.geoid);
  EXPECT_FALSE(IsSet(small.zone->GetGeoidSeparation()));
}

TEST(ZoneRecordTest, VersionsOfBlocksThatCanHoldAZone) {
  SmallDatabase small;
  tTransverseMercatorZoneRecord& zone = *small.zone;
  EXPECT_TRUE(zone.IsAvailableInVersion(1.0));
  tAziParameters southwards;
  southwards.SetNorthingSouth(1);
  // A southward northing in the default parameters is enough to raise the needed version from 1.0
  // to 1.1, although the zone's own kind has not changed.
  zone.SetDefaultParameters(southwards);
  EXPECT_FALSE(zone.IsAvailableInVersion(1.0));
  EXPECT_TRUE(zone.IsAvailableInVersion(1.1));
  // The highest demand decides: the shift grid file needs 10.3, which hides the lower demand of
  // the default parameters.
  zone.SetShiftGridFile("shift.sgf");
  EXPECT_FALSE(zone.IsAvailableInVersion(10.2));
  EXPECT_TRUE(zone.IsAvailableInVersion(10.3));
  small.geoid->SetFileName("x");
  tMultipleRegressionRecord regression(tDatumIdentity{UserIdentity("MR"), false, small.ellipsoid}, "a.mrp");
  zone.SetDatum(&regression);
  zone.SetShiftGridFile({});
  EXPECT_FALSE(zone.IsAvailableInVersion(1.0));
}

TEST(ZoneRecordTest, KeysNameTheGroup) {
  SmallDatabase small;
  // Names in a key carry a two-digit length, so "Zone" becomes 04Zone and "Group" becomes 05Group.
  EXPECT_EQ(small.zone->GetKey(),
            "00621"
            "04Zone"
            "05Group");
  // A system group is named by its id as eight hexadecimal digits, 0x1A2B giving 00001A2B, and the
  // fourth digit of the key's head changes from 2 to 1 to tell this form from a name.
  small.group->SetSystem(true);
  small.group->SetSystemId(0x1A2B);
  EXPECT_EQ(small.zone->GetKey(),
            "00611"
            "04Zone"
            "00001A2B");
  // An empty export name drops its part entirely, without leaving a 00 length behind.
  small.zone->SetExportName({});
  EXPECT_EQ(small.zone->GetKey(),
            "00611"
            "00001A2B");
  // With neither a system id nor an export name the group cannot be identified, so the whole key
  // is empty instead of partly filled.
  small.group->SetSystem(false);
  small.group->SetExportName({});
  EXPECT_TRUE(small.zone->GetKey().isEmpty());
}

TEST(ZoneRecordTest, AreasAndDefaultsCountUnlessIgnored) {
  SmallDatabase small;
  const auto copy = small.zone->Clone();
  auto& zone = static_cast<tTransverseMercatorZoneRecord&>(*copy);
  // The same area set again must not make a difference; this is the baseline for the changed area
  // below.
  zone.SetArea(true, small.zone->GetArea());
  EXPECT_TRUE(zone.IsEqual(*small.zone, false, true));
  zone.SetArea(true, {0, 0.1, 0, 0.1});
  EXPECT_FALSE(zone.IsEqual(*small.zone, false, true));
  // True as the second argument leaves the area out of the comparison, so the differing areas no
  // longer matter.
  EXPECT_TRUE(zone.IsEqual(*small.zone, true, true));
  // The third argument decides whether the geoid counts: without it the zones stay equal after the
  // geoid is removed, with it they differ.
  zone.SetGeoid(nullptr);
  EXPECT_TRUE(zone.IsEqual(*small.zone, true, false));
  EXPECT_FALSE(zone.IsEqual(*small.zone, true, true));
}

TEST(ZoneRecordTest, CommonRanges) {
  struct Case {
    tRangeResult result;
    RangeCode code;
    // Zero-based position of the offending argument in the call, or -1 when the values pass.
    std::int32_t index;
  };
  // Some bounds depend on another argument: in the first case 0.4 fails because it lies below the
  // 0.5 before it. Where several values are bad, the order of the checks shows. An unset value at
  // position 2 is reported ahead of the 9 at position 4, and for the oblique Mercator angle a last
  // value of 3 is reported at position 5 even though the 7 at position 2 is too large as well.
  const Case cases[] = {
      {CheckArea(0.5, 0.4, 0, 0), RangeCode::BelowMinimum, 1},
      {CheckArea(0, 0.1, kUnset, 0), RangeCode::Unset, 2},
      {CheckFiveParameters(0, 0, 0, 0, 1.95), RangeCode::Ok, -1},
      {CheckFiveParameters(0, 0, 0, 0, 1.96), RangeCode::AboveMaximum, 4},
      {CheckFiveParameters(0, 0, kUnset, 0, 9), RangeCode::Unset, 2},
      {CheckObliqueMercatorParameters(0, 0, 3.5e7, 1), RangeCode::AboveMaximum, 2},
      {CheckPolarStereographicParameters(0, 0, 0, 1), RangeCode::Ok, -1},
      {CheckDoubleStereographicParameters(0, 0, 0, 0, 0.7), RangeCode::BelowMinimum, 4},
      {CheckTwoParallelParameters(0, 0, 0.5, 0.5, 0, 0), RangeCode::BelowMinimum, 2},
      {CheckTwoParallelParameters(0, 0, 0.5, -0.5, 0, 0), RangeCode::Excluded, 2},
      {CheckTwoParallelParameters(0, 0, 0.6, 0.5, 0, kUnset), RangeCode::Unset, 5},
      {CheckOneParallelParameters(0, 0, 0, 0, 1), RangeCode::Excluded, 0},
      {CheckPlaneParameters(0, 0, 0, 10000.5, 0, 0, 0, 1), RangeCode::AboveMaximum, 3},
      {CheckPlaneParameters(0, 0, 0, 0, 0, 0, kUnset, 1), RangeCode::Unset, 6},
      {CheckObliqueMercatorAngleParameters(0, 0, 7, 0, 0, 1), RangeCode::AboveMaximum, 2},
      {CheckObliqueMercatorAngleParameters(0, 0, 7, 0, 0, 3), RangeCode::AboveMaximum, 5},
      {CheckObliqueMercatorTwoPointsParameters(0, 0, 0, 0, 0, 0, 0, 3), RangeCode::AboveMaximum, 7},
      {CheckObliqueMercatorTwoPointsParameters(0, 2, 0, 0, 0, 0, 0, 1), RangeCode::AboveMaximum, 1},
      {CheckKrovakParameters(4), RangeCode::AboveMaximum, 0},
  };
  for (std::size_t index = 0; index < std::size(cases); ++index) {
    EXPECT_EQ(cases[index].result.m_Code, cases[index].code) << "case " << index;
    EXPECT_EQ(cases[index].result.m_Index, cases[index].index) << "case " << index;
  }
  // The excluded value is the second parallel with its sign turned: -0.5 rules out 0.5 for the
  // first, since parallels that mirror each other across the equator give no cone.
  EXPECT_EQ(CheckTwoParallelParameters(0, 0, 0.5, -0.5, 0, 0).m_Excluded, 0.5);
}

TEST(ZoneKindTest, MercatorAndKrovakNeedTheVersionThatTheirValuesNeed) {
  tMercatorZoneRecord mercator;
  // The version follows the value and not just the kind: 0.1 needs 1.4, while zero fits the 1.1
  // form.
  mercator.m_CentralLatitude = 0.1;
  EXPECT_EQ(RoundTrip(mercator)->GetMinimumVersion(), 1.4);
  mercator.m_CentralLatitude = 0;
  EXPECT_EQ(RoundTrip(mercator)->GetMinimumVersion(), 1.1);

  // The oldest Mercator part has four values and lies on the equator.
  QByteArray bytes = BytesOf(mercator);
  // The record ends in five doubles. Removing the first of them, 40 bytes from the end, leaves the
  // four that the oldest form has.
  bytes.remove(bytes.size() - 5 * 8, 8);
  // After the removal the last 32 bytes are the four values, so this is the byte right in front of
  // them; zero there marks the oldest form.
  bytes[bytes.size() - 4 * 8 - 1] = 0;
  tMemoryInputStream stream(bytes);
  const tMercatorZoneRecord oldest(stream);
  // The reader must take four values and no fifth, or it would run past the shortened end.
  EXPECT_FALSE(stream.Failed());
  EXPECT_EQ(oldest.GetMinimumVersion(), 1.0);
  EXPECT_EQ(oldest.m_CentralLatitude, 0);

  tKrovakZoneRecord krovak;
  EXPECT_EQ(RoundTrip(krovak)->GetMinimumVersion(), 1.1);
  krovak.m_FerroConstant = 0.3;
  EXPECT_EQ(RoundTrip(krovak)->GetMinimumVersion(), 1.4);
}

TEST(ZoneKindTest, GridFilesKeepOnlyWhatTheFlagUses) {
  // A new record uses the combined file, so the two separate names are set here but are not
  // expected back. Turning the flag off reverses this.
  tGridProjectionZoneRecord zone;
  zone.m_LatitudeGridFile = "lat.pgf";
  zone.m_LongitudeGridFile = "lon.pgf";
  zone.m_CombinedGridFile = "both.pgf";
  auto read = RoundTrip(zone);
  EXPECT_EQ(read->m_CombinedGridFile, "both.pgf");
  EXPECT_TRUE(read->m_LatitudeGridFile.isEmpty());
  EXPECT_EQ(read->GetMinimumVersion(), 10.3);
  zone.m_UsesCombinedGridFile = false;
  read = RoundTrip(zone);
  EXPECT_EQ(read->m_LongitudeGridFile, "lon.pgf");
  EXPECT_TRUE(read->m_CombinedGridFile.isEmpty());
}

TEST(ZoneKindTest, DenmarkWritesItsTransverseMercatorAndSkipsItOnReading) {
  tDenmarkZoneRecord bornholm;
  bornholm.m_SystemType = tDenmarkZoneRecord::kBornholm;
  QByteArray bytes = BytesOf(bornholm);
  double longitude = 0;
  // The record ends in a run of doubles followed by one byte, so this reads the fourth double from
  // the end: the central meridian of Bornholm, 15 degrees in radians.
  std::memcpy(&longitude, bytes.constData() + bytes.size() - 1 - 4 * 8, sizeof longitude);
  EXPECT_EQ(longitude, 0.2617993877991);
  // Changes the first byte of the last double. The system type must still come back as Bornholm,
  // which shows that it does not depend on the stored projection values.
  bytes[bytes.size() - 1 - 8] = 0x55;
  tMemoryInputStream stream(bytes);
  EXPECT_EQ(tDenmarkZoneRecord(stream).m_SystemType, tDenmarkZoneRecord::kBornholm);
}

TEST(ZoneKindTest, ObliqueMercatorFlagsDoNotCount) {
  tObliqueMercatorAngleZoneRecord first;
  tObliqueMercatorAngleZoneRecord second;
  // The two flags differ between the records but do not take part in the comparison; the azimuth
  // does.
  second.m_Rectified = true;
  second.m_AzimuthAtCentre = true;
  EXPECT_TRUE(first.IsEqual(second, false, true));
  second.m_Azimuth = 0.5;
  EXPECT_FALSE(first.IsEqual(second, false, true));
  tHungarianZoneRecord hungarian;
  EXPECT_TRUE(hungarian.IsEqual(*RoundTrip(hungarian), false, true));
  // Both are default-constructed, so it is the kind of projection that sets them apart.
  EXPECT_FALSE(hungarian.IsEqual(tRDStereographicZoneRecord(), false, true));
}

TEST(ZoneKindTest, ZonesGoOutWithTheirParametersAndComeBack) {
  SmallDatabase small;
  tObliqueMercatorTwoPointsZoneRecord zone(tZoneIdentity{.m_Identity = UserIdentity("Skew"),
                                                         .m_ZoneGroup = small.group,
                                                         .m_Datum = small.datum,
                                                         .m_GeoidSeparation = 31.25},
                                           0.7, 0.6, 0.1, 0.8, 0.2, 100, 200, 0.9999, true, false);
  zone.SetArea(true, {0.5, 0.9, 0.0, 0.3});
  std::shared_ptr<components::Record> object;
  ASSERT_EQ(zone.ExportToOutside(object), ResultCode::Ok);
  const auto& outside = dynamic_cast<const components::ZoneRecord&>(*object);
  EXPECT_EQ(outside.GetZoneGroup()->GetName(), "Group");
  EXPECT_EQ(*outside.GetParameters().GetParameter("Point Two Longitude")->GetNumber(), 0.2);
  // The constructor's last two arguments, true and false, go out as this code and return below as
  // m_Rectified and m_OriginAtEquator.
  EXPECT_EQ(*outside.GetParameters().GetParameter("Origin Type")->GetCode(), 1);

  tObliqueMercatorTwoPointsZoneRecord read;
  ASSERT_EQ(read.ImportFromOutside(outside, small.database), ResultCode::Ok);
  // The group is attached by hand before the comparison, as after a round trip.
  read.SetZoneGroup(small.group);
  EXPECT_TRUE(read.IsEqual(zone, false, true));
  EXPECT_EQ(read.GetGeoidSeparation(), 31.25);
  EXPECT_TRUE(read.m_Rectified);
  EXPECT_FALSE(read.m_OriginAtEquator);

  tDenmarkZoneRecord zeeland(tZoneIdentity{.m_Identity = UserIdentity("DK"), .m_ZoneGroup = small.group}, 2);
  // This replaces the record that outside refers to, so outside must not be used from here on.
  ASSERT_EQ(zeeland.ExportToOutside(object), ResultCode::Ok);
  // The codes differ between the two sides: system type 2 in the record goes out as 1.
  EXPECT_EQ(
      *dynamic_cast<const components::ZoneRecord&>(*object).GetParameters().GetParameter("System Type")->GetCode(), 1);
}

TEST(ZoneKindTest, WhatCannotGoOut) {
  SmallDatabase small;
  tTransverseMercatorZoneRecord orphan;
  std::shared_ptr<components::Record> object;
  EXPECT_TRUE(Failed(orphan.ExportToOutside(object)));
  // A name and a group are not enough for a latitude/longitude zone. It has no outside form, but
  // it can still be written to and read from bytes, as the last line shows.
  tLatLongZoneRecord geographic(tZoneIdentity{.m_Identity = UserIdentity("LL"), .m_ZoneGroup = small.group});
  EXPECT_TRUE(Failed(geographic.ExportToOutside(object)));
  // Neither failed export may leave a half-built record in the pointer.
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(RoundTrip(geographic)->GetName(), "LL");
}

}  // namespace
}  // namespace cscore
