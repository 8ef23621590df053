/*
 * Turns a tapped code into a stored GNSS point and keeps the receiver's status on screen between
 * taps. The keypad's callback enters at MeasureCode, which picks one of two paths: StoreAtOnce
 * reads one position and writes the point itself through m_builder, while Occupy leaves measuring
 * and storing to a modal occupation. Both stop the periodic updates before they work with the
 * receiver and start them again when the page stays open. Both report through ShowStoredPoint and
 * then offer a fresh name. The criteria monitor is built over m_position, so whatever is to be
 * judged must be written there first.
 */
#include "corvane/gnss/ui/survey/gps_quick_codes.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/features/job_features.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/gnss/survey/far_gnss_position.h"
#include "corvane/gnss/survey/gnss_job_writes.h"
#include "corvane/gnss/survey/gnss_start_point_name.h"
#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/ui/quickstart/start_gnss_survey.h"
#include "corvane/gnss/ui/survey/baseline_wait.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/gnss/ui/survey/gps_antenna_height_dialog.h"
#include "corvane/gnss/ui/survey/gps_control_occupy.h"
#include "corvane/gnss/ui/survey/gps_data_occupy.h"
#include "corvane/gnss/ui/survey/gps_measurement_base.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20897};
constexpr ControlId kPoint{538};
constexpr ControlId kAntennaHeight{295};
constexpr ControlId kAntennaText{1457};
constexpr ControlId kAntennaButton{363};
constexpr ControlId kStatus{1114};

constexpr TextId kTitle{4814};
constexpr TextId kNoAntenna{3411};
constexpr TextId kAntennaName{1820};
constexpr TextId kSiteIdChanged{3293};
constexpr TextId kDescriptionRefused{2778};
constexpr TextId kFeatureCodesHint{7424};
constexpr TextId kDescriptionsHint{6120};

// In feature-code mode the tapped text is no description, so it stays out of the description
// database whatever the setting says.
bool AddsDescriptions(bool features) {
  return !features && GetSettings().m_descriptions.addNewDescription;
}

}  // namespace

// The members are initialised in the order of their declaration, so m_position and
// m_measurementKind must stay declared ahead of m_monitor, which is handed both.
CGpsQuickCodes::CGpsQuickCodes(const JobHandle& job, const QString& pointName, Window* owner)
    : CGpsRoutinePage(job, kLayout, owner),
      m_pointRow(pointName),
      m_pointName(pointName),
      m_monitor(m_position, m_measurementKind),
      m_builder(job.Document()),
      m_keypad(*this, job.Features(), [this](const QString& code) { MeasureCode(code); }) {
  ShowSettingsButton();
  m_monitor.SetCriteriaMode(GnssCriteriaMode::Topo);
  OnClick(kAntennaButton, [this] { OnAntennaHeight(); });
  OnClick(kIdSettings, [this] { OnProgramSettings(); });
}

CGpsQuickCodes::~CGpsQuickCodes() = default;

QString CGpsQuickCodes::GetTitle() const {
  return LoadResourceString(kTitle);
}

void CGpsQuickCodes::DoDataExchange(CDataExchange& dx) {
  CGpsRoutinePage::DoDataExchange(dx);
  DDX_Text(dx, kAntennaText, m_antennaText);
  DDX_Control(dx, kStatus, m_statusButton);
  DDX_CompoundTextMode(dx, kPoint, m_pointRow, m_pointName, m_entryMode);
  // Follows m_entryMode on every exchange, in either direction, because the monitor, the
  // occupation and the point report take the choice as a number.
  m_measurementKind = static_cast<int>(m_entryMode);
  // The result says only whether the field was enabled and checked: a height out of range, or an antenna without its
  // offset, fails the exchange with its message.
  std::ignore = DDX_AntennaHeight(dx, kAntennaHeight, m_antenna);
  m_keypad.Exchange(dx);
}

void CGpsQuickCodes::OnInitDialog() {
  CGpsRoutinePage::OnInitDialog();
  // Must come before the check below, since it fills m_antenna from the receiver. A page without
  // an antenna, or with one that does not match, closes before the keypad shows and before any
  // update starts.
  RefreshAntenna();
  if (!m_antenna.IsSet() || rtkVerifyRxAndAntennaMatch(ActiveReceiver(), m_antenna) != rtkReceiverError::Ok) {
    CloseRoutine(DialogResult::Cancel);
    return;
  }
  m_keypad.Show();
  StartUpdates();
  if (CPreviewMapCtrl* map = GetMapCtrl()) {
    // A base without horizontal coordinates has no place on the map and is left out.
    CPointRecord* base = m_job.Setup().GetGnssSetup().GetGnssBasePoint();
    if (base && base->HasHorizontal()) map->AddPreviewPoint(*base);
  }
  OfferMapSnapping();
  ShowHintOnceShown();
}

void CGpsQuickCodes::ShowHintOnceShown() {
  // The hint tells how the codes on the page work, so it waits until the page is on the screen. The receiver's replies
  // that the solution dialog awaits as it opens let queued work run before the dialog shows.
  Defer([this] {
    // Queues the check again instead of waiting in a loop, so the work that brings the window up
    // can run in between.
    if (!IsWindowVisible()) return ShowHintOnceShown();
    MessageBoxOptional(QuickCodeKeypad::IsFeatureMode() ? kFeatureCodesHint : kDescriptionsHint);
  });
}

// Called with true when something is about to cover the page and with false when the page comes
// back, so the updates run only while it is uncovered.
bool CGpsQuickCodes::CanCloseAll(bool opening) {
  if (opening) {
    StopUpdates();
  } else {
    // What covered the page may have taken the name it offers.
    if (m_job.Document().GetPointDatabase().FindPointByName(m_pointName)) {
      m_pointName = m_job.Document().GetNextPointName(m_pointName);
      // The row is told as well, because no data exchange is made here to carry the new name to
      // it.
      m_pointRow.SetPointName(m_pointName);
    }
    StartUpdates();
  }
  return CGpsRoutinePage::CanCloseAll(opening);
}

void CGpsQuickCodes::ShowStatus() {
  // Gives the monitor the newest status to judge. StoreAtOnce later overwrites the same member
  // with a read of its own.
  m_position = m_status;
  m_statusButton.Update(m_status, m_monitor.GetCriteriaMode());
}

void CGpsQuickCodes::ShowWaiting(int count) {
  m_statusButton.ShowWaiting(count);
}

// Runs a small exchange over the two antenna fields alone, so a point name that the surveyor is
// still typing is not overwritten.
void CGpsQuickCodes::RefreshAntenna() {
  m_antennaText = ReadReceiverAntenna() ? FormatResourceStringValue(kAntennaName, m_antenna.m_name)
                                        : LoadResourceString(kNoAntenna);
  CDataExchange dx(*this, false);
  // The result says only whether the field was enabled and checked: a height out of range, or an antenna without its
  // offset, fails the exchange with its message.
  std::ignore = DDX_AntennaHeight(dx, kAntennaHeight, m_antenna);
  DDX_Text(dx, kAntennaText, m_antennaText);
}

void CGpsQuickCodes::MeasureCode(const QString& code) {
  // Asked at each tap, so a change made in the program settings counts from the next code on.
  if (m_job.Settings().m_surveying.occupyPointInQuickCodes) {
    Occupy(code);
  } else {
    StoreAtOnce(code);
  }
}

void CGpsQuickCodes::TakeFeatureCode(const QString& code) {
  // Cleared before the early return, so an empty code or a job without a library leaves the point
  // with no attributes instead of those of the point before.
  m_builder.m_attributes.clear();
  JobFeatures& features = m_job.Features();
  features.RecentCodes().Use(code.trimmed());
  if (code.isEmpty() || !features.Library()) return;
  std::ignore = m_job.FeatureRecords().ApplyCodeToItems(code, m_builder.m_attributes);
}

// Up to the stop of the updates a failure simply returns, since they are still running. After it,
// every way out has to start them again, or the status display would stand still.
void CGpsQuickCodes::StoreAtOnce(const QString& code) {
  if (!UpdateData()) return;
  if (!CheckAntennaIsSet() || !ApplyAntennaAndVerify()) return;
  StopUpdates();
  const CWaitCursor waiting;
  // Two things can go wrong: the read itself, or a read that succeeds but delivers a position
  // marked with an error.
  if (ReadGpsPosition(ActiveReceiver(), m_position) != rtkReceiverError::Ok ||
      m_position.m_error != rtkReceiverError::Ok) {
    PlayFeedbackSound(FeedbackSound::Error);
    return StartUpdates();
  }
  // Comes before the acceptance, since both work on m_position. Without a complete GNSS setup
  // there is no baseline to recompute and the position is judged as read.
  if (m_job.Setup().GetGnssSetup().IsGnssSetupComplete() && !RecomputeBaseline(m_position)) return StartUpdates();
  if (!m_monitor.ConfirmAcceptance(false, false, true)) return StartUpdates();

  const bool features = QuickCodeKeypad::IsFeatureMode();
  // Only an autonomous solution is marked as such; every other solution type is stored as a data
  // point.
  m_builder.m_kind =
      m_position.m_solutionType == SolutionType::Autonomous ? GnssPointKind::Autonomous : GnssPointKind::Data;
  m_builder.m_name = m_pointName;
  m_builder.m_description = features ? QString() : code;
  m_builder.m_existingPointAction = m_entryMode;
  m_builder.m_geodeticPosition = GeodeticOf(m_position);
  // The builder lives as long as the page and serves one point after another, so prompts, pictures
  // and attributes are emptied here; otherwise the last point's would go into this one.
  m_builder.m_prompts = PointPrompts{};
  m_builder.m_pictures.Clear();
  m_builder.m_attributes.clear();
  if (features) TakeFeatureCode(code);
  // Looked up before the store, while the name still leads to the old point; null when the name is
  // free. It serves to take the old point off the preview map.
  CPointRecord* replaced = m_job.Document().GetPointDatabase().FindPointByName(m_pointName);
  // A refused store leaves the name and the entry mode as they are, so the next tap tries the same
  // point again.
  if (!StoreGnssPoint(m_job.Document(), m_builder, m_position)) return StartUpdates();
  TellIfFarFromSite(m_job.Document(), m_builder.m_name);

  if (AddsDescriptions(features)) m_job.Document().GetDescriptionDatabase().AddDescription(code);
  StartUpdates();
  // The point is fetched by the builder's name and not by m_pointName, so a name changed during
  // the store would be followed here and in the numbering below.
  ShowStoredPoint(m_job.Document().GetPointDatabase().FindPointByName(m_builder.m_name), m_position, replaced, true);
  m_job.Document().NextNames().currentPoint = m_builder.m_name;
  m_pointName = m_job.Document().GetNextPointName(m_builder.m_name);
  // The choice made for an existing name holds for one point. It is reset only after the report
  // above, which still needs the measurement kind derived from it.
  m_entryMode = ExistingPointAction::None;
  LoadControls();
  FocusDlgItem(kPoint);
}

// Checks the name and the description against the receiver's own rules before an occupation; a
// receiver without survey support is not asked.
bool CGpsQuickCodes::ReceiverTakes(const QString& code) {
  if (!ReceiverSupportsSurvey()) return true;
  if (rtkCheckValidSiteId(ActiveReceiver(), m_pointName) != rtkReceiverError::Ok) {
    // The corrected name is shown and the tap is given up, so the surveyor sees the name before
    // anything is measured under it.
    m_pointName = rtkMakeValidSiteId(ActiveReceiver(), m_pointName);
    MessageBoxById(kSiteIdChanged);
    LoadControls();
    FocusDlgItem(kPoint);
    return false;
  }
  // Skipped in feature-code mode, where the description sent to the receiver is empty.
  if (!QuickCodeKeypad::IsFeatureMode() && rtkCheckValidDescription(ActiveReceiver(), code) != rtkReceiverError::Ok) {
    MessageBoxById(kDescriptionRefused);
    return false;
  }
  return true;
}

void CGpsQuickCodes::Occupy(const QString& code) {
  StopUpdates();
  ShowWaiting(1);
  // Set before UpdateData, whose exchange works on this row, so that the choices for an existing
  // name include keeping and averaging.
  m_pointRow.m_existingPointOptions.keepExisting = true;
  m_pointRow.m_existingPointOptions.average = true;
  if (!UpdateData() || !CheckAntennaIsSet() || !ApplyAntenna() || !ReceiverTakes(code)) return StartUpdates();

  const bool features = QuickCodeKeypad::IsFeatureMode();
  const QString description = features ? QString() : code;
  CGpsDataOccupy occupation(m_job, false, m_pointName, description, false, nullptr, this);
  occupation.SetOccupationKind(OccupationKind::MeasureAndStoreQuickCode);
  occupation.m_measurementKind = m_measurementKind;
  CRtkInputData input;
  input.m_siteName = m_pointName;
  input.m_description = description;
  // Fails only when no receiver is active, and then the collection started with it fails too and is reported.
  std::ignore = rtkGetReceiverAntenna(ActiveReceiver(), input.m_collectionAntenna);
  ShowVentrixReceiverNotice();
  // The collection starts before the screen opens, so a receiver that refuses is reported and no
  // occupation screen appears.
  if (!CheckRtkResult(occupation.StartDataCollection(input))) return StartUpdates();

  CPointRecord* replaced = m_job.Document().GetPointDatabase().FindPointByName(m_pointName);
  if (occupation.DoModal() == DialogResult::Ok) {
    ShowStoredPoint(occupation.GetStoredPoint(), occupation.GetPosition(), replaced, false);
    // The next name is not worked out here as StoreAtOnce does; the page goes on with the name
    // that the occupation holds when it closes.
    m_pointName = occupation.m_pointName;
    if (AddsDescriptions(features)) m_job.Document().GetDescriptionDatabase().AddDescription(code);
  }
  // Checked whether the occupation was accepted or cancelled, because without a connection there
  // is nothing to restart the updates on.
  if (IsConnectionLost()) return CloseRoutine(DialogResult::Cancel);
  m_entryMode = ExistingPointAction::None;
  LoadControls();
  FocusDlgItem(kPoint);
  StartUpdates();
}

void CGpsQuickCodes::ShowStoredPoint(CPointRecord* point, const CRtkPositionOutputData& position,
                                     CPointRecord* replaced, bool pointOnly) {
  // A null point shows nothing. The result list and the map are each optional, and one works
  // without the other.
  if (!point) return;
  if (CResultListControl* results = GetResultList()) {
    results->AddGnssPointReport(*point, position, m_measurementKind, pointOnly);
    results->AddBlankLine();
    results->AutoSizeColumns();
  }
  if (CPreviewMapCtrl* map = GetMapCtrl()) {
    if (replaced) std::ignore = map->RemovePreviewPoint(*replaced);  // the preview only
    map->AddPreviewPoint(*point);
    map->ZoomToPreviewExtents(true);
  }
}

void CGpsQuickCodes::OnAntennaHeight() {
  StopUpdates();
  ShowWaiting(1);
  UpdateDataWithMode(true);
  CGpsAntennaHtDlg dialog(AntennaHeightMode::Rover, this);
  dialog.SetAntenna(m_antenna);
  if (dialog.DoModal() == DialogResult::Ok) {
    // The antenna is read back from the receiver and not taken from the dialog, so the page shows
    // what the receiver really holds; if it cannot be read, the page closes.
    if (!ReadReceiverAntenna()) return CloseRoutine(DialogResult::Cancel);
    m_antennaText = FormatResourceStringValue(kAntennaName, m_antenna.m_name);
    LoadControls();
  }
  StartUpdates();
}

void CGpsQuickCodes::OnProgramSettings() {
  StopUpdates();
  ShowWaiting(1);
  CProgramSettings(m_job, settings_pages::kFiles | settings_pages::kSurveying | settings_pages::kGpsMode |
                              settings_pages::kDescriptions | settings_pages::kCompass)
      .DoModal();
  StartUpdates();
}

void RunGpsQuickCodes(const JobHandle& job) {
  if (!StartGnssSurvey(job, 0)) return;
  // A port that is already open is left alone; one that cannot be opened ends the routine before a
  // page is created.
  if (!rtkPortIsOpen(ActiveReceiver()) && !OpenReceiverPort(GetSettings(), true)) return;
  // The keypad names its points in the series of the other GNSS screens, which a job opened again goes on with; the
  // last point may be the base that the quick start has just stored, whose name a coded point does not take.
  std::ignore = RunSolutionPage(new CGpsQuickCodes(job, GetGnssStoreNameAfterLast(job.Document())));
}

}  // namespace corvane
