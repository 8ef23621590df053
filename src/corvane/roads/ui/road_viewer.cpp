/*
 * Shows one road on tabbed pages and can copy parts of it into the job. The dialog hands its
 * borrowed road pointer to the pages before adding them, and adds the template, equation and point
 * tabs only when the road's record has such data. The pages read the road in their `OnInitDialog`,
 * so the pointer has to be set before the dialog runs. The job is written to in two places, the
 * storing of the alignment as a polyline and the storing of the additional points, and both move
 * the job's current point name on. The template list holds raw addresses of rows that the page
 * owns, so rows and list items must be rebuilt together.
 */
#include "corvane/roads/ui/road_viewer.h"

#include <cmath>
#include <numbers>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_polylines.h"
#include "corvane/document/job_screens.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/map/map_view_state.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/road_station_offset.h"
#include "corvane/roads/ui/road_element_lists.h"
#include "corvane/roads/ui/template_view.h"
#include "corvane/settings/globals.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "jobfile/records/road_records.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21412};
constexpr ControlId kTabs{489};
constexpr TextId kTitle{6440};
constexpr TextId kViewTab{7553};
constexpr TextId kTemplatesTab{2153};
constexpr TextId kEquationsTab{7554};
constexpr TextId kPointsTab{7555};

// The View page.
constexpr DialogId kViewLayout{21413};
constexpr ControlId kPlan{4048};
constexpr ControlId kProfile{4049};
constexpr ControlId kRoadName{1436};
constexpr ControlId kSpare{4050};
constexpr ControlId kFirstLabel{886};
constexpr ControlId kSecondLabel{887};
constexpr ControlId kElevationLabel{888};
constexpr ControlId kFirstValue{4052};
constexpr ControlId kSecondValue{4053};
constexpr ControlId kElevationValue{4054};
constexpr ControlId kCommands{473};
constexpr MenuId kCommandsMenu{20758};
constexpr ControlId kStoreAlignment{32767};
constexpr ControlId kViewHorizontal{4045};
constexpr ControlId kViewVertical{4046};
constexpr ControlId kCopyRoad{4047};
constexpr TextId kElevationName{5794};
constexpr TextId kElevationAxisName{5799};
constexpr TextId kStartsDiffer{7826};
constexpr TextId kPolylineNameTaken{7783};
constexpr TextId kAlignmentStored{7782};
constexpr TextId kCopyRoadHint{6084};
constexpr MessageId kMsgMayOpenPreview{42792};

// The Templates page.
constexpr DialogId kTemplatesLayout{21414};
constexpr ControlId kInterpolation{4056};
constexpr ControlId kTemplateList{4057};
constexpr ControlId kSection{4058};
constexpr ControlId kLeftTemplate{329};
constexpr ControlId kRightTemplate{332};
constexpr TextId kByElevation{5928};
constexpr TextId kByCrossSlope{7378};
constexpr TextId kStationHeading{7550};
constexpr TextId kLeftHeading{1160};
constexpr TextId kRightHeading{3417};
constexpr TextId kNoTemplate{7569};
constexpr TextId kUnnamedTemplate{4059};

// The Station equations page.
constexpr DialogId kEquationsLayout{21416};
constexpr ControlId kEquationList{4067};
constexpr TextId kBackHeading{7570};
constexpr TextId kAheadHeading{7571};
constexpr TextId kDirectionHeading{7572};
constexpr TextId kIncreasing{7573};
constexpr TextId kDecreasing{7574};

// The Additional points page.
constexpr DialogId kPointsLayout{21417};
constexpr ControlId kPointList{4068};
constexpr ControlId kStorePoints{4069};
constexpr TextId kPointStationHeading{3587};
constexpr TextId kOffsetHeading{3053};
constexpr TextId kElevationHeading{5928};
constexpr TextId kCodeHeading{4987};
constexpr TextId kPointsTitle{7575};
constexpr TextId kPointsOfRoad{7576};
constexpr TextId kPointsStored{5630};
constexpr TextId kPointsFailed{5626};

constexpr ColorRef kBlack = MakeColor(0, 0, 0);
constexpr ColorRef kRed = MakeColor(255, 0, 0);
constexpr int kRoadWidth = 3;
// Compared with `>=`, so a difference of exactly this much already counts as a different start.
constexpr double kSameStart = 0.001;
// Absorbs rounding in the last digits of small stations. At station 20000 neighbouring doubles are
// about 3.6e-12 apart, so subtracting this changes nothing and just equal stations are merged.
constexpr double kSameTemplateStation = 1e-12;
constexpr double kSmallestProfileScale = 1.0;
constexpr double kLargestProfileScale = 25.0;

[[nodiscard]] QString Text(TextId id) {
  return framework::LoadResourceString(id);
}

/// A template that draws something: elements, or side slopes or a ditch of its own.
[[nodiscard]] bool HasShape(const CRoadTemplate* roadTemplate, const CPolyRecord* outline) {
  if (!roadTemplate) return false;
  // One of these is enough, so a template with a cut slope but no outline still counts. Code that
  // draws or opens a template after this test must therefore accept a null outline.
  return outline || IsSet(roadTemplate->GetCutSlope()) || IsSet(roadTemplate->GetFillSlope()) ||
         roadTemplate->GetCutDitchWidth() > 0;
}

// Builds the section from the origin, so the left and right sections meet at the point where the
// preview draws its centreline. The caller owns the result.
[[nodiscard]] std::unique_ptr<CPolyRecord> SectionOutline(const CRoadTemplate& roadTemplate, bool leftSide) {
  return roadTemplate.BuildCrossSection(CLocation(0.0, 0.0, 0.0), leftSide, 1.0, 0.0);
}

/// The cross section in a profile map, with its side slopes from its outer end.
void AddTemplateSection(CMapCtrl& map, const CRoadTemplate& roadTemplate, const CPolyRecord* outline, bool leftSide) {
  // An unset width goes to the map as 0, meaning no ditch, so that the unset marker is not taken
  // for a measurement.
  const double ditch = IsSet(roadTemplate.GetCutDitchWidth()) ? roadTemplate.GetCutDitchWidth() : 0.0;
  // The map receives its own copy, because the row keeps the original outline for later redraws
  // and for the template view. Without an outline the map is given the slopes and ditch alone.
  map.AddPreviewSetWithGrades(outline ? std::make_unique<CPolyRecord>(*outline) : nullptr, kBlack, 1, leftSide,
                              roadTemplate.GetCutSlope(), roadTemplate.GetFillSlope(), ditch);
}

}  // namespace

// ---- The View page ----

CViewRoadsTabView::CViewRoadsTabView(const JobHandle& job) : CEasyTabPage(kViewLayout), m_job(job) {
  m_plan.SetDisplayFlags(false, true);
  // The profile is drawn at the exaggeration from the map view settings, held between 1 and 25: a
  // setting of 40 gives 25, and 0.5 gives 1.
  m_profile.SetFixedScale(
      std::clamp(GetMapViewState().profileExaggeration, kSmallestProfileScale, kLargestProfileScale));
  OnClick(kStoreAlignment, [this] { StoreAlignment(); });
  OnClick(kViewHorizontal, [this] { ViewHorizontalAlignment(); });
  OnClick(kViewVertical, [this] { ViewVerticalAlignment(); });
  // This command just shows a hint; nothing is copied here.
  OnClick(kCopyRoad, [] { MessageBoxByIdType(kCopyRoadHint, MessageStyle::Warning); });
  // The small maps open the road previews; the page has nothing of its own to pause meanwhile.
  OnMessage(kMsgMayOpenPreview, [] { return true; });
}

void CViewRoadsTabView::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  DDX_Control(dx, kPlan, m_plan);
  DDX_Control(dx, kProfile, m_profile);
  DDX_Control(dx, kCommands, m_menu);
}

void CViewRoadsTabView::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  m_menu.LoadMenu(kCommandsMenu);
  // Everything below dereferences the road, `ShowStartPoint` included, which has no check of its
  // own. Without a road the page keeps its menu and stays otherwise empty.
  if (!m_pRoad) return;
  // Clearing, adding and zooming go in this order because the zoom fits the items present when it
  // is called.
  m_plan.ClearPreviewItems();
  m_plan.AddPreviewRoad(*m_pRoad, true, kBlack, kRoadWidth);
  m_plan.ZoomToPreviewExtents(false);
  m_plan.m_pRoad = m_pRoad;
  m_profile.ClearPreviewItems();
  m_profile.AddPreviewSet(m_pRoad->GetAlignment(), kBlack, 1);
  m_profile.ZoomToPreviewExtents(false);
  m_profile.m_pRoad = m_pRoad;
  SetDlgItemText(kSpare, QString());
  // The name in the record takes precedence; the road's own name stands in when there is no
  // record.
  const CSurveyFileRecordLnxRoad* data = m_pRoad->GetLnxRecord();
  SetDlgItemText(kRoadName, QString("\"%1\"").arg(data ? data->m_Name : m_pRoad->GetName()));
  ShowStartPoint();
}

// Fills three label and value pairs for the start of the alignment. The road must be set.
void CViewRoadsTabView::ShowStartPoint() {
  const CLocation start = m_pRoad->GetAlignment().GetStartPointLocation();
  const QString easting = FormatCoordinate(start.x);
  const QString northing = FormatCoordinate(start.y);
  struct Lines {
    QString first, second;
    TextId elevation;
    QString firstValue, secondValue;
  };
  Lines lines;
  // Labels and values are picked in one step so that they cannot get out of pair. With a start at
  // x 500 and y 2000, the two east-first orders show 500 and then 2000, the two north-first orders
  // 2000 and then 500.
  switch (GetCoordinateDisplayOrder()) {
    case CoordinateDisplayOrder::EastNorth:
      lines = {GetEastAxisName(), GetNorthAxisName(), kElevationName, easting, northing};
      break;
    case CoordinateDisplayOrder::EastNorthByAxis:
      // The first coordinate name belongs to the northing and the second to the easting, here and
      // in the north-first case below, so an east-first display has to list the second name first.
      lines = {GetSecondCoordinateName(), GetFirstCoordinateName(), kElevationAxisName, easting, northing};
      break;
    case CoordinateDisplayOrder::NorthEastByAxis:
      lines = {GetFirstCoordinateName(), GetSecondCoordinateName(), kElevationAxisName, northing, easting};
      break;
    case CoordinateDisplayOrder::NorthEast:
      lines = {GetNorthAxisName(), GetEastAxisName(), kElevationName, northing, easting};
      break;
  }
  SetDlgItemText(kFirstLabel, lines.first);
  SetDlgItemText(kSecondLabel, lines.second);
  SetDlgItemText(kElevationLabel, Text(lines.elevation));
  SetDlgItemText(kFirstValue, lines.firstValue);
  SetDlgItemText(kSecondValue, lines.secondValue);
  SetDlgItemText(kElevationValue, FormatElevation(start.z));
}

// Copies the road's centre line into a polyline with the road's name, after checks that leave the
// job untouched when they fail. An unset profile start is refused, and so is one that is 0.001 or
// more from the plan's start: 100.0005 against 100 passes, 100.002 does not. A road without a
// record skips that comparison.
void CViewRoadsTabView::StoreAlignment() {
  if (!m_pRoad) return;
  const QString name = m_pRoad->GetName();
  // A polyline runs its profile from where its plan starts; a road whose profile starts elsewhere would be shifted.
  if (const CSurveyFileRecordLnxRoad* data = m_pRoad->GetLnxRecord();
      data && (!IsSet(data->m_VAL_StartStation) ||
               std::abs(data->m_HAL_StartStation - data->m_VAL_StartStation) >= kSameStart)) {
    MessageBoxTextType(Format(Text(kStartsDiffer), name), MessageStyle::Error);
    return;
  }
  CCorvaneDoc& job = m_job.Document();
  // The polyline takes the road's name unchanged, so a name already in use ends the command before
  // anything is created. Storing the same road twice stops here.
  if (job.Polylines().IsPolylineNameUsed(name)) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxTextType(Format(Text(kPolylineNameTaken), name), MessageStyle::Error);
    return;
  }
  // The work is done on a local polyline, which leaves the road's own alignment as it is.
  CPolyRecord polyline(job, PolyKind::Alignment);
  polyline.CopyAsAlignment(m_pRoad->GetAlignment(), true);
  // An alignment without horizontal segments ends the command without a message.
  if (polyline.HasNoHorizontalSegments()) return;
  polyline.SetName(name);
  // The stored polyline stands on its own in the job and is not marked as belonging to a road.
  polyline.SetOwnerKind(PolyOwnerKind::None);
  polyline.MakePermanent(job);
  // `ConvertToPoints` starts from this name, and the same variable is written back as the job's
  // current name afterwards. That happens only after a successful conversion, so this method does
  // not advance the naming when it gives up.
  QString pointName = job.GetNextPointName(job.NextNames().currentPoint);
  if (!polyline.ConvertToPoints(job, pointName, {}, {})) return;
  job.NextNames().currentPoint = pointName;
  // The layer carries the polyline's name. It is looked up after the conversion, so a failed
  // conversion does not leave a layer made here.
  polyline.SetLayerId(job.FindOrCreateLayer(name, true, false));
  // The sound and the message wait for the save to succeed.
  if (!job.Polylines().SavePolyline(polyline)) return;
  PlayFeedbackSound(FeedbackSound::Success);
  MessageBoxTextType(Format(Text(kAlignmentStored), name), MessageStyle::Ok);
}

// The list screen borrows the road and lives just for the modal run, so the road must outlast that
// run.
void CViewRoadsTabView::ViewHorizontalAlignment() {
  CViewRoadsViewHal list(this);
  list.m_pRoad = m_pRoad;
  std::ignore = list.DoModal();  // the screen keeps or drops its own work either way
}

void CViewRoadsTabView::ViewVerticalAlignment() {
  CViewRoadsViewVal list(this);
  list.m_pRoad = m_pRoad;
  std::ignore = list.DoModal();  // the screen keeps or drops its own work either way
}

// ---- The Templates page ----

CViewRoadsTabTemplates::CViewRoadsTabTemplates() : CEasyTabPage(kTemplatesLayout) {
  m_preview.SetFixedScale(1.0);
  m_preview.SetCaption(false);
  OnNotify(kTemplateList, Notification::Select, [this] { OnRowChanged(); });
  OnNotify(kTemplateList, Notification::DoubleClick, [this](const Command& tap) {
    // Column 0 is the station and opens nothing. Columns 1 and 2 are left and right, in the order
    // in which the headings and `AddRow` place them, so a change to the columns must be made in
    // all three places.
    if (tap.column == 1 || tap.column == 2) OpenTemplate(tap.column == 1);
  });
  OnClick(kLeftTemplate, [this] { OpenTemplate(true); });
  OnClick(kRightTemplate, [this] { OpenTemplate(false); });
}

// Defined here rather than in the header because destroying the rows destroys their `CPolyRecord`
// outlines, and the header only forward-declares that type.
CViewRoadsTabTemplates::~CViewRoadsTabTemplates() = default;

void CViewRoadsTabTemplates::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  DDX_Control(dx, kTemplateList, m_list);
  DDX_Control(dx, kSection, m_preview);
}

void CViewRoadsTabTemplates::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  if (const CSurveyFileRecordLnxRoad* data = m_pRoad ? m_pRoad->GetLnxRecord() : nullptr) {
    // Any method other than elevation is shown as cross slope.
    SetDlgItemText(
        kInterpolation,
        Text(data->m_crosssectionInterpolationMethod == LnxInterpolation::Elevation ? kByElevation : kByCrossSlope));
  }
  for (const TextId heading : {kStationHeading, kLeftHeading, kRightHeading}) m_list.AddColumn(Text(heading));
  FillRows();
  m_list.AutoSizeColumns();
  const TemplatesRowData* first = m_rows.empty() ? nullptr : m_rows.front().get();
  // The selection made inside `FillRows` does not draw the preview, since `m_filled` is still
  // false then, so the first row is drawn and its buttons are set here.
  if (first) ShowPreview(*first);
  EnableDlgItem(kLeftTemplate, first && HasShape(first->left, first->leftOutline.get()));
  EnableDlgItem(kRightTemplate, first && HasShape(first->right, first->rightOutline.get()));
}

void CViewRoadsTabTemplates::OnActivate(bool active) {
  CEasyTabPage::OnActivate(active);
  // The page had no size of its own until it was first shown.
  if (!active) return;
  // The zoom done while the page was being initialised was fitted to the earlier size, so it is
  // repeated each time the page is shown. It is deferred so that it runs after this activation
  // call rather than inside it.
  Defer([this] {
    m_preview.ZoomToPreviewExtents(false);
    m_preview.RedrawAll();
  });
}

void CViewRoadsTabTemplates::FillRows() {
  const framework::CWaitCursor wait;
  // The flag stays false while the rows are rebuilt. The list items hold addresses of rows that
  // the next line destroys, and the selection handlers test this flag before they dereference a
  // row.
  m_filled = false;
  m_rows.clear();
  m_list.DeleteAllItems();
  if (!m_pRoad) return;
  const auto& left = m_pRoad->Side(RoadSide::Left).templates;
  const auto& right = m_pRoad->Side(RoadSide::Right).templates;
  // The two sides merged by station; a station that both sides have makes one row.
  std::size_t l = 0;
  std::size_t r = 0;
  // Both sides must be in ascending order of station. With left templates at 0 and 100 and right
  // ones at 0 and 50, the rows are 0 with both, 50 with the right alone and 100 with the left
  // alone. A station repeated on one side pairs once, and the repeat gets a row of its own.
  while (l < left.size() || r < right.size()) {
    // The 0.0 for a side that has run out is a filler. The size tests below come before the
    // comparisons, so it is never compared or shown.
    const double leftStation = l < left.size() ? left[l]->GetStartStation() : 0.0;
    const double rightStation = r < right.size() ? right[r]->GetStartStation() : 0.0;
    // Takes the left template alone when the right side is used up or the left station comes first
    // by more than the tolerance. Each of the three branches advances at least one index, which is
    // what ends the loop.
    if (r >= right.size() || (l < left.size() && leftStation < rightStation - kSameTemplateStation)) {
      AddRow(leftStation, left[l++].get(), nullptr);
    } else if (l >= left.size() || rightStation < leftStation - kSameTemplateStation) {
      AddRow(rightStation, nullptr, right[r++].get());
    } else {
      // The two stations may differ within the tolerance; the row takes the left one.
      AddRow(leftStation, left[l++].get(), right[r++].get());
    }
  }
  // Selected before `m_filled` is set, so the selection handler returns without drawing.
  if (!m_rows.empty()) m_list.SelectItem(0);
  m_filled = true;
}

void CViewRoadsTabTemplates::AddRow(double station, const CRoadTemplate* left, const CRoadTemplate* right) {
  auto row = std::make_unique<TemplatesRowData>();
  row->station = station;
  // Returns the text for one cell and, for a template worth showing, also fills in the row's
  // pointer and outline. The two early returns leave both null, and the preview and the template
  // view skip that side because of it.
  const auto describe = [](const CRoadTemplate* roadTemplate, const CRoadTemplate*& kept,
                           std::unique_ptr<CPolyRecord>& outline, bool leftSide) {
    if (!roadTemplate) return Text(kNoTemplate);
    // Both conditions are needed: a template without segments but with a name is kept, and it may
    // still have side slopes to draw.
    if (roadTemplate->GetSegmentCount() == 0 && roadTemplate->GetName().isEmpty()) return Text(kUnnamedTemplate);
    kept = roadTemplate;
    outline = SectionOutline(*roadTemplate, leftSide);
    return roadTemplate->GetName();
  };
  const QString leftText = describe(left, row->left, row->leftOutline, true);
  const QString rightText = describe(right, row->right, row->rightOutline, false);
  // The item keeps the address of the heap object, not of the vector's element, so it stays valid
  // as `m_rows` grows. It has to be taken before the move below, which empties `row`.
  m_list.AddRow({FormatStation(station), leftText, rightText}, Param(row.get()));
  m_rows.push_back(std::move(row));
}

// A negative index means that nothing is selected and gives null. The pointer holds until the next
// `FillRows`.
TemplatesRowData* CViewRoadsTabTemplates::SelectedRow() const {
  const int row = m_list.GetSelectedItem();
  return row < 0 ? nullptr : m_list.GetItemData(row).As<TemplatesRowData*>();
}

void CViewRoadsTabTemplates::ShowPreview(const TemplatesRowData& row) {
  // Removes the previous row's sections first. A side without a shape is left out, while the
  // centreline is drawn for every row, even one with no section at all.
  m_preview.ClearPreviewItems();
  if (HasShape(row.left, row.leftOutline.get())) AddTemplateSection(m_preview, *row.left, row.leftOutline.get(), true);
  if (HasShape(row.right, row.rightOutline.get())) {
    AddTemplateSection(m_preview, *row.right, row.rightOutline.get(), false);
  }
  // The centreline.
  m_preview.AddPreviewInfiniteLine(CLocation(0.0, 0.0, 0.0), std::numbers::pi / 2, true, kRed, 1);
  m_preview.ZoomToPreviewExtents(false);
  m_preview.RedrawAll();
}

void CViewRoadsTabTemplates::OnRowChanged() {
  const TemplatesRowData* row = SelectedRow();
  // Set before the early return, so that losing the selection disables both buttons. With a filled
  // list and a selected row, the states are refined below.
  EnableDlgItem(kLeftTemplate, row != nullptr);
  EnableDlgItem(kRightTemplate, row != nullptr);
  if (!m_filled || !row) return;
  ShowPreview(*row);
  EnableDlgItem(kLeftTemplate, row->left && row->leftOutline);
  EnableDlgItem(kRightTemplate, row->right && row->rightOutline);
}

// Reached from the buttons and from a double-click in the list. A double-click does not depend on
// the button states, so the shape is tested again here.
void CViewRoadsTabTemplates::OpenTemplate(bool leftSide) {
  TemplatesRowData* row = SelectedRow();
  if (!m_filled || !row) return;
  const CRoadTemplate* roadTemplate = leftSide ? row->left : row->right;
  CPolyRecord* outline = leftSide ? row->leftOutline.get() : row->rightOutline.get();
  if (!HasShape(roadTemplate, outline)) return;
  CViewRoadsTemplateView view(this);
  // The view borrows the row's template and outline. The row stays in `m_rows` during the modal
  // run, so neither is copied.
  view.m_template = roadTemplate;
  view.m_outline = outline;
  view.m_leftSide = leftSide;
  std::ignore = view.DoModal();  // the screen keeps or drops its own work either way
  // The view works on the row's own outline and may leave a segment highlighted. Resetting it
  // keeps the highlight out of the copies that later previews take.
  if (outline) outline->SetHighlightedSegment(0);
}

// ---- The Station equations page ----

CViewRoadsTabStnEq::CViewRoadsTabStnEq() : CEasyTabPage(kEquationsLayout) {}

void CViewRoadsTabStnEq::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  auto& list = Item<CEasyListCtrl>(kEquationList);
  for (const TextId heading : {kBackHeading, kAheadHeading, kDirectionHeading}) list.AddColumn(Text(heading));
  // The headings are added first, so a road without a record still shows an empty list with its
  // columns.
  const CSurveyFileRecordLnxRoad* data = m_pRoad ? m_pRoad->GetLnxRecord() : nullptr;
  if (!data) return;
  // Zones are numbered from 1 in the order of the equations, and each equation is the border
  // between two of them. The first shows its back station with :1 and its ahead station with :2,
  // the second with :2 and :3, so n equations give n + 1 zones.
  int zone = 1;
  for (const CSurveyFileLnxStationEquation& equation : data->m_stationEquations) {
    list.AddRow({QString("%1:%2").arg(FormatStation(equation.m_BackStation)).arg(zone),
                 QString("%1:%2").arg(FormatStation(equation.m_AheadStation)).arg(zone + 1),
                 Text(equation.m_Direction == LnxStationDirection::Increasing ? kIncreasing : kDecreasing)});
    ++zone;
  }
  list.AutoSizeColumns();
}

// ---- The Additional points page ----

CViewRoadsTabAddPoints::CViewRoadsTabAddPoints(const JobHandle& job) : CEasyTabPage(kPointsLayout), m_job(job) {
  OnClick(kStorePoints, [this] { StorePoints(); });
}

void CViewRoadsTabAddPoints::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  auto& list = Item<CEasyListCtrl>(kPointList);
  for (const TextId heading : {kPointStationHeading, kOffsetHeading, kElevationHeading, kCodeHeading}) {
    list.AddColumn(Text(heading));
  }
  const CSurveyFileRecordLnxRoad* data = m_pRoad ? m_pRoad->GetLnxRecord() : nullptr;
  if (!data) return;
  for (const CSurveyFileLnxAdditionalPoint& point : data->m_additionalPoints) {
    // The values follow the order of the headings above: station, offset, elevation, code.
    list.AddRow({FormatStation(point.m_Station), FormatDistanceNoUnit(point.m_Offset),
                 FormatElevation(point.m_Elevation), point.m_Code});
  }
  list.AutoSizeColumns();
}

// Stores the additional points one by one and reports the totals at the end. A point that fails is
// counted and does not stop the rest.
void CViewRoadsTabAddPoints::StorePoints() {
  const CSurveyFileRecordLnxRoad* data = m_pRoad ? m_pRoad->GetLnxRecord() : nullptr;
  if (!data || data->m_additionalPoints.empty()) return;
  int stored = 0;
  int failed = 0;
  CCorvaneDoc& job = m_job.Document();
  for (const CSurveyFileLnxAdditionalPoint& point : data->m_additionalPoints) {
    // The record gives a station and an offset, so a position has to be worked out against the
    // road first. An empty result means that none was found.
    const std::optional<CLocation> location = LocateAdditionalPoint(*m_pRoad, point);
    if (!location) {
      ++failed;
      continue;
    }
    // The name is worked out from the job's current one on every pass. A stored point moves that
    // name on, while after a failure the next point starts from the same one.
    CNewKeyinPoint keyin(job, job.GetNextPointName(job.NextNames().currentPoint), point.m_Code, *location);
    keyin.m_classification = PointClassification::Construction;
    if (const CPointRecord* record = JobPointStore(job).StorePoint(keyin)) {
      // The name is read back from the stored record, so the sequence continues from the name the
      // point really has.
      job.NextNames().currentPoint = record->GetName();
      ++stored;
    } else {
      ++failed;
    }
  }
  // One stored point is enough for the success sound. With three stored and two failed, that sound
  // plays and both counts are listed; a count of zero gets no line.
  PlayFeedbackSound(stored > 0 ? FeedbackSound::PointStored : FeedbackSound::Error);
  QStringList lines{Format(Text(kPointsOfRoad), m_pRoad->GetName())};
  if (stored > 0) lines << Format(Text(kPointsStored), stored);
  if (failed > 0) lines << Format(Text(kPointsFailed), failed);
  m_job.Document().GetScreens().ShowResults(kPointsTitle, lines);
}

// ---- The dialog ----

CViewRoadsDlg::CViewRoadsDlg(const JobHandle& job, Window* owner)
    : CDialogCE(kLayout, owner), m_view(job), m_points(job) {}

CViewRoadsDlg::~CViewRoadsDlg() = default;

void CViewRoadsDlg::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_EasyTab(dx, kTabs, m_tabs);
}

// With no page active, the dialog's own help is used.
unsigned CViewRoadsDlg::GetHelpId() const {
  const CEasyTabPage* page = m_tabs.GetActivePage();
  return page ? page->GetHelpId() : CDialogCE::GetHelpId();
}

void CViewRoadsDlg::OnInitDialog() {
  SetWindowText(Text(kTitle));
  CDialogCE::OnInitDialog();
  // The pages are members built before the opener sets the road, so they cannot take it in their
  // constructors. It has to reach them before they are initialised, because they read it once at
  // that point.
  m_view.m_pRoad = m_templates.m_pRoad = m_equations.m_pRoad = m_points.m_pRoad = m_pRoad;
  // This page is added even without a road or record; the other three need the record.
  m_tabs.AddPage(Text(kViewTab), m_view);
  const CSurveyFileRecordLnxRoad* data = m_pRoad ? m_pRoad->GetLnxRecord() : nullptr;
  if (!data) return;
  // A page with nothing to list gets no tab, so the number of tabs differs from road to road.
  if (!data->m_templates.empty()) m_tabs.AddPage(Text(kTemplatesTab), m_templates);
  if (!data->m_stationEquations.empty()) m_tabs.AddPage(Text(kEquationsTab), m_equations);
  if (!data->m_additionalPoints.empty()) m_tabs.AddPage(Text(kPointsTab), m_points);
}

}  // namespace corvane
