#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/TransverseMercatorExact.hpp>

#include <limits>
#include <numbers>
#include <optional>

#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/records/record_wrapper.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_level_records.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/frame/command_table.h"
#include "corvane/gnss/ui/gnss_commands.h"
#include "corvane/gnss/ui/survey/gps_control_checkpoint.h"
#include "corvane/gnss/ui/survey/gps_control_occupy.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "placed_receiver.h"
#include "rtk/records/input_data.h"
#include "support/program/coordinate_systems.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr ControlId kControlCollection{32849};
constexpr DialogId kSolutionDialog{1898};
constexpr DialogId kOccupation{1931};
constexpr DialogId kCheckMeasurement{1955};
constexpr ControlId kControlPoint{538};
constexpr ControlId kMeasure{462};
constexpr ControlId kCheck{817};
constexpr ControlId kStore{807};
constexpr ControlId kUseVertical{507};
constexpr ControlId kUseHorizontal{814};
constexpr ControlId kElevationDifference{829};
constexpr TextId kPartnerExists{7048};
constexpr TextId kMeasureControl{6602};
constexpr TextId kPointNotStored{8931};

/// Where the rover stands: in UTM zone 32.
constexpr LatLngHt kHere{0.9, 0.15, 50};
/// The base stands straight above the rover, so that the points measured against it lie where the rover stands.
constexpr double kBaseAbove = 10;
constexpr LatLngHt kBase{kHere.latitude, kHere.longitude, kHere.height + kBaseAbove};

/// GNSS control points, measured and checked on the control points screen of its command, against a base in the
/// job.
class ControlCollection : public PlacedReceiverTest {
 protected:
  explicit ControlCollection(bool withProjection = true) : PlacedReceiverTest(withProjection) {
    rover->m_position = kHere;
    RecordRoverAndBase(kBase);
    rover->m_vector = VectorDown(kBase, kBaseAbove);
    RegisterGnssCommands(commands);
  }

  /// Stands the rover that much higher, as its receiver and the base see it.
  void RaiseRover(double up) {
    rover->m_position.height += up;
    rover->m_vector = VectorDown(kBase, kBaseAbove - up);
  }

  /// The grid place of the rover's position, through the job's coordinate system.
  CLocation GridHere() {
    CRtkPositionOutputData position;
    position.m_position = kHere;
    return *ComputeGridOfPosition(job.GetCurrentSetup(), position);
  }

  /// How far on the earth a grid place of the zone lies from the rover, by GeographicLib's exact transverse Mercator
  /// (UTM zone 32 north) and its geodesic on WGS 1984.
  static double GroundDistanceFromHere(const CLocation& grid) {
    constexpr double kCentralMeridian = 9;
    constexpr double kFalseEasting = 500000;
    double latitude = 0;
    double longitude = 0;
    GeographicLib::TransverseMercatorExact::UTM().Reverse(kCentralMeridian, grid.x - kFalseEasting, grid.y, latitude,
                                                          longitude);
    double distance = 0;
    GeographicLib::Geodesic::WGS84().Inverse(latitude, longitude, kHere.latitude * 180 / std::numbers::pi,
                                             kHere.longitude * 180 / std::numbers::pi, distance);
    return distance;
  }

  /// A grid place that far east and north of the rover, with that elevation.
  CLocation NearHere(double east, double north, double elevation) {
    const CLocation here = GridHere();
    return {here.x + east, here.y + north, elevation};
  }

  /// Runs the command under the script, which works its screen; the screen is then left.
  void OnTheScreen(const ::test::Surveyor::Script& script) {
    surveyor.Expect(kSolutionDialog, [&] {
      script();
      surveyor.Cancel();
    });
    commands.Run(kControlCollection);
  }

  void ChooseControlPoint(const QString& name) {
    surveyor.Type(kControlPoint, name);
    ::test::Surveyor::WaitUntil([&] { return surveyor.Text(kControlPoint) == name; });
    ::test::Surveyor::Settle();
  }

  /// Measures the control point from the screen. A point with a partner is asked about, and `partner` answers:
  /// Yes averages, No replaces. The script works the occupation and must close it; `told`, where given, expects what
  /// the store then tells.
  void Occupy(const QString& name, std::optional<DialogResult> partner, const ::test::Surveyor::Script& occupation,
              const ::test::Surveyor::Script& told = {}) {
    OnTheScreen([&] {
      ChooseControlPoint(name);
      if (partner) {
        surveyor.ExpectMessage(kPartnerExists, *partner);
      } else {
        surveyor.ExpectMessage(kMeasureControl);
      }
      surveyor.Expect(kOccupation, occupation);
      if (told) told();
      surveyor.Click(kMeasure);
    });
  }

  /// Checks the control point from the screen; the script works the check and must close it.
  void CheckPoint(const QString& name, const ::test::Surveyor::Script& check) {
    OnTheScreen([&] {
      ChooseControlPoint(name);
      surveyor.Expect(kCheckMeasurement, check);
      surveyor.Click(kCheck);
    });
  }

  void WaitForPosition() {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
  }

  /// Waits for a position, leaves the uses as the surveyor sets them and stores it.
  ::test::Surveyor::Script StoreUsing(bool horizontal, bool vertical) {
    return [this, horizontal, vertical] {
      WaitForPosition();
      surveyor.Check(kUseHorizontal, horizontal);
      surveyor.Check(kUseVertical, vertical);
      surveyor.Click(kStore);
    };
  }

  /// Stores the measurement. Where `answer` is given, a question holding `asked` comes first, pictured at both sizes
  /// under `picture` and answered; a pair not stored leaves the occupation open, and it is left.
  void StoreAnswering(const std::optional<DialogResult>& answer, const QString& asked, const QString& picture) {
    if (answer) {
      surveyor.ExpectMessage(asked, [&] {
        for (const QSize size : {QSize(480, 560), QSize(900, 700)}) {
          surveyor.Resize(size);
          surveyor.Picture(QString("%1_%2").arg(picture).arg(size.width()));
        }
        // No is the answer that Enter gives, as a far pairing is taken only on purpose.
        if (*answer == DialogResult::No) return surveyor.Press(Qt::Key_Return);
        surveyor.Answer(*answer);
      });
    }
    surveyor.Click(kStore);
    if (surveyor.IsOpen(kOccupation)) surveyor.Cancel();
  }

  [[nodiscard]] int PairRecords() const {
    return std::ssize(job.GetRecordIndex().FindAll<CSurveyFileRecordGpsControl>());
  }

  [[nodiscard]] QStringList ProgramNotes() const {
    QStringList notes;
    for (const auto* note : job.GetRecordIndex().FindAll<CSurveyFileRecordNote>()) notes << note->m_text;
    return notes;
  }

  CommandTable commands;
};

TEST_F(ControlCollection, AnOccupationStoresTheGnssPartnerAndPairsItAsChosen) {
  job.AddPoint("CP1", NearHere(10, 20, 41));
  Occupy("CP1", {}, [&] {
    EXPECT_TRUE(surveyor.IsChecked(kUseHorizontal));
    EXPECT_TRUE(surveyor.IsChecked(kUseVertical)) << "the point has both";
    WaitForPosition();
    // The precisions are read beside a height in the job's unit, and carry theirs.
    for (const ControlId precision : {ControlId{812}, ControlId{816}})
      EXPECT_TRUE(surveyor.Text(precision).contains(" m")) << surveyor.Text(precision).toStdString();
    StoreUsing(true, false)();
  });

  const CPointRecord& gnss = job.Point("CP1_GNSS");
  EXPECT_EQ(gnss.GetDescription(), "CP1");
  EXPECT_NEAR(gnss.GetLatitude(), kHere.latitude, 1e-9);
  EXPECT_NEAR(gnss.GetGeodeticHeight(), kHere.height, 0.001);
  const CPointRecord& grid = job.Point("CP1");
  ASSERT_TRUE(grid.IsCalibrationPoint());
  EXPECT_EQ(grid.GetCalibrationPartnerText(), "CP1_GNSS");
  EXPECT_TRUE(grid.IsCalibrationHorizontal());
  EXPECT_FALSE(grid.IsCalibrationVertical());
  EXPECT_EQ(PairRecords(), 1);
}

TEST_F(ControlCollection, ReplacingThePartnerPutsTheNewMeasurementInItsPlace) {
  job.AddGeodeticPoint("CP1_GNSS", {0.8999, 0.1499, 40});
  job.AddPoint("CP1", NearHere(10, 20, 41));
  job.PairForCalibration("CP1", "CP1_GNSS", true, true);
  Occupy("CP1", DialogResult::No, StoreUsing(false, true));

  EXPECT_NEAR(job.Point("CP1_GNSS").GetLatitude(), kHere.latitude, 1e-9) << "the old measurement is gone";
  EXPECT_FALSE(job.Point("CP1").IsCalibrationHorizontal());
  EXPECT_TRUE(job.Point("CP1").IsCalibrationVertical());
}

TEST_F(ControlCollection, MeasuringThePartnerAgainAveragesWithoutANewPair) {
  job.AddPoint("CP1", NearHere(10, 20, 41));
  Occupy("CP1", {}, StoreUsing(true, true));
  const int pairs = PairRecords();
  RaiseRover(0.04);
  Occupy("CP1", DialogResult::Yes, [&] {
    EXPECT_TRUE(surveyor.IsChecked(kUseHorizontal) && surveyor.IsChecked(kUseVertical)) << "the pair's uses";
    StoreUsing(true, true)();
  });

  EXPECT_EQ(PairRecords(), pairs);
  EXPECT_NEAR(job.Point("CP1_GNSS").GetGeodeticHeight(), kHere.height + 0.02, 0.001) << "the mean of the two";
}

TEST_F(ControlCollection, TheUseBoxesFollowWhatThePointHas) {
  job.AddPoint("CP2", NearHere(30, 40, kUnset));
  Occupy("CP2", {}, [&] {
    EXPECT_TRUE(surveyor.IsVisible(kUseHorizontal));
    EXPECT_FALSE(surveyor.IsVisible(kUseVertical)) << "a point without elevation is not used vertically";
    surveyor.Picture("gnss_control_occupy");
    surveyor.Cancel();
  });
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("CP2_GNSS"), nullptr);
}

/// The job's base and rover are recorded, but the job has no coordinate system yet.
class FirstControlWithoutProjection : public ControlCollection {
 protected:
  FirstControlWithoutProjection() : ControlCollection(false) {}
};

TEST_F(FirstControlWithoutProjection, TheFirstControlPointPlacesTheCoordinateSystem) {
  job.AddPoint("CP1", {1000, 2000, 41});
  ASSERT_TRUE(job.GetCurrentSetup().GetProjectionEngine().HasNoProjection());
  Occupy("CP1", std::nullopt, StoreUsing(true, true));

  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  EXPECT_FALSE(engine.HasNoProjection());
  // The site puts the rover's position on the control point.
  const auto grid = engine.Convert(components::CoordinateKind::Wgs84, {kHere.latitude, kHere.longitude, kHere.height},
                                   components::CoordinateKind::Grid);
  ASSERT_TRUE(grid);
  EXPECT_NEAR(grid->first, 2000, 0.001);
  EXPECT_NEAR(grid->second, 1000, 0.001);
  EXPECT_EQ(job.Point("CP1").GetCalibrationPartnerText(), "CP1_GNSS");
}

TEST_F(ControlCollection, AMeasurementFarFromThePointsOwnPositionIsAskedAboutBeforeItIsPaired) {
  constexpr QStringView kAsked = u"from the point's own known position";
  // The grid of a map projection places a point, and so does a latitude and longitude given for it.
  job.AddPoint("NEAR", NearHere(1500, 0, 41));
  job.AddPoint("GRID", NearHere(0, -3000, 41));
  job.AddGeodeticPoint("GEO", {kHere.latitude + 0.1, kHere.longitude, kHere.height});
  struct Case {
    QString name;
    std::optional<DialogResult> answer;  ///< none where nothing is to be asked
    bool paired;
    QString distance;
  };
  // 0.1 rad of latitude north of 51.6° N is 637.8 km of meridian arc: M = a(1 - e²)/(1 - e² sin²φ)^1.5 at the mean
  // latitude, 6,377.8 km on WGS 1984, times 0.1.
  // GRID lies 3 km south on the grid, a little more on the earth at the zone's scale near its central meridian.
  const QString gridDistance = FormatDistance(GroundDistanceFromHere(NearHere(0, -3000, 41)), {.withUnit = true});
  for (const Case& test : {Case{"GRID", DialogResult::No, false, gridDistance}, Case{"NEAR", std::nullopt, true, {}},
                           Case{"GEO", DialogResult::Yes, true, "637,7"}}) {
    const int messagesBefore = std::ssize(surveyor.Messages());
    Occupy(
        test.name, std::nullopt,
        [&] {
          WaitForPosition();
          StoreAnswering(test.answer, kAsked.toString(), "gnss_control_far_from_its_own_position");
        },
        [&] {
          // Paired after NEAR, GEO is also far from where NEAR places it.
          if (test.name == "GEO") surveyor.ExpectMessage("the other control points place");
        });
    EXPECT_EQ(job.Point(test.name).IsCalibrationPoint(), test.paired) << test.name.toStdString();
    const QStringList told = surveyor.Messages().mid(messagesBefore).filter(kAsked.toString());
    ASSERT_EQ(told.size(), test.answer ? 1 : 0) << test.name.toStdString();
    if (test.answer) {
      EXPECT_TRUE(told.front().contains(test.name + " lies " + test.distance)) << told.front().toStdString();
    }
  }
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("GRID_GNSS"), nullptr) << "nothing of the refused pair is stored";
}

TEST_F(ControlCollection, AZoneWithASiteCalibrationJudgesAFarMeasurementAsThePlainZoneDoes) {
  // A calibration made on the zone keeps its grid a place on the earth: the zone's record becomes a site of it.
  CMorwickProjectionRecord calibrated = ::test::RecordsOf(::test::Utm32());
  ASSERT_EQ(calibrated.SetHorizontalAdjustment({}), ResultCode::Ok);
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(calibrated, {}));
  ASSERT_TRUE(job.GetCurrentSetup().GetProjectionEngine().IsSiteRecord());
  job.AddPoint("GRID", NearHere(0, -3000, 41));
  Occupy("GRID", std::nullopt, [&] {
    WaitForPosition();
    const QString distance = FormatDistance(GroundDistanceFromHere(NearHere(0, -3000, 41)), {.withUnit = true});
    // Enter answers No: a far pairing is taken only on purpose.
    surveyor.ExpectMessage("GRID lies " + distance + " from the point's own known position",
                           [&] { surveyor.Press(Qt::Key_Return); });
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  EXPECT_FALSE(job.Point("GRID").IsCalibrationPoint());
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("GRID_GNSS"), nullptr);
}

TEST_F(ControlCollection,
       AMeasurementFarFromTheSiteCalibrationIsAskedAboutWithItsDistanceBeforeItServesThePlanOrTheElevation) {
  // The calibration in force was made on two pairs 0.01 rad of latitude south of the rover, some 64 km, each grid point
  // where the zone puts its measurement.
  CMorwickProjectionRecord calibrated = ::test::RecordsOf(::test::Utm32());
  ASSERT_EQ(calibrated.SetHorizontalAdjustment({}), ResultCode::Ok);
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(calibrated, {}));
  constexpr double kSouth = 0.01;
  double nearest = std::numeric_limits<double>::infinity();
  for (const auto& [name, east] : {std::pair{QString("S1"), 0.0}, {QString("S2"), 2e-5}}) {
    CRtkPositionOutputData position;
    position.m_position = {kHere.latitude - kSouth, kHere.longitude + east, kHere.height};
    job.AddGeodeticPoint(name + "_GNSS", {position.m_position.latitude, position.m_position.longitude, kHere.height});
    job.AddPoint(name, *ComputeGridOfPosition(job.GetCurrentSetup(), position));
    job.PairForCalibration(name, name + "_GNSS", true, false);
    double distance = 0;
    GeographicLib::Geodesic::WGS84().Inverse(
        position.m_position.latitude * 180 / std::numbers::pi, position.m_position.longitude * 180 / std::numbers::pi,
        kHere.latitude * 180 / std::numbers::pi, kHere.longitude * 180 / std::numbers::pi, distance);
    nearest = std::min(nearest, distance);
  }
  const QString asked = " from the nearest point of the site calibration";
  const QString told = FormatDistance(nearest, {.withUnit = true}) + asked;
  struct Case {
    QString name;
    bool horizontal;
    std::optional<DialogResult> answer;  ///< none where nothing is to be asked
    bool paired;
  };
  // Known 3 km from where the zone puts the rover, and as far from the calibration as the rover is: Yes to the first
  // question leaves the second to be asked, as the pair would still stretch the calibration over its distance.
  job.AddPoint("BOTH", NearHere(0, -3000, 41));
  Occupy("BOTH", std::nullopt, [&] {
    WaitForPosition();
    surveyor.ExpectMessage("BOTH lies", DialogResult::Yes);
    surveyor.ExpectMessage("BOTH was measured " + told, [&] { surveyor.Press(Qt::Key_Return); });
    surveyor.Click(kStore);
    if (surveyor.IsOpen(kOccupation)) surveyor.Cancel();
  });
  EXPECT_FALSE(job.Point("BOTH").IsCalibrationPoint());
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("BOTH_GNSS"), nullptr);

  // Each control point is known where the zone puts the rover, so that only the calibration's place is far: paired for
  // the elevation alone, HIGH would tilt the heights over that distance, and is asked about in words of its own. Once
  // FAR2 is paired, the calibration reaches where the rover stands and NEAR is measured within it.
  for (const Case& test : {Case{"FAR1", true, DialogResult::No, false}, Case{"HIGH", false, DialogResult::No, false},
                           Case{"FAR2", true, DialogResult::Yes, true}, Case{"NEAR", true, std::nullopt, true}}) {
    job.AddPoint(test.name, NearHere(0, 0, 41));
    const int messagesBefore = std::ssize(surveyor.Messages());
    Occupy(test.name, std::nullopt, [&] {
      WaitForPosition();
      surveyor.Check(kUseHorizontal, test.horizontal);
      surveyor.Check(kUseVertical, !test.horizontal);
      StoreAnswering(test.answer, asked,
                     test.horizontal ? "gnss_control_far_from_the_calibration"
                                     : "gnss_control_far_from_the_calibration_for_the_elevation");
    });
    EXPECT_EQ(job.Point(test.name).IsCalibrationPoint(), test.paired) << test.name.toStdString();
    const QStringList messages = surveyor.Messages().mid(messagesBefore).filter(asked);
    ASSERT_EQ(messages.size(), test.answer ? 1 : 0) << test.name.toStdString();
    if (!test.answer) continue;
    EXPECT_TRUE(messages.front().contains(test.name + " was measured " + told)) << messages.front().toStdString();
    const QString serves = test.horizontal ? "for its plan" : "for its elevation";
    EXPECT_TRUE(messages.front().contains(serves)) << messages.front().toStdString();
  }
  for (const QString& refused : {"FAR1_GNSS", "HIGH_GNSS"})
    EXPECT_EQ(job.GetPointDatabase().FindPointByName(refused), nullptr) << refused.toStdString();
}

TEST_F(FirstControlWithoutProjection, ALocalSitesArbitraryGridIsNotJudgedAsAPlace) {
  job.AddPoint("CP1", {5000, 5000, 41});
  job.AddPoint("CP2", {5000, 9000, 41});
  Occupy("CP1", std::nullopt, StoreUsing(true, true));
  ASSERT_FALSE(job.GetCurrentSetup().GetProjectionEngine().HasNoProjection()) << "CP1 placed a local site";
  // CP2 is 4 km from where the site puts the rover, on a grid that says nothing of where it lies on the earth.
  Occupy("CP2", std::nullopt, StoreUsing(true, false));
  EXPECT_TRUE(job.Point("CP2").IsCalibrationPoint());
}

TEST_F(ControlCollection, AControlPointFarFromWhereTheOthersPlaceItIsSaidSo) {
  // Two control points known where the zone puts their measurements; the third is known 475 m east of where it is
  // measured, as when the surveyor stands on the wrong mark.
  const auto placeAt = [&](const QString& name, double north, double east) {
    CRtkPositionOutputData position;
    position.m_position = {kHere.latitude + north, kHere.longitude + east, kHere.height};
    const CLocation grid = *ComputeGridOfPosition(job.GetCurrentSetup(), position);
    job.AddGeodeticPoint(name + "_GNSS", {position.m_position.latitude, position.m_position.longitude, kHere.height});
    job.AddPoint(name, grid);
    job.PairForCalibration(name, name + "_GNSS", true, false);
  };
  placeAt("CP1", 2e-5, 0);
  placeAt("CP2", 0, 3e-5);
  const CLocation here = GridHere();
  struct Case {
    double eastOff;
    bool warned;
  };
  for (const Case& test : {Case{0.02, false}, Case{475, true}}) {
    const QString name = test.warned ? "C2" : "CP3";
    job.AddPoint(name, {here.x + test.eastOff, here.y, here.z});
    const int messagesBefore = std::ssize(surveyor.Messages());
    Occupy(name, std::nullopt, StoreUsing(true, false), [&] {
      // CP3, 0.02 m off, is within what a calibration point may be, and shifts where the others place C2 by 0.01.
      if (!test.warned) return;
      surveyor.ExpectMessage("the other control points place", [&] {
        surveyor.Picture("gnss_control_far_from_the_others");
        surveyor.Press(Qt::Key_Return);
      });
    });
    EXPECT_TRUE(job.Point(name).IsCalibrationPoint()) << "the pair is stored all the same";
    const QStringList told = surveyor.Messages().mid(messagesBefore);
    const bool warned = !told.filter("the other control points place").isEmpty();
    EXPECT_EQ(warned, test.warned) << told.join('\n').toStdString();
    if (test.warned)
      EXPECT_FALSE(told.filter("C2 lies 474.990 m horizontally").isEmpty()) << told.join('\n').toStdString();
  }
}

TEST_F(ControlCollection, ACheckIsStoredBesideThePointWithANoteOfTheDifferences) {
  const CLocation here = GridHere();
  job.AddPoint("CP1", {here.x + 0.25, here.y - 0.5, kUnset}, "Bolt");
  CheckPoint("CP1", [&] {
    WaitForPosition();
    const CLocation differences = dynamic_cast<CGpsControlCheckpoint&>(surveyor.Front()).GetDifferences();
    EXPECT_NEAR(differences.x, 0.25, 0.001);
    EXPECT_NEAR(differences.y, -0.5, 0.001);
    EXPECT_EQ(surveyor.Text(kElevationDifference), "---") << "the point has no elevation";
    surveyor.Picture("gnss_control_check");
    surveyor.Click(kStore);
  });
  EXPECT_EQ(job.Point("CP1").GetGridLocation().x, here.x + 0.25) << "the known point stays as it is";
  EXPECT_TRUE(ProgramNotes().contains("Check of CP1: \u0394 North -0.500, \u0394 East 0.250, \u0394 Elevation ---"))
      << ProgramNotes().join('\n').toStdString();
}

TEST_F(ControlCollection, ACheckOfAPointWithAnElevationGivesItsDifference) {
  const CLocation here = GridHere();
  job.AddPoint("CP1", {here.x, here.y, 45});
  CheckPoint("CP1", [&] {
    WaitForPosition();
    EXPECT_NEAR(dynamic_cast<CGpsControlCheckpoint&>(surveyor.Front()).GetDifferences().z, 45 - here.z, 0.001);
    EXPECT_TRUE(surveyor.IsVisible(kElevationDifference));
    surveyor.Click(kStore);
  });
  const QString check = ProgramNotes().filter("Check of CP1").join('\n');
  EXPECT_TRUE(check.contains("\u0394 Elevation ") && !check.contains("\u0394 Elevation ---")) << check.toStdString();
}

TEST_F(ControlCollection, AnOldPartnerThatTheJobCannotDeleteIsSaidSoAndKeepsItsPair) {
  job.AddGeodeticPoint("CP1_GNSS", {0.8999, 0.1499, 40});
  job.AddPoint("CP1", NearHere(10, 20, 41));
  job.PairForCalibration("CP1", "CP1_GNSS", true, true);
  Occupy("CP1", DialogResult::No, [&] {
    WaitForPosition();
    const ::test::FullDisk disk(0);
    surveyor.ExpectMessage(kPointNotStored);
    surveyor.Click(kStore);
  });

  EXPECT_NEAR(job.Point("CP1_GNSS").GetLatitude(), 0.8999, 1e-9) << "the old measurement stays";
  EXPECT_EQ(job.Point("CP1").GetCalibrationPartnerText(), "CP1_GNSS");
  EXPECT_TRUE(job.Point("CP1").IsCalibrationHorizontal());
  EXPECT_EQ(PairRecords(), 1);

  // With room again, the same tap replaces it.
  Occupy("CP1", DialogResult::No, [&] {
    WaitForPosition();
    surveyor.Click(kStore);
  });
  EXPECT_NEAR(job.Point("CP1_GNSS").GetLatitude(), kHere.latitude, 1e-9) << "the new measurement, from the base";
  EXPECT_EQ(job.Point("CP1").GetCalibrationPartnerText(), "CP1_GNSS");
}

// A level loop closed on the old partner reads it by its records: measuring the pair again in its place is refused in
// words, as a measurement under a benchmark's name is, and the partner, its pair and the loop stay as they were.
TEST_F(ControlCollection, AnOldPartnerThatALevelLoopClosesOnIsNotReplaced) {
  job.AddGeodeticPoint("CP1_GNSS", {0.8999, 0.1499, 40});
  job.AddPoint("CP1", NearHere(10, 20, 41));
  job.PairForCalibration("CP1", "CP1_GNSS", true, true);
  job.AddPoint("BM1", NearHere(30, 20, 41.5));
  JobLevelRecords levels(job);
  const CDbId loop = levels.StoreLevelOpenLoop("Loop1", job.Point("BM1").GetMetaDataId(), {});
  ASSERT_TRUE(levels.StoreLevelCloseLoop(loop, job.Point("CP1_GNSS"), {}));
  const CDbId partner = job.Point("CP1_GNSS").GetMetaDataId();

  Occupy("CP1", DialogResult::No, [&] {
    WaitForPosition();
    surveyor.ExpectMessage(
        QString("Point CP1_GNSS is a benchmark that a level loop opens or closes on, and a "
                "measurement cannot take its place: the loop would go on levelling from the point "
                "replaced. Store the measurement under another name, or key in the benchmark's new "
                "elevation."));
    surveyor.Click(kStore);
  });

  const auto expectKept = [&] {
    EXPECT_EQ(job.Point("CP1_GNSS").GetMetaDataId(), partner);
    EXPECT_NEAR(job.Point("CP1_GNSS").GetLatitude(), 0.8999, 1e-9) << "the old measurement stays";
    EXPECT_EQ(job.Point("CP1").GetCalibrationPartnerText(), "CP1_GNSS");
    EXPECT_TRUE(IsLevelLoopBenchmark(job, partner));
    EXPECT_EQ(PairRecords(), 1);
  };
  expectKept();
  job.Reopen();
  expectKept();
}

}  // namespace
}  // namespace corvane
