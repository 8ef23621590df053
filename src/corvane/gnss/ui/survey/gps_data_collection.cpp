#include "corvane/gnss/ui/survey/gps_data_collection.h"

#include "corvane/document/job_document.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/gnss/survey/far_gnss_position.h"
#include "corvane/gnss/survey/gnss_job_writes.h"
#include "corvane/gnss/survey/gnss_start_point_name.h"
#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/ui/offset/gps_offset_pages.h"
#include "corvane/gnss/ui/offset/gps_offset_shot.h"
#include "corvane/gnss/ui/quickstart/start_gnss_survey.h"
#include "corvane/gnss/ui/status/gps_status.h"
#include "corvane/gnss/ui/survey/baseline_wait.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/gnss/ui/survey/gps_antenna_height_dialog.h"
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
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr DialogId kLayout{1937};
constexpr ControlId kMeasure{819};
constexpr ControlId kStoreNow{1506};
constexpr ControlId kStatus{1114};
constexpr ControlId kDescription{456};
constexpr ControlId kAntennaHeight{295};
constexpr ControlId kAntennaText{1457};
constexpr ControlId kPoint{538};
constexpr ControlId kAntennaButton{363};
constexpr ControlId kOffset{505};

constexpr TextId kTitle{2433};
constexpr TextId kNoAntenna{3411};
constexpr TextId kSlantHeight{6709};
constexpr TextId kVerticalHeight{2254};
constexpr TextId kSiteIdChanged{3293};
constexpr TextId kDescriptionRefused{2778};
constexpr TextId kAntennaNotApplied{4919};

/// The kinds of point name that measure an existing point again, whose description the receiver then takes.
bool MeasuresExistingPoint(ExistingPointAction action) {
  return action == ExistingPointAction::CheckShot || action == ExistingPointAction::AverageOnGrid;
}

}  // namespace

CGpsDataCollection::CGpsDataCollection(const JobHandle& job, const QString& pointName, Window* owner)
    : CGpsRoutinePage(job, kLayout, owner),
      m_description(RememberedRowText(job.Document().NextNames(), RowTexts::Gnss)),
      m_pointRow(pointName),
      m_pointName(pointName),
      m_monitor(m_position, m_measurementKind),
      m_builder(job.Document()) {
  ShowSettingsButton();
  m_descriptionRow.KeepApartFromInstrumentTexts();
  m_monitor.SetCriteriaMode(GnssCriteriaMode::Topo);
  OnClick(kMeasure, [this] { OnMeasure(); });
  OnClick(kStoreNow, [this] { OnStoreCurrentPosition(); });
  OnClick(kAntennaButton, [this] { OnAntennaHeight(); });
  OnClick(kIdSettings, [this] { OnProgramSettings(); });
  OnClick(kStatus, [this] { OnGpsStatus(); });
  OnClick(kOffset, [this] { OnOffset(); });
}

CGpsDataCollection::~CGpsDataCollection() = default;

QString CGpsDataCollection::GetTitle() const {
  return LoadResourceString(kTitle);
}

void CGpsDataCollection::DoDataExchange(CDataExchange& dx) {
  CGpsRoutinePage::DoDataExchange(dx);
  DDX_Control(dx, kStatus, m_statusButton);
  if (!std::exchange(m_skipTextExchange, false)) {
    DDX_Text(dx, kAntennaText, m_antennaText);
    DDX_SmartDescription(dx, kDescription, m_descriptionRow, m_description);
    DDX_CompoundTextMode(dx, kPoint, m_pointRow, m_pointName, m_pointEntryMode);
    m_measurementKind = static_cast<int>(m_pointEntryMode);
  }
  // The result says only whether the field was enabled and checked: a height out of range, or an antenna without its
  // offset, fails the exchange with its message.
  std::ignore = DDX_AntennaHeight(dx, kAntennaHeight, m_antenna);
}

void CGpsDataCollection::OnInitDialog() {
  CGpsRoutinePage::OnInitDialog();
  RefreshAntenna();
  if (!m_antenna.IsSet() || rtkVerifyRxAndAntennaMatch(ActiveReceiver(), m_antenna) != rtkReceiverError::Ok) {
    CloseRoutine(DialogResult::Cancel);
    return;
  }
  MarkEnterButton();
  StartUpdates();
  if (CPreviewMapCtrl* map = GetMapCtrl()) {
    if (CPointRecord* base = m_job.Setup().GetGnssSetup().GetGnssBasePoint(); base && base->HasHorizontal())
      map->AddPreviewPoint(*base);
  }
  OfferMapSnapping();
}

bool CGpsDataCollection::CanCloseAll(bool opening) {
  if (opening) {
    StopUpdates();
  } else {
    // Whatever covered the page may have stored the name it offers.
    const QString next = m_job.Document().GetNextPointName(m_pointName);
    if (next != m_pointName) {
      m_pointName = next;
      m_pointRow.SetPointName(next);
    }
    StartUpdates();
  }
  return CGpsRoutinePage::CanCloseAll(opening);
}

void CGpsDataCollection::MarkEnterButton() {
  SetDefaultButton(m_job.Settings().m_surveying.activeMapEnterButtonTopoShot ? kStoreNow : kMeasure);
}

void CGpsDataCollection::ShowStatus() {
  m_position = m_status;
  m_statusButton.Update(m_status, m_monitor.GetCriteriaMode());
}

void CGpsDataCollection::ShowWaiting(int count) {
  m_statusButton.ShowWaiting(count);
}

void CGpsDataCollection::OnGpsStatus() {
  StopUpdates();
  ShowWaiting(1);
  CGpsStatus status(this, gnss_status_tabs::kDefault, gnss_status_tabs::kLastShown);
  (void)status.DoModal();  // the screen keeps or drops its own work either way
  if (IsConnectionLost()) return CloseRoutine(DialogResult::Cancel);
  StartUpdates();
}

void CGpsDataCollection::SetAntennaText() {
  // Shown right of the height itself, so the method stands alone: a leading colon read as a stray mark.
  m_antennaText = LoadResourceString(m_antenna.IsSlant() ? kSlantHeight : kVerticalHeight);
}

void CGpsDataCollection::RefreshAntenna() {
  if (!ReadReceiverAntenna()) {
    m_antennaText = LoadResourceString(kNoAntenna);
  } else {
    SetAntennaText();
  }
  CDataExchange dx(*this, false);
  // The result says only whether the field was enabled and checked: a height out of range, or an antenna without its
  // offset, fails the exchange with its message.
  std::ignore = DDX_AntennaHeight(dx, kAntennaHeight, m_antenna);
  DDX_Text(dx, kAntennaText, m_antennaText);
}

void CGpsDataCollection::SetExistingPointCheck(bool on) {
  m_pointRow.m_existingPointOptions = {.keepExisting = on, .average = on};
  m_pointRow.m_takenName = on ? TakenName::OfferOverwriteByMeasurement : TakenName::Accept;
}

bool CGpsDataCollection::CheckReceiverTakesPoint() {
  if (!ReceiverSupportsSurvey()) return true;
  const ReceiverHandle receiver = ActiveReceiver();
  if (rtkCheckValidSiteId(receiver, m_pointName) != rtkReceiverError::Ok) {
    m_pointName = rtkMakeValidSiteId(receiver, m_pointName);
    MessageBoxById(kSiteIdChanged);
    LoadControls();
    FocusDlgItem(kPoint);
    return false;
  }
  if (rtkCheckValidDescription(receiver, m_description) != rtkReceiverError::Ok) {
    MessageBoxById(kDescriptionRefused);
    FocusDlgItem(kDescription);
    return false;
  }
  return true;
}

void CGpsDataCollection::OnMeasure() {
  StopUpdates();
  ShowWaiting(1);
  SetExistingPointCheck(true);
  if (!UpdateData()) return StartUpdates();
  ScrollItemType mode{};
  m_description = m_descriptionRow.GetDescriptionText(mode);
  if (!CheckAntennaIsSet() || !ApplyAntenna() || !CheckReceiverTakesPoint()) return StartUpdates();

  CGpsDataOccupy occupation(m_job, false, m_pointName, m_description, false, &m_descriptionRow, this);
  occupation.m_measurementKind = m_measurementKind;
  CRtkInputData input;
  input.m_sessionKind = 0;
  input.m_siteName = m_pointName;
  input.m_description = m_description;
  CPointRecord* existing = m_job.Document().GetPointDatabase().FindPointByName(m_pointName);
  if (existing && MeasuresExistingPoint(m_pointEntryMode)) input.m_description = existing->GetDescription();
  // Fails only when no receiver is active, and then the collection started with it fails too and is reported.
  std::ignore = rtkGetReceiverAntenna(ActiveReceiver(), input.m_collectionAntenna);
  ShowVentrixReceiverNotice();
  if (!CheckRtkResult(occupation.StartDataCollection(input))) return StartUpdates();

  if (occupation.DoModal() == DialogResult::Ok) {
    ShowStoredPoint(occupation.GetStoredPoint(), occupation.GetPosition(), existing);
    m_pointName = occupation.m_pointName;
    if (m_job.Settings().m_descriptions.addNewDescription)
      m_job.Document().GetDescriptionDatabase().AddDescription(occupation.m_description);
    m_description = m_descriptionRow.TextForNextPoint(occupation.m_description);
    RememberRowText(m_job.Document().NextNames(), m_description, RowTexts::Gnss);
  }
  ResumeAfterScreen();
}

void CGpsDataCollection::ResumeAfterScreen() {
  if (IsConnectionLost()) return CloseRoutine(DialogResult::Cancel);
  SetExistingPointCheck(false);
  LoadControls();
  FocusDlgItem(kPoint);
  StartUpdates();
}

void CGpsDataCollection::ShowStoredPoint(CPointRecord* point, const CRtkPositionOutputData& position,
                                         CPointRecord* replaced) {
  if (!point) return;
  if (CResultListControl* results = GetResultList()) {
    results->DeleteAllLines();
    results->AddGnssPointReport(*point, position, m_measurementKind, false);
    results->AutoSizeColumns();
  }
  if (CPreviewMapCtrl* map = GetMapCtrl()) {
    if (replaced) std::ignore = map->RemovePreviewPoint(*replaced);  // the preview only
    map->AddPreviewPoint(*point);
    map->ZoomToPreviewExtents(true);
  }
}

void CGpsDataCollection::OnStoreCurrentPosition() {
  SetExistingPointCheck(true);
  if (!UpdateData()) return;
  if (!CheckAntennaIsSet() || !ApplyAntennaAndVerify()) return;
  const CWaitCursor waiting;
  StopUpdates();
  if (ReadReceiverStatus(ActiveReceiver(), m_status) != rtkReceiverError::Ok ||
      m_status.m_error != rtkReceiverError::Ok) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kAntennaNotApplied, MessageStyle::Warning);
    return StartUpdates();
  }
  if (m_job.Setup().GetGnssSetup().IsGnssSetupComplete() && !RecomputeBaselineStatus(m_status)) return StartUpdates();
  m_position.InitData();
  if (m_monitor.PromptLevelBubble(m_status) == static_cast<int>(DialogResult::Cancel)) return StartUpdates();
  m_position = m_status;
  if (!m_monitor.ConfirmAcceptance(false, false, true)) return StartUpdates();

  m_builder.m_kind =
      m_position.m_solutionType == SolutionType::Autonomous ? GnssPointKind::Autonomous : GnssPointKind::Data;
  const std::optional<CLocation> grid = ComputeGridOfPosition(m_job.Setup(), m_position);
  if (!grid) return StartUpdates();
  const SurveyingSettings& settings = m_job.Settings().m_surveying;
  m_builder.m_geodeticPosition = GeodeticOf(m_position);
  m_builder.m_location = *grid;
  m_builder.m_name = m_pointName;
  ScrollItemType mode{};
  m_description = m_descriptionRow.GetDescriptionText(mode);
  m_builder.m_description = m_description;
  m_builder.m_attributes.clear();
  m_builder.m_pictures.Clear();
  m_builder.m_prompts = PointPrompts{};
  m_builder.m_prompts.description = settings.promptDesc;
  const bool drawsLines = m_descriptionRow.ApplyCodeToLinework();
  // The row's codes are the point's, whatever description its prompt gives it.
  TakeRowCodes(m_builder, m_descriptionRow);
  m_builder.m_prompts.attributes = drawsLines || m_job.Document().ShouldPromptForAttributes();
  m_builder.m_prompts.picture = settings.promptStillPicture;
  m_builder.m_prompts.layer = settings.promptLayer;
  m_builder.m_existingPointAction = m_pointEntryMode;

  CPointRecord* existing = m_job.Document().GetPointDatabase().FindPointByName(m_pointName);
  if (!StoreGnssPoint(m_job.Document(), m_builder, m_position, &m_descriptionRow)) return StartUpdates();
  TellIfFarFromSite(m_job.Document(), m_builder.m_name);
  if (existing) {
    if (CPreviewMapCtrl* map = GetMapCtrl()) std::ignore = map->RemovePreviewPoint(*existing);  // the preview only
  }
  m_storedPoint = m_job.Document().GetPointDatabase().FindPointByName(m_builder.m_name);
  // The point's prompt may have renamed it: the names go on from the one it was stored under.
  m_pointName = m_builder.m_name;
  if (m_job.Settings().m_descriptions.addNewDescription)
    m_job.Document().GetDescriptionDatabase().AddDescription(m_builder.m_description);
  m_description = m_descriptionRow.TextForNextPoint(m_builder.m_description);
  StartUpdates();
  ShowStoredPoint(m_storedPoint, m_position, nullptr);

  NextPointNames& names = m_job.Document().NextNames();
  names.lastGnssPoint = m_pointName;
  RememberRowText(names, m_description, RowTexts::Gnss);
  // The next offset point is offered the description that the point just stored was given at its prompt; where the
  // point took the row's own codes, those that the row goes on with, without the linework command that was for the
  // point alone, so that an offset point continues the line rather than starting one of its own.
  ScrollItemType rowMode = ScrollItemType::Description;
  const bool tookRowText = m_builder.m_description == m_descriptionRow.GetDescriptionText(rowMode).trimmed();
  GetOffsetPointCode() = tookRowText ? m_description : m_builder.m_description;
  m_pointName = m_job.Document().GetNextPointName(m_pointName);
  SetExistingPointCheck(false);
  LoadControls();
  FocusDlgItem(kPoint);
}

void CGpsDataCollection::OnAntennaHeight() {
  StopUpdates();
  ShowWaiting(1);
  UpdateDataWithMode(true);
  CGpsAntennaHtDlg dialog(AntennaHeightMode::Rover, this);
  dialog.SetAntenna(m_antenna);
  if (dialog.DoModal() == DialogResult::Ok) {
    if (rtkGetReceiverAntenna(ActiveReceiver(), m_antenna) != rtkReceiverError::Ok)
      return CloseRoutine(DialogResult::Cancel);
    SetAntennaText();
    LoadControls();
  }
  StartUpdates();
}

void CGpsDataCollection::OnProgramSettings() {
  StopUpdates();
  ShowWaiting(1);
  CProgramSettings(m_job, settings_pages::kGpsMode | settings_pages::kSurveying | settings_pages::kCompass).DoModal();
  MarkEnterButton();
  StartUpdates();
}

// The offset reduces its points with the antenna the surveyor sees, so the height just typed goes to the receiver
// first; the other fields wait for the surveyor's return.
void CGpsDataCollection::OnOffset() {
  StopUpdates();
  ShowWaiting(1);
  m_skipTextExchange = true;
  if (!UpdateData() || !CheckAntennaIsSet() || !ApplyAntenna()) return StartUpdates();
  std::ignore = RunSolutionPage(new CGpsDataOffsetShot(m_job, this));
  if (IsConnectionLost()) return CloseRoutine(DialogResult::Cancel);
  m_pointName = GetGnssCollectionNameAfter(m_job.Document(), m_job.Document().NextNames().lastGnssPoint);
  LoadControls();
  FocusDlgItem(kPoint);
  StartUpdates();
}

void RunGpsDataCollection(const JobHandle& job) {
  if (!StartGnssSurvey(job, 0)) return;
  if (!rtkPortIsOpen(ActiveReceiver()) && !OpenReceiverPort(GetSettings(), true)) return;
  // As the quick start and the feature collection do, a topo point is not offered the name of a base just stored.
  const QString start = GetGnssCollectionNameAfter(job.Document(), job.Document().NextNames().lastGnssPoint);
  std::ignore = RunSolutionPage(new CGpsDataCollection(job, start));
}

}  // namespace corvane
