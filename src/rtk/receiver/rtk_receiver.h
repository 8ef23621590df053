#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include <QString>

#include "devices/inst_header.h"
#include "framework/containers/circular_buffer.h"
#include "rtk/antennas/antenna.h"
#include "rtk/correction_format.h"
#include "rtk/receiver_error.h"
#include "rtk/records/output_data.h"
#include "rtk/records/receiver_info.h"
#include "rtk/records/survey_settings.h"

namespace rtk {

/// The questions a receiver answers about what it can do. Each answer is a number, 0 for "no".
enum class rtkReceiverCaps : std::uint32_t {
  NeedsNoPort = 0,
  /// Logs raw observations for post-processing.
  PostProcessing = 24,
  /// Resetting to defaults lets a rover detect the correction format.
  DetectsCorrectionFormat = 50,
  /// Has an electronic bubble level, whose tilt a measurement can check.
  BubbleLevel = 63,
  HasBackupLink = 66,
};

/// What the update thread keeps fresh: bits of the update mask.
enum class UpdateMask : std::uint32_t {
  None = 0,
  Position = 1,
  Status = 2,
  Satellites = 4,
  PostProcessingStatus = 8,
};

/// The survey settings of a receiver, as the settings screens see them.
struct ReceiverSettings {
  bool operator==(const ReceiverSettings&) const = default;

  int m_setupType = 0;
  /// 1 when the receiver works as a base.
  int m_gpsMode = 2;
  int m_cutoffDegrees = 10;
  int m_roverOptions = 0;
  bool m_sendRoverGga = false;
  CorrectionFormat m_correctionFormat = CorrectionFormat::Unset;
  bool m_useStationIndex = false;
  int m_stationIndex = 29;
  int m_baseNetworkMode = 0;
  QString m_casterBaseMountPoint;
  int m_currentDataModem = -1;
};

/// One GNSS receiver that the library has registered, with its settings section and its cached results. Drivers
/// derive from it and override what their receivers can do; the rest answers rtkReceiverError::NotSupported.
/// The library owns every receiver. The exported functions call it on the program's thread; the update thread reads
/// the receiver under the receiver lock and writes the cache under the cache's own lock.
class CRtkDataModem;

class CRtkReceiver : public CInstHeader, public AntennaHeightRules {
 public:
  explicit CRtkReceiver(const QString& name);
  ~CRtkReceiver() override;
  CRtkReceiver(const CRtkReceiver&) = delete;
  CRtkReceiver& operator=(const CRtkReceiver&) = delete;

  [[nodiscard]] bool IsDefaultInstrument() const override;
  [[nodiscard]] virtual bool IsDemoReceiver() const { return false; }

  // Model and identity.
  [[nodiscard]] virtual bool IsValidModel(int model) const = 0;
  virtual void SetModel(int model) { SetInstModel(model); }
  [[nodiscard]] virtual std::uint32_t GetCaps(rtkReceiverCaps query) const = 0;
  virtual rtkReceiverError GetReceiverInfo(CRtkReceiverInfo& info) = 0;
  void SetCommParams(int port, int baudRate, Parity parity);
  void SetStoredCapabilities(int capabilities) { m_storedCapabilities = capabilities; }
  [[nodiscard]] int GetStoredCapabilities() const { return m_storedCapabilities; }
  void SetSerialNumber(const QString& serial) { m_serialNumber = serial; }
  [[nodiscard]] QString GetSerialNumber() const { return m_serialNumber; }

  // The port.
  virtual rtkReceiverError OpenPort(bool quiet) = 0;
  virtual rtkReceiverError CloseCom() = 0;
  [[nodiscard]] virtual bool PortIsOpen() const = 0;
  virtual bool CloseAllLinks() { return true; }

  // Results.
  virtual rtkReceiverError ReturnGpsPosition(CRtkPositionOutputData& position) = 0;
  virtual rtkReceiverError ReturnReceiverStatus(CRtkStatusOutputData& status) = 0;
  virtual rtkReceiverError ReturnSatInfo(CRtkSvOutputData& satellites) = 0;

  // The settings section.
  void LoadSettings();
  rtkReceiverError SaveSettings();
  bool SaveReceiverHeader() const;
  [[nodiscard]] const ReceiverSettings& GetSettings() const { return m_settings; }
  void SetSettings(const ReceiverSettings& settings) { m_settings = settings; }
  [[nodiscard]] int GetSetupType() const { return m_settings.m_setupType; }
  void SetSetupType(int setupType);

  // The survey set-up and its link.
  void GetSurveySettings(CSurveySettingsBlock& block);
  /// StationIndexOutOfRange changes nothing; NoModemSelected keeps the settings in memory only.
  rtkReceiverError SetSurveySettings(const CSurveySettingsBlock& block);
  /// The link type that a setup type starts with.
  [[nodiscard]] virtual int GetDefaultModem(int setupType) const;
  [[nodiscard]] int GetCurrentModemType() const { return m_settings.m_currentDataModem; }
  [[nodiscard]] CRtkDataModem* GetDataModem() const { return m_dataModem.get(); }
  /// Makes the link of that type the current one; false when there is none of that type.
  bool ChangeCurrentModem(int type);
  void ResetModemToDefault(int type);
  [[nodiscard]] CSurveySettingsBlock GetBackupRtkSettings() const { return m_backupSettings; }
  rtkReceiverError SetBackupRtkSettings(const CSurveySettingsBlock& block);
  [[nodiscard]] virtual bool SupportsStationIndex(int setupType, CorrectionFormat format) const;
  /// NotSupported, with an empty range, for a format that has no station index.
  static rtkReceiverError GetStationIndexRange(CorrectionFormat format, int& low, int& high);

  // Antennas.
  [[nodiscard]] CAntenna GetReceiverAntenna() const { return m_antenna; }
  rtkReceiverError SetReceiverAntenna(const CAntenna& antenna);
  [[nodiscard]] double AntennaHeightApc(const CAntenna& antenna) const override;
  [[nodiscard]] double AntennaHeightBroadcastPc(const CAntenna& antenna) const override;
  [[nodiscard]] double AntennaHeightRoverUsedPc(const CAntenna& antenna) const override;
  [[nodiscard]] virtual CAntenna GetDefaultAntennaParameters() const;
  /// Completes an antenna from its entry in the antenna file, or from the manual entry when it has none.
  virtual void FillAntennaParameters(CAntenna& antenna) const;
  rtkReceiverError LoadGpsAntennaFromRegistry();
  rtkReceiverError WriteGpsAntennaToRegistry() const;

  // Corrections.
  /// On a rover that detects the format or works in a network, the format found on the link.
  [[nodiscard]] virtual CorrectionFormat GetCorrectionFormat() const;
  [[nodiscard]] virtual CorrectionFormat GetCompatibleCorrectionFormat(CorrectionFormat format) const { return format; }
  /// In milliseconds.
  [[nodiscard]] virtual unsigned GetBaseAntennaDelay() const;
  /// The rover's position for a caster, from the cache when the update thread keeps the position fresh.
  rtkReceiverError BuildGgaSentence(QString& sentence);
  /// The receiver passes the corrections it gets on to the data collector, which looks at them.
  virtual rtkReceiverError EnableDaisyChain() { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError DisableDaisyChain() { return rtkReceiverError::NotSupported; }
  /// Failed when it already runs; otherwise the receiver's answer to passing the corrections on.
  virtual rtkReceiverError StartCorrectionDetection();
  virtual rtkReceiverError StopCorrectionDetection();
  [[nodiscard]] bool IsDetectingCorrections() const { return m_detection != nullptr; }
  /// Tries the maker's packets first, then RTCM 3 and RTCM 2, on the decoders kept while detection runs.
  virtual rtkReceiverError DetectCorrectionFormatInBuffer(const framework::CCircularBuffer& buffer,
                                                          CorrectionFormat& format);

  // The update thread and its cache.
  rtkReceiverError StartAsyncUpdate(UpdateMask mask);
  rtkReceiverError StopAsyncUpdate();
  [[nodiscard]] UpdateMask GetUpdateMask() const;
  [[nodiscard]] bool IsAsyncUpdateThreadRunning() const { return m_updateThread.joinable(); }
  /// A new mask empties the cache.
  void ChangeAsyncUpdateDataToUpdate(UpdateMask mask);
  /// The last position the update thread fetched; stale results carry NoFreshData.
  rtkReceiverError ReadCachedPosition(CRtkPositionOutputData& position);
  rtkReceiverError ReadCachedStatus(CRtkStatusOutputData& status);
  [[nodiscard]] std::mutex& ReceiverLock() { return m_receiverLock; }

 protected:
  virtual void LoadDriverSettings() {}
  virtual void SaveDriverSettings() {}
  [[nodiscard]] QString Section() const { return SectionName(GetUserAssignedName()); }

 private:
  [[nodiscard]] bool CarriesAntennaInformation() const;
  void RunUpdates();
  void UpdateOnce();
  [[nodiscard]] bool TakeReceiverLock(std::unique_lock<std::mutex>& lock);
  [[nodiscard]] bool IsCacheFresh() const;
  [[nodiscard]] std::chrono::milliseconds UpdatePeriod() const;
  template <class Record>
  rtkReceiverError ReadCached(Record& out, Record& cached);

  struct CorrectionDetection;

  ReceiverSettings m_settings;
  std::unique_ptr<CRtkDataModem> m_dataModem;
  std::unique_ptr<CorrectionDetection> m_detection;
  CSurveySettingsBlock m_backupSettings;
  /// The caster's user name and password, where the link keeps none.
  QString m_casterUser;
  QString m_casterPassword;
  CorrectionFormat m_networkCorrectionFormat = CorrectionFormat::Unset;
  CAntenna m_antenna;
  int m_storedCapabilities = 0;
  QString m_serialNumber;

  std::mutex m_receiverLock;
  std::thread m_updateThread;
  std::mutex m_stopLock;
  std::condition_variable m_stopSignal;
  bool m_stopRequested = false;
  std::atomic<std::uint32_t> m_updateMask = 0;

  mutable std::mutex m_cacheLock;
  CRtkPositionOutputData m_cachedPosition;
  CRtkStatusOutputData m_cachedStatus;
  std::uint32_t m_lastUpdateTick = 0;
};

/// Whether a mask asks for a result.
[[nodiscard]] constexpr bool Has(UpdateMask mask, UpdateMask bit) {
  return (static_cast<std::uint32_t>(mask) & static_cast<std::uint32_t>(bit)) != 0;
}

}  // namespace rtk
