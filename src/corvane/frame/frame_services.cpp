/*
 * Turns requests made through three interfaces into modal screens, application calls and
 * instrument commands. The adapters stay in the unnamed namespace, and the Make functions at the
 * end hand each one out as an owning pointer to its interface. Where a job screen asks the
 * surveyor for something, a cancelled dialog comes back as an empty optional, null or false. The
 * adapters keep no state beyond one reference to the application; settings, the job's document and
 * the current instrument are looked up afresh at each call.
 */
#include "corvane/frame/frame_services.h"

#include <QApplication>

#include "corvane/controls/points/selection_dialogs.h"
#include "corvane/controls/prompters/local_geoid_prompter.h"
#include "corvane/controls/rows/live_fields.h"
#include "corvane/curves/ui/edit_roads_report.h"
#include "corvane/document/job_document.h"
#include "corvane/document/ui/cancellable_job_progress.h"
#include "corvane/exchange/ui/ascii_import_wizard.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/features/ui/feature_attributes_dialog.h"
#include "corvane/features/ui/pick_feature_code.h"
#include "corvane/frame/application.h"
#include "corvane/frame/coordinate_system_store.h"
#include "corvane/frame/device_selection.h"
#include "corvane/frame/dialogs/loading_job.h"
#include "corvane/frame/job_files.h"
#include "corvane/frame/main_frame.h"
#include "corvane/frame/new_job/new_job_wizard.h"
#include "corvane/jobdata/ui/cogo_prompt_all.h"
#include "corvane/routines/ui/traverse_sideshot_prompt.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ui/view_results.h"
#include "corvane/setup/ui/setup_commands.h"
#include "framework/text/resource_strings.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr VirtualKey kRemoteControlKey{0x80};  // F17

// Several overrides share their name with a free function of the namespace. The corvane::
// qualifier there is essential: without it AskForShotDetails(point, title), for one, would find
// the member and call itself without end.
class FrameJobScreens : public JobScreens {
 public:
  explicit FrameJobScreens(CCorvaneApp& app) : m_app(app) {}

  // The options leave as a value of their own, since the wizard that gathered them is gone when
  // the call returns.
  std::optional<NewJobOptions> AskForNewJob() override {
    CNewProjectWizard wizard;
    return wizard.DoModal() == DialogResult::Ok ? std::optional(wizard.GetOptions()) : std::nullopt;
  }

  std::optional<QString> AskForJobPath(const QString& proposal) override {
    return ChooseNewJobFile(proposal, Replacing::AskNow);
  }

  // The filter is ignored: the chooser opens without it. An empty optional means cancelled, which
  // keeps that case apart from a chosen name that happens to be empty.
  std::optional<QString> PickPointName(int /*filter*/) override {
    CSelectPointByDescription chooser;
    return chooser.DoModal() == DialogResult::Ok ? std::optional(chooser.m_chosenName) : std::nullopt;
  }

  // As for points, the filter has no effect on what the chooser is given. Null means cancelled.
  CPolyRecord* PickLine(int /*filter*/) override {
    CSelectLineByDescription chooser;
    return chooser.DoModal() == DialogResult::Ok ? chooser.m_chosen : nullptr;
  }

  CRoadRecord* PickRoad(CSelection& roads) override {
    CSelectRoadByDescription chooser(roads);
    return chooser.DoModal() == DialogResult::Ok ? chooser.m_chosen : nullptr;
  }

  bool AskForShotDetails(CNewTrssPoint& point, TextId title) override {
    return corvane::AskForShotDetails(point, title);
  }

  void GiveCodesToDescriptionRow(CCompoundSmartDescCtrl& row, const KdlFeatureCodeInfoList& codes) override {
    CopyKdlAttributes(row.m_featureCodeInfos, codes);
  }

  bool AskForPointDetails(CNewCogoPoint& point, const QString& title) override {
    return corvane::AskForPointDetails(point, title);
  }

  bool AskForStakeDetails(CNewStakeoutPoint& point) override { return corvane::AskForStakeDetails(point); }

  bool AskForGnssPointDetails(CNewGpsPoint& point, const QString& title) override {
    return corvane::AskForGnssPointDetails(point, title);
  }

  std::optional<QString> AskForPointName(const QString& proposal, const QString& title) override {
    return corvane::AskForPointName(proposal, title);
  }

  bool AskForLevelShotDetails(CNewLevelShotPoint& point, TextId title) override {
    return corvane::AskForLevelShotDetails(point, title);
  }

  ExistingPointReply AskAboutExistingPoint(const CPointRecord& existing, const ImportedPoint& imported,
                                           bool isReferenced, const QString& proposedName) override {
    return AskAboutExistingAsciiPoint(existing, imported, isReferenced, proposedName);
  }

  void ShowRoadProblems(const QStringList& lines) override { CEditRoadsReport(lines).DoModal(); }

  // Title and lines must be set before DoModal, which returns when the surveyor has closed the
  // screen.
  void ShowResults(TextId title, const QStringList& lines) override {
    CViewResults results;
    results.m_title = LoadResourceString(title);
    results.m_messages = lines;
    results.DoModal();
  }

  // The buffer both seeds the screen and receives the result. It is assigned here after OK alone;
  // a cancel returns false before that line.
  bool EditFeatureAttributes(const QString& codeText, const QString& pointName, const CKdlData& library,
                             bool noDefaults, CKdlAttributeBuffer& values,
                             const CKdlFeatureDefinition& definition) override {
    CKdlFeatureAttributes screen(GetJobDocument(), codeText, pointName, &library, noDefaults, values, &definition);
    if (screen.DoModal() != DialogResult::Ok) return false;
    values = screen.GetValues();
    return true;
  }

  bool PickFeatureCode(JobFeatures& features) override {
    CPickFeatureCodeDlg picker(features);
    return picker.DoModal() == DialogResult::Ok;
  }

  void RunBackup() override { m_app.GetMainFrame().SendCommand(commands::kBackup); }
  bool AskToUseLocalGeoidGlobally() override { return CPromptLocalGeoid().DoModal() == DialogResult::Ok; }
  void RunStationSetupWizard() override { corvane::RunStationSetupWizard(JobHandle::OpenJob()); }
  bool SaveJobCoordinateSystem() override { return corvane::SaveJobCoordinateSystem(); }
  void RequestJobChoice() override { m_app.RequestJobChoice(); }
  void OnJobCreated() override { ActivateSavedDevices(); }
  void OnJobChanged() override { m_app.OnJobChanged(); }

  // The caller owns the display returned here and in the next method, and ends it by letting the
  // pointer go.
  std::unique_ptr<JobProgressDisplay> OpenLoadingProgress(const QString& path, const QString& caption) override {
    return std::make_unique<CLoadingJob>(path, caption);
  }

  std::unique_ptr<JobProgressDisplay> OpenCancellableProgress(int recordCount) override {
    return std::make_unique<CancellableJobProgress>(recordCount);
  }

 private:
  // Held by reference, so the application must outlive the screens made for it.
  CCorvaneApp& m_app;
};

class FrameDialogHooks : public DialogHooks {
 public:
  // Every mode but the GNSS one may work with a total station, the levelling mode for trigonometric levels.
  bool HasLaserPointer() override {
    // The mode is tested first, so in GNSS mode the instrument is not asked at all.
    return GetSettings().m_general.operatingMode != OperatingMode::Gnss &&
           iGetCaps(iGetInstrument(), InstCaps::LaserPointer);
  }

  bool IsLaserPointerOn() override { return iIsLaserPointerOn(iGetInstrument()); }

  // Switching on with a prism as current target first selects a reflectorless one, then commands
  // the laser. Switching off leaves the target alone: after prism, on, off, the current target is
  // still reflectorless. With no current target, aimsAtPrism is false and the selection is
  // skipped. The document is needed in both directions, because the target store is fetched before
  // `on` is looked at.
  void SetLaserPointer(bool on) override {
    CSmartTargetStore& targets = GetJobDocument()->GetCurrentSetup().GetTargetStore();
    const bool aimsAtPrism = targets.GetCurrent() && targets.GetCurrent()->m_nType == TargetTypes::Prism;
    if (on && aimsAtPrism) targets.SelectTargetOfType(TargetTypes::Reflectorless);
    iLaserPointer(iGetInstrument(), on ? ICLaserPointer::On : ICLaserPointer::Off);
  }

  void StopLiveField() override { CLiveFieldsManager::Instance().StopCurrent(); }

  // Keys other than this one are ignored. Outside conventional mode the key gets a beep, so the
  // press is not met with silence.
  void OnKeyUp(VirtualKey key) override {
    if (key != kRemoteControlKey) return;
    if (GetSettings().IsConventionalMode()) {
      GetApp()->GetMainFrame().PostCommand({commands::kRemoteControl, Notification::HardwareKey});
    } else {
      QApplication::beep();
    }
  }
};

/// The live rows measure through the application, which also switches the distance meter.
class FrameLiveMeasuring : public LiveMeasuring {
 public:
  bool CanShowLiveReading() const override { return CCorvaneApp::CanShowLiveReading(); }
  bool CanShowLiveCoordinates() const override { return CCorvaneApp::CanShowLiveCoordinates(); }

  // The row is passed on by its handle, and the wanted values go through unchanged.
  void StartLiveMeasuring(std::uint32_t wantedValues, Window& row) override {
    // An instrument that refuses leaves the row as it stands: no reading reaches it, and the surveyor sees it stay.
    std::ignore = CCorvaneApp::StartContinuousShot(wantedValues, row.GetHandle(), true);
  }

  // The row is not passed on, so the cancel is not tied to the one that started the measuring.
  void StopLiveMeasuring(Window& /*row*/) override { CCorvaneApp::CancelAsyncOperation(true); }

  // The shot lives for this call alone and nothing here hands it to the row, so the row depends on
  // the application to deliver the reading.
  void TakeFullShot() override {
    CShotData shot(kShotEverything);
    // TakeShot tells the surveyor of a shot that fails; the row takes the shot that comes.
    std::ignore = CCorvaneApp::TakeShot(shot, false, true, true, true, GetJobDocument()->GetNextPointName({}));
  }
};

}  // namespace

// The reference is stored in the result, so `app` has to stay alive as long as the returned
// object.
std::unique_ptr<JobScreens> MakeJobScreens(CCorvaneApp& app) {
  return std::make_unique<FrameJobScreens>(app);
}

std::unique_ptr<DialogHooks> MakeDialogHooks() {
  return std::make_unique<FrameDialogHooks>();
}

// Like the dialog hooks, the object holds no data, so it needs no application passed in and works
// through static application calls.
std::unique_ptr<LiveMeasuring> MakeLiveMeasuring() {
  return std::make_unique<FrameLiveMeasuring>();
}

}  // namespace corvane
