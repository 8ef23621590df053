#include "corvane/setup/ui/repetition_measure.h"

#include "corvane/document/job_document.h"
#include "corvane/robotic/remote_control_cycle.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/field_work.h"
#include "corvane/setup/ui/repetition_shots.h"
#include "framework/angles.h"
#include "support/instruments/scripted_instrument.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kShotPrompt{1872};
constexpr ControlId kMeasure{606};
constexpr DialogId kManualShot{1859};
constexpr ControlId kHorizontal{564};
constexpr ControlId kVertical{344};
constexpr TextId kNotBackOnFace1{2836};
constexpr TextId kKeepOneSet{3351};
constexpr int kForesightOnBothFaces = 7;

/// Set up on the ideal station's mark with A as the backsight, the circle as the instrument reads it.
class RepetitionRun : public testing::Test {
 protected:
  RepetitionRun() {
    GetSettings().m_repetition.automatic = false;
    EXPECT_TRUE(SetUpOnIdealStation(job, station));
  }

  /// Each prompt is answered by sighting the point on the next face of the list.
  void AnswerPrompts(const QString& name, std::initializer_list<bool> faces2) {
    for (const bool face2 : faces2) {
      surveyor.Expect(kShotPrompt, [this, name, face2] {
        const CShotData sight = station.Sight(job.Point(name).GetGridLocation(), face2);
        instrument.AimAt({sight.m_horizontalAngle, sight.m_zenithAngle, sight.m_slopeDistance});
        surveyor.Click(kMeasure);
      });
    }
  }

  int CountObservations() const {
    return static_cast<int>(job.GetRecordIndex().FindAll<CSurveyFileRecordRepetitionObservation>().size());
  }

  test::ScriptedInstrument instrument;
  test::Surveyor surveyor;
  JobBuilder job;
  CurrentSetup& setup = job.GetCurrentSetup();
  IdealStation station;
};

TEST_F(RepetitionRun, EverySetStartsOnFace1AndEveryShotIsStoredAtOnce) {
  AnswerPrompts("C", {false, true, false, true});
  // The run ends on face 2, and this instrument cannot turn over by itself.
  surveyor.ExpectMessage(kNotBackOnFace1);
  CRepSetList sets;
  const RepetitionFlags angles = RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles;
  EXPECT_TRUE(MeasureRepetitionSetsMaskOrder(job, sets, 2, angles, kForesightOnBothFaces, "C"));
  ASSERT_EQ(sets.size(), 2u);
  for (const CRepSet& set : sets) {
    EXPECT_TRUE(set.IsAccepted());
    EXPECT_EQ(set.m_observationIds.size(), 2u);
    EXPECT_NEAR(set.m_horizontalDifference, 0, kSecond);
    EXPECT_NEAR(set.m_zenithDifference, 0, kSecond);
  }
  EXPECT_EQ(sets[1].m_setNumber, 2);
  EXPECT_EQ(CountObservations(), 4);
}

TEST_F(RepetitionRun, FaceTwoIsMeasuredWithTheDistanceThatFaceOneOfTheSetFound) {
  const CShotData faceOne = station.Sight(job.Point("C").GetGridLocation(), false);
  std::vector<double> handedOver;
  for (const bool face2 : {false, true}) {
    surveyor.Expect(kShotPrompt, [&, face2] {
      // What the remote control would take as its face-two distance, had the instrument one.
      handedOver.push_back(TakeExpectedTargetDistance());
      const CShotData sight = station.Sight(job.Point("C").GetGridLocation(), face2);
      instrument.AimAt({sight.m_horizontalAngle, sight.m_zenithAngle, sight.m_slopeDistance});
      surveyor.Click(kMeasure);
    });
  }
  surveyor.ExpectMessage(kNotBackOnFace1);
  CRepSetList sets;
  const RepetitionFlags everything =
      RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles | RepetitionFlag::Distances;
  ASSERT_TRUE(MeasureRepetitionSetsMaskOrder(job, sets, 1, everything, kForesightOnBothFaces, "C"));
  ASSERT_EQ(handedOver.size(), 2u);
  EXPECT_EQ(handedOver[0], 0) << "face one has no distance to go by";
  EXPECT_NEAR(handedOver[1], faceOne.m_slopeDistance, 1e-9);
}

// An instrument whose face-2 zenith is no reading of its own: the means and the face difference take face 1's.
TEST_F(RepetitionRun, AFace2ZenithThatTheInstrumentDoesNotReadIsLeftOut) {
  instrument.SetCaps(InstCaps::ZenithNotCompared);
  const CShotData faceOne = station.Sight(job.Point("C").GetGridLocation(), false);
  for (const bool face2 : {false, true}) {
    surveyor.Expect(kShotPrompt, [&, face2] {
      const CShotData sight = station.Sight(job.Point("C").GetGridLocation(), face2);
      // Face 2 reads 30 seconds off, as such an instrument's copied zenith may.
      instrument.AimAt(
          {sight.m_horizontalAngle, sight.m_zenithAngle + (face2 ? 30 * kSecond : 0), sight.m_slopeDistance});
      surveyor.Click(kMeasure);
    });
  }
  surveyor.ExpectMessage(kNotBackOnFace1);
  CRepSetList sets;
  const RepetitionFlags angles = RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles;
  ASSERT_TRUE(MeasureRepetitionSetsMaskOrder(job, sets, 1, angles, kForesightOnBothFaces, "C"));
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_FALSE(IsSet(sets[0].m_foresightFace2.m_zenithAngle));
  EXPECT_NEAR(sets[0].m_meanZenith, faceOne.m_zenithAngle, kSecond / 10);
  EXPECT_EQ(sets[0].m_zenithDifference, 0);
}

// Automatic sets end with the instrument following the target again, unless it keeps to the target by itself; such an
// instrument finds face 2 by itself too.
TEST(RepetitionRobotic, AutomaticSetsEndFollowingTheTargetUnlessTheInstrumentHoldsIt) {
  struct Case {
    bool zenithNotCompared;
    bool locked;
    int tracks;
    int locksOnFace2;
  };
  GetSettings().m_repetition.automatic = true;
  for (const Case& test : {Case{false, false, 1, 1}, Case{true, false, 1, 0}, Case{true, true, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << test.zenithNotCompared << test.locked);
    test::ScriptedInstrument robotic(test::ScriptedInstrument::Kind::Robotic);
    robotic.SetCaps(InstCaps::ZenithNotCompared, test.zenithNotCompared);
    robotic.SetCaps(InstCaps::LockedOnTarget, test.locked);
    FollowTarget();
    EXPECT_EQ(robotic.Count("Track"), test.tracks);
    EXPECT_TRUE(LockOnTarget(nullptr, Face::Two, 1));
    EXPECT_EQ(robotic.Count("Track"), test.tracks + test.locksOnFace2);
  }
  GetSettings().m_repetition.automatic = false;
}

// Automatic sets tell the instrument of each shot whether it finds the target by itself (3) or is pointed by the
// surveyor (1). In the first set, the target that the order measures on both faces first is found again on face 2 by
// the instrument, while the other target's face-2 pointing is the surveyor's; every shot of a later set is the
// instrument's own. A prompted pointing on face 1 is preceded by the angles-only look at which face the telescope is
// on.
TEST(RepetitionRobotic, TheFirstSetLeavesTheFace2PointingOfTheOtherTargetToTheSurveyor) {
  const struct {
    int order;
    const char* firstSet;
  } cases[] = {
      {0, "333333"},  // backsight and foresight on face 1, then foresight and backsight on face 2
      {2, "33313"},   // backsight on face 1 and 2, then foresight on face 2 and 1
      {3, "33313"},   // foresight on face 1 and 2, then backsight on face 2 and 1
      {6, "333331"},  // backsight on face 1 and 2, then foresight on face 1 and 2
  };
  GetSettings().m_repetition.automatic = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    test::ScriptedInstrument robotic(test::ScriptedInstrument::Kind::Robotic);
    test::Surveyor surveyor;
    JobBuilder job;
    IdealStation station;
    ASSERT_TRUE(SetUpOnIdealStation(job, station));
    // No prism to lock on to: every pointing reads where the turns to the two targets leave the telescope.
    const CShotData sight = station.Sight(job.Point("C").GetGridLocation());
    robotic.AimAt({sight.m_horizontalAngle, sight.m_zenithAngle, sight.m_slopeDistance});
    // The first pointing to each target is the surveyor's, at the prompt.
    for (int prompt = 0; prompt < 2; ++prompt) surveyor.Expect(kShotPrompt, [&] { surveyor.Click(kMeasure); });
    robotic.Change([](test::ScriptedState& state) { state.m_repetitionAtShots.clear(); });
    CRepSetList sets;
    const RepetitionFlags angles = RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles;
    ASSERT_TRUE(MeasureRepetitionSetsMaskOrder(job, sets, 2, angles, c.order, "C"));
    ASSERT_EQ(sets.size(), 2u);
    std::string told;
    for (const InstRepetition status : robotic.State().m_repetitionAtShots) told += std::to_string(int(status));
    ASSERT_FALSE(told.empty());
    // The pointing that the run starts from comes before any set.
    EXPECT_EQ(told.substr(1), std::string(c.firstSet) + "3333");
    EXPECT_EQ(iGetRepStatus(), InstRepetition::None) << "the run ends with no set under way";
  }
  GetSettings().m_repetition.automatic = false;
}

TEST_F(RepetitionRun, AManualInstrumentsShotIsKeyedInAfterThePrompt) {
  instrument.SetCaps(InstCaps::KeyedIn);
  surveyor.Expect(kShotPrompt, [&] { surveyor.Click(kMeasure); });
  surveyor.Expect(kManualShot, [&] {
    surveyor.Type(kHorizontal, "98.4800");
    surveyor.Type(kVertical, "90");
    surveyor.Ok();
  });
  CShotData shot(kShotAngles);
  RepetitionShotRequest request;
  request.face = Face::One;
  ASSERT_TRUE(TakeRepetitionShot(job.GetCurrentSetup(), nullptr, shot, request));
  EXPECT_NEAR(shot.m_horizontalAngle, DegreesToRadians(98.8), 1e-12);
  EXPECT_TRUE(IsSet(shot.m_reducedHorizontalAngle));
}

TEST(RepetitionShot, AnAutomaticShotWithADistanceLeavesTheDistanceMeterToItsTimer) {
  const test::FastClock clock{200};
  test::ScriptedInstrument instrument(test::ScriptedInstrument::Kind::Robotic);
  instrument.SetCaps(InstCaps::CanStopDistanceMeter);
  JobBuilder job;
  IdealStation station;
  ASSERT_TRUE(SetUpOnIdealStation(job, station));
  const CShotData sight = station.Sight(job.Point("C").GetGridLocation());
  instrument.AimAt({sight.m_horizontalAngle, sight.m_zenithAngle, sight.m_slopeDistance});

  CShotData shot(kShotEverything);
  RepetitionShotRequest request;
  request.automatic = true;
  ASSERT_TRUE(TakeRepetitionShot(job.GetCurrentSetup(), nullptr, shot, request));
  EXPECT_NEAR(shot.m_slopeDistance, sight.m_slopeDistance, 1e-9);
  EXPECT_EQ(instrument.Count("StartDistanceMeter"), 1);
  EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return instrument.Count("StopDistanceMeter") > 0; }));
}

TEST_F(RepetitionRun, AStoppedRunKeepsItsCompletedSetsOnlyWhenTheSurveyorSays) {
  for (const bool keep : {false, true}) {
    AnswerPrompts("C", {false, true});
    surveyor.Expect(kShotPrompt, [&] { surveyor.Press(Qt::Key_Escape); });
    surveyor.ExpectMessage(kKeepOneSet, keep ? DialogResult::Yes : DialogResult::No);
    CRepSetList sets;
    const RepetitionFlags angles = RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles;
    EXPECT_EQ(MeasureRepetitionSetsMaskOrder(job, sets, 3, angles, kForesightOnBothFaces, "C"), keep);
    EXPECT_EQ(sets.size(), keep ? 2u : 0u);
  }
  // The shots of a run that was not kept stay in the job.
  EXPECT_EQ(CountObservations(), 4);
}

}  // namespace
}  // namespace corvane
