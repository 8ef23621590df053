#include "corvane/coordsys/ui/keyin_wizard.h"

#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/projection_record_selection.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/ui/controls/list_ctrl.h"
#include "support/program/coordinate_system_screen.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using geodesy::ToRadians;
using testing::Contains;

constexpr ControlId kKeyIn{580};
constexpr DialogId kProjectionWizard{20576};
constexpr ControlId kZoneGroups{1579};
constexpr ControlId kZones{2513};
constexpr ControlId kDatums{752};

constexpr DialogId kTypesPage{267};
constexpr DialogId kZonePage{268};
constexpr DialogId kObliqueMercatorPage{276};
constexpr DialogId kEllipsoidPage{269};
constexpr DialogId kSummaryPage{274};
constexpr ControlId kProjectionType{1615};
constexpr ControlId kDatumKind{1616};
constexpr ControlId kOriginLatitude{1617};
constexpr ControlId kOriginLongitude{1618};
constexpr ControlId kFirstFalseOrigin{1619};
constexpr ControlId kSecondFalseOrigin{1620};
constexpr ControlId kFirstParameter{1621};
constexpr ControlId kSecondParameter{1622};
constexpr ControlId kFirstParameterLabel{1627};
constexpr ControlId kKeyedEllipsoid{1630};
constexpr ControlId kSemiMajorAxis{1632};
constexpr ControlId kSecondKind{1633};
constexpr ControlId kSecondValue{1634};
constexpr ControlId kShiftX{1642};
constexpr ControlId kShiftY{1643};
constexpr ControlId kShiftZ{1636};
constexpr ControlId kRotationX{1650};
constexpr ControlId kRotationY{1651};
constexpr ControlId kRotationZ{1652};
constexpr ControlId kScalePpm{1645};
constexpr ControlId kSummary{1187};

constexpr DialogId kSavePrompt{2152};
constexpr DialogId kNamePrompt{2168};
constexpr ControlId kRecordName{1596};
constexpr ControlId kNewGroup{1592};
constexpr ControlId kNewGroupName{1594};
constexpr ControlId kName{1719};

constexpr TextId kAdoptedZone{3918};
constexpr TextId kNotAbove{5878};

/// 47 N 4 E, 200 m above WGS 1984, on the keyed zone: from PROJ's pipeline of cart on WGS84, helmert +x=1.2 +y=-0.8
/// +z=0.5 +rx=0.3 +ry=-0.2 +rz=0.1 +s=1.5 +convention=coordinate_frame, inverse cart on a=6378388 rf=297, and lcc
/// +lat_0=46.5 +lon_0=3 +lat_1=44 +lat_2=49 +x_0=700000 +y_0=6600000 on the same ellipsoid.
constexpr double kEasting = 775990.3950;
constexpr double kNorthing = 6656097.6876;

/// The summary's lines as "label = value".
QStringList SummaryLines(const test::Surveyor& surveyor) {
  QStringList lines;
  const auto* list = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kSummary));
  EXPECT_TRUE(list);
  for (int row = 0; list && row < list->GetItemCount(); ++row) {
    lines += list->GetItemText(row, 0) + " = " + list->GetItemText(row, 1);
  }
  return lines;
}

class KeyInWizard : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(test::OpenCurrentDatabase(), ResultCode::Ok);
    CProjectionRecordSelection::GetRememberedSelection() = {};
    engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
    CMorwickProjectionRecord zone = test::RecordsOf(test::Utm32());
    ASSERT_EQ(zone.SetZoneGroupName("Zone 32", "UTM"), ResultCode::Ok);
    ASSERT_EQ(database.AddRecordToDatabase(zone.GetRecord()), ResultCode::Ok);
    ASSERT_EQ(database.SaveDatabase(), ResultCode::Ok);
  }

  /// Opens the projection wizard as the surveyor does, from Choose on the plane page of the coordinate system screen;
  /// the script must close it.
  void RunProjectionWizard(const test::Surveyor::Script& script) {
    test::OpenFromTheCoordinateSystemScreen(surveyor, test::kChooseZone, kProjectionWizard, script);
  }

  /// Opens the key-in wizard from Key in on the projection wizard, which starts it from the zone chosen there, under
  /// the script; `after` runs on the projection wizard once the key-in is done, and must close it.
  void KeyInFromTheProjectionWizard(const test::Surveyor::Script& script, const test::Surveyor::Script& after) {
    RunProjectionWizard([&] {
      surveyor.Expect(kTypesPage, script);
      surveyor.Click(kKeyIn);
      after();
    });
  }

  /// A length as the surveyor types it in the job's distance unit.
  [[nodiscard]] QString Length(double metres) const { return QString::number(metres * m_unitsPerMetre, 'f', 7); }

  /// A Lambert zone with two parallels on a keyed ellipsoid and a keyed seven-parameter datum, its lengths typed in
  /// the job's distance unit.
  void KeyInLambertZone() {
    surveyor.Choose(kProjectionType, 2);
    surveyor.Choose(kDatumKind, 2);
    surveyor.Picture("keyin_types");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kZonePage));
    EXPECT_EQ(surveyor.Text(kFirstParameterLabel), "Northern parallel");
    surveyor.Type(kOriginLatitude, "46 30 00");
    surveyor.Type(kOriginLongitude, "3 00 00");
    surveyor.Type(kFirstFalseOrigin, Length(6600000));
    surveyor.Type(kSecondFalseOrigin, Length(700000));
    surveyor.Type(kFirstParameter, "44 00 00");
    surveyor.Type(kSecondParameter, "49 00 00");
    surveyor.Picture("keyin_zone");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kEllipsoidPage));
    surveyor.Click(kKeyedEllipsoid);
    surveyor.Type(kSemiMajorAxis, Length(6378388));
    surveyor.Choose(kSecondKind, "Inverse flattening");
    surveyor.Type(kSecondValue, "1");
    surveyor.ExpectMessage(kNotAbove);
    surveyor.Next();
    surveyor.Type(kSecondValue, "297");
    surveyor.Next();
    for (const auto& [field, metres] : {std::pair{kShiftX, 1.2}, {kShiftY, -0.8}, {kShiftZ, 0.5}}) {
      surveyor.Type(field, Length(metres));
    }
    surveyor.Next();
    for (const auto& [field, value] :
         {std::pair{kRotationX, "0.3"}, {kRotationY, "-0.2"}, {kRotationZ, "0.1"}, {kScalePpm, "1.5"}}) {
      surveyor.Type(field, value);
    }
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSummaryPage));
  }

  void ExpectOnKeyedZone() {
    job.AddGeodeticPoint("P", {ToRadians(47), ToRadians(4), 200});
    EXPECT_NEAR(job.Point("P").GetGridLocation().x, kEasting, 1e-3);
    EXPECT_NEAR(job.Point("P").GetGridLocation().y, kNorthing, 1e-3);
  }

  /// Of the job's distance unit.
  double m_unitsPerMetre = 1;
  test::Surveyor surveyor;
  JobBuilder job;
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  CCoordinateSystemSelect& database = CCoordinateSystemSelect::Instance();
};

TEST_F(KeyInWizard, AKeyedLambertZoneIsStoredUnderItsNamesAndConvertsLikeProj) {
  RunProjectionWizard([&] {
    surveyor.Expect(kTypesPage, [&] {
      KeyInLambertZone();
      EXPECT_THAT(SummaryLines(surveyor), Contains("Scale (ppm) = 1.5000"));
      surveyor.Picture("keyin_summary");
      surveyor.Expect(kSavePrompt, [&] {
        surveyor.Type(kRecordName, "Lambert keyed");
        surveyor.Check(kNewGroup);
        surveyor.Type(kNewGroupName, "Keyed");
        surveyor.Ok();
      });
      surveyor.Expect(kNamePrompt, [&] {
        surveyor.Type(kName, "Keyed datum");
        surveyor.Ok();
      });
      surveyor.Expect(kNamePrompt, [&] {
        surveyor.Type(kName, "Keyed ellipsoid");
        surveyor.Ok();
      });
      surveyor.Finish();
    });
    surveyor.Click(kKeyIn);
    EXPECT_EQ(surveyor.Text(kZoneGroups), "Keyed");
    EXPECT_EQ(surveyor.Text(kZones), "Lambert keyed");
    EXPECT_EQ(surveyor.Text(kDatums), "Keyed datum");
    surveyor.Finish();
  });
  ASSERT_TRUE(engine.IsTransformerReady());
  EXPECT_EQ(engine.GetZoneName(), "Lambert keyed");
  EXPECT_EQ(engine.GetEllipsoidName(), "Keyed ellipsoid");
  ExpectOnKeyedZone();
  job.Reopen();
  EXPECT_NEAR(job.Point("P").GetGridLocation().x, kEasting, 1e-3);
  // The database keeps the zone with its datum and ellipsoid when it is read again.
  database.CloseDatabase();
  ASSERT_EQ(database.LoadDatabase(CCoordinateSystemSelect::Messages::Quiet), ResultCode::Ok);
  ASSERT_EQ(database.FindZoneInGroup("Keyed", "Lambert keyed"), ResultCode::Ok);
  const CMorwickProjectionRecord stored(database.GetAddRefInterface());
  EXPECT_EQ(stored.GetDatumName(), "Keyed datum");
  EXPECT_NEAR(stored.GetEllipsoidAxes()->inverseFlattening, 297, 1e-9);

  // Keyed in again, the stored zone is adopted whatever it is called now.
  KeyInFromTheProjectionWizard(
      [&] {
        KeyInLambertZone();
        surveyor.Expect(kSavePrompt, [&] {
          surveyor.Type(kRecordName, "Another name");
          surveyor.Ok();
        });
        surveyor.Expect(kNamePrompt, [&] {
          surveyor.Type(kName, "Another datum");
          surveyor.Ok();
        });
        surveyor.Expect(kNamePrompt, [&] {
          surveyor.Type(kName, "Another ellipsoid");
          surveyor.Ok();
        });
        surveyor.ExpectMessage(kAdoptedZone);
        surveyor.Finish();
      },
      [&] {
        EXPECT_EQ(surveyor.Text(kZones), "Lambert keyed");
        EXPECT_EQ(surveyor.Text(kZoneGroups), "Keyed");
        surveyor.Cancel();
      });
  EXPECT_FALSE(database.ZoneInGroupExists("UTM", "Another name"));
}

TEST_F(KeyInWizard, AZoneOnADatabaseDatumSkipsTheEllipsoidAndAsksOnlyForItsName) {
  // Key in starts from UTM zone 32, chosen in the projection wizard.
  CCvanProjectionRecord record;
  KeyInFromTheProjectionWizard(
      [&] {
        surveyor.Choose(kProjectionType, 4);
        surveyor.Next();
        EXPECT_TRUE(surveyor.IsVisible(kSecondParameter));
        surveyor.Type(kSecondParameter, "53 18 56.9537");
        surveyor.Next();
        ASSERT_TRUE(surveyor.IsOpen(kObliqueMercatorPage));
        surveyor.Next();
        EXPECT_EQ(surveyor.Text(kDatums), "WGS 1984");
        surveyor.Next();
        ASSERT_TRUE(surveyor.IsOpen(kSummaryPage));
        // Azimuths at the equator and origins at the centre are different codes with different
        // words.
        EXPECT_THAT(SummaryLines(surveyor), Contains("Azimuth at = At the equator"));
        EXPECT_THAT(SummaryLines(surveyor), Contains("Origin = At the equator"));
        surveyor.Back();
        surveyor.Back();
        ASSERT_TRUE(surveyor.IsOpen(kObliqueMercatorPage));
        surveyor.Next();
        surveyor.Next();
        surveyor.Expect(kSavePrompt, [&] {
          surveyor.Type(kRecordName, "Skewed");
          surveyor.Ok();
        });
        record = dynamic_cast<CProjectionKeyInWizard&>(surveyor.Front()).m_record;
        surveyor.Finish();
      },
      [&] { surveyor.Cancel(); });
  EXPECT_EQ(record.m_wZoneType, ZoneType::ObliqueMercatorAngle);
  EXPECT_EQ(record.m_wDatumType, DatumType::NoDatum);
  ASSERT_TRUE(database.ZoneInGroupExists("UTM", "Skewed"));
  ASSERT_EQ(database.FindZoneInGroup("UTM", "Skewed"), ResultCode::Ok);
  const CMorwickProjectionRecord stored(database.GetAddRefInterface());
  EXPECT_EQ(stored.GetDatumName(), "WGS 1984");
}

TEST_F(KeyInWizard, WithNothingToStartFromAPlainTransverseMercatorZoneIsKeyed) {
  ASSERT_EQ(database.DeleteZone("UTM", "Zone 32"), ResultCode::Ok);
  RunProjectionWizard([&] {
    surveyor.Expect(kTypesPage, [&] {
      EXPECT_EQ(surveyor.Text(kProjectionType), "Transverse Mercator");
      surveyor.Next();
      EXPECT_EQ(surveyor.Text(kFirstParameter), "1.0");
      EXPECT_FALSE(surveyor.IsVisible(kSecondParameter));
      surveyor.Cancel();
    });
    surveyor.Click(kKeyIn);
    surveyor.Cancel();
  });
}

TEST_F(KeyInWizard, AZoneKeyedInASurveyFeetJobTakesItsLengthsInSurveyFeet) {
  GetSettings().SetSurveyUnits(DistanceUnit::UsSurveyFeet);
  m_unitsPerMetre = 3937.0 / 1200;
  RunProjectionWizard([&] {
    surveyor.Expect(kTypesPage, [&] {
      KeyInLambertZone();
      surveyor.Expect(kSavePrompt, [&] {
        surveyor.Type(kRecordName, "Lambert in feet");
        surveyor.Check(kNewGroup);
        surveyor.Type(kNewGroupName, "Feet");
        surveyor.Ok();
      });
      for (const char* name : {"Feet datum", "Feet ellipsoid"}) {
        // The prompt comes after the loop has ended, so the script keeps its own copy of the name.
        surveyor.Expect(kNamePrompt, [&, name] {
          surveyor.Type(kName, name);
          surveyor.Ok();
        });
      }
      surveyor.Finish();
    });
    surveyor.Click(kKeyIn);
    surveyor.Finish();
  });
  ASSERT_TRUE(engine.IsTransformerReady());
  const auto zone = engine.GetRecord().GetZoneParameters(GridFileCheck::Off);
  ASSERT_TRUE(zone);
  EXPECT_NEAR(zone->falseNorthing, 6600000, 1e-6);
  EXPECT_NEAR(zone->falseEasting, 700000, 1e-6);
  ExpectOnKeyedZone();
}

}  // namespace
}  // namespace corvane
