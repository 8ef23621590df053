/*
 * Checks how a zone, plane site, zone-based site or datum, with an optional datum, geoid and
 * separation, is turned into component records and then into CSIB blocks. The tests build a
 * SmallDatabase, hand raw record pointers to a tComponentCoordinateSystem, look at what GetMain,
 * GetDatum and GetGeoid hold after the conversion, and then ask for a block. When the main record
 * cannot be converted, the block requests are refused too.
 */
#include "cscore/records/component_coordinate_system.h"

#include "components/database/csib.h"
#include "cscore/records/records_kit.h"

namespace cscore {
namespace {

constexpr double kVersion = 1.1;

TEST(ComponentCoordinateSystemTest, AZoneTakesItsOwnDatumAndTheGeoidItIsGiven) {
  SmallDatabase small;
  // This datum differs from the zone's own, yet GetDatum stays empty below: a zone brings its
  // datum along in its own record. The no-geoid record does count, and takes away the geoid the
  // small zone refers to.
  const tMolodenskyRecord other(tDatumIdentity{UserIdentity("Other"), false, small.ellipsoid}, 0, {1, 1, 1});
  tComponentCoordinateSystem system(small.zone, &other, &SharedNoGeoidRecord(), kUnset);
  ASSERT_TRUE(system.GetMain());
  EXPECT_FALSE(system.GetDatum());
  EXPECT_FALSE(system.GetGeoid());
  EXPECT_FALSE(static_cast<const components::ZoneRecord&>(*system.GetMain()).GetOwnGeoid());
  tAziParameters feet;
  feet.SetHorizontalUnit(1);
  EXPECT_TRUE(system.RequestBlock(kVersion, &feet));

  // A zone outside any group cannot be converted, so GetMain is empty and both kinds of request
  // give nothing.
  small.zone->SetZoneGroup(nullptr);
  tComponentCoordinateSystem orphan(small.zone, nullptr, nullptr, kUnset);
  EXPECT_FALSE(orphan.GetMain());
  EXPECT_FALSE(orphan.RequestBlock(kVersion));
  EXPECT_FALSE(orphan.RequestBlockWithoutGeoid(kVersion));
}

TEST(ComponentCoordinateSystemTest, ADatumWithAGeoidAndASeparationUsesTheSeparation) {
  SmallDatabase small;
  // A geoid record and a separation are both given. The 31.25 wins and becomes a constant
  // separation geoid; kUnset in the other tests means that no separation is given.
  tComponentCoordinateSystem system(small.datum, nullptr, small.geoid, 31.25);
  ASSERT_TRUE(system.GetGeoid());
  EXPECT_EQ(system.GetGeoid()->GetType(), components::RecordKind::ConstantSeparationGeoid);
  tAziParameters feet;
  feet.SetHorizontalUnit(1);
  EXPECT_TRUE(system.RequestBlock(kVersion, &feet));
}

TEST(ComponentCoordinateSystemTest, APlaneSiteGoesAsTheDefaultZone) {
  SmallDatabase small;
  tPlaneSiteRecord site;
  site.SetDatum(small.datum);
  site.m_CentralLatitude = 0.8;
  site.m_CentralLongitude = 0.1;
  site.m_FalseNorthing = 1000;
  site.m_FalseEasting = 2000;
  // The two heights differ so that the zone shows which one it took: its "Height Above Geoid" must
  // read 250, not 300.
  site.m_EllipsoidHeight = 300;
  site.m_GeoidHeight = 250;
  site.m_Rotation = 0.01;
  tAziParameters display;
  display.SetEastingWest(1);
  site.SetAziParameters(display);
  tComponentCoordinateSystem system(&site, nullptr, nullptr, kUnset);
  ASSERT_TRUE(system.GetMain());
  const auto& zone = static_cast<const components::ZoneRecord&>(*system.GetMain());
  EXPECT_EQ(zone.GetName(), "Default");
  EXPECT_EQ(zone.GetZoneGroup()->GetName(), "Default");
  EXPECT_EQ(*zone.GetParameters().GetParameter("Height Above Geoid")->GetNumber(), 250);
  EXPECT_EQ(*zone.GetParameters().GetParameter("Rotation About Origin")->GetNumber(), 0.01);
  EXPECT_TRUE(zone.GetDisplaySettings().westGrid);
  ASSERT_TRUE(system.GetDatum());
  EXPECT_TRUE(system.RequestBlock(kVersion));
}

TEST(ComponentCoordinateSystemTest, WithoutGeoidLeavesOutTheZonesGeoidToo) {
  SmallDatabase small;
  // With a separation on the zone itself, dropping only a geoid passed to the constructor would
  // leave the two blocks equal.
  small.zone->SetGeoidSeparation(12);
  tZoneBasedSiteRecord site(tSiteRecordData{.m_Identity = UserIdentity("Site")}, small.zone, true, {});
  tComponentCoordinateSystem system(&site, nullptr, nullptr, kUnset);
  ASSERT_TRUE(system.GetMain());
  const auto withGeoid = system.RequestBlock(kVersion);
  const auto without = system.RequestBlockWithoutGeoid(kVersion);
  ASSERT_TRUE(withGeoid && without);
  EXPECT_NE(*withGeoid, *without);
  EXPECT_FALSE(static_cast<const components::ZoneBasedSiteRecord&>(*system.GetMain()).GetZone()->GetOwnGeoid());
  // Clear drops the converted records, so the system that has just given two blocks now gives
  // none.
  system.Clear();
  EXPECT_FALSE(system.RequestBlock(kVersion));
}

}  // namespace
}  // namespace cscore
