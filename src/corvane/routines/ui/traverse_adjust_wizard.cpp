/*
 * Leads the surveyor from choosing a traverse to a stored adjustment of it. The input pages copy
 * their values into the wizard's public fields on Next, and the later pages and RunAdjustment read
 * them there, so the pages depend on their order. The last page runs a preview on arrival and the
 * store on Finish, both through RunAdjustment, which fills one adjustment object from those fields
 * and sends its report to that page's list. A separate dialog lists the traverses detected in the
 * job and hands the setup page one to copy.
 */
#include "corvane/routines/ui/traverse_adjust_wizard.h"

#include <cmath>

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_record_links.h"
#include "corvane/document/point_uses.h"
#include "corvane/editors/ui/critical_points_dialog.h"
#include "corvane/format/ui/angle_fields.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/traverse_detection.h"
#include "corvane/routines/traverse_report.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"
#include "platform/color.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr DialogId kSetupLayout{2148};
constexpr DialogId kAngleLayout{2146};
constexpr DialogId kCompassLayout{2147};
constexpr DialogId kSolveLayout{2149};
constexpr DialogId kPickLayout{21384};

constexpr ControlId kPoints{488};
constexpr ControlId kPick{3990};
constexpr ControlId kAdjustAngles{1563};
constexpr ControlId kAdjustByCompass{510};
constexpr ControlId kAdjustElevations{691};
constexpr ControlId kElevationsNeedCompass{3991};
constexpr ControlId kClosingAngle{690};
constexpr ControlId kCloseOnFirst{1564};
constexpr ControlId kCloseOnKnown{1565};
constexpr ControlId kKnownLocation{692};
constexpr ControlId kResults{1187};
constexpr ControlId kTraverseList{539};
constexpr ControlId kPlanMap{1158};
constexpr ControlId kProfileMap{1159};
constexpr ColorRef kPreviewColour = MakeColor(255, 0, 0);
constexpr int kPreviewWidth = 2;

constexpr TextId kTitle{2077};
constexpr TextId kProtectedAndAveraged{6680};
constexpr TextId kProtected{6681};
constexpr TextId kAveraged{6682};
constexpr TextId kUnoccupied{6685};
constexpr TextId kNoAdjustment{1217};
constexpr TextId kCurvedTraverse{2489};
constexpr TextId kTooFewLegsForAngles{2641};
constexpr TextId kTooFewLegs{2958};
constexpr TextId kClosesOnItself{2076};
constexpr TextId kPointWithoutElevation{3904};
constexpr TextId kKnownWithoutElevation{3321};
constexpr TextId kFirstWithoutElevation{1898};
constexpr TextId kLastWithoutElevation{3262};
constexpr TextId kCannotAdjust{2957};
constexpr TextId kGoBackAndCheck{2488};
constexpr TextId kStoreNow{1115};
constexpr TextId kClose{2812};
constexpr TextId kPerfectClosure{1897};
constexpr TextId kChooseTraverse{7685};

constexpr int kMostNamesListed = 5;
constexpr qsizetype kLongestPickText = 32;
constexpr int kMostPickNames = 9;
constexpr double kClosedWithin = 1e-7;

/// A point that a traverse adjustment must not move: on the control layer, or one that a site calibration uses.
constexpr PointUses kProtectedUses = PointUse::ControlLayer | PointUse::CalibrationHorizontal |
                                     PointUse::CalibrationVertical | PointUse::CalibrationPoint |
                                     PointUses::fromInt(0x40000) | PointUses::fromInt(0x80000);

/// The first five names, then "...".
class NameList {
 public:
  // The dots are added as an entry of their own, so six or more names read "A, B, C, D, E, ...".
  // Later names are counted but not kept.
  void Add(const QString& name) {
    if (++m_count <= kMostNamesListed) {
      m_names += name;
    } else if (m_count == kMostNamesListed + 1) {
      m_names += "...";
    }
  }
  [[nodiscard]] bool IsEmpty() const { return m_count == 0; }
  [[nodiscard]] QString Text() const { return m_names.join(", "); }

 private:
  QStringList m_names;
  int m_count = 0;
};

// A point whose horizontal source is not a keyed-in point record counts as not averaged.
bool IsAveraged(const CPointRecord& point) {
  const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(point.GetHorizontalSourceRecord());
  return keyin && keyin->m_classification == PointClassification::Averaged;
}

// Shortens the station names to fit a list row. Ten short names are shown in full, because the
// tenth is the last; of eleven, nine are shown and then ", ...". The length is tested before a
// name is added, so the text can run past the limit by one name.
QString PickText(const CPolyRecord& traverse) {
  QStringList names;
  int position = 0;
  int count = 0;
  QString text;
  const int last = traverse.GetPointCount() - 1;
  while (const CPointRecord* point = traverse.GetNextPoint(position)) {
    const bool isLast = count == last;
    if ((count >= kMostPickNames && !isLast) || text.size() > kLongestPickText) return text + ", ...";
    text += (count++ ? ", " : "") + point->GetName();
  }
  return text;
}

// Serves as the key by which the angle page recognises a traverse: the same names in the same
// order count as the same traverse.
QString PointNames(const CPolyRecord& traverse) {
  QStringList names;
  int position = 0;
  while (const CPointRecord* point = traverse.GetNextPoint(position)) names += point->GetName();
  return names.join(',');
}

}  // namespace

CTraverseAdjustSetup::CTraverseAdjustSetup(CTraverseAdjustWizard& wizard)
    : CWizardCEPage(kSetupLayout), m_wizard(wizard) {
  OnClick(kPick, &CTraverseAdjustSetup::PickDetectedTraverse);
  OnClick(kAdjustByCompass, &CTraverseAdjustSetup::OfferElevations);
  // The surveyor is asked here, but the setups end only when the adjustment is stored: a traverse refused further on,
  // or a wizard left with Back or Cancel, leaves the instrument set up as it was.
  m_traverseRow.m_bCheckLinePoints = false;
}

void CTraverseAdjustSetup::DoDataExchange(CDataExchange& dx) {
  DDX_CompoundLine(dx, kPoints, m_traverseRow, m_traverse);
  if (dx.IsSaving()) {
    // Asked after the row's exchange, so the question is about the line just read from the
    // controls, and not asked at all when the controls are being loaded. No answer fails the
    // exchange at the points row.
    const std::optional<SetupsToClear> setups = AskPolylinePointsChange(m_traverse);
    if (!setups) {
      dx.PrepareCtrl(kPoints);
      dx.Fail();
    }
    m_setupsToEnd = setups.value_or(SetupsToClear{});
  }
  DDX_Check(dx, kAdjustAngles, m_adjustAngles);
  DDX_Check(dx, kAdjustByCompass, m_adjustByCompass);
  DDX_Check(dx, kAdjustElevations, m_adjustElevations);
}

bool CTraverseAdjustSetup::IsPageAvailable(bool /*forward*/) {
  OfferElevations();
  return true;
}

// Reads the button itself, since m_adjustByCompass changes only with the next data exchange.
// Called on each click and on arrival, to keep the two controls in step.
void CTraverseAdjustSetup::OfferElevations() {
  const bool compass = IsDlgButtonChecked(kAdjustByCompass);
  EnableDlgItem(kAdjustElevations, compass);
  // Says why the elevations cannot be chosen, rather than leave them greyed without a word.
  ShowDlgItem(kElevationsNeedCompass, !compass);
}

void CTraverseAdjustSetup::PickDetectedTraverse() {
  CTraverseAdjustPickTraverse pick(m_wizard.m_job);
  if (pick.DoModal() != DialogResult::Ok || !pick.GetChosenPolyline()) return;
  // A copy of its own: the line the page held may be a stored polyline, which the pick must not overwrite.
  CPolyRecord copy(PolyStorage::Temporary);
  // The picked polyline belongs to the dialog, which is destroyed when this method returns, so the
  // segments must be copied before then.
  copy.CopySegmentsFrom(*pick.GetChosenPolyline(), /*copyIdentity=*/false);
  m_traverse.ShareData(copy);
  m_traverseRow.SetLine(m_traverse);
}

// UpdateData comes first because the checks below read the members it fills. The wizard's fields
// are written only after the last check, so a refusal leaves them as they were.
PageChoice CTraverseAdjustSetup::OnWizardNext() {
  if (!UpdateData() || !ValidateTraversePoints(m_traverse)) return kStayOnPage;
  if (!m_adjustAngles && !m_adjustByCompass) {
    MessageBoxById(kNoAdjustment);
    FocusDlgItem(kAdjustAngles);
    return kStayOnPage;
  }
  if (!CheckTraverseShape(m_traverse)) return kStayOnPage;
  m_wizard.m_traverse.ShareData(m_traverse);
  m_wizard.m_adjustElevations = m_adjustElevations;
  m_wizard.m_adjustAngles = m_adjustAngles;
  m_wizard.m_adjustByCompass = m_adjustByCompass;
  m_wizard.m_setupsToEnd = m_setupsToEnd;
  return kAdjacentPage;
}

bool CTraverseAdjustSetup::ValidateTraversePoints(const CPolyRecord& traverse) {
  const DbIdList occupied = JobRecordLinks(m_wizard.m_job.Document()).GetOccupiedPointIds();
  NameList unoccupied;
  NameList protectedPoints;
  NameList averaged;
  const int last = traverse.GetPointCount() - 1;
  int position = 0;
  for (int index = 0; const CPointRecord* point = traverse.GetNextPoint(position); ++index) {
    if (index < last && std::ranges::find(occupied, point->GetMetaDataId()) == occupied.end()) {
      unoccupied.Add(point->GetName());
    }
    // The first point keeps its position, and so does the end of a loop, which is that point again.
    if (index == 0 || (index == last && point == traverse.GetFirstPoint())) continue;
    // The two tests are independent: a point that is both protected and averaged is named in both
    // lists.
    if (GetPointDisplayFlags(*point) & kProtectedUses) protectedPoints.Add(point->GetName());
    if (IsAveraged(*point)) averaged.Add(point->GetName());
  }
  if (unoccupied.IsEmpty() && protectedPoints.IsEmpty() && averaged.IsEmpty()) return true;

  QString message;
  // Protected and averaged points share one text when both occur. Unoccupied points follow on a
  // line of their own, or make up the whole message when there is nothing else.
  if (!protectedPoints.IsEmpty() && !averaged.IsEmpty()) {
    message = FormatResourceStringValue(kProtectedAndAveraged, protectedPoints.Text(), averaged.Text());
  } else if (!protectedPoints.IsEmpty()) {
    message = FormatResourceStringValue(kProtected, protectedPoints.Text());
  } else if (!averaged.IsEmpty()) {
    message = FormatResourceStringValue(kAveraged, averaged.Text());
  }
  if (!unoccupied.IsEmpty()) {
    if (!message.isEmpty()) message += '\n';
    message += FormatResourceStringValue(kUnoccupied, unoccupied.Text());
  }
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxTextType(message, MessageStyle::Error);
  return false;
}

// Reports the first reason found, in the order of the tests. The leg count also turns away an
// empty line or a single point, so the later pages can rely on a first and an end point.
bool CTraverseAdjustSetup::CheckTraverseShape(const CPolyRecord& traverse) {
  const int legs = traverse.GetPointCount() - 1;
  TextId refusal;
  if (traverse.HasCurves()) {
    refusal = kCurvedTraverse;
  } else if (legs < (m_adjustAngles ? 3 : 1)) {
    refusal = m_adjustAngles ? kTooFewLegsForAngles : kTooFewLegs;
  } else if (traverse.GetFirstPoint() == traverse.GetLastPoint() &&
             !FindClosingShot(m_wizard.m_job.Document(), traverse)) {
    // A line that returns to its own first point has no gap between its ends to measure, so it
    // needs a closing shot in the job.
    refusal = kClosesOnItself;
  } else if (m_adjustElevations) {
    int position = 0;
    while (const CPointRecord* point = traverse.GetNextPoint(position)) {
      if (!point->GetGridLocation().HasElevation()) refusal = kPointWithoutElevation;
    }
  }
  // A refusal that no branch has set tests as false, which means the traverse is accepted.
  if (!refusal) return true;
  MessageBoxById(refusal);
  return false;
}

CTraverseAdjustAngle::CTraverseAdjustAngle(CTraverseAdjustWizard& wizard)
    : CWizardCEPage(kAngleLayout), m_wizard(wizard) {}

void CTraverseAdjustAngle::DoDataExchange(CDataExchange& dx) {
  DDX_CompoundDouble(dx, kClosingAngle, m_angleRow, m_closingAngle);
}

// Returns false to leave the page out when no angle adjustment was chosen.
bool CTraverseAdjustAngle::IsPageAvailable(bool forward) {
  if (!m_wizard.m_adjustAngles) return false;
  // A loop that was measured back onto its start, with the first setup's backsight read again there, gives its
  // closing angle: it is offered once for each traverse, and what the surveyor types then stays.
  const QString traverse = PointNames(m_wizard.m_traverse);
  if (forward && traverse != m_offeredFor) {
    // Noted before the search, so a traverse without a measured angle is not searched again on the
    // next arrival. Going back and changing 1, 2, 3, 1 to 1, 2, 4, 1 changes the key and brings a
    // new offer.
    m_offeredFor = traverse;
    if (const std::optional<double> measured =
            FindMeasuredClosingAngle(m_wizard.m_job.Document(), m_wizard.m_traverse)) {
      m_closingAngle = *measured;
      // Puts the offered angle into the row; otherwise UpdateData on Next would read the row's old
      // value back over it.
      LoadControls();
    }
  }
  return true;
}

PageChoice CTraverseAdjustAngle::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  m_wizard.m_closingAngle = m_closingAngle;
  return kAdjacentPage;
}

CTraverseAdjustCompass::CTraverseAdjustCompass(CTraverseAdjustWizard& wizard)
    : CWizardCEPage(kCompassLayout), m_wizard(wizard) {
  OnClick(kCloseOnFirst, &CTraverseAdjustCompass::EnableKnownLocation);
  OnClick(kCloseOnKnown, &CTraverseAdjustCompass::EnableKnownLocation);
}

void CTraverseAdjustCompass::DoDataExchange(CDataExchange& dx) {
  // The radio group is stored as an index: 0 closes on the first point, 1 on the known location.
  // OnWizardNext relies on this order.
  DDX_Radio(dx, kCloseOnFirst, m_closeOn);
  DDX_CompoundLocation(dx, kKnownLocation, m_locationRow, m_location);
}

// Looks at the button rather than m_closeOn, which still holds the old choice until the next
// exchange.
void CTraverseAdjustCompass::EnableKnownLocation() {
  EnableDlgItem(kKnownLocation, !IsDlgButtonChecked(kCloseOnFirst));
}

bool CTraverseAdjustCompass::IsPageAvailable(bool /*forward*/) {
  EnableKnownLocation();
  return m_wizard.m_adjustByCompass;
}

PageChoice CTraverseAdjustCompass::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  m_wizard.m_closeOnKnownLocation = m_closeOn == 1;
  m_wizard.m_knownClosingLocation = m_location;
  // A known location without a height is accepted until elevations are to be adjusted. Then both
  // sides of the closure need one: the location closed on, whether known or the first vertex, and
  // the end of the traverse.
  if (m_wizard.m_adjustElevations) {
    const CPolyRecord& traverse = m_wizard.m_traverse;
    TextId refusal;
    if (m_wizard.m_closeOnKnownLocation && !m_location.HasElevation()) {
      refusal = kKnownWithoutElevation;
    } else if (!m_wizard.m_closeOnKnownLocation && !traverse.GetVertexLocation(0).HasElevation()) {
      refusal = kFirstWithoutElevation;
    } else if (!traverse.GetEndLocation().HasElevation()) {
      refusal = kLastWithoutElevation;
    }
    if (refusal) {
      MessageBoxById(refusal);
      return kStayOnPage;
    }
  }
  return kAdjacentPage;
}

CTraverseAdjustSolve::CTraverseAdjustSolve(CTraverseAdjustWizard& wizard)
    : CWizardCEPage(kSolveLayout), m_wizard(wizard) {}

void CTraverseAdjustSolve::DoDataExchange(CDataExchange& dx) {
  DDX_ResultList(dx, kResults, m_list);
}

// After the store the page returns at once, so the report of what was stored is not wiped and no
// preview runs on the adjusted points.
bool CTraverseAdjustSolve::IsPageAvailable(bool /*forward*/) {
  if (m_stored) return true;
  // Each arrival shows a fresh preview, so a failure is not read beside the report of an earlier one.
  m_list.DeleteAllLines();
  if (!m_wizard.RunAdjustment(false)) {
    m_list.AddBlankLine();
    m_list.AddLine(kCannotAdjust);
    m_list.AddLine(kGoBackAndCheck);
  }
  return true;
}

// True lets the wizard close. The first press asks, stores and returns false, so the wizard stays
// open on the report; the next press finds m_stored set and closes it. A "no" or a failed store
// also returns false, but leaves m_stored unset, so Finish can be pressed again.
bool CTraverseAdjustSolve::OnWizardFinish() {
  if (m_stored) return true;
  if (MessageBoxByIdType(kStoreNow, MessageStyle::YesNo) != DialogResult::Yes) return false;
  // The setups that the surveyor let go end as the stations move, and not before.
  ClearSetups(m_wizard.m_job.Document().GetCurrentSetup(), m_wizard.m_setupsToEnd);
  if (!m_wizard.RunAdjustment(true)) return false;
  // The surveyor reads what was stored, and closes the wizard with the same button.
  m_stored = true;
  ShowDlgItem(kIdWizardBack, false);
  SetDlgItemText(kIdWizardFinish, kClose);
  return false;
}

// The pages are members added by reference, in the order they are shown. m_job is declared ahead
// of m_adjustment, which takes its document while it is being constructed.
CTraverseAdjustWizard::CTraverseAdjustWizard(const JobHandle& job) : m_job(job) {
  SetTitle(LoadResourceString(kTitle));
  ShowCancelButton();
  for (CWizardCEPage* page :
       std::initializer_list<CWizardCEPage*>{&m_setupPage, &m_anglePage, &m_compassPage, &m_solvePage}) {
    AddPage(*page);
  }
}

// Copies every field on each run, so changes made after going back reach the next preview and the
// store alike.
bool CTraverseAdjustWizard::RunAdjustment(bool store) {
  m_adjustment.m_traverse = &m_traverse;
  m_adjustment.m_adjustAngles = m_adjustAngles;
  m_adjustment.m_adjustByCompass = m_adjustByCompass;
  m_adjustment.m_adjustElevations = m_adjustElevations;
  m_adjustment.m_closingAngle = m_closingAngle;
  m_adjustment.m_closeOnKnownLocation = m_closeOnKnownLocation;
  m_adjustment.m_knownClosingLocation = m_knownClosingLocation;
  CResultListControl& list = m_solvePage.GetList();
  // The list is captured by reference. It belongs to m_solvePage, which is declared before
  // m_adjustment and so outlives this callback.
  m_adjustment.m_report = [&list](const CTraverseAdjustment& run) { return WriteTraverseReport(run, list); };
  return store ? m_adjustment.Store() : m_adjustment.Preview();
}

CTraverseAdjustPickTraverse::CTraverseAdjustPickTraverse(const JobHandle& job)
    : CDialogCE(kPickLayout),
      m_job(job),
      m_planMap(std::make_unique<CMiniPreviewMapCtrl>()),
      m_profileMap(std::make_unique<CMiniPreviewMapCtrl>()) {
  ShowOkCancelButtons();
  OnNotify(kTraverseList, Notification::DoubleClick, &CTraverseAdjustPickTraverse::OnOK);
  OnSelect(kTraverseList, &CTraverseAdjustPickTraverse::ShowPreview);
}

// The window goes first, while the two map controls attached to it still exist. Defined here
// because the header only declares the map class, and unique_ptr needs the full type to delete it.
CTraverseAdjustPickTraverse::~CTraverseAdjustPickTraverse() {
  DestroyWindow();
}

void CTraverseAdjustPickTraverse::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kPlanMap, *m_planMap);
  DDX_Control(dx, kProfileMap, *m_profileMap);
}

void CTraverseAdjustPickTraverse::ShowPreview() {
  const int row = Item<CEasyListCtrl>(kTraverseList).GetSelectedItem();
  for (CMiniPreviewMapCtrl* map : {m_planMap.get(), m_profileMap.get()}) {
    map->ClearPreviewAndRedraw(true);
    // Continues rather than returns, so that with no row selected the second map is cleared as
    // well.
    if (row < 0 || row >= static_cast<int>(m_traverses.size())) continue;
    map->AddPreviewSet(*m_traverses[row].m_polyline, kPreviewColour, kPreviewWidth);
    map->ZoomToPreviewExtents(true);
  }
}

void CTraverseAdjustPickTraverse::OnInitDialog() {
  CDialogCE::OnInitDialog();
  m_traverses = DetectTraverses(m_job.Document());
  auto& list = Item<CEasyListCtrl>(kTraverseList);
  // Rows are added in the order of m_traverses; ShowPreview and OnOK use the selected row as an
  // index into it, so the list must not be sorted on its own.
  for (const CDetectedTraverse& traverse : m_traverses) {
    const CPolyRecord& line = *traverse.m_polyline;
    // A loop ends on its first point, and closes as its closing shot measured it.
    const bool closes = line.GetFirstPoint() == line.GetLastPoint()
                            ? std::isinf(traverse.m_precisionRatio)
                            : line.GetVertexLocation(0).HorizontalDistanceTo(line.GetEndLocation()) < kClosedWithin;
    // The ends of a loop are one point and would measure as no distance apart, so a loop is judged
    // by its infinite ratio instead. Otherwise the fraction is dropped: a ratio of 12345.9 reads
    // "1:12345".
    const QString precision =
        closes ? LoadResourceString(kPerfectClosure)
               : Format("1:%ld", static_cast<long>(static_cast<std::int64_t>(traverse.m_precisionRatio)));
    list.AddRow({PickText(line), precision});
  }
  m_profileMap->LinkToDocumentScale(false);
  if (!m_traverses.empty()) list.SelectItem(0);
  // Called directly so that the maps are also set up when no traverse was found.
  ShowPreview();
}

void CTraverseAdjustPickTraverse::OnOK() {
  const int row = Item<CEasyListCtrl>(kTraverseList).GetSelectedItem();
  if (row < 0 || row >= static_cast<int>(m_traverses.size())) {
    MessageBoxById(kChooseTraverse);
    return;
  }
  // Points into m_traverses, which is filled once when the dialog opens, so the pointer holds
  // until the dialog is destroyed.
  m_chosen = m_traverses[row].m_polyline.get();
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
