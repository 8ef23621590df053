/*
 * Tests the property sheet of a coordinate system: its general page, its geoid page and the
 * projection page, whose fields and limits depend on the record's type. Tests create zones with
 * AddZone, fill in the projection values they need, call Open and then run Edit with a queued
 * script. A refused value keeps the sheet open, so one script can provoke a message, correct the
 * field and go on. Some tests edit a second record, or put a value into a record, after the first
 * Edit, each time with a fresh script.
 */
#include <numbers>

#include "cscore/editors/ui/editors_kit.h"
#include "cscore/editors/ui/zone/edit_zone_sheet.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/geoid_records.h"

namespace cscore {
namespace {

constexpr DialogId kSheetLayout{100};
constexpr ControlId kTabs{101};
constexpr ControlId kName{1001};
constexpr ControlId kDatum{1002};
constexpr ControlId kMethod{1005};
constexpr ControlId kExportName{1006};
constexpr ControlId kGeoidMethod{1021};
constexpr ControlId kGeoidModel{1019};
constexpr ControlId kSeparation{1024};
constexpr ControlId kCentralLatitude{1070};
constexpr ControlId kFalseNorthing{1009};
constexpr ControlId kScaleFactor{1012};
// 1018 is also the number of kRectify. The two belong to different projection pages, so the type
// of the zone decides which control is meant.
constexpr ControlId kHeightAboveGeoid{1018};
constexpr ControlId kNorthernParallel{1081};
constexpr ControlId kSouthernParallel{1083};
constexpr ControlId kFerroConstant{1109};
constexpr ControlId kNorthPole{1016};
constexpr ControlId kSouthPole{1017};
constexpr ControlId kAzimuthAtCentre{1020};
constexpr ControlId kAzimuthAtEquator{1077};
constexpr ControlId kFalseEasting{1010};
constexpr ControlId kRectify{1018};
constexpr TextId kNameTaken{168};
constexpr TextId kNoDatums{313};
constexpr TextId kNotANumber{235};

constexpr double kDegree = std::numbers::pi / 180;

/// A database with the program's WGS 1984 method, a Molodensky datum, two geoid grids and two groups.
class ZoneSheetTest : public EditorsTest {
 protected:
  ZoneSheetTest() {
    auto* wgs84 = Add(std::make_unique<tEllipsoidRecord>(SystemIdentity("WGS 1984", 1), 6378137.0, 6356752.314245));
    Add(std::make_unique<tNoDatumConversionRecord>(tDatumIdentity{SystemIdentity("WGS 1984", 2), true, wgs84}));
    datum = Add(std::make_unique<tMolodenskyRecord>(tDatumIdentity{UserIdentity("Old datum"), true, wgs84},
                                                    tMolodenskyRecord::kLocalToWgs84, tVector3{582, 105, 414}));
    egm96 = Add(std::make_unique<tGeoidGridRecord>(UserIdentity("EGM96 (Global)"), "egm96.ggf"));
    // A second grid gives the new-system test a real choice: the sheet must pick EGM96 although
    // Alps comes first in the alphabet.
    Add(std::make_unique<tGeoidGridRecord>(UserIdentity("Alps"), "alps.ggf"));
    europe = Add(std::make_unique<tZoneGroupRecord>(UserIdentity("Europe"), tAziParameters()));
    africa = Add(std::make_unique<tZoneGroupRecord>(UserIdentity("Africa"), tAziParameters()));
  }

  // Makes a zone of the given type on the old datum, in Europe unless another group is passed. It
  // sets no projection values, so a test that closes the sheet with Ok must fill them in or type
  // them. An empty name makes the zone count as new.
  template <class Kind>
  Kind* AddZone(const QString& name, tZoneGroupRecord* group = nullptr) {
    auto zone = std::make_unique<Kind>();
    zone->SetName(name);
    zone->SetExportName(name.toLatin1());
    zone->SetZoneGroup(group ? group : europe);
    zone->SetDatum(datum);
    return Add(std::move(zone));
  }

  tMolodenskyRecord* datum = nullptr;
  tGeoidGridRecord* egm96 = nullptr;
  tZoneGroupRecord* europe = nullptr;
  tZoneGroupRecord* africa = nullptr;
};

TEST_F(ZoneSheetTest, ANewSystemStartsOnWgs84InTheDefaultUnitsWithTheWorldGeoid) {
  auto* zone = AddZone<tTransverseMercatorZoneRecord>("");
  // AddZone always sets the old datum. It is removed so that the sheet has to choose one itself.
  zone->SetDatum(nullptr);
  // The application's default unit is what a new system takes over, and the value typed for the
  // false easting below is read in it.
  GetAppManager().SetDistanceUnit(7, false);
  Open();
  surveyor.Expect(kSheetLayout, [&] {
    EXPECT_EQ(surveyor.Text(kDatum), "WGS 1984");
    EXPECT_EQ(surveyor.Entries(kDatum), (QStringList{"None", "Old datum", "WGS 1984"}));
    EXPECT_EQ(surveyor.Text(kMethod), "No datum transformation");
    surveyor.Type(kName, "UTM 32");
    surveyor.Next();
    EXPECT_EQ(surveyor.Text(kGeoidMethod), "Geoid Grid Model");
    EXPECT_EQ(surveyor.Text(kGeoidModel), "EGM96 (Global)");
    // The separation field belongs to the constant method, so it is locked while a grid model is
    // selected.
    EXPECT_FALSE(surveyor.IsEnabled(kSeparation));
    surveyor.Picture("cscore-zone-geoid");
    surveyor.Next();
    surveyor.Picture("cscore-zone-transverse-mercator");
    surveyor.Type(kCentralLatitude, "0");
    surveyor.Type(ControlId{1072}, "9");
    surveyor.Type(kFalseNorthing, "0");
    // Typed in US survey feet: 1640416.667 * 1200 / 3937 is about 500000.0001 metres. The rounding
    // in the third decimal is why the check below allows a millimetre.
    surveyor.Type(ControlId{1010}, "1640416.667");
    surveyor.Type(kScaleFactor, "0.9996");
    surveyor.Next();
    surveyor.Finish();
  });
  EXPECT_EQ(EntryOf(zone).Edit(false, document), framework::DialogResult::Ok);
  // This is application-wide state, so it is set back for the tests that follow.
  GetAppManager().SetDistanceUnit(0, false);
  EXPECT_EQ(zone->GetName(), "UTM 32");
  // Only the name was typed. The export name is filled in from it.
  EXPECT_EQ(zone->GetExportName(), "UTM 32");
  EXPECT_EQ(zone->GetDatum()->GetName(), "WGS 1984");
  EXPECT_EQ(zone->GetGeoid(), egm96);
  EXPECT_EQ(zone->GetDefaultParameters().GetHorizontalUnit(), 7);
  EXPECT_NEAR(zone->m_CentralLongitude, 9 * kDegree, 1e-12);
  EXPECT_NEAR(zone->m_FalseEasting, 500000, 1e-3);
  EXPECT_EQ(zone->m_ScaleFactor, 0.9996);
}

TEST_F(ZoneSheetTest, NamesAreUniqueOnlyWithinTheGroupAndNoneHandsTheDatumToTheSites) {
  auto* zone = AddZone<tTransverseMercatorZoneRecord>("Gauss");
  AddZone<tTransverseMercatorZoneRecord>("Other");
  // The same name in another group is no clash, so the script may rename Gauss to Cape. "Other" in
  // the same group is refused.
  AddZone<tTransverseMercatorZoneRecord>("Cape", africa);
  auto* site = Add(std::make_unique<tZoneBasedSiteRecord>(tSiteRecordData{.m_Identity = UserIdentity("Quarry")}, zone,
                                                          true, tSiteAdjustmentParameters()));
  Open();
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Type(kName, "Other");
    surveyor.ExpectMessage(kNameTaken);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kName));
    surveyor.Type(kName, "Cape");
    // The export name differs from "Other" only in letter case and is accepted.
    surveyor.Type(kExportName, "OTHER");
    surveyor.Choose(kDatum, "None");
    EXPECT_FALSE(surveyor.IsEnabled(kMethod));
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(zone).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_EQ(zone->GetName(), "Cape");
  EXPECT_EQ(zone->GetDatum(), nullptr);
  // The site had no datum of its own and followed the system. When the system drops its datum, the
  // site receives the old one, so its positions keep their reference.
  EXPECT_EQ(site->GetOwnDatum(), datum);
}

TEST_F(ZoneSheetTest, AnotherGeoidMethodClearsTheSeparationAndAForeignGeoidDisablesThePage) {
  auto* zone = AddZone<tTransverseMercatorZoneRecord>("Gauss");
  zone->SetGeoidSeparation(42.5);
  auto* foreign = AddZone<tTransverseMercatorZoneRecord>("Foreign");
  foreign->SetGeoid(&SharedNoGeoidRecord());
  Open();
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Geoid Model");
    EXPECT_EQ(surveyor.Text(kGeoidMethod), "Constant Separation");
    EXPECT_EQ(surveyor.Text(kSeparation), "42.5");
    surveyor.Choose(kGeoidMethod, "Geoid Grid Model");
    // Switching to the grid model discards the 42.5, and switching back does not restore it. That
    // is why the next Ok complains about an empty field.
    EXPECT_EQ(surveyor.Text(kSeparation), "");
    surveyor.Choose(kGeoidMethod, "Constant Separation");
    surveyor.ExpectMessage("Null Entries are not permitted");
    surveyor.Ok();
    surveyor.Type(kSeparation, "41");
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(zone).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_EQ(zone->GetGeoidSeparation(), 41);

  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Geoid Model");
    // The shared record is not among the geoids of this database, so the page has nothing to
    // select. It shows an empty method and locks all three controls.
    EXPECT_EQ(surveyor.Text(kGeoidMethod), "");
    EXPECT_FALSE(surveyor.IsEnabled(kGeoidMethod));
    EXPECT_FALSE(surveyor.IsEnabled(kGeoidModel));
    EXPECT_FALSE(surveyor.IsEnabled(kSeparation));
    surveyor.Cancel();
  });
  EXPECT_EQ(EntryOf(foreign).Edit(false, document), framework::DialogResult::Cancel);
}

TEST_F(ZoneSheetTest, WithoutAVisibleDatumTheSheetClosesAtOnce) {
  auto* zone = AddZone<tTransverseMercatorZoneRecord>("Gauss");
  Open();
  // Every datum group is hidden, so the list would have nothing to offer. No script is queued
  // because the sheet never gets as far as taking input: the message appears and Edit returns
  // Cancel.
  for (const auto& group : document.GetDatumGroups()) group->SetHidden(true);
  surveyor.ExpectMessage(kNoDatums);
  EXPECT_EQ(EntryOf(zone).Edit(false, document), framework::DialogResult::Cancel);
}

TEST_F(ZoneSheetTest, TwoParallelsAreHeldInOrderAndApartAndOneParallelOffTheEquator) {
  auto* lambert = AddZone<tLambertTwoParallelZoneRecord>("Lambert");
  lambert->m_CentralLatitude = 35 * kDegree;
  lambert->m_CentralLongitude = 0;
  lambert->m_FalseNorthing = 0;
  lambert->m_FalseEasting = 0;
  // The parallels are stored the wrong way round on purpose, 30 north of 40, so that the first Ok
  // has an order to refuse.
  lambert->m_NorthernParallel = 30 * kDegree;
  lambert->m_SouthernParallel = 40 * kDegree;
  auto* single = AddZone<tLambertOneParallelZoneRecord>("Single");
  single->m_CentralLatitude = 0;
  single->m_CentralLongitude = 0;
  single->m_FalseNorthing = 0;
  single->m_FalseEasting = 0;
  Open();
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Projection");
    surveyor.Picture("cscore-zone-lambert");
    // The lower limit in the message is the southern parallel now in the sheet, so the northern
    // one must be at least 40 degrees.
    surveyor.ExpectMessage(
        QString::fromUtf8("Value entered is too low\nEnter a value between\n40°00'00\"N and 90°00'00\"N."));
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kNorthernParallel));
    surveyor.Type(kSouthernParallel, "-30");
    // Parallels at -30 and 30 lie symmetrically about the equator. The cone constant is then zero
    // and the cone becomes a cylinder, so the northern parallel may not be the negative of the
    // southern one.
    surveyor.ExpectMessage(
        QString::fromUtf8("Value entered is not valid\nPlease enter a value other than\n"
                          "30°00'00\"N."));
    surveyor.Ok();
    surveyor.Type(kSouthernParallel, "20");
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(lambert).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_NEAR(lambert->m_SouthernParallel, 20 * kDegree, 1e-12);

  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Projection");
    // With a single parallel the cone constant is the sine of its latitude. At the equator that is
    // zero, so this one value is excluded rather than a range.
    surveyor.ExpectMessage(
        QString::fromUtf8("Value entered is not valid\nPlease enter a value other than\n"
                          "0°00'00\"N."));
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kCentralLatitude));
    surveyor.Cancel();
  });
  EXPECT_EQ(EntryOf(single).Edit(false, document), framework::DialogResult::Cancel);
}

TEST_F(ZoneSheetTest, APlaneZoneTellsOfTheFalseOriginBeforeTheHeights) {
  auto* plane = AddZone<tPlaneZoneRecord>("Plane");
  for (double* value : {&plane->m_CentralLatitude, &plane->m_CentralLongitude, &plane->m_HeightAboveEllipsoid,
                        &plane->m_RotationAboutOrigin, &plane->m_FalseEasting}) {
    *value = 0;
  }
  // Two values are out of range at once: the height of 20000 against a limit of 10000, and the
  // false northing of 3e7 against 2e7. Each Ok reports only one of them, and the northing must
  // come first.
  plane->m_HeightAboveGeoid = 20000;
  plane->m_FalseNorthing = 3e7;
  Open();
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Projection");
    surveyor.ExpectMessage("Value entered is too high\nEnter a value between\n-20000000 and 20000000.");
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kFalseNorthing));
    surveyor.Type(kFalseNorthing, "0");
    surveyor.ExpectMessage("Value entered is too high\nEnter a value between\n-10000 and 10000.");
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kHeightAboveGeoid));
    surveyor.Cancel();
  });
  EXPECT_EQ(EntryOf(plane).Edit(false, document), framework::DialogResult::Cancel);
}

TEST_F(ZoneSheetTest, ThePoleTheFerroConstantAndTheRsoAzimuthOpenAsStored) {
  auto* polar = AddZone<tPolarStereographicZoneRecord>("Antarctic");
  // The pole is stored as a latitude of -90 or 90 degrees, and the page shows it as a choice of
  // two buttons.
  polar->m_CentralLatitude = -90 * kDegree;
  polar->m_CentralLongitude = 0;
  polar->m_FalseNorthing = 2e6;
  polar->m_FalseEasting = 2e6;
  auto* krovak = AddZone<tKrovakZoneRecord>("");
  auto* rso = AddZone<tObliqueMercatorAngleZoneRecord>("Borneo");
  Open();
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Projection");
    EXPECT_TRUE(surveyor.IsChecked(kSouthPole));
    surveyor.Click(kNorthPole);
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(polar).Edit(false, document), framework::DialogResult::Ok);
  // The button stores exactly a quarter turn, so the comparison needs no tolerance.
  EXPECT_EQ(polar->m_CentralLatitude, std::numbers::pi / 2);

  // The record holds 0, yet the page offers 17 degrees 40 minutes east, the usual offset of the
  // Ferro meridian. The two Next calls pass the general and geoid pages to get there.
  krovak->m_FerroConstant = 0;
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Type(kName, "Krovak");
    surveyor.Type(kExportName, "Krovak");
    surveyor.Next();
    surveyor.Next();
    EXPECT_EQ(surveyor.Text(kFerroConstant), QString::fromUtf8("17°40'00\"E"));
    surveyor.Cancel();
  });
  EXPECT_EQ(EntryOf(krovak).Edit(false, document), framework::DialogResult::Cancel);

  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Projection");
    surveyor.Picture("cscore-zone-rso");
    // Nothing was set on this record, so the buttons show the state that a freshly made zone
    // starts with.
    EXPECT_TRUE(surveyor.IsChecked(kAzimuthAtEquator));
    EXPECT_FALSE(surveyor.IsChecked(kAzimuthAtCentre));
    surveyor.Cancel();
  });
  EXPECT_EQ(EntryOf(rso).Edit(false, document), framework::DialogResult::Cancel);
}

TEST_F(ZoneSheetTest, AnRsoChoiceMadeWhileAFieldCannotBeReadTellsOfTheField) {
  auto* rso = AddZone<tObliqueMercatorAngleZoneRecord>("Borneo");
  rso->m_CentralLatitude = 4 * kDegree;
  rso->m_CentralLongitude = 115 * kDegree;
  rso->m_Azimuth = 53 * kDegree;
  rso->m_FalseNorthing = 0;
  rso->m_FalseEasting = 0;
  rso->m_ScaleFactor = 0.99984;
  Open();
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Projection");
    // The third character is the letter O, not a zero, so the text can't be read as a number.
    surveyor.Type(kFalseEasting, "59O000");
    surveyor.ExpectMessage(kNotANumber);
    // Ticking the box makes the page read its fields, which brings the message straight away
    // instead of at Ok. The tick itself survives, so after the easting is corrected it need not be
    // set again.
    surveyor.Check(kRectify);
    surveyor.Type(kFalseEasting, "590000");
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(rso).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_EQ(rso->m_FalseEasting, 590000);
  EXPECT_TRUE(rso->m_Rectified);
}

TEST_F(ZoneSheetTest, ADoubleStereographicScaleStaysNearOne) {
  auto* zone = AddZone<tDoubleStereographicZoneRecord>("Double");
  auto* mercator = AddZone<tTransverseMercatorZoneRecord>("Wide");
  // The list type is spelled out because the two pointers have different types, from which no
  // common element type could be deduced.
  for (tFiveParameterZoneRecord* five : std::initializer_list<tFiveParameterZoneRecord*>{zone, mercator}) {
    five->m_CentralLatitude = five->m_CentralLongitude = five->m_FalseNorthing = five->m_FalseEasting = 0;
    // 1.3 lies above the 1.25 allowed for the double stereographic projection but is valid for the
    // transverse Mercator one, so the same number shows that the limit depends on the projection.
    five->m_ScaleFactor = 1.3;
  }
  Open();
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Projection");
    surveyor.ExpectMessage("Value entered is too high\nEnter a value between\n0.750000 and 1.250000.");
    surveyor.Ok();
    surveyor.Type(kScaleFactor, "1.2");
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(zone).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_EQ(zone->m_ScaleFactor, 1.2);
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Choose(kTabs, "Projection");
    // The same 1.3 passes here, so no message is queued before Ok.
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(mercator).Edit(false, document), framework::DialogResult::Ok);
}

}  // namespace
}  // namespace cscore
