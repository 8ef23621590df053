/*
 * Checks when a tCsibParameters set counts as complete, what a site transformation changes in it,
 * and that a block made from it opens as the same values. The tests start from one complete
 * transverse Mercator zone and change single fields, so a failure points at the field that was
 * changed. The last test goes through the engine: CreateBlock gives bytes, csibOpenBlock gives a
 * handle, and FromDefinition reads the set back from the context behind that handle.
 */
#include "cscore/records/csib_parameters.h"

#include "geodesy/csib.h"

namespace cscore {
namespace {

using Kind = tCsibProjectionKind;

/// UTM zone 32 on a Molodensky datum of Bessel's ellipsoid.
tCsibParameters Utm32() {
  tCsibParameters set;
  set.m_DatumKind = tCsibDatumKind::Molodensky;
  set.m_SemiMajorAxis = 6377397.155;
  set.m_SemiMinorAxis = 6356078.963;
  // Molodensky needs just the first three values, its shifts. The other four stay unset, which is
  // why the same set turns incomplete once its kind becomes SevenParameter.
  set.m_DatumValues = {582, 105, 414, kUnset, kUnset, kUnset, kUnset};
  set.m_ProjectionKind = Kind::TransverseMercator;
  set.m_OriginLatitude = 0;
  // In radians: zone 32 has its central meridian at 32 * 6 - 183 = 9 degrees, and 9 * pi / 180 =
  // 0.15708.
  set.m_OriginLongitude = 0.15707963267948966;
  set.m_FalseNorthing = 0;
  set.m_FalseEasting = 500000;
  set.m_ScaleFactor = 0.9996;
  return set;
}

// Takes a plain function pointer, so the lambdas passed in must not capture. Each call starts from
// a fresh Utm32, and no change leaks into another case.
tCsibParameters Changed(void (*change)(tCsibParameters&)) {
  tCsibParameters set = Utm32();
  change(set);
  return set;
}

TEST(CsibParametersTest, IsCompleteWhenEveryValueTheKindsNeedIsSet) {
  struct Case {
    const char* what;
    tCsibParameters set;
    bool complete;
  };
  const Case cases[] = {
      {"the whole zone", Utm32(), true},
      {"no datum chosen", tCsibParameters{}, false},
      {"a Molodensky shift missing", Changed([](auto& set) { set.m_DatumValues[2] = kUnset; }), false},
      {"seven parameters need all seven", Changed([](auto& set) { set.m_DatumKind = tCsibDatumKind::SevenParameter; }),
       false},
      {"an axis missing", Changed([](auto& set) { set.m_SemiMinorAxis = kUnset; }), false},
      {"WGS 84 needs no axes", Changed([](auto& set) {
         // The kind alone fixes the ellipsoid here, so the set stays complete with both axes
         // unset.
         set.m_DatumKind = tCsibDatumKind::Wgs84;
         set.m_SemiMajorAxis = set.m_SemiMinorAxis = kUnset;
       }),
       true},
      {"the scale factor missing", Changed([](auto& set) { set.m_ScaleFactor = kUnset; }), false},
      {"Albers needs its parallels, not a scale", Changed([](auto& set) {
         // Albers trades the scale factor for two standard parallels. With only the first one set
         // this case fails; the next case adds the second and passes.
         set.m_ProjectionKind = Kind::Albers;
         set.m_ScaleFactor = kUnset;
         set.m_Parallel1 = 0.9;
       }),
       false},
      {"Albers with both parallels", Changed([](auto& set) {
         set.m_ProjectionKind = Kind::Albers;
         set.m_ScaleFactor = kUnset;
         set.m_Parallel1 = 0.9;
         set.m_Parallel2 = 0.8;
       }),
       true},
      {"a Mercator without an origin latitude", Changed([](auto& set) {
         // The origin latitude is not among the values Mercator needs, though the transverse
         // Mercator of the starting set has one.
         set.m_ProjectionKind = Kind::Mercator;
         set.m_OriginLatitude = kUnset;
       }),
       true},
      {"an oblique Mercator without its azimuth",
       Changed([](auto& set) { set.m_ProjectionKind = Kind::ObliqueMercatorAzimuthAtCentreRectified; }), false},
      {"a fixed national grid needs nothing", Changed([](auto& set) {
         // The grid's constants come with its kind, so unset values do not count against it.
         set.m_ProjectionKind = Kind::Hungarian;
         set.m_ScaleFactor = set.m_FalseEasting = kUnset;
       }),
       true},
      {"a constant geoid without its separation",
       Changed([](auto& set) { set.m_GeoidKind = tCsibGeoidKind::Constant; }), false},
      {"a horizontal adjustment of a geographic system", Changed([](auto& set) {
         // A horizontal adjustment shifts grid coordinates, and without a projection there is no
         // grid to shift.
         set.m_ProjectionKind = Kind::None;
         set.m_Adjustment.m_TranslationNorth = 1.5;
       }),
       false},
      {"a vertical adjustment with a value missing", Changed([](auto& set) {
         // A constant of 0.2 brings the vertical adjustment into use, and then its slopes must be
         // set as well.
         set.m_Adjustment.m_ConstantAdjustment = 0.2;
         set.m_Adjustment.m_SlopeEast = kUnset;
       }),
       false},
  };
  for (const Case& each : cases) EXPECT_EQ(each.set.IsComplete(), each.complete) << each.what;
}

TEST(CsibParametersTest, ATransformationBecomesTheProjectionTheGeoidOrBoth) {
  tSiteTransformationParameters calibration;
  tCsibParameters set = Utm32();
  set.AddTransformation(calibration, tTransformationUse::ProjectionAndGeoid);
  EXPECT_EQ(set.m_ProjectionKind, Kind::TransverseMercator) << "an unset origin changes nothing";

  // Only from here on does the calibration have an origin and take effect. The geoid use goes
  // first, while the projection is still the one from Utm32, to show that it leaves the projection
  // alone.
  calibration.SetOrigin(4'000'000, 600'000, 4'900'000);
  set.AddTransformation(calibration, tTransformationUse::Geoid);
  EXPECT_EQ(set.m_GeoidKind, tCsibGeoidKind::SiteCalibrated);
  EXPECT_EQ(set.m_ProjectionKind, Kind::TransverseMercator);
  // As a projection, the calibration replaces the transverse Mercator and also moves the
  // Molodensky datum to WGS 84.
  set.AddTransformation(calibration, tTransformationUse::Projection);
  EXPECT_EQ(set.m_ProjectionKind, Kind::DirectCalibration);
  EXPECT_EQ(set.m_DatumKind, tCsibDatumKind::Wgs84);
  EXPECT_TRUE(set.IsComplete());
}

TEST(CsibParametersTest, TheBlockNeedsAWholeExtentAndOpensAsTheSameSet) {
  tCsibParameters partial = Utm32();
  // An extent has all four values or none. Three of them make CreateBlock give nothing, while the
  // wholly unset extent of the set below is accepted.
  partial.m_Extent = {0.8, 0.1, 0.9, kUnset};
  EXPECT_FALSE(partial.CreateBlock({}));

  tCsibParameters onWgs84 = Utm32();
  // Bessel's axes stay in the set, so the WGS 84 axes read back below can only come from the datum
  // kind.
  onWgs84.m_DatumKind = tCsibDatumKind::Wgs84;
  onWgs84.m_Zone.name = "Zone 32";
  const auto block = onWgs84.CreateBlock({});
  ASSERT_TRUE(block);
  const auto handle = geodesy::csibOpenBlock(
      std::span(reinterpret_cast<const std::uint8_t*>(block->data()), static_cast<std::size_t>(block->size())));
  ASSERT_TRUE(handle);
  // Must come before the close: the definition is read from the context that the handle keeps
  // open.
  const tCsibParameters opened = tCsibParameters::FromDefinition((*geodesy::csibGetContext(*handle))->Definition());
  EXPECT_EQ(geodesy::csibClose(*handle), geodesy::Status::Ok);

  EXPECT_TRUE(opened.IsComplete());
  EXPECT_EQ(opened.m_Zone.name, "Zone 32");
  EXPECT_EQ(opened.m_DatumKind, tCsibDatumKind::Wgs84);
  // WGS 84 whatever axes the set held.
  EXPECT_EQ(opened.m_SemiMajorAxis, 6378137.0);
  EXPECT_EQ(opened.m_SemiMinorAxis, 6356752.3142);
  EXPECT_EQ(opened.m_ProjectionKind, Kind::TransverseMercator);
  EXPECT_EQ(opened.m_FalseEasting, 500000);
  EXPECT_EQ(opened.m_ScaleFactor, 0.9996);
  EXPECT_FALSE(IsSet(opened.m_Extent[0])) << "a block without an extent opens without one";
}

}  // namespace
}  // namespace cscore
