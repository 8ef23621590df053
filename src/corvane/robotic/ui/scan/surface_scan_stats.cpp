/*
 * Shows what a surface scan will cover, previews its points on the results page and starts the
 * worker that scans them. The plan's texts arrive through ShowPlan; Next then saves the fields,
 * has the setup page prepare the grid afresh, draws a preview where positions can be worked out
 * and hands the grid to a new worker. The page, the wizard and the worker share one state object,
 * whose stop event and running flag carry control between them. StopWorker has to come before the
 * worker or its host is replaced.
 */
#include "corvane/robotic/ui/scan/surface_scan_stats.h"

#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/builders/remembered_layers.h"
#include "corvane/robotic/scan/scan_job_host.h"
#include "corvane/robotic/scan/surface_scan_worker.h"
#include "corvane/robotic/ui/scan/surface_scan_wizard.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/surfaces/remembered_surface_scan.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "instruments/instruments.h"
#include "jobfile/records/job_records.h"
#include "platform/system/ui_thread.h"

namespace corvane {
namespace {

using Event = CSurfaceScanDataManager::Event;

constexpr DialogId kLayout{20736};
constexpr TextId kTitle{5550};
constexpr ControlId kProgress{3040};
constexpr ControlId kArea{3037};
constexpr ControlId kCount{3038};
constexpr ControlId kTime{3039};
constexpr ControlId kInstrumentStatus{663};
constexpr ControlId kStorePoint{490};

constexpr TextId kPreviewTitle{5230};
constexpr TextId kPreviewStatus{5292};
constexpr TextId kPreviewProgress{5404};
constexpr TextId kPlaneNote{5139};
constexpr TextId kWindowNote{5291};
constexpr TextId kNoStatus{2474};

}  // namespace

CSurfaceScanStats::CSurfaceScanStats(CSurfaceScanWizard& wizard, CSurfaceScanDataManager& state)
    : CWizardCEPage(kLayout), m_wizard(wizard), m_state(state), m_store(RememberedSurfaceScan().storePoints) {
  // An empty status is the instrument's own, as while it locks on; only without an instrument is there none to read.
  const InstrumentHandle instrument = iGetInstrument();
  m_status = instrument ? iGetStatusContinuous(instrument).m_status : LoadResourceString(kNoStatus);
}

CSurfaceScanStats::~CSurfaceScanStats() {
  StopWorker();
}

void CSurfaceScanStats::StopWorker() {
  // The event goes first, because the wait ends only when the running flag drops. With no scan
  // running there is nothing to wait for, so the call may be repeated: the wizard's destructor
  // makes it, then this page's own.
  m_state.SetEvent(Event::Stop);
  // The worker may be waiting for an answer from this thread.
  platform::WaitServingWorkers([this] { return !m_state.m_workerRunning; });
  m_worker.reset();
}

void CSurfaceScanStats::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Text(dx, kArea, m_area);
  DDX_Text(dx, kCount, m_count);
  DDX_Text(dx, kTime, m_time);
  DDX_Text(dx, kInstrumentStatus, m_status);
  DDX_Text(dx, kProgress, m_progress);
  DDX_CompoundStorePoint(dx, kStorePoint, m_storePointRow, m_storePointName, m_store);
  // This runs on loading as well as on saving. StartScan and the wizard's end note read the
  // remembered value, not m_store, so the choice has to reach it here.
  RememberedSurfaceScan().storePoints = m_store;
}

void CSurfaceScanStats::OnInitDialog() {
  SetWindowText(LoadResourceString(kTitle));
  CWizardCEPage::OnInitDialog();
}

bool CSurfaceScanStats::CanCloseAll(bool opening) {
  // A quiet save of what the fields hold: a bad field stops it without a word, and the full save of OK or Next says
  // which.
  if (opening && IsWindow()) std::ignore = UpdateDataWithMode(false);
  // Back from another screen: the name shown may have been taken meanwhile.
  if (!opening && IsWindow()) {
    const QString free = m_wizard.Job().Document().GetNextPointName(m_storePointName);
    if (free != m_storePointName) {
      m_storePointName = free;
      LoadControls();
    }
  }
  return CWizardCEPage::CanCloseAll(opening);
}

// Only the members are emptied. Unlike ShowPlan, nothing is loaded into the controls, so an open
// page keeps its old texts until the next load.
void CSurfaceScanStats::ClearPlan() {
  m_area.clear();
  m_count.clear();
  m_time.clear();
  m_progress.clear();
}

void CSurfaceScanStats::ShowPlan(const QString& area, const QString& count, const QString& time) {
  m_area = area;
  m_count = count;
  m_time = time;
  if (IsWindow()) LoadControls();
}

bool CSurfaceScanStats::IsScanning() const {
  return m_state.m_workerRunning;
}

PageChoice CSurfaceScanStats::OnWizardNext() {
  // Saving comes first, as StartScan uses the point name and the store choice that this exchange
  // leaves behind.
  if (!UpdateData() || !CheckScanningInstrument()) return kStayOnPage;
  std::optional<PreparedScan> prepared = m_wizard.GetSetupPage().Prepare();
  if (!prepared) return kStayOnPage;
  // A scan without a preview draws its face too.
  m_wizard.GetResultsPage().BeginScan(prepared->faceView);
  // After a cancelled preview the stop event stays set, so the next press of Next skips the
  // preview and goes straight to StartScan.
  if (!IsScanning() && !m_previewCancelled) m_state.ResetEvent(Event::Stop);
  // A node of a window of angles is only a direction, so it needs a distance before it can be
  // drawn; a plane's nodes carry their own locations.
  const bool preview = prepared->method == ScanMethod::ByDistances || IsSet(prepared->previewDistance);
  if (preview && !m_state.IsSet(Event::Stop) && !DrawPreview(*prepared)) {
    m_state.SetEvent(Event::Stop);
    m_previewCancelled = true;
    return kStayOnPage;
  }
  m_previewCancelled = false;
  StartScan(std::move(*prepared));
  return kAdjacentPage;
}

bool CSurfaceScanStats::DrawPreview(const PreparedScan& scan) {
  CSurfaceScanResults& results = m_wizard.GetResultsPage();
  const CurrentSetup& setup = m_wizard.Job().Setup();
  CCancelDialog progress;
  // Without the dialog the preview is left out and the scan still goes ahead; false is kept for a
  // dialog the surveyor closed.
  if (!progress.Create(LoadResourceString(kPreviewTitle), LoadResourceString(kPreviewStatus), false)) return true;
  // The preview walks a copy, so the sequence that StartScan later moves into the worker is still
  // as prepared.
  ScanSequence sequence = scan.sequence;
  // At least 1, so an empty grid cannot cause a division by zero. With 200 nodes, index 50 shows
  // 25 percent and the last one, 199, shows 99.5.
  const int total = std::max(1, sequence.Count());
  for (int index = 0; const std::optional<ScanNode> node = sequence.Next(index); ++index) {
    if (m_state.IsSet(Event::Stop)) break;
    if (progress.PumpAndCheckClosed()) return false;
    m_progress = FormatResourceStringValue(kPreviewProgress, index * 100.0 / total);
    progress.SetStatusText(m_progress);
    CLocation location = node->location;
    // Each direction becomes a made-up shot at the one preview distance, reduced with the current
    // setup. If the reduction fails, the location is null and the node is not drawn.
    if (scan.method == ScanMethod::ByAngles) {
      CShotData shot(kShotEverything);
      shot.m_horizontalAngle = node->direction.horizontal;
      shot.m_zenithAngle = node->direction.zenith;
      shot.m_slopeDistance = scan.previewDistance;
      location = setup.ReduceShot(shot) ? setup.GetShotLocation(shot) : CLocation::InitNull();
    }
    // A skipped node still uses up its index, so the nodes drawn keep their place in the sequence.
    if (location.HasPosition()) results.AddPreScanNode(index, location);
  }
  progress.Close();
  results.ZoomToPreview();
  return true;
}

void CSurfaceScanStats::StartScan(PreparedScan scan) {
  m_state.ResetAllEvents();
  // The settings dialog stores these ranges in metres, so they pass to the worker unconverted.
  const SurfaceScanValues& values = RememberedSurfaceScan();
  const ScanWorkerSettings settings{.shotLimit = std::chrono::seconds(values.maxTimeOnShots),
                                    .minimumRange = values.minTargetRange,
                                    .maximumRange = values.maxTargetRange,
                                    .storePoints = values.storePoints,
                                    .description = values.description,
                                    .storedPointSound = GetSettings().m_general.beepWhenStoringPoints};
  StopWorker();
  // The worker gets the host by reference, so the old worker must be gone before this assignment
  // destroys its host.
  m_host = std::make_unique<ScanJobHost>(m_wizard.Job().Document(), m_storePointName,
                                         RememberedLayerNames().surfaceScan, &m_wizard.GetResultsPage());
  // Written before the worker starts, so the note precedes the points of its scan in the job.
  if (values.storePoints) AddStartNote(scan);
  m_worker = std::make_unique<SurfaceScanWorker>(m_state, std::move(scan.sequence), *m_host, settings);
  m_worker->Start();
}

void CSurfaceScanStats::AddStartNote(const PreparedScan& scan) {
  const CSurfaceScanSetup& setup = m_wizard.GetSetupPage();
  QString note;
  if (scan.method == ScanMethod::ByDistances) {
    // Prepare has just read this tab. The intervals are in the displayed unit and are turned into
    // metres for formatting.
    const PlaneScanArea& area = const_cast<CSurfaceScanSetup&>(setup).GetDistanceTab().m_area;
    note = FormatResourceStringValue(kPlaneNote, area.pointNames[0], area.pointNames[1], area.pointNames[2],
                                     FormatDistanceValue(DisplayDistanceToMeters(area.horizontalInterval)),
                                     FormatDistanceValue(DisplayDistanceToMeters(area.verticalInterval)));
  } else {
    // The corners' angles are formatted as they are, while the intervals are converted first: with
    // degrees displayed, 0.5 becomes about 0.0087 radians.
    const AngleScanArea& area = const_cast<CSurfaceScanSetup&>(setup).GetAngleTab().m_area;
    const auto& [first, second] = area.corners;
    note = FormatResourceStringValue(kWindowNote, FormatAngle(first.observation.m_horizontalAngle, 0),
                                     FormatAngleDefault(first.observation.m_zenithAngle),
                                     FormatAngle(second.observation.m_horizontalAngle, 0),
                                     FormatAngleDefault(second.observation.m_zenithAngle),
                                     FormatAngle(DisplayAngleToRadians(area.horizontalInterval), 0),
                                     FormatAngle(DisplayAngleToRadians(area.verticalInterval), 0));
  }
  // The end note falls due only when the job took this one; otherwise AddEndNote writes nothing.
  if (m_wizard.Job().Document().AddNote(NoteType::Program, note)) m_wizard.SetScanNoteDue();
}

}  // namespace corvane
