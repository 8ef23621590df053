#pragma once

#include <memory>
#include <vector>

#include <QLockFile>
#include <QString>

#include "framework/settings/ini_file.h"
#include "instruments/brands.h"
#include "instruments/instrument.h"
#include "instruments/port_pool.h"

namespace instruments {

/// Everything that the library keeps between calls: the drivers, the registered instruments and their file, which of
/// them is active, and the ports. For the user-interface thread, except Ports(). Names compare without regard to case.
class CHvnInstrumentsApp {
 public:
  using InstrumentList = std::vector<std::unique_ptr<CInstrument>>;

  ~CHvnInstrumentsApp();

  /// False without the library's resources.
  [[nodiscard]] bool InitializeInstruments();
  void Shutdown();
  bool SaveInstrumentSettings();

  [[nodiscard]] BrandCatalogue& Catalogue() { return m_catalogue; }
  [[nodiscard]] PortPool& Ports() { return m_ports; }
  /// In name order, with the manual instrument last.
  [[nodiscard]] const InstrumentList& Registered() const { return m_registered; }
  [[nodiscard]] const std::vector<CInstrument*>& Attached() const { return m_attached; }

  // Registration.

  bool RegisterInstrument(const QString& name, int brand, int model, const Connection& connection);
  /// Changes nothing when there is no driver for the new brand and model.
  bool EditRegisteredInstrument(const QString& name, int brand, int model, const Connection& connection);
  bool RenameRegisteredInstrument(const QString& oldName, const QString& newName);
  /// The manual instrument cannot be deleted; it takes over from an active one that is.
  bool DeleteRegisteredInstrument(const QString& name);
  [[nodiscard]] CInstrument* FindRegisteredInstrument(const QString& name) const;
  /// An empty name gives the active instrument.
  [[nodiscard]] CInstrument* GetInstrument(const QString& name = {}) const;
  [[nodiscard]] bool IsValidInstrumentName(const QString& name) const { return !FindRegisteredInstrument(name); }

  // Activation.

  CInstrument* SetActiveInstrument(const QString& name, bool logCommunication);
  /// False when another instrument is the active one.
  bool DeactivateInstrument(const QString& name);
  /// Stops the worker of an attached instrument that is not the active one, and gives its port back. False for none,
  /// for one that is not attached, and for the active one, which must be deactivated first.
  bool DetachInstrument(CInstrument* instrument);
  /// The same for the attached instrument of that name.
  bool DetachInstrumentByName(const QString& name);
  /// Deactivates the active instrument first.
  void DetachAllInstruments();
  /// The attached instrument's worker finishes its operation and starts no other until resumed. False when the
  /// instrument is not attached, or is not suspended when resumed.
  bool SuspendInstrument(CInstrument& instrument);
  bool ResumeInstrument(CInstrument& instrument);

  // Ports. An instrument with InstCaps::OwnConnection is left alone.

  /// Reconnects an active instrument when the values differ from those in use.
  void SetPortSettings(CInstrument& instrument, int port, int baudRate, Parity parity);
  /// Takes the port from the instrument, and closes it unless another attached instrument names it.
  bool ReleasePort(CInstrument& instrument);
  [[nodiscard]] static int GetInstrumentPort(const CInstrument& instrument);
  [[nodiscard]] static int GetInstrumentBaudRate(const CInstrument& instrument);
  [[nodiscard]] static Parity GetInstrumentParity(const CInstrument& instrument);

  // The instrument file, and what older versions left in the registry.

  void LoadRegisteredInstruments();
  bool ConvertRegistryTo40(int oldBrand, int model);
  bool ConvertRegistryToIni();
  void AfterInstrumentFileLoaded(const QString& name);

  /// Whether no other process had the library started in this home when this one started it. It changes nothing of
  /// the start.
  [[nodiscard]] bool IsFirstInstance() const { return m_firstInstance; }

  /// The tab that a settings dialog was last closed on with OK; the first tab after each start of the library.
  [[nodiscard]] int LastSettingsTab() const { return m_lastSettingsTab; }
  void SetLastSettingsTab(int tab) { m_lastSettingsTab = tab; }

 private:
  void Configure(CInstrument& instrument, int model, const Connection& connection);
  void InsertRegisteredInstrument(std::unique_ptr<CInstrument> instrument);
  std::unique_ptr<CInstrument> RemoveRegisteredInstrument(const CInstrument& instrument);
  void AttachInstrument(CInstrument& instrument);
  [[nodiscard]] bool IsAttached(const CInstrument& instrument) const;
  /// Ends the instrument's work as the active one: it stops measuring and is no longer active, but stays attached.
  void Deactivate(CInstrument& instrument);
  /// Deactivates it first, if need be, and detaches it.
  void DeactivateAndDetach(CInstrument& instrument);
  void ReleaseIdlePort(const Connection& connection);
  void RegisterSection(const QString& section);

  BrandCatalogue m_catalogue;
  PortPool m_ports;
  CIniFile m_settingsFile;
  InstrumentList m_registered;
  std::vector<CInstrument*> m_attached;
  CInstrument* m_active = nullptr;
  int m_lastSettingsTab = 0;
  std::unique_ptr<QLockFile> m_instanceLock;
  bool m_firstInstance = true;
};

CHvnInstrumentsApp& Library();

}  // namespace instruments
