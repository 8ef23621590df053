#include <tuple>

#include <QFileInfo>
#include <QScopedValueRollback>

#include "branding/branding_info.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_units_record.h"
#include "corvane/exchange/external_data_out.h"
#include "corvane/format/format_settings.h"
#include "corvane/frame/application.h"
#include "corvane/frame/device_selection.h"
#include "corvane/frame/frame_services.h"
#include "corvane/frame/idle_work.h"
#include "corvane/frame/job_files.h"
#include "corvane/frame/main_frame.h"
#include "corvane/gnss/assist/gps_assist_engine.h"
#include "corvane/gnss/receivers/gnss_networks_manager.h"
#include "corvane/gnss/receivers/gnss_ref_stations.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/compass_page.h"
#include "corvane/setup/current_setup.h"
#include "framework/files/file_operations.h"
#include "framework/settings/ini_file.h"
#include "framework/system/profile.h"
#include "framework/system/usage_log.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/control_logger.h"
#include "framework/ui/message_box.h"
#include "framework/version.h"
#include "instruments/instruments.h"
#include "kermit/transfer.h"
#include "platform/files/home.h"
#include "platform/files/paths.h"
#include "platform/system/registry.h"
#include "platform/system/sleep_watch.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

using branding::CHvnBrandingInfo;

constexpr ControlId kCheckSetup{33240};
constexpr CVersionNumber kFirstVersionWithCheckSetup{4, 9, 0};
constexpr TextId kSettingsSetAside{6998};
constexpr TextId kTargetsNotRead{9645};

constexpr const char* kSettingsFiles[] = {"SmartTargets.ini", "SmartTargets_V2.ini", "Instruments.ini",
                                          "Receivers.ini",    "NoteCode.ini",        "NoteHistory.ini",
                                          "NTRIP.ini",        "HVNModem.ini",        "QuickCodes.ini",
                                          "Networks.ini",     CHomeMenu::kFileName};

QString MachineKey() {
  const CHvnBrandingInfo& brand = *CHvnBrandingInfo::Instance();
  return "Software\\" + brand.GetCompanyName() + '\\' + brand.GetAppName();
}

CVersionNumber ReadPreviousVersion() {
  return CVersionNumber(Registry::Machine().GetText(MachineKey(), "Version").value_or("0.0.0.0"));
}

void WriteMachineRegistryValues() {
  Registry& machine = Registry::Machine();
  const Registry::Batch batch(machine);
  // Written again at every start; only the version is read back, to tell an upgrade from a start.
  std::ignore = machine.Set(MachineKey(), "Version", GetModuleFileVersion());
  std::ignore = machine.Set(MachineKey(), "Application Folder", QCoreApplication::applicationDirPath() + '/');
  std::ignore = machine.Set(MachineKey(), "Data Folder", '/' + CHvnBrandingInfo::Instance()->GetJobFilePath());
}

void ForgetAllSettings() {
  // A clean run asked for on the command line; a profile that stays is read as it was, which the settings show.
  std::ignore = Registry::User().DeleteKey(GetProfileKey());
  for (const char* name : kSettingsFiles) {
    if (FileExists(HomePath(name))) DeleteFileWithRetry(HomePath(name));
  }
}

void ApplyLoggingSwitches() {
  StartControlTraceIfSwitchedOn("APP");
}

void LoadSettings() {
  GetSettings().LoadSave(false);
  GetFormatSettings().LoadSave(false);
  GetGlobals().Load();

  // Working without the receiver is chosen for one run at a time.
  OperatingMode& mode = GetSettings().m_general.operatingMode;
  if (mode != OperatingMode::Gnss && mode != OperatingMode::Levelling) mode = OperatingMode::Conventional;
}

/// A settings file that did not read was set aside as it was loaded, and every value it held stands at its default:
/// the surveyor hears of it before the day's work starts on the settings of a new installation.
void TellOfSettingsSetAside() {
  for (Registry* registry : {&Registry::User(), &Registry::Machine()}) {
    if (const std::optional<QString> file = registry->TakeSetAsideFile())
      MessageBoxTextType(FormatResourceStringValue(kSettingsSetAside, *file), MessageStyle::Warning);
  }
}

/// The targets of the target file that could not be taken are not offered: the surveyor, who may be looking for one,
/// is told which and why.
void TellOfUnreadableTargets(CSmartTargetStore& targets) {
  if (const QStringList names = targets.TakeUnreadableTargets(); !names.isEmpty())
    MessageBoxTextType(FormatResourceStringValue(kTargetsNotRead, names.join(", ")), MessageStyle::Warning);
}

void StartLibraries(WindowHandle application) {
  if (!iInitializeDLL(application)) qWarning("The instrument library could not be started");
  rtkInitializeDLL(application);
  iConvertRegistryTo40(GetProfileInt("Instrument", "Brand", 0), GetProfileInt("Instrument", "Model", 0));
  iConvertRegistryToIni();
}

void ShutDownLibraries() {
  // Closing goes on whatever the logging answers; a receiver that will not stop is cut off.
  if (const ReceiverHandle receiver = rtkGetInstrument({}); rtkNeedToStopLogging(receiver)) {
    if (rtkShutDownLogging(receiver) != rtkReceiverError::Ok) rtkCloseCom(receiver);
  }
  ReleaseGnssNetworksManager();
  ReleaseGnssRefStationManager();
  // No coordinate-system object of the assist may outlive the libraries.
  GetGpsAssist().ReleaseProjectionObjects();
  rtkShutdownRtkDll();
  GetJobDocument()->GetCurrentSetup().GetTargetStore().ReturnToPrismTarget();
  iShutdownInstDll();
  kermit::TransferShutdownDLL();
}

/// A data output that cannot be opened is switched off, so that it is not tried at every start.
void OpenExternalDataOutput() {
  CSettings& settings = GetSettings();
  if (!settings.m_dataOut.enabled || CExternalDataOut::GetInstance().Open()) return;
  settings.m_dataOut.enabled = false;
  settings.LoadSave(true);
  CExternalDataOut::DestroyInstance();
}

void SendFeetAndInchesToInstruments() {
  const UnitSettings& units = GetSettings().m_units;
  iSetSettingDisplayFeetInches(units.displayFeetInches);
  iSetSettingFixedFractionalInches(units.fixedFractionalInches);
  iSetSettingFixedFractionalInchesBase(units.fractionalInchesBase);
}

}  // namespace

bool CCorvaneApp::InitInstance() {
  if (!CWinAppCE::InitInstance() || !CheckSingleInstance()) return false;
  GetTumblerLog()->Initialize("CorvanePortrait", GetModuleFileVersion(), GetAppName(), "PC", GetCurrentLanguage());
  m_usageEvent = GetTumblerLog()->BeginEvent("Instance");

  const CVersionNumber previousVersion = ReadPreviousVersion();
  WriteMachineRegistryValues();
  if (m_commandLine.cleanRun) ForgetAllSettings();
  ApplyLoggingSwitches();
  m_recentJobs.Load();
  LoadSettings();

  StartLibraries(GetHandle());
  // A robotic instrument's link does not outlast the computer's sleep: its driver lets it go before, and looks for the
  // instrument again after.
  m_sleepWatch = std::make_unique<platform::SleepWatch>(iOnPowerEventSuspend, iOnPowerEventResume);
  RepairSavedDeviceNames();
  CreateDocumentAndFrame();
  TellOfSettingsSetAside();
  TellOfUnreadableTargets(m_document->GetCurrentSetup().GetTargetStore());
  if (!OpenFirstJob()) return false;
  PrepareForSurvey(previousVersion);
  ShowPendingNotice();
  return true;
}

void CCorvaneApp::CreateDocumentAndFrame() {
  m_screens = MakeJobScreens(*this);
  m_hooks = MakeDialogHooks();
  SetDialogHooks(m_hooks.get());
  m_liveMeasuring = MakeLiveMeasuring();
  CLiveFieldsManager::Instance().SetMeasuring(m_liveMeasuring.get());
  m_document = std::make_unique<CCorvaneDoc>(GetGlobals(), GetSettings());
  m_document->SetScreens(m_screens.get());
  m_document->GetCurrentSetup().Initialise();
  m_idleWatch = std::make_unique<IdleWatch>([this] { OnIdle(); });
  m_frame = std::make_unique<CMainFrame>(*this);
  m_frame->show();
  // The transfer library keeps the main window for its messages, so it starts once that is there.
  kermit::TransferInitializeDLL(m_frame.get());
}

bool CCorvaneApp::OpenFirstJob() {
  const QScopedValueRollback opening(m_isOpening, true);
  const QString& file = m_commandLine.fileName;
  if (IsJobPath(file) || IsLegacyJobPath(file))
    OpenDocumentFile(QFileInfo(NormalizeSeparators(file)).absoluteFilePath());
  return WelcomeLoop(/*force=*/false);
}

void CCorvaneApp::PrepareForSurvey(const CVersionNumber& previousVersion) {
  ActivateSavedDevices();
  m_frame->OnDevicesChanged();
  m_document->UnitsRecord().SendUnitsToInstruments();
  SendFeetAndInchesToInstruments();
  if (previousVersion < kFirstVersionWithCheckSetup) m_quickPicks.Introduce(kCheckSetup);
  OpenExternalDataOutput();
  SetCompassDeclination(GetSettings().m_compass.magneticDeclination);
}

int CCorvaneApp::ExitInstance() {
  if (!m_frame) return CWinAppCE::ExitInstance();

  m_idleWatch.reset();
  m_sleepWatch.reset();
  ShutDownLibraries();
  CExternalDataOut::DestroyInstance();
  m_document->OnCloseDocument();
  GetSettings().LoadSave(true);
  GetFormatSettings().LoadSave(true);
  m_frame->GetView().GetHomeMenu().Save();

  m_frame.reset();
  m_document.reset();
  SetDialogHooks(nullptr);
  CLiveFieldsManager::Instance().SetMeasuring(nullptr);
  GetTumblerLog()->EndEvent(m_usageEvent);
  ShutdownTumblerLog();
  DestroyControlLogger();
  return CWinAppCE::ExitInstance();
}

}  // namespace corvane
