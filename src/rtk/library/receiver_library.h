#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <QString>
#include <QStringList>

#include "framework/settings/ini_file.h"
#include "rtk/antennas/antenna_ini_file.h"
#include "rtk/base_parameters_file.h"
#include "rtk/datalink/external_ip_modem_list.h"
#include "rtk/library/debug_options.h"
#include "rtk/records/receiver_info.h"

namespace framework {
class CComProvider;
}

namespace rtk {

class CRtkReceiver;

/// Makes a driver for a receiver of its brand, given the receiver's model and name.
using ReceiverFactory = std::function<std::unique_ptr<CRtkReceiver>(int model, const QString& name)>;

/// Makes a brand known to the library from its next start; a brand joined again is replaced.
void JoinReceiverBrand(int brand, ReceiverFactory factory);
/// Forgets a joined brand from the library's next start; a brand that the library has its own driver for gets that
/// driver back.
void LeaveReceiverBrand(int brand);

/// The receiver library's one object: the brands it knows, the registered receivers kept in "Receivers.ini", the
/// attached ones and the one that is active, with the antenna and base-type files. Used on the program's thread.
class CHVNRTKApp {
 public:
  CHVNRTKApp();
  ~CHVNRTKApp();

  void StartLibrary();
  void ShutdownLibrary();
  [[nodiscard]] bool SaveRegistrationFile();

  [[nodiscard]] CRtkReceiver* Prototype(int brand) const;
  [[nodiscard]] QString DefaultReceiverName() const;

  // The registry.
  [[nodiscard]] bool RegisterReceiver(const CRxSettingsBlock& block);
  [[nodiscard]] bool EditRegisteredReceiver(const CRxSettingsBlock& block);
  [[nodiscard]] bool DeleteRegisteredReceiver(const QString& name);
  [[nodiscard]] bool RenameRegisteredReceiver(const QString& oldName, const QString& newName);
  [[nodiscard]] bool IsValidReceiverName(const QString& name) const;
  [[nodiscard]] CRtkReceiver* FindRegisteredReceiver(const QString& name) const;
  [[nodiscard]] CRtkReceiver* FindReceiver(const QString& name) const;
  [[nodiscard]] CRtkReceiver* FindReceiverBySerialNumber(const QString& serial) const;
  [[nodiscard]] int RegisteredCount() const { return static_cast<int>(m_registered.size()); }
  [[nodiscard]] CRtkReceiver* RegisteredAt(int index) const;
  [[nodiscard]] CRtkReceiver* ActiveReceiver() const { return m_active; }

  CRtkReceiver* AttachReceiver(const QString& name);
  bool DetachReceiver(CRtkReceiver* receiver);
  bool DetachReceiverByName(const QString& name);
  bool DetachAllReceivers();
  CRtkReceiver* SetActiveReceiver(const QString& name);
  bool DeactivateReceiver(const QString& name);
  bool DeactivateReceiverObject(const CRtkReceiver* receiver);

  // Moving registrations between data collectors.
  [[nodiscard]] bool ListReceiversInFile(const QString& path, QStringList& names) const;
  [[nodiscard]] bool ImportReceivers(const QString& path, const QStringList& sources, const QStringList& targets);
  [[nodiscard]] QStringList ListReceiversForExport() const;
  [[nodiscard]] bool ExportReceivers(const QString& path, const QStringList& names);

  [[nodiscard]] CAntennaIniFile& AntennaFile() { return m_antennaFile; }
  /// The base types of "BaseTypeConfigFile.ini" and the commands that set a rover up for each.
  [[nodiscard]] CMarkonBaseParametersFile& BaseTypeFile() { return m_baseTypeFile; }
  /// A setting of the library's own, in the "Options" section of the registration file.
  [[nodiscard]] QString GetOption(const QString& key, const QString& fallback) const;
  /// Serialises every exchange over the library's port.
  [[nodiscard]] std::recursive_mutex& LibraryLock() { return m_libraryLock; }
  [[nodiscard]] const DebugOptions& GetDebugOptions() const { return m_debugOptions; }
  /// The icon of a link in a state; the bits are the settings screens'.
  [[nodiscard]] static IconId GetModemIcon(unsigned flags);
  /// Whether the system's GPS multiplexer is switched on.
  [[nodiscard]] static bool IsGpsIntermediateDriverEnabled();
  /// The port of the device that the system's GPS multiplexer shares; `index` is left alone when there is none.
  [[nodiscard]] static bool GetGpsIntermediateDriverIndex(int& index);

  /// The active receiver's brand, model and port as the program's profile last gave them.
  struct ActiveReceiverProfile {
    int m_port = 1;
    QString m_brand;
    QString m_model;
  };
  /// Loads every prototype's settings, and the active receiver's profile when a receiver is active.
  void ReadActiveReceiverProfile();
  /// Writes the active receiver's profile back; nothing without an active receiver.
  void WriteActiveReceiverProfile() const;
  [[nodiscard]] const ActiveReceiverProfile& GetActiveReceiverProfile() const { return m_activeProfile; }
  /// The links that the surveyor has defined.
  [[nodiscard]] CExternalIpModemList& ExternalIpModems() { return m_externalIpModems; }
  /// The one port through which every receiver talks.
  [[nodiscard]] framework::CComProvider& ReceiverPort() { return *m_port; }

 private:
  void CreatePrototypes();
  void UpgradeRegistrationFile();
  void LoadRegisteredReceivers();
  void RegisterDefaultReceiver();
  void RegisterMultiplexedReceiver();
  /// Gives a receiver the Bluetooth PIN that its section keeps, sealed or, in an older file, as clear text.
  void KeepStoredBluetoothPin(CRtkReceiver& receiver) const;
  [[nodiscard]] std::unique_ptr<CRtkReceiver> CreateReceiverDriver(int brand, int model, const QString& name) const;
  void InsertRegisteredReceiver(std::unique_ptr<CRtkReceiver> receiver);
  /// Registers a receiver in the list and in the file's memory, leaving the file on disk as it is.
  [[nodiscard]] bool AddReceiver(const CRxSettingsBlock& block);
  /// Whether a receiver of a name that none has yet can be registered so: a brand with its driver and a model of it.
  [[nodiscard]] bool CanAddReceiver(const CRxSettingsBlock& block) const;
  /// Whether every profile of the import file can be registered under its new name, none of them twice.
  [[nodiscard]] bool CanImport(const CIniFile& file, const QStringList& sources, const QStringList& targets) const;
  std::unique_ptr<CRtkReceiver> TakeRegisteredReceiver(const QString& name);
  [[nodiscard]] bool IsAttached(const CRtkReceiver* receiver) const;
  [[nodiscard]] bool IsDefaultName(const QString& name) const;

  std::map<int, std::unique_ptr<CRtkReceiver>> m_prototypes;
  std::vector<std::unique_ptr<CRtkReceiver>> m_registered;
  std::vector<CRtkReceiver*> m_attached;
  CRtkReceiver* m_active = nullptr;
  ActiveReceiverProfile m_activeProfile;
  CIniFile m_registrationFile;
  CAntennaIniFile m_antennaFile;
  CMarkonBaseParametersFile m_baseTypeFile;
  std::recursive_mutex m_libraryLock;
  std::unique_ptr<framework::CComProvider> m_port;
  CExternalIpModemList m_externalIpModems;
  DebugOptions m_debugOptions;
};

/// The library's object, made on first use.
CHVNRTKApp& ReceiverLibrary();

/// Writes the receivers' settings file, "Receivers.ini", to disk.
bool SaveReceiverSettingsFile();

}  // namespace rtk
