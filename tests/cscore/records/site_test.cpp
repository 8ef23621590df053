/*
 * Tests the kinds of site record: their byte form, their calibration points and adjustments, the
 * version they need, their ranges and their way through the outside component. A zone-based site
 * can take its geoid and datum from its zone, so many checks ask whether a value is the site's own
 * or the zone's. Public fields can be changed without the record noticing, which is why
 * UpdateMinimumVersion is called before the version is read.
 */
#include "components/database/site_records.h"
#include "cscore/records/records_kit.h"

namespace cscore {
namespace {

// The offset moves the third and fourth coordinates, so pairs with different offsets differ in
// more than their names. Offset 1 gives 31 and 1001.
tCalibrationPointPair Pair(const QString& name, double offset) {
  return {name, name + "-grid", {0.1, 0.2, 30 + offset, 1000 + offset, 2000, 30}, true, 2};
}

TEST(SiteRecordTest, SitesRoundTripWithTheirCalibrationPoints) {
  SmallDatabase small;
  tZoneBasedSiteRecord site(tSiteRecordData{.m_Identity = UserIdentity("Site"), .m_GeoidSeparation = 10.5}, small.zone,
                            false, {});
  site.SetCalibrationPoints({Pair("A", 0), Pair("B", 1)});
  site.m_Adjustment.m_Rotation = 1e-5;
  site.SetLlhAdjustment(tLlhAdjustment{});
  // References are written as indices. The database has to number its records before the site can
  // turn its pointers into those numbers, and both must happen before writing.
  small.database.IndexReferences();
  site.ReferencesToIndices(small.database);
  const auto read = RoundTrip(site);
  // The site read back knows its zone by index alone, so the pointer is set by hand before
  // comparing.
  read->SetZone(small.zone);
  EXPECT_TRUE(read->IsEqual(site, false, false));
  EXPECT_EQ(read->GetCalibrationPoints().size(), 2u);
  EXPECT_EQ(read->GetCalibrationPoints()[1].coordinates[3], 1001);
  EXPECT_TRUE(read->GetLlhAdjustment());

  tZoneBasedSiteRecord other = site;
  other.SetCalibrationPoints({Pair("B", 1), Pair("A", 0)});
  // The same two pairs in another order make the sites differ in a strict comparison but not in
  // the loose one. A missing datum adjustment counts in both.
  EXPECT_FALSE(other.IsEqual(site, false, false));
  EXPECT_TRUE(other.IsEqual(site, true, false));
  other.SetLlhAdjustment(std::nullopt);
  EXPECT_FALSE(other.IsEqual(site, true, false));
}

TEST(SiteRecordTest, AUseFlagOtherThanOneReadsAsNotUsed) {
  tDirectSiteCalibrationRecord site;
  site.SetCalibrationPoints({Pair("A", 0)});
  QByteArray bytes = BytesOf(site);
  // The search looks for the use flag 1 together with the 2 that follows it in the pair. The
  // length is given because the pattern contains zero bytes, which would end a plain C string. A
  // missing pattern gives -1, which the next line catches before it is used as an offset.
  const qsizetype flag = bytes.indexOf(QByteArray::fromRawData("\x01\x00\x00\x00\x02", 5));
  ASSERT_GT(flag, 0);
  bytes[flag] = 5;
  tMemoryInputStream stream(bytes);
  const tDirectSiteCalibrationRecord read(stream);
  EXPECT_FALSE(stream.Failed());
  EXPECT_FALSE(read.GetCalibrationPoints().front().used);
  EXPECT_EQ(read.GetMinimumVersion(), 1.1);
}

TEST(SiteRecordTest, TheGeoidAndTheSeparationExcludeEachOther) {
  SmallDatabase small;
  tZoneBasedSiteRecord site(
      tSiteRecordData{.m_Identity = UserIdentity("Site"), .m_Geoid = small.geoid, .m_GeoidSeparation = 3}, small.zone,
      true, {});
  // The geoid from the zone wins over the 3 given at construction, and the separation becomes
  // unset.
  EXPECT_FALSE(IsSet(site.GetGeoidSeparation()));
  EXPECT_EQ(site.GetGeoid(), small.geoid);  // the zone's
  // A separation works the other way round: it ends the link to the zone's geoid and leaves the
  // site without a geoid.
  site.SetGeoidSeparation(10.5);
  EXPECT_FALSE(site.GetGeoidFromZone());
  EXPECT_EQ(site.GetGeoid(), nullptr);
  EXPECT_EQ(site.GetGeoidSeparation(), 10.5);
  site.SetGeoidFromZone(true);
  // The site is still set to follow its zone, so without a zone there is neither a geoid nor the
  // earlier 10.5.
  site.SetZone(nullptr);
  EXPECT_EQ(site.GetGeoid(), nullptr);
  EXPECT_FALSE(IsSet(site.GetGeoidSeparation()));
}

TEST(SiteRecordTest, GroundSettingsAndDatumAdjustmentsRaiseTheVersion) {
  SmallDatabase small;
  tZoneBasedSiteRecord site(tSiteRecordData{.m_Identity = UserIdentity("Site")}, small.zone, false, {});
  site.m_Adjustment.m_TranslationNorth = 5;
  site.UpdateMinimumVersion();
  // A translation is part of the basic adjustment, so it leaves the site at version 1.0.
  EXPECT_EQ(site.GetMinimumVersion(), 1.0);
  site.SetLlhAdjustment(tLlhAdjustment{});
  site.UpdateMinimumVersion();
  EXPECT_EQ(site.GetMinimumVersion(), 1.1);
  // The smallest step above 1 is enough to need 1.4, so the scale is compared exactly and without
  // a tolerance.
  site.m_GroundScale = std::nextafter(1.0, 2.0);
  site.UpdateMinimumVersion();
  EXPECT_EQ(site.GetMinimumVersion(), 1.4);
  EXPECT_FALSE(site.IsAvailableInVersion(1.3));
  site.SetZone(nullptr);
  // Without its zone the site fits no version tried, not even 10.5, because it is incomplete.
  EXPECT_FALSE(site.IsAvailableInVersion(10.5));

  // A version-0 part has no ground settings, whatever the datum adjustment.
  site.SetZone(small.zone);
  site.m_GroundScale = 1;
  QByteArray bytes = BytesOf(site);
  // The ground settings are the last 56 bytes: three 8-byte values and a 4-byte one, twice.
  bytes.chop(3 * 8 + 4 + 3 * 8 + 4);
  // After the cut, the version byte of this part lies 8 + 1 + 88 + 1 = 98 bytes before the end.
  bytes[bytes.size() - 8 - 1 - 11 * 8 - 1] = 0;
  tMemoryInputStream stream(bytes);
  const tZoneBasedSiteRecord read(stream);
  EXPECT_FALSE(stream.Failed());
  // The datum adjustment is read, yet the version is 1.0, whereas the same adjustment gave 1.1
  // when it was set on the record above.
  EXPECT_EQ(read.GetMinimumVersion(), 1.0);
  EXPECT_TRUE(read.GetLlhAdjustment());
}

TEST(SiteRecordTest, LatLongSitesCopyTheirAdjustmentAndNeedADatum) {
  tLatLongSiteRecord site(tSiteRecordData{.m_Identity = UserIdentity("LL"), .m_LlhAdjustment = tLlhAdjustment{}});
  auto copy = site.Clone();
  auto& copied = static_cast<tLatLongSiteRecord&>(*copy);
  copied.SetLlhAdjustment(tLlhAdjustment{.m_Scale = 2});
  // The clone has an adjustment of its own; a shared one would show the scale 2 here as well.
  EXPECT_EQ(site.GetLlhAdjustment()->m_Scale, 1);
  EXPECT_FALSE(site.HasRequiredReferences());
  std::shared_ptr<components::Record> object;
  // A plane site built with defaults cannot be exported, and the failure leaves no half-made
  // object behind.
  EXPECT_TRUE(Failed(tPlaneSiteRecord().ExportToOutside(object)));
  EXPECT_EQ(object, nullptr);
}

TEST(SiteRecordTest, Ranges) {
  // Later values of 9 do not hide the first failure: 1000.5 at index 2 is the one reported.
  EXPECT_EQ(CheckSiteTransformation(0, 0, 1000.5, 9, 9, 9, 9).m_Index, 2);
  EXPECT_EQ(CheckSiteTransformation(0, 0, 0, 0, -7, 0, 9).m_Index, 4);
  EXPECT_TRUE(CheckCalibrationOrigin(-6'500'000, 0, 0).IsValid());
  EXPECT_EQ(CheckCalibrationOrigin(0, kUnset, 0).m_Code, RangeCode::Unset);
  // A slope of exactly 0.5 still passes, and the next check shows that there is no tolerance above
  // it.
  EXPECT_TRUE(CheckVerticalAdjustment(0, 0, 0, 0, 0.5).IsValid());
  const tRangeResult slope = CheckVerticalAdjustment(0, 0, 0, 0, 0.5000001);
  EXPECT_EQ(slope.m_Code, RangeCode::AboveMaximum);
  EXPECT_EQ(slope.m_Index, 4);
  // The value 1.6 lies just above half pi, about 1.5708. It is reported at index 0, ahead of the
  // two unset values.
  EXPECT_EQ(CheckSiteLocation(1.6, kUnset, kUnset).m_Index, 0);
  EXPECT_EQ(CheckGroundSettings(1, 0, 3.1e7).m_Index, 2);
  EXPECT_EQ(CheckHorizontalAdjustment(0, 0, 0, 0, 0, 1.3).m_Index, 5);
  // The index counts through the components of the translation, so its third one is 2.
  EXPECT_EQ(CheckLlhAdjustment(tLlhAdjustment{.m_Translation = {0, 0, 6000}}).m_Index, 2);
}

TEST(SiteRecordTest, ZoneBasedSitesGoOutAndComeBack) {
  SmallDatabase small;
  tZoneBasedSiteRecord site(
      tSiteRecordData{.m_Identity = UserIdentity("Site"), .m_HasArea = true, .m_Area = {0.1, 0.2, 0.3, 0.4}},
      small.zone, false, {});
  site.m_Adjustment.m_OriginNorth = 1000;
  site.m_Adjustment.m_Rotation = 1e-4;
  site.m_Adjustment.m_SlopeNorth = 1e-5;
  site.m_HasSiteLocation = true;
  site.m_SiteLatitude = 0.9;
  site.m_ComputeScaleFromLocation = true;
  site.m_GroundScale = 1.0002;
  site.SetCalibrationPoints({Pair("A", 0)});
  site.SetGeoidSeparation(20);
  std::shared_ptr<components::Record> object;
  ASSERT_EQ(site.ExportToOutside(object), ResultCode::Ok);
  // This reference points into the object, so it must not be used once a later export has replaced
  // that object.
  const auto& outside = dynamic_cast<const components::ZoneBasedSiteRecord&>(*object);
  ASSERT_TRUE(outside.GetHorizontalAdjustment());
  // The site has no datum of its own to send; the datum checked after the import is the one of its
  // zone.
  EXPECT_FALSE(outside.GetOwnDatum());

  tZoneBasedSiteRecord read;
  ASSERT_EQ(read.ImportFromOutside(outside, small.database), ResultCode::Ok);
  EXPECT_EQ(read.GetZone(), small.zone);
  EXPECT_EQ(read.GetDatum(), small.datum);
  EXPECT_EQ(read.GetGeoidSeparation(), 20);
  EXPECT_TRUE(read.IsEqual(site, false, false));
  // The ground scale of 1.0002 calls for version 1.4, and the import works that out without a
  // separate UpdateMinimumVersion call.
  EXPECT_EQ(read.GetMinimumVersion(), 1.4);

  // A site whose geoid is its zone's follows the zone, whatever the outside flag says.
  site.SetGeoid(small.geoid);
  ASSERT_EQ(site.ExportToOutside(object), ResultCode::Ok);
  ASSERT_EQ(read.ImportFromOutside(*object, small.database), ResultCode::Ok);
  EXPECT_TRUE(read.GetGeoidFromZone());
  EXPECT_EQ(read.GetGeoid(), small.geoid);

  tZoneBasedSiteRecord identity(tSiteRecordData{.m_Identity = UserIdentity("Plain")}, small.zone, false, {});
  ASSERT_EQ(identity.ExportToOutside(object), ResultCode::Ok);
  // An adjustment left at its defaults changes nothing, so it is not sent at all.
  EXPECT_FALSE(dynamic_cast<const components::ZoneBasedSiteRecord&>(*object).GetHorizontalAdjustment());
}

TEST(SiteRecordTest, DirectCalibrationsTakeAConstantSeparationFromOutside) {
  tGeolibDatabase database;
  tSiteTransformationParameters transformation;
  transformation.SetOrigin(4e6, 1e5, 4.8e6);
  transformation.m_TranslationZ = 3;
  tDirectSiteCalibrationRecord site(tSiteRecordData{.m_Identity = UserIdentity("Direct"), .m_GeoidSeparation = 31.25},
                                    transformation);
  std::shared_ptr<components::Record> object;
  ASSERT_EQ(site.ExportToOutside(object), ResultCode::Ok);
  tDirectSiteCalibrationRecord read;
  ASSERT_EQ(read.ImportFromOutside(*object, database), ResultCode::Ok);
  // The database is empty, so there is no geoid to find, and the import still succeeds. The
  // separation returns as a plain number on the site.
  EXPECT_EQ(read.GetGeoid(), nullptr);
  EXPECT_EQ(read.GetGeoidSeparation(), 31.25);
  EXPECT_TRUE(read.IsEqual(site, false, false));
}

}  // namespace
}  // namespace cscore
