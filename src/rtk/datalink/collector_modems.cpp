#include "rtk/datalink/collector_modems.h"

#include <algorithm>
#include <array>

#include "framework/text/resource_strings.h"
#include "rtk/library/receiver_messages.h"
#include "rtk/receiver/correction_detection.h"
#include "rtk/receiver/rtk_receiver.h"

namespace rtk {
namespace {

constexpr TextId kNoNetworkManager{15306};
constexpr TextId kNoSuchEntry{15307};
constexpr TextId kDialFailed{15308};

using Feature = enumRtkDataModemFeature;

constexpr std::array kNetworkOptions{Feature::DialUpConnection, Feature::ServerAddress, Feature::ServerPort,
                                     Feature::AccessPointName,  Feature::SimPin,        Feature::CasterUser,
                                     Feature::CasterPassword};
constexpr std::array kHarrierBluetoothOptions{Feature::Channel,       Feature::Sensitivity,
                                              Feature::RadioMode,     Feature::OspreyOption1,
                                              Feature::OspreyOption2, Feature::BluetoothAddress};
constexpr int kDefaultServerPort = 80;
constexpr RadioFirmware kHarrierFirmware{1, 0, 0};
constexpr std::uint8_t kHarrierTypeCode = 'A';

using namespace std::chrono_literals;

/// Each read of the stream waits this long at most, so that a request to stop is seen soon.
constexpr auto kStreamReadSlice = 250ms;
/// A plain server's stream is looked at this far to tell its format: two of the longest RTCM 3 frames.
constexpr qsizetype kDetectionBytes = 2 * 1029;

bool Contains(std::span<const Feature> features, Feature feature) {
  return std::ranges::find(features, feature) != features.end();
}

}  // namespace

CDataCollectorModem::~CDataCollectorModem() {
  StopDataStream();
}

rtkReceiverError CDataCollectorModem::StartDataStream() {
  if (IsReading()) return rtkReceiverError::ThreadNotStarted;
  StopDataStream();
  m_readerDone = false;
  m_lastData = Clock::now();
  m_reader = std::jthread([this](const std::stop_token& stop) { RunReader(stop); });
  return rtkReceiverError::Ok;
}

void CDataCollectorModem::StopDataStream() {
  if (!m_reader.joinable()) return;
  m_reader.request_stop();
  // Each of the reader's waits is short, so it ends within a read.
  m_reader.join();
  m_reader = {};
}

bool CDataCollectorModem::IsDataFlowing() const {
  return IsReading() && Clock::now() - m_lastData.load() < kFlowingWithin;
}

void CDataCollectorModem::RunReader(const std::stop_token& stop) {
  while (!stop.stop_requested()) {
    ServeStream();
    const std::optional<QByteArray> bytes = ReadStream(kStreamReadSlice);
    if (!bytes || Clock::now() - m_lastData.load() > kSilenceLimit) break;
    if (bytes->isEmpty()) continue;
    m_lastData = Clock::now();
    Deliver(*bytes);
  }
  if (stop.stop_requested()) {
    m_readerDone = true;
    return;
  }
  OnStreamEnded();
  SetOnline(false);
  m_readerDone = true;
  PostAutoMessage(ReceiverEvent::LinkStateNotice);
}

void CDataCollectorModem::Deliver(QByteArrayView bytes) {
  CRtkReceiver* receiver = GetReceiver();
  if (!receiver) return;
  while (!bytes.empty()) {
    CCorrectionDataBlock block;
    block.m_count = static_cast<int>(std::min<qsizetype>(bytes.size(), CCorrectionDataBlock::kCapacity));
    std::copy_n(bytes.begin(), block.m_count, block.m_data.begin());
    block.m_format = StreamFormat();
    block.m_tick = static_cast<std::uint32_t>(Clock::now().time_since_epoch().count());
    // A board that refuses a block gets the next one all the same: the stream goes on.
    std::ignore = receiver->WriteCorrectionData(block);
    bytes = bytes.sliced(block.m_count);
  }
}

bool CSeacliffHarrierRover2_BT::SupportsFeature(Feature feature) const {
  return Contains(kHarrierBluetoothOptions, feature);
}

bool CSeacliffHarrierRover2_BT::IsExpectedRadioType(std::uint8_t code) const {
  return code == kHarrierTypeCode;
}

RadioFirmware CSeacliffHarrierRover2_BT::GetMinimumExtendedFirmware() const {
  return kHarrierFirmware;
}

CWindowsNetwork::CWindowsNetwork(CRtkReceiver* receiver) : CatalogueModem(receiver) {
  m_params.SetValue(Feature::ServerPort, kDefaultServerPort);
  m_params.SetText(Feature::ServerAddress, {});
  m_params.SetText(Feature::DialUpConnection, {});
}

CWindowsNetwork::~CWindowsNetwork() {
  StopDataStream();
}

bool CWindowsNetwork::SupportsFeature(Feature feature) const {
  return Contains(kNetworkOptions, feature);
}

std::span<const Feature> CWindowsNetwork::StoredFeatures() const {
  return kNetworkOptions;
}

bool CWindowsNetwork::NeedsNetwork(const QString& host) const {
  constexpr std::uint32_t kLoopbackNetwork = 0x7F000000;
  constexpr std::uint32_t kLoopbackMask = 0xFF000000;
  return (CSocketPort::ResolveAddress(host) & kLoopbackMask) != kLoopbackNetwork;
}

rtkReceiverError CWindowsNetwork::Dial() {
  const QString entry = GetFeatureText(Feature::DialUpConnection);
  if (entry.isEmpty() || entry == CRasManager::ExistingConnectionEntry()) {
    if (!NeedsNetwork(GetFeatureText(Feature::ServerAddress))) return rtkReceiverError::Ok;
    return IsInternetConnected() ? rtkReceiverError::Ok : rtkReceiverError::NotOnline;
  }
  m_dialProblem.clear();
  if (!CRasManager::IsPhoneBookAvailable()) {
    m_dialProblem = FormatResourceStringValue(kNoNetworkManager, entry);
    return rtkReceiverError::NotOnline;
  }
  std::ignore = m_ras.ConfigureEntry(entry, GetFeatureText(Feature::AccessPointName));
  DialParameters parameters;
  bool passwordSaved = false;
  if (!m_ras.GetDialParams(entry, parameters, passwordSaved)) {
    m_dialProblem = FormatResourceStringValue(kNoSuchEntry, entry);
    return rtkReceiverError::NoDialParameters;
  }
  if (!m_ras.Dial(parameters, m_connection)) {
    m_dialProblem = FormatResourceStringValue(kDialFailed, entry);
    return rtkReceiverError::NotOnline;
  }
  return rtkReceiverError::Ok;
}

void CWindowsNetwork::HangUp() {
  std::ignore = m_connection.HangUp();
  m_mobileInternet.Release();
}

rtkReceiverError CWindowsNetwork::Connect() {
  // Once a mount point is chosen, the link is its stream; dialling again after it dropped takes it up again.
  if (!m_service.GetServiceName().isEmpty()) {
    if (m_caster.IsOpen() && IsReading()) return rtkReceiverError::Ok;
    return SetNTRIPService(CNTRIPServiceData(m_service));
  }
  if (const rtkReceiverError dialled = Dial(); dialled != rtkReceiverError::Ok) return dialled;
  m_pending.clear();
  m_detected = CorrectionFormat::Unset;
  if (!m_socket.Connect(GetFeatureText(Feature::ServerAddress), GetFeatureChoice(Feature::ServerPort))) {
    HangUp();
    return rtkReceiverError::NoResponseCheckConnection;
  }
  SetOnline(true);
  return rtkReceiverError::Ok;
}

rtkReceiverError CWindowsNetwork::Disconnect() {
  StopDataStream();
  m_caster.Close();
  m_socket.Close();
  HangUp();
  SetOnline(false);
  return rtkReceiverError::Ok;
}

CasterAddress CWindowsNetwork::CasterOf(const CNTRIPServiceData& service) const {
  CasterAddress caster{.host = service.GetIPAddress(),
                       .port = service.GetPort(),
                       .user = service.GetUserNameW(),
                       .password = service.GetPassword(),
                       // The table says so: the login waits for the caster's challenge rather than go in the clear.
                       .digest = service.GetAuthType() == rtkNTRIPAuthTypes::Digest};
  if (caster.host.isEmpty()) {
    caster.host = GetFeatureText(Feature::ServerAddress);
    caster.port = GetFeatureChoice(Feature::ServerPort);
  }
  if (caster.user.isEmpty() && caster.password.isEmpty()) {
    caster.user = GetFeatureText(Feature::CasterUser);
    caster.password = GetFeatureText(Feature::CasterPassword);
  }
  return caster;
}

rtkReceiverError CWindowsNetwork::GetNTRIPServices(CNTRIPServiceList& services) {
  // A stream that is running goes on while the table is read, over a connection of its own.
  m_lastAsked = &m_sourceTable;
  if (const rtkReceiverError dialled = Dial(); dialled != rtkReceiverError::Ok) return dialled;
  return m_sourceTable.FetchSourceTable(CasterOf({}), services);
}

rtkReceiverError CWindowsNetwork::SetNTRIPService(const CNTRIPServiceData& service) {
  StopDataStream();
  m_caster.Close();
  m_lastAsked = &m_caster;
  m_lastPositionSent.reset();
  if (const rtkReceiverError dialled = Dial(); dialled != rtkReceiverError::Ok) return dialled;
  const rtkReceiverError opened = m_caster.Open(CasterOf(service), service.GetServiceName());
  if (opened != rtkReceiverError::Ok) return opened;
  m_service = service;
  // The caster streams from now on, and a network that computes a station near the rover waits for its position.
  const rtkReceiverError started = StartDataStream();
  if (started != rtkReceiverError::Ok) m_caster.Close();
  return started;
}

QString CWindowsNetwork::GetErrorText(rtkReceiverError error) const {
  const bool fromDialling = error == rtkReceiverError::NotOnline || error == rtkReceiverError::NoDialParameters;
  if (fromDialling && !m_dialProblem.isEmpty()) return m_dialProblem;
  const CNtripClient& asked = *m_lastAsked;
  const bool fromCaster = error != rtkReceiverError::Ok && error == asked.LastError();
  return fromCaster ? asked.LastProblemText() : CatalogueModem::GetErrorText(error);
}

rtkReceiverError CWindowsNetwork::DetectCorrectionType(CorrectionFormat& format) {
  format = CorrectionFormat::Unset;
  if (!m_socket.IsOpen() || IsReading()) return rtkReceiverError::NotSupported;
  QByteArray bytes(kDetectionBytes, Qt::Uninitialized);
  qsizetype got = 0;
  std::ignore = m_socket.Read(std::span(bytes.data(), static_cast<std::size_t>(bytes.size())), got);
  m_pending += bytes.first(got);
  // Bytes further back than two frames told nothing, and are no use to the receiver either.
  if (m_pending.size() > kDetectionBytes) m_pending.remove(0, m_pending.size() - kDetectionBytes);
  if (DetectCorrectionFormat(m_pending, format) != rtkReceiverError::Ok) return rtkReceiverError::NotSupported;
  m_detected = format;
  return rtkReceiverError::Ok;
}

std::optional<QByteArray> CWindowsNetwork::ReadStream(std::chrono::milliseconds timeout) {
  if (m_caster.IsOpen()) return m_caster.Read(timeout);
  if (!m_pending.isEmpty()) return std::exchange(m_pending, {});
  if (!m_socket.IsOpen()) return {};
  QByteArray bytes(CCorrectionDataBlock::kCapacity, Qt::Uninitialized);
  qsizetype got = 0;
  std::ignore = m_socket.Read(std::span(bytes.data(), static_cast<std::size_t>(bytes.size())), got);
  if (!m_socket.IsOpen()) return {};
  bytes.truncate(got);
  return bytes;
}

void CWindowsNetwork::ServeStream() {
  if (!m_caster.IsOpen() || !m_service.GetGGARequired()) return;
  if (m_lastPositionSent && Clock::now() - *m_lastPositionSent < kGgaInterval) return;
  SendPosition();
}

void CWindowsNetwork::SendPosition() {
  CRtkReceiver* receiver = GetReceiver();
  if (!receiver) return;
  // The position may have to be asked of the receiver, which the program's thread may be talking to: then it is
  // asked again after the next read, rather than waited for.
  const std::unique_lock talking(receiver->ReceiverLock(), std::try_to_lock);
  if (!talking) return;
  // Without a usable position there is nothing to tell; it is tried again at the next interval.
  m_lastPositionSent = Clock::now();
  QString sentence;
  if (receiver->BuildGgaSentence(sentence) != rtkReceiverError::Ok) return;
  // The next interval sends a position again, and a caster that is gone ends the stream, which is reported.
  std::ignore = m_caster.SendSentence(sentence);
}

void CWindowsNetwork::OnStreamEnded() {
  m_caster.Drop();
  m_lastAsked = &m_caster;
}

CDirectWindowNetwork::CDirectWindowNetwork(CRtkReceiver* receiver) : CatalogueModem(receiver) {
  m_output.SetPortNumber(kOutputPort);
  m_output.SetBaudRate(kOutputBaudRate);
  // The corrections are written from the link's reader, which has no cursor to show.
  m_output.SetShowWaitCursor(false);
}

CDirectWindowNetwork::~CDirectWindowNetwork() {
  StopDataStream();
}

rtkReceiverError CDirectWindowNetwork::StartDataStream() {
  if (IsReading()) return rtkReceiverError::ThreadNotStarted;
  if (!m_output.IsOpen() && !m_output.Open()) return rtkReceiverError::PortNotOpened;
  return CatalogueModem::StartDataStream();
}

rtkReceiverError CDirectWindowNetwork::Disconnect() {
  const rtkReceiverError result = CatalogueModem::Disconnect();
  m_output.Close();
  return result;
}

void CDirectWindowNetwork::Deliver(QByteArrayView bytes) {
  // A line that has dropped is connected again once; a port that still takes nothing loses these bytes, and the next
  // ones are tried again, as a radio would send them.
  std::ignore = m_output.Write(bytes);
}

rtkReceiverError CLBandDummyModem::ReadPortSettings(int& baudRate, int& parity) {
  baudRate = parity = ModemPortSettings::kOpen;
  return rtkReceiverError::Ok;
}

rtkReceiverError CLBandDummyModem::GetNTRIPServices(CNTRIPServiceList& services) {
  services.RemoveAllServices();
  return rtkReceiverError::Ok;
}

rtkReceiverError CLBandDummyModem::SetNTRIPService(const CNTRIPServiceData& service) {
  m_service = service;
  return rtkReceiverError::Ok;
}

}  // namespace rtk
