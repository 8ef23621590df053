/*
 * Takes one keyed level reading and turns it into a staff reading and, where the method gives one,
 * a distance. The constructor fixes the method, which then decides the starting values, the
 * visible fields, the fields read back and the arithmetic on OK. Results go to the last level
 * reading, a record shared with the rest of the program that outlives the dialog. Trigonometric
 * levelling relies on that: a face 2 entry is averaged with the face 1 entry already held there.
 */
#include "corvane/levelling/ui/level_manual_shot.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/format/levelling_method.h"
#include "corvane/format/ui/angle_fields.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/level_checks.h"
#include "corvane/setup/trig_reading.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20666};
constexpr ControlId kPrompt{2882};
constexpr ControlId kUpperLabel{568};
constexpr ControlId kFirstLabel{567};
constexpr ControlId kSecondLabel{566};
constexpr ControlId kZenith{2934};
constexpr ControlId kSlopeDistance{2935};
constexpr ControlId kUpper{2840};
constexpr ControlId kMiddle{2841};
constexpr ControlId kLower{2842};

constexpr TextId kZenithLabel{1214};
constexpr TextId kSlopeDistanceLabel{1375};
constexpr TextId kReadingTooSmall{4398};
constexpr TextId kReadingLabel{4406};
constexpr TextId kDistanceLabel{4407};
constexpr TextId kMiddleWireLabel{4408};
constexpr TextId kLowerWireLabel{4409};

/// Readings that the shot asks for: any of the angles and the distance.
constexpr std::uint32_t kShotValues = 0x1c;
/// A keyed reading smaller than this is a slip of the finger.
constexpr double kSmallestReading = 0.001;

bool IsTrigonometric(LevelMethod method) {
  return method == LevelMethod::Trigonometric || method == LevelMethod::TrigonometricAlternating;
}

// Positions 0 and 2 are face 1. Any other value, even one outside 0 to 3, is handled as face 2 by
// the callers that do not check the range.
bool IsFace1Position(int position) {
  return position == 0 || position == 2;
}

const CSmartTarget* CurrentTarget() {
  const CCorvaneDoc* job = GetJobDocument();
  return job ? job->GetCurrentSetup().GetCurrentTarget() : nullptr;
}

// Zero when no job is open, so a caller cannot tell that case from a target height of 0.
double CurrentTargetHeight() {
  const CCorvaneDoc* job = GetJobDocument();
  return job ? job->GetCurrentSetup().GetTargetHeight() : 0;
}

}  // namespace

CLevelManualShot::CLevelManualShot(LevelMethod method, Window* owner) : CDialogCE(kLayout, owner) {
  Initialise(method);
}

CLevelManualShot::CLevelManualShot(const QString& prompt, Window* owner) : CDialogCE(kLayout, owner), m_prompt(prompt) {
  Initialise(GetLevellingMethod(GetSettings()));
}

// Runs from both constructors and writes the method into the shared last reading at once, so that
// change remains even if the dialog is cancelled.
void CLevelManualShot::Initialise(LevelMethod method) {
  m_method = method;
  LastLevelReading().method = method;
  ShowOkCancelButtons();
  SetCloseWithOthers(false);
  if (IsTrigonometric(method)) {
    m_slopeDistance = 0;
    // The angle starts at a level sight for the face in use: a quarter turn (90 degrees) on face
    // 1, three quarters (270 degrees) on face 2.
    m_zenith = IsFace1Position(LevelReadingPosition()) ? kHalfPi : 3 * kHalfPi;
  } else if (method == LevelMethod::ElectronicLevel) {
    m_middle = m_lowerOrDistance = 0;
  } else {
    m_upper = m_middle = m_lowerOrDistance = 0;
  }
}

bool CLevelManualShot::GetLastReading(LevelShotRecord& record) {
  record = LastLevelReading();
  return true;
}

bool CLevelManualShot::RecordElectronicReading(double reading, double distance) {
  // The namespace is needed: without it the name would find this member function, which would call
  // itself without end.
  corvane::RecordElectronicReading(reading, distance);
  return true;
}

bool CLevelManualShot::RecordTrigReading(double zenith, double slopeDistance, double verticalDistance,
                                         double horizontalDistance) {
  // The target and its height are taken from the current setup at the moment of the call, not from
  // when the sight was made.
  corvane::RecordTrigReading(CurrentTarget(), CurrentTargetHeight(), zenith, slopeDistance, verticalDistance,
                             horizontalDistance);
  return true;
}

void CLevelManualShot::OnInitDialog() {
  CDialogCE::OnInitDialog();
  if ((m_shot.m_flags & kShotValues) != 0) ShowFieldsOfMethod();
  LoadControls();
}

// The middle and lower fields serve more than one method. With an electronic level they hold the
// reading and its distance, so their labels change with the method; a single wire keeps the first
// label that the layout gives it.
void CLevelManualShot::ShowFieldsOfMethod() {
  const bool trigonometric = IsTrigonometric(m_method);
  const bool threeWire = m_method == LevelMethod::ThreeWire;
  const bool singleWire = m_method == LevelMethod::SingleWire;
  ShowDlgItems({kUpperLabel, kUpper}, threeWire);
  ShowDlgItem(kMiddle, !trigonometric);
  ShowDlgItem(kLower, !trigonometric && !singleWire);
  ShowDlgItem(kSecondLabel, !singleWire);
  ShowDlgItems({kZenith, kSlopeDistance}, trigonometric);
  if (threeWire) {
    SetDlgItemText(kFirstLabel, kMiddleWireLabel);
    SetDlgItemText(kSecondLabel, kLowerWireLabel);
  } else if (m_method == LevelMethod::ElectronicLevel) {
    SetDlgItemText(kFirstLabel, kReadingLabel);
    SetDlgItemText(kSecondLabel, kDistanceLabel);
  } else if (trigonometric) {
    SetDlgItemText(kFirstLabel, kZenithLabel);
    SetDlgItemText(kSecondLabel, kSlopeDistanceLabel);
  }
  SetStartControl(trigonometric ? kZenith : threeWire ? kUpper : kMiddle);
}

void CLevelManualShot::ExchangeReading(CDataExchange& dx, ControlId id, double& value) {
  DDX_VerticalDistance(dx, id, value);
  // The size is tested without its sign: 0.0005 and -0.0005 are both refused. A field left at its
  // starting 0 is refused too, so each reading that the method asks for has to be keyed.
  if (dx.IsSaving() && std::abs(value) < kSmallestReading) {
    framework::MessageBoxByIdType(kReadingTooSmall, framework::MessageStyle::Error);
    dx.Fail();
  }
  // A staff is read within the reach of any rod the program takes, as a target height is: a reading of 99,999 m,
  // which no staff carries, would move every later elevation of the loop by as much.
  DDV_HeightRange(dx, value);
}

void CLevelManualShot::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kPrompt, m_prompt);
  const bool saving = dx.IsSaving();
  const bool face1 = IsFace1Position(LevelReadingPosition());
  if (!saving || IsTrigonometric(m_method)) {
    if (face1) {
      DDX_AngleUpToHalfTurn(dx, kZenith, m_zenith);
      DDX_SlopeDistance(dx, kSlopeDistance, m_slopeDistance);
    } else {
      DDX_AngleFromHalfTurn(dx, kZenith, m_zenith);
      // A face 2 distance goes through the ordinary exchange only if the settings ask for
      // distances on the reverse face; otherwise the optional one is used.
      if (GetSettings().m_repetition.reverseDistance) {
        DDX_SlopeDistance(dx, kSlopeDistance, m_slopeDistance);
      } else {
        DDX_OptionalSlopeDistance(dx, kSlopeDistance, m_slopeDistance);
      }
    }
  }
  // Loading fills all three wire fields, but saving reads just those of the method. Reading the
  // others as well would refuse a single wire entry, whose upper and lower values are still 0.
  if (!saving) {
    DDX_VerticalDistance(dx, kUpper, m_upper);
    DDX_VerticalDistance(dx, kMiddle, m_middle);
    DDX_VerticalDistance(dx, kLower, m_lowerOrDistance);
    return;
  }
  switch (m_method) {
    case LevelMethod::ElectronicLevel:
      ExchangeReading(dx, kMiddle, m_middle);
      DDX_Distance(dx, kLower, m_lowerOrDistance);
      break;
    case LevelMethod::ThreeWire:
      ExchangeReading(dx, kUpper, m_upper);
      ExchangeReading(dx, kMiddle, m_middle);
      ExchangeReading(dx, kLower, m_lowerOrDistance);
      break;
    case LevelMethod::SingleWire:
      ExchangeReading(dx, kMiddle, m_middle);
      break;
    default:
      break;
  }
}

void CLevelManualShot::OnOK() {
  // A failed exchange leaves the dialog open, with nothing written to the last reading.
  if (!UpdateData()) return;
  LevelShotRecord& last = LastLevelReading();
  switch (m_method) {
    case LevelMethod::ThreeWire: {
      last.upper = m_upper;
      last.middle = m_middle;
      last.lower = m_lowerOrDistance;
      // Height of collimation from the mean of the wires; the stadia interval times its constant gives the distance.
      const double reading = (m_lowerOrDistance + (m_upper + m_middle)) / 3;
      // Wires at 1.500, 1.400 and 1.300 average 1.400; the interval of 0.200 with a stadia
      // constant of 100 gives 20 m.
      const double distance = (m_upper - m_lowerOrDistance) * GetSettings().m_level.stadiaConstant;
      m_shot.m_verticalDistance = last.reading = reading;
      m_shot.m_horizontalDistance = last.distance = distance;
      break;
    }
    case LevelMethod::SingleWire:
      last.middle = m_middle;
      m_shot.m_verticalDistance = last.reading = m_middle;
      // One wire gives no distance. Unsetting it keeps the distance of an earlier shot from
      // passing as part of this one.
      last.distance = kUnset;
      break;
    case LevelMethod::ElectronicLevel:
      last.middle = last.reading = m_middle;
      last.lower = last.distance = m_lowerOrDistance;
      break;
    default:
      RecordTrigEntry();
      break;
  }
  EndDialog(DialogResult::Ok);
}

void CLevelManualShot::RecordTrigEntry() {
  LevelShotRecord& last = LastLevelReading();
  const int position = LevelReadingPosition();
  // Outside positions 0 to 3 there is no face to store the entry under, so neither the record nor
  // the shot changes.
  if (position < 0 || position > 3) return;
  const bool foresight = IsForesightPosition(position);
  LevelShotRecord::Faces& faces = foresight ? last.foresight : last.backsight;
  const double targetHeight = CurrentTargetHeight();
  if (IsFace1Position(position)) {
    (foresight ? last.foresightFace1TargetHeight : last.backsightFace1TargetHeight) = targetHeight;
    faces.face1Zenith = m_zenith;
    faces.face1SlopeDistance = m_slopeDistance;
    m_shot.m_zenithAngle = m_zenith;
    m_shot.m_slopeDistance = m_slopeDistance;
  } else {
    (foresight ? last.foresightFace2TargetHeight : last.backsightFace2TargetHeight) = targetHeight;
    faces.face2Zenith = m_zenith;
    faces.face2SlopeDistance = m_slopeDistance;
    // The face 1 values come from an earlier entry for the same sight, so face 1 has to be
    // recorded first. If no mean results, the shot keeps the angle and distance it had, and the
    // reduction below works on those.
    if (const std::optional<LevelFacePointing> mean =
            LevelFaceMean(faces.face1Zenith, faces.face1SlopeDistance, faces.face2Zenith, faces.face2SlopeDistance)) {
      m_shot.m_zenithAngle = mean->zenith;
      m_shot.m_slopeDistance = mean->slopeDistance;
    }
  }
  // Works on the shot's values, which are the raw entry on face 1 and the mean of the faces once
  // there is one. The distance and reading are replaced only if the reduction succeeds.
  if (const std::optional<LevelTrigReduction> reduced =
          ReduceLevelTrigObservation(CurrentTarget(), m_shot.m_zenithAngle, m_shot.m_slopeDistance)) {
    m_shot.m_horizontalDistance = last.distance = reduced->horizontalDistance;
    m_shot.m_verticalDistance = last.reading = reduced->reading;
  }
}

}  // namespace corvane
