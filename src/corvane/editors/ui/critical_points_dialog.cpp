/*
 * Warns before a change to points on which a setup or the calibration depends, and finds out which
 * setups must end. The points of a selection or a polyline are sorted into three lists by their
 * uses, and each list that isn't empty is shown in its own dialog. Temporary points stop the
 * change outright, while the other two lists can be agreed to. The confirming functions then clear
 * the setups themselves; the asking one hands them to its caller.
 */
#include "corvane/editors/ui/critical_points_dialog.h"

#include "corvane/document/job_document.h"
#include "corvane/document/point_uses.h"
#include "corvane/editors/point_editing.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/selection.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2029};
constexpr ControlId kExplanation{3001};
constexpr ControlId kPoints{3002};
constexpr ControlId kQuestion{3003};

constexpr TextId kSetupCriticalText{8936};
constexpr TextId kCalibrationCriticalText{8937};
constexpr TextId kTemporaryText{8938};
constexpr TextId kGoOn{8939};

/// The points of a change, sorted by what the change would disturb.
struct CriticalPoints {
  QStringList temporary;
  QStringList setupCritical;
  QStringList calibrationCritical;
  SetupsToClear setups;
};

// A point lands in the first list that fits: one that matters to both a setup and the calibration
// is listed under the setup only. A point with none of these uses is left out.
void Sort(CriticalPoints& found, const CPointRecord& point) {
  const PointUses uses = GetPointDisplayFlags(point);
  const QString message = FormatPointStateMessage(point.GetName(), uses);
  if (uses.testFlag(PointUse::NotInJob)) {
    found.temporary.append(message);
  } else if (IsSetupCriticalFlag(uses)) {
    found.setupCritical.append(message);
    // Collected over all points, so one occupied point and one GNSS base among twenty mark both
    // setups.
    found.setups.station = found.setups.station || IsOccupiedOrBacksightFlag(uses);
    found.setups.gnss = found.setups.gnss || IsGnssBaseFlag(uses);
  } else if (IsCalibrationCriticalFlag(uses)) {
    found.calibrationCritical.append(message);
  }
}

bool Agrees(const QStringList& messages, CriticalPointsKind kind) {
  // An empty list agrees without showing a dialog.
  return messages.isEmpty() || CCriticalPointsDlg(messages, kind).DoModal() == DialogResult::Ok;
}

std::optional<SetupsToClear> Ask(const CriticalPoints& found) {
  if (!found.temporary.isEmpty()) {
    // The answer is not read, because this dialog can only be closed; the change is refused either
    // way.
    CCriticalPointsDlg(found.temporary, CriticalPointsKind::Temporary).DoModal();
    return std::nullopt;
  }
  // A refusal of the first list ends the questions, and the second is not shown.
  if (!Agrees(found.setupCritical, CriticalPointsKind::SetupCritical) ||
      !Agrees(found.calibrationCritical, CriticalPointsKind::CalibrationCritical))
    return std::nullopt;
  // When nothing critical was found this still holds a value, with no setup marked. Only an empty
  // optional means that the change is refused.
  return found.setups;
}

bool Confirm(CurrentSetup& setup, const CriticalPoints& found) {
  // The setups end only once the change goes ahead, so that a No to the second list leaves them in force.
  const std::optional<SetupsToClear> setups = Ask(found);
  if (setups) ClearSetups(setup, *setups);
  return setups.has_value();
}

CriticalPoints SortPolylinePoints(const CPolyRecord& polyline) {
  CriticalPoints found;
  std::vector<const CPointRecord*> seen;
  const auto take = [&](const CPointRecord* point) {
    // A point used by several vertices, or by both the horizontal and the vertical part, is listed
    // once.
    if (!point || std::ranges::find(seen, point) != seen.end()) return;
    seen.push_back(point);
    Sort(found, *point);
  };
  // A vertex of an alignment has no point, so the walks are counted, not ended at the first gap.
  int position = 0;
  for (int vertex = 0; vertex < polyline.GetPointCount(); ++vertex) take(polyline.GetNextPoint(position));
  // The walk moves the position on, so the second one has to begin at 0 again.
  position = 0;
  for (int vertex = 0; vertex < polyline.GetVerticalPointCount(); ++vertex)
    take(polyline.GetNextVerticalPoint(position));
  return found;
}

}  // namespace

CCriticalPointsDlg::CCriticalPointsDlg(QStringList messages, CriticalPointsKind kind, Window* owner)
    : CDialogCE(kLayout, owner), m_messages(std::move(messages)), m_kind(kind) {
  if (kind == CriticalPointsKind::Temporary) {
    ShowCloseButton();
  } else {
    ShowOkCancelButtons();
  }
}

void CCriticalPointsDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  const TextId explanation = m_kind == CriticalPointsKind::SetupCritical         ? kSetupCriticalText
                             : m_kind == CriticalPointsKind::CalibrationCritical ? kCalibrationCriticalText
                                                                                 : kTemporaryText;
  SetDlgItemText(kExplanation, LoadResourceString(explanation));
  auto& list = Item<CEasyListCtrl>(kPoints);
  // A point's reasons can be longer than a small screen is wide.
  list.SetRowsWrap(true);
  for (const QString& message : std::as_const(m_messages)) list.AddRow({message});
  // Temporary points leave nothing to agree to, so the question is hidden along with the missing
  // OK and Cancel buttons.
  ShowDlgItem(kQuestion, m_kind != CriticalPointsKind::Temporary);
  SetDlgItemText(kQuestion, LoadResourceString(kGoOn));
}

bool ConfirmCriticalPointsChange(CurrentSetup& setup, const CSelection& selection, bool ask) {
  // Without asking, the change goes ahead and no setup is cleared here.
  if (!ask) return true;
  CriticalPoints found;
  for (const CRecord* record : selection.GetRecords(RecordKind::Point)) {
    if (const CPointRecord* point = AsPoint(record)) Sort(found, *point);
  }
  return Confirm(setup, found);
}

bool ConfirmPolylinePointsChange(CurrentSetup& setup, const CPolyRecord& polyline, bool ask) {
  // A polyline without horizontal segments is let through before its points are looked at, and the
  // setups stay as they are.
  if (!ask || polyline.HasNoHorizontalSegments()) return true;
  return Confirm(setup, SortPolylinePoints(polyline));
}

// Clears nothing itself: the caller must end the returned setups once the change goes ahead, and
// must drop the change on an empty optional.
std::optional<SetupsToClear> AskPolylinePointsChange(const CPolyRecord& polyline) {
  if (polyline.HasNoHorizontalSegments()) return SetupsToClear{};
  return Ask(SortPolylinePoints(polyline));
}

}  // namespace corvane
