/*
 * Measures a staked point for a staking wizard and stores it. Showing the page resets it and posts
 * the measure command; OnMeasure runs the modal staking screen, copies the accepted position out
 * of it and has UpdateGuidance work out what is left to move. Store and Skip both go through the
 * wizard's Next, with m_storeMode telling OnWizardNext which was pressed, while m_pointStored
 * records that the point was already stored from the staking screen. Handlers change the members
 * first, and the controls follow at LoadControls.
 */
#include "corvane/stakeout/ui/gnss/stake_gun_gps.h"

#include "corvane/controls/prompters/prompter.h"
#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/gnss/survey/gnss_start_point_name.h"
#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "corvane/gnss/ui/status/gps_status.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/results/coordinate_order.h"
#include "corvane/stakeout/gnss/walking_track.h"
#include "corvane/stakeout/ui/gnss/gps_staking_dialog.h"
#include "corvane/stakeout/ui/gnss/gps_staking_road_dialog.h"
#include "corvane/stakeout/ui/pages/pick_station_offset.h"
#include "corvane/stakeout/ui/pages/stake_solved.h"
#include "corvane/stakeout/ui/road/stake_road.h"
#include "corvane/stakeout/ui/slope/staking_results_dialog.h"
#include "corvane/stakeout/ui/wizard/stake_wizard_base.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/dialog_messages.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr ControlId kMeasure{606};
constexpr ControlId kStore{478};
constexpr ControlId kSkip{923};
constexpr ControlId kDesignElevation{1174};
constexpr ControlId kFirstAxisLabel{3399};
constexpr ControlId kSecondAxisLabel{3400};
constexpr ControlId kElevationLabel{3401};
constexpr ControlId kFirstCoordinate{380};
constexpr ControlId kSecondCoordinate{512};
constexpr ControlId kElevation{385};
constexpr ControlId kFirstLabel{1109};
constexpr ControlId kFirstValue{1112};
constexpr ControlId kSecondLabel{904};
constexpr ControlId kSecondValue{612};
constexpr ControlId kCutFillLabel{896};
constexpr ControlId kCutFillValue{909};
constexpr ControlId kAntennaHeight{937};
constexpr ControlId kReceiverStatus{1114};
constexpr ControlId kEditDesignElevation{1173};
constexpr ControlId kDesignPointName{538};

constexpr TextId kElevationName{5929};
constexpr TextId kElevationAxisName{5799};
constexpr TextId kNoMeasurement{1658};
constexpr TextId kAlreadyStored{2083};
constexpr TextId kStoreAgain{4799};
constexpr TextId kDoNotStore{3080};
constexpr TextId kDesignElevationPrompt{2463};
constexpr TextId kChangeAfterStore{1261};

/// The wizard's program settings ended with OK; they may ask for another guidance.
constexpr MessageId kMsgSettingsChanged{0x8002};

constexpr auto kNoValue = "---";
constexpr int kAntennaDecimals = 3;
/// What the wizard's last elevation holds when the staked position has none.
constexpr double kNoLastElevation = -9.99e7;

/// A caption as the rows of the page show it, without the colon that it has where it stands before a value.
QString WithoutSeparator(QString caption) {
  while (caption.endsWith(u':') || caption.endsWith(u' ')) caption.chop(1);
  return caption;
}

}  // namespace

CStakeGunGps::CStakeGunGps(DialogId layout) : CWizardCEPage(layout) {
  ResetDisplay();
  // The walking track is not a member of the page, so it is emptied here to keep an earlier walk
  // out of this one. ResetDisplay leaves it alone, so showing the page again does not lose the
  // walk.
  GetWalkingTrack().Clear();
  OnClick(kMeasure, [this] { OnMeasure(); });
  OnClick(kStore, [this] { OnStore(); });
  OnClick(kSkip, [this] { OnSkipTarget(); });
  OnClick(kReceiverStatus, [this] { OnGnssStatus(); });
  OnClick(kEditDesignElevation, [this] { OnDesignElevation(); });
  OnMessage(kMsgSettingsChanged, [this] {
    // Reads the guidance mode afresh, so a position already measured is shown in the new mode
    // without measuring again. Without one, the rows stay as they are.
    UpdateGuidance();
    LoadControls();
    return true;
  });
}

CStakeGunGps::~CStakeGunGps() = default;

CStakeWizardBaseClass& CStakeGunGps::Wizard() const {
  // Needs the page to stand in a wizard, which is what the GetWizard() tests in the handlers are
  // for. Under a wizard of another kind the reference cast throws std::bad_cast.
  return dynamic_cast<CStakeWizardBaseClass&>(*GetWizard());
}

void CStakeGunGps::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  // Labels are exchanged along with values because each new guidance replaces m_rows whole,
  // captions included.
  DDX_Text(dx, kFirstLabel, m_rows.first.label);
  DDX_Text(dx, kFirstValue, m_rows.first.value);
  DDX_Text(dx, kSecondLabel, m_rows.second.label);
  DDX_Text(dx, kSecondValue, m_rows.second.value);
  DDX_Text(dx, kCutFillLabel, m_rows.cutFill.label);
  DDX_Text(dx, kCutFillValue, m_rows.cutFill.value);
  DDX_Text(dx, kDesignElevation, m_designElevation);
  DDX_Text(dx, kFirstCoordinate, m_firstCoordinate);
  DDX_Text(dx, kSecondCoordinate, m_secondCoordinate);
  DDX_Text(dx, kElevation, m_elevation);
  DDX_Text(dx, kAntennaHeight, m_antennaHeight);
}

void CStakeGunGps::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  // The surveyor's order of the coordinates, under the names of their axes where the surveyor calls them so.
  const auto [first, second] = InDisplayOrder({GetNorthAxisName, 0}, {GetEastAxisName, 0});
  SetDlgItemText(kFirstAxisLabel, first.name(false));
  SetDlgItemText(kSecondAxisLabel, second.name(false));
  SetDlgItemText(kElevationLabel, NamesCoordinatesByAxis() ? WithoutSeparator(LoadResourceString(kElevationAxisName))
                                                           : LoadResourceString(kElevationName));
  // Noted once at opening, so that IsReceiverLost can tell a base that has gone from a job that
  // never had one.
  m_hadBasePoint = JobHasGnssBase();
}

// Also runs in the constructor, before there is a window, so it fills members and touches no
// control. m_pageAfterStore and m_closeAfterStore are set from outside and are not reset here.
void CStakeGunGps::ResetDisplay() {
  m_referenceDirection = kUnset;
  m_rows = EmptyGnssGuidance(GnssGuidanceModeSetting());
  m_firstCoordinate = m_secondCoordinate = m_elevation = kNoValue;
  m_designElevation.clear();
  m_storeMode = StoreMode::Store;
  m_measuredLocation.SetNull();
  m_position.InitData();
  m_pointStored = false;
  ShowAntennaHeight();
}

void CStakeGunGps::ShowAntennaHeight() {
  // Set first, so that the early return below leaves dashes when there is no receiver, the query
  // fails or no antenna is set.
  m_antennaHeight = kNoValue;
  const ReceiverHandle receiver = rtkGetInstrument({});
  CAntenna antenna;
  if (!receiver || rtkGetReceiverAntenna(receiver, antenna) != rtkReceiverError::Ok || !antenna.IsSet()) return;
  m_antennaHeight = FormatDistanceDecimalsWithUnit(antenna.m_measuredHeight, kAntennaDecimals, UnitText::JobUnit);
}

// Discards the former measurement whichever way the page is reached. The staking screen is modal,
// so it is posted as a command: run directly, it would hold up the return that lets the wizard go
// on showing the page.
bool CStakeGunGps::IsPageAvailable(bool /*forward*/) {
  ResetDisplay();
  // With its unit, as the total station's page gives it: the cut beside it is read against it.
  if (GetWizard()) m_designElevation = FormatElevation(Wizard().m_designLocation.z, {.withUnit = true});
  // Without a window the members alone are prepared, and no staking screen is opened.
  if (IsWindow()) {
    LoadControls();
    // The staking screen opens as soon as the page is shown.
    PostCommand(kMeasure);
  }
  return true;
}

QString CStakeGunGps::MakeStakeName() const {
  const CPointRecord* design = GetWizard() ? Wizard().m_designPoint : nullptr;
  const CCorvaneDoc& job = Wizard().Job().Document();
  // A stake without a design point passes an empty design name here.
  const QString name = MakeGnssStakePointName(job, design ? design->GetName() : QString());
  // When no name can be made from the design, the stake is named after the job's last GNSS point
  // instead.
  return name.isEmpty() ? GetGnssCollectionNameAfter(job, job.NextNames().lastGnssPoint) : name;
}

void CStakeGunGps::OnMeasure() {
  const CWaitCursor wait;
  if (!GetWizard() || !UpdateData()) return;
  CStakeWizardBaseClass& wizard = Wizard();
  // The mark belongs to the former measurement; it is set again below if the screen asks for a
  // store that succeeds.
  m_pointStored = false;
  // A road's point is staked on the screen that shows the road's section.
  const auto* road = dynamic_cast<const CStakeRoadWizard*>(&wizard);
  // The screen lives until this method returns, so whatever the page needs from it later is copied
  // into members below.
  const std::unique_ptr<CGpsStakingDlg> staking =
      road ? std::make_unique<CGpsStakingRoadDlg>(wizard.Job(), road->m_station, road->m_choice,
                                                  wizard.m_designLocation, this)
           : std::make_unique<CGpsStakingDlg>(wizard.Job(), wizard.m_designLocation, this);
  CGpsStakingDlg& screen = *staking;
  screen.m_stakePointName = MakeStakeName();
  if (wizard.m_designPoint) {
    screen.m_designPointId = wizard.m_designPoint->GetMetaDataId();
    screen.m_designPointName = wizard.m_designPoint->GetName();
  }
  screen.m_stakeDescription = wizard.m_description;
  const DialogResult result = screen.DoModal();
  // OK alone is not enough: without a grid position there is nothing to guide from or to store.
  if (result == DialogResult::Ok && screen.m_hasGridPosition && screen.m_currentLocation.HasPosition()) {
    m_measuredLocation = screen.m_currentLocation;
    // Kept from the same acceptance as m_measuredLocation, because StoreMeasured writes the grid
    // location and the geodetic position into one point.
    m_position = screen.GetAcceptedPosition();
    // Each axis name travels with its own value, so ordering the pairs cannot part them: y goes
    // with north and x with east.
    const auto [first, second] =
        InDisplayOrder({GetNorthAxisName, m_measuredLocation.y}, {GetEastAxisName, m_measuredLocation.x});
    // With their unit, as the surface stake's measured position gives them.
    m_firstCoordinate = FormatCoordinate(first.value, {.withUnit = true});
    m_secondCoordinate = FormatCoordinate(second.value, {.withUnit = true});
    // A position may be accepted in plan only; the elevation then shows dashes while the two
    // coordinates stand.
    m_elevation =
        m_measuredLocation.HasElevation() ? FormatElevation(m_measuredLocation.z, {.withUnit = true}) : kNoValue;
    // The near guidance goes on along the direction the screen led along: the rover's walk, or else the reference.
    m_referenceDirection = IsSet(screen.m_travelDirection) ? screen.m_travelDirection : screen.GetReferenceDirection();
    // Uses the measured location and the reference direction, so it follows both. It also sets the
    // wizard's last elevation before any storing below.
    UpdateGuidance();
    if (screen.m_storeRequested) {
      // The wizard gets a copy of the position of its own, which a later measurement on this page
      // does not alter.
      m_pointStored =
          wizard.StoreStakedGnssPoint(screen.m_stakePoint, std::make_shared<const CRtkPositionOutputData>(m_position));
      if (m_pointStored) ShowStakingResultsAfterStore(wizard, this);
      if (m_closeAfterStore) {
        wizard.CloseDialog(DialogResult::Ok);
        return;
      }
    }
    LoadControls();
  } else if (screen.IsConnectionLost()) {
    // Reached when no usable position was accepted. A lost connection then ends the wizard, while
    // a plain cancel leaves the page open for another try.
    wizard.CloseDialog(DialogResult::Cancel);
  }
}

void CStakeGunGps::UpdateGuidance() {
  // Before a measurement there is nothing to compare with the design, so the rows and the wizard's
  // last elevation keep their values.
  if (!m_measuredLocation.HasPosition() || !GetWizard()) return;
  CStakeWizardBaseClass& wizard = Wizard();
  m_rows =
      ComputeGnssGuidance(m_measuredLocation, wizard.m_designLocation, GnssGuidanceModeSetting(), m_referenceDirection);
  // The height difference serves as the test: if it could not be formed, the wizard gets the
  // marker value instead of a height.
  wizard.m_lastElevation = IsSet(m_rows.dz) ? m_measuredLocation.z : kNoLastElevation;
}

PageChoice CStakeGunGps::OnWizardNext() {
  CStakeWizardBaseClass& wizard = Wizard();
  // Takes the mode and puts Store back in one step, so a skip holds for a single Next even if the
  // method returns early below.
  const StoreMode mode = std::exchange(m_storeMode, StoreMode::Store);
  if (!UpdateData()) return kStayOnPage;
  if (mode == StoreMode::Store) {
    const PageChoice stored = StoreMeasured();
    // Nothing was stored, whether for want of a measurement, a cancelled prompt or a failed store;
    // the page stays with its measurement so that the surveyor can try again.
    if (stored == kStayOnPage) return kStayOnPage;
  } else {
    // A skipped target must not leave the name of an earlier point standing as the last one
    // staked.
    StakeMemoryOfTheRun().lastStakedPointName.clear();
  }
  if (m_closeAfterStore) {
    wizard.CloseDialog(DialogResult::Ok);
    // The wizard has just been closed, so there is no page to move to.
    return kStayOnPage;
  }
  // A page id that was never set counts as none, and Next then stays here although the point has
  // been stored or skipped.
  return m_pageAfterStore ? PageChoice{m_pageAfterStore} : kStayOnPage;
}

PageChoice CStakeGunGps::OnWizardBack() {
  // The station page moved on by an interval when it came here; going back stakes that station again. Only the
  // station-and-offset wizards step stations; another wizard's Back leaves their next station alone.
  if (m_pageAfterStore == CPickStationAndOffset::kPageId) StepStationBack();
  return CWizardCEPage::OnWizardBack();
}

// The result tells OnWizardNext whether the point was stored: kStayOnPage means it was not. The
// adjacent page returned on success is not where the wizard goes; m_pageAfterStore decides that.
PageChoice CStakeGunGps::StoreMeasured() {
  CStakeWizardBaseClass& wizard = Wizard();
  if (!m_measuredLocation.HasPosition()) {
    MessageBoxById(kNoMeasurement);
    return kStayOnPage;
  }
  CNewGpsStakeoutPoint stake(wizard.Job().Document(), MakeStakeName(), wizard.m_description);
  stake.m_location = m_measuredLocation;
  // Taken from the accepted receiver position, not computed back from the grid location.
  stake.m_geodeticPosition = GeodeticOf(m_position);
  if (wizard.m_designPoint) stake.SetDesignPoint(wizard.m_designPoint);
  const PointPrompts& prompts = stake.m_prompts;
  // The sound is left out only when all four prompts are on; a single one switched off is enough
  // to play it.
  if (!prompts.description || !prompts.layer || !prompts.attributes || !prompts.picture) {
    PlayFeedbackSound(FeedbackSound::Success);
  }
  // The prompts come before the store, so cancelling them leaves the job without the point.
  if (!JobPointStore(wizard.Job().Document()).PromptForStore(stake)) return kStayOnPage;
  if (!wizard.StoreStakedGnssPoint(stake, std::make_shared<const CRtkPositionOutputData>(m_position)))
    return kStayOnPage;
  ShowStakingResultsAfterStore(wizard, this);
  return kAdjacentPage;
}

void CStakeGunGps::OnStore() {
  if (!m_pointStored) {
    // Storing itself happens in OnWizardNext, which OnNext leads to; this handler only chooses the
    // mode.
    m_storeMode = StoreMode::Store;
    GetWizard()->OnNext();
    return;
  }
  // Stored from the staking screen already: moving on stores nothing more.
  if (AskYesNo(LoadResourceString(kAlreadyStored), LoadResourceString(kStoreAgain), LoadResourceString(kDoNotStore)))
    OnSkipTarget();
}

void CStakeGunGps::OnSkipTarget() {
  m_storeMode = StoreMode::Skip;
  // Cleared before OnNext, because OnWizardNext would otherwise close the wizard after a skip just
  // as after a store.
  m_closeAfterStore = false;
  GetWizard()->OnNext();
}

bool CStakeGunGps::IsReceiverLost() const {
  // A missing base counts only if the job had one when the page opened; a closed port counts in
  // either case.
  return (m_hadBasePoint && !JobHasGnssBase()) || !rtkPortIsOpen(rtkGetInstrument({}));
}

void CStakeGunGps::OnGnssStatus() {
  CGpsStatus status(this, gnss_status_tabs::kDefault, gnss_status_tabs::kLastShown);
  std::ignore = status.DoModal();  // the screen keeps or drops its own work either way
  // Tested once the status screen has closed, since the base or the port may have changed while it
  // was up.
  if (IsReceiverLost() && GetWizard()) Wizard().CloseDialog(DialogResult::Cancel);
}

void CStakeGunGps::OnDesignElevation() {
  if (!GetWizard()) return;
  CStakeWizardBaseClass& wizard = Wizard();
  CPrompter prompt(PromptKind::Elevation);
  prompt.m_strPrompt = LoadResourceString(kDesignElevationPrompt);
  // The prompt starts from the present design elevation, and nothing is changed until it ends with
  // OK.
  prompt.m_dValue = wizard.m_designLocation.z;
  if (prompt.DoModal() != DialogResult::Ok) return;
  // The stored point keeps the design it was staked against; its guidance no longer applies.
  if (m_pointStored &&
      MessageBoxTextType(LoadResourceString(kAlreadyStored) + ' ' + LoadResourceString(kChangeAfterStore),
                         MessageStyle::OkCancel) != DialogResult::Ok) {
    return;
  }
  // The design elevation is held twice, and both copies must change together: m_designLocation
  // feeds the guidance and the next staking screen, while m_target carries its own.
  wizard.m_designLocation.z = prompt.m_dValue;
  wizard.m_target.m_designElevation = prompt.m_dValue;
  m_designElevation = FormatElevation(prompt.m_dValue, {.withUnit = true});
  // After a store the measurement is dropped, so the next Store reports that nothing is measured
  // until the surveyor measures again. The row values are emptied but their captions stay.
  if (m_pointStored) {
    m_measuredLocation.SetNull();
    m_pointStored = false;
    m_rows.first.value.clear();
    m_rows.second.value.clear();
    m_rows.cutFill.value.clear();
  } else {
    // An unstored measurement is compared with the new design at once: measured at 101.20, a cut
    // of 0.20 to a design of 101.00 becomes a fill of 0.30 when the design is raised to 101.50.
    UpdateGuidance();
  }
  LoadControls();
}

void CStakeGunWithDesignPointGps::DoDataExchange(CDataExchange& dx) {
  CStakeGunGps::DoDataExchange(dx);
  // Fetched anew on each load, so the field follows the deriving page's present design point; text
  // read back from the control lasts only until the next load.
  if (dx.IsLoading()) m_designPointName = GetDesignPointName();
  DDX_Text(dx, kDesignPointName, m_designPointName);
}

}  // namespace corvane
