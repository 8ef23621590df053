/*
 * Shows the instrument's shot beside the catch-point display and can store that shot as a
 * sideshot. One template does this for two instrument pages, CGunStakingWizardPage and
 * CRemoteStakingWizardPage, and works on the same m_data as the solver. Tracked positions only
 * move the rod on the views. Going on, finishing and opening the results need HasStakedPosition,
 * while a sideshot needs a measured distance but no solution.
 */
#include "corvane/stakeout/ui/slope/point_slope_gun.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/map/ui/map_button.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/setup/current_setup.h"
#include "corvane/stakeout/ui/slope/point_slope_results.h"
#include "corvane/stakeout/ui/slope/point_slope_wizard.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/precise_timer.h"

namespace corvane {
namespace {

constexpr ControlId kElevation{911};
constexpr ControlId kStoreSideshot{1191};
constexpr ControlId kResults{1187};
constexpr TextId kNoStakedPosition{2505};
constexpr TextId kNoSideshotDistance{2838};
constexpr TextId kSideshotCaption{3600};
constexpr IconId kTrackedRodIcon{297};

/// The shot's readouts shown with the values view only.
constexpr ControlId kShotReadouts[] = {ControlId{1320}, ControlId{1321}, ControlId{1322},
                                       ControlId{924},  ControlId{880},  ControlId{925}};

constexpr double kNoDistance = 0.001;

const QString kNoValue = QStringLiteral("---");

// An unset distance and a zero one both count as no shot.
bool HasDistance(const CShotData& shot) {
  return IsSet(shot.m_reducedSlopeDistance) && shot.m_reducedSlopeDistance > 0;
}

}  // namespace

CPointSlopeStakingGunBaseClass::CPointSlopeStakingGunBaseClass(CWizardCEPage& page, PointSlopeValues& values)
    : CPointSlopeStakingBaseClass(page), m_data(values) {}

// Asks for a shot with a distance, a three-dimensional position and a solved catch point; if one
// is missing, the surveyor cannot go on.
bool CPointSlopeStakingGunBaseClass::HasStakedPosition() const {
  const PointSlopeValues& values = m_data.Values();
  return HasDistance(values.m_shotData) && values.m_currentPosition.HasPosition3D() && values.m_solutionValid;
}

// Members of InstrumentPage need this-> or the class name, since a template does not look into a
// base that depends on its parameter. Those of CPointSlopeStakingGunBaseClass are found without
// it.
template <class InstrumentPage>
PointSlopeMeasuringPage<InstrumentPage>::PointSlopeMeasuringPage(DialogId layout,
                                                                 CPointSlopeStakingWizardBaseClass& wizard)
    : InstrumentPage(layout), CPointSlopeStakingGunBaseClass(*this, wizard.m_values), m_wizard(wizard) {
  this->OnClick(kStoreSideshot, [this] { StoreSideshot(); });
  this->OnClick(kResults, [this] { OpenResults(); });
  this->OnMessage(kMsgOptionChanged, [this](Param item, Param control) {
    // A new side is solved without reading the target again.
    const bool held = std::exchange(this->m_holdTargetExchange, true);
    const bool handled = OnSelectorChanged(item.As<int>(), control.As<ControlId>());
    // Puts back the earlier value instead of false, so a hold that was already in force outlives
    // the notification.
    this->m_holdTargetExchange = held;
    return handled;
  });
}

template <class InstrumentPage>
void PointSlopeMeasuringPage<InstrumentPage>::DoDataExchange(CDataExchange& dx) {
  ExchangeDisplayControls(dx);
  InstrumentPage::DoDataExchange(dx);
  DDX_Text(dx, kElevation, m_elevationText);
  // Until this is set OnSelectorChanged ignores selector notifications, so it comes after the
  // binding.
  m_controlsBound = true;
}

template <class InstrumentPage>
void PointSlopeMeasuringPage<InstrumentPage>::OnTrackingPosition(const CLocation& location, const CShotData&) {
  TakeTrackedPosition(location);
}

template <class InstrumentPage>
void PointSlopeMeasuringPage<InstrumentPage>::ResetDisplay() {
  this->ResetStatus();
  ResetReadouts();
  m_data.Reset();
  m_elevationText = kNoValue;
}

// Empties the data, then formats the texts from it, and only then writes the controls and redraws;
// another order would leave old values on the screen.
template <class InstrumentPage>
void PointSlopeMeasuringPage<InstrumentPage>::ClearShot() {
  ResetDisplay();
  UpdateMeasurementReadout();
  ShowReadouts();
  ShowMeasurementReadout();
  ShowCurrentView();
  RefreshView();
}

template <class InstrumentPage>
void PointSlopeMeasuringPage<InstrumentPage>::UpdateMeasurementReadout() {
  const CShotData& shot = m_data.Values().m_shotData;
  const CLocation& rod = m_data.Values().m_currentPosition;
  // The elevation needs both a distance of at least kNoDistance and a three-dimensional rod
  // position. A distance of 0.0004 shows ---, while one of 12.5 shows the elevation.
  const bool measured = IsSet(shot.m_reducedSlopeDistance) && std::abs(shot.m_reducedSlopeDistance) >= kNoDistance;
  m_elevationText = measured && rod.HasPosition3D() ? FormatElevation(rod.z) : kNoValue;
  this->FormatShotValues();
}

template <class InstrumentPage>
void PointSlopeMeasuringPage<InstrumentPage>::ShowMeasurementReadout() {
  if (!this->IsWindow()) return;
  this->ShowShotValues();
  this->SetDlgItemText(kElevation, m_elevationText);
}

template <class InstrumentPage>
void PointSlopeMeasuringPage<InstrumentPage>::DrawPlanExtras(CMiniPreviewMapCtrl& map) {
  DrawStationSetupOnMap(map, true);
}

template <class InstrumentPage>
IconId PointSlopeMeasuringPage<InstrumentPage>::GetTrackedSymbol() const {
  return kTrackedRodIcon;
}

template <class InstrumentPage>
void PointSlopeMeasuringPage<InstrumentPage>::ShowView(View view) {
  // The base switches the maps and the frame; the shot's readouts follow the values view here.
  CPointSlopeStakingBaseClass::ShowView(view);
  for (const ControlId id : kShotReadouts) this->ShowDlgItem(id, view == View::Values);
}

template <class InstrumentPage>
bool PointSlopeMeasuringPage<InstrumentPage>::CanFinishPage() {
  if (HasStakedPosition()) return true;
  MessageBoxById(kNoStakedPosition);
  return false;
}

template <class InstrumentPage>
bool PointSlopeMeasuringPage<InstrumentPage>::CanActivatePage(bool forward) {
  return this->AskToKeepShotAfterHeightChange(forward);
}

template <class InstrumentPage>
bool PointSlopeMeasuringPage<InstrumentPage>::IsPageAvailable(bool forward) {
  return InstrumentPage::IsPageAvailable(forward);
}

template <class InstrumentPage>
PageChoice PointSlopeMeasuringPage<InstrumentPage>::OnWizardNext() {
  // Tested before the base page's own step, so nothing of that step runs without a staked
  // position.
  if (!HasStakedPosition()) {
    MessageBoxById(kNoStakedPosition);
    return kStayOnPage;
  }
  const PageChoice choice = InstrumentPage::OnWizardNext();
  return choice.stay || !m_nextPageId ? choice : PageChoice{m_nextPageId};
}

template <class InstrumentPage>
PageChoice PointSlopeMeasuringPage<InstrumentPage>::OnWizardBack() {
  const PageChoice choice = InstrumentPage::OnWizardBack();
  return choice.stay || !m_backPageId ? choice : PageChoice{m_backPageId};
}

template <class InstrumentPage>
void PointSlopeMeasuringPage<InstrumentPage>::StoreSideshot() {
  if (!this->UpdateData()) return;
  // The shot taken for staking is stored as it stands. A valid solution is not asked for, so a
  // ground shot can be kept where no catch point was found.
  const CShotData& shot = m_data.Values().m_shotData;
  if (!HasDistance(shot)) {
    MessageBoxById(kNoSideshotDistance);
    return;
  }
  if (!this->CheckTargetHeight()) return;
  CCorvaneDoc& job = m_wizard.Job().Document();
  // Kept as proposed, so that the text the surveyor leaves in the prompt can be compared with it
  // afterwards.
  const QString described = m_data.FormatDescription(LoadResourceString(kSideshotCaption));
  CNewTrssPoint point(job, job.GetNextPointName(job.NextNames().currentPoint), described, shot);
  point.m_target = job.GetCurrentSetup().GetCurrentTarget();
  // The surveyor names the ground shot and says what it is; its rod height is the one just measured with. A name
  // already in the job is refused: the design points beside the slope must not be overwritten by a ground shot.
  point.m_prompts.name = true;
  point.m_prompts.description = true;
  point.m_prompts.target = false;
  point.m_allowExistingName = false;
  if (!JobPointStore(job).PromptForPointData(point)) return;
  // What describes this ground shot's place is its own: the next point is offered no other shot's place.
  point.m_rememberDescription = point.m_description != described;
  if (!JobPointStore(job).StorePoint(point)) point.ReportIfNotWritten();
}

template <class InstrumentPage>
void PointSlopeMeasuringPage<InstrumentPage>::OpenResults() {
  if (!HasStakedPosition()) {
    MessageBoxById(kNoStakedPosition);
    return;
  }
  RunPointSlopeStakingResults(m_wizard);
}

// The member definitions are in a .cpp file, so each instrument page used as the parameter has to
// be instantiated here; without its line the linker would not find the members.
template class PointSlopeMeasuringPage<CGunStakingWizardPage>;
template class PointSlopeMeasuringPage<CRemoteStakingWizardPage>;

// ResetDisplay can be called here because the base classes and m_data are complete by now.
CPointSlopeStakingGun::CPointSlopeStakingGun(CPointSlopeStakingWizardBaseClass& wizard)
    : PointSlopeMeasuringPage(kPageId, wizard) {
  ResetDisplay();
}

CPointSlopeStakingRemote::CPointSlopeStakingRemote(CPointSlopeStakingWizardBaseClass& wizard)
    : PointSlopeMeasuringPage(kPageId, wizard) {
  // Each timer tick drives the tracking; returning true marks the message as handled.
  OnMessage(kMsgPreciseTick, [this] {
    OnTrackingTimer();
    return true;
  });
}

}  // namespace corvane
