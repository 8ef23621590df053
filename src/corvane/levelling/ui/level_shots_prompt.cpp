/*
 * Takes the staff readings of a level setup one pointing at a time, checks them and keeps them in
 * a reading set. OnMeasure starts a pointing; TakeReading readies the instrument, shoots and runs
 * the checks, and a store step then adds a node and recomputes the means that later readings are
 * compared with. Progress lives in m_nReadingNumber and in the shared LevelReadingPosition, where
 * 0 and 1 belong to the backsight and 2 and 3 to the foresight. Both must move on before the texts
 * are refreshed, because refreshing reads them and may turn the instrument over.
 */
#include "corvane/levelling/ui/level_shots_prompt.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/format/levelling_method.h"
#include "corvane/frame/application.h"
#include "corvane/levelling/level_deviation_texts.h"
#include "corvane/levelling/reading_order_texts.h"
#include "corvane/levelling/ui/level_manual_shot.h"
#include "corvane/levelling/ui/level_trig_face_check.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/level_checks.h"
#include "corvane/setup/level_loop_book.h"
#include "corvane/setup/level_run.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/statics.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

using framework::FeedbackSound;
using framework::MessageStyle;

constexpr DialogId kLayout{20649};
constexpr ControlId kMeasure{606};
constexpr ControlId kTargetLine{2752};
constexpr ControlId kBefore{2760};
constexpr ControlId kAfter{2761};
constexpr ControlId kCurrent{2762};

constexpr TextId kLeaveReadings{4096};
constexpr TextId kReadingOfSet{4158};
constexpr TextId kSideshotTarget{4152};
constexpr TextId kStakeTarget{4153};
constexpr TextId kBenchmarkTarget{4154};
constexpr TextId kTurningPointTarget{4155};
constexpr TextId kBacksightTarget{4156};
constexpr TextId kFace1{4362};
constexpr TextId kFace2{4363};
constexpr TextId kFace1Wanted{4367};
constexpr TextId kFace2Wanted{4368};
constexpr TextId kChangeFaceFailed1{4365};
constexpr TextId kChangeFaceFailed2{4366};
constexpr TextId kChangingFace{4364};
constexpr TextId kForesightOnBacksight{4370};
constexpr TextId kFindTheFace{4369};
constexpr TextId kAimAtTarget{4371};
constexpr TextId kAimAtBacksight{3091};
constexpr TextId kAimAtForesightAgain{4453};
constexpr TextId kAimAtForesight{4454};
constexpr TextId kSideshotName{4455};
constexpr TextId kBenchmarkName{4487};
constexpr TextId kNextPoint{6989};
constexpr TextId kBacksightWord{3196};
constexpr TextId kForesightWord{3598};
constexpr TextId kTakeAgain{4198};
constexpr TextId kAccept{4199};

/// The wanted values of a level shot: staff reading and distance, and without the distance for a digital level.
constexpr std::uint32_t kLevelShotFlags = 30;
// 30 less 28 is 2, so the two level values differ in that single bit.
constexpr std::uint32_t kDigitalLevelFlags = 28;
constexpr std::uint32_t kTrigShotFlags = 31;
// TakeReading picks this for face 2 when the reverseDistance setting is off; its bits are
// contained in the 31 of the full shot.
constexpr std::uint32_t kTrigAnglesOnlyFlags = 3;
/// A foresight this close to the backsight was most likely taken on the backsight's staff.
constexpr double kSameDirection = 0.017453292519943295;
constexpr double kSameDistance = 0.01;
constexpr auto kNoticeSound = FeedbackSound{5};

// RunChecks stops on 2 and 6 alone; every other code lets the reading through.
constexpr int kCheckPassed = 1;
constexpr int kCheckCancel = 2;
constexpr int kCheckTakeAgain = 6;

// The bare cast holds only while the enumerators of LevelCheckResult carry the same numbers as the
// kCheck constants above, so the two must change together.
int ToCode(LevelCheckResult result) {
  return static_cast<int>(result);
}

// Both ends count as face 1. A zenith of 1.6 rad is face 1, while 4.7 rad, past pi, is face 2.
bool IsFace1(double zenith) {
  return zenith >= 0 && zenith <= kPi;
}

// Meaningful for a total station, where 1 is the backsight and 3 the foresight on face 2. With a
// level the same numbers mean the second reading of a sight.
bool IsFace2Position(int position) {
  return position == 1 || position == 3;
}

// An empty resource string gives an empty letter; SetPromptTexts copes, since two empty letters
// are equal and are replaced there.
QString Letters(TextId text) {
  const QString word = framework::LoadResourceString(text);
  return word.left(1);
}

QString FormatCaption(int number, int count) {
  return framework::FormatResourceStringValue(kReadingOfSet, number, count);
}

// Speaks up for errors that the instrument itself reported; after any other last error, such as a
// plain cancel might leave, nothing is shown.
void ShowInstrumentError() {
  const InstrumentHandle instrument = iGetInstrument();
  if (iGetLastError(instrument) != InstError::ReportedByInstrument) return;
  framework::PlayFeedbackSound(FeedbackSound::Error);
  framework::MessageBoxTextType(iGetLastErrorString(instrument), MessageStyle::Error);
}

/// Turns the instrument over while the surveyor waits; says so when it could not. False then.
bool FlipToFace(InstrumentHandle instrument, bool face2Wanted) {
  bool flipped = false;
  {
    // The inner block ends the wait dialog before the error message below can open.
    framework::CWaitDialog wait(kChangingFace);
    flipped = iFlipScope(instrument);
  }
  if (!flipped) {
    framework::PlayFeedbackSound(FeedbackSound::Error);
    framework::MessageBoxByIdType(face2Wanted ? kChangeFaceFailed2 : kChangeFaceFailed1, MessageStyle::Error);
  }
  return flipped;
}
}  // namespace

CLevelShotsPromptBaseClass::CLevelShotsPromptBaseClass(const CCorvaneDoc& job, const LevelShotsPromptParams& params,
                                                       PromptKind kind, bool checkLoopBalance)
    : CDialogCE(kLayout, params.parent),
      m_strBacksightName(params.backsightName),
      m_strForesightName(params.foresightName),
      m_job(job),
      m_pReadingSet(params.readingSet),
      m_nReadingsPerSet(params.readingsPerSet),
      m_readingKind(params.readingKind),
      m_readingOrder(params.readingOrder),
      m_bCheckLoopBalance(checkLoopBalance),
      m_nTurnTarget(params.turnTarget),
      m_bWithBacksight(params.withBacksight),
      m_promptKind(kind) {
  // SetPromptTexts puts this caption in the window title but does not build it, so it has to exist
  // before the dialog is initialised.
  m_strCountCaption = FormatCaption(m_nReadingNumber, m_nReadingsPerSet);
  SetCloseWithOthers(false);
  ShowCancelButton();
  OnClick(kMeasure, [this] { OnMeasure(m_promptKind); });
}

// The strings are merely bound to their controls here. SetPromptTexts changes the strings without
// showing them, so its callers run LoadControls afterwards.
void CLevelShotsPromptBaseClass::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kTargetLine, m_strTargetLine);
  DDX_Text(dx, kBefore, m_strSequenceBefore);
  DDX_Text(dx, kAfter, m_strSequenceAfter);
  DDX_Text(dx, kCurrent, m_strSequenceCurrent);
}

void CLevelShotsPromptBaseClass::OnInitDialog() {
  CDialogCE::OnInitDialog();
  // False only for a kind of prompt that this screen does not have, when the texts stay as they were.
  std::ignore =
      SetPromptTexts(m_promptKind, m_nReadingsPerSet, m_nReadingNumber, m_strBacksightName, m_strForesightName);
  // Comes after the texts because setting them may already turn the telescope over to the wanted
  // face. A target of -1 asks for no turn.
  TurnToRememberedSight(m_nTurnTarget);
  LoadControls();
}

// Reads the job's settings at each call, so the answer follows the method now set. Both
// total-station methods count; they differ in how their readings are stored.
bool CLevelShotsPromptBaseClass::IsTrigonometric() const {
  const LevelMethod method = GetLevellingMethod(m_job.Settings());
  return method == LevelMethod::Trigonometric || method == LevelMethod::TrigonometricAlternating;
}

// Needed by the sight balance checks alone. Without a reading set there is no loop name to look
// for, and the result is null.
const CLevelLoopObject* CLevelShotsPromptBaseClass::Loop() const {
  if (!m_pReadingSet) return nullptr;
  return m_job.GetCurrentSetup().GetLevelLoops().GetLevelRun().FindLevelLoopByName(m_pReadingSet->m_strLoopName);
}

// Has a side effect beyond the texts: with a total station it may turn the telescope over to the
// face that LevelReadingPosition calls for. An unknown kind returns before that, with the
// instrument untouched as well.
bool CLevelShotsPromptBaseClass::SetPromptTexts(int promptKind, int readingsPerSet, int readingNumber,
                                                const QString& backsightName, const QString& foresightName) {
  // Left without a value on purpose of the switch: its known cases set it, and the default returns
  // before foresightLines can read it.
  TextId foresightFormat;
  QString foresightShown = foresightName;
  switch (promptKind) {
    case kTurnToTurningPoint:
      foresightFormat = kTurningPointTarget;
      break;
    case kTurnToBenchmark:
      foresightFormat = kBenchmarkTarget;
      foresightShown = framework::LoadResourceString(kBenchmarkName);
      break;
    case kSideshot:
      foresightFormat = kSideshotTarget;
      foresightShown = framework::LoadResourceString(kSideshotName);
      break;
    case kStakeout:
      foresightFormat = kStakeTarget;
      break;
    default:
      return false;
  }
  QString face;
  if (IsTrigonometric()) {
    const int position = LevelReadingPosition();
    if (IsFace2Position(position)) {
      face = framework::LoadResourceString(kFace2);
      SetInstrumentFace(true);
    } else {
      face = framework::LoadResourceString(kFace1);
      // The very first pointing, reading 1 at position 0, does not turn the instrument here;
      // PrepareReading looks at the face once the surveyor measures. Reading 1 at position 2, the
      // first foresight, does turn it.
      if (readingNumber != 1 || position != 0) SetInstrumentFace(false);
    }
  }
  QString backsightLetter = Letters(kBacksightWord);
  QString foresightLetter = Letters(kForesightWord);
  // In a language where both words begin with the same letter the sequence line could not tell the
  // sights apart, so fixed letters take over.
  if (backsightLetter == foresightLetter) {
    backsightLetter = QStringLiteral("B");
    foresightLetter = QStringLiteral("F");
  }
  const QString nextPoint = framework::LoadResourceString(kNextPoint);
  // Two texts are kept in step for each sight: the target line goes to the screen and to
  // CLevelManualShot, the shot prompt to TakeShotWithNote.
  const auto backsightLines = [&] {
    m_strTargetLine = framework::FormatResourceStringValue(kBacksightTarget, face, backsightName);
    m_strShotPrompt = platform::Format("%1: %2%3", nextPoint, backsightName, face);
  };
  const auto foresightLines = [&] {
    m_strTargetLine = framework::FormatResourceStringValue(foresightFormat, face, foresightShown);
    m_strShotPrompt = platform::Format("%1: %2%3", nextPoint, foresightShown, face);
  };

  ReadingOrderTexts order;
  switch (m_readingKind) {
    case LevelReadingKind::BacksightAgain:
      order = FormatSingleSeriesOrder(backsightLetter, readingsPerSet, readingNumber);
      backsightLines();
      break;
    case LevelReadingKind::Foresight:
    case LevelReadingKind::ForesightAgain:
      order = FormatSingleSeriesOrder(foresightLetter, readingsPerSet, readingNumber);
      foresightLines();
      break;
    case LevelReadingKind::BacksightThenForesight:
      if (m_readingOrder == LevelReadingOrder::BacksightsThenForesights) {
        order = FormatTwoPhaseOrder(!m_bForesightPhase, readingsPerSet, readingNumber);
        m_bForesightPhase ? foresightLines() : backsightLines();
      } else {
        order = FormatBffbOrder(readingsPerSet, readingNumber);
        // In this order the number counts single pointings, four to a group. Readings 2 and 3, and
        // again 6 and 7, are foresights; 4 gives 0 and 5 gives 1, both backsights.
        const int place = readingNumber % 4;
        place == 2 || place == 3 ? foresightLines() : backsightLines();
      }
      break;
    // Any other kind leaves the order empty, so the three sequence texts are cleared while the
    // target line keeps what it had.
    default:
      break;
  }
  m_strSequenceBefore = order.before;
  m_strSequenceCurrent = order.current;
  m_strSequenceAfter = order.after;
  SetWindowText(m_strCountCaption);
  if (IsWindow()) {
    if (Window* current = GetDlgItem(kCurrent)) framework::SetWindowBoldFont(*current, true);
  }
  return true;
}

// Changes the string only. The window title follows in SetPromptTexts, so this must be called
// before RefreshTexts.
void CLevelShotsPromptBaseClass::UpdateCaption(int number) {
  m_strCountCaption = FormatCaption(number, m_nReadingsPerSet);
}

// Call it once the reading number and the reading position have moved on; with the old position a
// total station would be turned to the face just finished.
void CLevelShotsPromptBaseClass::RefreshTexts() {
  // False only for a kind of prompt that this screen does not have, when the texts stay as they were.
  std::ignore =
      SetPromptTexts(m_promptKind, m_nReadingsPerSet, m_nReadingNumber, m_strBacksightName, m_strForesightName);
}

void CLevelShotsPromptBaseClass::OnMeasure(int promptKind) {
  LevelShotRecord record;
  // The combined kind does its own storing, counting and closing, and its result is not needed
  // here because the controls are reloaded either way.
  if (m_readingKind == LevelReadingKind::BacksightThenForesight) {
    MeasureBacksightForesight(promptKind, record);
    LoadControls();
    return;
  }
  // Remeasured series do not count as first, so they leave the remembered pointings alone. With
  // face pairs the number is still 1 at the second face, but TakeReading remembers pointings at
  // positions 0 and 2 only.
  const bool first = m_readingKind == LevelReadingKind::Foresight && m_nReadingNumber == 1;
  const int position = GetSinglePosition(m_readingKind == LevelReadingKind::BacksightAgain);
  if (TakeReading(false, position, first, record) == Reading::Abandoned) {
    ShowInstrumentError();
    LoadControls();
    return;
  }
  if (m_readingKind == LevelReadingKind::Foresight) {
    if (!StoreSingleReading(record)) return LoadControls();
  } else {
    StoreRemeasuredReading(record);
  }
  // The dialog may have ended by now, and then neither the instrument nor the texts are to be
  // touched.
  if (HasEnded()) return;
  // The store step has already counted the reading. With two readings per set the number goes 1,
  // 2, 3, and 3 closes the dialog. With face pairs it rises at face 2, so the same set takes four
  // pointings.
  if (m_nReadingNumber > m_nReadingsPerSet) {
    // Leaves a total station on face 1 for whatever is measured next.
    SetInstrumentFace(false);
    CloseDialog(DialogResult::Ok);
    return;
  }
  UpdateCaption(m_nReadingNumber);
  RefreshTexts();
  LoadControls();
}

// Handles one pointing of either order. The group order, in the first half, counts pointings up to
// four times the readings per set; the phase order below counts readings and starts again at 1 for
// the foresights. True means that the dialog has ended.
bool CLevelShotsPromptBaseClass::MeasureBacksightForesight(int /*promptKind*/, LevelShotRecord& record) {
  if (m_readingOrder == LevelReadingOrder::BackForeForeBack) {
    const int position = GetSequencePosition(m_nReadingNumber);
    // Pointings 1 and 2 are the first backsight and the first foresight of the whole series, the
    // two whose directions can be remembered.
    const bool first = m_nReadingNumber == 1 || m_nReadingNumber == 2;
    if (TakeReading(true, position, first, record) == Reading::Abandoned) return false;
    // Pointings 1, 5, 9 and so on open a new group; the other three of each four go into the group
    // added last.
    if (m_nReadingNumber % 4 == 1) {
      std::unique_ptr<LEV_Residual_BFFB_Node> node;
      if (!MakeBFFBNodeFromBacksight(record, node)) return HasEnded();
      if (m_pReadingSet) {
        m_pReadingSet->AddBFFBNode(std::move(node));
        RecomputeGroupMeans();
      }
    } else {
      // back() on an empty list is undefined, so without an open group the pointing is refused and
      // the number stays where it is.
      if (!m_pReadingSet || m_pReadingSet->m_readingOrder.empty()) return false;
      LEV_Residual_BFFB_Node& group = *m_pReadingSet->m_readingOrder.back();
      // A level fills four separate places in the group, while a total station fills two, each
      // holding both faces of one sight.
      const bool stored =
          IsTrigonometric() ? MergeBFFBTrigReading(record, position, group) : SetBFFBReading(record, position, group);
      if (!stored) return HasEnded();
      RecomputeGroupMeans();
    }
    ++m_nReadingNumber;
    AdvanceSequencePosition();
    // With two readings per set there are eight pointings, and the number 9 ends the series.
    if (m_nReadingNumber > 4 * m_nReadingsPerSet) {
      SetInstrumentFace(false);
      CloseDialog(DialogResult::Ok);
      return true;
    }
    // Turns the pointing number into a group number: 4 gives 3 / 4 + 1 = 1, and 5 gives 4 / 4 + 1
    // = 2.
    UpdateCaption((m_nReadingNumber - 1) / 4 + 1);
    RefreshTexts();
    // The position has already advanced, so it names the next pointing. At 2 the telescope must
    // swing to the foresight, at 1 back to the backsight on face 2. The steps to 3 and to 0 stay
    // on the same sight and need only the change of face that RefreshTexts sees to.
    if (m_nTurnTarget != -1) {
      if (LevelReadingPosition() == 2) TurnToRememberedSight(1);
      if (LevelReadingPosition() == 1) TurnToRememberedSight(2);
    }
    return false;
  }

  // Also corrects the stored position to the current phase, so it has to run before TakeReading
  // and before the position is read again below.
  const int position = GetPhasePosition();
  // The number restarts with the foresights, so this holds once for each sight and lets both be
  // remembered.
  const bool first = m_nReadingNumber == 1;
  if (TakeReading(true, position, first, record) == Reading::Abandoned) {
    ShowInstrumentError();
    return false;
  }
  const int current = LevelReadingPosition();
  if (GetLevellingMethod(m_job.Settings()) == LevelMethod::Trigonometric) {
    // Only the face-2 pointing completes a reading.
    if (IsFace2Position(current)) {
      ++m_nReadingNumber;
      const bool stored = current == 1 ? StoreBacksightReading(record) : StoreForesightReading(record);
      if (!stored) return false;
    }
    // In the backsight phase the position runs 0, 1, 2, and GetPhasePosition brings the 2 back to
    // 0 for the next reading. In the foresight phase it runs 2, 3, 0, and the 0 is brought back to
    // 2.
    LevelReadingPosition() = (current + 1) % 4;
  } else {
    ++m_nReadingNumber;
    const bool stored = m_bForesightPhase ? StoreForesightReading(record) : StoreBacksightReading(record);
    if (!stored) return false;
  }
  if (m_nReadingNumber > m_nReadingsPerSet) {
    if (m_bForesightPhase) {
      SetInstrumentFace(false);
      CloseDialog(DialogResult::Ok);
      return true;
    }
    // The foresights are counted from 1 again, for the caption, for the end test and for the
    // first-reading rule.
    m_nReadingNumber = 1;
    m_bForesightPhase = true;
    // The foresights start on face 1. This must be set before the turn below and before
    // RefreshTexts, which both depend on the position.
    if (IsTrigonometric()) LevelReadingPosition() = 2;
    if (m_nTurnTarget != -1 && LevelReadingPosition() == 2) TurnToRememberedSight(1);
  }
  UpdateCaption(m_nReadingNumber);
  RefreshTexts();
  return false;
}

// Repeats the shot until it passes the face test and the checks, or until the surveyor gives up.
// Storing is left to the caller, so a rejected reading leaves no trace in the reading set. On
// Accepted the record holds the reading; on Abandoned it must not be used.
CLevelShotsPromptBaseClass::Reading CLevelShotsPromptBaseClass::TakeReading(bool sequence, int position,
                                                                            bool firstReading,
                                                                            LevelShotRecord& record) {
  const InstrumentHandle instrument = iGetInstrument();
  const bool keyedIn = iGetCaps(instrument, InstCaps::KeyedIn) != 0;
  const bool trigonometric = IsTrigonometric();
  const LevelMethod method = GetLevellingMethod(m_job.Settings());
  std::uint32_t flags = method == LevelMethod::ElectronicLevel ? kDigitalLevelFlags : kLevelShotFlags;
  if (trigonometric) {
    // Face 2 measures angles alone unless the settings also ask for the distance there; face 1
    // takes the full shot.
    flags = IsFace2Position(position) && !GetSettings().m_repetition.reverseDistance ? kTrigAnglesOnlyFlags
                                                                                     : kTrigShotFlags;
    const LevelPointing& sight =
        IsForesightPosition(position) ? LevelForesightFace1Pointing() : LevelBacksightFace1Pointing();
    // Has to be in place before the shot: a face-2 shot may measure no distance of its own, so the
    // one remembered from face 1 of the same sight is handed over.
    if (IsFace2Position(position) && platform::IsSet(sight.slopeDistance)) {
      LevelFace1SlopeDistance() = sight.slopeDistance;
    }
  }
  // With a total station the face to read on is the program's reading position, which the phases keep.
  const int facePosition = trigonometric ? LevelReadingPosition() : position;
  if (!keyedIn) PrepareReading(facePosition, firstReading);
  // The object lives until the method returns, and so spans each shot of the loop; the cast merely
  // marks it as used.
  const CLevelManualShot reader(m_strTargetLine);
  static_cast<void>(reader);

  while (true) {
    // Made anew for each attempt, so that no angle or distance of a rejected shot is carried into
    // the next.
    CShotData shot(flags);
    if (!CCorvaneApp::TakeShotWithNote(shot, m_strShotPrompt, false, IsForesightPosition(position), {})) {
      // PrepareReading may have switched repetition on, so both ways of abandoning and the
      // accepting end switch it off. Keyed-in readings skipped the preparation and need no reset.
      if (!keyedIn) iSetRepStatus(InstRepetition::None);
      return Reading::Abandoned;
    }
    // Noted now but acted on after the checks, so that a reading sent back does not become the
    // reference direction.
    bool rememberBacksight = false;
    bool rememberForesight = false;
    if (trigonometric && !keyedIn) {
      const bool face2Wanted = IsFace2Position(facePosition);
      // Equal means the wrong face. A zenith of 1.6 rad is face 1, so with face 2 wanted both
      // sides are true and the shot is taken again.
      if (IsFace1(shot.m_zenithAngle) == face2Wanted) {
        // A servo instrument is turned over to the face wanted; another is left to the surveyor.
        if (iGetCaps(instrument, InstCaps::CanTurn)) {
          framework::PlayFeedbackSound(kNoticeSound);
          std::ignore = FlipToFace(instrument, face2Wanted);  // it says so itself; the reading is taken again
        } else {
          framework::PlayFeedbackSound(FeedbackSound::Error);
          framework::MessageBoxByIdType(face2Wanted ? kFace2Wanted : kFace1Wanted, MessageStyle::Error);
        }
        continue;
      }
      if (firstReading && facePosition == 0) {
        rememberBacksight = !LevelBacksightFace1Pointing().IsRemembered();
      } else if (firstReading && facePosition == 2) {
        rememberForesight = !LevelForesightFace1Pointing().IsRemembered();
        const LevelPointing& backsight = LevelBacksightFace1Pointing();
        // The direction difference is wrapped to lie around zero before it is compared. With a
        // backsight at 0.002 rad and 25.000 and a foresight at 6.280 rad and 25.004, it comes to
        // about 0.005 rad and 0.004 in distance, so the surveyor is asked. Both must be close; a
        // foresight in line with the backsight but farther off passes.
        if (backsight.IsRemembered() &&
            std::abs(mod2PI(shot.m_horizontalAngle - backsight.horizontalAngle + kPi) - kPi) < kSameDirection &&
            std::abs(shot.m_slopeDistance - backsight.slopeDistance) <= kSameDistance) {
          framework::PlayFeedbackSound(FeedbackSound::Warning);
          // No is the default, so a hasty confirmation leads to a new shot and not to a doubtful
          // foresight.
          if (framework::MessageBoxByIdType(kForesightOnBacksight,
                                            MessageStyle::YesNo | MessageStyle::SecondIsDefault) != DialogResult::Yes) {
            framework::PlayFeedbackSound(kNoticeSound);
            framework::MessageBoxByIdType(kAimAtForesight, MessageStyle::Information);
            continue;
          }
        }
      }
    }
    // Always true: it only copies the last reading.
    std::ignore = CLevelManualShot::GetLastReading(record);
    const int result = RunChecks(sequence, position, record);
    if (result == kCheckCancel) {
      if (!keyedIn) iSetRepStatus(InstRepetition::None);
      return Reading::Abandoned;
    }
    if (result == kCheckTakeAgain) continue;
    framework::PlayFeedbackSound(kNoticeSound);
    const LevelPointing pointing{shot.m_horizontalAngle, shot.m_zenithAngle, shot.m_slopeDistance};
    // These directions are what TurnToRememberedSight and the alternating checks steer by. An
    // earlier pointing is kept, because the flags are set only while none is remembered.
    if (rememberBacksight) LevelBacksightFace1Pointing() = pointing;
    if (rememberForesight) LevelForesightFace1Pointing() = pointing;
    if (!keyedIn) iSetRepStatus(InstRepetition::None);
    return Reading::Accepted;
  }
}

// Runs once before the loop in TakeReading, not for each repeated shot. For a total station it
// takes a trial pointing to see which face the telescope is on and, in the alternating order,
// whether it still aims at the expected sight.
void CLevelShotsPromptBaseClass::PrepareReading(int position, bool firstReading) {
  const InstrumentHandle instrument = iGetInstrument();
  iSetRepStatus(InstRepetition::None);
  const LevelMethod method = GetLevellingMethod(m_job.Settings());
  if (method == LevelMethod::Trigonometric || method == LevelMethod::TrigonometricAlternating) {
    iSetRepStatus(InstRepetition::Running);
    const bool servo = iGetCaps(instrument, InstCaps::CanTurn) != 0;
    const bool aimsItself = iGetCaps(instrument, InstCaps::Tracks) != 0;
    // Angles are enough to tell the face and the direction. A servo instrument is asked directly,
    // while with another the surveyor takes the pointing.
    CShotData pointing(kShotHorizontalAngle | kShotZenithAngle);
    const bool pointed =
        servo ? iTakeShot(instrument, pointing)
              : CCorvaneApp::TakeShotWithNote(pointing, framework::LoadResourceString(kFindTheFace), false, false, {});
    // Without a trial pointing the preparation is skipped and the reading goes ahead; TakeReading
    // tests the face again on the real shot.
    if (pointed) {
      const bool face2Wanted = IsFace2Position(position);
      if (IsFace1(pointing.m_zenithAngle) == face2Wanted) {
        framework::PlayFeedbackSound(kNoticeSound);
        if (!servo) {
          framework::MessageBoxByIdType(face2Wanted ? kFace2Wanted : kFace1Wanted, MessageStyle::Information);
        } else {
          const bool flipped = FlipToFace(instrument, face2Wanted);
          // After turning over, an instrument that does not track has to be aimed at the target
          // again by hand.
          if (flipped && !aimsItself) {
            framework::PlayFeedbackSound(kNoticeSound);
            framework::MessageBoxByIdType(kAimAtTarget, MessageStyle::Information);
          }
        }
      }
      // With the alternating order, the second face of a sight is turned to from the first.
      const LevelPointing& backsight = LevelBacksightFace1Pointing();
      const LevelPointing& foresight = LevelForesightFace1Pointing();
      // Position 1 expects the remembered backsight seen on face 2: horizontal 1.0 and zenith 1.5
      // become about 4.142 and 4.783. Position 2 expects the remembered foresight as it is, but
      // not on the first reading, when the surveyor is still to choose that direction.
      if (method == LevelMethod::TrigonometricAlternating && position == 1 && backsight.IsRemembered()) {
        CheckPreparedPointing(pointing, {mod2PI(backsight.horizontalAngle + kPi), mod2PI(kTwoPi - backsight.zenith)},
                              kAimAtBacksight);
      } else if (method == LevelMethod::TrigonometricAlternating && position == 2 && !firstReading &&
                 foresight.IsRemembered()) {
        CheckPreparedPointing(pointing, {mod2PI(foresight.horizontalAngle), mod2PI(foresight.zenith)},
                              kAimAtForesightAgain);
      }
    }
  }
  // Stands outside the total-station branch, so the capability alone decides, at the positions
  // that are not face 2.
  if ((position == 0 || position == 2) && iGetCaps(instrument, InstCaps::ZenithNotCompared)) {
    // A track that the instrument refuses leaves it as it was, and the next reading is taken as ever.
    std::ignore = iTrack(instrument);
  }
}

// Warns or turns the telescope when the trial pointing is off the expected sight. Nothing is
// returned, and the reading follows in any case.
void CLevelShotsPromptBaseClass::CheckPreparedPointing(const CShotData& pointing, const LevelPointing& expected,
                                                       TextId warning) {
  // Adding and taking off pi around mod2PI gives the short way round: 0.01 and 6.28 differ by
  // about 0.013 rad and not by 6.27, so they count as near.
  const auto near = [](double first, double second) {
    return std::abs(mod2PI(first - second + kPi) - kPi) < kSameDirection;
  };
  const bool horizontalMatches = near(pointing.m_horizontalAngle, expected.horizontalAngle);
  const bool zenithMatches = near(pointing.m_zenithAngle, expected.zenith);
  if (horizontalMatches) return;  // a zenith that differs alone is the staff's height, not another sight
  const InstrumentHandle instrument = iGetInstrument();
  // The telescope is driven only if both angles are off and it has a motor; with the horizontal
  // angle alone off, the surveyor is warned and decides.
  if (zenithMatches || !iGetCaps(instrument, InstCaps::CanTurn)) {
    framework::PlayFeedbackSound(FeedbackSound::Warning);
    framework::MessageBoxByIdType(warning, MessageStyle::Warning);
    return;
  }
  framework::PlayFeedbackSound(kNoticeSound);
  bool turned = false;
  {
    framework::CWaitDialog wait(kChangingFace);
    turned = iTurnTo(instrument, expected.horizontalAngle, expected.zenith, 0);
    // The turn runs on its own after iTurnTo accepts it, so this waits until the instrument stands
    // still. A refused turn skips the loop.
    while (turned && iWaitingForAsyncOp(instrument)) {
    }
    // The instrument took the turn; whether it got there is what it answered once it stood still. One that it
    // refused leaves the telescope off the backsight, to be aimed by hand.
    CShotData outcome;
    turned = turned && iGetShotData(instrument, outcome);
  }
  if (!turned) {
    framework::PlayFeedbackSound(FeedbackSound::Warning);
    framework::MessageBoxByIdType(warning, MessageStyle::Warning);
  } else if (!iGetCaps(instrument, InstCaps::Tracks)) {
    framework::PlayFeedbackSound(kNoticeSound);
    framework::MessageBoxByIdType(kAimAtTarget, MessageStyle::Information);
  }
}

int CLevelShotsPromptBaseClass::RunChecks(bool sequence, int position, const LevelShotRecord& record) {
  LEV_Residual_Set* set = m_pReadingSet;
  const LevelSettings& level = m_job.Settings().m_level;
  // The order is the order in which questions appear. The entries are functions, so a check does
  // not run, and asks nothing, until those before it have let the reading through.
  const auto checks = std::to_array<std::function<int()>>({
      [&] { return CheckLevelFaceAgreement(m_job.GetCurrentSetup(), record); },
      [&] { return ToCode(CheckLevelGroundClearance(level, position, set, record.reading)); },
      [&] {
        // A reading within a sequence is compared by its position, which drops the warning icon
        // from a foresight's staff reading; a single series goes by its sight.
        return sequence                        ? CheckRepeatAtPosition(position, record.distance, record.reading)
               : IsForesightPosition(position) ? CheckForesightRepeat(record.distance, record.reading)
                                               : CheckBacksightRepeat(record.distance, record.reading);
      },
      [&] { return ToCode(CheckLevelSightLength(level, position, set, record.distance)); },
      [&] {
        // An intermediate sight carries no height on, so its length need not balance the backsight's.
        const bool intermediate =
            (m_promptKind == kSideshot || m_promptKind == kStakeout) && IsForesightPosition(position);
        return intermediate ? kCheckPassed
                            : ToCode(CheckLevelSightBalance(level, position, set, record.distance, true, Loop()));
      },
      [&] {
        return m_bCheckLoopBalance
                   ? ToCode(CheckLevelSightBalance(level, position, set, record.distance, false, Loop()))
                   : kCheckPassed;
      },
      [&] { return ToCode(CheckLevelStadiaWires(level, position, set, record.lower, record.middle, record.upper)); },
  });
  for (const auto& check : checks) {
    // Cancel and take again end the round at once. An exceedance accepted in an earlier check
    // stays accepted even if a later one sends the reading back.
    const int result = check();
    if (result == kCheckCancel || result == kCheckTakeAgain) return result;
  }
  return kCheckPassed;
}

// Compares a new reading with the means of those already in the set, distance first. A first
// reading has no mean yet and passes, as does any reading without a reading set. The tolerances
// come from GetSettings(), while RunChecks takes its limits from the job.
int CLevelShotsPromptBaseClass::CheckRepeat(bool foresight, double distance, double reading, bool withIcon) {
  if (!m_pReadingSet) return kCheckPassed;
  LEV_Residual_Set& set = *m_pReadingSet;
  const LevelSettings& level = GetSettings().m_level;
  // The accepted exceedances: backsight distance and reading, then foresight distance and reading.
  const std::size_t base = foresight ? 2 : 0;
  // Accepting marks the flag in the reading set, so the same quantity of the same sight is not
  // asked about again for that set. The flags are 0 and 1 for the backsight, 2 and 3 for the
  // foresight.
  const auto ask = [&](const QString& text, std::size_t flag, bool icon) {
    framework::PlayFeedbackSound(FeedbackSound::Warning);
    const MessageStyle style = icon ? MessageStyle::YesNoCancel | MessageStyle::Warning : MessageStyle::YesNoCancel;
    const DialogResult answer = framework::MessageBoxTextWithLabels(
        text, style, framework::LoadResourceString(kTakeAgain), framework::LoadResourceString(kAccept));
    // The buttons carry their own labels: Yes is take again and No is accept. Whatever else comes
    // back, closing the box included, counts as cancel.
    if (answer == DialogResult::Yes) return kCheckTakeAgain;
    if (answer != DialogResult::No) return kCheckCancel;
    set.m_acceptedRepeatExceedances[flag] = true;
    return kCheckPassed;
  };
  const double meanDistance = foresight ? set.m_meanForesightDistance : set.m_meanBacksightDistance;
  // Either distance can be missing, and a missing one must not enter the subtraction. The
  // difference is passed with its sign: a mean of 25.00 and a distance of 25.06 give -0.06.
  if (platform::IsSet(meanDistance) && platform::IsSet(distance) && !set.m_acceptedRepeatExceedances[base] &&
      ExceedsRepeatTolerance(meanDistance - distance, level.horizontalDistanceTolerance)) {
    const int answer = ask(FormatLevelDistanceDeviationText(distance, meanDistance), base, true);
    if (answer != kCheckPassed) return answer;
  }
  const double meanReading = foresight ? set.m_meanForesightReading : set.m_meanBacksightReading;
  if (platform::IsSet(meanReading) && !set.m_acceptedRepeatExceedances[base + 1] &&
      ExceedsRepeatTolerance(meanReading - reading, level.verticalDistanceTolerance)) {
    const int answer = ask(FormatLevelReadingDeviationText(reading, meanReading), base + 1, withIcon);
    if (answer != kCheckPassed) return answer;
  }
  return kCheckPassed;
}

int CLevelShotsPromptBaseClass::CheckBacksightRepeat(double distance, double reading) {
  return CheckRepeat(false, distance, reading, true);
}

int CLevelShotsPromptBaseClass::CheckForesightRepeat(double distance, double reading) {
  return CheckRepeat(true, distance, reading, true);
}

// A position outside 0 to 3, such as the -99 of the position methods, has no mean to compare with
// and passes.
int CLevelShotsPromptBaseClass::CheckRepeatAtPosition(int position, double distance, double reading) {
  if (position < 0 || position > 3) return kCheckPassed;
  const bool foresight = IsForesightPosition(position);
  return CheckRepeat(foresight, distance, reading, !foresight);
}

// True means that the telescope was turned over and the instrument then accepted the search or the
// tracking. False covers nothing to do as well as failure, so it is no sign of an error; the
// callers here ignore it.
bool CLevelShotsPromptBaseClass::SetInstrumentFace(bool face2) {
  const InstrumentHandle instrument = iGetInstrument();
  if (!iGetCaps(instrument, InstCaps::CanTurn) || iGetCaps(instrument, InstCaps::KeyedIn) || !IsTrigonometric()) {
    return false;
  }
  CShotData pointing(kShotZenithAngle);
  if (!iTakeShot(instrument, pointing)) return false;
  // Unequal means that the wanted face is already there. A zenith of 4.7 rad is not face 1, so
  // with face 2 wanted the telescope stays put.
  if (IsFace1(pointing.m_zenithAngle) != face2) return false;
  bool flipped = false;
  {
    framework::CWaitDialog wait(kChangingFace);
    flipped = iFlipScope(instrument);
  }
  if (!flipped) {
    framework::PlayFeedbackSound(FeedbackSound::Error);
    framework::MessageBoxByIdType(face2 ? kChangeFaceFailed2 : kChangeFaceFailed1, MessageStyle::Error);
    return false;
  }
  // Turning over loses the target, so an instrument with automatic lock is sent to find it again.
  // Going to face 2, one with ZenithNotCompared is left out.
  const bool pickUp =
      face2 ? !iGetCaps(instrument, InstCaps::ZenithNotCompared) && iGetCaps(instrument, InstCaps::AutoLock)
            : iGetCaps(instrument, InstCaps::AutoLock) != 0;
  if (!pickUp) return false;
  return iGetCaps(instrument, InstCaps::SearchesAfterTurn) ? iSearch(instrument, 0) : iTrack(instrument);
}

// Targets are 0 for the backsight on face 1, 1 for the foresight on face 1 and 2 for the backsight
// on face 2; -1 is none. A sight not yet remembered leaves the telescope where it is, as in the
// first round.
void CLevelShotsPromptBaseClass::TurnToRememberedSight(int target) {
  const InstrumentHandle instrument = iGetInstrument();
  if (target == -1 || !IsTrigonometric() || iGetCaps(instrument, InstCaps::KeyedIn)) return;
  const LevelPointing& backsight = LevelBacksightFace1Pointing();
  const LevelPointing& foresight = LevelForesightFace1Pointing();
  if ((target == 0 || target == 2) && !backsight.IsRemembered()) return;
  if (target == 1 && !foresight.IsRemembered()) return;
  // A copy, since the face-2 angles are worked out in it and the remembered face-1 pointing must
  // stay unchanged.
  LevelPointing expected = target == 1 ? foresight : backsight;
  if (target == 2) {
    expected.horizontalAngle = mod2PI(backsight.horizontalAngle + kPi);
    expected.zenith = mod2PI(kTwoPi - backsight.zenith);
  }
  CShotData pointing(kShotHorizontalAngle | kShotZenithAngle);
  if (!iTakeShot(instrument, pointing)) return;
  const auto near = [](double first, double second) {
    return std::abs(mod2PI(first - second + kPi) - kPi) < kSameDirection;
  };
  // Already within the limit in both angles, so neither a turn nor a message is needed.
  if (near(pointing.m_horizontalAngle, expected.horizontalAngle) && near(pointing.m_zenithAngle, expected.zenith)) {
    return;
  }
  if (iGetCaps(instrument, InstCaps::CanTurn)) {
    framework::CWaitDialog wait(TextId{2813});
    // A turn that the instrument refuses leaves the surveyor to aim it, as on an instrument that cannot turn.
    std::ignore = iTurnTo(instrument, expected.horizontalAngle, expected.zenith, 0);
    return;
  }
  // Reached only on an instrument that cannot turn by itself; the surveyor is told which of the
  // two sights to aim at.
  framework::PlayFeedbackSound(FeedbackSound::Warning);
  framework::MessageBoxByIdType(target == 1 ? TextId{4603} : TextId{4602}, MessageStyle::Warning);
}

// Goes by the method in the record, not by the job's current setting, so that the values are read
// the way they were measured. The sight matters for a total station only, where the record keeps
// the faces of backsight and foresight apart.
LevelReading CLevelShotsPromptBaseClass::MakeReading(const LevelShotRecord& record, bool foresight) const {
  auto reading = std::make_unique<LEV_Residual_Raw_Observation_Node>();
  switch (record.method) {
    case LevelMethod::ThreeWire:
      *reading = LEV_Residual_Raw_Observation_Node::ThreeWire(record.upper, record.middle, record.lower,
                                                              GetSettings().m_level.stadiaConstant);
      break;
    case LevelMethod::SingleWire:
      *reading = LEV_Residual_Raw_Observation_Node::SingleWire(record.middle);
      break;
    case LevelMethod::ElectronicLevel:
      *reading = LEV_Residual_Raw_Observation_Node::Electronic(record.reading, record.distance);
      break;
    case LevelMethod::Trigonometric:
    case LevelMethod::TrigonometricAlternating: {
      const LevelShotRecord::Faces& faces = foresight ? record.foresight : record.backsight;
      reading->method = static_cast<std::uint32_t>(record.method);
      // Slots 2 to 5 keep the zenith and slope distance of both faces, and 6 and 7 the staff
      // reading and distance derived from them. The record made at face 2 therefore has to carry
      // the face-1 values too.
      reading->Slot(2) = faces.face1Zenith;
      reading->Slot(3) = faces.face1SlopeDistance;
      reading->Slot(4) = faces.face2Zenith;
      reading->Slot(5) = faces.face2SlopeDistance;
      reading->Slot(6) = record.reading;
      reading->Slot(7) = record.distance;
      break;
    }
    // A method not listed keeps its number but gets no values.
    default:
      reading->method = static_cast<std::uint32_t>(record.method);
      break;
  }
  return reading;
}

// Must follow each single reading added, because CheckRepeat compares the next one with the means
// of the set.
void CLevelShotsPromptBaseClass::RecomputeSingleMeans(bool foresight) {
  if (!m_pReadingSet) return;
  if (foresight) {
    // Called just after a reading made with its method was added, so there is one to take the mean of: the means,
    // which fail only without a reading or on a reading of no known method, cannot fail here.
    std::ignore = m_pReadingSet->ComputeFMeans();
    std::ignore = m_pReadingSet->ComputeFReadingMean();  // cannot fail, as above
  } else {
    std::ignore = m_pReadingSet->ComputeBMeans();        // cannot fail, as above
    std::ignore = m_pReadingSet->ComputeBReadingMean();  // cannot fail, as above
  }
}

void CLevelShotsPromptBaseClass::RecomputeGroupMeans() {
  if (!m_pReadingSet) return;
  // As the single means: called just after a reading made with its method was set into a group, they cannot fail.
  std::ignore = m_pReadingSet->ComputeBFFBMeans();
  std::ignore = m_pReadingSet->ComputeBFFBReadingMeans();  // cannot fail, as above
}

// Replaces whatever the caller's pointer held, and the caller owns the new node until it is moved
// into the reading set. This version does not fail, nor do its three sisters below.
bool CLevelShotsPromptBaseClass::MakeBNode(const LevelShotRecord& record, std::unique_ptr<LEV_Residual_B_Node>& node) {
  node = std::make_unique<LEV_Residual_B_Node>();
  node->reading = MakeReading(record, false);
  return true;
}

bool CLevelShotsPromptBaseClass::MakeFNode(const LevelShotRecord& record, std::unique_ptr<LEV_Residual_F_Node>& node) {
  node = std::make_unique<LEV_Residual_F_Node>();
  node->reading = MakeReading(record, true);
  return true;
}

// Fills the first backsight alone; the other places stay empty until the later pointings of the
// group arrive.
bool CLevelShotsPromptBaseClass::MakeBFFBNodeFromBacksight(const LevelShotRecord& record,
                                                           std::unique_ptr<LEV_Residual_BFFB_Node>& node) {
  node = std::make_unique<LEV_Residual_BFFB_Node>();
  node->readings[LEV_Residual_BFFB_Node::FirstBacksight] = MakeReading(record, false);
  return true;
}

// Serves the foresight series taken in groups, where the backsight places of the group stay empty.
bool CLevelShotsPromptBaseClass::MakeBFFBNodeFromForesight(const LevelShotRecord& record,
                                                           std::unique_ptr<LEV_Residual_BFFB_Node>& node) {
  node = std::make_unique<LEV_Residual_BFFB_Node>();
  node->readings[LEV_Residual_BFFB_Node::FirstForesight] = MakeReading(record, true);
  return true;
}

// For a level, which keeps four readings to a group. Position 1 is the second backsight, 2 the
// first foresight and 3 the second foresight. Position 0 is refused, because the first backsight
// comes with the new group.
bool CLevelShotsPromptBaseClass::SetBFFBReading(const LevelShotRecord& record, int position,
                                                LEV_Residual_BFFB_Node& node) {
  LEV_Residual_BFFB_Node::Position place;
  switch (position) {
    case 1:
      place = LEV_Residual_BFFB_Node::SecondBacksight;
      break;
    case 2:
      place = LEV_Residual_BFFB_Node::FirstForesight;
      break;
    case 3:
      place = LEV_Residual_BFFB_Node::SecondForesight;
      break;
    default:
      return false;
  }
  node.readings[place] = MakeReading(record, IsForesightPosition(position));
  node.excluded[place] = false;
  return true;
}

// For a total station, where positions 0 and 1 share the first backsight's place and 2 and 3 the
// first foresight's. The record is replaced as a whole at face 2, not added to.
bool CLevelShotsPromptBaseClass::MergeBFFBTrigReading(const LevelShotRecord& record, int position,
                                                      LEV_Residual_BFFB_Node& node) {
  const bool foresight = IsForesightPosition(position);
  const auto place = foresight ? LEV_Residual_BFFB_Node::FirstForesight : LEV_Residual_BFFB_Node::FirstBacksight;
  // Position 2 opens the foresight, so its place may still be empty. At the other positions face 1
  // must have been stored before; if it was not, the dialog closes and the caller must stop.
  if (position != 2 && !node.readings[place]) {
    CloseDialog(kOutOfMemory);
    return false;
  }
  // A total-station group keeps one face-meaned record per sight: face 2 completes the face-1 record.
  node.readings[place] = MakeReading(record, foresight);
  node.excluded[place] = false;
  // The second places are not used with face pairs. They are emptied and marked as excluded, so
  // that each sight stands in the group once.
  for (const auto second : {LEV_Residual_BFFB_Node::SecondBacksight, LEV_Residual_BFFB_Node::SecondForesight}) {
    node.readings[second].reset();
    node.excluded[second] = true;
  }
  return true;
}

bool CLevelShotsPromptBaseClass::StoreBacksightReading(const LevelShotRecord& record) {
  std::unique_ptr<LEV_Residual_B_Node> node;
  if (!MakeBNode(record, node)) return false;
  // The node moves into the set, which owns it from then on. Without a set the reading is not
  // kept, and the result is still true.
  if (m_pReadingSet) {
    m_pReadingSet->AddBNode(std::move(node));
    RecomputeSingleMeans(false);
  }
  return true;
}

bool CLevelShotsPromptBaseClass::StoreForesightReading(const LevelShotRecord& record) {
  std::unique_ptr<LEV_Residual_F_Node> node;
  if (!MakeFNode(record, node)) return false;
  if (m_pReadingSet) {
    m_pReadingSet->AddFNode(std::move(node));
    RecomputeSingleMeans(true);
  }
  return true;
}

// Stores one pointing of a foresight series and moves the reading position on. With a total
// station, position 2 is face 1 and stores nothing by itself; position 3 completes the pair,
// raises the number and stores it. Positions then run 2, 3, 2, 3.
bool CLevelShotsPromptBaseClass::StoreSingleReading(const LevelShotRecord& record) {
  const LevelMethod method = GetLevellingMethod(m_job.Settings());
  int& position = LevelReadingPosition();
  if (method == LevelMethod::Trigonometric) {
    if (position == 3) {
      ++m_nReadingNumber;
      if (!StoreForesightReading(record)) return false;
    }
    position = position == 2 ? 3 : 2;
    return true;
  }
  if (method == LevelMethod::TrigonometricAlternating) {
    if (position == 3) {
      // In the alternating order the reading goes to the foresight list when there is no backsight
      // with the series, and otherwise into a group, so that it stands beside groups measured with
      // both sights.
      if (!m_bWithBacksight) {
        ++m_nReadingNumber;
        if (!StoreForesightReading(record)) return false;
      } else {
        std::unique_ptr<LEV_Residual_BFFB_Node> node;
        if (!MakeBFFBNodeFromForesight(record, node)) return false;
        if (m_pReadingSet) {
          m_pReadingSet->AddBFFBNode(std::move(node));
          RecomputeGroupMeans();
        }
        ++m_nReadingNumber;
      }
    }
    position = position == 2 ? 3 : 2;
    return true;
  }
  // A level completes a reading with every pointing and leaves the reading position alone.
  ++m_nReadingNumber;
  return StoreForesightReading(record);
}

// Adds a reading taken again for one sight. The alternating order stores it as a group, the plain
// face pairs in the list of the sight, and a level in either, depending on the reading order.
// Earlier readings of the set are not removed here.
void CLevelShotsPromptBaseClass::StoreRemeasuredReading(const LevelShotRecord& record) {
  const bool backsight = m_readingKind == LevelReadingKind::BacksightAgain;
  const LevelMethod method = GetLevellingMethod(m_job.Settings());
  int& position = LevelReadingPosition();
  const auto newGroup = [&] {
    std::unique_ptr<LEV_Residual_BFFB_Node> node;
    const bool made = backsight ? MakeBFFBNodeFromBacksight(record, node) : MakeBFFBNodeFromForesight(record, node);
    if (!made) return false;
    if (m_pReadingSet) {
      m_pReadingSet->AddBFFBNode(std::move(node));
      RecomputeGroupMeans();
    }
    ++m_nReadingNumber;
    return true;
  };
  const int face2Position = backsight ? 1 : 3;
  // Switches between the two faces of one sight: 0 and 1 for the backsight, 2 and 3 for the
  // foresight. A position left over from the other sight falls to face 1, so 3 becomes 0 for a
  // backsight.
  const auto toggle = [&] { position = backsight ? (position == 0 ? 1 : 0) : (position == 2 ? 3 : 2); };
  // At face 1 the group is not made yet and the position just moves on; at face 2 the group is
  // made first, from a record that holds both faces.
  if (method == LevelMethod::TrigonometricAlternating) {
    if (position == face2Position && !newGroup()) return;
    toggle();
    return;
  }
  if (method == LevelMethod::Trigonometric) {
    if (position == face2Position) {
      ++m_nReadingNumber;
      if (!(backsight ? StoreBacksightReading(record) : StoreForesightReading(record))) return;
    }
    toggle();
    return;
  }
  if (m_readingOrder == LevelReadingOrder::BackForeForeBack) {
    // Always true: a group is made from any reading.
    std::ignore = newGroup();
    return;
  }
  ++m_nReadingNumber;
  // Into the reading set in memory, which takes every reading; the result screen writes the job.
  std::ignore = backsight ? StoreBacksightReading(record) : StoreForesightReading(record);
}

// A level has one position for each sight. With a total station the stored position is used if it
// belongs to the sight asked for; a stored 1 during a foresight series gives -99, which is no
// position.
int CLevelShotsPromptBaseClass::GetSinglePosition(bool backsight) const {
  if (!IsTrigonometric()) return backsight ? 0 : 2;
  const int position = LevelReadingPosition();
  const bool onSide = backsight ? (position == 0 || position == 1) : (position == 2 || position == 3);
  return onSide ? position : -99;
}

// Brings the stored position into the current phase as well as returning one. In the backsight
// phase the result is 0 for both faces, and the face itself is read from LevelReadingPosition.
int CLevelShotsPromptBaseClass::GetPhasePosition() {
  if (!IsTrigonometric()) return m_bForesightPhase ? 2 : 0;
  int& position = LevelReadingPosition();
  if (!m_bForesightPhase) {
    // Takes a foresight position back to the same face of the backsight: 2 becomes 0 and 3 becomes
    // 1.
    if (position > 1) position -= 2;
    return 0;
  }
  if (position == 0 || position == 2) return position = 2;
  if (position == 1 || position == 3) return position = 3;
  return -99;
}

// Sets the shared position besides returning it, so a group is put back in step at each pointing,
// whatever was stored before. The order is backsight, foresight, foresight, backsight.
int CLevelShotsPromptBaseClass::GetSequencePosition(int readingNumber) {
  constexpr std::array kPositions{0, 2, 3, 1};
  // The second remainder keeps the index from going negative: number 0 gives -1, then 3. Number 6
  // gives 1, and so position 2.
  const int place = ((readingNumber - 1) % 4 + 4) % 4;
  return LevelReadingPosition() = kPositions[static_cast<std::size_t>(place)];
}

// Follows the same round as GetSequencePosition, 0 to 2 to 3 to 1 and back to 0, so that the texts
// and the face are right for the next pointing. A position out of range is left as it is.
void CLevelShotsPromptBaseClass::AdvanceSequencePosition() {
  int& position = LevelReadingPosition();
  constexpr std::array kNext{2, 0, 3, 1};
  if (position >= 0 && position <= 3) position = kNext[static_cast<std::size_t>(position)];
}

// Readings may be in the two lists or in the groups, depending on order and method, so all three
// must be empty to leave without a question. Otherwise only a Yes lets the dialog go, and No is
// the default.
bool CLevelShotsPromptBaseClass::QueryCancel() {
  if (!m_pReadingSet || (m_pReadingSet->m_backsights.empty() && m_pReadingSet->m_foresights.empty() &&
                         m_pReadingSet->m_readingOrder.empty())) {
    return true;
  }
  framework::PlayFeedbackSound(kNoticeSound);
  return framework::MessageBoxByIdType(kLeaveReadings, MessageStyle::YesNo | MessageStyle::SecondIsDefault) ==
         DialogResult::Yes;
}

}  // namespace corvane
