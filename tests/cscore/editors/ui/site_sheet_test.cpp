/*
 * Tests the tabbed property sheet of a site in its three forms: on a coordinate system, in
 * latitude and longitude, and as a direct calibration. Each test adds its records, calls Open,
 * queues a script for the sheet and then runs Edit on the site's entry. Sites with an empty name
 * are treated as new and walked through with Next and Finish, while named ones are reached by tab
 * and closed with Ok. The checks after Edit separate what the site stores itself from what it goes
 * on taking from its system.
 */
#include <numbers>

#include "cscore/editors/ui/editors_kit.h"
#include "cscore/editors/ui/site/edit_site_sheet.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/geoid_records.h"

namespace cscore {
namespace {

constexpr DialogId kSheetLayout{100};
constexpr ControlId kTabs{101};
constexpr ControlId kName{2162};
constexpr ControlId kExportName{2163};
constexpr ControlId kGroup{2153};
constexpr ControlId kZone{2154};
constexpr ControlId kHorizontalUnits{2160};
constexpr ControlId kUseDefaults{2155};
constexpr ControlId kDatumName{2165};
// Control numbers are unique only within a page. 1019, 1021 and 1024 mean the model, method and
// separation on the geoid page, but the latitude, height and ground switch on the location page,
// so a script must be on the right page before it uses them.
constexpr ControlId kGeoidMethod{1021};
constexpr ControlId kGeoidModel{1019};
constexpr ControlId kSeparation{1024};
constexpr ControlId kNoAdjustment{2156};
constexpr ControlId kTranslationX{1044};
constexpr ControlId kTranslationZ{1048};
constexpr ControlId kScale{1012};
constexpr ControlId kOriginNorth{1060};
constexpr ControlId kSlopeNorth{1062};
constexpr ControlId kLocationDefined{1027};
constexpr ControlId kUseGround{1024};
constexpr ControlId kCompute{1028};
constexpr ControlId kComputeNow{1023};
constexpr ControlId kLatitude{1019};
constexpr ControlId kLongitude{1020};
constexpr ControlId kHeight{1021};
constexpr TextId kNameTaken{168};
constexpr TextId kNoModelsOfKind{205};
constexpr TextId kZoneChangeWarning{227};
constexpr TextId kDatumChangeWarning{139};
constexpr TextId kGeoidChangeWarning{136};
constexpr TextId kNullEntry{228};
constexpr TextId kComputedScaleInvalid{344};
constexpr TextId kNotALatitude{233};

// Records hold angles in radians, so test values in degrees are multiplied by this.
constexpr double kDegree = std::numbers::pi / 180;

/// WGS 1984 and an old datum, the world geoid, and two transverse Mercator systems on the old datum in two groups.
class SiteSheetTest : public EditorsTest {
 protected:
  // Records are added in the order in which they refer to each other: ellipsoid, datums, groups,
  // then systems. AddZone reads the datum member, so that has to be set before the last two lines.
  // The systems get different units, 7 and 1, to show whose units a site takes over.
  SiteSheetTest() {
    auto* wgs84 = Add(std::make_unique<tEllipsoidRecord>(SystemIdentity("WGS 1984", 1), 6378137.0, 6356752.314245));
    Add(std::make_unique<tNoDatumConversionRecord>(tDatumIdentity{SystemIdentity("WGS 1984", 2), true, wgs84}));
    datum = Add(std::make_unique<tMolodenskyRecord>(tDatumIdentity{UserIdentity("Old datum"), true, wgs84},
                                                    tMolodenskyRecord::kLocalToWgs84, tVector3{582, 105, 414}));
    egm96 = Add(std::make_unique<tGeoidGridRecord>(UserIdentity("EGM96 (Global)"), "egm96.ggf"));
    auto* europe = Add(std::make_unique<tZoneGroupRecord>(UserIdentity("Europe"), tAziParameters()));
    auto* africa = Add(std::make_unique<tZoneGroupRecord>(UserIdentity("Africa"), tAziParameters()));
    gauss = AddZone("Gauss", europe, 7);
    cape = AddZone("Cape", africa, 1);
  }

  // Every system made here uses the old datum, a central meridian of 9 degrees east, a false
  // easting of 500000 and a scale of 0.9996. Only the name, group and units vary.
  tTransverseMercatorZoneRecord* AddZone(const QString& name, tZoneGroupRecord* group, int unit) {
    tZoneIdentity identity{.m_Identity = UserIdentity(name), .m_ZoneGroup = group, .m_Datum = datum};
    identity.m_DefaultParameters.SetHorizontalUnit(unit);
    identity.m_DefaultParameters.SetVerticalUnit(unit);
    return Add(std::make_unique<tTransverseMercatorZoneRecord>(identity, 0, 9 * kDegree, 0, 500000, 0.9996));
  }
  // A null zone is allowed and stands for a site that has no system yet. The site gets no datum of
  // its own here.
  tZoneBasedSiteRecord* AddSite(const QString& name, tZoneRecord* zone) {
    return Add(std::make_unique<tZoneBasedSiteRecord>(tSiteRecordData{.m_Identity = UserIdentity(name)}, zone, true,
                                                      tSiteAdjustmentParameters()));
  }

  tMolodenskyRecord* datum = nullptr;
  tGeoidGridRecord* egm96 = nullptr;
  tTransverseMercatorZoneRecord* gauss = nullptr;
  tTransverseMercatorZoneRecord* cape = nullptr;
};

TEST_F(SiteSheetTest, ANewSiteOnASystemStartsWithItsFirstSystemAndThatSystemsUnitsAndDatum) {
  auto* site = AddSite("", nullptr);
  Open();
  surveyor.Expect(kSheetLayout, [&] {
    EXPECT_EQ(surveyor.Title(), "Coordinate System Based Site Properties");
    // Europe is preselected although Africa comes first in the alphabet. Europe was added first,
    // and Gauss is its only system.
    EXPECT_EQ(surveyor.Text(kGroup), "Europe");
    EXPECT_EQ(surveyor.Text(kZone), "Gauss");
    EXPECT_EQ(surveyor.Text(kHorizontalUnits), "US Survey Feet");
    surveyor.Picture("cscore-site-zone-based");
    surveyor.Type(kName, "Quarry");
    surveyor.Type(kExportName, "Quarry");
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsChecked(kUseDefaults));
    EXPECT_EQ(surveyor.Text(kDatumName), "Old datum");
    // While the defaults are in use the datum is shown for information only and can't be changed.
    EXPECT_FALSE(surveyor.IsEnabled(kDatumName));
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsChecked(kUseDefaults));
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsChecked(kNoAdjustment));
    surveyor.Next();
    surveyor.Next();
    EXPECT_FALSE(surveyor.IsChecked(kLocationDefined));
    surveyor.Picture("cscore-site-location");
    surveyor.Finish();
  });
  EXPECT_EQ(EntryOf(site).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_EQ(site->GetName(), "Quarry");
  EXPECT_EQ(site->GetZone(), gauss);
  // The site follows its system's datum instead of keeping a pointer to it, so its own datum stays
  // null even though the page showed a name.
  EXPECT_EQ(site->GetOwnDatum(), nullptr);
  EXPECT_TRUE(site->GetGeoidFromZone());
  // 7 is the unit given to Gauss, the one listed as US Survey Feet above.
  EXPECT_EQ(site->GetAziParameters().GetHorizontalUnit(), 7);
}

TEST_F(SiteSheetTest, AnotherSystemForASiteIsAskedForAndNoKeepsTheOldOne) {
  auto* site = AddSite("Quarry", gauss);
  AddSite("Pit", gauss);
  Open();
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kGroup, "Africa");
    // Another group clears the chosen system, because the old one doesn't belong to the new group.
    // A system must then be picked explicitly.
    EXPECT_EQ(surveyor.Text(kZone), "");
    surveyor.Choose(kZone, "Cape");
    surveyor.ExpectMessage(kZoneChangeWarning, framework::DialogResult::No);
    surveyor.Ok();
    // Answering No puts back both the group and the system, and leaves the sheet open with the
    // focus on the group. The later Ok therefore stores the site on Gauss without a second
    // question.
    EXPECT_EQ(surveyor.Text(kGroup), "Europe");
    EXPECT_EQ(surveyor.Text(kZone), "Gauss");
    EXPECT_TRUE(surveyor.HasFocus(kGroup));
    surveyor.Type(kName, "Pit");
    surveyor.ExpectMessage(kNameTaken);
    surveyor.Ok();
    // Only the letter case differs from the other site's name, and that is enough for it to be
    // accepted.
    surveyor.Type(kName, "PIT");
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(site).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_EQ(site->GetName(), "PIT");
  EXPECT_EQ(site->GetZone(), gauss);
}

TEST_F(SiteSheetTest, ALatLongSiteHasNoDefaultsAndANewOneTakesTheWorldGeoid) {
  auto* site = Add(std::make_unique<tLatLongSiteRecord>(tSiteRecordData{.m_Identity = UserIdentity("")}));
  Open();
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Type(kName, "Field");
    surveyor.Type(kExportName, "Field");
    surveyor.Next();
    // This kind of site has no coordinate system behind it, so there is nothing to take defaults
    // from and the switch is hidden.
    EXPECT_FALSE(surveyor.IsVisible(kUseDefaults));
    surveyor.Choose(kDatumName, "Old datum");
    surveyor.Next();
    EXPECT_FALSE(surveyor.IsVisible(kUseDefaults));
    EXPECT_EQ(surveyor.Text(kGeoidMethod), "Geoid Grid Model");
    EXPECT_EQ(surveyor.Text(kGeoidModel), "EGM96 (Global)");
    // The database holds only a geoid grid, so choosing a calibrated geoid finds no model to offer
    // and says so at once.
    surveyor.ExpectMessage(kNoModelsOfKind);
    surveyor.Choose(kGeoidMethod, "Site Calibrated Geoid");
    surveyor.Choose(kGeoidMethod, "Constant Separation");
    // The constant separation starts empty. Next refuses to leave the page until a number is typed
    // and puts the focus on the field.
    surveyor.ExpectMessage(kNullEntry);
    surveyor.Next();
    EXPECT_TRUE(surveyor.HasFocus(kSeparation));
    surveyor.Type(kSeparation, "47.25");
    surveyor.Next();
    surveyor.Finish();
  });
  EXPECT_EQ(EntryOf(site).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_EQ(site->GetDatum(), datum);
  // A constant separation replaces the world geoid that was preselected, so no geoid record
  // remains attached.
  EXPECT_EQ(site->GetGeoid(), nullptr);
  EXPECT_EQ(site->GetGeoidSeparation(), 47.25);
  EXPECT_FALSE(site->GetLlhAdjustment());
}

TEST_F(SiteSheetTest, ADirectCalibrationHasNoDatumPageAndItsProjectionParametersAreBounded) {
  tSiteTransformationParameters transformation;
  // The origin isn't edited by the script. It is set so that the last check can prove that storing
  // new translations leaves it unchanged.
  transformation.SetOrigin(4e6, 6e5, 4.9e6);
  auto* site = Add(std::make_unique<tDirectSiteCalibrationRecord>(tSiteRecordData{.m_Identity = UserIdentity("Direct")},
                                                                  transformation));
  Open();
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Geoid Model");
    EXPECT_EQ(surveyor.Entries(kGeoidMethod).value(0), "Using Projection Parameters");
    EXPECT_TRUE(surveyor.IsChecked(kUseDefaults));
    surveyor.Choose(kTabs, "Projection Parameters");
    surveyor.Picture("cscore-site-projection-parameters");
    EXPECT_FALSE(surveyor.IsVisible(kNoAdjustment));
    // The limits differ by axis: X accepts a million, while Z stops at 1000 either way. 1000.5 is
    // refused and -1000 is taken, so the limit itself is allowed.
    surveyor.Type(kTranslationX, "1000000");
    surveyor.Type(kTranslationZ, "1000.5");
    surveyor.ExpectMessage("Value entered is too high\nEnter a value between\n-1000 and 1000.");
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kTranslationZ));
    surveyor.Type(kTranslationZ, "-1000");
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(site).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_EQ(site->GetTransformation().m_TranslationX, 1e6);
  EXPECT_EQ(site->GetTransformation().m_TranslationZ, -1000);
  EXPECT_EQ(site->GetTransformation().GetOrigin(), (tVector3{4e6, 6e5, 4.9e6}));
}

TEST_F(SiteSheetTest, NoAdjustmentShowsTheIdentityKeepsWhatWasTypedAndStoresNone) {
  auto* site = AddSite("Quarry", gauss);
  // An adjustment is present from the start, so the LLH page opens with a translation of 1 and
  // ticking the switch later has something to remove.
  site->SetLlhAdjustment(tLlhAdjustment{{1, 2, 3}, {}, 1.00001});
  Open();
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Horizontal Adjustment");
    surveyor.Check(kNoAdjustment, false);
    surveyor.Type(kOriginNorth, "5000");
    // Ticking the switch shows the identity, with zero origin and scale 1, but the typed 5000 is
    // kept aside and returns when the tick is removed. What is stored depends on the switch at Ok,
    // so the record ends with an origin of 0.
    surveyor.Check(kNoAdjustment);
    EXPECT_EQ(surveyor.Text(kOriginNorth).toDouble(), 0);
    EXPECT_EQ(surveyor.Text(kScale).toDouble(), 1);
    surveyor.Check(kNoAdjustment, false);
    EXPECT_EQ(surveyor.Text(kOriginNorth).toDouble(), 5000);
    surveyor.Check(kNoAdjustment);
    surveyor.Choose(kTabs, "Vertical Adjustment");
    surveyor.Check(kNoAdjustment, false);
    surveyor.Type(kSlopeNorth, "0.6");
    surveyor.ExpectMessage("Value entered is too high\nEnter a value between\n-0.500000 and 0.500000.");
    surveyor.Ok();
    // The slope is limited to 0.5 either way and the end value counts as valid. It must survive
    // the move to the next tab and be stored by the final Ok.
    surveyor.Type(kSlopeNorth, "-0.5");
    surveyor.Choose(kTabs, "LLH Adjustment");
    EXPECT_EQ(surveyor.Text(kTranslationX).toDouble(), 1);
    surveyor.Check(kNoAdjustment);
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(site).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_EQ(site->m_Adjustment.m_OriginNorth, 0);
  EXPECT_EQ(site->m_Adjustment.m_Scale, 1);
  EXPECT_EQ(site->m_Adjustment.m_SlopeNorth, -0.5);
  // The LLH adjustment is removed altogether rather than stored as an identity, so a test for its
  // presence gives false.
  EXPECT_FALSE(site->GetLlhAdjustment());
}

TEST_F(SiteSheetTest, TheGroundScaleIsWorkedOutAtTheLocationAndTheTypedOneComesBack) {
  auto* site = AddSite("Quarry", gauss);
  // The typed scale is deliberately different from the computed 1 / 0.9996, about 1.0004, so the
  // script can tell which of the two the field shows.
  site->m_GroundScale = 1.0002;
  site->m_HasSiteLocation = true;
  site->m_SiteLatitude = 45 * kDegree;
  site->m_SiteLongitude = 9 * kDegree;
  Open();
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Location");
    EXPECT_TRUE(surveyor.IsChecked(kLocationDefined));
    EXPECT_TRUE(surveyor.IsChecked(kUseGround));
    surveyor.Check(kCompute);
    EXPECT_FALSE(surveyor.IsEnabled(kScale));
    // On the central meridian at the ellipsoid the grid scale is the zone's own.
    EXPECT_NEAR(surveyor.Text(kScale).toDouble(), 1 / 0.9996, 1e-6);
    surveyor.Check(kCompute, false);
    // The computed scale replaced the typed one only on the page, so removing the tick brings
    // 1.0002 back.
    EXPECT_EQ(surveyor.Text(kScale), "1.0002");
    surveyor.Check(kCompute);
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(site).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_TRUE(site->m_ComputeScaleFromLocation);
  // The stored value is held to a tighter tolerance than the text in the field, so the record must
  // carry the scale to more digits than the earlier check asked for.
  EXPECT_NEAR(site->m_GroundScale, 1 / 0.9996, 1e-9);

  // The site now computes its scale whenever it is edited. Halving the system's scale factor makes
  // the result 1 / 0.5 = 2, which is refused on Ok. The sheet stays open, so the script has to
  // cancel it.
  gauss->m_ScaleFactor = 0.5;
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Location");
    surveyor.ExpectMessage(kComputedScaleInvalid);
    surveyor.Ok();
    surveyor.Cancel();
  });
  EXPECT_EQ(EntryOf(site).Edit(false, document), framework::DialogResult::Cancel);
}

TEST_F(SiteSheetTest, ALocationThatCannotBeReadIsToldOfWhenTheScaleIsWorkedOut) {
  auto* site = AddSite("Quarry", gauss);
  Open();
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Location");
    surveyor.Check(kLocationDefined);
    surveyor.Check(kUseGround);
    // A single figure after the point is neither whole minutes nor minutes and seconds.
    surveyor.Type(kLatitude, "48.5");
    surveyor.Type(kLongitude, "9.0000E");
    surveyor.Type(kHeight, "400");
    // Ticking the switch with an unreadable latitude brings two messages one after the other. Both
    // are queued beforehand, in the order in which they appear.
    surveyor.ExpectMessage(kNotALatitude);
    surveyor.ExpectMessage(kNullEntry);
    surveyor.Check(kCompute);
    // Digits after the point are minutes, not a decimal fraction: 48.30N is 48 degrees 30 minutes,
    // which is the 48.5 degrees checked below.
    surveyor.Type(kLatitude, "48.30N");
    surveyor.Click(kComputeNow);
    // The point lies on the central meridian, where 1 / 0.9996 alone already puts the scale above
    // 1.
    EXPECT_GT(surveyor.Text(kScale).toDouble(), 1);
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(site).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_NEAR(site->m_SiteLatitude, 48.5 * kDegree, 1e-12);
  EXPECT_NEAR(site->m_SiteHeight, 400, 1e-9);
}

TEST_F(SiteSheetTest, ADatumOrGeoidOfItsOwnIsAskedForAndNoBringsBackTheSystems) {
  auto* site = AddSite("Quarry", gauss);
  Open();
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Datum");
    surveyor.Check(kUseDefaults, false);
    surveyor.Choose(kDatumName, "WGS 1984");
    surveyor.ExpectMessage(kDatumChangeWarning, framework::DialogResult::No);
    surveyor.Ok();
    // No restores the tick as well as the datum name, so the whole choice has to be made again
    // before it can be confirmed.
    EXPECT_TRUE(surveyor.IsChecked(kUseDefaults));
    EXPECT_EQ(surveyor.Text(kDatumName), "Old datum");
    surveyor.Check(kUseDefaults, false);
    surveyor.Choose(kDatumName, "WGS 1984");
    // The answer is queued before the change of tab, so a question raised on leaving the page
    // finds it ready.
    surveyor.ExpectMessage(kDatumChangeWarning, framework::DialogResult::Yes);
    surveyor.Choose(kTabs, "Geoid Model");
    surveyor.Check(kUseDefaults, false);
    surveyor.Choose(kGeoidMethod, "Constant Separation");
    surveyor.Type(kSeparation, "12");
    surveyor.ExpectMessage(kGeoidChangeWarning, framework::DialogResult::Yes);
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(site).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_EQ(site->GetOwnDatum()->GetName(), "WGS 1984");
  EXPECT_FALSE(site->GetGeoidFromZone());
  EXPECT_EQ(site->GetGeoidSeparation(), 12);
}

TEST_F(SiteSheetTest, GoingBackToTheSystemsGeoidIsAskedForAsAnyOtherGeoid) {
  auto* site = AddSite("Quarry", gauss);
  // Giving the site its own separation stops it from following the system's geoid, which is why
  // the switch is clear when the page opens.
  site->SetGeoidSeparation(12);
  Open();
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Geoid Model");
    EXPECT_FALSE(surveyor.IsChecked(kUseDefaults));
    EXPECT_EQ(surveyor.Text(kGeoidMethod), "Constant Separation");
    surveyor.Check(kUseDefaults);
    surveyor.ExpectMessage(kGeoidChangeWarning, framework::DialogResult::No);
    surveyor.Ok();
    // No brings back the constant method and the value 12, not just the switch.
    EXPECT_FALSE(surveyor.IsChecked(kUseDefaults));
    EXPECT_EQ(surveyor.Text(kGeoidMethod), "Constant Separation");
    EXPECT_EQ(surveyor.Text(kSeparation).toDouble(), 12);
    surveyor.Check(kUseDefaults);
    surveyor.ExpectMessage(kGeoidChangeWarning, framework::DialogResult::Yes);
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(site).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_TRUE(site->GetGeoidFromZone());
  // Returning to the system's geoid leaves the separation unset. It is neither 0 nor the old 12,
  // so callers must test it with IsSet.
  EXPECT_FALSE(IsSet(site->GetGeoidSeparation()));

  // A site that already follows its system is not asked again.
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Geoid Model");
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(site).Edit(false, document), framework::DialogResult::Ok);
}

}  // namespace
}  // namespace cscore
