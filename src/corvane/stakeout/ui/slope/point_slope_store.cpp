/*
 * Stores the staked catch point and, on request, turns the solution into a second target further
 * along the slope. The base page owns the flow: it proposes a name, stores once per visit, and
 * builds the reference stake, while the two derived pages supply the actual store and the page
 * that stakes the reference. Two flags carry the state: m_stored switches between the entry fields
 * and the stored texts, and m_continue tells a request for the reference stake from an ordinary
 * Next. Both survive the trip to the reference stake, so the return finds the page as it was left.
 */
#include "corvane/stakeout/ui/slope/point_slope_store.h"

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/gnss/ui/survey/gps_measurement_base.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/setup/current_setup.h"
#include "corvane/stakeout/ui/gnss/stake_gun_gps.h"
#include "corvane/stakeout/ui/slope/point_slope_results.h"
#include "corvane/stakeout/ui/slope/point_slope_wizard.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr ControlId kStoredLabel{1414};
constexpr ControlId kStoredName{1415};
constexpr ControlId kStoredDescription{1416};
constexpr ControlId kStore{1373};
constexpr ControlId kDescription{336};
constexpr ControlId kPointName{1371};
constexpr ControlId kReferenceOffset{1372};
constexpr ControlId kContinue{475};
constexpr ControlId kResults{1187};

constexpr TextId kStakedPointCaption{1237};
constexpr TextId kReferenceStakeCaption{2361};
constexpr TextId kStake{2461};
constexpr TextId kNextAfterStore{2090};
constexpr TextId kNextWithoutStore{2984};
constexpr TextId kStoreUnderOccupiedName{2089};
constexpr TextId kStoredUnderOtherName{3472};

}  // namespace

CPointSlopeStakingStore::CPointSlopeStakingStore(CPointSlopeStakingWizardBaseClass& wizard,
                                                 CPointSlopeStakingBaseData& data)
    : CWizardCEPage(kPageId), m_wizard(wizard), m_data(data) {
  m_nameRow.m_takenName = TakenName::OfferOverwriteByMeasurement;
  m_referenceOffset = RememberedStakingValues().catchPointOffset;
  OnClick(kStore, [this] { Store(); });
  OnClick(kResults, [this] { RunPointSlopeStakingResults(m_wizard); });
  // The flag must be set before OnNext, since OnWizardNext reads it to tell this button from the
  // plain Next.
  OnClick(kContinue, [this] {
    m_continue = true;
    m_wizard.OnNext();
  });
}

void CPointSlopeStakingStore::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Text(dx, kStoredDescription, m_storedDescription);
  DDX_Text(dx, kStoredName, m_storedName);
  // Once stored, the name and description are hidden and no longer read: the name is taken now by that point.
  if (!dx.IsSaving() || !m_stored) {
    DDX_Text(dx, kDescription, m_description);
    DDX_CompoundText(dx, kPointName, m_nameRow, m_pointName);
  }
  DDX_CompoundDouble(dx, kReferenceOffset, m_offsetRow, m_referenceOffset);
  // Remembered at each saving exchange, whether the point is then stored or not.
  if (dx.IsSaving()) RememberedStakingValues().catchPointOffset = m_referenceOffset;
}

void CPointSlopeStakingStore::ShowStored(bool stored) {
  // The stored texts and the entry fields are never shown together, and the Store button is
  // disabled along with the entry fields going away, so one visit does not store twice.
  ShowDlgItems({kStoredLabel, kStoredName, kStoredDescription}, stored);
  ShowDlgItems({kPointName, kDescription}, !stored);
  EnableDlgItem(kStore, !stored);
}

bool CPointSlopeStakingStore::IsPageAvailable(bool forward) {
  // A forward arrival without the flag is a new stake: it needs a staked position and starts as
  // not stored. Coming back, or returning from the reference stake, skips this and keeps what was
  // stored.
  if (forward && !m_continue) {
    CLocation staked;
    if (!m_data.GetStakedPosition(staked)) return false;
    m_stored = false;
    ShowStored(false);
  }
  m_continue = false;
  // After a store the proposal is left alone; a new one would overwrite the name and description
  // of the point just stored.
  if (!m_stored) {
    ProposeNameAndDescription();
    LoadControls();
  }
  if (m_wizard.SkipsSolutionPage()) SetDlgItemText(kContinue, kStake);
  m_data.Values().m_referenceDistance = m_referenceOffset;
  EnableDlgItem(kPointName, true);
  return true;
}

void CPointSlopeStakingStore::ProposeNameAndDescription() {
  m_pointName = m_wizard.Job().Document().GetNextPointName(m_wizard.Job().Document().NextNames().currentPoint);
  m_description = m_data.FormatDescription(LoadResourceString(kStakedPointCaption));
}

void CPointSlopeStakingStore::Store() {
  if (!UpdateData()) return;
  CLocation staked;
  if (!m_data.GetStakedPosition(staked)) return;
  // The solution becomes the wizard's target first, because the derived pages store through the
  // wizard.
  m_wizard.m_target = m_data.Values().m_result;
  // On failure the page remains as not stored, with its fields open for another try.
  if (!StoreStakedPoint(staked)) return;
  m_stored = true;
  // Copied only now, since storing may have changed the name or the description.
  m_storedName = m_pointName;
  m_storedDescription = m_description;
  SetDlgItemText(kStoredName, m_storedName);
  SetDlgItemText(kStoredDescription, m_storedDescription);
  ShowStored(true);
}

PageChoice CPointSlopeStakingStore::GoToReferenceStake() {
  if (!UpdateData()) return kStayOnPage;
  CLocation staked;
  if (!m_data.GetStakedPosition(staked)) return kStayOnPage;
  const PointSlopeValues& values = m_data.Values();
  // An unset direction must not enter the coordinate calculation, so 0 takes its place.
  const double direction = IsSet(values.m_slopeDirection) ? values.m_slopeDirection : 0.0;
  const CLocation reference = staked.PointAtDirectionDistance(direction, m_referenceOffset);
  m_wizard.m_designLocation = reference;
  // The reference stake is a computed location, not a point of the job, so no point record goes
  // with it.
  m_wizard.m_designPoint = nullptr;
  // A copy is changed, so the catch point's own solution stays intact and a second request does
  // not add the offset twice.
  StakeTargetRecord target = values.m_result;
  target.m_kind = StakeTargetKind::PointSlopeStakeWithReference;
  // The reference stake takes the elevation of the staked position; the offset is horizontal only.
  target.m_designElevation = staked.z;
  // With the catch point 7.5 from the hinge and an offset of 2, the reference stake is 9.5 from
  // it.
  target.m_horizontalToHinge += m_referenceOffset;
  target.m_referenceOffset = m_referenceOffset;
  m_wizard.m_target = target;
  m_data.Values().m_referenceDistance = m_referenceOffset;
  m_wizard.UpdateDescription();
  // Assigned after UpdateDescription, so that the reference caption is the one that stays.
  m_wizard.m_description = m_data.FormatDescription(LoadResourceString(kReferenceStakeCaption));
  return StakeReference(reference);
}

PageChoice CPointSlopeStakingStore::OnWizardNext() {
  if (m_continue) {
    // The flag stays set while the reference stake is staked, so that the return keeps what this visit stored.
    const PageChoice choice = GoToReferenceStake();
    // If the reference stake could not be started the flag is dropped; otherwise the next plain
    // Next would be taken for another request.
    if (choice.stay) m_continue = false;
    return choice;
  }
  // No is the default answer, so a stray confirmation does not leave the page. The question
  // differs by whether the point has been stored.
  const MessageStyle style = MessageStyle::YesNo | MessageStyle::Question | MessageStyle::SecondIsDefault;
  if (MessageBoxByIdType(m_stored ? kNextAfterStore : kNextWithoutStore, style) != DialogResult::Yes) {
    return kStayOnPage;
  }
  return m_nextPageId ? PageChoice{m_nextPageId} : kStayOnPage;
}

PageChoice CPointSlopeStakingStore::OnWizardBack() {
  std::ignore = UpdateDataWithMode(false);  // quiet: OK or Next says which field is bad
  return m_backPageId ? PageChoice{m_backPageId} : CWizardCEPage::OnWizardBack();
}

// With a total station.

CPointSlopeStakingGunStore::CPointSlopeStakingGunStore(CPointSlopeStakingWizardBaseClass& wizard)
    : CPointSlopeStakingStore(wizard, m_gunData), m_gunData(wizard.m_values) {}

bool CPointSlopeStakingGunStore::StoreStakedPoint(const CLocation& staked) {
  CLocation location;
  CShotData shot;
  // This call is made for the shot; the position that goes into the record is the one passed in.
  if (!m_gunData.GetStakedPosition(location, shot)) return false;
  CCorvaneDoc& job = m_wizard.Job().Document();
  CNewStakeoutPoint measured(job, m_pointName, m_description, shot);
  measured.m_location = staked;
  measured.m_target = job.GetCurrentSetup().GetCurrentTarget();
  // Returning false here or from the wizard's store makes the caller treat the point as not
  // stored.
  if (!JobPointStore(job).PromptForPointData(measured)) return false;
  if (!m_wizard.StoreStakedPoint(measured)) return false;
  // The prompt works on the record, so its name and description are taken back for the page to
  // show what was really stored.
  m_pointName = measured.m_name;
  m_description = measured.m_description;
  return true;
}

PageChoice CPointSlopeStakingGunStore::StakeReference(const CLocation& reference) {
  // These two are needed as outputs of the calculation and are not used afterwards; the turn
  // angles go straight into the wizard.
  double horizontalDistance = kUnset;
  double verticalDistance = kUnset;
  // The instrument turns only when the angles could be computed. The staking page opens in either
  // case.
  if (m_wizard.ComputeTurnValues(reference, m_wizard.m_turnAngle, m_wizard.m_turnZenith, horizontalDistance,
                                 verticalDistance)) {
    m_wizard.TurnToDesign(false);
  }
  return m_wizard.SkipsSolutionPage() ? PageChoice{CStakeGun::kPageId} : PageChoice{CStakeSolved::kPageId};
}

// With GNSS.

CPointSlopeStakingGpsStore::CPointSlopeStakingGpsStore(CPointSlopeStakingWizardBaseClass& wizard)
    : CPointSlopeStakingStore(wizard, m_gpsData), m_gpsData(wizard.m_values) {}

void CPointSlopeStakingGpsStore::ProposeNameAndDescription() {
  const QString& preset = m_gpsData.PresetPointName();
  // Without a name from an occupation, the proposal is the same as for a total station.
  if (preset.isEmpty()) return CPointSlopeStakingStore::ProposeNameAndDescription();
  m_pointName = preset;
  m_description = m_gpsData.GnssPoint().m_description;
}

bool CPointSlopeStakingGpsStore::StoreStakedPoint(const CLocation& staked) {
  const QString& preset = m_gpsData.PresetPointName();
  // A reference, so the name, description and position set below go into the point held by the
  // GNSS data.
  CNewGpsStakeoutPoint& point = m_gpsData.GnssPoint();
  // The receiver already holds its measurement under the occupation's name.
  if (!preset.isEmpty() && preset.compare(m_pointName, Qt::CaseInsensitive) != 0 && ReceiverSupportsSurvey()) {
    if (AskYesNo(FormatResourceToString(kStoreUnderOccupiedName, preset, m_pointName))) {
      m_pointName = preset;
    } else {
      // A history note; the stake is stored under the name that it says.
      std::ignore = m_wizard.Job().Document().AddNote(
          NoteType::Program, FormatResourceToString(kStoredUnderOtherName, m_pointName, preset));
    }
  }
  point.m_name = m_pointName;
  point.m_description = m_description;
  point.m_location = staked;
  const CRtkPositionOutputData& position = m_gpsData.GnssPosition();
  point.m_geodeticPosition = GeodeticOf(position);
  // The wizard receives a copy of the receiver position made here, held by a shared pointer apart
  // from the page's data.
  return m_wizard.StoreStakedGnssPoint(point, std::make_shared<const CRtkPositionOutputData>(position));
}

PageChoice CPointSlopeStakingGpsStore::StakeReference(const CLocation& /*reference*/) {
  // The location is not needed here, as the caller has already made it the wizard's design
  // location.
  return PageChoice{CStakeGunGps::kPageId};
}

}  // namespace corvane
