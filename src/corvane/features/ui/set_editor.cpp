#include "corvane/features/ui/set_editor.h"

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"
#include "platform/color.h"
#include "platform/unset.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21890};
constexpr ControlId kEditButtons{1000};
constexpr ControlId kLegGroup{1010};

constexpr TextId kStraight{8900};
constexpr TextId kArcLeft{8901};
constexpr TextId kArcRight{8902};
constexpr TextId kChooseAPoint{8903};
constexpr TextId kRadiusTooShort{8904};
constexpr TextId kChooseALeg{8905};
constexpr TextId kCannotPutThere{8907};
constexpr TextId kNoSuchPoint{8908};

constexpr ColorRef kPreviewColour = platform::MakeColor(0, 0, 255);
constexpr int kPreviewWidth = 2;

/// What the leg from a vertex to the next is, as the list says it.
QString DescribeLeg(const CSegment& leg) {
  const auto* arc = dynamic_cast<const CArcSegment*>(&leg);
  if (!arc) return LoadResourceString(kStraight);
  const QString radius = FormatDistance(arc->GetRadius(), kWithUnit);
  return FormatResourceToString(arc->GetTurn() == Turn::Left ? kArcLeft : kArcRight, radius);
}

void Refuse(TextId message) {
  MessageBoxById(message);
}

}  // namespace

CSetEditor::CSetEditor(CCorvaneDoc* job, Mode mode, Window* owner)
    : CDialogCE(kLayout, owner), m_job(job), m_mode(mode), m_radius(kUnset) {
  if (mode == Mode::View) {
    ShowCloseButton();
  } else {
    ShowOkCancelButtons();
  }
  OnClick(kAdd, [this] { AddPoint(false); });
  OnClick(kInsert, [this] { AddPoint(true); });
  OnClick(kRemove, &CSetEditor::RemovePoint);
  OnClick(kStraight, &CSetEditor::MakeStraight);
  OnClick(kArc, &CSetEditor::MakeArc);
}

void CSetEditor::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, ControlId{578}, m_preview);
  if (m_mode == Mode::View) return;
  // Each button reads only the rows that it needs, so that an empty radius does not stop a point being added.
  if (dx.IsLoading() || m_reading == Reading::Point) DDX_CompoundText(dx, kPoint, m_pointRow, m_pointName);
  if (dx.IsLoading() || m_reading == Reading::Leg) {
    DDX_CompoundDouble(dx, kRadius, m_radiusRow, m_radius);
    DDX_Radio(dx, kTurnsLeft, m_turn);
  }
}

void CSetEditor::OnInitDialog() {
  CDialogCE::OnInitDialog();
  const bool editing = m_mode == Mode::Edit;
  ShowDlgItem(kPoint, editing);
  ShowDlgItem(kEditButtons, editing);
  ShowDlgItem(kLegGroup, editing);
  m_preview.ShowPreviewOnly();
  Refresh(0);
}

int CSetEditor::SelectedVertex() const {
  return Item<CEasyListCtrl>(kPoints).GetSelectedItem();
}

bool CSetEditor::Read(Reading what) {
  m_reading = what;
  const bool read = UpdateData();
  m_reading = Reading::Nothing;
  return read;
}

CPointRecord* CSetEditor::ReadPoint() {
  if (!Read(Reading::Point)) return nullptr;
  CPointRecord* point = m_job ? m_job->GetPointDatabase().FindPointByName(m_pointName) : nullptr;
  if (!point) MessageBoxTextType(FormatResourceToString(kNoSuchPoint, m_pointName), MessageStyle::Error);
  return point;
}

void CSetEditor::AddPoint(bool beforeSelected) {
  CPointRecord* point = ReadPoint();
  if (!point) return;
  const int selected = SelectedVertex();
  const bool inserts = beforeSelected && selected >= 0;
  const int at = inserts ? selected : m_polyline.GetPointCount();
  const bool added = inserts ? m_polyline.InsertPoint(at, *point) : m_polyline.AppendPoint(*point);
  if (!added) return Refuse(kCannotPutThere);
  Refresh(at);
}

void CSetEditor::RemovePoint() {
  const int selected = SelectedVertex();
  if (selected < 0) return Refuse(kChooseAPoint);
  if (!m_polyline.RemovePoint(selected)) return Refuse(kCannotPutThere);
  Refresh(std::min(selected, m_polyline.GetPointCount() - 1));
}

std::optional<int> CSetEditor::SelectedLeg() {
  const int selected = SelectedVertex();
  if (selected < 0 || selected >= m_polyline.GetHorizontalSegmentCount()) {
    Refuse(kChooseALeg);
    return std::nullopt;
  }
  return selected;
}

void CSetEditor::MakeStraight() {
  const std::optional<int> leg = SelectedLeg();
  if (!leg) return;
  const CSegment& old = *m_polyline.GetHorizontalSegment(*leg);
  if (!m_polyline.ReplaceSegment(*leg, std::make_unique<CLineSegment>(*old.GetStartPoint(), *old.GetEndPoint())))
    return Refuse(kCannotPutThere);
  Refresh(*leg);
}

void CSetEditor::MakeArc() {
  const std::optional<int> leg = SelectedLeg();
  if (!leg || !Read(Reading::Leg)) return;
  const CSegment& old = *m_polyline.GetHorizontalSegment(*leg);
  CPointRecord& start = *old.GetStartPoint();
  CPointRecord& end = *old.GetEndPoint();
  const Turn turn = LeftIf(m_turn == 0);
  const std::optional<CLocation> centre = IsSet(m_radius) && m_radius > 0
                                              ? ArcCentreFromPoints(start, end, m_radius, /*largeArc=*/false, turn)
                                              : std::nullopt;
  if (!centre) return Refuse(kRadiusTooShort);
  if (!m_polyline.ReplaceSegment(*leg, std::make_unique<CArcSegment>(start, *centre, end, turn)))
    return Refuse(kCannotPutThere);
  Refresh(*leg);
}

void CSetEditor::Refresh(int selected) {
  auto& list = Item<CEasyListCtrl>(kPoints);
  list.DeleteAllItems();
  const int count = m_polyline.GetPointCount();
  int position = 0;
  for (int vertex = 0; vertex < count; ++vertex) {
    const CPointRecord* point = m_polyline.GetNextPoint(position);
    const CSegment* leg =
        vertex < m_polyline.GetHorizontalSegmentCount() ? m_polyline.GetHorizontalSegment(vertex) : nullptr;
    list.AddRow({point ? point->GetName() : QString(), leg ? DescribeLeg(*leg) : QString()});
  }
  if (selected >= 0 && selected < count) list.SelectItem(selected);

  m_preview.ClearPreviewAndRedraw(false);
  if (!m_polyline.IsEmpty()) m_preview.AddPreviewSet(m_polyline, kPreviewColour, kPreviewWidth);
  m_preview.ZoomToPreviewExtents(false);
}

bool ViewPolylinePoints(CCorvaneDoc* job, const CRecord* record, Window* owner) {
  const auto* line = dynamic_cast<const CPolyRecord*>(record);
  if (!line || line->GetKind() != PolyKind::Polyline) return false;
  CSetEditor viewer(job, CSetEditor::Mode::View, owner);
  viewer.m_polyline.CopySegmentsFrom(*line, /*copyIdentity=*/true);
  std::ignore = viewer.DoModal();  // the screen keeps or drops its own work either way
  return true;
}

}  // namespace corvane
