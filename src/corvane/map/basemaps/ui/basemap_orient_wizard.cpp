/*
 * Places a base map on the job from two pairs of matching positions: two points or corners picked
 * in the job, and the two places tapped for them on the base map. The base map carries a zeroed
 * transformation while places are tapped. Leaving the second location page computes the placement
 * and puts it on the base map, so that the accept page shows the result. Finishing copies that
 * placement into the record, and cancelling gives the base map back the transformation it had when
 * the wizard was built.
 */
#include "corvane/map/basemaps/ui/basemap_orient_wizard.h"

#include <cmath>
#include <numbers>

#include "corvane/jobdata/point_record.h"
#include "corvane/map/basemaps/basemap.h"
#include "corvane/map/basemaps/basemap_record.h"
#include "corvane/map/pick_mask.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr DialogId kJobPointsLayout{21043};
constexpr DialogId kFirstLocationLayout{21044};
constexpr DialogId kSecondLocationLayout{21049};
constexpr DialogId kAcceptLayout{21045};
constexpr ControlId kMap{474};

constexpr TextId kTitle{6383};
constexpr TextId kTapWhere{6329};
constexpr TextId kCornerText{6365};
constexpr TextId kPickTwo{6327};
constexpr TextId kJobPositionsCoincide{6328};
constexpr TextId kTapAPlace{6366};
constexpr TextId kPlacesCoincide{6367};
constexpr TextId kPickJobPoints{6330};
constexpr TextId kAcceptPlacement{6331};

/// Two picks at most, of points and corners.
constexpr std::uint32_t kJobPointsPickMask = 0x2000FFFF;
/// Locations, and nothing of the job.
constexpr std::uint32_t kLocationPickMask = 0x7000;
constexpr double kSamePlace = 0.001;

// A location without a position counts as coinciding, so one test refuses both missing and
// identical places. The limit itself is excluded: positions exactly kSamePlace apart are distinct.
bool Coincide(const CLocation& a, const CLocation& b) {
  return !a.HasPosition() || !b.HasPosition() || a.HorizontalDistanceTo(b) < kSamePlace;
}

// Angle in radians from the x axis, counter-clockwise, from -pi to pi. It means nothing for equal
// positions, so the callers test Coincide first.
double DirectionOf(const CLocation& from, const CLocation& to) {
  return std::atan2(to.y - from.y, to.x - from.x);
}

geometry::CAffine Unplaced() {
  geometry::CAffine none;
  none.SetToZero();
  return none;
}

void Refuse(TextId text) {
  framework::MessageBoxByIdType(text, framework::MessageStyle::Error);
}

}  // namespace

// Turns and shifts but never scales: the first pair matches exactly, the second only in direction.
// With job points (0, 0) and (0, 10) and taps (100, 100) and (120, 100), the turn is 3/2 pi, and
// the reverse matrix takes (0, 10) to (110, 100), not to the second tap.
std::optional<geometry::CAffine> ComputeBasemapPlacement(const CLocation& job1, const CLocation& job2,
                                                         const CLocation& tapped1, const CLocation& tapped2) {
  if (Coincide(job1, job2) || Coincide(tapped1, tapped2)) return std::nullopt;
  // The turn that takes the job's direction onto the base map's, counter-clockwise, reduced to 0 to 2 pi.
  double turn = std::fmod(DirectionOf(tapped1, tapped2) - DirectionOf(job1, job2), 2 * std::numbers::pi);
  // fmod keeps the sign of its first operand, so a difference of -pi/2 arrives here negative and
  // becomes 3/2 pi.
  if (turn < 0) turn += 2 * std::numbers::pi;
  const double c = std::cos(turn);
  const double s = std::sin(turn);
  // Back: the grid moved so that job1 lies on tapped1, then turned about it. Forward: the inverse.
  const geometry::Mat3x3 reverse{
      {c, -s, tapped1.x - (c * job1.x - s * job1.y), s, c, tapped1.y - (s * job1.x + c * job1.y), 0, 0, 1}};
  // The inverse of a pure turn is its transpose, hence the swapped signs of s; the shift is chosen
  // so that tapped1 lands on job1.
  const geometry::Mat3x3 forward{
      {c, s, job1.x - (c * tapped1.x + s * tapped1.y), -s, c, job1.y - (-s * tapped1.x + c * tapped1.y), 0, 0, 1}};
  geometry::CAffine placement;
  placement.SetToIdentity();
  placement.SetForward(forward);
  placement.SetReverse(reverse);
  return placement;
}

// The job points

CBasemapOrientChooseJobPointsPage::CBasemapOrientChooseJobPointsPage(CBasemapOrientWizard& wizard)
    : CBasemapOrientPage(kJobPointsLayout, wizard),
      m_map(CPlanMapCtrl::kPickPoints | CPlanMapCtrl::kPickCorners, true, true) {
  m_map.SetPickMask(kJobPointsPickMask);
}

void CBasemapOrientChooseJobPointsPage::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kMap, m_map);
}

bool CBasemapOrientChooseJobPointsPage::IsPageAvailable(bool forward) {
  SetInstruction(framework::LoadResourceString(kPickJobPoints));
  // Coming back from a later page keeps the view the surveyor left.
  if (forward && m_firstTime) m_map.ResetView();
  return true;
}

// A null location stands for an index out of range or an item that is neither a point nor a
// corner.
CLocation CBasemapOrientChooseJobPointsPage::GetItemLocation(int i) const {
  const CPlanSelectionList& items = m_map.GetPlanSelection();
  if (i < 0 || i >= items.GetCount()) return CLocation::InitNull();
  if (const auto* point = dynamic_cast<const CPlanSelection_Point*>(&items[i])) {
    return point->GetPoint()->GetGridLocation();
  }
  if (const auto* corner = dynamic_cast<const CPlanSelection_Corner*>(&items[i])) return corner->GetLocation();
  return CLocation::InitNull();
}

QString CBasemapOrientChooseJobPointsPage::GetItemText(int i) const {
  const CPlanSelectionList& items = m_map.GetPlanSelection();
  if (i < 0 || i >= items.GetCount()) return {};
  if (const auto* point = dynamic_cast<const CPlanSelection_Point*>(&items[i])) return point->GetPoint()->GetName();
  if (const auto* corner = dynamic_cast<const CPlanSelection_Corner*>(&items[i])) {
    return platform::Format(framework::LoadResourceString(kCornerText), corner->GetLine()->GetName(),
                            corner->GetIndex());
  }
  return {};
}

// The order of the selection matters from here on: item 0 is matched with the first tapped place
// and item 1 with the second.
PageChoice CBasemapOrientChooseJobPointsPage::OnWizardNext() {
  if (m_map.GetPlanSelection().GetCount() != 2) {
    Refuse(kPickTwo);
    return kStayOnPage;
  }
  if (Coincide(GetItemLocation(0), GetItemLocation(1))) {
    Refuse(kJobPositionsCoincide);
    return kStayOnPage;
  }
  return kAdjacentPage;
}

// The places on the base map

CBasemapOrientChooseLocationPage::CBasemapOrientChooseLocationPage(DialogId layout, CBasemapOrientWizard& wizard,
                                                                   int item)
    : CBasemapOrientPage(layout, wizard), m_item(item), m_map(choose_mode::kLocation) {
  m_map.SetPickMask(kLocationPickMask);
  // The job is hidden because the base map is not placed yet and its coordinates do not correspond
  // to the job's.
  m_map.SetShowJobData(false);
  OnMessage(CMapCtrl::kMsgMapNotify, [this](platform::Param notify, platform::Param) {
    const auto& pick = *notify.As<const CMapCtrl::MapNotify*>();
    // The handler takes location picks from this page's own map and ignores other notifications.
    if (pick.code == CMapCtrl::PickCode::Location && pick.map == &m_map) OnTapped(pick.east, pick.north);
    return 0;
  });
}

void CBasemapOrientChooseLocationPage::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kMap, m_map);
}

bool CBasemapOrientChooseLocationPage::IsPageAvailable(bool forward) {
  // Going back leaves the instruction, view and tapped place as they were. Going forward writes
  // the instruction again, since other job points may have been picked meanwhile.
  if (!forward) return true;
  SetInstruction(platform::Format(framework::LoadResourceString(kTapWhere), m_wizard.m_jobPoints.GetItemText(m_item)));
  if (m_firstTime) {
    m_wizard.ZoomToBasemap(m_map);
    // The first page zooms to the base map each time it is entered, the second only the first time.
    if (m_item == 1) m_firstTime = false;
  }
  return true;
}

void CBasemapOrientChooseLocationPage::OnTapped(double east, double north) {
  // The list is replaced, not extended, so a later tap moves the mark and just the last place
  // counts.
  m_map.m_chosenLocations = {CPoint2D(east, north)};
  m_map.update();
  m_tapped = CLocation(east, north);
}

PageChoice CBasemapOrientChooseLocationPage::OnWizardNext() {
  if (!m_tapped.HasPosition()) {
    Refuse(kTapAPlace);
    return kStayOnPage;
  }
  // The second page alone can compare both taps. A first place changed after going back is tested
  // again, because the way to the accept page leads through here.
  if (m_item == 1) {
    if (Coincide(m_wizard.m_firstLocation.GetTapped(), m_tapped)) {
      Refuse(kPlacesCoincide);
      return kStayOnPage;
    }
    // This must run before the accept page opens, which zooms to the base map where the new
    // placement puts it.
    m_wizard.ComputeTransform();
  }
  return kAdjacentPage;
}

// Accepting

CBasemapOrientAcceptPage::CBasemapOrientAcceptPage(CBasemapOrientWizard& wizard)
    : CBasemapOrientPage(kAcceptLayout, wizard), m_map(true) {}

void CBasemapOrientAcceptPage::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kMap, m_map);
}

bool CBasemapOrientAcceptPage::IsPageAvailable(bool forward) {
  SetInstruction(framework::LoadResourceString(kAcceptPlacement));
  if (forward) {
    m_map.RedrawAll();
    m_wizard.ZoomToBasemap(m_map);
  }
  return true;
}

PageChoice CBasemapOrientAcceptPage::OnWizardBack() {
  // The places are tapped in the base map's own coordinates, so the trial placement has to go
  // before the location page is shown again.
  m_wizard.m_basemap.SetTransformation(Unplaced());
  return CBasemapOrientPage::OnWizardBack();
}

bool CBasemapOrientAcceptPage::OnWizardFinish() {
  // The base map already carries the computed placement, so just the record is set here, if there
  // is one. Writing it to the job is left to the caller, as CBaseMapListDlg::OnOrient does after
  // the wizard closes.
  if (m_wizard.m_record && m_wizard.m_record->GetType() == RecordKind::Basemap) {
    m_wizard.m_record->SetOrientation(m_wizard.m_computed);
  }
  return true;
}

// The wizard

CBasemapOrientWizard::CBasemapOrientWizard(CBasemap& basemap, CBasemapRecord* record, Window* owner)
    : CWizardCE(owner),
      m_jobPoints(*this),
      m_firstLocation(kFirstLocationLayout, *this, 0),
      m_secondLocation(kSecondLocationLayout, *this, 1),
      m_accept(*this),
      m_basemap(basemap),
      m_record(record),
      m_saved(basemap.GetTransformation()) {
  SetTitle(framework::LoadResourceString(kTitle));
  // The order of adding is the order of the steps, which kAdjacentPage relies on.
  for (CWizardCEPage* page :
       std::initializer_list<CWizardCEPage*>{&m_jobPoints, &m_firstLocation, &m_secondLocation, &m_accept}) {
    AddPage(*page);
  }
  // m_saved was taken from the base map in the initialisers; after this line the earlier
  // transformation exists only there.
  m_basemap.SetTransformation(Unplaced());
}

bool CBasemapOrientWizard::QueryCancel() {
  m_basemap.SetTransformation(m_saved);
  return CWizardCE::QueryCancel();
}

void CBasemapOrientWizard::ZoomToBasemap(CMapCtrl& map) const {
  map.ZoomToLayer(m_basemap.GetId());
}

void CBasemapOrientWizard::ComputeTransform() {
  m_accept.GetMap().ClearPreviewAndRedraw(true);
  if (const std::optional<geometry::CAffine> placement =
          ComputeBasemapPlacement(m_jobPoints.GetItemLocation(0), m_jobPoints.GetItemLocation(1),
                                  m_firstLocation.GetTapped(), m_secondLocation.GetTapped())) {
    // The pages have refused missing and coinciding positions by now, so a placement is expected.
    // Without one, m_computed would keep its previous value and still be set below.
    m_computed = *placement;
  }
  m_basemap.SetTransformation(m_computed);
}

}  // namespace corvane
