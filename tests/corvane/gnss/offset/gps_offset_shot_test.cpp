#include "corvane/gnss/ui/offset/gps_offset_shot.h"

#include <GeographicLib/TransverseMercator.hpp>

#include <atomic>
#include <cmath>

#include <QFileInfo>

#include "../survey/gnss_survey_fixture.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/gnss/survey/gnss_start_point_name.h"
#include "corvane/gnss/survey/remembered_gnss_values.h"
#include "corvane/gnss/ui/offset/gps_offset_prompt.h"
#include "corvane/gnss/ui/survey/gps_measurement_base.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/globals.h"
#include "framework/ui/controls/list_ctrl.h"
#include "instruments/instruments.h"
#include "rtk/drivers/demo/demo_receiver.h"
#include "rtk/library/receiver_library.h"
#include "support/file_size_limit.h"
#include "support/instruments/scripted_instrument.h"

namespace corvane {
namespace {

constexpr ControlId kGnssOffset{32854};
constexpr DialogId kSolutionDialog{1898};
constexpr DialogId kPrompt{21446};
constexpr DialogId kPointPrompt{2030};
constexpr ControlId kMethod{966};
constexpr ControlId kMeasureReference{1162};
constexpr ControlId kKeyIn{505};
constexpr ControlId kStore{4111};
constexpr ControlId kDirection{523};
constexpr ControlId kZenith{344};
constexpr ControlId kSlopeDistance{354};
constexpr ControlId kInstrumentHeight{432};
constexpr ControlId kTargetHeight{439};
constexpr TextId kNoReference{7801};

class GnssOffset : public GnssSurvey {
 protected:
  GnssOffset() { RememberedGnssValues() = {}; }

  static void UseAsRangefinder() {
    iGetInstrumentHeader(::test::ScriptedInstrument::kName)->SetType(InstType::LaserRangefinder);
    ASSERT_TRUE(iSetActiveInstrument(::test::ScriptedInstrument::kName, false));
  }

  /// Measures the reference, and keys in the rangefinder's 12 m sight as the prompt takes it.
  void KeyInTwelveMetreSight() {
    surveyor.Click(kMeasureReference);
    surveyor.Expect(kPrompt, [&] {
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kSlopeDistance).startsWith("12.000"); }));
      surveyor.Ok();
    });
    surveyor.Click(kKeyIn);
  }

  /// From the menu: a reference measured at the rover, a sight of 5 m keyed in, and the offset point stored under the
  /// name that its prompt proposes.
  void StoreOffsetUnderTheProposedName() {
    surveyor.Expect(kSolutionDialog, [&] {
      surveyor.Click(kMeasureReference);
      surveyor.Expect(kPrompt, [&] {
        surveyor.Type(kDirection, "90");
        surveyor.Type(kZenith, "0");
        surveyor.Type(kSlopeDistance, "5");
        surveyor.Ok();
      });
      surveyor.Click(kKeyIn);
      surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
      surveyor.Click(kStore);
      surveyor.Cancel();
    });
    RunFromTheMenu(kGnssOffset);
  }

  /// Keys in a new reference point from a reference row's menu: where the rover stands, or moved to `value` in the
  /// coordinate box `coordinate` when a value is given.
  void KeyInReferencePoint(ControlId menu, ControlId coordinate = {}, const QString& value = {}) {
    constexpr DialogId kPointEditor{1857};
    constexpr ControlId kNewPoint{279};
    constexpr ControlId kKeyInMethod{489};
    surveyor.ExpectMenu(kNewPoint);
    surveyor.Expect(kPointEditor, [&] {
      if (!value.isEmpty()) {
        surveyor.Choose(kKeyInMethod, "Location");
        surveyor.Type(coordinate, value);
      }
      surveyor.Ok();
    });
    surveyor.Click(menu);
  }

  /// The solution's result lines, each its label and value.
  QString ResultText() const {
    const auto* results = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(ControlId{1187}));
    QStringList lines;
    for (int row = 0; results && row < results->GetItemCount(); ++row)
      lines << QStringList{results->GetItemText(row, 0), results->GetItemText(row, 1)}.join(' ').trimmed();
    return lines.join('\n');
  }

  /// Where the simulated rover stands on the job's grid.
  CLocation Rover() {
    CRtkPositionOutputData position;
    position.m_position = rtk::CDemoReceiver::SimulatedPosition();
    return *ComputeGridOfPosition(job.GetCurrentSetup(), position);
  }
};

/// The simulated receiver, able to survey, taking site ids of four characters at most, and giving the solution that it
/// last had while it is told to hold it.
class OffsetReceiver : public rtk::CDemoReceiver {
 public:
  static constexpr int kBrand = 58;

  using CDemoReceiver::CDemoReceiver;

  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    return query == rtkReceiverCaps::Surveys ? 1 : CDemoReceiver::GetCaps(query);
  }
  rtkReceiverError CheckValidSiteId(const QString& id) override {
    return id.size() <= 4 ? rtkReceiverError::Ok : rtkReceiverError::Failed;
  }
  [[nodiscard]] QString MakeValidSiteId(const QString& id) override { return id.right(4); }
  rtkReceiverError CheckValidDescription(const QString& /*description*/) override { return rtkReceiverError::Ok; }
  rtkReceiverError ReturnGpsPosition(CRtkPositionOutputData& position) override {
    const rtkReceiverError result = CDemoReceiver::ReturnGpsPosition(position);
    if (s_held) position.m_timeStamp = *s_held;
    return result;
  }
  rtkReceiverError ReturnReceiverStatus(CRtkStatusOutputData& status) override {
    if (!s_busy) return CDemoReceiver::ReturnReceiverStatus(status);
    status.InitData();
    status.m_error = rtkReceiverError::Busy;
    return rtkReceiverError::Busy;
  }

  static inline std::optional<std::uint32_t> s_held;
  static inline std::atomic<bool> s_busy = false;
};

class GnssOffsetOnASurveyingReceiver : public GnssOffset {
 protected:
  GnssOffsetOnASurveyingReceiver() {
    OffsetReceiver::s_held.reset();
    rtk::JoinReceiverBrand(OffsetReceiver::kBrand,
                           [](int, const QString& name) { return std::make_unique<OffsetReceiver>(name); });
    Restart();
    EXPECT_TRUE(Add("Field", OffsetReceiver::kBrand, OffsetReceiver::kModel));
    receiver = rtkSetActiveInstrument("Field");
    CAntenna antenna;
    antenna.SetUnknownAntenna(2);
    antenna.m_brand = rtkGetSerialNumber(receiver);
    EXPECT_EQ(rtkSetReceiverAntenna(receiver, antenna), rtkReceiverError::Ok);
    EXPECT_EQ(rtkOpenCom(receiver), rtkReceiverError::Ok);
    RecordGnssSetup();
  }
  ~GnssOffsetOnASurveyingReceiver() override {
    OffsetReceiver::s_held.reset();
    OffsetReceiver::s_busy = false;
  }
};

// A receiver too busy to tell its status is borne with, the seconds without one counted on the status button, until
// it has told none for more than 15 s; then the routine ends without a message.
TEST_F(GnssOffsetOnASurveyingReceiver, ABusyReceiverEndsTheRoutineOnlyAfterFifteenSecondsWithoutAStatus) {
  const ::test::FastClock fast;
  platform::Clock::time_point silentFrom{};
  surveyor.Expect(kSolutionDialog, [&] {
    silentFrom = platform::Clock::now();
    OffsetReceiver::s_busy = true;
    EXPECT_TRUE(
        ::test::Surveyor::WaitUntil([&] { return !surveyor.IsOpen(kSolutionDialog); }, std::chrono::seconds(60)))
        << "the routine ends itself";
  });
  RunFromTheMenu(kGnssOffset, "99");
  EXPECT_GT(platform::Clock::now() - silentFrom, std::chrono::seconds(15));
  EXPECT_TRUE(surveyor.Messages().isEmpty()) << surveyor.Messages().join('|').toStdString();
}

// A quick reference is where the rover stands once the surveyor pressed: a solution that the receiver had before
// does not do, and the reference stays unmeasured.
TEST_F(GnssOffsetOnASurveyingReceiver, AQuickReferenceTakesNoSolutionFromBeforeThePress) {
  const ::test::FastClock fast;
  OffsetReceiver::s_held = 1234;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kMeasureReference);
    surveyor.ExpectMessage(kNoReference);
    surveyor.Click(kStore);
    OffsetReceiver::s_held.reset();
    surveyor.Click(kMeasureReference);
    surveyor.Expect(kPrompt, [&] {
      surveyor.Type(kDirection, "90");
      surveyor.Type(kZenith, "0");
      surveyor.Type(kSlopeDistance, "10");
      surveyor.Ok();
    });
    surveyor.Click(kKeyIn);
    surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  RunFromTheMenu(kGnssOffset, "99");
  EXPECT_NEAR(job.Point("100").GetGridLocation().x, Rover().x + 10, 0.01);
}

// A reference point that the receiver would not take under its name is not measured under another that the surveyor
// has not seen: the name is changed and said, and the next press measures under it.
TEST_F(GnssOffsetOnASurveyingReceiver, ARefusedReferenceNameIsChangedAndMeasuredOnlyAtTheNextPress) {
  constexpr TextId kSiteIdChanged{3293};
  constexpr DialogId kOccupation{1932};
  RememberedGnssValues().offsetOccupySideshot = true;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.ExpectMessage(kSiteIdChanged);
    surveyor.Click(kMeasureReference);
    EXPECT_FALSE(surveyor.IsOpen(kOccupation));
    surveyor.Expect(kOccupation, [&] { surveyor.Cancel(); });
    surveyor.Click(kMeasureReference);
    surveyor.Cancel();
  });
  GetJobDocument()->NextNames().lastGnssPoint = "TREE1";
  RunFromTheMenu(kGnssOffset);
  EXPECT_EQ(GetJobDocument()->GetPointDatabase().FindPointByName("TREE2"), nullptr);
}

TEST_F(GnssOffset, AnOffsetEastOfAMeasuredReferenceIsStoredWithTheReferenceBesideIt) {
  GetJobDocument()->NextNames().currentPoint = "99";
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text(kMethod), "Distance and azimuth") << "the method that opens first";
    surveyor.ExpectMessage(kNoReference);
    surveyor.Click(kStore);
    surveyor.Click(kMeasureReference);
    surveyor.Expect(kPrompt, [&] {
      surveyor.Type(kDirection, "90");  // grid east
      surveyor.Type(kZenith, "0");      // a level sight, as a vertical angle
      surveyor.Type(kSlopeDistance, "10");
      surveyor.Type(kInstrumentHeight, "1.5");
      surveyor.Type(kTargetHeight, "1");
      surveyor.Picture("gnss_offset_prompt");
      surveyor.Ok();
    });
    surveyor.Click(kKeyIn);
    // The map draws on a thread of its own.
    const auto drawn = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    ::test::Surveyor::WaitUntil([&] { return std::chrono::steady_clock::now() >= drawn; });
    surveyor.Picture("gnss_offset");
    surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  RunFromTheMenu(kGnssOffset);

  const CLocation rover = Rover();
  const CLocation offset = job.Point("100").GetGridLocation();
  EXPECT_NEAR(offset.x, rover.x + 10, 0.01);
  EXPECT_NEAR(offset.y, rover.y, 0.01);
  EXPECT_NEAR(offset.z, rover.z + 0.5, 0.01);
  EXPECT_EQ(job.Point("100").GetDescription(), "Offset");
  EXPECT_NEAR(job.Point("100_REF").GetGridLocation().x, rover.x, 0.01) << "the measured reference is stored too";
}

// An offset point goes on with the GNSS points, G3 after G2, though a point staked or computed since has moved the
// job's other names on, which it leaves there; the collection then goes on after it, in the job opened again as before.
TEST_F(GnssOffset, TheOffsetPointGoesOnWithTheGnssPointsAlsoInTheJobOpenedAgain) {
  job.AddPoint("G2", {500010, 5760000, 40});
  job.AddPoint("X4", {500020, 5760000, 40});
  GetJobDocument()->NextNames().lastGnssPoint = "G2";
  GetJobDocument()->NextNames().currentPoint = "X4";
  StoreOffsetUnderTheProposedName();

  EXPECT_NE(job.GetPointDatabase().FindPointByName("G3"), nullptr) << "the offset point";
  EXPECT_NE(job.GetPointDatabase().FindPointByName("G3_REF"), nullptr) << "its measured reference";
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("X5"), nullptr);
  EXPECT_EQ(GetJobDocument()->NextNames().lastGnssPoint, "G3");
  EXPECT_EQ(GetJobDocument()->NextNames().currentPoint, "X4") << "the points of other screens go on from their own";
  job.Reopen();
  EXPECT_EQ(GetJobDocument()->NextNames().lastGnssPoint, "G3") << "the offset point, not its reference";
}

// An offset point deleted after it was stored leaves the GNSS points going on after the last of the series, in the
// job opened again too: the reference stored under the offset's name is no point of the series to number on from.
TEST_F(GnssOffset, AnOffsetDeletedAfterItsReferenceWasStoredLeavesTheNextGnssNameAfterTheSeries) {
  auto position = std::make_shared<CRtkPositionOutputData>();
  position->m_position = {0.9, 0.15, 60};
  position->m_solutionType = SolutionType::Fixed;
  CNewGpsPoint measured(job, "G2", "Kerb");
  measured.m_position = position;
  ASSERT_TRUE(JobPointStore(job).StorePoint(measured));
  ASSERT_EQ(GetJobDocument()->NextNames().lastGnssPoint, "G2");
  StoreOffsetUnderTheProposedName();
  ASSERT_NE(job.GetPointDatabase().FindPointByName("G3_REF"), nullptr) << "its measured reference";
  ASSERT_TRUE(job.DeletePoint(&job.Point("G3")));

  job.Reopen();
  EXPECT_EQ(GetGnssStoreNameAfterLast(job), "G3");
}

// An offset point that the job cannot take after its reference was stored, as on a card that fills between the two,
// leaves the GNSS points going on where they were: the next offset is offered the name this one was, not one after
// its reference.
TEST_F(GnssOffset, AnOffsetTheJobCannotTakeAfterItsReferenceLeavesTheNextGnssNameWhereItWas) {
  constexpr TextId kPointNotStored{8931};
  GetJobDocument()->NextNames().lastGnssPoint = "99";
  const QString jobFile = job.GetJobFilePath();
  StoreOffsetUnderTheProposedName();  // the first also writes what the job records once
  const qint64 before = QFileInfo(jobFile).size();
  StoreOffsetUnderTheProposedName();
  ASSERT_NE(job.GetPointDatabase().FindPointByName("101"), nullptr);
  const qint64 oneOffset = QFileInfo(jobFile).size() - before;

  QString proposedAgain;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kMeasureReference);
    surveyor.Expect(kPrompt, [&] {
      surveyor.Type(kDirection, "90");
      surveyor.Type(kSlopeDistance, "5");
      surveyor.Ok();
    });
    surveyor.Click(kKeyIn);
    surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
    {
      // Room for the reference, which is written first, and not for the offset point after it.
      const ::test::FileSizeLimit filling(QFileInfo(jobFile).size() + oneOffset - 1);
      surveyor.ExpectMessage(kPointNotStored);
      surveyor.Click(kStore);
    }
    surveyor.Expect(kPointPrompt, [&] {
      proposedAgain = surveyor.Text(ControlId{538});
      surveyor.Cancel();
    });
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  RunFromTheMenu(kGnssOffset);

  ASSERT_NE(job.GetPointDatabase().FindPointByName("102_REF"), nullptr) << "the reference was stored";
  ASSERT_EQ(job.GetPointDatabase().FindPointByName("102"), nullptr) << "the offset point was not";
  EXPECT_EQ(proposedAgain, "102");
}

// The prompt opens as the surveyor left it last, the direction a bearing once keyed in as one, until another job, or
// this one again, is opened: then it starts afresh in the form of the settings.
TEST_F(GnssOffset, TheDirectionOpensInTheFormUsedLastUntilTheJobIsOpenedAgain) {
  const ::test::ControlPath directionForm{kDirection, kRowOptionButton};
  const ::test::ControlPath verticalForm{ControlId{561}};
  const auto keyIn = [&](const std::function<void()>& script) {
    surveyor.Expect(kPrompt, script);
    surveyor.Click(kKeyIn);
  };
  // The page's map says the sight's direction in the same form.
  const auto mapText = [&] {
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(ControlId{4035}));
    return map && !map->GetPreviewItems().anchorTexts.empty() ? map->GetPreviewItems().anchorTexts.front().m_text
                                                              : QString();
  };
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kMeasureReference);
    keyIn([&] {
      EXPECT_EQ(surveyor.Text(directionForm), "Azimuth") << "the form of the settings";
      surveyor.Type(kDirection, "150");
      surveyor.Click(directionForm);
      EXPECT_EQ(surveyor.Text(directionForm), "Bearing");
      surveyor.Click(verticalForm);
      surveyor.Type(kZenith, "90");
      surveyor.Type(kSlopeDistance, "10");
      surveyor.Type(kInstrumentHeight, "1.5");
      surveyor.Ok();
    });
    EXPECT_TRUE(mapText().startsWith("Brg: S30°00'00\"E")) << mapText().toStdString();
    keyIn([&] {
      EXPECT_EQ(surveyor.Text(directionForm), "Bearing");
      EXPECT_EQ(surveyor.Text(kDirection), "S30°00'00\"E");
      EXPECT_EQ(surveyor.Text(verticalForm), "Zenith angle");
      EXPECT_EQ(surveyor.Text(kInstrumentHeight), "1.500 m");
      surveyor.Cancel();
    });
    surveyor.Cancel();
  });
  RunFromTheMenu(kGnssOffset);

  job.Reopen();
  RecordGnssSetup();
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kMeasureReference);
    keyIn([&] {
      EXPECT_EQ(surveyor.Text(directionForm), "Azimuth");
      EXPECT_EQ(surveyor.Text(verticalForm), "Vertical angle");
      EXPECT_EQ(surveyor.Text(kInstrumentHeight), "0.000 m");
      surveyor.Cancel();
    });
    EXPECT_TRUE(mapText().startsWith("Az: ")) << mapText().toStdString();
    surveyor.Cancel();
  });
  RunFromTheMenu(kGnssOffset);
}

// The grid's scale shortens the sight on the grid, but the horizontal distance is the one measured on the ground.
TEST_F(GnssOffset, TheHorizontalDistanceIsTheMeasuredOneAndTheGridDistanceIsNamedAsSuch) {
  job.GetCurrentSetup().SetScaleMode(ScaleMode::Fixed, 0.99984, kUnset, kUnset, kUnset);
  GetJobDocument()->NextNames().currentPoint = "99";
  QString results;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kMeasureReference);
    surveyor.Expect(kPrompt, [&] {
      surveyor.Type(kDirection, "120");
      surveyor.Type(kZenith, "0");
      surveyor.Type(kSlopeDistance, "12.5");
      surveyor.Ok();
    });
    surveyor.Click(kKeyIn);
    results = ResultText();
    surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  RunFromTheMenu(kGnssOffset);
  EXPECT_TRUE(results.contains("Horizontal distance 12.500")) << results.toStdString();
  // On the grid, the sight is as long as the offset lies from its reference.
  const double onGrid = job.Point("100").GetGridLocation().HorizontalDistanceTo(job.Point("100_REF").GetGridLocation());
  EXPECT_NEAR(onGrid, 12.498, 0.0005);
  EXPECT_TRUE(results.contains(QString("Grid distance %1").arg(onGrid, 0, 'f', 3))) << results.toStdString();
}

TEST_F(GnssOffset, ARangefinderMeasuresTheSightAsThePromptOpens) {
  ::test::ScriptedInstrument rangefinder;
  UseAsRangefinder();
  // Due north on the circle: grid north, a quarter turn from east.
  rangefinder.QueueShot({.m_circle = 0, .m_zenith = 1.5707963267948966, .m_distance = 12});
  GetJobDocument()->NextNames().currentPoint = "99";
  surveyor.Expect(kSolutionDialog, [&] {
    KeyInTwelveMetreSight();
    surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  RunFromTheMenu(kGnssOffset);
  const CLocation rover = Rover();
  const CLocation offset = job.Point("100").GetGridLocation();
  EXPECT_NEAR(offset.x, rover.x, 0.01);
  EXPECT_NEAR(offset.y, rover.y + 12, 0.01);
}

TEST_F(GnssOffset, AMagneticAzimuthIsTurnedToTheGridAndTheResultsSayBy) {
  ::test::ScriptedInstrument rangefinder;
  UseAsRangefinder();
  rangefinder.Change([](::test::ScriptedState& state) { state.m_magneticDeclination = 10; });
  // Magnetic north.
  rangefinder.QueueShot({.m_circle = 0, .m_zenith = 1.5707963267948966, .m_distance = 12});
  GetJobDocument()->NextNames().currentPoint = "99";
  surveyor.Expect(kSolutionDialog, [&] {
    KeyInTwelveMetreSight();
    const QString results = ResultText();
    EXPECT_TRUE(results.contains("Magnetic azimuth: 0")) << results.toStdString();
    EXPECT_TRUE(results.contains("Magnetic declination: 10")) << results.toStdString();
    EXPECT_TRUE(results.contains("Grid rotation")) << results.toStdString();
    surveyor.Cancel();
  });
  RunFromTheMenu(kGnssOffset);
}

TEST_F(GnssOffset, AMagneticAzimuthIsStoredAlongTheGridAzimuthThatTheDeclinationAndTheConvergenceGive) {
  ::test::ScriptedInstrument rangefinder;
  UseAsRangefinder();
  static constexpr double kDeclination = 10;  // degrees east
  rangefinder.Change([](::test::ScriptedState& state) { state.m_magneticDeclination = kDeclination; });
  // Magnetic north, 12 m away on the level.
  rangefinder.QueueShot({.m_circle = 0, .m_zenith = 1.5707963267948966, .m_distance = 12});
  GetJobDocument()->NextNames().currentPoint = "99";
  surveyor.Expect(kSolutionDialog, [&] {
    KeyInTwelveMetreSight();
    surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  RunFromTheMenu(kGnssOffset);

  // True north lies 10° west of magnetic north's sight; grid north lies the convergence clockwise of true north,
  // which GeographicLib gives for the rover, 4° west of the zone's meridian.
  const LatLngHt rover = rtk::CDemoReceiver::SimulatedPosition();
  double easting = 0;
  double northing = 0;
  double convergence = 0;
  double scale = 0;
  GeographicLib::TransverseMercator::UTM().Forward(9, rover.latitude * 180 / M_PI, rover.longitude * 180 / M_PI,
                                                   easting, northing, convergence, scale);
  ASSERT_LT(convergence, -3) << "far enough from the meridian for a wrong sign to show";
  const double gridAzimuth = (kDeclination - convergence) * M_PI / 180;
  job.Reopen();
  const CLocation reference = job.Point("100_REF").GetGridLocation();
  const CLocation offset = job.Point("100").GetGridLocation();
  EXPECT_NEAR(offset.x - reference.x, 12 * std::sin(gridAzimuth), 0.002);
  EXPECT_NEAR(offset.y - reference.y, 12 * std::cos(gridAzimuth), 0.002);
}

// The prompt opened again to correct a height, whose own measurement fails, leaves the sight as it was measured:
// along the magnetic azimuth, turned to the grid with its declination.
TEST_F(GnssOffset, AMagneticSightKeepsItsDeclinationWhenThePromptIsOpenedAgain) {
  constexpr TextId kReplyTooShort{3457};
  ::test::ScriptedInstrument rangefinder;
  UseAsRangefinder();
  rangefinder.Change([](::test::ScriptedState& state) { state.m_magneticDeclination = 10; });
  // Magnetic north, 12 m away on the level.
  rangefinder.QueueShot({.m_circle = 0, .m_zenith = 1.5707963267948966, .m_distance = 12});
  GetJobDocument()->NextNames().currentPoint = "99";
  QString measured;
  surveyor.Expect(kSolutionDialog, [&] {
    KeyInTwelveMetreSight();
    measured = ResultText();
    rangefinder.QueueFailure(instruments::InstError::ReplyTooShort);
    surveyor.Expect(kPrompt, [&] {
      surveyor.ExpectMessage(kReplyTooShort);
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return !surveyor.Messages().isEmpty(); }));
      surveyor.Type(kTargetHeight, "0.000");
      surveyor.Ok();
    });
    surveyor.Click(kKeyIn);
    EXPECT_EQ(ResultText(), measured) << "the grid azimuth and the offset stay as the declination turned them";
    surveyor.Cancel();
  });
  RunFromTheMenu(kGnssOffset);
}

TEST_F(GnssOffset, TwoDistancesFromJobPointsGiveTwoSolutionsOfWhichTheChosenOneIsStored) {
  constexpr ControlId kEasting{512};
  constexpr ControlId kFirstMenu{4123};
  constexpr ControlId kSecondMenu{4124};
  constexpr ControlId kFirstSight{4113};
  constexpr ControlId kSecondSight{4114};
  constexpr ControlId kSolution{4116};
  const auto keyInSight = [&](ControlId button) {
    surveyor.Expect(kPrompt, [&] {
      surveyor.Type(kZenith, "0");  // a level sight, as a vertical angle
      surveyor.Type(kSlopeDistance, QString::number(10 * std::sqrt(0.5), 'f', 4));
      surveyor.Type(kInstrumentHeight, "0");
      surveyor.Type(kTargetHeight, "0");
      surveyor.Ok();
    });
    surveyor.Click(button);
  };
  GetJobDocument()->NextNames().currentPoint = "99";
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Choose(kMethod, "Two distances");
    KeyInReferencePoint(kFirstMenu);                           // "100", where point 99 is
    KeyInReferencePoint(kSecondMenu, kEasting, "500010.000");  // "101", 10 m east of it
    keyInSight(kFirstSight);
    keyInSight(kSecondSight);
    EXPECT_EQ(surveyor.Entries(kSolution).size(), 2);
    const auto drawn = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    ::test::Surveyor::WaitUntil([&] { return std::chrono::steady_clock::now() >= drawn; });
    surveyor.Picture("gnss_offset_two_distances");
    surveyor.Choose(kSolution, 1);
    surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  RunFromTheMenu(kGnssOffset);

  // The grid's scale makes the sights a little shorter than keyed in.
  const CLocation offset = job.Point("102").GetGridLocation();
  EXPECT_NEAR(offset.x, 500005, 0.01);
  EXPECT_NEAR(offset.y, 5760005, 0.01) << "the second solution, to the left of the line from the first point";
  EXPECT_NEAR(offset.z, 40, 0.01);
}

// A sight keyed in before any reference point is the first group of the results, with no blank line above it.
TEST_F(GnssOffset, ASightWithoutItsReferenceHeadsTheResults) {
  constexpr ControlId kFirstSight{4113};
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Choose(kMethod, "Two distances");
    surveyor.Expect(kPrompt, [&] {
      surveyor.Type(kSlopeDistance, "10.000");
      surveyor.Ok();
    });
    surveyor.Click(kFirstSight);
    const QString results = ResultText();
    EXPECT_FALSE(results.isEmpty());
    EXPECT_FALSE(results.startsWith('\n')) << results.toStdString();
    surveyor.Cancel();
  });
  RunFromTheMenu(kGnssOffset);
}

TEST_F(GnssOffset, TwoPointsGiveTheLineThatTheOffsetContinuesOrTurnsFromAndTheJobKeepsItAfterReopening) {
  constexpr ControlId kNorthing{380};
  constexpr ControlId kFirstMenu{1163};
  constexpr ControlId kSecondMenu{1164};
  constexpr ControlId kSightKeyIn{485};
  constexpr ControlId kTurn{523};
  // The second point stands 10 m south of the first, so the line runs north through the first.
  struct Case {
    int turn;
    double east;
    double north;
  };
  const std::array cases{Case{0, 0, 5}, Case{1, -5, 0}, Case{2, 5, 0}, Case{3, 0, -5}};
  GetJobDocument()->NextNames().currentPoint = "99";
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Choose(kMethod, "Two points");
    KeyInReferencePoint(kFirstMenu);                             // "100", where point 99 is
    KeyInReferencePoint(kSecondMenu, kNorthing, "5759990.000");  // "101", 10 m south of it
    surveyor.Expect(kPrompt, [&] {
      surveyor.Type(kZenith, "0");  // a level sight, as a vertical angle
      surveyor.Type(kSlopeDistance, "5");
      surveyor.Type(kInstrumentHeight, "1.5");
      surveyor.Type(kTargetHeight, "2");
      surveyor.Ok();
    });
    surveyor.Click(kSightKeyIn);
    for (const Case& each : cases) {
      surveyor.Choose(kTurn, each.turn);
      surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
      surveyor.Click(kStore);
    }
    surveyor.Cancel();
  });
  RunFromTheMenu(kGnssOffset);

  job.Reopen();
  for (int index = 0; index < static_cast<int>(cases.size()); ++index) {
    SCOPED_TRACE(index);
    const CLocation offset = job.Point(QString::number(102 + index)).GetGridLocation();
    // The job scales no distance, so the 5 m sight is 5 m on the grid.
    EXPECT_NEAR(offset.x, 500000 + cases[index].east, 0.001);
    EXPECT_NEAR(offset.y, 5760000 + cases[index].north, 0.001);
    EXPECT_NEAR(offset.z, 40 + 1.5 - 2, 0.001);
  }
}

}  // namespace
}  // namespace corvane
