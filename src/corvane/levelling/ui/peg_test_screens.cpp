/*
 * Runs the peg test, which finds how far a level's line of sight departs from the horizontal.
 * RunPegTest leads through four steps, staffs A and B from the first setup and then from the
 * second, each a CPegTestStep that opens a CLevelPegTestShotsPrompt for its readings. All of them
 * fill one LEV_PegTest_Set, whose means so far serve to check the next shot. The order A1, B1, A2,
 * B2 matters, because later checks compare with the distances of earlier sets. CPegTestResult then
 * shows the collimation error, and the test is stored in the job.
 */
#include "corvane/levelling/ui/peg_test_screens.h"

#include <cmath>

#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/levelling_method.h"
#include "corvane/format/number_format.h"
#include "corvane/frame/application.h"
#include "corvane/levelling/level_deviation_texts.h"
#include "corvane/levelling/reading_order_texts.h"
#include "corvane/levelling/ui/level_manual_shot.h"
#include "corvane/levelling/ui/level_screen_support.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/level_checks.h"
#include "corvane/setup/level_messages.h"
#include "corvane/setup/level_run.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/statics.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

using framework::FeedbackSound;
using framework::MessageStyle;
using platform::IsSet;
using platform::kUnset;

constexpr DialogId kPromptLayout{20649};
constexpr ControlId kMeasure{606};
constexpr ControlId kPromptLine{2752};
constexpr ControlId kBefore{2760};
constexpr ControlId kCurrent{2762};
constexpr ControlId kAfter{2761};

constexpr ControlId kStepMeasure{2754};
constexpr ControlId kCheckDistance{2696};

constexpr TextId kLeaveReadings{4096};
constexpr TextId kNotStored{8984};
constexpr TextId kReadingOfSet{4158};
constexpr TextId kTakeAgain{4198};
constexpr TextId kAccept{4199};
constexpr TextId kTooLow{4200};
constexpr TextId kSetupAStaff{4472};
constexpr TextId kSetupBStaff{4473};
constexpr TextId kTooLong{4474};
constexpr TextId kWiresDisagree{4475};
constexpr TextId kUnbalanced{4476};
constexpr TextId kPegsMoved{4478};
constexpr TextId kNotWithTotalStation{4470};
constexpr TextId kMeasureDistanceToB{4466};
constexpr TextId kFurther{4097};
constexpr TextId kNearer{4098};
constexpr TextId kDistanceCheck{4099};

constexpr auto kNoticeSound = FeedbackSound{5};
constexpr std::uint32_t kReadingFlags = 28;
constexpr std::uint32_t kDistanceFlags = 30;
/// The pegs must stay put between the setups: their distance apart may change by no more than this.
constexpr double kPegsDistanceTolerance = 0.01;

// The answers of Ask and RunChecks. MeasureReading gives up on kCancel, measures again on
// kTakeAgainAnswer and accepts the shot otherwise.
constexpr int kPassed = 1;
constexpr int kCancel = 2;
constexpr int kTakeAgainAnswer = 6;

// The per-set arrays of means and accepted flags are indexed by the value of PegSet.
std::size_t At(PegSet set) {
  return static_cast<std::size_t>(set);
}

/// How far apart the pegs lie seen from the second setup. The level stands midway at the first setup, so the pegs
/// lie the sum of its sights apart; at the second it may stand between the pegs (the sum again) or beyond one of them,
/// as its screen asks (the difference), and the one nearer the first setup's is taken.
double PegsApartFromSecondSetup(double first, double toA, double toB) {
  // With 60.00 from the first setup, sights of 10.00 and 50.00 give 60.00 or 40.00, and the sum is
  // taken. Sights of 5.00 and 65.00 give 70.00 or 60.00, and the difference is taken.
  const double between = toA + toB;
  const double beyond = std::abs(toA - toB);
  return std::abs(first - between) <= std::abs(first - beyond) ? between : beyond;
}

bool IsTrigonometric(LevelMethod method) {
  return method == LevelMethod::Trigonometric || method == LevelMethod::TrigonometricAlternating;
}

/// Take again, accept (and remember), or cancel.
int Ask(const QString& text, bool* accepted, MessageStyle icon = MessageStyle::Ok) {
  // The buttons are relabelled, so Yes means take again and No means accept; any other way out
  // counts as cancel. A null accepted pointer means that the acceptance is not remembered.
  framework::PlayFeedbackSound(FeedbackSound::Warning);
  const DialogResult answer = framework::MessageBoxTextWithLabels(text, MessageStyle::YesNoCancel | icon,
                                                                  framework::LoadResourceString(kTakeAgain),
                                                                  framework::LoadResourceString(kAccept));
  if (answer == DialogResult::Yes) return kTakeAgainAnswer;
  if (answer != DialogResult::No) return kCancel;
  if (accepted) *accepted = true;
  return kPassed;
}

QString Letter(PegSet set) {
  return IsStaffA(set) ? QStringLiteral("A") : QStringLiteral("B");
}

/// The readings of a set are numbered after the set, A2-1, A2-2, so that the first reading of set A2 is not taken
/// for set A1.
QString ReadingLabel(PegSet set) {
  return Letter(set) + QString::number(SetupOf(set)) + u'-';
}

void ShowInstrumentError() {
  const InstrumentHandle instrument = iGetInstrument();
  // Only an error reported by the instrument itself is shown here; for any other the shot ends
  // without a message.
  if (iGetLastError(instrument) != InstError::ReportedByInstrument) return;
  framework::PlayFeedbackSound(FeedbackSound::Error);
  framework::MessageBoxTextType(iGetLastErrorString(instrument), MessageStyle::Error);
}

}  // namespace

// One value for the whole program run, starting at 30.0. The first accepted shot of set A1
// overwrites it, and the B1 step then reads it as the distance to match.
double& PegReferenceDistance() {
  static double distance = 30.0;
  return distance;
}

// The prompt of one set

CLevelPegTestShotsPrompt::CLevelPegTestShotsPrompt(double* referenceDistance, LEV_PegTest_Set* set, QString staffA,
                                                   QString staffB, int readingsPerSet, PegSet index, Window* owner)
    : CDialogCE(kPromptLayout, owner),
      m_referenceDistance(referenceDistance),
      m_set(set),
      m_staffA(std::move(staffA)),
      m_staffB(std::move(staffB)),
      m_readingsPerSet(readingsPerSet),
      m_index(index) {
  // The prompt does not own the set or the reference distance. Both pointers must stay valid while
  // it runs, and the reference may be null, as it is for all sets but A1.
  ShowCancelButton();
  SetCloseWithOthers(false);
  OnClick(kMeasure, [this] { OnMeasure(); });
}

bool CLevelPegTestShotsPrompt::FillPegReading(LEV_Residual_Raw_Observation_Node& reading, const LevelShotRecord& shot) {
  // The shot is reduced with the stadia constant that is in the settings at this moment.
  reading = *MakePegReading(shot, GetSettings().m_level.stadiaConstant);
  return true;
}

void CLevelPegTestShotsPrompt::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kPromptLine, m_prompt);
  DDX_Text(dx, kBefore, m_before);
  DDX_Text(dx, kCurrent, m_current);
  DDX_Text(dx, kAfter, m_after);
}

void CLevelPegTestShotsPrompt::OnInitDialog() {
  CDialogCE::OnInitDialog();
  UpdateTexts();
}

// Shows which reading of the set is due. For the second of three readings on staff A from the
// second setup, the label is "A2-", the current number 2 and the title counts 2 of 3.
void CLevelPegTestShotsPrompt::UpdateTexts() {
  const bool staffA = IsStaffA(m_index);
  const ReadingOrderTexts order = FormatSingleSeriesOrder(ReadingLabel(m_index), m_readingsPerSet, m_readingNumber);
  m_before = order.before;
  m_current = order.current;
  m_after = order.after;
  m_prompt = framework::FormatResourceStringValue(staffA ? kSetupAStaff : kSetupBStaff, SetupOf(m_index),
                                                  staffA ? m_staffA : m_staffB);
  SetWindowText(framework::FormatResourceStringValue(kReadingOfSet, m_readingNumber, m_readingsPerSet));
  // The line for the current reading is set in bold so that it stands out from those before and
  // after it.
  if (Window* current = GetDlgItem(kCurrent)) framework::SetWindowBoldFont(*current, true);
  LoadControls();
}

void CLevelPegTestShotsPrompt::OnMeasure() {
  if (!m_set) return;
  LevelShotRecord shot;
  if (MeasureReading(shot) == Answer::Cancel) return;
  framework::PlayFeedbackSound(kNoticeSound);
  // Raised only after the shot is accepted, because RunChecks relies on the number of the reading
  // being taken. With two readings per set, accepting the second raises it to 3 and the prompt
  // closes with Ok.
  ++m_readingNumber;
  auto reading = std::make_unique<LEV_Residual_Raw_Observation_Node>();
  FillPegReading(*reading, shot);
  // The set takes over ownership of the reading. The means are computed again straight away, so
  // the next shot is checked against all readings accepted so far.
  m_set->AddReading(static_cast<int>(m_index), std::move(reading));
  // Cannot fail: the reading just added was made with the run's method, into one of the test's sets.
  std::ignore = m_set->ComputeMeans(static_cast<int>(m_index));
  if (m_readingNumber > m_readingsPerSet) return CloseDialog(DialogResult::Ok);
  UpdateTexts();
}

// Repeats the shot until it is accepted or given up. A rejected shot leaves no trace in the set,
// since OnMeasure adds the reading only after this returns Accepted.
CLevelPegTestShotsPrompt::Answer CLevelPegTestShotsPrompt::MeasureReading(LevelShotRecord& shot) {
  // Kept alive for the whole loop although nothing calls it by name; GetLastReading is static and
  // does not need the object. The cast only marks it as used.
  const CLevelManualShot reader(m_prompt);
  static_cast<void>(reader);
  while (true) {
    // Each attempt gets fresh shot data, so nothing of a rejected shot is carried into the next.
    CShotData data(kReadingFlags);
    if (!CCorvaneApp::TakeShotWithNote(data, m_prompt, false, !IsStaffA(m_index), {})) {
      ShowInstrumentError();
      return Answer::Cancel;
    }
    // Always true: it only copies the last reading.
    std::ignore = CLevelManualShot::GetLastReading(shot);
    const int answer = RunChecks(shot);
    if (answer == kCancel) return Answer::Cancel;
    if (answer == kTakeAgainAnswer) continue;
    // Written after the checks, so a rejected distance never becomes the reference. Clearing the
    // pointer lets the first accepted reading alone set it.
    if (m_referenceDistance) {
      *m_referenceDistance = shot.distance;
      m_referenceDistance = nullptr;
    }
    return Answer::Accepted;
  }
}

// Runs the checks one after another and stops at the first that is not accepted. The shot is not
// yet part of the set, so the means it is compared with come from earlier readings only. An
// acceptance stored in the set silences that check for the remaining readings of the same peg set,
// but not for the other three.
int CLevelPegTestShotsPrompt::RunChecks(const LevelShotRecord& shot) {
  const LevelSettings& level = GetSettings().m_level;
  const std::size_t index = At(m_index);
  const LevelMethod method = shot.method;
  LEV_PegTest_Set& set = *m_set;
  int answer = kPassed;
  // Keeps the surveyor's answer for the return value and tells whether the next check may go on.
  const auto checked = [&answer](int result) {
    answer = result;
    return result == kPassed;
  };

  // A line of sight close to the ground is the concern, so a low reading is what triggers this.
  // With a minimum of 0.300, a reading of 0.250 asks. Trigonometric methods are left out.
  if (level.checkMinGroundClearance && !IsTrigonometric(method) && !set.m_bMinReadingAccepted[index] &&
      shot.reading < level.minGroundClearance) {
    if (!checked(Ask(framework::FormatResourceStringValue(kTooLow, FormatVerticalDistance(shot.reading, kWithUnit),
                                                          FormatVerticalDistance(level.minGroundClearance, kWithUnit)),
                     &set.m_bMinReadingAccepted[index]))) {
      return answer;
    }
  }
  const double meanDistance = set.m_dMeanDistance[index];
  // The mean is unset until the set has a reading with a distance, so the first shot of a set has
  // nothing to be compared with.
  if (IsSet(meanDistance) && IsSet(shot.distance) && !set.m_bDistanceDeviationAccepted[index] &&
      ExceedsRepeatTolerance(meanDistance - shot.distance, level.horizontalDistanceTolerance)) {
    if (!checked(Ask(FormatLevelDistanceDeviationText(shot.distance, meanDistance),
                     &set.m_bDistanceDeviationAccepted[index], MessageStyle::Warning))) {
      return answer;
    }
  }
  const double meanReading = set.m_dMeanReading[index];
  // As with the distance, the first reading of a set passes here because no mean exists yet.
  if (IsSet(meanReading) && !set.m_bReadingDeviationAccepted[index] &&
      ExceedsRepeatTolerance(meanReading - shot.reading, level.verticalDistanceTolerance)) {
    if (!checked(Ask(FormatLevelReadingDeviationText(shot.reading, meanReading),
                     &set.m_bReadingDeviationAccepted[index], MessageStyle::Warning))) {
      return answer;
    }
  }
  if (level.checkMaxSightLength && method != LevelMethod::SingleWire && !set.m_bSightLengthAccepted[index] &&
      IsSet(shot.distance) && ExceedsAsShown(shot.distance, level.maxSightLength)) {
    if (!checked(Ask(framework::FormatResourceStringValue(kTooLong, FormatDistance(shot.distance, kWithUnit),
                                                          FormatDistance(level.maxSightLength, kWithUnit)),
                     &set.m_bSightLengthAccepted[index]))) {
      return answer;
    }
  }
  if (level.checkWireReadings && method == LevelMethod::ThreeWire && !set.m_bThreeWireAccepted[index]) {
    // The difference between the upper and lower wire intervals, used only for the message;
    // StadiaWiresDisagree makes the decision. Wires at 1.600, 1.500 and 1.402 give intervals of
    // 0.100 and 0.098, so 0.002 is shown.
    const double difference = (shot.upper - shot.middle) - (shot.middle - shot.lower);
    if (StadiaWiresDisagree(shot.lower, shot.middle, shot.upper, level.wireReadingTolerance) &&
        !checked(Ask(framework::FormatResourceStringValue(kWiresDisagree, FormatNumber(shot.upper, 3),
                                                          FormatNumber(shot.lower, 3), FormatNumber(difference, 3),
                                                          FormatNumber(level.wireReadingTolerance, 3)),
                     &set.m_bThreeWireAccepted[index]))) {
      return answer;
    }
  }
  // The two distance checks between sets look at the first reading of a set only. Later readings
  // are held to that first one by the deviation check above.
  const bool balanceCheck =
      level.checkSightBalancePerSetup && method != LevelMethod::SingleWire && m_readingNumber == 1;
  // At the first setup the level should stand midway, so the sight to B is compared with the mean
  // sight to A. The acceptance needs no flag: once the reading is accepted, its number moves past
  // 1 and the check is not reached again.
  if (balanceCheck && m_index == PegSet::B1) {
    const double backsight = set.m_dMeanDistance[At(PegSet::A1)];
    if (IsSet(backsight) && ExceedsSightBalanceTolerance(backsight - shot.distance, level.sightBalancePerSetup)) {
      if (!checked(Ask(framework::FormatResourceStringValue(kUnbalanced, FormatDistance(shot.distance, kWithUnit),
                                                            FormatDistance(backsight, kWithUnit),
                                                            FormatDistance(level.sightBalancePerSetup, kWithUnit)),
                       nullptr))) {
        return answer;
      }
      framework::PlayFeedbackSound(kNoticeSound);
    }
  }
  // The last set is the first point at which both setups give a distance between the pegs. With A1
  // and B1 at 30.00 each, the first gives 60.00. With A2 at 5.00 and B2 at 65.02, the second gives
  // 60.02, the difference being nearer than the sum. The 0.02 between them is beyond the limit, so
  // the surveyor is asked.
  if (balanceCheck && m_index == PegSet::B2) {
    const double first = set.m_dMeanDistance[At(PegSet::A1)] + set.m_dMeanDistance[At(PegSet::B1)];
    const double second = PegsApartFromSecondSetup(first, set.m_dMeanDistance[At(PegSet::A2)], shot.distance);
    if (std::abs(first - second) > kPegsDistanceTolerance) {
      if (!checked(Ask(framework::FormatResourceStringValue(kPegsMoved, FormatDistance(second, kWithUnit),
                                                            FormatDistance(first, kWithUnit),
                                                            FormatDistance(kPegsDistanceTolerance, kWithUnit)),
                       nullptr))) {
        return answer;
      }
      framework::PlayFeedbackSound(kNoticeSound);
    }
  }
  return kPassed;
}

// Leaves without a question only while no set holds a reading. The lists of all sets are examined,
// so cancelling the first shot on B1 still asks, because the A1 readings would be lost. No is the
// default button.
bool CLevelPegTestShotsPrompt::QueryCancel() {
  if (!m_set || std::ranges::all_of(m_set->m_listReadings, [](const auto& list) { return list.empty(); })) {
    return true;
  }
  framework::PlayFeedbackSound(kNoticeSound);
  return framework::MessageBoxByIdType(kLeaveReadings, MessageStyle::YesNo | MessageStyle::SecondIsDefault) ==
         DialogResult::Yes;
}

// The steps

CPegTestStep::CPegTestStep(DialogId layout, PegSet index, int readingsPerSet, LEV_PegTest_Set& set)
    : CDialogCE(layout), m_index(index), m_readingsPerSet(readingsPerSet), m_set(set) {
  ShowCancelButton();
  OnClick(kStepMeasure, [this] { OnMeasure(); });
}

void CPegTestStep::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kBefore, m_before);
  DDX_Text(dx, kCurrent, m_current);
  DDX_Text(dx, kAfter, m_after);
}

void CPegTestStep::OnInitDialog() {
  // The texts are filled before the base class opens the dialog, because no LoadControls follows
  // here as it does in UpdateTexts. Making a control bold needs the control itself, so that comes
  // after.
  const ReadingOrderTexts order = FormatSingleSeriesOrder(ReadingLabel(m_index), m_readingsPerSet, 1);
  m_before = order.before;
  m_current = order.current;
  m_after = order.after;
  CDialogCE::OnInitDialog();
  if (Window* current = GetDlgItem(kCurrent)) framework::SetWindowBoldFont(*current, true);
}

void CPegTestStep::OnMeasure() {
  // Only A1 passes on the address of the reference distance, so the later sets cannot change it.
  CLevelPegTestShotsPrompt prompt(m_index == PegSet::A1 ? &PegReferenceDistance() : nullptr, &m_set,
                                  QStringLiteral("A"), QStringLiteral("B"), GetSettings().m_level.numOfSets, m_index);
  const DialogResult result = prompt.DoModal();
  // The step closes with Ok once its set is complete. The ways of abandoning the prompt all become
  // 3, which RunPegTest treats as the end of the test; any other result leaves the step open.
  if (result == DialogResult::Ok) {
    CloseDialog(DialogResult::Ok);
  } else if (result == DialogResult{-3} || result == DialogResult::Cancel || result == DialogResult{3}) {
    CloseDialog(DialogResult{3});
  }
}

bool CPegTestStep::QueryCancel() {
  // Before A1 is finished there is nothing to lose, so it closes unasked. At every later step at
  // least one complete set would go, and the surveyor must confirm.
  if (m_index == PegSet::A1) return true;
  framework::PlayFeedbackSound(kNoticeSound);
  return framework::MessageBoxByIdType(kLeaveReadings, MessageStyle::YesNo | MessageStyle::SecondIsDefault) ==
         DialogResult::Yes;
}

CPegTestA1::CPegTestA1(int readingsPerSet, LEV_PegTest_Set& set)
    : CPegTestStep(DialogId{20638}, PegSet::A1, readingsPerSet, set) {}

// Takes the reference distance by value, so the screen keeps the figure that A1 left when B1 was
// opened.
CPegTestB1::CPegTestB1(int readingsPerSet, LEV_PegTest_Set& set, double referenceDistance)
    : CPegTestStep(DialogId{20640}, PegSet::B1, readingsPerSet, set), m_referenceDistance(referenceDistance) {
  OnClick(kCheckDistance, [this] { OnCheckDistance(); });
}

void CPegTestB1::OnInitDialog() {
  CPegTestStep::OnInitDialog();
  // Without a reference there is nothing to compare a trial distance with, so the button stays
  // disabled.
  EnableDlgItem(kCheckDistance, IsSet(m_referenceDistance));
}

// Lets the surveyor find the spot for staff B by trial shots, which are not added to the set. With
// a reference of 30.00 and a shot of 29.40 the difference is -0.60, reported as 0.60 with the text
// for nearer. Yes measures again, and any other answer ends the loop.
void CPegTestB1::OnCheckDistance() {
  const QString prompt = framework::LoadResourceString(kMeasureDistanceToB);
  while (true) {
    const CLevelManualShot reader(prompt);
    static_cast<void>(reader);
    CShotData shot(kDistanceFlags);
    if (!CCorvaneApp::TakeShotWithNote(shot, prompt, false, true, {})) break;
    LevelShotRecord last;
    // Always true: it only copies the last reading.
    std::ignore = CLevelManualShot::GetLastReading(last);
    const double distance = last.distance;
    const TextId direction = distance - m_referenceDistance > 0 ? kFurther : kNearer;
    framework::PlayFeedbackSound(kNoticeSound);
    const QString text = framework::FormatResourceStringValue(
        kDistanceCheck, FormatDistance(m_referenceDistance, kWithUnit), FormatDistance(distance, kWithUnit),
        framework::LoadResourceString(direction), FormatDistance(std::abs(distance - m_referenceDistance), kWithUnit));
    if (framework::MessageBoxTextType(text, MessageStyle::YesNo | MessageStyle::Information) != DialogResult::Yes) {
      break;
    }
  }
  // Moves on to the measuring button, since the next step after placing the staff is to read it.
  FocusDlgItem(kStepMeasure);
}

CPegTestA2::CPegTestA2(int readingsPerSet, LEV_PegTest_Set& set)
    : CPegTestStep(DialogId{20639}, PegSet::A2, readingsPerSet, set) {}

CPegTestB2::CPegTestB2(int readingsPerSet, LEV_PegTest_Set& set)
    : CPegTestStep(DialogId{20641}, PegSet::B2, readingsPerSet, set) {}

// The result

namespace {

constexpr DialogId kResultLayout{20642};
constexpr ControlId kCollimation{2735};
/// By set index: A1, A2, B1, B2.
constexpr std::array kMeanReadings{ControlId{2674}, ControlId{2677}, ControlId{2680}, ControlId{2684}};
// These two arrays follow the same set order as kMeanReadings; OnInitDialog walks all three with
// one index.
constexpr std::array kMeanDistances{ControlId{2672}, ControlId{2675}, ControlId{2678}, ControlId{2682}};
constexpr std::array kDeviations{ControlId{2673}, ControlId{2676}, ControlId{2679}, ControlId{2683}};
constexpr ControlId kCorrectedReading{2685};
constexpr ControlId kLean{2686};
constexpr auto kA2 = static_cast<std::size_t>(PegSet::A2);
constexpr auto kB2 = static_cast<std::size_t>(PegSet::B2);
constexpr TextId kCollimationFormat{4462};
constexpr TextId kSightRises{4464};
constexpr TextId kSightFalls{4465};
constexpr TextId kSightLevel{4449};
constexpr TextId kCorrectedFormat{4450};
/// The length that the error is given over, in the job's unit.
constexpr double kPerLength = 100;
// 180 times 3600 divided by pi, which turns the angle from std::atan into seconds of arc.
constexpr double kArcSecondsPerRadian = 206264.80624709636;
constexpr int kSecondsDecimals = 1;
/// Below this the line of sight is level as far as the readings tell: a tenth of a millimetre in 100 m.
constexpr double kLevelBelow = 1e-6;

/// The error as the rise of the line of sight over 100 of the job's unit, and as the angle it makes with the
/// horizontal.
QString DescribeCollimation(double error) {
  // The error is a rise per unit of length, so the chosen length is first turned into metres. An
  // error of 0.00005 rises 0.005 m over 100 m and makes an angle of about 10.3 seconds. In a job
  // in feet the length is 30.48 m and the rise about 0.0015 m, while the angle stays the same.
  const double over = DisplayDistanceToMeters(kPerLength);
  const QString seconds = FormatNumber(std::atan(error) * kArcSecondsPerRadian, kSecondsDecimals);
  return framework::FormatResourceStringValue(kCollimationFormat,
                                              FormatVerticalDistance(error * over, {.withUnit = true}),
                                              FormatDistance(over, {.withUnit = true}), seconds);
}

/// Which way the line of sight leans: a positive error reads too high, as a line of sight that rises does.
QString DescribeLean(double error) {
  // The test for level comes first, so a tiny error of either sign is not reported as a lean.
  return framework::LoadResourceString(std::abs(error) < kLevelBelow ? kSightLevel
                                       : error > 0                   ? kSightRises
                                                                     : kSightFalls);
}

}  // namespace

// The result is worked out from the set here, once, and serves both the display and StoreResults.
// The set is held by reference and must outlive the screen.
CPegTestResult::CPegTestResult(const JobHandle& job, const LEV_PegTest_Set& set)
    : CDialogCE(kResultLayout), m_job(job), m_set(set), m_result(set) {
  ShowOkCancelButtons();
}

void CPegTestResult::OnInitDialog() {
  CDialogCE::OnInitDialog();
  const double tolerance = GetSettings().m_level.verticalDistanceTolerance;
  for (std::size_t index = 0; index < kDeviations.size(); ++index) {
    // Each figure with its unit, and the count of readings behind it.
    SetDlgItemText(kMeanReadings[index],
                   platform::Format("%s (%d)", FormatVerticalDistance(m_result.meanReading[index], kWithUnit),
                                    m_set.m_nReadingCount[index]));
    SetDlgItemText(kMeanDistances[index],
                   platform::Format("%s (%d)", FormatDistance(m_result.meanDistance[index], kWithUnit),
                                    m_set.m_nDistanceCount[index]));
    // The deviation keeps its sign in the text, while the bold type is decided on its absolute
    // value. An unset deviation shows dashes and is never bold.
    const double deviation = m_result.deviation[index];
    SetDlgItemText(kDeviations[index],
                   IsSet(deviation) ? FormatElevation(deviation, kWithUnit) : QStringLiteral("---"));
    if (Window* text = GetDlgItem(kDeviations[index])) {
      // A set's worst reading stands out on either side of its mean, judged as the deviation is shown.
      framework::SetWindowBoldFont(*text, IsSet(deviation) && ExceedsAsShown(std::abs(deviation), tolerance));
    }
  }
  const double error = m_result.collimationError;
  SetDlgItemText(kCollimation, IsSet(error) ? DescribeCollimation(error) : QStringLiteral("---"));
  SetDlgItemText(kLean, IsSet(error) ? DescribeLean(error) : QStringLiteral("---"));
  // The far staff from the second setup, as the level would read it with a horizontal line of sight.
  const std::size_t far = m_result.meanDistance[kA2] >= m_result.meanDistance[kB2] ? kA2 : kB2;
  const double reading = m_result.meanReading[far];
  const double distance = m_result.meanDistance[far];
  // The correction needs all three figures, so one unset value is enough to show dashes instead.
  SetDlgItemText(kCorrectedReading, IsSet(error) && IsSet(reading) && IsSet(distance)
                                        ? framework::FormatResourceStringValue(
                                              kCorrectedFormat, far == kA2 ? u"A" : u"B",
                                              FormatVerticalDistance(reading - error * distance, kWithUnit))
                                        : QStringLiteral("---"));
}

bool CPegTestResult::StoreResults() {
  return StorePegTest(m_job.Document(), m_set, m_result);
}

// Returns 0 on every path, so the value does not tell a finished test from an abandoned one.
int RunPegTest(const JobHandle& job, int readingsPerSet) {
  if (IsTrigonometric(GetLevellingMethod(GetSettings()))) {
    framework::PlayFeedbackSound(FeedbackSound::Error);
    framework::MessageBoxByIdType(kNotWithTotalStation, MessageStyle::Error);
    return 0;
  }
  // What the job's rebuild found wrong with the peg tests it holds is told before another is measured.
  std::ignore = LevelRunOf(job).Messages().ShowLevelMessages(kPegTestSource);
  LEV_PegTest_Set set(kPegTestSource);
  LevelReadingPosition() = 0;
  LevelShotMethod() = LevelMethod::Trigonometric;
  // Runs one step and, when its readings are complete, computes the deviation of that set and
  // moves the reading position on for the next. Anything but Ok returns false and leaves the
  // position as it was.
  const auto step = [&](CPegTestStep&& screen, PegSet index, int nextPosition) {
    if (screen.DoModal() != DialogResult::Ok) return false;
    // Cannot fail: the set's readings were all made with the run's method.
    std::ignore = set.ComputeDeviation(static_cast<int>(index));
    LevelReadingPosition() = nextPosition;
    return true;
  };
  // An abandoned step ends the whole test. The set is local to this function, so its readings go
  // with it and nothing reaches the job.
  if (!step(CPegTestA1(readingsPerSet, set), PegSet::A1, 2)) return 0;
  // PegReferenceDistance is read here, after A1 has closed, and therefore gives the distance just
  // measured and not that of an earlier test.
  if (!step(CPegTestB1(readingsPerSet, set, PegReferenceDistance()), PegSet::B1, 0)) return 0;
  if (!step(CPegTestA2(readingsPerSet, set), PegSet::A2, 2)) return 0;
  if (!step(CPegTestB2(readingsPerSet, set), PegSet::B2, 2)) return 0;
  CPegTestResult result(job, set);
  result.DoModal();
  // Four setups of readings are gone with the screen, so a test that the job cannot take is not passed over.
  if (!result.StoreResults()) {
    framework::PlayFeedbackSound(FeedbackSound::Error);
    framework::MessageBoxByIdType(kNotStored, MessageStyle::Error);
  }
  return 0;
}

}  // namespace corvane
