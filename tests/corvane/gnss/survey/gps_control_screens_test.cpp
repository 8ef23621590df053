#include "corvane/coordsys/projection_transformer.h"
#include "corvane/document/job_document.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/frame/command_table.h"
#include "corvane/gnss/ui/gnss_commands.h"
#include "corvane/gnss/ui/survey/gps_control_checkpoint.h"
#include "corvane/gnss/ui/survey/gps_control_occupy.h"
#include "corvane/gnss/ui/survey/gps_measurement_base.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "placed_receiver.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr ControlId kStore{807};
constexpr ControlId kUseVertical{507};
constexpr ControlId kUseHorizontal{814};
constexpr ControlId kElevationDifference{829};
constexpr ControlId kFirstDifference{826};

/// Where the rover stands: in UTM zone 32.
constexpr LatLngHt kHere{0.9, 0.15, 50};

class ControlScreens : public PlacedReceiverTest {
 protected:
  explicit ControlScreens(bool withProjection = true) : PlacedReceiverTest(withProjection) {
    rover->m_position = kHere;
  }

  /// The grid place of the rover's position, through the job's coordinate system.
  CLocation GridHere() {
    CRtkPositionOutputData position;
    position.m_position = kHere;
    return *ComputeGridOfPosition(position);
  }

  template <class Screen>
  DialogResult Measure(Screen& screen, const QString& site, const ::test::Surveyor::Script& script) {
    CRtkInputData input;
    input.m_siteName = site;
    EXPECT_EQ(screen.StartDataCollection(input), rtkReceiverError::Ok);
    return surveyor.Run(screen, script);
  }

  /// Waits for a position and stores it.
  ::test::Surveyor::Script StoreWhenReady() {
    return [&] {
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
      surveyor.Click(kStore);
    };
  }

  DialogResult Occupy(CPointRecord& control, GnssControlPairing pairing, bool horizontal, bool vertical,
                      const QString& gnssName = {}) {
    const QString name = gnssName.isEmpty() ? control.GetName() + "_GNSS" : gnssName;
    CGpsControlOccupy screen(name);
    screen.SetControlPoint(&control);
    screen.SetUse(horizontal, vertical);
    screen.m_measurementKind = static_cast<int>(pairing);
    return Measure(screen, name, StoreWhenReady());
  }

  [[nodiscard]] int PairRecords() const {
    return std::ssize(job.GetRecordIndex().FindAll<CSurveyFileRecordGpsControl>());
  }

  [[nodiscard]] QStringList ProgramNotes() const {
    QStringList notes;
    for (const auto* note : job.GetRecordIndex().FindAll<CSurveyFileRecordNote>()) notes << note->m_text;
    return notes;
  }
};

TEST_F(ControlScreens, AnOccupationStoresTheGnssPartnerAndPairsItAsChosen) {
  CPointRecord& control = job.AddPoint("CP1", {500010, 5760020, 41});
  EXPECT_EQ(Occupy(control, GnssControlPairing::New, true, false), DialogResult::Ok);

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

TEST_F(ControlScreens, ReplacingThePartnerPutsTheNewMeasurementInItsPlace) {
  job.AddGeodeticPoint("CP1_GNSS", {0.8999, 0.1499, 40});
  CPointRecord& control = job.AddPoint("CP1", {500010, 5760020, 41});
  job.PairForCalibration("CP1", "CP1_GNSS", true, true);
  EXPECT_EQ(Occupy(control, GnssControlPairing::ReplacePartner, false, true), DialogResult::Ok);

  EXPECT_NEAR(job.Point("CP1_GNSS").GetLatitude(), kHere.latitude, 1e-9) << "the old measurement is gone";
  EXPECT_FALSE(job.Point("CP1").IsCalibrationHorizontal());
  EXPECT_TRUE(job.Point("CP1").IsCalibrationVertical());
}

TEST_F(ControlScreens, MeasuringThePartnerAgainAveragesWithoutANewPair) {
  CPointRecord& control = job.AddPoint("CP1", {500010, 5760020, 41});
  ASSERT_EQ(Occupy(control, GnssControlPairing::New, true, true), DialogResult::Ok);
  const int pairs = PairRecords();
  rover->m_position.height += 0.04;
  EXPECT_EQ(Occupy(control, GnssControlPairing::AveragePartner, true, true), DialogResult::Ok);

  EXPECT_EQ(PairRecords(), pairs);
  EXPECT_NEAR(job.Point("CP1_GNSS").GetGeodeticHeight(), kHere.height + 0.02, 0.001) << "the mean of the two";
}

TEST_F(ControlScreens, TheUseBoxesFollowWhatThePointHas) {
  CPointRecord& flat = job.AddPoint("CP2", {500030, 5760040, kUnset});
  CGpsControlOccupy screen("CP2_GNSS");
  screen.SetControlPoint(&flat);
  Measure(screen, "CP2_GNSS", [&] {
    EXPECT_TRUE(surveyor.IsVisible(kUseHorizontal));
    EXPECT_FALSE(surveyor.IsVisible(kUseVertical)) << "a point without elevation is not used vertically";
    surveyor.Picture("gnss_control_occupy");
    surveyor.Cancel();
  });
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("CP2_GNSS"), nullptr);
}

TEST_F(ControlScreens, ABenchmarkIsOnlyOccupied) {
  CPointRecord& benchmark = job.AddPoint("BM", {500030, 5760040, 12.5});
  CGpsControlOccupy screen("BM_GNSS");
  screen.SetControlPoint(&benchmark);
  screen.SetKind(ControlOccupationKind::OccupyOnly);
  const DialogResult result = Measure(screen, "BM_GNSS", [&] {
    EXPECT_FALSE(surveyor.IsVisible(kUseHorizontal));
    EXPECT_TRUE(surveyor.IsChecked(kUseVertical));
    EXPECT_FALSE(surveyor.IsEnabled(kUseVertical));
    StoreWhenReady()();
  });
  EXPECT_EQ(result, DialogResult::Ok);
  EXPECT_NEAR(screen.GetPosition().m_position.height, kHere.height, 0.001);
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("BM_GNSS"), nullptr);
  EXPECT_EQ(PairRecords(), 0);
}

class ControlScreensWithoutProjection : public ControlScreens {
 protected:
  ControlScreensWithoutProjection() : ControlScreens(false) {}
};

TEST_F(ControlScreensWithoutProjection, TheFirstControlPointPlacesTheCoordinateSystem) {
  CPointRecord& control = job.AddPoint("CP1", {1000, 2000, 41});
  ASSERT_TRUE(job.GetCurrentSetup().GetProjectionEngine().HasNoProjection());
  EXPECT_EQ(Occupy(control, GnssControlPairing::New, true, true), DialogResult::Ok);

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

TEST_F(ControlScreens, ACheckIsStoredBesideThePointWithANoteOfTheDifferences) {
  const CLocation here = GridHere();
  job.AddPoint("CP1", {here.x + 0.25, here.y - 0.5, kUnset}, "Bolt");
  CGpsControlCheckpoint screen("CP1", "Bolt");
  screen.SetKnownCoordinates(job.Point("CP1").GetGridLocation());
  const DialogResult result = Measure(screen, "CP1", [&] {
    ::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); });
    EXPECT_EQ(surveyor.Text(kElevationDifference), "---") << "the point has no elevation";
    surveyor.Picture("gnss_control_check");
    surveyor.Click(kStore);
  });
  ASSERT_EQ(result, DialogResult::Ok);
  EXPECT_NEAR(screen.GetDifferences().x, 0.25, 0.001);
  EXPECT_NEAR(screen.GetDifferences().y, -0.5, 0.001);
  EXPECT_EQ(job.Point("CP1").GetGridLocation().x, here.x + 0.25) << "the known point stays as it is";
  EXPECT_TRUE(ProgramNotes().contains("Check of CP1: \u0394 North -0.500, \u0394 East 0.250, \u0394 Elevation ---"))
      << ProgramNotes().join('\n').toStdString();
}

TEST_F(ControlScreens, ACheckWithATransformerStoresNothingAndShowsOnlyWhatIsAskedFor) {
  const CLocation here = GridHere();
  job.AddPoint("CP1", {here.x, here.y, 45});
  CProjectionTransformer transformer;
  ASSERT_TRUE(Succeeded(transformer.Initialize(job.GetCurrentSetup().GetProjectionEngine().GetRecord())));
  CGpsControlCheckpoint screen("CP1", {});
  screen.SetTransformer(&transformer);
  screen.SetComponentFlags(false, true);
  screen.SetKnownCoordinates(job.Point("CP1").GetGridLocation());
  const auto notes = ProgramNotes().size();
  const DialogResult result = Measure(screen, "CP1", [&] {
    EXPECT_FALSE(surveyor.IsVisible(kFirstDifference));
    EXPECT_TRUE(surveyor.IsVisible(kElevationDifference));
    StoreWhenReady()();
  });
  EXPECT_EQ(result, DialogResult::Ok);
  EXPECT_NEAR(screen.GetDifferences().z, 45 - here.z, 0.001);
  EXPECT_EQ(ProgramNotes().size(), notes);
}

constexpr ControlId kControlCollection{32849};
constexpr DialogId kSolutionDialog{1898};
constexpr DialogId kOccupation{1931};
constexpr ControlId kControlPoint{538};
constexpr ControlId kMeasure{462};
constexpr TextId kPartnerExists{7048};
constexpr TextId kPointNotStored{8931};

/// GNSS control collection, run from its command against a base in the job.
class ControlCollection : public ControlScreens {
 protected:
  ControlCollection() {
    RecordRoverAndBase({kHere.latitude, kHere.longitude + 1e-5, kHere.height + 10});
    RegisterGnssCommands(commands);
  }

  /// Measures the point again from the page in the place of its partner; `store` taps Store on the occupation.
  void ReplacePartnerOf(const QString& name, const ::test::Surveyor::Script& store) {
    surveyor.Expect(kSolutionDialog, [&] {
      surveyor.Type(kControlPoint, name);
      ::test::Surveyor::WaitUntil([&] { return surveyor.Text(kControlPoint) == name; });
      ::test::Surveyor::Settle();
      surveyor.ExpectMessage(kPartnerExists, DialogResult::No);
      surveyor.Expect(kOccupation, [&] {
        EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
        store();
      });
      surveyor.Click(kMeasure);
      surveyor.Cancel();
    });
    commands.Run(kControlCollection);
  }

  CommandTable commands;
};

TEST_F(ControlCollection, AnOldPartnerThatTheJobCannotDeleteIsSaidSoAndKeepsItsPair) {
  job.AddGeodeticPoint("CP1_GNSS", {0.8999, 0.1499, 40});
  job.AddPoint("CP1", {500010, 5760020, 41});
  job.PairForCalibration("CP1", "CP1_GNSS", true, true);
  ReplacePartnerOf("CP1", [&] {
    const ::test::FullDisk disk(0);
    surveyor.ExpectMessage(kPointNotStored);
    surveyor.Click(kStore);
  });

  EXPECT_NEAR(job.Point("CP1_GNSS").GetLatitude(), 0.8999, 1e-9) << "the old measurement stays";
  EXPECT_EQ(job.Point("CP1").GetCalibrationPartnerText(), "CP1_GNSS");
  EXPECT_TRUE(job.Point("CP1").IsCalibrationHorizontal());
  EXPECT_EQ(PairRecords(), 1);

  // With room again, the same tap replaces it.
  ReplacePartnerOf("CP1", [&] { surveyor.Click(kStore); });
  EXPECT_NEAR(job.Point("CP1_GNSS").GetLatitude(), kHere.latitude, 1e-6) << "the new measurement, from the base";
  EXPECT_EQ(job.Point("CP1").GetCalibrationPartnerText(), "CP1_GNSS");
}

}  // namespace
}  // namespace corvane
