#pragma once

#include <QString>
#include <QStringList>

#include "corvane/namespace.h"
#include "framework/settings/ini_file.h"
#include "rtk/correction_format.h"
#include "rtk/records/survey_settings.h"

namespace corvane {

/// How a correction network is reached. Rover modes detect the caster's kind, take a plain stream or log in to a
/// caster; base modes send by port alone, to a caster's mount point, or to an address and port. The last two are the
/// correction service's built-in entries.
enum class GnssNetworkMode : int {
  RoverDetect = 0,
  RoverStream = 1,
  RoverCaster = 2,
  BasePortOnly = 3,
  BaseMountPoint = 4,
  BaseAddress = 5,
  ServiceBase = 6,
  ServiceRover = 7,
};

/// Whether the network is one of the correction service's two built-in entries.
[[nodiscard]] constexpr bool IsServiceMode(GnssNetworkMode mode) {
  return mode == GnssNetworkMode::ServiceBase || mode == GnssNetworkMode::ServiceRover;
}

/// The base network mode that the receiver library gets for a base network's mode; -1 for a rover mode.
[[nodiscard]] int BaseNetworkModeOf(GnssNetworkMode mode);

/// What the receiver found at a rover network's address on its first connection.
enum class DetectedNetworkType : int { NotDetected = -1, Caster = 0, Stream = 1 };

/// One correction network's connection settings. Its name is the key it is stored under, not part of the value.
class CGnssNetworkData {
 public:
  virtual ~CGnssNetworkData() = default;

  rtkSetupType m_setupType = rtkSetupType::NetworkRover;
  QString m_address;
  int m_port = -1;
  GnssNetworkMode m_mode = GnssNetworkMode::RoverDetect;
  CorrectionFormat m_correctionFormat = CorrectionFormat::Automatic;
  /// A rover treats every service of the caster as needing a password.
  bool m_forcePassword = false;
  DetectedNetworkType m_detectedNetworkType = DetectedNetworkType::NotDetected;
  /// Under which a base sends its corrections.
  QString m_mountPoint;
  QString m_userName;
  /// Plain in memory only; the file holds it sealed.
  QString m_password;
};

/// The correction networks of "Networks.ini" beside the program, and the network chosen last in this run. Every screen
/// that lists, edits or uses networks goes through the one manager; none opens the file. User-interface thread only.
class CGnssNetworksManager {
 public:
  static constexpr int kFileVersion = 1;
  static constexpr const char* kServiceBase = "Stravik (Base)";
  static constexpr const char* kServiceRover = "Stravik (Rover)";

  CGnssNetworksManager();
  ~CGnssNetworksManager();
  CGnssNetworksManager(const CGnssNetworksManager&) = delete;
  CGnssNetworksManager& operator=(const CGnssNetworksManager&) = delete;

  /// Every network, the built-in ones too, in alphabetical order regardless of case.
  void GetNetworkNames(QStringList& names) const;
  [[nodiscard]] bool NetworkExists(const QString& name, bool ignoreCase) const;
  /// Not empty, not the version section's name, no square brackets, and no network of that name in any case.
  [[nodiscard]] bool IsValidNewNetworkName(const QString& name) const;

  /// Writes all of it and saves the file.
  [[nodiscard]] bool WriteNetwork(const QString& name, const CGnssNetworkData& network);
  /// False, leaving the record alone, when there is no such network.
  [[nodiscard]] bool ReadNetwork(const QString& name, CGnssNetworkData& network) const;

  // These change the file in memory; it reaches the disk with the next whole write or at exit.
  bool SetDetectedNetworkType(const QString& name, DetectedNetworkType type);
  bool SetCorrectionFormat(const QString& name, CorrectionFormat format);
  [[nodiscard]] bool GetCorrectionFormat(const QString& name, CorrectionFormat& format) const;
  bool SetNetworkLogin(const QString& name, const QString& userName, const QString& password);
  /// True when both are stored; each output is set only from what is stored.
  [[nodiscard]] bool GetNetworkLogin(const QString& name, QString& userName, QString& password) const;
  /// Saved at once, or not renamed. The new name must be free; callers check it with `IsValidNewNetworkName`.
  [[nodiscard]] bool RenameNetwork(const QString& oldName, const QString& newName);
  /// Saved at once; the receiver library forgets the caster's stored login too. False also when the file could not be
  /// saved, which leaves the network gone for this run.
  [[nodiscard]] bool DeleteNetwork(const QString& name);

  /// Empty, and cleared, when that network no longer exists.
  [[nodiscard]] QString GetCurrentNetwork() const;
  /// An empty name clears it; false, changing nothing, for a name that no network has.
  bool SetCurrentNetwork(const QString& name);

  [[nodiscard]] int GetFileVersion() const { return m_fileVersion; }
  [[nodiscard]] const QString& GetCreatorVersion() const { return m_creatorVersion; }

 private:
  void Start();
  void UpgradeFromFirstFormat();
  void AddBuiltInEntries();
  [[nodiscard]] bool SaveChanges();
  [[nodiscard]] bool WritePassword(const QString& name, const QString& password);
  [[nodiscard]] QString ReadPassword(const QString& name) const;
  [[nodiscard]] bool Exists(const QString& name) const { return NetworkExists(name, false); }

  mutable CIniFile m_file;
  int m_fileVersion = 0;
  QString m_creatorVersion;
};

/// The one manager; made on the first call, from "Networks.ini".
[[nodiscard]] CGnssNetworksManager& GetGnssNetworksManager();
/// At program exit: saves what changed and closes the file.
void ReleaseGnssNetworksManager();

}  // namespace corvane
