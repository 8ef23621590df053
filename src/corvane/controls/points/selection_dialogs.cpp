/*
 * Runs the small modal dialogs behind the point, line and road choices: a caller sets the members,
 * runs DoModal, and reads the result members after OK. The line and road dialogs fill a list when
 * they open, keep a vector whose order matches the rows, and turn the selected row back into a
 * record pointer. They also redraw their maps whenever a row is selected. Where OK needs a
 * selected row, a press without one shows a message and leaves the dialog open.
 */
#include "corvane/controls/points/selection_dialogs.h"

#include "corvane/core/units.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/roads/road_record.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kDistanceLayout{20834};
constexpr ControlId kDistance{3341};
constexpr ControlId kCentre{591};

constexpr DialogId kDescribeLayout{20562};
constexpr DialogId kChooseByDescriptionLayout{20563};
constexpr ControlId kPointList{1187};
constexpr TextId kNothingChosen{1930};

constexpr DialogId kRangeLayout{21357};
constexpr ControlId kRangeRow{488};

constexpr DialogId kLayerLayout{253};
constexpr ControlId kLayerPrompt{367};
constexpr ControlId kLayerRow{1467};
constexpr ControlId kLayerCheck{458};
constexpr TextId kLayerPromptText{1239};

constexpr DialogId kLineLayout{2067};
constexpr ControlId kLinePreview{1158};
constexpr TextId kTypeHeading{4648};
constexpr TextId kPolylineType{2903};
constexpr TextId kAlignmentType{1655};
constexpr IconId kLineIcon{1749};
constexpr IconId kRoadIcon{224};
constexpr ColorRef kPreviewColour = platform::MakeColor(255, 0, 0);
constexpr int kPreviewWidth = 4;

constexpr DialogId kRoadLayout{2110};
constexpr ControlId kCentreLinePreview{1159};
constexpr TextId kRoadHeading{2793};
constexpr TextId kNoRoadChosen{2235};
constexpr ColorRef kRoadPreviewColour = platform::MakeColor(0, 0, 0);
constexpr int kRoadPreviewWidth = 3;

bool IsMetreJob() {
  return GetSettings().GetSurveyUnits() == DistanceUnit::Metres;
}

}  // namespace

CSelectByDistanceDlg::CSelectByDistanceDlg(Window* parent) : CDialogCE(kDistanceLayout, parent) {
  ShowOkCancelButtons();
  ShowCancelButton();
  // The two units have separate memories, each stored in its own unit, while m_distance is in
  // metres throughout: in a job in feet a remembered 100 becomes about 30.48 here.
  const ScreenValues& remembered = GetGlobals().m_screens;
  m_distance = IsMetreJob() ? remembered.selectDistanceMetres : DisplayDistanceToMeters(remembered.selectDistanceFeet);
}

void CSelectByDistanceDlg::DoDataExchange(CDataExchange& dx) {
  DDX_Distance(dx, kDistance, m_distance);
  DDX_CompoundText(dx, kCentre, m_centreRow, m_centre);
}

void CSelectByDistanceDlg::OnOK() {
  if (!UpdateData()) return;
  // Both choices below test the same unit, so the value goes to the slot it is converted for:
  // metres as they are, otherwise converted back from metres.
  ScreenValues& remembered = GetGlobals().m_screens;
  (IsMetreJob() ? remembered.selectDistanceMetres : remembered.selectDistanceFeet) =
      IsMetreJob() ? m_distance : MetersToDisplayDistance(m_distance);
  EndDialog(DialogResult::Ok);
}

CDescribePoints::CDescribePoints(Window* parent) : CDescribePoints(kDescribeLayout, parent) {}

CDescribePoints::CDescribePoints(DialogId layout, Window* parent) : CDialogCE(layout, parent) {}

void CDescribePoints::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kPointList, m_list);
}

void CDescribePoints::OnInitDialog() {
  if (!m_title.isEmpty()) SetWindowText(m_title);
  CDialogCE::OnInitDialog();
  // m_selection and m_points are handed to the list once, here, so the opener must set them before
  // DoModal.
  m_list.Setup(m_selection, m_points);
}

CSelectPointByDescription::CSelectPointByDescription(Window* parent)
    : CDescribePoints(kChooseByDescriptionLayout, parent) {
  ShowOkCancelButtons();
  OnNotify(kPointList, Notification::DoubleClick, [this] { OnOK(); });
}

void CSelectPointByDescription::OnOK() {
  // Without a usable row the point is null and the dialog stays open; m_chosenName is written only
  // for a real choice.
  const CPointRecord* point = m_list.GetItem(m_list.GetSelectedItem());
  if (!point) {
    MessageBoxById(kNothingChosen);
    return;
  }
  m_chosenName = point->GetName();
  EndDialog(DialogResult::Ok);
}

CSelectPointRange::CSelectPointRange() : CDialogCE(kRangeLayout) {
  ShowOkCancelButtons();
  SetCloseWithOthers(false);
  // An attached selection makes the loading exchange put this set into the row; with no job it
  // stays unattached and the row keeps its own.
  if (CJobFileDoc* job = GetJobDocumentSettings()) m_selection.Attach(job->GetRecordDatabase());
}

void CSelectPointRange::DoDataExchange(CDataExchange& dx) {
  DDX_CompoundSelection(dx, kRangeRow, m_row, m_selection);
}

CSelectLayerDlg::CSelectLayerDlg(Window* parent)
    : CDialogCE(kLayerLayout, parent), m_prompt(LoadResourceString(kLayerPromptText)) {
  ShowOkCancelButtons();
  ShowCancelButton();
}

void CSelectLayerDlg::DoDataExchange(CDataExchange& dx) {
  // The prompt is written on loading only, so the opener can replace the default m_prompt at any
  // time before the dialog opens.
  if (dx.IsLoading()) SetDlgItemText(kLayerPrompt, m_prompt);
  DDX_Check(dx, kLayerCheck, m_checked);
  DDX_CompoundDbId(dx, kLayerRow, m_layerRow, m_layerId);
}

void CSelectLayerDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetDlgItemText(kLayerCheck, m_checkText);
  ShowDlgItem(kLayerCheck, m_showCheck);
}

CSelectLineByDescription::CSelectLineByDescription(CSelection* selection, Window* parent)
    : CDialogCE(kLineLayout, parent), m_selection(selection) {
  ShowOkCancelButtons();
  OnNotify(kPointList, Notification::Select, [this] { Preview(); });
  OnNotify(kPointList, Notification::DoubleClick, [this] { OnOK(); });
  m_map.SetDisplayFlags(true, true);
}

void CSelectLineByDescription::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kLinePreview, m_map);
}

void CSelectLineByDescription::OnInitDialog() {
  if (!m_title.isEmpty()) SetWindowText(m_title);
  CDialogCE::OnInitDialog();
  Fill();
}

void CSelectLineByDescription::Fill() {
  auto& list = Item<CEasyListCtrl>(kPointList);
  const int icon = list.AddIcon(kLineIcon);
  list.AddColumn(LoadResourceString(TextId{1361}));
  list.AddColumn(LoadResourceString(kTypeHeading));
  m_lines.clear();
  const CJobFileDoc* job = GetJobDocumentSettings();
  // A given selection limits the list to its lines; null takes the polyline records of the whole
  // job, and no job gives an empty list. The job's range is copied so that both sources end as one
  // vector.
  const std::vector<CRecord*> records =
      m_selection ? m_selection->GetRecords(RecordKind::Polyline)
                  : (job ? std::vector<CRecord*>(job->GetRecordDatabase().Records(RecordKind::Polyline).begin(),
                                                 job->GetRecordDatabase().Records(RecordKind::Polyline).end())
                         : std::vector<CRecord*>());
  const int roadIcon = list.AddIcon(kRoadIcon);
  // Each line goes on top, so that the last one found is the first row. The roads' centre lines are filed among the
  // polylines, and are listed as alignments with the road's icon.
  for (CRecord* record : records) {
    CPolyRecord* line = AsPolyline(record);
    if (!line) continue;
    // An alignment is tested for first; a record that is neither kind is still listed and can be
    // chosen, with the question marks as its type.
    const QString type = line->IsAlignmentRecord()  ? LoadResourceString(kAlignmentType)
                         : line->IsPolylineRecord() ? LoadResourceString(kPolylineType)
                                                    : QString("???");
    // The vector and the list both grow at the front, which keeps row n and m_lines[n] the same
    // line. Records A, B, C give the rows C, B, A, and m_lines[0] is C.
    m_lines.insert(m_lines.begin(), line);
    list.InsertItem(0, line->GetName(), line->GetOwnerKind() == PolyOwnerKind::Road ? roadIcon : icon);
    list.SetItemText(0, 1, type);
  }
  if (!m_lines.empty()) list.SelectItem(0);
  list.AutoSizeColumns();
  Preview();
}

CPolyRecord* CSelectLineByDescription::SelectedLine() const {
  const int row = Item<CEasyListCtrl>(kPointList).GetSelectedItem();
  // A row below zero or past the end gives null: with three lines, only rows 0 to 2 give one.
  // Preview and OnOK both rely on that null to tell that nothing is selected.
  return row >= 0 && row < std::ssize(m_lines) ? m_lines[static_cast<std::size_t>(row)] : nullptr;
}

void CSelectLineByDescription::Preview() {
  m_map.ClearPreviewAndRedraw(false);
  if (CPolyRecord* line = SelectedLine()) {
    // This changes the record itself, not a copy for the map, which is why the line is not const
    // here.
    line->SetHighlightedSegment(-1);
    m_map.AddPreviewSet(*line, kPreviewColour, kPreviewWidth);
  }
  m_map.ZoomToPreviewExtents(false);
  // The view is widened after the fit; done before it, the fit would undo the step.
  m_map.ZoomOut();
}

void CSelectLineByDescription::OnOK() {
  m_chosen = SelectedLine();
  if (!m_chosen) {
    MessageBoxById(kNothingChosen);
    return;
  }
  EndDialog(DialogResult::Ok);
}

CSelectRoadByDescription::CSelectRoadByDescription(CSelection& selection, Window* parent)
    : CDialogCE(kRoadLayout, parent), m_selection(selection) {
  ShowOkCancelButtons();
  OnNotify(kPointList, Notification::Select, [this] { Preview(); });
  OnNotify(kPointList, Notification::DoubleClick, [this] { OnOK(); });
}

void CSelectRoadByDescription::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kLinePreview, m_outline);
  DDX_Control(dx, kCentreLinePreview, m_centreLine);
}

void CSelectRoadByDescription::OnInitDialog() {
  if (!m_title.isEmpty()) SetWindowText(m_title);
  CDialogCE::OnInitDialog();
  Fill();
}

void CSelectRoadByDescription::Fill() {
  auto& list = Item<CEasyListCtrl>(kPointList);
  const int icon = list.AddIcon(kRoadIcon);
  list.AddColumn(LoadResourceString(kRoadHeading));
  m_roads.clear();
  // Each road goes on top, so that the last one found is the first row.
  for (CRecord* record : m_selection.GetRecords(RecordKind::Road)) {
    // The cast is unchecked and rests on GetRecords having been asked for roads only.
    auto* road = static_cast<CRoadRecord*>(record);
    m_roads.insert(m_roads.begin(), road);
    list.InsertItem(0, road->GetName(), icon);
  }
  if (!m_roads.empty()) list.SelectItem(0);
  list.FitColumnsToWidth();
  Preview();
}

CRoadRecord* CSelectRoadByDescription::SelectedRoad() const {
  const int row = Item<CEasyListCtrl>(kPointList).GetSelectedItem();
  return row >= 0 && row < std::ssize(m_roads) ? m_roads[static_cast<std::size_t>(row)] : nullptr;
}

// One road is drawn twice from the same record: with its edges on the outline map and without them
// on the centre line map. Both maps are cleared first, so with no road selected both stay empty.
void CSelectRoadByDescription::Preview() {
  m_outline.ClearPreviewAndRedraw(false);
  m_centreLine.ClearPreviewAndRedraw(false);
  if (const CRoadRecord* road = SelectedRoad()) {
    m_outline.AddPreviewRoad(*road, /*buildEdges=*/true, kRoadPreviewColour, kRoadPreviewWidth);
    m_centreLine.AddPreviewRoad(*road, /*buildEdges=*/false, kRoadPreviewColour, kRoadPreviewWidth);
  }
  m_outline.ZoomToPreviewExtents(false);
  m_centreLine.ZoomToPreviewExtents(false);
}

void CSelectRoadByDescription::OnOK() {
  m_chosen = SelectedRoad();
  if (!m_chosen) {
    MessageBoxById(kNoRoadChosen);
    return;
  }
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
