#include "cogo_screens.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/job_records.h"
#include "support/program/station_job.h"

namespace corvane {
namespace {

constexpr ControlId kScale{32818};
constexpr ControlId kTranslate{32819};
constexpr ControlId kRotate{32820};
constexpr DialogId kScaleLayout{22500};
constexpr DialogId kTranslateLayout{22501};
constexpr DialogId kRotateLayout{22502};

constexpr ControlId kPoints{1401};
constexpr ControlId kAllPoints{32840};
constexpr ControlId kBase{631};
constexpr ControlId kFactor{401};
constexpr ControlId kUseJobFactor{1254};
constexpr ControlId kScaleElevations{1255};
constexpr ControlId kPointToPoint{1261};
constexpr ControlId kFromPoint{632};
constexpr ControlId kToPoint{633};
constexpr ControlId kByAzimuths{1263};
constexpr ControlId kAngle{395};
constexpr ControlId kCounterClockwise{1256};
constexpr ControlId kFromAzimuth{523};
constexpr ControlId kToAzimuth{524};

constexpr DialogId kPointsInUse{2029};
constexpr TextId kOverrideObservations{22500};
constexpr TextId kPointsMoved{22501};

/// The screens as their tiles open them, on a job of a keyed-in point and one measured from a station.
class AdjustPoints : public testing::Test {
 protected:
  AdjustPoints() {
    RegisterCogoCommands(commands);
    job.AddPoint("1", {1000, 2000, 50});
    job.AddPoint("K", {1030, 2040, 60});
    job.Occupy("1");
    job.Shoot("S", {1000, 2100, 55});
    job.GetCurrentSetup().ClearStationSetup();
  }

  void Run(ControlId command, DialogId layout, test::Surveyor::Script script) {
    surveyor.Expect(layout, std::move(script));
    EXPECT_TRUE(commands.Run(command));
  }

  void ChooseAllPoints() {
    surveyor.ExpectMenu(kAllPoints);
    surveyor.Click({kPoints, kRowMenuButton});
  }

  void TakePictures(const QString& name) {
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("%1_%2").arg(name).arg(size.width()));
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    }
  }

  /// The station, and the shot that rests on it, are in use: the row asks before they change.
  void ExpectPointsInUse() {
    surveyor.Expect(kPointsInUse, [&] { surveyor.Ok(); });
  }

  CLocation At(const QString& name) const { return job.Point(name).GetGridLocation(); }

  /// The last adjustment record of the job.
  static const CSurveyFileRecordAdjustments* Adjustment() {
    const CSurveyFileRecordAdjustments* last = nullptr;
    for (const CSurveyFileRecord& record : GetJobDocument()->GetRecordIndex()) {
      if (const auto* adjustment = RecordCast<CSurveyFileRecordAdjustments>(&record)) last = adjustment;
    }
    return last;
  }

  StationJob job;
  test::Surveyor surveyor;
  CommandTable commands;
};

TEST_F(AdjustPoints, ScalingAboutABasePointMovesEachPointAlongItsLineFromTheBase) {
  Run(kScale, kScaleLayout, [&] {
    ChooseAllPoints();
    surveyor.Type({kBase, kRowEdit}, "1");
    surveyor.Type({kFactor, kRowEdit}, "1.5");
    surveyor.Check(kScaleElevations);
    TakePictures("scale_points");
    ExpectPointsInUse();
    surveyor.ExpectMessage(kOverrideObservations, DialogResult::Yes);
    surveyor.ExpectMessage(kPointsMoved);
    surveyor.Ok();
  });
  // K is 30 east, 40 north and 10 above the base; S 100 north and 5 above.
  EXPECT_THAT(At("1"), IsAt({1000, 2000, 50}));
  EXPECT_THAT(At("K"), IsAt({1045, 2060, 65}));
  EXPECT_THAT(At("S"), IsAt({1000, 2150, 57.5}));
  const CSurveyFileRecordAdjustments* adjustment = Adjustment();
  ASSERT_NE(adjustment, nullptr);
  EXPECT_EQ(adjustment->m_AdjustType, AdjustmentType::Scale);
  EXPECT_EQ(adjustment->m_AdjustedSet.size(), 2u);  // the base stays where it is
}

TEST_F(AdjustPoints, TheJobsCombinedFactorScalesHorizontallyOnly) {
  job.GetCurrentSetup().SetScaleMode(ScaleMode::Fixed, 0.9996, kUnset, kUnset, kUnset);
  Run(kScale, kScaleLayout, [&] {
    ChooseAllPoints();
    surveyor.Type({kBase, kRowEdit}, "1");
    surveyor.Check(kUseJobFactor);
    EXPECT_EQ(surveyor.Text({kFactor, kRowEdit}), "0.9996");
    ExpectPointsInUse();
    surveyor.ExpectMessage(kOverrideObservations, DialogResult::Yes);
    surveyor.ExpectMessage(kPointsMoved);
    surveyor.Ok();
  });
  // 30 east and 40 north of the base become 29.988 and 39.984.
  EXPECT_THAT(At("K"), IsAt({1029.988, 2039.984, 60}));
}

TEST_F(AdjustPoints, AMeasuredPointIsMovedOnlyWhenTheSurveyorLetsTheMoveOverrideIt) {
  Run(kTranslate, kTranslateLayout, [&] {
    ChooseAllPoints();
    surveyor.Check(kPointToPoint);
    surveyor.Type({kFromPoint, kRowEdit}, "1");
    surveyor.Type({kToPoint, kRowEdit}, "K");
    TakePictures("translate_points");
    // Refused: the message names the measured point, and nothing moves.
    ExpectPointsInUse();
    surveyor.ExpectMessage(QString("observation: S."), DialogResult::No);
    surveyor.Ok();
    EXPECT_THAT(At("S"), IsAt({1000, 2100, 55}));
    ExpectPointsInUse();
    surveyor.ExpectMessage(kOverrideObservations, DialogResult::Yes);
    surveyor.ExpectMessage(kPointsMoved);
    surveyor.Ok();
  });
  // By the vector from 1 to K: 30 east, 40 north, 10 up.
  EXPECT_THAT(At("1"), IsAt({1030, 2040, 60}));
  EXPECT_THAT(At("S"), IsAt({1030, 2140, 65}));
  EXPECT_FALSE(job.Point("S").GetHorizontalSourceRecord()->IsDeleted());
  ASSERT_NE(Adjustment(), nullptr);
  EXPECT_EQ(Adjustment()->m_AdjustType, AdjustmentType::Translate);
}

TEST_F(AdjustPoints, ARotationFromOneAzimuthToAnotherAndBackByAnAngleReturnsThePoints) {
  const auto rotate = [&](const std::function<void()>& fill, bool first) {
    Run(kRotate, kRotateLayout, [&] {
      ChooseAllPoints();
      surveyor.Type({kBase, kRowEdit}, "1");
      fill();
      // The first consent ends the setup on the station, and the move keys in the shot's point.
      if (first) {
        ExpectPointsInUse();
        surveyor.ExpectMessage(kOverrideObservations, DialogResult::Yes);
      }
      surveyor.ExpectMessage(kPointsMoved);
      surveyor.Ok();
    });
  };
  rotate(
      [&] {
        surveyor.Check(kByAzimuths);
        surveyor.Type({kFromAzimuth, kRowEdit}, "0");
        surveyor.Type({kToAzimuth, kRowEdit}, "90");
        TakePictures("rotate_points");
      },
      true);
  // S, due north of the centre, now lies due east of it; K at 30 east, 40 north at 40 east, 30 south.
  EXPECT_THAT(At("S"), IsAt({1100, 2000, 55}));
  EXPECT_THAT(At("K"), IsAt({1040, 1970, 60}));
  rotate(
      [&] {
        surveyor.Type({kAngle, kRowEdit}, "90");
        surveyor.Check(kCounterClockwise);
      },
      false);
  EXPECT_THAT(At("S"), IsAt({1000, 2100, 55}));
  EXPECT_THAT(At("K"), IsAt({1030, 2040, 60}));
}

// A factor is as wide as the units a surveyor scales between: centimetres or millimetres into metres, feet into metres
// and back. Only a factor that puts a point off the earth is refused, where 1e308 moved every point to infinity.
struct ScaleCase {
  const char* factor;
  CLocation k;
};

class ScaleFactors : public AdjustPoints, public testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleFactors, AFactorOfAnyUnitIsTaken) {
  Run(kScale, kScaleLayout, [&] {
    ChooseAllPoints();
    surveyor.Type({kBase, kRowEdit}, "1");
    surveyor.Type({kFactor, kRowEdit}, GetParam().factor);
    ExpectPointsInUse();
    surveyor.ExpectMessage(kOverrideObservations, DialogResult::Yes);
    surveyor.ExpectMessage(kPointsMoved);
    surveyor.Ok();
  });
  EXPECT_THAT(At("K"), IsAt(GetParam().k));
}

INSTANTIATE_TEST_SUITE_P(AdjustPoints, ScaleFactors,
                         testing::Values(ScaleCase{"0.01", {1000.3, 2000.4, 60}},
                                         ScaleCase{"0.001", {1000.03, 2000.04, 60}},
                                         ScaleCase{"0.3048", {1009.144, 2012.192, 60}},
                                         ScaleCase{"3.28083989501", {1098.4252, 2131.2336, 60}},
                                         ScaleCase{"1000", {31000, 42000, 60}}));

TEST_F(AdjustPoints, AScaleThatPutsPointsOffTheEarthMovesNothing) {
  for (const char* factor : {"1e308", "1e12"}) {
    SCOPED_TRACE(factor);
    Run(kScale, kScaleLayout, [&] {
      ChooseAllPoints();
      surveyor.Type({kBase, kRowEdit}, "1");
      surveyor.Type({kFactor, kRowEdit}, factor);
      ExpectPointsInUse();
      surveyor.ExpectMessage("these points would lie off the earth: K, S.");
      surveyor.Ok();
      EXPECT_TRUE(surveyor.IsOpen(kScaleLayout));
      surveyor.Cancel();
    });
    EXPECT_THAT(At("K"), IsAt({1030, 2040, 60}));
    EXPECT_EQ(Adjustment(), nullptr);
  }
}

}  // namespace
}  // namespace corvane
