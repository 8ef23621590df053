/*
 * Keeps the registered instruments, lets one at a time be active, and ties them to their sections
 * of the settings file, their workers and their ports. m_registered owns the instruments while
 * m_attached and m_active merely point to them, so an instrument has to be detached before it is
 * removed from the list. SetActiveInstrument attaches an instrument, which gives it a port and
 * starts its worker, and then applies its connection settings; Deactivate and DetachInstrument
 * undo this in reverse order. The state moves from Registered through Attached to Active and back,
 * and ChangeState saves the header at each move.
 */
#include "instruments/library.h"

#include <algorithm>

#include "branding/branding_info.h"
#include "framework/comm/com_provider.h"
#include "framework/settings/ini_file.h"
#include "framework/system/usage_log.h"
#include "framework/text/locale_settings.h"
#include "framework/version.h"
#include "instruments/drivers/manual/manual.h"
#include "instruments/drivers/packetlink/snp_radio.h"
#include "instruments/exports/commands.h"
#include "instruments/library_settings.h"
#include "instruments/logs.h"
#include "instruments/worker.h"
#include "platform/files/home.h"
#include "platform/files/paths.h"
#include "platform/resources.h"
#include "platform/system/ui_thread.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr auto kSettingsFileName = "Instruments.ini";
constexpr auto kInstanceLockName = "HvnInstruments.DLL is Loaded";
constexpr auto kLineSettleTime = 100ms;

/// The cable port, at the settings in which an instrument that connects by itself expects to find it free.
const Connection kCablePort{.m_port = 1};

/// An instrument lives in its section of the settings file, which holds no name with a bracket or a line break: one
/// registered under such a name would be gone on the next start.
bool IsKeptByTheFile(const QString& name) {
  return IsValidSectionName(CInstHeader::SectionName(name));
}

bool SameName(const QString& first, const QString& second) {
  return first.compare(second, Qt::CaseInsensitive) == 0;
}

bool IsDefaultName(const QString& name) {
  return SameName(name, CManual::Name());
}

// The manual instrument compares greater than any other name: with it as `first` the answer is
// false, with it only as `second` true. Two names that differ only in case count as equal, so
// neither lists before the other.
bool ListsBefore(const QString& first, const QString& second) {
  if (IsDefaultName(first) || IsDefaultName(second)) return !IsDefaultName(first);
  return first.compare(second, Qt::CaseInsensitive) < 0;
}

void ChangeState(CInstrument& instrument, InstStates state) {
  instrument.SetActive(state);
  instrument.SaveInstHeader();
}

void LogActivation(const CInstrument& instrument) {
  CTumblerLog* log = GetTumblerLog();
  if (log)
    log->LogEvent("Instrument", {{"Brand", instrument.GetInstBrandName()}, {"Model", instrument.GetInstModelName()}});
}

}  // namespace

CHvnInstrumentsApp& Library() {
  static CHvnInstrumentsApp library;
  return library;
}

// Matters when the program ends without Shutdown: the workers must stop before the members they
// may be using, such as the ports, are destroyed. After Shutdown the list is empty and nothing
// happens here.
CHvnInstrumentsApp::~CHvnInstrumentsApp() {
  for (CInstrument* instrument : m_attached) instrument->Worker().StopWorker();
}

bool CHvnInstrumentsApp::InitializeInstruments() {
  if (!LoadResourceModule(ResourceModule::Instruments)) return false;
  // The usage log is the program's when it runs one already; the library only adds its events then.
  if (CTumblerLog* log = GetTumblerLog()) {
    std::ignore = log->Initialize("HvnInstrumentsPortrait", GetModuleFileVersion(),
                                  branding::CHvnBrandingInfo::Instance()->GetAppName(), "PC", GetCurrentLanguage());
  }
  // A repeated start without a Shutdown between keeps the lock, and the answer, of the first one.
  // tryLock does not wait, so a second process carries on at once with m_firstInstance false.
  if (!m_instanceLock) {
    m_instanceLock = std::make_unique<QLockFile>(HomePath(PlainFileName(kInstanceLockName) + ".lock"));
    m_instanceLock->setStaleLockTime(0);  // Only the lock of a process that has died is stale.
    m_firstInstance = m_instanceLock->tryLock();
  }

  m_settingsFile.SetFileNextToProgram(kSettingsFileName);
  // Without its file the library still measures; the failure shows when the settings are saved.
  static_cast<void>(m_settingsFile.Open());
  // The field program loads its profile, and with it the Marlin's address, before it starts the library.
  SharedLibrarySettings().Update([](LibrarySettings& settings) {
    // The assignment puts every setting that is not named here back to its default. The new value
    // is built completely before it is assigned, so the old address and PIN can still be read from
    // `settings`.
    settings = {.m_marlinBluetoothAddress = settings.m_marlinBluetoothAddress,
                .m_marlinBluetoothPin = settings.m_marlinBluetoothPin};
  });
  // What the radio start-ups learnt belongs to the run of the library that learnt it.
  ForgetRadioRateSearches();
  LoadRegisteredInstruments();
  return true;
}

// The order matters. Detaching comes first because it needs the instruments alive and still saves
// their headers; the instruments go before the ports are closed, and the settings file is closed
// only after the last header has been saved.
void CHvnInstrumentsApp::Shutdown() {
  DetachAllInstruments();
  // The log's last lines on the way out; a failure has no one left to be told to.
  if (CTumblerLog* log = GetTumblerLog()) std::ignore = log->Flush();
  m_instanceLock.reset();
  // Back to the value of a library that was never started, since the lock that gave the answer is
  // gone.
  m_firstInstance = true;
  m_registered.clear();
  m_ports.CloseAll();
  m_catalogue.DeletePrototypes();
  if (!m_settingsFile.Close()) qWarning("%s could not be saved", kSettingsFileName);
  CloseCommLog();
  SetTrafficLogging(false);
  m_lastSettingsTab = 0;
}

bool CHvnInstrumentsApp::SaveInstrumentSettings() {
  return m_settingsFile.Save();
}

bool CHvnInstrumentsApp::RegisterInstrument(const QString& name, int brand, int model, const Connection& connection) {
  // Registering the manual instrument again counts as success and changes nothing; for any other
  // name that is taken, in whatever case, the answer is false.
  if (FindRegisteredInstrument(name)) return IsDefaultName(name);
  if (!IsKeptByTheFile(name)) return false;
  // The built-in instrument is the one for keyed-in observations; the file keeps no other of its brand.
  if (brand == brand::kManual && name != CManual::Name()) return false;

  std::unique_ptr<CInstrument> instrument = m_catalogue.CreateInstrument(brand, model, name);
  if (!instrument) return false;
  // Configure hands over the settings file and selects the model, so it has to run before the
  // settings are loaded.
  Configure(*instrument, model, connection);
  instrument->LoadSettings();
  InsertRegisteredInstrument(std::move(instrument));
  return true;
}

// With the same driver brand the instrument object is kept and only reconfigured. With another one
// it is replaced by a new object under the same name, and handles to the old one are no longer
// valid.
bool CHvnInstrumentsApp::EditRegisteredInstrument(const QString& name, int brand, int model,
                                                  const Connection& connection) {
  CInstrument* instrument = FindRegisteredInstrument(name);
  if (!instrument) return false;

  std::unique_ptr<CInstrument> replacement;
  if (DriverBrand(brand, model) != instrument->GetInstBrand()) {
    // Created before anything is disconnected, so that a brand and model without a driver leave
    // the present instrument untouched and at work.
    replacement = m_catalogue.CreateInstrument(brand, model, instrument->GetUserAssignedName());
    if (!replacement) return false;
  } else if (model == instrument->GetInstModel() && connection == instrument->GetConnection()) {
    // Nothing differs, so a working connection is not interrupted.
    return true;
  }

  const bool wasActive = instrument == m_active;
  // Read before detaching, which ends the logging.
  const bool wasLogging = instrument->IsCommLogging();
  DeactivateAndDetach(*instrument);
  if (replacement) {
    // The returned owner is dropped, which destroys the old instrument; `instrument` must not be
    // used after this.
    RemoveRegisteredInstrument(*instrument);
    Configure(*replacement, model, connection);
    replacement->LoadSettings();
    InsertRegisteredInstrument(std::move(replacement));
  } else {
    Configure(*instrument, model, connection);
  }
  // Looked up by name again, because the object may be a new one.
  if (wasActive) SetActiveInstrument(name, wasLogging);
  return true;
}

bool CHvnInstrumentsApp::RenameRegisteredInstrument(const QString& oldName, const QString& newName) {
  CInstrument* instrument = FindRegisteredInstrument(oldName);
  if (!instrument || !IsKeptByTheFile(newName)) return false;

  // The section is renamed while the instrument still answers with its old name; the header is
  // then saved under the new one.
  m_settingsFile.RenameSection(CInstHeader::SectionName(instrument->GetUserAssignedName()),
                               CInstHeader::SectionName(newName));
  instrument->SetUserAssignedName(newName);
  instrument->SaveInstHeader();
  // Taking the instrument out and putting it back moves it to the place of its new name. Only the
  // owning pointer moves, so m_active, m_attached and handles held by callers stay valid.
  InsertRegisteredInstrument(RemoveRegisteredInstrument(*instrument));
  return true;
}

bool CHvnInstrumentsApp::DeleteRegisteredInstrument(const QString& name) {
  CInstrument* instrument = FindRegisteredInstrument(name);
  if (!instrument || IsDefaultName(name)) return false;

  // This already deactivates and detaches the instrument; the next call then finds nothing left to
  // do and serves one that is attached without being active.
  if (instrument == m_active) SetActiveInstrument(CManual::Name(), false);
  DeactivateAndDetach(*instrument);
  // Only after detaching, which saves the header once more and could otherwise bring the section
  // back.
  m_settingsFile.DeleteSection(CInstHeader::SectionName(instrument->GetUserAssignedName()));
  RemoveRegisteredInstrument(*instrument);
  return true;
}

CInstrument* CHvnInstrumentsApp::FindRegisteredInstrument(const QString& name) const {
  const auto found = std::ranges::find_if(
      m_registered, [&](const auto& instrument) { return SameName(instrument->GetUserAssignedName(), name); });
  return found == m_registered.end() ? nullptr : found->get();
}

CInstrument* CHvnInstrumentsApp::GetInstrument(const QString& name) const {
  return name.isEmpty() ? m_active : FindRegisteredInstrument(name);
}

void CHvnInstrumentsApp::Configure(CInstrument& instrument, int model, const Connection& connection) {
  instrument.SetHeaderIni(&m_settingsFile);
  instrument.SetConnection(connection);
  instrument.SelectModel(model);
  // Last, so that the header is saved to the file set above, with the new connection and model.
  ChangeState(instrument, InstStates::Registered);
}

// Goes before the first entry that it lists before, or at the end when there is none. With
// "Alpha", "Delta" and the manual instrument listed, "Bravo" goes before "Delta" and "Zulu" before
// the manual instrument.
void CHvnInstrumentsApp::InsertRegisteredInstrument(std::unique_ptr<CInstrument> instrument) {
  const auto next = std::ranges::find_if(m_registered, [&](const auto& listed) {
    return ListsBefore(instrument->GetUserAssignedName(), listed->GetUserAssignedName());
  });
  m_registered.insert(next, std::move(instrument));
}

// The instrument must be in the list, since the search result is used unchecked. The caller
// becomes the owner; ignoring the result deletes the instrument.
std::unique_ptr<CInstrument> CHvnInstrumentsApp::RemoveRegisteredInstrument(const CInstrument& instrument) {
  const auto entry =
      std::ranges::find_if(m_registered, [&](const auto& listed) { return listed.get() == &instrument; });
  std::unique_ptr<CInstrument> removed = std::move(*entry);
  m_registered.erase(entry);
  return removed;
}

CInstrument* CHvnInstrumentsApp::SetActiveInstrument(const QString& name, bool logCommunication) {
  CInstrument* instrument = FindRegisteredInstrument(name);
  // Also true when the name is unknown and nothing is active. An instrument that is already active
  // keeps its logging as it is, whatever `logCommunication` says.
  if (instrument == m_active) return instrument;
  // The old instrument is let go before the name is known to be good, so an unknown name leaves
  // none active.
  if (m_active) DeactivateAndDetach(*m_active);
  if (!instrument) return nullptr;

  AttachInstrument(*instrument);
  m_active = instrument;
  if (instrument->Has(InstCaps::SmartConnection) && !instrument->Port()) ReleaseIdlePort(kCablePort);
  if (!instrument->ApplyConnectionSettings()) {
    // Cleared first, because DetachInstrument refuses the active instrument. The previous
    // instrument is not brought back after a failure.
    m_active = nullptr;
    std::ignore = DetachInstrumentByName(name);
    return nullptr;
  }

  ChangeState(*instrument, InstStates::Active);
  logCommunication ? instrument->StartCommLogging() : instrument->EndCommLogging();
  LogActivation(*instrument);
  return instrument;
}

bool CHvnInstrumentsApp::DeactivateInstrument(const QString& name) {
  if (!m_active) return true;
  if (!SameName(m_active->GetUserAssignedName(), name)) return false;
  Deactivate(*m_active);
  std::ignore = DetachInstrumentByName(name);
  return true;
}

bool CHvnInstrumentsApp::DetachInstrumentByName(const QString& name) {
  const auto found = std::ranges::find_if(
      m_attached, [&](const CInstrument* instrument) { return SameName(instrument->GetUserAssignedName(), name); });
  return found != m_attached.end() && DetachInstrument(*found);
}

void CHvnInstrumentsApp::DetachAllInstruments() {
  if (m_active) Deactivate(*m_active);
  while (!m_attached.empty()) std::ignore = DetachInstrument(m_attached.front());
}

void CHvnInstrumentsApp::AttachInstrument(CInstrument& instrument) {
  ChangeState(instrument, InstStates::Attached);
  m_attached.push_back(&instrument);
  // Instruments with keyed-in observations or a connection of their own get no port from the pool,
  // so Port() is null for them.
  const bool usesPool = !instrument.Has(InstCaps::KeyedIn) && !instrument.Has(InstCaps::OwnConnection);
  instrument.SetPort(usesPool ? m_ports.FindPooledPort(instrument.GetConnection()) : nullptr);
  // Started last, so that the worker finds its port already set.
  instrument.Worker().StartWorker();
}

void CHvnInstrumentsApp::Deactivate(CInstrument& instrument) {
  // Lets DeactivateAndDetach be called for an instrument in any state.
  if (&instrument != m_active) return;
  instrument.Worker().Cancel();
  instrument.Worker().WaitUntilIdle();
  // The cancel sent to the worker holds for the stop too, whose waits it ends at once: an instrument that is let go
  // while it sends nothing must not hold the program. Only the flag of the commands is cleared.
  const CInstrumentLock lock(instrument);
  // The qualified name calls the base class's function even where a driver overrides it.
  instrument.CInstrument::ClearCancel();
  (void)instrument.StopDistanceMeter();
  ChangeState(instrument, InstStates::Attached);
  m_active = nullptr;
}

void CHvnInstrumentsApp::DeactivateAndDetach(CInstrument& instrument) {
  Deactivate(instrument);
  std::ignore = DetachInstrument(&instrument);
}

bool CHvnInstrumentsApp::DetachInstrument(CInstrument* instrument) {
  if (!instrument || !IsAttached(*instrument) || instrument == m_active) return false;

  // The driver is told while its worker and port are still there. The worker is then stopped
  // before the port is taken away, so that it cannot be using the port at that moment.
  instrument->OnDeactivate();
  instrument->Worker().StopWorker();
  if (instrument->Port()) {
    Clock::Sleep(kLineSettleTime);
    ReleasePort(*instrument);
  }
  ChangeState(*instrument, InstStates::Registered);
  std::erase(m_attached, instrument);

  // Ended last, so that what was sent while detaching can still reach the log.
  if (instrument->IsCommLogging()) {
    WriteTrafficLog("End CommLogging.");
    instrument->EndCommLogging();
  }
  return true;
}

bool CHvnInstrumentsApp::SuspendInstrument(CInstrument& instrument) {
  return IsAttached(instrument) && instrument.Worker().SuspendWorker();
}

bool CHvnInstrumentsApp::ResumeInstrument(CInstrument& instrument) {
  return IsAttached(instrument) && instrument.Worker().ResumeWorker();
}

bool CHvnInstrumentsApp::IsAttached(const CInstrument& instrument) const {
  return std::ranges::find(m_attached, &instrument) != m_attached.end();
}

void CHvnInstrumentsApp::SetPortSettings(CInstrument& instrument, int port, int baudRate, Parity parity) {
  if (instrument.Has(InstCaps::OwnConnection)) return;

  // Starts from a copy, so that the parts of the connection not given here keep their values.
  Connection connection = instrument.GetConnection();
  connection.m_port = port;
  connection.m_baudRate = baudRate;
  connection.m_parity = parity;
  // Equal values are not enough: the port must also be compatible with them, or the instrument is
  // reconnected all the same.
  if (connection == instrument.GetConnection() && m_ports.IsPortCompatible(connection)) return;

  const bool wasActive = &instrument == m_active;
  const bool wasLogging = instrument.IsCommLogging();
  DeactivateAndDetach(instrument);
  instrument.SetConnection(connection);
  if (wasActive) SetActiveInstrument(instrument.GetUserAssignedName(), wasLogging);
}

int CHvnInstrumentsApp::GetInstrumentPort(const CInstrument& instrument) {
  return instrument.GetConnection().m_port;
}

int CHvnInstrumentsApp::GetInstrumentBaudRate(const CInstrument& instrument) {
  return instrument.GetConnection().m_baudRate;
}

Parity CHvnInstrumentsApp::GetInstrumentParity(const CInstrument& instrument) {
  return instrument.GetConnection().m_parity;
}

// With two attached instruments on port 3, releasing the first leaves the port open and answers
// true; releasing the second closes it and answers with the outcome.
bool CHvnInstrumentsApp::ReleasePort(CInstrument& instrument) {
  const int number = instrument.GetComPort();
  const bool isShared = std::ranges::any_of(
      m_attached, [&](const CInstrument* other) { return other != &instrument && other->GetComPort() == number; });
  instrument.SetPort(nullptr);
  return isShared || m_ports.ClosePort(number);
}

void CHvnInstrumentsApp::ReleaseIdlePort(const Connection& connection) {
  const PortPool::Port port = m_ports.FindPooledPort(connection);
  // Compares the port objects actually held, where ReleasePort compares port numbers.
  const auto holdsPort = [&](const CInstrument* instrument) { return instrument->Port() == port; };
  if (port && std::ranges::none_of(m_attached, holdsPort)) m_ports.ClosePort(connection.m_port);
}

}  // namespace instruments
