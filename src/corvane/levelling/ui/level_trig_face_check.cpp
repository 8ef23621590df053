/*
 * Compares the two faces of a trigonometric level sight and lets the surveyor decide when they
 * disagree. CheckLevelFaceAgreement picks the sight by the current reading position, reduces both
 * faces to a staff reading and a horizontal distance, and returns at once when they agree.
 * Otherwise it runs CLevTrigInput, which reduces the same faces again for display and whose
 * closing result becomes the returned code. Both take the tolerances from the level settings and
 * judge with ExceedsAsShown, so dialog and check must keep to the same reduction and rounding.
 */
#include "corvane/levelling/ui/level_trig_face_check.h"

#include <cmath>

#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/levelling_method.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/level_checks.h"
#include "corvane/setup/trig_reading.h"
#include "framework/system/main_window.h"
#include "framework/ui/controls/statics.h"

namespace corvane {
namespace {

using platform::IsSet;

constexpr DialogId kLayout{20692};
constexpr ControlId kFace1Zenith{2684};
constexpr ControlId kFace1Slope{2673};
constexpr ControlId kFace2Zenith{2682};
constexpr ControlId kFace2Slope{2679};
constexpr ControlId kFace1Reading{2927};
constexpr ControlId kFace1Distance{2928};
constexpr ControlId kFace2Reading{2929};
constexpr ControlId kFace2Distance{2930};
constexpr ControlId kReadingTolerance{2926};
constexpr ControlId kDistanceTolerance{2681};
constexpr ControlId kReadingComparison{2922};
constexpr ControlId kDistanceComparison{2923};
constexpr ControlId kReadingDifference{2924};
constexpr ControlId kDistanceDifference{2925};
constexpr ControlId kReadAgain{598};
constexpr ControlId kAccept{832};

// A face 2 slope distance below this counts as not measured in Reduce. CheckLevelFaceAgreement
// applies the same limit to the reduced horizontal distance.
constexpr double kShortestDistance = 0.001;

/// The sight whose faces are compared: the backsight at its second face, the foresight otherwise.
const LevelShotRecord::Faces& SightOf(const LevelShotRecord& record) {
  return LevelReadingPosition() == 1 ? record.backsight : record.foresight;
}

// Both faces of one sight after reduction, ready to be subtracted from each other.
struct FaceReductions {
  LevelTrigReduction face1;
  LevelTrigReduction face2;
};

// Face 2 borrows the slope distance of face 1 when it has none of its own, so its zenith angle can
// still be reduced to a reading. With 25.000 on face 1 and 0 on face 2, both faces are reduced
// with 25.000. A face that cannot be reduced yields a default LevelTrigReduction instead of
// stopping the comparison.
FaceReductions Reduce(const CSmartTarget* target, const LevelShotRecord::Faces& faces) {
  const double face2Distance = IsSet(faces.face2SlopeDistance) && faces.face2SlopeDistance >= kShortestDistance
                                   ? faces.face2SlopeDistance
                                   : faces.face1SlopeDistance;
  return {
      ReduceLevelTrigObservation(target, faces.face1Zenith, faces.face1SlopeDistance).value_or(LevelTrigReduction{}),
      ReduceLevelTrigObservation(target, faces.face2Zenith, face2Distance).value_or(LevelTrigReduction{})};
}

}  // namespace

// Setup and record are held by reference, so both must outlive the dialog; CheckLevelFaceAgreement
// ensures this by running it modally.
CLevTrigInput::CLevTrigInput(const CurrentSetup& setup, const LevelShotRecord& record, Window* owner)
    : CDialogCE(kLayout, owner), m_setup(setup), m_record(record) {
  ShowCancelButton();
  OnClick(kReadAgain, [this] { CloseDialog(DialogResult::Yes); });
  OnClick(kAccept, [this] { CloseDialog(DialogResult::No); });
}

void CLevTrigInput::OnInitDialog() {
  CDialogCE::OnInitDialog();
  const LevelShotRecord::Faces& faces = SightOf(m_record);
  const LevelSettings& level = GetSettings().m_level;
  // Uses the setup's current target, as CheckLevelFaceAgreement does, so the figures shown are
  // those that raised the dialog.
  const FaceReductions reduced = Reduce(m_setup.GetCurrentTarget(), faces);
  SetDlgItemText(kFace1Zenith, FormatAngleDefault(faces.face1Zenith));
  SetDlgItemText(kFace1Slope, FormatOffsetDistance(faces.face1SlopeDistance));
  SetDlgItemText(kFace2Zenith, FormatAngleDefault(faces.face2Zenith));
  SetDlgItemText(kFace2Slope, FormatOffsetDistance(faces.face2SlopeDistance));
  SetDlgItemText(kFace1Reading, FormatVerticalDistance(reduced.face1.reading));
  SetDlgItemText(kFace1Distance, FormatDistance(reduced.face1.horizontalDistance));
  SetDlgItemText(kFace2Reading, FormatVerticalDistance(reduced.face2.reading));
  SetDlgItemText(kFace2Distance, FormatDistance(reduced.face2.horizontalDistance));
  SetDlgItemText(kReadingTolerance, FormatVerticalDistance(level.verticalDistanceTolerance));
  SetDlgItemText(kDistanceTolerance, FormatDistance(level.horizontalDistanceTolerance));
  // Differences are face 1 minus face 2 and are shown with their sign; only the comparison below
  // drops it. Readings of 1.2340 and 1.2365 give -0.0025, which is judged as 0.0025.
  const double readingDifference = reduced.face1.reading - reduced.face2.reading;
  const double distanceDifference = reduced.face1.horizontalDistance - reduced.face2.horizontalDistance;
  SetDlgItemText(kReadingDifference, FormatVerticalDistance(readingDifference));
  SetDlgItemText(kDistanceDifference, FormatDistance(distanceDifference));
  // Sets the sign between difference and tolerance, and makes sign and difference bold when the
  // limit is exceeded. Bold is also switched off explicitly, so the font follows the result either
  // way.
  const auto compare = [this](ControlId comparison, ControlId difference, double value, double tolerance) {
    const bool over = ExceedsAsShown(std::abs(value), tolerance);
    SetDlgItemText(comparison, over ? QStringLiteral(">") : QStringLiteral("<"));
    for (const ControlId id : {comparison, difference}) {
      if (Window* text = GetDlgItem(id)) framework::SetWindowBoldFont(*text, over);
    }
  };
  compare(kReadingComparison, kReadingDifference, readingDifference, level.verticalDistanceTolerance);
  compare(kDistanceComparison, kDistanceDifference, distanceDifference, level.horizontalDistanceTolerance);
}

int CheckLevelFaceAgreement(const CurrentSetup& setup, const LevelShotRecord& record) {
  const LevelMethod method = GetLevellingMethod(GetSettings());
  // Position 1 is the second face of the backsight and 3 that of the foresight. At any other
  // position, or with another levelling method, there is no pair of faces to compare and the check
  // passes.
  const int position = LevelReadingPosition();
  const bool trigonometric = method == LevelMethod::Trigonometric || method == LevelMethod::TrigonometricAlternating;
  if (!trigonometric || (position != 1 && position != 3)) return 1;
  const LevelSettings& level = GetSettings().m_level;
  const FaceReductions reduced = Reduce(setup.GetCurrentTarget(), SightOf(record));
  // Judged as the dialog shows the differences and tolerances, so that it never shows a difference equal to its limit
  // as beyond it.
  const bool readingsDisagree =
      ExceedsAsShown(std::abs(reduced.face1.reading - reduced.face2.reading), level.verticalDistanceTolerance);
  const bool distancesDisagree = ExceedsAsShown(
      std::abs(reduced.face1.horizontalDistance - reduced.face2.horizontalDistance), level.horizontalDistanceTolerance);
  // Without a face-2 distance the horizontal distances say nothing.
  if (distancesDisagree && !GetSettings().m_repetition.reverseDistance &&
      std::abs(reduced.face2.horizontalDistance) < kShortestDistance) {
    return 1;
  }
  if (!readingsDisagree && !distancesDisagree) return 1;
  framework::PlayFeedbackSound(framework::FeedbackSound::Warning);
  CLevTrigInput dialog(setup, record);
  const DialogResult result = dialog.DoModal();
  // Cancel gives 2 and read again gives 6. Whatever else closes the dialog, Accept included,
  // counts as passed.
  if (result == DialogResult::Cancel) return 2;
  if (result == DialogResult::Yes) return 6;
  return 1;
}

}  // namespace corvane
