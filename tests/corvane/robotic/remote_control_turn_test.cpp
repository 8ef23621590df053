#include "corvane/robotic/ui/remote_control_turn.h"

#include "framework/angles.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kHorizontalAngle{687};
constexpr ControlId kZenith{689};
constexpr ControlId kPoint{494};
constexpr ControlId kTurnToAngles{1295};
constexpr ControlId kTurnToPoint{1297};
constexpr ControlId kTurnToBacksight{150};
constexpr ControlId kFlipFace{149};

/// A station on point 1 at 1000, 1000, 10 oriented on point 2 due north, with the job's pole, and a servo instrument.
class RemoteControlTurnTest : public testing::Test {
 protected:
  RemoteControlTurnTest() {
    job.AddPoint("1", {1000, 1000, 10});
    job.AddPoint("2", {1000, 1100, 10});
    job.Occupy("1", "2");
    EXPECT_TRUE(job.SelectPoleAsTarget());
  }

  [[nodiscard]] test::Sighting Pointing() const { return instrument.State().m_pointing; }

  test::ScriptedInstrument instrument{test::ScriptedInstrument::Kind::Servo};
  StationJob job;
  test::Surveyor surveyor;
};

TEST_F(RemoteControlTurnTest, TurnsToTheAnglesEnteredStartingFromTheShotOrLevelWithoutOne) {
  CRemoteControlTurn level{CShotData()};
  EXPECT_EQ(surveyor.Run(level, [&] { surveyor.Click(kTurnToAngles); }), DialogResult::Ok);
  EXPECT_NEAR(Pointing().m_circle, 0, 1e-9);
  EXPECT_NEAR(Pointing().m_zenith, kHalfPi, 1e-9);

  CRemoteControlTurn typed{CShotData()};
  surveyor.Run(typed, [&] {
    surveyor.Type(kHorizontalAngle, "30");
    surveyor.Type(kZenith, "95");
    surveyor.Click(kTurnToAngles);
  });
  EXPECT_NEAR(Pointing().m_circle, 30 * kRadiansPerDegree, 1e-9);
  EXPECT_NEAR(Pointing().m_zenith, 95 * kRadiansPerDegree, 1e-9);
}

TEST_F(RemoteControlTurnTest, TurnsToAPointOfTheJobAndKeepsTheShotsZenithForOneWithoutElevation) {
  const CLocation mark{1030, 1040, 12.5};
  job.AddPoint("P", mark);
  job.AddPoint("Q", {970, 1040, kUnset});
  CShotData shot(kShotAngles);
  shot.m_horizontalAngle = 1.0;
  shot.m_zenithAngle = 1.4;

  CRemoteControlTurn toP(shot);
  surveyor.Run(toP, [&] {
    surveyor.Type(kPoint, "P");
    surveyor.Click(kTurnToPoint);
  });
  EXPECT_NEAR(Pointing().m_circle, job.Sight(mark).m_horizontalAngle, 1e-9);
  EXPECT_NEAR(Pointing().m_zenith, job.Sight(mark).m_zenithAngle, 1e-9);

  CRemoteControlTurn toQ(shot);
  surveyor.Run(toQ, [&] {
    surveyor.Type(kPoint, "Q");
    surveyor.Click(kTurnToPoint);
  });
  EXPECT_NEAR(Pointing().m_circle, job.Sight({970, 1040, 10}).m_horizontalAngle, 1e-9);
  EXPECT_NEAR(Pointing().m_zenith, 1.4, 1e-9);
}

TEST_F(RemoteControlTurnTest, TheBacksightIsSightedOnItsReadings) {
  CRemoteControlTurn turn{CShotData()};
  surveyor.Run(turn, [&] { surveyor.Click(kTurnToBacksight); });
  EXPECT_NEAR(Pointing().m_circle, job.Sight({1000, 1100, 10}).m_horizontalAngle, 1e-9);
}

TEST_F(RemoteControlTurnTest, AFaceChangeAlwaysClosesTheDialogWithCancel) {
  for (const bool turns : {true, false}) {
    if (!turns) instrument.SetCaps(InstCaps::CanTurn, 0);
    CRemoteControlTurn turn{CShotData()};
    EXPECT_EQ(surveyor.Run(turn, [&] { surveyor.Click(kFlipFace); }), DialogResult::Cancel);
  }
  EXPECT_EQ(instrument.Count("FlipScope"), 1) << "one that cannot turn is refused";
}

TEST_F(RemoteControlTurnTest, InBacksightModeOnlyTheAnglesAndTheBacksightAreOffered) {
  CRemoteControlTurn turn(CShotData(), /*backsightMode=*/true);
  surveyor.Run(turn, [&] {
    EXPECT_FALSE(surveyor.IsVisible(kPoint));
    EXPECT_FALSE(surveyor.IsVisible(kTurnToPoint));
    EXPECT_TRUE(surveyor.IsVisible(kTurnToBacksight));
    surveyor.Cancel();
  });
}

TEST_F(RemoteControlTurnTest, FitsTheUsualAndTheSmallestWindow) {
  CRemoteControlTurn turn{CShotData()};
  surveyor.Run(turn, [&] {
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("remote_turn_%1").arg(size.width()));
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
      EXPECT_THAT(surveyor.MissingTexts(), testing::IsEmpty());
    }
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
