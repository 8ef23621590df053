/*
 * Edits a private copy of a polyline beside a preview map. The caller loads a polyline, or marks
 * it as new, before running the dialog, and copies the result out after OK. Picking from the map,
 * typing a point list, the set editor and clearing all change the segments and end in Changed,
 * which redraws the preview and marks the dialog modified. CanEdit decides whether the dialog
 * edits or only shows.
 */
#include "corvane/curves/ui/polyline_editor.h"

#include "corvane/controls/map/choose_from_map.h"
#include "corvane/controls/prompters/point_prompters.h"
#include "corvane/document/job_document.h"
#include "corvane/features/ui/set_editor.h"
#include "corvane/jobdata/feature_code_info.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/segment.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/line_prompt.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/color.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2027};
constexpr ControlId kMap{578};
constexpr ControlId kFromMap{1211};
constexpr ControlId kPointList{1213};
constexpr ControlId kSetEditor{441};
constexpr ControlId kClear{393};
constexpr ControlId kProperties{1531};

constexpr TextId kNewTitle{1838};
constexpr TextId kEditTitle{1488};
constexpr TextId kNewName{2903};
constexpr TextId kViewPoints{6568};
constexpr TextId kPickPrompt{3449};
constexpr TextId kComputedPointPicked{3569};
constexpr TextId kAskClear{1901};
constexpr TextId kUsesReferencePoints{7753};
constexpr TextId kDiscardChanges{2042};

constexpr ColorRef kPolylineColour = MakeColor(255, 0, 0);
constexpr int kPolylineWidth = 2;

/// A computed point that is not in the job has no place in a stored polyline.
bool UsesComputedPoint(const CPolyRecord& polyline) {
  // External reference points are let through although temporary, because OnOK can turn them into
  // job points. A segment end without a point does not count as computed.
  const auto computed = [](const CPointRecord* point) {
    return point && point->IsTemporary() && !point->IsExternalReference();
  };
  // Both ends are tested, since the last point of an open line starts no segment and would
  // otherwise be missed.
  for (const auto& segment : polyline.HorizontalSegments()) {
    if (computed(segment->GetStartPoint()) || computed(segment->GetEndPoint())) return true;
  }
  return false;
}

}  // namespace

CEditPolylinesEditor::CEditPolylinesEditor(const JobHandle& job, bool readOnly, Window* owner)
    : CDialogCE(kLayout, owner),
      m_job(job),
      m_polyline(job.Document(), PolyKind::Polyline),
      m_map(std::make_unique<CPreviewMapCtrl>()),
      m_readOnly(readOnly) {
  OnClick(kFromMap, [this] { OnFromMap(); });
  OnClick(kPointList, [this] { OnPointList(); });
  OnClick(kSetEditor, [this] { OnSetEditor(); });
  OnClick(kClear, [this] { OnClear(); });
  OnClick(kProperties, [this] { OnProperties(); });
}

CEditPolylinesEditor::~CEditPolylinesEditor() = default;

void CEditPolylinesEditor::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Control(dx, kMap, *m_map);
}

void CEditPolylinesEditor::OnInitDialog() {
  // CanEdit looks at the polyline itself, so this depends on Load having been called before the
  // dialog runs.
  if (CanEdit()) ShowOkCancelButtons();
  CDialogCE::OnInitDialog();
  if (m_isNew) {
    SetWindowText(LoadResourceString(kNewTitle));
    m_polyline.SetName(LoadResourceString(kNewName));
  } else {
    SetWindowText(LoadResourceString(kEditTitle));
  }
  m_map->ShowPreviewOnly();
  Refresh();
}

void CEditPolylinesEditor::Refresh() {
  m_map->ClearPreviewAndRedraw(true);
  m_map->AddPreviewSet(m_polyline, kPolylineColour, kPolylineWidth);
  // An empty polyline, as after OnClear, has no extents to zoom to, so the view is reset instead.
  m_polyline.IsEmpty() ? m_map->ResetView() : m_map->ZoomToPreviewExtents(false);
  // When only viewing, the set editor stays open to the user under another label, as the way to
  // look at the points; the other four buttons are disabled.
  if (!CanEdit()) {
    SetDlgItemText(kSetEditor, LoadResourceString(kViewPoints));
    for (const ControlId id : {kFromMap, kPointList, kClear, kProperties}) EnableDlgItem(id, false);
  }
}

void CEditPolylinesEditor::Changed() {
  Refresh();
  SetModified();
}

void CEditPolylinesEditor::OnFromMap() {
  CChooseFromMap picker(choose_mode::kPolylineOfPoints);
  picker.m_strTitle = LoadResourceString(kPickPrompt);
  if (picker.DoModal() != DialogResult::Ok) return;
  // Tested before anything is taken over: a single computed point refuses the whole pick and
  // leaves the polyline as it was.
  if (UsesComputedPoint(picker.m_polyline)) {
    MessageBoxByIdType(kComputedPointPicked, MessageStyle::Error);
    return;
  }
  m_polyline.TakeSegmentsOf(picker.m_polyline);
  Changed();
}

void CEditPolylinesEditor::OnPointList() {
  CPointList list(this);
  list.m_bShowHints = true;
  if (list.DoModal() != DialogResult::Ok) return;
  // The list gives the points alone; the polyline keeps its name, layer and codes.
  CPolyRecord built(m_job.Document(), PolyKind::Polyline);
  const PointListResult result = built.BuildFromText(m_job.Document(), list.m_strText);
  // Copied whatever the result, so a list with a fault still replaces the segments with those that
  // were built, and the message then names the fault.
  m_polyline.CopySegmentsFrom(built, /*copyIdentity=*/false);
  if (result != PointListResult::Built) MessageBoxById(PointListFault(result));
  Changed();
}

void CEditPolylinesEditor::OnSetEditor() {
  CSetEditor editor(&m_job.Document(), CanEdit() ? CSetEditor::Mode::Edit : CSetEditor::Mode::View);
  // The set editor works on a further copy. The identity goes along in both directions, so what
  // the user changes there besides the segments comes back too.
  editor.m_polyline.CopySegmentsFrom(m_polyline, /*copyIdentity=*/true);
  // The second test keeps a dialog that only shows from taking anything over, even after OK.
  if (editor.DoModal() != DialogResult::Ok || !CanEdit()) return;
  m_polyline.CopySegmentsFrom(editor.m_polyline, /*copyIdentity=*/true);
  Changed();
}

void CEditPolylinesEditor::OnClear() {
  // With nothing to remove, the question is not asked and the dialog is not marked as modified.
  if (m_polyline.IsEmpty()) return;
  if (MessageBoxByIdType(kAskClear, MessageStyle::YesNo | MessageStyle::Question) == DialogResult::No) return;
  m_polyline.RemoveAllSegments();
  Changed();
}

void CEditPolylinesEditor::OnProperties() {
  CNewLine line(*GetJobDocument(), &m_polyline);
  line.m_promptName = line.m_promptLayer = line.m_promptAttributes = true;
  // Declining the prompt leaves name, layer and attributes untouched, as they are copied only
  // below.
  if (!line.PromptForLineData()) return;
  m_polyline.SetName(line.m_description);
  m_polyline.SetLayerId(line.m_layerId);
  CopyKdlAttributes(m_polyline.GetFeatureAttributes(), line.m_attributes);
  // Not Changed, because the segments are the same and the preview needs no redrawing.
  SetModified();
}

void CEditPolylinesEditor::OnOK() {
  if (m_polyline.UsesExternalReferencePoint()) {
    // Any answer but Yes returns before the base class is reached, so the dialog stays open with
    // the edits in it.
    if (MessageBoxByIdType(kUsesReferencePoints, MessageStyle::YesNo) != DialogResult::Yes) return;
    // The reference file's points become job points, to which the polyline is then linked.
    m_polyline.MakePermanent(m_job.Document());
  }
  CDialogCE::OnOK();
}

bool CEditPolylinesEditor::QueryCancel() {
  // True lets the dialog close. The question is asked only where there are edits to lose, which
  // SetModified has recorded.
  if (!CanEdit() || !IsModified()) return true;
  return MessageBoxByIdType(kDiscardChanges, MessageStyle::YesNo | MessageStyle::Warning) == DialogResult::Yes;
}

}  // namespace corvane
