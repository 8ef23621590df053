#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "rtk/antennas/antenna.h"
#include "rtk/correction_format.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/receiver_error.h"
#include "rtk/records/alerts.h"
#include "rtk/records/correction_data_block.h"
#include "rtk/records/input_data.h"
#include "rtk/records/parameter_block.h"
#include "rtk/records/receiver_info.h"
#include "rtk/records/survey_settings.h"

namespace framework {
class CCircularBuffer;
class CComProvider;
}  // namespace framework

namespace rtk {

/// The keys of the values that a technology hands to its receiver for one request.
using CRtkParameterList = std::vector<RtkParameters>;

/// The identity of a board family's model as the board reports it; see CRtkTechnology::GetModelNumber.
enum class TechnologyModel : int {
  None = 0,
  NovatelOemv = 1,
  Meridia35Version10 = 2,
  Meridia35 = 3,
  Meridia25 = 4,
  Meridia50 = 5,
  Markon200 = 6,
  Markon500 = 7,
  Markon800 = 8,
  Flexon500 = 9,
  Flexon800 = 10,
  Markon700 = 11,
  OV80 = 12,
  GeoPocket100 = 13,
  OV60 = 14,
};

/// The name that the boards give a setup type they can take: base, network rover, rover with a correction service, or
/// rover through the receiver's own modem (type 6); empty for any other type.
[[nodiscard]] QString BoardSetupTypeName(rtkSetupType type);

/// The board features that the brand-level receiver asks of its technology.
enum class TechnologyFeature : int {
  /// Two board switches that the receiver's feature checks turn into Ok or NotSupported; with the second the
  /// receiver sets up its data modem's port and GGA forwarding itself.
  FirstSwitch = 0,
  SecondSwitch = 1,
  StopAndGo = 2,
  /// The receiver object averages an occupation's positions itself.
  ReceiverAverages = 3,
  LogsToHandheld = 4,
  Glonass = 6,
  /// The board has the parent maker's core.
  MorwickCore = 7,
  FileUndelete = 8,
  /// The battery level is estimated from the internal radio's supply voltage.
  RadioBattery = 9,
  /// The receiver object times an occupation itself.
  ReceiverTimesOccupation = 10,
};

/// Which of the board's states GetStatusFlag reports.
enum class TechnologyStatus : int {
  Logging = 0,
  /// Logging runs that must end before the receiver is let go.
  LoggingToStop = 1,
  Occupying = 2,
  PassThroughOpen = 3,
  /// Board data arrived within the last 10 s.
  DataArriving = 4,
  ExternalAntenna = 5,
  RtkBridge = 6,
};

/// The capabilities that the brand-level receiver itself tests, beyond those its callers ask.
namespace technology_caps {
inline constexpr rtkReceiverCaps kDefaultBaudRate{1};
inline constexpr rtkReceiverCaps kDefaultParity{2};
/// The receiver port that a Markon 200/220 is always reached on.
inline constexpr rtkReceiverCaps kFixedReceiverPort{3};
inline constexpr rtkReceiverCaps kOwnRadioDialog{41};
/// The board finds the port settings itself instead of being tried at each baud rate.
inline constexpr rtkReceiverCaps kDetectsComSettings{44};
/// The correction format that the board receives is taken over as the receiver's.
inline constexpr rtkReceiverCaps kReportsCorrectionFormat{50};
/// The board reports its antenna's name.
inline constexpr rtkReceiverCaps kReportsAntennaName{57};
inline constexpr rtkReceiverCaps kOffersAntiTheft{59};
/// The network's datum transformation is forgotten when a service is chosen.
inline constexpr rtkReceiverCaps kResetsDatumOnService{61};
inline constexpr rtkReceiverCaps kRtkBridge{65};
inline constexpr rtkReceiverCaps kBackupRtk{66};
inline constexpr rtkReceiverCaps kCorrectionServiceDatum{68};
}  // namespace technology_caps

/// The datum of the correction service that Morwick-core boards report.
inline constexpr int kMorwickNvqDatum = 12;

/// What a technology's reading thread tells its receiver.
enum class TechnologyNotice {
  /// A whole solution has come.
  SolutionComplete,
  DatumParameters,
  ResidualGrid,
  LowBattery,
  LowMemory,
};

/// The command language of one family of GNSS boards. A brand-level receiver (CRtkBrand) owns exactly one, made by the
/// maker's model table, and calls it for everything that depends on the board; the technology never sees settings,
/// data modems or dialogs. The receiver attaches its opened port with SetComProvider and detaches it before the port
/// closes, so the provider, which is borrowed, always outlives its use here.
///
/// Operations run on the callers' threads under the receiver's lock; a family guards what its own reading thread
/// fills. Results are the library's error codes: NotSupported for what the board cannot do, NoFreshData when it did
/// not answer in time, ReceiverRestarted when a reset lost the link. Lists are emptied first, then filled.
class CRtkTechnology {
 public:
  using Notifier = std::function<void(TechnologyNotice)>;

  CRtkTechnology() = default;
  virtual ~CRtkTechnology() = default;
  CRtkTechnology(const CRtkTechnology&) = delete;
  CRtkTechnology& operator=(const CRtkTechnology&) = delete;

  /// Set by the receiver before the port opens; called from the family's reading thread.
  void SetNotifier(Notifier notifier) { m_notifier = std::move(notifier); }

  // Identity and capabilities.
  [[nodiscard]] virtual TechnologyModel GetModelNumber() const = 0;
  /// 0 when the board lacks the capability.
  [[nodiscard]] virtual std::uint32_t GetCaps(rtkReceiverCaps capability) const = 0;
  [[nodiscard]] virtual bool HasFeature(TechnologyFeature feature) const = 0;
  virtual void GetSetupTypeList(std::vector<rtkSetupType>& types) const = 0;
  /// Empty for a type the board does not offer.
  [[nodiscard]] virtual QString GetSetupTypeName(rtkSetupType type) const = 0;

  // Correction formats. The link kind is the family's own number.
  [[nodiscard]] virtual CorrectionFormat GetDefaultCorrectionFormat() const = 0;
  virtual void GetCorrectionFormatList(std::vector<CorrectionFormat>& formats) const = 0;
  /// The wanted format when the board can use it, else Unset.
  [[nodiscard]] virtual CorrectionFormat GetCompatibleCorrectionFormat(CorrectionFormat wanted) const = 0;
  [[nodiscard]] virtual bool IsCorrectionFormatUsable(CorrectionFormat format, int linkKind) const = 0;

  // The link. Baud rates ascend; both lists are tried in order when the receiver is searched for.
  virtual void GetBaudRateList(std::vector<int>& baudRates, std::vector<int>& parities) const = 0;
  /// The receiver's own ports, such as "COM1"; may be empty.
  virtual void GetPortNameList(QStringList& names) const = 0;
  [[nodiscard]] virtual bool SupportsStationId(rtkSetupType setupType, CorrectionFormat format) const = 0;

  // Surveying.
  /// Whether the board can be a base without an outside position over a data modem.
  [[nodiscard]] virtual bool StandaloneBase(int /*modemType*/) const { return false; }
  virtual rtkReceiverError SetupBase(CorrectionFormat format, CRtkInputData& input) = 0;
  virtual rtkReceiverError SetupRover(CorrectionFormat format, CRtkInputData& input) = 0;
  /// Forgets cached positions, status and reference-station data.
  virtual void ResetCachedData() = 0;
  /// Base outputs off, default correction source, tracking and outputs restored.
  virtual rtkReceiverError ResetToRover() = 0;
  virtual rtkReceiverError SaveConfiguration() = 0;
  virtual rtkReceiverError SetBackupRtkSettings(const CSurveySettingsBlock& /*settings*/) {
    return rtkReceiverError::NotSupported;
  }

  // Satellites: masks of systems, each system the bit 1 shifted by its number.
  virtual rtkReceiverError SetElevationCutoff(double degrees) = 0;
  virtual rtkReceiverError EnableSv(rtkSvSystem system, int prn) = 0;
  virtual rtkReceiverError DisableSv(rtkSvSystem system, int prn) = 0;
  virtual rtkReceiverError EnableAllSv() = 0;
  virtual rtkReceiverError GetSupportedSvTracking(unsigned& mask) = 0;
  virtual rtkReceiverError GetSvTracking(unsigned& mask) = 0;
  virtual rtkReceiverError SetSvTracking(unsigned mask) = 0;
  virtual rtkReceiverError GetDefaultSvTracking(unsigned& mask) = 0;

  // A data modem behind one of the receiver's ports, reached through the board.
  /// The receiver port behind which the modem sits; the answer is the family's.
  virtual int SetModemPort(int receiverPort) = 0;
  virtual void SetModemReadTimeout(std::uint32_t milliseconds) = 0;
  virtual rtkReceiverError StartModemPassThrough() = 0;
  virtual rtkReceiverError StopModemPassThrough() = 0;
  virtual void FlushModemData() = 0;
  /// NoFreshData, with the count read so far, when the time limit passes before the buffer is full.
  virtual rtkReceiverError ReadModemData(std::uint8_t* buffer, std::uint32_t size, std::uint32_t& count) = 0;
  virtual rtkReceiverError WriteModemData(const std::uint8_t* bytes, int count) = 0;
  /// Ok where there is no switch.
  virtual rtkReceiverError SetInternalRadioPower(bool on) = 0;
  virtual rtkReceiverError SetGgaOutput(int receiverPort, bool on) = 0;
  virtual rtkReceiverError GetModemList(std::vector<int>& types) = 0;
  /// Empty for a type that is not built into the board.
  [[nodiscard]] virtual QString GetModemName(int modemType) const = 0;
  [[nodiscard]] virtual int GetModemConnectionKind(int modemType) const = 0;
  virtual rtkReceiverError GetDefaultModemPortSettings(int modemType, int& port, int& baudRate, int& parity) = 0;
  virtual rtkReceiverError GetModemPortSettings(int modemType, int& port, int& baudRate, int& parity) = 0;
  [[nodiscard]] virtual int GetDefaultModem(rtkSetupType setupType) const = 0;
  /// -1 when the board has no built-in radio.
  [[nodiscard]] virtual int GetInternalRadioModem() const { return -1; }
  virtual rtkReceiverError SendModemCommand(const QString& command, QString& reply) = 0;

  // Values and state.
  virtual rtkReceiverError GetReceiverInfo(CRtkReceiverInfo& info) = 0;
  /// Failed, with the container left empty, when the board has no such value.
  virtual rtkReceiverError GetParameter(RtkParameters key, CRtkParameterContainer& value) = 0;
  virtual rtkReceiverError GetParameters(const CRtkParameterList& keys, CRtkParameterBlock& block) = 0;
  [[nodiscard]] virtual bool GetStatusFlag(TechnologyStatus which) = 0;
  /// Copies up to 80 received bytes.
  virtual void ReadRawData(framework::CCircularBuffer& buffer) = 0;
  /// Percent from a supply voltage measured through the internal radio; 0 when the board does not estimate it.
  [[nodiscard]] virtual int GetBatteryLevel(double volts, std::uint32_t measuredTick) = 0;

  // Occupations and logging.
  virtual rtkReceiverError StartDataCollection(CRtkInputData& input) = 0;
  virtual rtkReceiverError StopDataCollection(CRtkInputData& input) = 0;
  virtual rtkReceiverError ResetKalmanFilter() = 0;
  [[nodiscard]] virtual QString FormatEpochCounter(int first, int epochs, bool flag) = 0;
  [[nodiscard]] virtual QString EpochCounterTag(bool flag) const = 0;
  /// MemoryNotReady when the receiver's store cannot take the data.
  virtual rtkReceiverError StartLogging(CRtkInputData& input) = 0;
  virtual rtkReceiverError StopLogging() = 0;
  [[nodiscard]] virtual bool PPIntervalSupported(int seconds) const = 0;

  // Files in the receiver.
  virtual rtkReceiverError GetListOfRxFiles(std::vector<CRxFileInfo>& files) = 0;
  virtual rtkReceiverError DownloadFile(const QString& name) = 0;
  virtual rtkReceiverError DeleteFile(const QString& name) = 0;
  virtual rtkReceiverError UndeleteFile(const QString& name) = 0;
  virtual rtkReceiverError CopyFileFromInternalToExternal(const QString& /*name*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError GetFileStoreLocation(RtkFileStoreLocation& /*location*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError SetFileStoreLocation(RtkFileStoreLocation /*location*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError GetListOfStoreLocations(std::vector<RtkFileStoreLocation>& /*locations*/) {
    return rtkReceiverError::NotSupported;
  }

  // Corrections that the controller's own modem received.
  virtual rtkReceiverError SendCorrectionData(CCorrectionDataBlock block) = 0;

  // The port.
  /// Null detaches it.
  virtual void SetComProvider(framework::CComProvider* provider) = 0;
  /// Forgets everything parsed from the board and starts reading from the attached port.
  virtual rtkReceiverError StartCommunication() = 0;
  virtual rtkReceiverError StopCommunication() = 0;
  virtual int StopReaderThread() = 0;
  /// -1 with an error when the board does not tell.
  virtual rtkReceiverError GetConnectedPort(int& port) = 0;
  /// The model number decides the technology class.
  virtual rtkReceiverError Identify(QString& name, TechnologyModel& model, int& capabilities) = 0;
  virtual rtkReceiverError DetectComSettings(int& port, int& baudRate, int& parity) = 0;
  /// When it is the connected port, the controller's side follows.
  virtual rtkReceiverError SetPortBaudRate(int receiverPort, int& baudRate, int& parity) = 0;
  virtual rtkReceiverError ResetReceiver() = 0;
  virtual rtkReceiverError FactoryResetReceiver() = 0;

  // Texts kept between sessions in the receiver's settings.
  [[nodiscard]] virtual int GetCacheDataCount() const { return 0; }
  [[nodiscard]] virtual QString GetCacheData(int /*index*/) const { return {}; }
  virtual void SetCacheData(int /*index*/, const QString& /*text*/) {}

  // Board settings kept per receiver; each has a key word, choices and a current choice.
  [[nodiscard]] virtual int GetBrandOptionCount() const = 0;
  [[nodiscard]] virtual QString GetBrandOptionName(int index) const = 0;
  virtual void GetBrandOptionChoices(int index, QStringList& choices) const = 0;
  [[nodiscard]] virtual int GetBrandOptionValue(int index) const = 0;
  [[nodiscard]] virtual int GetBrandOptionDefault(int /*index*/) const { return 0; }
  virtual void SetBrandOptionValue(int index, int value) = 0;

  // Antennas. Heights are metres; kUnset lets the receiver compute the height itself.
  virtual rtkReceiverError SetAntenna(CAntenna /*antenna*/) { return rtkReceiverError::Ok; }
  [[nodiscard]] virtual double AntennaHeightApc(const CAntenna& antenna) const = 0;
  [[nodiscard]] virtual double AntennaHeightBroadcastPc(const CAntenna& antenna) const = 0;
  [[nodiscard]] virtual double AntennaHeightRoverUsedPc(const CAntenna& antenna) const = 0;
  /// Failed when the board names none.
  virtual rtkReceiverError GetReportedAntennaName(QString& /*name*/) { return rtkReceiverError::NotSupported; }

  // Alerts, anti-theft protection and the receiver lock.
  virtual rtkReceiverError GetAlertContacts(std::vector<CAlertsContact>& /*contacts*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError SetAlertContacts(const std::vector<CAlertsContact>& /*contacts*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError TestAlertContact(CAlertsContact /*contact*/) { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError DeleteAlertContact(CAlertsContact /*contact*/) { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError SetAlertLevel(int /*level*/) { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError GetEmailSettings(CEmailSettings& /*settings*/) { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError SetEmailSettings(CEmailSettings /*settings*/) { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError GetAntiTheftStatus(bool& /*on*/) { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError EnableAntiTheft() { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError DisableAntiTheft(const QString& /*password*/) { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError GetAntiTheftPassword(QString& /*password*/) { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError SetAntiTheftPassword(const QString& /*password*/) { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError TestAntiTheft() { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError GetLockMode(int& /*mode*/) { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError SetLockMode(const QString& /*password*/, int /*mode*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError GetLockPassword(QString& /*password*/) { return rtkReceiverError::NotSupported; }

  // The electronic level bubble.
  virtual bool ElectronicLevelBubbleCalibStatus(RxLevelBubbleCalibStatus& /*status*/) { return false; }
  [[nodiscard]] virtual int GetElectronicLevelBubbleCalibStatus() { return 0; }
  virtual bool ToggleElectronLevelBubble(bool /*on*/) { return false; }
  virtual bool ElectronicLevelBubbleGetInfo(int& /*first*/, int& /*second*/, int& /*third*/, int& /*fourth*/) {
    return false;
  }
  virtual bool ElectronicLevelBubbleSetAgeLimit(int /*limit*/) { return false; }
  virtual bool ElectronicLevelBubbleAutoNullCalib() { return false; }
  virtual bool ElectronicLevelBubbleRotateCalib_Start() { return false; }
  virtual bool ElectronicLevelBubbleRotateCalib_GetStatus(QString& /*progress*/, RotateCalibStatus& /*status*/) {
    return false;
  }
  virtual bool ElectronicLevelBubbleRotateCalib_Abort() { return false; }

  // The terminal: a raw dialogue with the board.
  virtual void TerminalWindow_ToggleMode(bool /*on*/) {}
  virtual void TerminalWindow_SendString(const QString& /*text*/) {}
  [[nodiscard]] virtual QString TerminalWindow_Receive(std::uint32_t /*milliseconds*/) { return {}; }
  [[nodiscard]] virtual bool TerminalWindow_IsInTerminalWindowMode() const { return false; }

  // The correction service delivered by satellite. Latitude and longitude in radians, height in metres.
  virtual rtkReceiverError StartNvqQuickStart(double /*latitude*/, double /*longitude*/, double /*height*/,
                                              CAntenna /*antenna*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual rtkReceiverError StopNvqQuickStart() { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError CancelNvqQuickStart() { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError NvqSubscriptionDaysLeft(int& /*days*/) { return rtkReceiverError::NotSupported; }
  /// NovAtel and Markon boards know no datum (-1); Morwick-core boards answer kMorwickNvqDatum.
  virtual rtkReceiverError GetNvqDatum(int& datum) {
    datum = static_cast<int>(NVQ_DATUM::Unknown);
    return rtkReceiverError::Ok;
  }
  virtual rtkReceiverError SetNvqDatum(int /*datum*/) { return rtkReceiverError::NotSupported; }

 protected:
  void Notify(TechnologyNotice notice) const {
    if (m_notifier) m_notifier(notice);
  }

 private:
  Notifier m_notifier;
};

}  // namespace rtk
