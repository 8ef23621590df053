#include "corvane/robotic/ui/scan/surface_scan_wizard.h"

#include <cmath>

#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_layers.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/format/unit_names.h"
#include "corvane/jobdata/builders/remembered_layers.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/settings/globals.h"
#include "corvane/surfaces/remembered_surface_scan.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "platform/system/ui_thread.h"

namespace corvane {
namespace {

using Event = CSurfaceScanDataManager::Event;

constexpr DialogId kSettingsLayout{20745};
constexpr TextId kTitle{5372};
constexpr TextId kEndNote{5516};
constexpr TextId kLayerNotMade{3175};
constexpr TextId kRangesCrossed{5223};

constexpr ControlId kLayer{1467};
constexpr ControlId kDescription{3019};
constexpr ControlId kTimeLimit{3052};
constexpr ControlId kMinimumRange{3013};
constexpr ControlId kMaximumRange{3014};
constexpr ControlId kMinimumUnit{3072};
constexpr ControlId kMaximumUnit{3073};

constexpr int kShortestTimeLimit = 1;
constexpr int kLongestTimeLimit = 300;
constexpr double kLeastMaximumMetres = 2;
constexpr double kGreatestMaximumMetres = 5000;
constexpr double kLeastMinimumMetres = 1;
constexpr double kGreatestMinimumMetres = 300;

/// A bound of a range in the job's distance unit, as a whole number, as the range check shows it.
double WholeDisplayDistance(double metres) {
  return std::trunc(MetersToDisplayDistance(metres));
}

CCorvaneDoc* OpenJob(const JobHandle& job) {
  return job.Document().HasJob() ? &job.Document() : nullptr;
}

/// The scan layer, named by the settings, becomes the job's default layer if the job has it.
void MakeScanLayerDefault(const JobHandle& handle) {
  CCorvaneDoc* job = OpenJob(handle);
  if (!job) return;
  if (const CDbId layer = job->GetLayerDatabase().GetLayerIdByName(RememberedLayerNames().surfaceScan)) {
    // Should the job not take the mark, points are stored all the same, on the layer that stays the default.
    std::ignore = JobLayers(*job).SetDefaultLayer(layer);
  }
}

}  // namespace

// The settings.

CSurfaceScanSettings::CSurfaceScanSettings(const JobHandle& job, Window* owner)
    : CDialogCE(kSettingsLayout, owner), m_job(job) {
  ShowOkCancelButtons();
  const SurfaceScanValues& values = RememberedSurfaceScan();
  m_description = values.description;
  m_timeLimit = values.maxTimeOnShots;
  m_minimumRange = MetersToDisplayDistance(values.minTargetRange);
  m_maximumRange = MetersToDisplayDistance(values.maxTargetRange);
}

void CSurfaceScanSettings::OnInitDialog() {
  MakeScanLayerDefault(m_job);
  if (const CCorvaneDoc* job = OpenJob(m_job)) m_layerRow.m_layerId = job->GetLayerDatabase().GetDefaultLayerId();
  CDialogCE::OnInitDialog();
  SetDlgItemText(kMinimumUnit, GetDistanceUnitName());
  SetDlgItemText(kMaximumUnit, GetDistanceUnitName());
}

void CSurfaceScanSettings::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_CompoundDbId(dx, kLayer, m_layerRow, m_layerRow.m_layerId);
  DDX_Text(dx, kDescription, m_description);
  DDX_TextInt(dx, kTimeLimit, m_timeLimit);
  DDV_MinMaxInt(dx, m_timeLimit, kShortestTimeLimit, kLongestTimeLimit);
  DDX_TextDouble(dx, kMaximumRange, m_maximumRange);
  DDV_MinMaxDouble(dx, m_maximumRange, WholeDisplayDistance(kLeastMaximumMetres),
                   WholeDisplayDistance(kGreatestMaximumMetres));
  DDX_TextDouble(dx, kMinimumRange, m_minimumRange);
  DDV_MinMaxDouble(dx, m_minimumRange, WholeDisplayDistance(kLeastMinimumMetres),
                   WholeDisplayDistance(kGreatestMinimumMetres));
  if (dx.IsSaving() && m_maximumRange <= m_minimumRange) {
    MessageBoxByIdType(kRangesCrossed, MessageStyle::Error);
    dx.Fail();
  }
}

void CSurfaceScanSettings::OnOK() {
  if (!UpdateData()) return;
  SurfaceScanValues& values = RememberedSurfaceScan();
  if (const CCorvaneDoc* job = OpenJob(m_job)) {
    RememberedLayerNames().surfaceScan = job->GetLayerDatabase().GetLayerName(m_layerRow.m_layerId);
  }
  values.description = m_description;
  values.maxTimeOnShots = m_timeLimit;
  values.minTargetRange = DisplayDistanceToMeters(m_minimumRange);
  values.maxTargetRange = DisplayDistanceToMeters(m_maximumRange);
  CDialogCE::OnOK();
}

// The wizard.

CSurfaceScanWizard::CSurfaceScanWizard(const JobHandle& job) : m_job(job) {
  SetTitle(LoadResourceString(kTitle));
  AddPage(m_setupPage);
  AddPage(m_statsPage);
  AddPage(m_resultsPage);
  ShowSettingsButton();
  // Over the wizard, whose page is told when the settings close.
  OnClick(kIdSettings, [this] { CSurfaceScanSettings(m_job, this).DoModalChecked(); });
  PrepareScanLayer();
}

CSurfaceScanWizard::~CSurfaceScanWizard() {
  // The worker shows its points on the results page, which goes first.
  m_statsPage.StopWorker();
  CCorvaneDoc* job = OpenJob(m_job);
  if (!job) return;
  if (const CDbId previous = job->GetLayerDatabase().GetLayerIdByName(m_previousDefaultLayer)) {
    // Should the job not take the mark, points are stored all the same, on the layer that stays the default.
    std::ignore = JobLayers(*job).SetDefaultLayer(previous);
  }
}

void CSurfaceScanWizard::PrepareScanLayer() {
  CCorvaneDoc* job = OpenJob(m_job);
  if (!job) return;
  CLayerDatabase& layers = job->GetLayerDatabase();
  m_previousDefaultLayer = layers.GetLayerName(layers.GetDefaultLayerId());
  QString& scanLayer = RememberedLayerNames().surfaceScan;
  // Should the job not take the mark, the scan's points are stored all the same, on the layer that stays the default.
  if (const CLayerRecord* existing = layers.FindLayerByName(scanLayer)) {
    std::ignore = JobLayers(*job).SetDefaultLayer(layers.GetLayerIdByName(existing->GetName()));
  } else if (!scanLayer.isEmpty()) {
    const CDbId created = JobLayers(*job).AddLayer(scanLayer);
    if (created) {
      std::ignore = JobLayers(*job).SetDefaultLayer(created);
    } else {
      MessageBoxByIdType(kLayerNotMade, MessageStyle::Error);
    }
  } else {
    scanLayer = m_previousDefaultLayer;
  }
}

bool CSurfaceScanWizard::QueryCancel() {
  if (m_state.m_workerRunning) {
    // The worker asks the surveyor, and closes the wizard when he confirms.
    m_state.SetEvent(Event::StopRequest);
    return false;
  }
  AddEndNote();
  return true;
}

void CSurfaceScanWizard::OnFinish() {
  if (m_state.m_workerRunning) {
    m_state.SetEvent(Event::Stop);
    platform::WaitServingWorkers([this] { return !m_state.m_workerRunning; });
  }
  AddEndNote();
}

void CSurfaceScanWizard::AddEndNote() {
  if (!m_scanNoteDue || !RememberedSurfaceScan().storePoints) return;
  m_scanNoteDue = false;
  if (CCorvaneDoc* job = OpenJob(m_job)) {
    // The scan's summary; its points are stored, each said so when it could not be.
    std::ignore = job->AddNote(
        NoteType::Program,
        FormatResourceStringValue(kEndNote, int(m_state.m_failed), int(m_state.m_rejected), int(m_state.m_stored)));
  }
}

}  // namespace corvane
