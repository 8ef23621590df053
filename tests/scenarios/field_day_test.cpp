#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "jobfile/records/job_records.h"
#include "support/program/job_builder.h"
#include "support/program/running_program.h"

namespace corvane {
namespace {

// Commands.
constexpr ControlId kStationSetup{33233};
constexpr ControlId kSideshot{32769};
constexpr ControlId kAdjustTraverse{32937};

// The station setup wizard.
constexpr DialogId kSetupTypePage{21006};
constexpr DialogId kBacksightPage{21021};
constexpr ControlId kStation{427};
constexpr ControlId kInstrumentHeight{2954};
constexpr ControlId kBacksight{334};
constexpr ControlId kRowOptionButton{361};
constexpr ControlId kChooseAzimuth{57327};

// Sideshot and traverse, and the manual instrument.
constexpr DialogId kRoutineScreen{1898};
constexpr DialogId kManualShot{1859};
constexpr DialogId kPointPrompt{1858};
constexpr ControlId kPoint{446};
constexpr ControlId kStore{606};
constexpr ControlId kTargetHeight{2955};
constexpr ControlId kHorizontal{564};
constexpr ControlId kVertical{344};
constexpr ControlId kDistance{354};
constexpr DialogId kTraverseNow{21090};
constexpr ControlId kTraverse{454};
constexpr ControlId kMeasureNext{3777};
constexpr TextId kSightBacksight{4308};

// The traverse adjustment.
constexpr DialogId kPickTraverse{21384};
constexpr ControlId kPick{3990};
constexpr ControlId kTraverses{539};
constexpr ControlId kAdjustByCompass{510};
constexpr ControlId kReport{1187};
constexpr DialogId kAdjustmentStart{2148};
constexpr TextId kStoreNow{1115};
constexpr TextId kBackupStored{7015};
constexpr TextId kStationMoved{6661};

constexpr double kMillimetre = 0.001;

/// A day with the manual instrument, from the job's first point, in the job's default units.
class FieldDay : public testing::Test {
 protected:
  void SetUp() override { program.StartWithNewJob("Field day"); }

  /// Sets the instrument up on a known point and orients it on an azimuth.
  void SetUpOn(const QString& station, const QString& height, const QString& azimuth) {
    program.Expect(kSetupTypePage, [&, station, height, azimuth] {
      program.Type(kStation, station);
      program.Type(kInstrumentHeight, height);
      program.Picture("setup_type");
      program.Next();
      ASSERT_TRUE(program.IsOpen(kBacksightPage));
      program.ExpectMenu(kChooseAzimuth);
      program.Click({kBacksight, kRowOptionButton});
      program.Type(kBacksight, azimuth);
      program.Picture("setup_backsight");
      program.Next();
      program.Picture("setup_check");
      program.Finish();
    });
    program.RunCommand(kStationSetup);
  }

  /// Keys the next shot in as the manual instrument asks for it.
  void KeyInShot(const QString& angleRight, const QString& zenith, const QString& distance) {
    program.Expect(kManualShot, [&, angleRight, zenith, distance] {
      program.Type(kHorizontal, angleRight);
      program.Type(kVertical, zenith);
      program.Type(kDistance, distance);
      program.Picture("manual_shot");
      program.Ok();
    });
  }

  /// The point prompt after the shot, with the target height that the routine screen does not take.
  void AcceptPrompt(const QString& targetHeight) {
    program.Expect(kPointPrompt, [&, targetHeight] {
      program.Type(kTargetHeight, targetHeight);
      program.Picture("point_prompt");
      program.Ok();
    });
  }

  CLocation Position(const QString& name) const {
    const CPointRecord* point = GetJobDocument()->GetPointDatabase().FindPointByName(name);
    return point ? point->GetGridLocation() : CLocation();
  }

  /// From the routine screen: measures the next station, and sets up on it backsighting the last one.
  void TraverseTo(const QString& name, const QString& angleRight, const QString& distance) {
    program.Expect(kTraverseNow, [&, name, angleRight, distance] {
      program.Type(kPoint, name);
      KeyInShot(angleRight, "90", distance);
      AcceptPrompt("1.500");
      program.Click(kMeasureNext);
    });
    program.Expect(kBacksightPage, [&] {
      program.Picture("traverse_backsight");
      program.ExpectMessage(kSightBacksight, DialogResult::Ok);
      program.Next();
      program.Finish();
    });
    program.Click(kTraverse);
  }

  /// The texts of the job's notes, oldest first.
  static QStringList Notes() {
    QStringList texts;
    for (const auto* note : GetJobDocument()->GetRecordIndex().FindAll<CSurveyFileRecordNote>())
      texts.append(note->m_text);
    return texts;
  }

  test::RunningProgram program;
};

TEST_F(FieldDay, AKnownPointSetupAndASideshotGiveTheTextbookPoint) {
  SetUpOn("1", "1.500", "30");
  const CurrentSetup& setup = GetJobDocument()->GetCurrentSetup();
  ASSERT_NE(setup.GetOccupiedPoint(), nullptr);
  EXPECT_EQ(setup.GetOccupiedPoint()->GetName(), "1");
  EXPECT_NEAR(setup.GetBacksightCircle(), 0, 1e-12);
  // Kept counter-clockwise from east.
  EXPECT_NEAR(setup.GetBacksightAzimuth(), DegreesToRadians(60), 1e-12);

  program.Expect(kRoutineScreen, [&] {
    program.Type(kPoint, "10");
    KeyInShot("45.3000", "88", "50");
    AcceptPrompt("1.800");
    program.Click(kStore);
    program.Picture("sideshot");
    program.Cancel();
  });
  program.RunCommand(kSideshot);

  EXPECT_THAT(Position("10"), IsAt({5048.3779, 5012.5114, 101.4450}, kMillimetre / 10));

  // Tomorrow the job is as it was left.
  const QString job = GetJobDocument()->GetJobFilePath();
  program.Exit();
  ASSERT_TRUE(program.Start({job}));
  EXPECT_THAT(Position("10"), IsAt({5048.3779, 5012.5114, 101.4450}, kMillimetre / 10));
}

TEST_F(FieldDay, ATraverseAroundTheBlockIsAdjustedByTheCompassRule) {
  SetUpOn("1", "1.500", "30");
  program.Expect(kRoutineScreen, [&] {
    TraverseTo("2", "60", "100.000");
    TraverseTo("3", "90.0010", "80.010");
    TraverseTo("4", "89.5955", "100.020");
    // Closing on the name 1 would not be detected, so the last leg is a sideshot to a new point.
    program.Type(kPoint, "5");
    KeyInShot("90.0015", "90", "79.980");
    AcceptPrompt("1.500");
    program.Click(kStore);
    program.Cancel();
  });
  program.RunCommand(kSideshot);
  EXPECT_THAT(Position("4"), IsAt({4999.9839, 5080.0124, 100}, kMillimetre / 10));
  EXPECT_THAT(Position("5"), IsAt({4999.9761, 5000.0324, 100}, kMillimetre / 10));

  program.Expect(kAdjustmentStart, [&] {
    program.Expect(kPickTraverse, [&] {
      EXPECT_THAT(program.Entries(kTraverses), testing::ElementsAre("1, 2, 3, 4, 5"));
      program.Ok();
    });
    program.Click(kPick);
    program.Check(kAdjustByCompass);
    program.Next();
    program.Next();
    EXPECT_THAT(program.Entries(kReport), testing::Contains("Preview: nothing has been stored yet."));
    program.Picture("traverse_preview");
    program.ExpectMessage(kStoreNow, DialogResult::Yes);
    program.ExpectMessage(kBackupStored);
    program.ExpectMessage(kStationMoved);
    program.Finish();
    program.Finish();
  });
  program.RunCommand(kAdjustTraverse);

  EXPECT_THAT(Position("2"), IsAt({5100.0066, 4999.9910, 100}, kMillimetre / 10));
  EXPECT_THAT(Position("3"), IsAt({5100.0158, 5079.9938, 100}, kMillimetre / 10));
  EXPECT_THAT(Position("4"), IsAt({5000.0025, 5079.9872, 100}, kMillimetre / 10));
  EXPECT_THAT(Position("5"), IsAt({5000, 5000, 100}, kMillimetre / 10));
  EXPECT_THAT(Position("1"), IsAt({5000, 5000, 100}));
  const std::string notes = Notes().join('\n').toStdString();
  EXPECT_THAT(notes, testing::HasSubstr("Misclosure 0.040"));
  EXPECT_THAT(notes, testing::HasSubstr("143°38'02\""));
  EXPECT_THAT(notes, testing::HasSubstr("Precision 1:8940"));
  EXPECT_THAT(notes, testing::HasSubstr("360.010"));
}

}  // namespace
}  // namespace corvane
