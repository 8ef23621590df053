/*
 * Links the routine pages to the solution dialog that holds them, and builds its results and map
 * tabs. A page looks its dialog up through its screen at each use, so the lookup can give null and
 * the methods test for that. The list and the map are found by asking the routine for their place
 * first and turning to the dialog's tab only when the place says so. Requests to show a point, and
 * taps on the map, arrive as messages.
 */
#include "corvane/routines/ui/solution_input.h"

#include "corvane/curves/ui/alignment_editor.h"
#include "corvane/editors/ui/point_details_dialog.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr DialogId kResultsLayout{163};
constexpr DialogId kMapLayout{1873};
constexpr ControlId kMap{578};
constexpr TextId kMapTabTitle{3488};
constexpr ControlId kResultList{1187};
constexpr TextId kInputTabTitle{1232};
constexpr TextId kResultsTabTitle{1944};

/// From a point row: show this point on your map. wParam is the point record.
constexpr MessageId kMsgShowPointOnMap{0x8005};

}  // namespace

CSolutionTabPage::CSolutionTabPage(DialogId layout, Window* owner) : CEasyTabPage(layout, owner) {
  SetLogUsage(false);
}

// The cast is to the general dialog class, so OK also closes a dialog that is not a
// `CSolutionDialog`.
void CSolutionTabPage::OnOK() {
  if (auto* dialog = dynamic_cast<CDialogCE*>(GetScreen())) dialog->CloseDialog(DialogResult::Ok);
}

CSolutionInput::CSolutionInput(DialogId layout, Window* owner) : CSolutionTabPage(layout, owner) {
  OnMessage(kMsgShowPointOnMap, [this](Param point, Param) { return OnShowPointOnMap(point.As<CPointRecord*>()); });
}

CSolutionInput::~CSolutionInput() = default;

QString CSolutionInput::GetTabTitle() const {
  return LoadResourceString(kInputTabTitle);
}

CSolutionDialog* CSolutionInput::GetSolutionDialog() const {
  return dynamic_cast<CSolutionDialog*>(GetScreen());
}

CResultListControl* CSolutionInput::GetResultList() {
  const PagePlace<CResultListControl> place = GetOwnResultList();
  // Covers two cases: a control of the page is returned as it is, and `None` holds a null control,
  // which tells the routine that it has no list.
  if (!place.IsTab()) return place.m_control;
  CSolutionDialog* dialog = GetSolutionDialog();
  return dialog ? &dialog->GetTabs().GetResultsPage().GetList() : nullptr;
}

CPreviewMapCtrl* CSolutionInput::GetMapCtrl() {
  const PagePlace<CPreviewMapCtrl> place = GetOwnMapCtrl();
  if (!place.IsTab()) return place.m_control;
  CSolutionDialog* dialog = GetSolutionDialog();
  return dialog ? &dialog->GetTabs().GetMapPage().GetMap() : nullptr;
}

void CSolutionInput::EndSolution(DialogResult result) {
  if (CSolutionDialog* dialog = GetSolutionDialog()) dialog->CloseDialog(result);
}

// The dialog reads this flag in its `OnInitDialog`, so a page has to call this before the dialog
// opens, for instance in its constructor. The same holds for the settings button.
void CSolutionInput::ShowOkCancelButtons() {
  m_okShown = true;
  CSolutionTabPage::ShowOkCancelButtons();
}

void CSolutionInput::ShowSettingsButton() {
  m_settingsShown = true;
  CSolutionTabPage::ShowSettingsButton();
}

// The map is centred before it is brought forward. A map on the page itself gets the focus instead
// of a tab change.
bool CSolutionInput::OnShowPointOnMap(const CPointRecord* point) {
  CPreviewMapCtrl* map = GetMapCtrl();
  if (!point || !map) return false;
  map->CentreOnPoint(point);
  if (CSolutionDialog* dialog = GetSolutionDialog()) dialog->ShowResultsOrMap(CSolutionDialog::Forward::Map);
  return true;
}

// The flag is kept for `CSolutionDialog::AddPages`, which applies it to the map tab; a map that
// already has its window gets the tool at once.
void CSolutionInput::OfferMapSnapping() {
  m_offersMapSnapping = true;
  CPreviewMapCtrl* map = GetMapCtrl();
  if (map && map->IsWindow()) map->SetOfferSnapping(true);
}

void CSolutionInput::OnCancel() {
  if (CSolutionDialog* dialog = GetSolutionDialog()) dialog->SendCommand(kIdCancel);
}

CSolutionList::CSolutionList() : CSolutionTabPage(kResultsLayout), m_list(std::make_unique<CResultListControl>()) {}

// Defined here because the header only declares `CResultListControl`, and `unique_ptr` needs the
// complete type to delete it.
CSolutionList::~CSolutionList() = default;

QString CSolutionList::GetTabTitle() const {
  return LoadResourceString(kResultsTabTitle);
}

void CSolutionList::DoDataExchange(CDataExchange& dx) {
  DDX_ResultList(dx, kResultList, *m_list);
}

CSolutionView::CSolutionView() : CSolutionTabPage(kMapLayout), m_map(std::make_unique<CPreviewMapCtrl>()) {
  // The notification's code decides what the record is: only after the check for a point may it be
  // cast to `CPointRecord`. Other codes are left unhandled.
  OnMessage(CMapCtrl::kMsgMapNotify, [](Param notify, Param) {
    const auto* picked = notify.As<const CMapCtrl::MapNotify*>();
    if (!picked) return false;
    if (picked->code == CMapCtrl::PickCode::Line) return OpenTappedLine(picked->record);
    if (picked->code != CMapCtrl::PickCode::Point) return false;
    // The page keeps no job of its own, so the details open on the job that is open now.
    CPointDetails details(JobHandle::OpenJob(), static_cast<CPointRecord*>(picked->record));
    details.DoModal();
    return true;
  });
}

CSolutionView::~CSolutionView() = default;

QString CSolutionView::GetTabTitle() const {
  return LoadResourceString(kMapTabTitle);
}

void CSolutionView::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kMap, *m_map);
}

}  // namespace corvane
