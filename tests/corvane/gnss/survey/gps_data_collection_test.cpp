#include "corvane/gnss/ui/survey/gps_data_collection.h"

#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include <QRegularExpression>

#include "corvane/cogo/ui/cogo_commands.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/records/record_wrapper.h"
#include "corvane/document/gnss_observation.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_screens.h"
#include "corvane/features/drawn_lines.h"
#include "corvane/features/point_code_summaries.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/gnss/ui/offset/gps_offset_pages.h"
#include "corvane/gnss/ui/survey/gps_data_occupy.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/remembered_line.h"
#include "corvane/jobdata/ui/cogo_prompt_all.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "gnss_survey_fixture.h"
#include "rtk/drivers/demo/demo_receiver.h"
#include "support/program/coded_screens.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/program/level_run_records.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr DialogId kSolutionDialog{1898};
constexpr DialogId kOccupation{1932};
constexpr DialogId kAntennaDialog{1974};
constexpr DialogId kPointPrompt{2030};
constexpr ControlId kPoint{538};
constexpr ControlId kDescription{456};
constexpr ControlId kMeasure{819};
constexpr ControlId kStoreNow{1506};
constexpr ControlId kAntennaButton{363};
constexpr ControlId kAccept{807};
constexpr ControlId kDialogHeight{1450};
constexpr ControlId kPromptDescription{456};
constexpr ControlId kFieldHeight{295};
constexpr ControlId kViewToggle{811};
constexpr ControlId kStatusButton{1114};
constexpr ControlId kOffset{505};
constexpr ControlId kStatusLine{823};
constexpr ControlId kValueLine{821};
constexpr ControlId kAntennaLine{1457};
constexpr double kMillimetre = 0.001;

class GnssDataCollection : public GnssSurvey {
 protected:
  /// Measures a point from the data collection's page, accepting the occupation once it has a position.
  void MeasureAndAccept() {
    surveyor.Expect(kOccupation, [&] {
      WaitForPosition();
      surveyor.Click(kAccept);
    });
    surveyor.Click(kMeasure);
  }
};

TEST_F(GnssDataCollection, AMeasuredPointLandsInTheJobWithItsObservation) {
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text(kPoint), "100");
    surveyor.Type(kDescription, "Fence");
    surveyor.Expect(kOccupation, [&] {
      WaitForPosition();
      surveyor.Picture("gnss_occupation");
      surveyor.Click(kAccept);
    });
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kPoint), "101") << "the next free name is offered";
    surveyor.Picture("gnss_data_collection");
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());

  const CPointRecord& point = job.Point("100");
  EXPECT_EQ(point.GetDescription(), "Fence");
  const CLocation geodetic = point.GetGeodeticPosition();
  const LatLngHt simulated = rtk::CDemoReceiver::SimulatedPosition();
  EXPECT_NEAR(geodetic.x, simulated.latitude, 1e-9);
  EXPECT_NEAR(geodetic.y, simulated.longitude, 1e-9);
  EXPECT_NEAR(geodetic.z, simulated.height, kMillimetre);
  EXPECT_TRUE(point.GetGridLocation().HasPosition3D());
  EXPECT_NE(dynamic_cast<const GnssObservationRecord*>(point.GetHorizontalSourceRecord()), nullptr)
      << "the point rests on the receiver's observation";
  EXPECT_EQ(GetJobDocument()->NextNames().lastGnssPoint, "100");
  EXPECT_FALSE(GetGnssOccupationState().occupying) << "the occupation ended with the store";

  job.Reopen();
  EXPECT_NE(dynamic_cast<const GnssObservationRecord*>(job.Point("100").GetHorizontalSourceRecord()), nullptr);
}

// The description of a traverse station or a sideshot stays with the instrument's screens: the GNSS row offers the
// description of the last GNSS point, and measuring one leaves the instrument's description as it was.
TEST_F(GnssDataCollection, TheRowOffersTheLastGnssPointsDescriptionNotTheInstruments) {
  GetJobDocument()->NextNames().lastDescription = "Traverse station";
  GetJobDocument()->NextNames().lastFeatureCode = "KERB";
  const ::test::ControlPath mode{kDescription, kRowOptionButton};
  for (const char* typed : {"Fence", ""}) {
    surveyor.Expect(kSolutionDialog, [&] {
      EXPECT_EQ(surveyor.Text(kDescription), typed == QString("Fence") ? "" : "Fence");
      if (QString(typed).isEmpty()) {
        surveyor.Click(mode);
        EXPECT_EQ(surveyor.Text(kDescription), "") << "switched to codes, it takes none of the instrument's";
        surveyor.Click(mode);
        EXPECT_EQ(surveyor.Text(kDescription), "Fence");
        return surveyor.Cancel();
      }
      surveyor.Type(kDescription, typed);
      MeasureAndAccept();
      surveyor.Cancel();
    });
    RunGpsDataCollection(Job());
  }
  EXPECT_EQ(GetJobDocument()->NextNames().lastDescription, "Traverse station");
}

// A point stored at once under the row's codes with a start gives the offset point after it the code that the row
// goes on with, so that the offset continues the line, where it was offered "EOP1 st" and started a line of its own.
TEST_F(GnssSurvey, AnOffsetAfterAPointStoredUnderTheRowsCodesGoesOnAlongItsLine) {
  ASSERT_TRUE(LoadRoadEdgeLibrary(job));
  GetSettings().m_features.useKdlInsteadOfDesc = true;
  GetSettings().m_surveying.promptDesc = true;
  GetSettings().m_surveying.activeMapEnterButtonTopoShot = true;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kPoint, "100");
    surveyor.Type(kDescription, "EOP1 st");
    surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kStoreNow);
    EXPECT_EQ(GetOffsetPointCode(), "EOP1");
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  GetSettings().m_features.useKdlInsteadOfDesc = false;
  EXPECT_EQ(job.Point("100").GetDescription(), "EOP1 st");
}

// A code row goes on with its code: without the start typed for the first point, so that the next one continues the
// line, and without the description given at the first point's prompt, which is that point's; that description is
// what an offset point after a point stored at once is offered. Measured, or stored at once from the position in hand.
class GnssCodeRow : public GnssSurvey, public testing::WithParamInterface<bool> {};

TEST_P(GnssCodeRow, GoesOnWithItsCodeAndNotThePromptsDescription) {
  const bool atOnce = GetParam();
  ASSERT_TRUE(LoadRoadEdgeLibrary(job));
  GetSettings().m_features.useKdlInsteadOfDesc = true;
  GetSettings().m_surveying.promptDesc = true;
  GetSettings().m_surveying.activeMapEnterButtonTopoShot = atOnce;
  const auto store = [&](const QString& prompted) {
    const auto prompt = [&] {
      surveyor.Expect(kPointPrompt, [&] {
        if (!prompted.isEmpty()) surveyor.Type(kPromptDescription, prompted);
        surveyor.Ok();
      });
    };
    if (atOnce) {
      prompt();
      return surveyor.Click(kStoreNow);
    }
    surveyor.Expect(kOccupation, [&] {
      WaitForPosition();
      prompt();
      surveyor.Click(kAccept);
    });
    surveyor.Click(kMeasure);
  };
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kPoint, "100");
    surveyor.Type(kDescription, "EOP1 st");
    store("Manhole");
    EXPECT_EQ(surveyor.Text(kDescription), "EOP1");
    if (atOnce) EXPECT_EQ(GetOffsetPointCode(), "Manhole") << "an offset point is offered the point's description";
    store({});
    EXPECT_EQ(surveyor.Text(kDescription), "EOP1");
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  GetSettings().m_features.useKdlInsteadOfDesc = false;

  EXPECT_EQ(job.Point("100").GetDescription(), "Manhole");
  EXPECT_EQ(FormatPointFeatureCodes(job, "100"), "EOP1") << "the description given at the prompt is no code";
  EXPECT_EQ(job.Point("101").GetDescription(), "EOP1");
  EXPECT_EQ(FormatPointFeatureCodes(job, "101"), "EOP1");
  EXPECT_EQ(GetJobDocument()->NextNames().lastGnssFeatureCode, "EOP1");
  EXPECT_THAT(DrawnLines(job), testing::ElementsAre(testing::EndsWith(": 100 101")))
      << "the second point continues the line of the first";
}

INSTANTIATE_TEST_SUITE_P(MeasuredOrAtOnce, GnssCodeRow, testing::Bool());

class GnssNumbering : public GnssDataCollection {
 protected:
  /// Measures G1, G2 and G3 with the data collection.
  void CollectThreePoints() {
    surveyor.Expect(kSolutionDialog, [&] {
      surveyor.Type(kPoint, "G1");
      for (int measured = 0; measured < 3; ++measured) {
        MeasureAndAccept();
      }
      surveyor.Cancel();
    });
    RunGpsDataCollection(Job());
    ASSERT_EQ(GetJobDocument()->NextNames().lastGnssPoint, "G3");
  }

  /// Opens the job again and reads the name that the data collection proposes first.
  QString ProposedAfterReopening() {
    job.Reopen();
    QString proposed;
    surveyor.Expect(kSolutionDialog, [&] {
      proposed = surveyor.Text(kPoint);
      surveyor.Cancel();
    });
    RunGpsDataCollection(Job());
    return proposed;
  }
};

// A job opened again numbers its GNSS points on from its last one, not from the design points keyed in after them
// nor from the last point of another job.
TEST_F(GnssNumbering, AJobOpenedAgainNumbersOnFromItsLastGnssPoint) {
  CollectThreePoints();
  for (const char* design : {"S1", "S2", "S3"}) job.AddPoint(design, {500100, 5760100, 40});
  GetJobDocument()->NextNames().lastGnssPoint = "OTHER7";
  EXPECT_EQ(ProposedAfterReopening(), "G4");
}

// A point staked with GNSS is named by the stake naming and leaves the GNSS numbering where it was, in the job opened
// again as before: the collection goes on at G4, not after the stake.
TEST_F(GnssNumbering, AStakeStoredWithGnssLeavesTheNumberingOfAJobOpenedAgainAsItWas) {
  CollectThreePoints();
  auto position = std::make_shared<CRtkPositionOutputData>();
  position->m_position = {0.9, 0.15, 60};
  position->m_solutionType = SolutionType::Fixed;
  CNewGpsStakeoutPoint stake(job, "1", "Stake");
  stake.m_position = position;
  ASSERT_TRUE(JobPointStore(job).StorePoint(stake));
  ASSERT_EQ(GetJobDocument()->NextNames().lastGnssPoint, "G3");
  EXPECT_EQ(ProposedAfterReopening(), "G4");
}

// After a restart the program knows no last GNSS point, and the job's last point is the base that the quick start
// has just stored again: numbering starts again at 1, as it does in the quick start.
TEST_F(GnssDataCollection, TheFirstPointOfADayAfterABaseIsNotOfferedABasesName) {
  job.AddPoint("1", {500100, 5760100, 40});
  job.AddPoint("BASE_1", {500300, 5760400, 40});
  job.m_lastPointName = "BASE_1";
  GetJobDocument()->NextNames().lastGnssPoint.clear();
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text(kPoint), "2");
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
}

TEST_F(GnssDataCollection, AMeasuredPointThatTheJobCannotTakeIsSaidSoAndItsNameOfferedAgain) {
  constexpr TextId kPointNotStored{8931};
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Expect(kOccupation, [&] {
      WaitForPosition();
      const ::test::FullDisk disk(0);
      surveyor.ExpectMessage(kPointNotStored);
      surveyor.Click(kAccept);
    });
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kPoint), "100") << "the name is still free";
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("100"), nullptr);
}

TEST_F(GnssDataCollection, AfterItsPromptAPointThatTheJobCannotTakeIsSaidSoWhereACancelIsNot) {
  constexpr TextId kPointNotStored{8931};
  GetSettings().m_surveying.promptDesc = true;
  GetSettings().m_surveying.activeMapEnterButtonTopoShot = true;
  std::optional<::test::FullDisk> disk;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kPoint, "7");
    surveyor.Expect(kPointPrompt, [&] { surveyor.Cancel(); });
    surveyor.Click(kStoreNow);
    surveyor.Expect(kPointPrompt, [&] {
      disk.emplace(0);
      surveyor.Ok();
    });
    surveyor.ExpectMessage(kPointNotStored);
    surveyor.Click(kStoreNow);
    disk.reset();
    EXPECT_EQ(surveyor.Text(kPoint), "7") << "the name is still free";
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("7"), nullptr);
}

TEST_F(GnssDataCollection, StoringAtOnceAsksForTheDescriptionWhenTheSettingsWantIt) {
  GetSettings().m_surveying.promptDesc = true;
  GetSettings().m_surveying.activeMapEnterButtonTopoShot = true;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kPoint, "7");
    surveyor.Expect(kPointPrompt, [&] {
      surveyor.Type(kPromptDescription, "Kerb");
      surveyor.Ok();
    });
    surveyor.Click(kStoreNow);
    EXPECT_EQ(surveyor.Text(kPoint), "8");
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  EXPECT_EQ(job.Point("7").GetDescription(), "Kerb");
  EXPECT_NE(dynamic_cast<const GnssObservationRecord*>(job.Point("7").GetHorizontalSourceRecord()), nullptr);
  EXPECT_EQ(GetOffsetPointCode(), "Kerb") << "the code that the next offset point is offered";
}

// A point renamed at its prompt is stored under the new name, and the page goes on from it: the name it first offered
// is still free, so offering it again would number the next point from a name that the job does not have.
TEST_F(GnssDataCollection, StoringAtOnceUnderANameTypedAtThePromptGoesOnFromThatName) {
  constexpr ControlId kPromptName{538};
  GetSettings().m_surveying.promptDesc = true;
  GetSettings().m_surveying.activeMapEnterButtonTopoShot = true;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kPoint, "IS2");
    surveyor.Expect(kPointPrompt, [&] {
      surveyor.Type(kPromptName, "G1");
      surveyor.Ok();
    });
    surveyor.Click(kStoreNow);
    EXPECT_EQ(surveyor.Text(kPoint), "G2");
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  EXPECT_NE(job.GetPointDatabase().FindPointByName("G1"), nullptr);
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("IS2"), nullptr);
  EXPECT_EQ(GetJobDocument()->NextNames().lastGnssPoint, "G1");
}

// A measurement that the surveyor chose to average with the point of its name is stored so after its prompt, where
// the prompt found the name taken once more and offered only the next free one, so that no point could be averaged.
TEST_F(GnssDataCollection, AMeasurementAveragedWithItsPointIsStoredSoAfterItsPrompt) {
  constexpr DialogId kMeasuredPointExists{2150};
  constexpr ControlId kAverage{3739};
  GetSettings().m_surveying.promptDesc = true;
  GetSettings().m_surveying.activeMapEnterButtonTopoShot = true;
  surveyor.Expect(kSolutionDialog, [&] {
    for (int stored = 0; stored < 2; ++stored) {
      surveyor.Type(kPoint, "G7");
      if (stored > 0) surveyor.Expect(kMeasuredPointExists, [&] { surveyor.Click(kAverage); });
      surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
      surveyor.Click(kStoreNow);
      EXPECT_EQ(surveyor.Text(kPoint), "G8");
    }
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("G8"), nullptr) << "the second measurement went to G7";
  const CPointRecord& averaged = job.Point("G7");
  const auto observations = job.GetRecordIndex().FindAll<GnssObservationRecord>();
  EXPECT_EQ(std::ranges::count_if(
                observations,
                [&](const GnssObservationRecord* each) { return each->m_PointMetaData == averaged.GetMetaDataId(); }),
            2);
}

// A point named for the benchmark that a level loop opens on is offered no Overwrite, and says why: in the
// benchmark's place it would leave the loop levelling from the point replaced.
TEST_F(GnssDataCollection, APointNamedForALoopsBenchmarkIsOfferedNoOverwrite) {
  constexpr DialogId kMeasuredPointExists{2150};
  const LoopBenchmark benchmark(job, "BM1", {5000, 2000, 100});
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kPoint, "BM1");
    TakeTheNextFreeNameForTheBenchmark(surveyor, kMeasuredPointExists);
    MeasureAndAccept();
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  EXPECT_NE(dynamic_cast<const GnssObservationRecord*>(job.Point("BM2").GetHorizontalSourceRecord()), nullptr)
      << "measured under the next free name";
  benchmark.ExpectKeptAfterReopening();
}

TEST_F(GnssDataCollection, TheAntennaHeightGoesToTheReceiver) {
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Expect(kAntennaDialog, [&] {
      surveyor.Type(kDialogHeight, "7");
      surveyor.Picture("gnss_antenna_height");
      surveyor.Ok();
    });
    surveyor.Click(kAntennaButton);
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  CAntenna antenna;
  ASSERT_EQ(rtkGetReceiverAntenna(receiver, antenna), rtkReceiverError::Ok);
  EXPECT_NEAR(antenna.m_measuredHeight, 7, kMillimetre);
}

TEST_F(GnssDataCollection, StoringAtOnceAfterANewAntennaHeightStoresThePointOnTheFirstPress) {
  Clock::SetSpeed(25);
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kPoint, "7");
    surveyor.Type(kFieldHeight, "1.8");
    surveyor.Click(kStoreNow);
    EXPECT_EQ(surveyor.Text(kPoint), "8") << "stored at the first press";
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  Clock::SetSpeed(1);
  CAntenna antenna;
  ASSERT_EQ(rtkGetReceiverAntenna(receiver, antenna), rtkReceiverError::Ok);
  EXPECT_NEAR(antenna.m_measuredHeight, 1.8, kMillimetre);
  ASSERT_NE(job.GetPointDatabase().FindPointByName("7"), nullptr);
}

TEST_F(GnssDataCollection, TheAntennaLineSaysHowItsHeightWasMeasured) {
  constexpr double kSlantRadius = 0.1;
  for (const auto& [radius, said] :
       {std::pair{kUnset, QString("Vertical")}, std::pair{kSlantRadius, QString("Slant")}}) {
    CAntenna antenna;
    ASSERT_EQ(rtkGetReceiverAntenna(receiver, antenna), rtkReceiverError::Ok);
    antenna.m_slantRadius = radius;
    ASSERT_EQ(rtkSetReceiverAntenna(receiver, antenna), rtkReceiverError::Ok);
    surveyor.Expect(kSolutionDialog, [&] {
      EXPECT_EQ(surveyor.Text(kAntennaLine), said);
      surveyor.Cancel();
    });
    RunGpsDataCollection(Job());
  }
}

TEST_F(GnssDataCollection, AnOffsetIsReducedWithTheAntennaHeightJustTyped) {
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kFieldHeight, "1.5");
    surveyor.Expect(kSolutionDialog, [&] {  // the offset's
      CAntenna antenna;
      ASSERT_EQ(rtkGetReceiverAntenna(receiver, antenna), rtkReceiverError::Ok);
      EXPECT_NEAR(antenna.m_measuredHeight, 1.5, kMillimetre) << "applied before the offset measures";
      surveyor.Cancel();
    });
    surveyor.Click(kOffset);
    EXPECT_EQ(surveyor.Text(kFieldHeight), "1.500 m") << "the height stays as typed";
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  EXPECT_NEAR(job.GetCurrentSetup().GetGnssSetup().m_roverAntenna.m_measuredHeight, 1.5, kMillimetre);
}

TEST_F(GnssDataCollection, TheOccupationOpensOnTheLargeMapAndSwitchesToTheStatusButton) {
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Expect(kOccupation, [&] {
      WaitForPosition();
      EXPECT_FALSE(surveyor.IsVisible(kStatusButton)) << "the enlarged map takes its room";
      EXPECT_EQ(surveyor.Text(kViewToggle), "Large map");
      surveyor.Click(kViewToggle);
      EXPECT_TRUE(surveyor.IsVisible(kStatusButton));
      for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
        surveyor.Resize(size);
        surveyor.Picture(QString("gnss_occupation_status_%1").arg(size.width()));
      }
      surveyor.Click(kViewToggle);
      EXPECT_FALSE(surveyor.IsVisible(kStatusButton));
      surveyor.Cancel();
    });
    surveyor.Click(kMeasure);
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
}

// The simulated receiver's autonomous position fails every limit, so the marker flashes on each value; without it
// the header names the solution and both precisions with their units.
TEST_F(GnssDataCollection, TheOccupationHeaderLabelsTheSolutionAndPrecisions) {
  const auto header = [&] { return surveyor.Text(kStatusLine).remove(" ! "); };
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Expect(kOccupation, [&] {
      WaitForPosition();
      ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kStatusLine).contains('!'); }));
      EXPECT_EQ(header(), "Autonomous  H 3.000 m  V 5.000 m");
      surveyor.Click(kViewToggle);
      for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
        surveyor.Resize(size);
        surveyor.Picture(QString("gnss_occupation_header_%1").arg(size.width()));
      }
      surveyor.Cancel();
    });
    surveyor.Click(kMeasure);
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
}

/// The time on the point, in seconds, and the fixed epochs that the occupation's value line shows side by side.
struct SecondsAndEpochs {
  int seconds = 0;
  int epochs = 0;
};

std::optional<SecondsAndEpochs> ReadSecondsAndEpochs(const QString& line) {
  static const QRegularExpression form(R"((\d+):(\d\d)   Fixed epochs: (\d+))");
  const QRegularExpressionMatch match = form.match(line);
  if (!match.hasMatch()) return std::nullopt;
  return SecondsAndEpochs{match.captured(1).toInt() * 60 + match.captured(2).toInt(), match.captured(3).toInt()};
}

// The simulated rover's fix, counted once a second: the time on the point and the fixed epochs that its duration is
// judged by, side by side.
TEST_F(GnssDataCollection, TheOccupationCountsTheFixedEpochsBesideItsTime) {
  ASSERT_EQ(rtkInitializeRover(receiver), rtkReceiverError::Ok);
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Expect(kOccupation, [&] {
      WaitForPosition();
      std::optional<SecondsAndEpochs> shown;
      ASSERT_TRUE(::test::Surveyor::WaitUntil([&] {
        shown = ReadSecondsAndEpochs(surveyor.Text(kValueLine));
        return shown && shown->epochs >= 2;
      }));
      // The time and the count are read a moment apart, which may straddle the turn of a second; on a slowed build
      // the line may first show a count past two.
      EXPECT_GE(shown->seconds, shown->epochs - 1) << surveyor.Text(kValueLine).toStdString();
      EXPECT_LE(shown->seconds, shown->epochs) << surveyor.Text(kValueLine).toStdString();
      for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
        surveyor.Resize(size);
        surveyor.Picture(QString("gnss_occupation_epochs_%1").arg(size.width()));
        EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty()) << size.width();
      }
      surveyor.Cancel();
    });
    surveyor.Click(kMeasure);
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  EXPECT_EQ(rtkTurnReceiverToOffMode(receiver), rtkReceiverError::Ok);
}

TEST_F(GnssDataCollection, ThePageDoesNotOpenWithTheAntennaOfAnotherReceiver) {
  CAntenna another;
  another.SetUnknownAntenna(2);
  another.m_brand = "another receiver";
  ASSERT_EQ(rtkSetReceiverAntenna(receiver, another), rtkReceiverError::Ok);
  RunGpsDataCollection(Job());
  EXPECT_FALSE(job.GetPointDatabase().FindPointByName("100"));
}

TEST_F(GnssDataCollection, CancellingTheOccupationStoresNothingAndEndsIt) {
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Expect(kOccupation, [&] {
      WaitForPosition();
      surveyor.Cancel();
    });
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kPoint), "100");
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  EXPECT_FALSE(job.GetPointDatabase().FindPointByName("100"));
  EXPECT_FALSE(GetGnssOccupationState().occupying);
  EXPECT_FALSE(job.IsReservedPointName("100"));
}

// With a site calibration in force, a point measured far beyond the area that the calibration was made for is told,
// once a survey, with its distance from the nearest calibration point; a point within that area is stored silently.
TEST_F(GnssDataCollection, APointFarFromTheSiteCalibrationIsToldOnceWithItsDistanceOnTheEarth) {
  // The calibration's points are told by where their GNSS partners were measured; the simulated receiver stands at
  // 52° N 5° E, on the zone's own grid, and as a calibration of the other side of the earth puts it.
  constexpr double kSquareDegrees = 0.002;  // the calibration's four points, about 250 m apart across
  CMorwickProjectionRecord calibrated = ::test::RecordsOf(::test::Utm32());
  ASSERT_EQ(calibrated.SetHorizontalAdjustment({}), ResultCode::Ok);
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(calibrated, {}));
  ASSERT_TRUE(job.GetCurrentSetup().GetProjectionEngine().HasHorizontalAdjustment());
  const LatLngHt simulated = rtk::CDemoReceiver::SimulatedPosition();
  const double receiverLatitude = simulated.latitude * 180 / std::numbers::pi;
  const double receiverLongitude = simulated.longitude * 180 / std::numbers::pi;
  for (int corner = 1; corner <= 4; ++corner) job.AddPoint("C" + QString::number(corner), {500000, 5760000, 40});
  // Pairs the four grid points with GNSS points measured in a square whose south-west corner is given in degrees;
  // gives the distance from the receiver to the nearest of them by GeographicLib's geodesic.
  const auto calibrateAt = [&](const QString& prefix, double latitude, double longitude) {
    double nearest = std::numeric_limits<double>::infinity();
    for (int corner = 0; corner < 4; ++corner) {
      const double north = latitude + (corner / 2) * kSquareDegrees;
      const double east = longitude + (corner % 2) * kSquareDegrees;
      const QString gnss = prefix + QString::number(corner + 1);
      job.AddGeodeticPoint(gnss, {north * std::numbers::pi / 180, east * std::numbers::pi / 180, 40});
      job.PairForCalibration("C" + QString::number(corner + 1), gnss, true, false);
      double distance = 0;
      GeographicLib::Geodesic::WGS84().Inverse(north, east, receiverLatitude, receiverLongitude, distance);
      nearest = std::min(nearest, distance);
    }
    return nearest;
  };
  const auto measure = [&](const QString& told = {}) {
    surveyor.Expect(kOccupation, [&] {
      WaitForPosition();
      surveyor.Click(kAccept);
    });
    if (!told.isEmpty()) {
      surveyor.ExpectMessage(told, [&] {
        surveyor.Picture("gnss_far_from_calibration");
        surveyor.Answer(DialogResult::Ok);
      });
    }
    surveyor.Click(kMeasure);
  };
  const auto toldAt = [](const QString& name, double distance) {
    return FormatResourceStringValue(TextId{9494}, name, FormatDistance(distance, {.withUnit = true}));
  };

  calibrateAt("NEAR", receiverLatitude - kSquareDegrees / 2, receiverLongitude - kSquareDegrees / 2);
  surveyor.Expect(kSolutionDialog, [&] {
    measure();
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  ASSERT_TRUE(job.GetPointDatabase().FindPointByName("100"));
  EXPECT_THAT(surveyor.Messages(), testing::IsEmpty()) << "a point among the calibration's points is not told";

  // A calibration of a site 2.5° south: told once a survey, the points kept as measured.
  const QString toldSouth = toldAt("101", calibrateAt("SOUTH", receiverLatitude - 2.5, receiverLongitude));
  surveyor.Expect(kSolutionDialog, [&] {
    measure(toldSouth);
    measure();
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  EXPECT_EQ(surveyor.Messages().count(toldSouth), 1) << "told once a survey, not for each point";
  EXPECT_TRUE(job.GetPointDatabase().FindPointByName("101")) << "the point is kept as measured";
  EXPECT_TRUE(job.GetPointDatabase().FindPointByName("102"));

  // A calibration at 37.8° S 145° E, some 16,500 km off, where the zone's grid holds no true distance.
  job.GetCurrentSetup().GetGnssSetup().m_toldFarFromSite = false;  // as a new survey starts
  const double across = calibrateAt("ACROSS", -37.82, 144.97);
  EXPECT_NEAR(across, 16.5e6, 0.1e6) << "the great circle's 148.8° of arc";
  const QString toldAcross = toldAt("103", across);
  surveyor.Expect(kSolutionDialog, [&] {
    measure(toldAcross);
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  EXPECT_EQ(surveyor.Messages().count(toldAcross), 1);
}

// A job on a map projection without a site calibration: the simulated receiver stands at 52° N 5° E. Its own zone, and
// the neighbouring one a surveyor near the edge works on, are silent; a grid drawn for the other side of the earth, or
// around a place 1,500 km off for a conic, tells once a survey and keeps the points as measured.
TEST_F(GnssDataCollection, APositionOutsideTheJobsProjectionIsToldOnceWithWhereItLies) {
  const auto zone = [](const char* name, double centralMeridian, double falseNorthing) {
    CCvanProjectionRecord record = ::test::Utm32();
    record.m_strRecordName = record.m_strZoneName = name;
    record.m_dOriginLng = centralMeridian * std::numbers::pi / 180;
    record.m_dOriginNorth = falseNorthing;
    return record;
  };
  const auto lambert = [](double originLatitude, double centralMeridian) {
    CCvanProjectionRecord record = ::test::Utm32();
    record.m_strZoneGroupName = "Lambert";
    record.m_strRecordName = record.m_strZoneName = "Conic";
    record.m_wZoneType = ZoneType::Lambert2Parallel;
    record.m_wProjectionRecordType = static_cast<std::uint16_t>(record.m_wZoneType);
    record.m_dOriginLat = originLatitude * std::numbers::pi / 180;
    record.m_dOriginLng = centralMeridian * std::numbers::pi / 180;
    record.m_dOrientationOne = (originLatitude + 2) * std::numbers::pi / 180;
    record.m_dOrientationTwo = (originLatitude - 2) * std::numbers::pi / 180;
    record.m_dOriginEast = 600000;
    record.m_dScaleFactor = 1;
    return record;
  };
  struct Case {
    const char* what;
    CCvanProjectionRecord record;
    bool told;
  };
  const Case cases[] = {
      {"within its own zone, 2° from the central meridian", zone("Zone 31", 3, 0), false},
      {"just past the zone's edge, 4° from the central meridian", zone("Zone 32", 9, 0), false},
      {"142° of longitude from the central meridian", zone("Zone 55 South", 147, 10'000'000), true},
      {"a conic drawn 300 km off", lambert(50, 7), false},
      {"a conic drawn around 38° S 145° E", lambert(-38, 145), true},
  };
  const LatLngHt simulated = rtk::CDemoReceiver::SimulatedPosition();
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    ASSERT_TRUE(job.CoordinateSystem().StoreProjection(::test::RecordsOf(each.record), {}));
    ASSERT_FALSE(job.GetCurrentSetup().GetProjectionEngine().HasHorizontalAdjustment());
    job.GetCurrentSetup().GetGnssSetup().m_toldFarFromSite = false;  // as a new survey starts
    const qsizetype before = surveyor.Messages().size();
    const QString name = QString("Z%1_1").arg(&each - cases);  // its own series: Z0_1, Z0_2
    const QString told = FormatResourceStringValue(TextId{9601}, name, FormatLatitude(simulated.latitude, 4),
                                                   FormatLongitude(simulated.longitude, 4), each.record.m_strZoneName,
                                                   each.record.m_strZoneGroupName);
    const auto measure = [&](bool tells) {
      surveyor.Expect(kOccupation, [&] {
        WaitForPosition();
        surveyor.Click(kAccept);
      });
      if (tells) {
        surveyor.ExpectMessage(told, [&] {
          surveyor.Picture("gnss_outside_projection");
          surveyor.Answer(DialogResult::Ok);
        });
      }
      surveyor.Click(kMeasure);
    };
    surveyor.Expect(kSolutionDialog, [&] {
      surveyor.Type(kPoint, name);
      measure(each.told);
      measure(false);
      surveyor.Cancel();
    });
    RunGpsDataCollection(Job());
    const QStringList messages = surveyor.Messages().mid(before);
    EXPECT_TRUE(job.GetPointDatabase().FindPointByName(name)) << "the point is kept as measured";
    if (!each.told) {
      EXPECT_THAT(messages, testing::IsEmpty());
      continue;
    }
    EXPECT_EQ(messages, QStringList{told}) << "told once a survey, not for each point";
  }
}

// A computed point is the job's last point: the first GNSS point of a job that has none goes on from it, as every
// other routine does, while a GNSS survey under way goes on from its own last point.
TEST_F(GnssDataCollection, TheFirstGnssPointGoesOnFromAComputedPointAndTheNextFromTheLastGnssPoint) {
  constexpr ControlId kOffsetPoints{32913};
  constexpr ControlId kStation{404};
  constexpr ControlId kOffsetRow{401};
  constexpr ControlId kStore{551};
  constexpr ControlId kSolve{475};
  job.AddPoint("A", {500100, 5760100, 40});
  job.AddPoint("C", {500200, 5760200, 40});
  CPolyRecord line(PolyKind::Polyline, PolyStorage::Temporary);
  ASSERT_EQ(line.BuildFromText(job, "A-C"), PointListResult::Built);
  RememberedLine().ShareData(line);
  CommandTable commands;
  RegisterCogoCommands(commands);
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kStation, kRowEdit}, "50");
    surveyor.Type({kOffsetRow, kRowEdit}, "3");
    surveyor.Check({kStore, kRowCheckBox});
    surveyor.Type({kStore, kRowEdit}, "C20");
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kOffsetPoints));
  ASSERT_NE(job.GetPointDatabase().FindPointByName("C20"), nullptr);

  QStringList offered;
  const auto openCollection = [&] {
    surveyor.Expect(kSolutionDialog, [&] {
      offered << surveyor.Text(kPoint);
      surveyor.Cancel();
    });
    RunGpsDataCollection(Job());
  };
  openCollection();  // the survey has stored 99
  GetJobDocument()->NextNames().lastGnssPoint.clear();
  openCollection();  // nothing measured with GNSS yet
  EXPECT_EQ(offered, QStringList({"100", "C21"}));
}

}  // namespace
}  // namespace corvane
