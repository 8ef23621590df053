#include "rtk/drivers/nmea/nmea_receiver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "framework/comm/com_provider.h"
#include "framework/system/tick_count.h"
#include "framework/text/resource_strings.h"
#include "platform/system/clock.h"
#include "rtk/datalink/data_modem.h"
#include "rtk/datalink/radio_modems.h"
#include "rtk/decoders/message_decoder.h"
#include "rtk/library/receiver_library.h"
#include "rtk/library/receiver_messages.h"

namespace rtk {
namespace {

using namespace std::chrono_literals;

constexpr TextId kBrandName{1116};
constexpr qsizetype kReadSize = 1024;
constexpr auto kReadTimeout = 10ms;
constexpr auto kReaderPause = 1ms;
/// How long a receiver may be silent before it counts as gone, and how long a line is given to show a sentence.
constexpr std::uint32_t kSilenceLimitMs = 3000;
constexpr auto kSentenceWait = 1500ms;
constexpr auto kPollPause = 10ms;
/// The capability of a receiver that gives positions only.
constexpr auto kPositionsOnly = static_cast<rtkReceiverCaps>(72);
/// The baud rate that a new link to the receiver starts with.
constexpr auto kDefaultBaudRate = static_cast<rtkReceiverCaps>(1);

}  // namespace

CNMEA::CNMEA(const QString& name) : CRtkReceiver(name) {
  SetInstBrand(kBrand);
  // Receivers of any make, told apart by nothing that they send: one model, offered under the brand's name.
  SetModelNames({GetInstBrandName()});
  ResetParsedData();
}

CNMEA::~CNMEA() {
  StopReader();
}

QString CNMEA::GetInstBrandName() const {
  return LoadResourceString(kBrandName);
}

QString CNMEA::GetInstModelName() const {
  return GetInstBrandName();
}

std::uint32_t CNMEA::GetCaps(rtkReceiverCaps query) const {
  // A stream of NMEA sentences runs at 4800 baud unless its receiver was set otherwise.
  if (query == kDefaultBaudRate) return kMinBaudRate;
  return query == kPositionsOnly ? 1 : 0;
}

int CNMEA::GetDefaultModem(rtkSetupType /*setupType*/) const {
  return CGenericModem::kType;
}

bool CNMEA::HasFreshSentence() const {
  return m_validSentenceSeen && GetTickCountNoWrap() - m_lastValidSentence <= kSilenceLimitMs;
}

rtkReceiverError CNMEA::GetReceiverInfo(CRtkReceiverInfo& info) {
  info.InitData();
  const Deadline deadline(kSentenceWait);
  while (!HasFreshSentence() && !deadline.HasPassed()) Clock::Sleep(kPollPause);
  if (!HasFreshSentence()) return rtkReceiverError::NoIdentity;
  info.m_serialNumber = GetSerialNumber();
  info.m_capabilities = GetStoredCapabilities();
  info.m_filled = true;
  return rtkReceiverError::Ok;
}

rtkReceiverError CNMEA::GetReceiverMode(rtkReceiverMode& mode) {
  // Only a sentence that comes after the line was set tells that the line is right.
  m_validSentenceSeen = false;
  const Deadline deadline(kSentenceWait);
  while (!m_validSentenceSeen && !deadline.HasPassed()) Clock::Sleep(kPollPause);
  if (!m_validSentenceSeen) return rtkReceiverError::NoIdentity;
  mode = rtkReceiverMode::Rover;
  return rtkReceiverError::Ok;
}

rtkReceiverError CNMEA::PrepareOpenedPort() {
  StopReader();
  m_readerRunning = true;
  try {
    m_reader = std::jthread([this](const std::stop_token& stop) { NmeaReaderThread(stop); });
  } catch (const std::system_error&) {
    m_readerRunning = false;
    return rtkReceiverError::ThreadNotStarted;
  }
  return rtkReceiverError::Ok;
}

rtkReceiverError CNMEA::PrepareClosePort() {
  StopReader();
  return rtkReceiverError::Ok;
}

void CNMEA::StopReader() {
  if (m_reader.joinable()) {
    m_reader.request_stop();
    m_reader.join();
  }
  m_readerRunning = false;
}

void CNMEA::NmeaReaderThread(const std::stop_token& stop) {
  m_lastValidSentence = GetTickCountNoWrap();
  CPvtxDecoder decoder(kReadSize);
  std::array<char, kReadSize> bytes{};
  std::array<char, kReadSize> message{};
  framework::CComProvider& port = ReceiverLibrary().ReceiverPort();
  port.SetTimeout(kReadTimeout);
  while (!stop.stop_requested()) {
    // Only what the decoder has room for is read, so that no bytes are dropped behind a sentence still arriving; a
    // buffer full of bytes with no line end in them holds no sentence, and is emptied.
    if (decoder.GetFreeSpace() == 0) decoder.Reset();
    const auto room = static_cast<std::size_t>(std::min(decoder.GetFreeSpace(), kReadSize));
    qsizetype got = 0;
    std::ignore = port.Read(std::span(bytes).first(room), got);
    if (got > 0) {
      std::ignore = decoder.AddBytes(QByteArrayView(bytes.data(), got));
      m_dataSeen = true;
      qsizetype length = 0;
      while (decoder.GetMessage(message, length)) {
        const std::uint32_t now = GetTickCountNoWrap();
        NmeaSentenceKind kind{};
        const std::optional<NmeaSentence> parsed = ParseSentence(QString::fromLatin1(message.data(), length), kind);
        if (!parsed) continue;
        m_validSentenceSeen = true;
        m_lastValidSentence = now;
        ParseGsvSentence(*parsed, kind, now);
        if (kind == NmeaSentenceKind::Gga) SignalDataReady();
      }
    }
    Clock::Sleep(kReaderPause);
  }
  m_readerRunning = false;
}

std::optional<NmeaSentence> CNMEA::ParseSentence(const QString& sentence, NmeaSentenceKind& kind) const {
  std::optional<NmeaSentence> parsed = RecogniseNmeaSentence(sentence);
  if (parsed) kind = parsed->kind;
  return parsed;
}

void CNMEA::ParseGsvSentence(const NmeaSentence& sentence, NmeaSentenceKind kind, std::uint32_t tick) {
  const std::scoped_lock lock(m_parsedLock);
  switch (kind) {
    case NmeaSentenceKind::Gga:
      // A sentence cut short tells nothing, so the last position ages as it would on a silent line.
      m_gsaBeginsEpoch = true;
      if (ReadGga(sentence, m_position) == GgaReading::CutShort) break;
      m_position.m_timeStamp = m_positionTick = tick;
      if (m_position.m_error == rtkReceiverError::Ok) CollectFix();
      break;
    case NmeaSentenceKind::Gsa:
      TakeGsa(sentence);
      break;
    case NmeaSentenceKind::Gst:
      ReadGst(sentence, m_position);
      break;
    case NmeaSentenceKind::Rmc:
    case NmeaSentenceKind::Vtg:
      ReadMotion(sentence, m_position);
      break;
    case NmeaSentenceKind::Gsv: {
      GsvPart part = ReadGsv(sentence);
      if (part.message == 0) break;
      IncomingSatellites& incoming = m_incomingSatellites[sentence.talker];
      if (part.message == 1) incoming = {.messages = part.messages, .next = 1, .satellites = {}};
      // Each sentence of a set in its turn: with one lost on the way, or a count that changed, the set would show
      // the sky without the satellites of the sentence missing. The set shown stays until a whole one comes.
      if (part.message != incoming.next || part.messages != incoming.messages) {
        incoming = {};
        break;
      }
      incoming.satellites.insert(incoming.satellites.end(), part.satellites.begin(), part.satellites.end());
      ++incoming.next;
      // The set is whole with its last message.
      if (part.message == part.messages) m_satellites[sentence.talker] = std::exchange(incoming, {}).satellites;
      break;
    }
  }
}

void CNMEA::TakeGsa(const NmeaSentence& gsa) {
  std::vector<int> used;
  ReadGsa(gsa, m_position, used);
  // A receiver of several constellations gives each of them a GSA of its own in every epoch: the epoch uses the
  // satellites of them all, where the last GSA's alone were counted as used.
  if (std::exchange(m_gsaBeginsEpoch, false)) m_usedSatellites.clear();
  const rtkSvSystem system = SystemOfGsa(gsa);
  for (const int number : used) {
    const UsedSatellite satellite{system, number};
    if (std::ranges::count(m_usedSatellites, satellite) == 0) m_usedSatellites.push_back(satellite);
  }
}

bool CNMEA::IsUsed(const CSvInfo& satellite) const {
  // Satellites of two constellations may share a number, as GPS and Galileo do from NMEA 4.10 on: a GSA that names
  // its constellation uses only that one's. One that does not, as the talker GN of older receivers, whose numbers
  // differ between constellations, uses the number in each.
  return std::ranges::any_of(m_usedSatellites, [&](const UsedSatellite& used) {
    const bool eitherUnnamed = used.system == rtkSvSystem::Other || satellite.m_system == rtkSvSystem::Other;
    return used.number == satellite.m_number && (eitherUnnamed || used.system == satellite.m_system);
  });
}

int CNMEA::ResetParsedData() {
  const std::scoped_lock lock(m_parsedLock);
  m_position.InitData();
  m_position.m_error = rtkReceiverError::NotEnoughData;
  m_positionTick = 0;
  m_usedSatellites.clear();
  m_gsaBeginsEpoch = true;
  m_satellites.clear();
  m_incomingSatellites.clear();
  // A point being measured goes on with the fixes that come after.
  m_collection = {.running = m_collection.running};
  return 0;
}

void CNMEA::CollectFix() {
  Collection& collection = m_collection;
  if (!collection.running) return;
  // A point is measured with one kind of solution: a fix lost and found again starts the mean anew.
  if (collection.fixes > 0 && collection.last.m_solutionType != m_position.m_solutionType) {
    collection = {.running = true};
  }
  const LatLngHt& place = m_position.m_position;
  if (collection.fixes == 0) collection.firstLongitude = place.longitude;
  collection.latitudes += place.latitude;
  collection.longitudes += std::remainder(place.longitude - collection.firstLongitude, 2 * std::numbers::pi);
  collection.heights += place.height;
  collection.last = m_position;
  ++collection.fixes;
}

void CNMEA::ReduceToMark(CRtkPositionOutputData& position) const {
  // The record holds the mark's place, below the antenna's by the reduced antenna height.
  if (const double antenna = AntennaHeightApc(GetReceiverAntenna());
      position.m_error == rtkReceiverError::Ok && IsSet(antenna)) {
    position.m_position.height -= antenna;
  }
}

rtkReceiverError CNMEA::StartDataCollection(CRtkInputData /*input*/) {
  const std::scoped_lock lock(m_parsedLock);
  m_collection = {.running = true};
  return rtkReceiverError::Ok;
}

rtkReceiverError CNMEA::StopDataCollection(CRtkRawOutputData& /*raw*/, CRtkPositionOutputData& position) {
  Collection collection;
  CRtkPositionOutputData now;
  {
    const std::scoped_lock lock(m_parsedLock);
    collection = std::exchange(m_collection, {});
    now = m_position;
  }
  if (collection.fixes == 0) return ReturnGpsPosition(position);
  // The sentences after a fix's GGA complete its epoch: the precision is the one that the last fix's epoch gave.
  const bool sameRun = now.m_error == rtkReceiverError::Ok && now.m_solutionType == collection.last.m_solutionType;
  position = sameRun ? now : collection.last;
  const double fixes = collection.fixes;
  position.m_position = {
      collection.latitudes / fixes,
      std::remainder(collection.firstLongitude + collection.longitudes / fixes, 2 * std::numbers::pi),
      collection.heights / fixes};
  ReduceToMark(position);
  return position.m_error;
}

rtkReceiverError CNMEA::ReturnGpsPosition(CRtkPositionOutputData& position) {
  const std::scoped_lock lock(m_parsedLock);
  position = m_position;
  if (m_positionTick == 0) return position.m_error = rtkReceiverError::NotEnoughData;
  if (GetTickCountNoWrap() - m_positionTick > kSilenceLimitMs) {
    return position.m_error = rtkReceiverError::NoResponseCheckConnection;
  }
  ReduceToMark(position);
  NotifySolutionState(static_cast<int>(position.m_solutionType));
  return position.m_error;
}

rtkReceiverError CNMEA::ReturnReceiverStatus(CRtkStatusOutputData& status) {
  status.InitData();
  const rtkReceiverError result = ReturnGpsPosition(status);
  status.m_receiverMode = rtkReceiverMode::Rover;
  return result;
}

rtkReceiverError CNMEA::ReturnSatInfo(CRtkSvOutputData& satellites) {
  const std::scoped_lock lock(m_parsedLock);
  satellites = {};
  for (const auto& [talker, inView] : m_satellites) {
    for (CSvInfo satellite : inView) {
      satellite.m_used = IsUsed(satellite);
      satellites.AddSatellite(satellite);
    }
  }
  satellites.m_satelliteCount = static_cast<int>(satellites.m_satellites.size());
  satellites.m_satellitesUsed = static_cast<int>(
      std::ranges::count_if(satellites.m_satellites, [](const CSvInfo& satellite) { return satellite.m_used; }));
  satellites.m_error =
      m_positionTick == 0 && m_satellites.empty() ? rtkReceiverError::NotEnoughData : rtkReceiverError::Ok;
  return satellites.m_error;
}

}  // namespace rtk
