/*
 * Drives an OEMV board that shares one serial line with a companion device, adding the device's
 * text protocol to what CNovatelOEMV does. The framer sorts incoming bytes by pattern, and
 * DispatchMessage keeps the device's frames here while the others go to the base class. A status
 * report is stored under m_companionLock, counted and announced, and QueryStatus waits for that
 * count to rise. An identity reply returns straight to QueryDevice and reaches the other methods
 * once RememberCompanionDevice has stored it. StartCommunication clears both records, so that one
 * connection's data does not answer for the next.
 */
#include "rtk/technologies/novatel/meridia35.h"

#include <algorithm>
#include <array>

#include <QDateTime>
#include <QScopeGuard>

#include "framework/text/resource_strings.h"
#include "platform/system/computer_clock.h"
#include "rtk/technologies/orvalis_precision_brand.h"

namespace rtk {
namespace {

using namespace std::chrono_literals;
using Error = rtkReceiverError;

constexpr std::uint32_t kDeviceBaudRate = 57600;
// The declared size must follow the list: with a size too large, the missing entries would become
// 0 and add capability 0.
constexpr std::array<std::uint32_t, 24> kOneCaps{5,  6,  8,  9,  10, 11, 13, 14, 16, 17, 18, 19,
                                                 20, 31, 32, 33, 34, 36, 38, 39, 41, 42, 43, 55};
/// The capability that adds the fourth bit to the identity's capabilities.
constexpr rtkReceiverCaps kIdentityCap{17};
// 75 is 64 + 8 + 2 + 1, so the 4 below is not yet part of it and adding it sets just that bit: 75
// + 4 = 79.
constexpr int kIdentityCapabilities = 75;
constexpr int kIdentityCapabilityBit = 4;

// The data modems, by their catalogue numbers.
constexpr int kNoModem = 0;
constexpr int kReceiverNetwork = 19;
constexpr int kControllerNetwork = 34;
constexpr int kInternalRadio = 36;
constexpr int kExternalRadio = 37;
constexpr int kCellModem = 38;
constexpr int kStaticIpBase = 40;
constexpr int kNetworkConnectionKind = 4;
constexpr int kStaticIpConnectionKind = 8;
constexpr int kSerialConnectionKind = 3;
/// Port indexes of the board: 1 is COM2, 2 is COM3.
constexpr int kCom2Index = 1;
constexpr int kCom3Index = 2;

struct ModemName {
  int type;
  TextId text;
};
// Both network types share one text, so the name stays the same whichever of the two GetModemList
// offers. A type without an entry here gets an empty name.
constexpr std::array kModemNames{ModemName{kNoModem, TextId{1050}},           ModemName{kReceiverNetwork, TextId{1378}},
                                 ModemName{kControllerNetwork, TextId{1378}}, ModemName{kInternalRadio, TextId{1430}},
                                 ModemName{kExternalRadio, TextId{1532}},     ModemName{kCellModem, TextId{1465}},
                                 ModemName{kStaticIpBase, TextId{1573}}};

constexpr TextId kQualityLevelName{1596};
constexpr std::array kQualityLevels{TextId{1096}, TextId{1162}};
constexpr TextId kNrtkPresent{1537};
constexpr TextId kNrtkAbsent{1538};

/// What the network module's loopback is sent, and must give back.
constexpr std::array<std::uint8_t, 10> kLoopbackText{'A', 'B', 'C', 'D', 'E', '1', '2', '3', '4', '5'};

// These lines go through Link() as raw bytes and carry their own line end, unlike the commands
// given to Send.
constexpr QByteArrayView kGetDevice = "$GET_DEVICE\r\n";
constexpr QByteArrayView kStatusOnce = "$STATUS,ONCE\r\n";
// Reports 10 s apart arrive well within kStatusLifetime of 15 s, so while they flow
// GetDeviceStatus can answer from m_status without asking the device.
constexpr QByteArrayView kStatusOn = "$STATUS,ON,10\r\n";
constexpr QByteArrayView kStatusOff = "$STATUS,OFF\r\n";
constexpr QByteArrayView kGpsOff = "$GPS_OFF\r\n";

}  // namespace

/// The device's lines and the board's messages share COM1: the patterns tell them apart, and a binary message that
/// one of the device's lines broke into is mended.
OemvFramer MeridiaCompanionFramer() {
  std::vector<CPatternMatch> patterns;
  patterns.emplace_back(QByteArray(kOemvBinarySync, 3), OemvMessageKind::Binary);
  for (const char* talker : {"$GP", "$GL", "$GN"}) patterns.emplace_back(talker, OemvMessageKind::Nmea);
  for (const char* word : {"STATUS", "GET_DEVICE"}) patterns.emplace_back(word, OemvMessageKind::CompanionText);
  for (const char* reply : {"<OK", "<ERROR"}) patterns.emplace_back(reply, OemvMessageKind::AbbreviatedReply);
  patterns.emplace_back("#", OemvMessageKind::AsciiLog);
  // "STA" and "GET" are the first letters of the device's two words framed above. A further kind
  // of device line needs an entry in both lists if it is also to be found inside a binary message.
  std::vector<CPatternMatch> repairs;
  repairs.emplace_back("<OK", OemvMessageKind::AbbreviatedReply);
  repairs.emplace_back("STA", OemvMessageKind::CompanionText);
  repairs.emplace_back("GET", OemvMessageKind::CompanionText);
  return OemvFramer(std::move(patterns), std::move(repairs));
}

CMeridia35::CMeridia35() : CMeridia35(MeridiaCompanionFramer()) {}

CMeridia35::CMeridia35(OemvFramer framer) : CNovatelOEMV(std::move(framer)) {
  // Done in the constructor that takes a framer, so that a derived class with its own patterns
  // gets the doubling too.
  Link().DoubleInBinaryCommands(kDollar);
}

CMeridia35::~CMeridia35() {
  // Stopped here, while this class's members and overrides still exist. Once this body has ended,
  // a virtual call reaches the base class's version instead.
  std::ignore = StopCommunication();
}

std::uint32_t CMeridia35::GetCaps(rtkReceiverCaps capability) const {
  return OemvCaps(capability, kDeviceBaudRate, kOneCaps);
}

bool CMeridia35::HasFeature(TechnologyFeature feature) const {
  using enum TechnologyFeature;
  constexpr std::array kFeatures{FirstSwitch, SecondSwitch,           StopAndGo, ReceiverAverages, LogsToHandheld,
                                 Glonass,     ReceiverTimesOccupation};
  return std::ranges::find(kFeatures, feature) != kFeatures.end();
}

void CMeridia35::GetSetupTypeList(std::vector<rtkSetupType>& types) const {
  types = {rtkSetupType::Base, rtkSetupType::NetworkRover, rtkSetupType{6}, rtkSetupType::CorrectionServiceRover};
}

void CMeridia35::GetCorrectionFormatList(std::vector<CorrectionFormat>& formats) const {
  using enum CorrectionFormat;
  formats = {Qtr, QtrPlus, Rtcm21, Rtcm22, Rtcm23, Rtcm30};
}

// Both the format and the link must fit. The format test goes through
// GetCompatibleCorrectionFormat, so a derived class that overrides it changes the answer here as
// well; among link kinds 0 to 4, only 3 is refused.
bool CMeridia35::IsCorrectionFormatUsable(CorrectionFormat format, int linkKind) const {
  if (GetCompatibleCorrectionFormat(format) == CorrectionFormat::Unset) return false;
  return linkKind == 0 || linkKind == 1 || linkKind == 2 || linkKind == 4;
}

void CMeridia35::GetBaudRateList(std::vector<int>& baudRates, std::vector<int>& parities) const {
  baudRates = {static_cast<int>(kDeviceBaudRate)};
  parities = {0};
}

void CMeridia35::GetPortNameList(QStringList& names) const {
  names = {u"COM1"_qs, u"COM2"_qs};
}

rtkReceiverError CMeridia35::GetModemList(std::vector<int>& types) {
  // m_nrtkModule is false until DetectNrtkModule has read its echo, so the second entry can change
  // from 34 to 19 during a connection.
  types = {kNoModem,       m_nrtkModule ? kReceiverNetwork : kControllerNetwork,
           kInternalRadio, kCellModem,
           kStaticIpBase,  kExternalRadio};
  return Error::Ok;
}

QString CMeridia35::GetModemName(int modemType) const {
  const auto* found = std::ranges::find(kModemNames, modemType, &ModemName::type);
  return found == kModemNames.end() ? QString() : LoadResourceString(found->text);
}

int CMeridia35::GetModemConnectionKind(int modemType) const {
  if (modemType == kReceiverNetwork || modemType == kControllerNetwork) return kNetworkConnectionKind;
  return modemType == kStaticIpBase ? kStaticIpConnectionKind : kSerialConnectionKind;
}

rtkReceiverError CMeridia35::GetDefaultModemPortSettings(int modemType, int& port, int& baudRate, int& parity) {
  constexpr int kNetworkBaud = 9600;
  constexpr int kExternalRadioBaud = 38400;
  constexpr int kCellModemBaud = 115200;
  switch (modemType) {
    case kReceiverNetwork:
      // Parity is not assigned for this type and keeps the caller's value, so a caller should
      // initialise it, as DetectNrtkModule does with 0.
      port = kCom3Index, baudRate = kNetworkBaud;
      return Error::Ok;
    case kExternalRadio:
      port = kCom2Index, baudRate = kExternalRadioBaud, parity = 0;
      return Error::Ok;
    case kCellModem:
      port = kCom2Index, baudRate = kCellModemBaud, parity = 0;
      return Error::Ok;
    default:
      port = kCom2Index, baudRate = kNetworkBaud, parity = 0;
      return Error::Ok;
  }
}

rtkReceiverError CMeridia35::GetModemPortSettings(int modemType, int& port, int& baudRate, int& parity) {
  constexpr int kNetworkBaud = 57600;
  constexpr int kRadioBaud = 9600;
  switch (modemType) {
    case kReceiverNetwork:
      port = kCom3Index, baudRate = kNetworkBaud;
      return Error::Ok;
    case kInternalRadio:
      port = kCom2Index, baudRate = kRadioBaud, parity = 0;
      return Error::Ok;
    default:
      // The baud rate is left as the caller passed it; only the network module and the internal
      // radio have a fixed one here.
      port = kCom2Index, parity = 0;
      return Error::Ok;
  }
}

int CMeridia35::GetDefaultModem(rtkSetupType setupType) const {
  switch (setupType) {
    case rtkSetupType::Rover:
    case rtkSetupType::Base:
      return kInternalRadio;
    case rtkSetupType::NetworkRover:
      return kReceiverNetwork;
    case rtkSetupType::NetworkBase:
      return kStaticIpBase;
    default:
      return kNoModem;
  }
}

int CMeridia35::IdentityCapabilities() const {
  return kIdentityCapabilities + (GetCaps(kIdentityCap) != 0 ? kIdentityCapabilityBit : 0);
}

rtkReceiverError CMeridia35::GetReceiverInfo(CRtkReceiverInfo& info) {
  // Corrections would come between the commands of the sequence.
  const auto commands = Link().LockCommands();
  const bool wasConfigured = ExchangeRoverConfigured(false);
  // Declared after the command lock and therefore destroyed before it: the old value is back
  // before another thread can send a command, on the error returns as well.
  const auto restore = qScopeGuard([&] { std::ignore = ExchangeRoverConfigured(wasConfigured); });

  // Read before RememberCompanionDevice overwrites it, since the comparison further down decides
  // whether the module is tested again.
  const QString previousSerial = GetCompanionDevice().m_serialNumber;
  CKv318GetDevice device;
  if (const Error error = QueryDevice(device); error != Error::Ok) return error;
  RememberCompanionDevice(device);
  // A stale position is taken as a sign that the logs are not running, so they are requested again
  // before the information is filled in.
  if (IsPositionStale()) {
    unsigned systems = 0;
    if (const Error error = GetSvTracking(systems); error != Error::Ok) return error;
    if (const Error error = StartStreamingLogs(); error != Error::Ok) return error;
  }
  // Cleared only now, so that a failure up to this point leaves the caller's information as it
  // was.
  info.InitData();
  info.m_serialNumber = device.m_serialNumber;
  info.m_firmware = device.m_firmwareVersion;
  // Another device means another receiver, which may or may not have the module.
  if (device.m_serialNumber != previousSerial) std::ignore = DetectNrtkModule();
  info.AddOption(u"Bluetooth NRTK:"_qs, LoadResourceString(m_nrtkModule ? kNrtkPresent : kNrtkAbsent));
  info.m_capabilities = IdentityCapabilities();
  info.m_filled = true;

  std::vector<COemvVersion_Component> components;
  if (const Error error = RequestVersion(components); error != Error::Ok) return error;
  constexpr int kGpsCard = 1;
  // When the board lists no component of this type, the option is still added, with an empty text.
  const auto card = std::ranges::find(components, kGpsCard, &COemvVersion_Component::m_type);
  info.AddOption(u"GNSS Firmware:"_qs, card == components.end() ? QString() : card->m_softwareVersion);
  return Error::Ok;
}

// The records are cleared only after the base class has started. An empty m_status has no time of
// receipt, which makes GetDeviceStatus ask the device, and an empty m_device makes IsReceivingData
// false until an identity is stored.
rtkReceiverError CMeridia35::StartCommunication() {
  const Error error = CNovatelOEMV::StartCommunication();
  if (error != Error::Ok) return error;
  m_nrtkModule = false;
  const std::lock_guard lock(m_companionLock);
  m_status = {};
  m_device = {};
  return Error::Ok;
}

void CMeridia35::EndStreamOnDisconnect() {
  // Must come before the GGA request below, because UNLOGALL would remove that log again.
  std::ignore = StopStreamingLogs();
  // The receiver goes on showing its position on its own line.
  std::ignore = Send(u"LOG COM1 GPGGALONG ONTIME 1.00 0.00"_qs);
}

// Asks for the status first, as m_flag5 ends the identification before the device is asked who it
// is. The reply is handed to the caller but not stored in m_device.
rtkReceiverError CMeridia35::Identify(QString& name, TechnologyModel& model, int& capabilities) {
  const auto commands = Link().LockCommands();
  const bool wasConfigured = ExchangeRoverConfigured(false);
  const auto restore = qScopeGuard([&] { std::ignore = ExchangeRoverConfigured(wasConfigured); });

  CKv318Status status;
  if (const Error error = QueryStatus(status); error != Error::Ok) return error;
  if (status.m_flag5) return Error::NoIdentity;
  CKv318GetDevice device;
  if (const Error error = QueryDevice(device); error != Error::Ok) return error;
  name = device.m_serialNumber;
  model = CompanionVersionToModelNumber(device.m_firmwareVersion);
  capabilities = IdentityCapabilities();
  return Error::Ok;
}

rtkReceiverError CMeridia35::SetPortBaudRate(int receiverPort, int& baudRate, int& parity) {
  // Port 0 is COM1, the line to the controller. Success is returned with the caller's values
  // untouched.
  if (receiverPort == 0) return Error::Ok;
  return CNovatelOEMV::SetPortBaudRate(receiverPort, baudRate, parity);
}

rtkReceiverError CMeridia35::ResetReceiver() {
  if (const Error error = Send(u"RESET 0"_qs); error != Error::Ok) return error;
  // The board cannot take commands while it restarts, and its unsaved logs are lost, hence the
  // pause and then the full log set-up.
  platform::Clock::Sleep(kResetPause);
  return StartStreamingLogs();
}

rtkReceiverError CMeridia35::FactoryResetReceiver() {
  // The board forgets its settings whether or not it says so; switched off, it is gone until connected again.
  std::ignore = Send(u"FRESET STANDARD"_qs);
  platform::Clock::Sleep(kResetPause);
  // If the switch-off fails, the port stays open and the caller gets that error instead of
  // ReceiverRestarted.
  if (const Error error = SwitchGnssOff(); error != Error::Ok) return error;
  Link().ClosePort();
  return Error::ReceiverRestarted;
}

QString CMeridia35::GetBrandOptionName(int index) const {
  return index == 0 ? LoadResourceString(kQualityLevelName) : QString();
}

void CMeridia35::GetBrandOptionChoices(int index, QStringList& choices) const {
  if (index != 0) return;
  choices.clear();
  for (const TextId text : kQualityLevels) choices.append(LoadResourceString(text));
}

int CMeridia35::GetBrandOptionValue(int index) const {
  return index == 0 ? GetRtkQualityLevel() : 0;
}

void CMeridia35::SetBrandOptionValue(int index, int value) {
  if (index != 0) return;
  SetRtkQualityLevel(value);
  // The level is kept, and sent again with the rover's setup, which reports a refusal.
  if (Link().IsPortOpen()) std::ignore = Send(QString::fromLatin1(OemvRtkQualityLevelCommand(value)).trimmed());
}

// The order matters: UNLOGALL with TRUE also removes held logs, so it has to precede the new
// requests. The first failure ends the sequence, leaving the earlier commands in force.
rtkReceiverError CMeridia35::StartStreamingLogs() {
  if (const Error error = Send(u"UNLOGALL COM1 TRUE"_qs, kLongCommandTimeout); error != Error::Ok) return error;
  if (const Error error = StartStatusOutput(); error != Error::Ok) return error;
  if (const Error error = Send(u"NMEATALKER AUTO"_qs); error != Error::Ok) return error;
  return RequestStreamedLogs(kStreamLogPause);
}

rtkReceiverError CMeridia35::StopStreamingLogs() {
  if (const Error error = Send(u"UNLOGALL COM1 TRUE"_qs, kLongCommandTimeout); error != Error::Ok) return error;
  return StopStatusOutput();
}

// The first condition needs a stored identity, so data from the board alone does not count as
// receiving.
bool CMeridia35::IsReceivingData() const {
  return GetCompanionDevice().HasReceived() && CNovatelOEMV::IsReceivingData();
}

int CMeridia35::GetPowerLevel() {
  const std::lock_guard lock(m_companionLock);
  return CompanionPowerLevel(m_status);
}

QString CMeridia35::MakePdcFileName() {
  const QString folder = PdcFolder();
  if (folder.isEmpty()) return {};
  // Uses the stored serial number and the day of the year, so 1 February gives day 32.
  return NextPdcFileName(folder, GetCompanionDevice().m_serialNumber,
                         platform::GetComputerClock().Now().date().dayOfYear(), u".CV2");
}

rtkReceiverError CMeridia35::GetAntennaTypeAndHeight(const CAntenna& antenna, float& height, QString& type) const {
  if (!antenna.IsSet()) return Error::Failed;
  // An antenna with a radius is reported as a slant measurement. The height is not reduced to the
  // vertical here; the type name tells the reader which of the two it is.
  type = antenna.HasRadius() ? u"MERIDIA35_SLANT"_qs : u"MERIDIA35_VERT"_qs;
  height = static_cast<float>(antenna.m_measuredHeight);
  return Error::Ok;
}

CKv318GetDevice CMeridia35::GetCompanionDevice() const {
  const std::lock_guard lock(m_companionLock);
  return m_device;
}

void CMeridia35::RememberCompanionDevice(const CKv318GetDevice& device) {
  const std::lock_guard lock(m_companionLock);
  m_device = device;
}

rtkReceiverError CMeridia35::GetDeviceStatus(CKv318Status& status, bool refresh) {
  // The lock ends with this block because QueryStatus takes the same non-recursive mutex and would
  // otherwise deadlock. A report 14 s old is returned as it is; at 15 s the device is asked.
  if (!refresh) {
    const std::lock_guard lock(m_companionLock);
    if (m_status.m_received != platform::Clock::time_point{} &&
        platform::Clock::now() - m_status.m_received < kStatusLifetime) {
      status = m_status;
      return Error::Ok;
    }
  }
  return QueryStatus(status);
}

rtkReceiverError CMeridia35::QueryDevice(CKv318GetDevice& device) {
  OemvFrame line;
  const Error error =
      Link().SendAsciiLogRequest(kGetDevice, u"GET_DEVICE"_qs, line, kCompanionRetries, kDeviceReplyTimeout);
  if (error != Error::Ok) return error;
  ReadGetDeviceReply(line.bytes, device);
  return Error::Ok;
}

// The count is taken once, before the first request, so a late answer to one attempt still
// satisfies the next. With 7 reports counted at the start, the eighth ends the wait whichever
// attempt caused it.
rtkReceiverError CMeridia35::QueryStatus(CKv318Status& status) {
  std::uint64_t reportsSeen = 0;
  {
    const std::lock_guard lock(m_companionLock);
    reportsSeen = m_statusReports;
  }
  // Identify already holds this lock when it calls here, so it has to be one that the same thread
  // can take twice.
  const auto commands = Link().LockCommands();
  for (int attempt = 0; attempt < kStatusAttempts; ++attempt) {
    if (attempt > 0) platform::Clock::Sleep(OemvLink::kAsciiRetryPause);
    // Acceptance of the command and the report itself arrive separately. A command that fails is
    // retried without waiting for a report.
    if (Link().SendAsciiCommand(kStatusOnce, 0, kStatusReportTimeout) != Error::Ok) continue;
    if (WaitForStatusReport(status, kStatusReportTimeout, reportsSeen) == Error::Ok) return Error::Ok;
  }
  return Error::NoFreshData;
}

rtkReceiverError CMeridia35::WaitForStatusReport(CKv318Status& status, std::chrono::milliseconds timeout,
                                                 std::uint64_t reportsSeen) {
  // wait_for releases the mutex while it sleeps, which lets HandleCompanionMessage store the
  // report. The condition is tested before sleeping too, so a report that came before this call is
  // not missed.
  std::unique_lock lock(m_companionLock);
  const bool arrived =
      m_statusArrived.wait_for(lock, platform::Clock::RealTime(timeout), [&] { return m_statusReports > reportsSeen; });
  if (!arrived) return Error::NoFreshData;
  status = m_status;
  return Error::Ok;
}

rtkReceiverError CMeridia35::SendCompanionCommand(QByteArrayView line) {
  return Link().SendAsciiCommand(line, kCompanionRetries, kStatusCommandTimeout);
}

rtkReceiverError CMeridia35::StartStatusOutput() {
  return SendCompanionCommand(kStatusOn);
}

rtkReceiverError CMeridia35::StopStatusOutput() {
  return SendCompanionCommand(kStatusOff);
}

rtkReceiverError CMeridia35::SwitchGnssOff() {
  return SendCompanionCommand(kGpsOff);
}

rtkReceiverError CMeridia35::DetectNrtkModule() {
  m_nrtkModule = false;
  const int dataPort = GetDataPort();
  // Puts the data port back on every return, including the early ones; a port without an index is
  // restored as -1.
  const auto restore = qScopeGuard([&] { std::ignore = SetModemPort(OemvIndexOfPort(dataPort).value_or(-1)); });
  int port = 0;
  int baudRate = 0;
  int parity = 0;
  std::ignore = GetDefaultModemPortSettings(kReceiverNetwork, port, baudRate, parity);
  std::ignore = SetModemPort(port);
  if (const Error error = StartModemPassThrough(); error != Error::Ok) return error;
  SetModemReadTimeout(static_cast<std::uint32_t>(kLoopbackTimeout.count()));
  if (const Error error = WriteModemData(kLoopbackText.data(), kLoopbackText.size()); error != Error::Ok) {
    // The port goes back to the board's own protocol even when the test could not be sent.
    std::ignore = StopModemPassThrough();
    return error;
  }
  // Starts as zeros, and the test text contains none, so an echo that is cut short cannot compare
  // equal.
  std::array<std::uint8_t, kLoopbackText.size()> echo{};
  std::uint32_t count = 0;
  if (ReadModemData(echo.data(), echo.size(), count) == Error::Ok && echo == kLoopbackText) m_nrtkModule = true;
  // A missing echo is not an error: the result only tells whether the port left pass-through, and
  // HasNrtkModule gives the finding.
  return StopModemPassThrough();
}

void CMeridia35::DispatchMessage(const OemvFrame& frame) {
  if (frame.kind == OemvMessageKind::CompanionText) {
    HandleCompanionMessage(frame);
  } else {
    CNovatelOEMV::DispatchMessage(frame);
  }
}

void CMeridia35::HandleCompanionMessage(const OemvFrame& frame) {
  // The identity line is waited for by the command that asked for it; the status is kept.
  if (frame.name != u"STATUS") return;
  {
    const std::lock_guard lock(m_companionLock);
    // Stored and counted under one lock, so that a waiter seeing the higher count also reads the
    // matching status. The waiters are woken after the lock is released and can take it at once.
    ReadStatusReply(frame.bytes, m_status);
    ++m_statusReports;
  }
  m_statusArrived.notify_all();
}

}  // namespace rtk
