/*
 * Gives three receiver models their own answers on top of CMorwickTechnology: which capabilities,
 * modems and ports they have, which commands they send and how they identify themselves. Board
 * commands are built as CKpatPacket requests and passed to Command, while the two models with a
 * companion processor also ask it through QueryCompanion and read the reply with a big-endian
 * reader. Port numbers come in several forms, from zero or from one, and on the Meridia 25 in a
 * different order, so each method converts before it calls on. Identity, serial and options are
 * cached state, and methods that depend on them call the matching Ensure method first or fall back
 * when the identity is not valid.
 */
#include "rtk/technologies/morwick/morwick_models.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include <QDate>

#include "framework/comm/com_provider.h"
#include "framework/system/tick_count.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "platform/system/clock.h"
#include "rtk/technologies/orvalis_precision_brand.h"

namespace rtk {
namespace {

constexpr std::uint32_t kDefaultBaudRate = 38400;
constexpr std::uint32_t kFastBaudRate = 115200;
constexpr std::uint32_t kNoRangeLimit = 9999999;
constexpr int kModemBaudRate = 38400;
/// The second or first version text from which the sQTRx forms are offered.
constexpr auto kSqtrxVersion = "00423";

// One model's fixed capabilities. The list only refers to its array, so the tables are static,
// which keeps that array alive along with them.
struct CapsTable {
  std::uint32_t defaultBaudRate;
  /// The capabilities that answer 1.
  std::initializer_list<int> present;
};

bool Contains(std::initializer_list<int> list, int value) {
  return std::ranges::find(list, value) != list.end();
}

// Capabilities 1 and 15 answer a quantity, so they are taken before the list, which can only
// answer 1 or 0. With the Meridia 25's table, 1 gives 38400, 15 gives 9999999, 17 gives 1 and 6,
// which is not listed, gives 0.
std::uint32_t AnswerCaps(const CapsTable& table, rtkReceiverCaps capability) {
  const int id = static_cast<int>(capability);
  constexpr int kBaudRate = 1;
  constexpr int kRangeLimit = 15;
  if (id == kBaudRate) return table.defaultBaudRate;
  if (id == kRangeLimit) return kNoRangeLimit;
  return Contains(table.present, id) ? 1 : 0;
}

/// The day on which the correction service ends, which the options give as days since the GPS epoch, in the
/// handheld's date form.
QString NvqExpiryText(const CRetopt& options) {
  // The count is in whole days, so no week number is involved: 0 is 01/06/1980 and 7 is
  // 01/13/1980. The text is built with slashes in month, day, year order because the '/' passed
  // along with it names its separator.
  constexpr int kExpiryPage = 2;
  constexpr int kExpiryDays = 60;
  const QDate gpsEpoch(1980, 1, 6);
  const QDate expiry = gpsEpoch.addDays(options.Word16(kExpiryPage, kExpiryDays));
  return framework::GetLocaleSettings().LocalizeDate(expiry.toString(u"MM/dd/yyyy"), u'/', false);
}

/// Capability 17: the options mask's bit 4.
constexpr int kExtendedCapability = 17;
constexpr unsigned kExtendedOption = 0x4;

}  // namespace

// Each entry pairs a model value with a function that builds a new object, so nothing is
// constructed at the time of joining. A further model needs its own line here.
void JoinMorwickModels() {
  JoinTechnology(TechnologyModel::Meridia25, [] { return std::make_unique<CMeridia25>(); });
  JoinTechnology(TechnologyModel::Meridia50, [] { return std::make_unique<CMeridia50>(); });
  JoinTechnology(TechnologyModel::Markon700, [] { return std::make_unique<CMarkon700>(); });
}

// The Meridia 25. Its board numbers its ports differently from the receiver's letters.

std::uint32_t CMeridia25::GetCaps(rtkReceiverCaps capability) const {
  // Capability 17 is a fixed 1 here, whereas the other two models work it out from the receiver's
  // options.
  static constexpr CapsTable kTable{kDefaultBaudRate, {5,  7,  9,  11, 13, 14, 16, 17, 18, 19, 20, 21, 22,
                                                       30, 31, 32, 33, 34, 37, 38, 39, 40, 42, 44, 54}};
  return AnswerCaps(kTable, capability);
}

bool CMeridia25::HasFeature(TechnologyFeature feature) const {
  switch (feature) {
    case TechnologyFeature::ReceiverTimesOccupation:
      return false;
    case TechnologyFeature::RadioBattery:
      // The same two inputs are the condition in GetBatteryLevel, which answers 0 without them;
      // the two tests have to stay alike.
      return Options().HasQtrInput() || Options().HasRtcmInput();
    default:
      return CMorwickTechnology::HasFeature(feature);
  }
}

// The table is indexed by the board's port: 0 gives index 2, 1 gives 0 and 2 gives 1. It is the
// inverse of the one in PortIndexToBoardPort, so a change to one needs the matching change to the
// other. Anything outside 0 to 2 gives -1.
int CMeridia25::BoardPortToPortIndex(int port) const {
  constexpr std::array kIndexes{2, 0, 1};
  return port >= 0 && port < static_cast<int>(kIndexes.size()) ? kIndexes[port] : -1;
}

int CMeridia25::PortIndexToBoardPort(int index) const {
  constexpr std::array kPorts{1, 2, 0};
  return index >= 0 && index < static_cast<int>(kPorts.size()) ? kPorts[index] : -1;
}

rtkReceiverError CMeridia25::GetConnectedPort(int& port) {
  if (const rtkReceiverError error = CMorwickTechnology::GetConnectedPort(port); error != rtkReceiverError::Ok) {
    return error;
  }
  // The base class reports the board's number, which is translated in place. A port without an
  // index leaves -1 in the argument along with the error.
  port = BoardPortToPortIndex(port);
  return port < 0 ? rtkReceiverError::Failed : rtkReceiverError::Ok;
}

int CMeridia25::SetModemPort(int receiverPort) {
  // The values here count from one and the call below takes one less, so indexes 0, 1 and 2 become
  // board ports 1, 2 and 0, as in PortIndexToBoardPort. Unlike there, any other index falls to
  // board port 0 instead of -1.
  const int port = receiverPort == 0 ? 2 : receiverPort == 1 ? 3 : 1;
  return CMorwickTechnology::SetModemPort(port - 1);
}

rtkReceiverError CMeridia25::GetModemList(std::vector<int>& types) {
  types = {0, 23, 1, 37, 19, 29, 38, 40};
  return rtkReceiverError::Ok;
}

// Each type answered here also has to be in GetModemList's list, as 23, 1, 19, 40 and 0 are.
int CMeridia25::GetDefaultModem(rtkSetupType setupType) const {
  switch (setupType) {
    case rtkSetupType::Rover:
      return 23;
    case rtkSetupType::Base:
      return 1;
    case rtkSetupType::NetworkRover:
      return 19;
    case rtkSetupType::NetworkBase:
      return 40;
    default:
      return 0;
  }
}

// Type 19 takes the port that the handheld itself is connected to, and the types in the last list
// take the other one of indexes 0 and 1. With the handheld on board port 1, which is index 0, type
// 19 gets 0 and type 1 gets 1. Without a valid identity, or for a type not named, the arguments
// stay as the caller passed them and the answer is still Ok, so they must hold usable values
// beforehand.
rtkReceiverError CMeridia25::GetModemPortSettings(int type, int& port, int& baudRate, int& parity) {
  const int identityPort = Identity().IsValid() ? Identity().m_port : -1;
  if (type == 23) {
    port = 2;
    baudRate = kModemBaudRate;
    parity = 0;
  } else if (type == 19) {
    if (identityPort == 1) port = 0;
    if (identityPort == 2) port = 1;
  } else if (Contains({0, 1, 5, 14, 29, 37, 38, 40}, type)) {
    if (identityPort == 1) port = 1;
    if (identityPort == 2) port = 0;
  }
  return rtkReceiverError::Ok;
}

rtkReceiverError CMeridia25::GetDefaultModemPortSettings(int type, int& port, int& baudRate, int& parity) {
  // The base class goes first because it supplies the baud rate and parity; only the port is then
  // replaced. With a valid identity on a board port other than 1 or 2, the base class's port
  // stands, except for type 23.
  std::ignore = CMorwickTechnology::GetDefaultModemPortSettings(type, port, baudRate, parity);
  if (type == 23) {
    port = 2;
  } else if (!Identity().IsValid()) {
    port = 1;
  } else if (Identity().m_port == 1) {
    port = 1;
  } else if (Identity().m_port == 2) {
    port = 0;
  }
  return rtkReceiverError::Ok;
}

// The identity has to be known before the ports are compared. SetPortSettings counts board ports
// from one and the base class's method from zero: index 0 is board port 1, so it goes out as 2
// when the handheld is on another port, and as 1 through the base class when it is the handheld's
// own.
rtkReceiverError CMeridia25::SetPortBaudRate(int receiverPort, int& baudRate, int& parity) {
  const int boardPort = PortIndexToBoardPort(receiverPort);
  if (boardPort < 0) return rtkReceiverError::NotSupported;
  if (const rtkReceiverError error = EnsureIdentity(); error != rtkReceiverError::Ok) return error;
  // Only the handheld's own port changes the handheld's side.
  if (boardPort != Identity().m_port) return SetPortSettings(boardPort + 1, baudRate, parity);
  return CMorwickTechnology::SetPortBaudRate(boardPort, baudRate, parity);
}

rtkReceiverError CMeridia25::GetSupportedSvTracking(unsigned& mask) {
  mask = 0x1;
  return rtkReceiverError::Ok;
}

rtkReceiverError CMeridia25::GetDefaultSvTracking(unsigned& mask) {
  mask = 0x1;
  return rtkReceiverError::Ok;
}

rtkReceiverError CMeridia25::GetSvTracking(unsigned& mask) {
  mask = 0x1;
  // The stored mask is kept in step with the fixed answer, although the board is not asked.
  m_svSystemMask = 0x1;
  return rtkReceiverError::Ok;
}

// Tracking is fixed to the one system, so the only mask accepted is the one already in force, and
// nothing is sent for it.
rtkReceiverError CMeridia25::SetSvTracking(unsigned mask) {
  return mask == 0x1 ? rtkReceiverError::Ok : rtkReceiverError::NotSupported;
}

// The same three data bytes go out whatever mask is passed, whereas the Meridia 50 and Markon 700
// build six bytes from the mask.
rtkReceiverError CMeridia25::SetSatelliteSystems(unsigned /*mask*/) {
  constexpr std::uint8_t kSatelliteSystems = 83;
  CKpatPacket packet(kSatelliteSystems);
  packet.AppendBytes(QByteArray::fromHex("060000"));
  return Command(packet);
}

// Estimates the charge from a voltage measured earlier, lowered by 0.04 mV for each second since,
// or 0.144 V an hour. The result is rounded to steps of 5 and held between 1 and 100: 7.9 V gives
// 100, 7.2 V gives 50 and 6.5 V gives 1. As a measured charge never falls below 1, the answer 0 is
// left to mean that there is no such battery or the options are not yet known.
int CMeridia25::GetBatteryLevel(double volts, std::uint32_t measuredTick) {
  if (!Options().IsValid() || !(Options().HasQtrInput() || Options().HasRtcmInput())) return 0;
  constexpr double kFallPerMillisecond = 4e-05 * 0.001;
  const double v = volts - (framework::GetTickCountNoWrap() - measuredTick) * kFallPerMillisecond;
  const int percent = std::min(100, static_cast<int>((v * 71.429 - 464.29) * 0.2 + 0.5) * 5);
  return percent <= 1 ? 1 : percent;
}

rtkReceiverError CMeridia25::UpdateSurveyStatus() {
  // The lock is held through the query, so a second caller waits and then finds the status current
  // instead of asking the board again. A failed query is not marked as received, so the next call
  // tries once more.
  const std::lock_guard lock(m_surveyStatus.Lock());
  if (m_surveyStatus.IsCurrent()) return rtkReceiverError::Ok;
  if (const rtkReceiverError error = QuerySurveyStatus(); error != rtkReceiverError::Ok) return error;
  m_surveyStatus.MarkReceived();
  return rtkReceiverError::Ok;
}

// Tenths of a second, or milliseconds with bit 15, for several records a second.
rtkReceiverError CMeridia25::StartLoggingSession(const CRtkInputData& input) {
  constexpr std::uint8_t kLoggingSession = 76;
  constexpr std::uint16_t kMilliseconds = 0x8000;
  constexpr std::uint8_t kStatic = 1;
  constexpr std::uint8_t kKinematic = 2;
  constexpr std::uint8_t kLastByte = 0x40;
  const int interval = input.m_loggingIntervalSeconds;
  CKpatPacket packet(kLoggingSession);
  packet.AppendBytes(QByteArray::fromHex("02010000"));
  packet.AppendByte(static_cast<std::uint8_t>(input.m_elevationCutoffDegrees));
  // A negative interval is a number of records a second: -5 gives 1000 / 5 = 200 ms, sent as
  // 0x80C8, and -3 is cut to 333 ms. A positive one is in seconds: 15 is sent as 150. Positive
  // intervals up to 3276 s keep bit 15 clear; beyond that the tenths would reach into the
  // millisecond flag.
  packet.AppendU16(interval < 0 ? static_cast<std::uint16_t>(1000 / -interval | kMilliseconds)
                                : static_cast<std::uint16_t>(interval * 10));
  packet.AppendU16(0);
  packet.AppendU32(0);
  packet.AppendByte(0);
  // Any mode other than kinematic is logged as static.
  packet.AppendByte(input.m_collectionMode == CollectionMode::Kinematic ? kKinematic : kStatic);
  packet.AppendByte(kLastByte);
  return Command(packet);
}

rtkReceiverError CMeridia25::StopLoggingSession() {
  constexpr std::uint8_t kStopLogging = 77;
  CKpatPacket packet(kStopLogging);
  packet.AppendByte(0);
  return Command(packet);
}

rtkReceiverError CMeridia25::StartCommunication() {
  // The mask is assigned, not added to, so nothing found in an earlier session is carried over
  // into this one.
  m_featureMask = kRtcm2 | kRtcm3;
  return CMorwickTechnology::StartCommunication();
}

// The Meridia 50, with its built-in radio.

std::uint32_t CMeridia50::GetCaps(rtkReceiverCaps capability) const {
  // The answer is 4 or 0, not 1 or 0, so callers should test it for non-zero.
  if (static_cast<int>(capability) == kExtendedCapability) return GetOptionsMask() & kExtendedOption;
  static constexpr CapsTable kTable{kDefaultBaudRate, {5,  6,  7,  9,  11, 13, 14, 16, 18, 19, 20, 21, 22, 30,
                                                       31, 32, 33, 34, 37, 38, 39, 40, 42, 44, 53, 54, 55, 61}};
  return AnswerCaps(kTable, capability);
}

// The companion processor's identity: two texts of 16 bytes, the second the unit's serial number, and the version.
rtkReceiverError CMeridia50::GetReceiverInfo(CRtkReceiverInfo& info) {
  using namespace std::chrono_literals;
  constexpr std::uint8_t kIdentity = 1;
  constexpr TextId kFirstVersion{1391};
  constexpr TextId kThirdVersion{1594};
  constexpr TextId kSecondVersion{1497};
  // The lock is held over the whole sequence, so the exchanges below follow one another
  // undisturbed by other operations that take it.
  const std::lock_guard lock(m_operationLock);
  if (!PortIsOpen()) return rtkReceiverError::Failed;
  if (const rtkReceiverError error = EnsureSerial(); error != rtkReceiverError::Ok) return error;
  QByteArray identity;
  if (const rtkReceiverError error = QueryCompanion(kIdentity, {}, kIdentity, identity, 1000ms);
      error != rtkReceiverError::Ok) {
    return error;
  }
  platform::ByteReader reader(identity, std::endian::big);
  reader.Skip(16);
  const QString unitSerial = ReadFixedText(reader, 16);
  // The companion's serial number is checked against the board's. If they differ, the reply is
  // discarded, the streaming outputs are stopped, and after a pause the question is put again. The
  // second reply is used without another comparison.
  if (unitSerial != m_serial.SerialNumber()) {
    std::ignore = StopStreamingOutputs();
    platform::Clock::Sleep(500ms);
    if (const rtkReceiverError error = QueryCompanion(kIdentity, {}, kIdentity, identity, 1000ms);
        error != rtkReceiverError::Ok) {
      return error;
    }
    reader = platform::ByteReader(identity, std::endian::big);
    // Skips both 16-byte texts, which brings the reader to where the first path already stands,
    // just before the three version numbers.
    reader.Skip(32);
  }
  const auto major = reader.Read<std::uint8_t>();
  const auto minor = reader.Read<std::uint8_t>();
  const auto build = reader.Read<std::uint8_t>();
  // One check covers all the reads above. It comes before info is touched, so a reply that is too
  // short leaves the caller's record as it was.
  if (!reader.Ok()) return rtkReceiverError::BadReply;
  info.m_serialNumber = m_serial.SerialNumber();
  info.m_firmware = QString::asprintf("%u.%u.%u", major, minor, build);
  info.AddOption(LoadResourceString(kFirstVersion), m_serial.m_versions[0]);
  info.AddOption(LoadResourceString(kThirdVersion), m_serial.m_versions[2]);
  info.AddOption(LoadResourceString(kSecondVersion), m_serial.m_versions[1]);
  // The options must be there before the mask is worked out from them. If they cannot be had, the
  // method returns with m_filled not yet set, even though some fields already are.
  if (const rtkReceiverError error = EnsureOptions(); error != rtkReceiverError::Ok) return error;
  info.m_capabilities = static_cast<int>(GetOptionsMask());
  info.m_filled = true;
  return RefreshIdentity();
}

rtkReceiverError CMeridia50::ReadBatteryPercent(int& percent) {
  using namespace std::chrono_literals;
  constexpr std::uint8_t kStatus = 2;
  QByteArray status;
  if (const rtkReceiverError error = QueryCompanion(kStatus, QByteArray(2, '\0'), kStatus, status, 1500ms);
      error != rtkReceiverError::Ok) {
    return error;
  }
  if (status.size() < 2) return rtkReceiverError::BadReply;
  // The greater of the two bytes counts: 40 and 85 give 85. The casts matter because char may be
  // signed, and a byte of 0xFF would then read as -1 and slip under the limit below. The value is
  // written before it is judged, so callers may use it only when the answer is Ok.
  percent = std::max(static_cast<std::uint8_t>(status[0]), static_cast<std::uint8_t>(status[1]));
  // A charge beyond a full one is none, as the Markon 700's.
  return percent <= CRecstat1::kFullCharge ? rtkReceiverError::Ok : rtkReceiverError::BadReply;
}

QString CMeridia50::GetBrandOptionName(int index) const {
  constexpr TextId kGgaToModem{1578};
  return index == 0 ? LoadResourceString(kGgaToModem) : QString();
}

// The list is cleared first, so an index other than 0 yields no choices, to match the empty name
// from GetBrandOptionName. Off comes first, at position 0.
void CMeridia50::GetBrandOptionChoices(int index, QStringList& choices) const {
  constexpr TextId kOff{1207};
  constexpr TextId kOn{1206};
  choices.clear();
  if (index == 0) choices = {LoadResourceString(kOff), LoadResourceString(kOn)};
}

rtkReceiverError CMeridia50::GetModemList(std::vector<int>& types) {
  types = {0, 44, 37, 1, 19, 29, 38, 40};
  return rtkReceiverError::Ok;
}

int CMeridia50::GetDefaultModem(rtkSetupType setupType) const {
  switch (setupType) {
    case rtkSetupType::Rover:
    case rtkSetupType::Base:
      return kInternalRadio;
    case rtkSetupType::NetworkRover:
      return 19;
    case rtkSetupType::NetworkBase:
      return 40;
    default:
      return 0;
  }
}

rtkReceiverError CMeridia50::GetModemPortSettings(int type, int& port, int& /*baudRate*/, int& /*parity*/) {
  // Types 18 and 19 go to port 0 and all others to port 1. Baud rate and parity are left as the
  // caller set them; GetDefaultModemPortSettings applies the same port rule but has the base class
  // fill those two first.
  port = type == 18 || type == 19 ? 0 : 1;
  return rtkReceiverError::Ok;
}

rtkReceiverError CMeridia50::GetDefaultModemPortSettings(int type, int& port, int& baudRate, int& parity) {
  std::ignore = CMorwickTechnology::GetDefaultModemPortSettings(type, port, baudRate, parity);
  port = type == 18 || type == 19 ? 0 : 1;
  return rtkReceiverError::Ok;
}

// Port 0 is accepted without anything being sent. Other indexes are only raised by one, as this
// model needs no reordering: index 1 is sent as port 2, the number SwitchModemPort uses too.
rtkReceiverError CMeridia50::SetPortBaudRate(int receiverPort, int& baudRate, int& parity) {
  if (receiverPort == 0) return rtkReceiverError::Ok;
  return SetPortSettings(receiverPort + 1, baudRate, parity);
}

rtkReceiverError CMeridia50::GetDefaultSvTracking(unsigned& mask) {
  mask = 0x3;
  return rtkReceiverError::Ok;
}

// Positive values are seconds and negative ones records a second, as in StartLoggingSession: -20
// is one record each 50 ms.
bool CMeridia50::PPIntervalSupported(int seconds) const {
  return Contains({0, 1, 2, 5, 10, 15, 30, 60, 300, 600, -2, -5, -10, -20}, seconds);
}

rtkReceiverError CMeridia50::Identify(QString& name, TechnologyModel& model, int& capabilities) {
  using namespace std::chrono_literals;
  const std::lock_guard lock(m_operationLock);
  if (!PortIsOpen()) return rtkReceiverError::Failed;
  {
    const std::lock_guard serialLock(m_serial.Lock());
    const bool serialPort = Link().GetProvider()->GetMethodKind() == ComMethodKind::Serial;
    // A link that is not serial gets 5 seconds instead of 2. The deadline is looked at only after
    // a failed query, so at least one query is made when the serial is not current, and the last
    // one may run past the limit.
    const platform::Deadline deadline(serialPort ? 2000ms : 5000ms);
    while (!m_serial.IsCurrent()) {
      if (QuerySerial(m_serial) == rtkReceiverError::Ok) break;
      if (deadline.HasPassed()) return rtkReceiverError::NoFreshData;
    }
  }
  if (const rtkReceiverError error = EnsureOptions(); error != rtkReceiverError::Ok) return error;
  // Name and capabilities are filled in before the model is checked, so they are set even when
  // another model answers and the result is Failed. The model argument is set only on a match.
  name = m_serial.SerialNumber();
  capabilities = static_cast<int>(GetOptionsMask());
  if (m_serial.m_modelName != u"Meridia 50") return rtkReceiverError::Failed;
  model = TechnologyModel::Meridia50;
  return rtkReceiverError::Ok;
}

// Each mask bit sets its own bits in six data bytes, which are always all sent, in this order. The
// parts that share a byte do not overlap, so adding them is the same as combining bits. Mask 0x3
// gives 0x84, 3 and four zeros; mask 0x1F gives 0x84, 3, 0xFF, 0xDF, 0xFC and 0x1F.
rtkReceiverError CMeridia50::SetSatelliteSystems(unsigned mask) {
  constexpr std::uint8_t kSatelliteSystems = 83;
  const auto has = [mask](unsigned bit) { return (mask & bit) != 0; };
  CKpatPacket packet(kSatelliteSystems);
  packet.AppendByte(static_cast<std::uint8_t>((has(0x1) ? 4 : 0) + (has(0x2) ? 0x80 : 0)));
  packet.AppendByte(has(0x2) ? 3 : 0);
  packet.AppendByte(has(0x10) ? 255 : 0);
  packet.AppendByte(static_cast<std::uint8_t>((has(0x10) ? 0x1F : 0) + (has(0x4) ? 0xC0 : 0)));
  packet.AppendByte(has(0x8) ? 0xFC : 0);
  packet.AppendByte(has(0x8) ? 0x1F : 0);
  return Command(packet);
}

void CMeridia50::UpdateFeatureMask() {
  CMorwickTechnology::UpdateFeatureMask();
  m_featureMask |= kRtcm2 | kRtcm3;
  // This compares texts, character by character, which agrees with the numeric order only while
  // versions are zero-padded to the same width: 00500 passes and 00422 does not. An empty text
  // sorts below and adds nothing.
  if (m_serial.m_versions[1] >= QString(kSqtrxVersion)) m_featureMask |= kSqtrx | kSqtrx2;
}

// Frees the handheld's own port from carrying the data. Only when both share a port is the modem
// moved to port 2 at 9600 baud; if they already differ, there is nothing to do and the answer is
// Ok. The port function is set last, after the port's settings have been accepted.
rtkReceiverError CMeridia50::SwitchModemPort() {
  if (DataPort() == kNoPort) return rtkReceiverError::NotSupported;
  if (DataPort() != GetIdentityPort()) return rtkReceiverError::Ok;
  constexpr std::uint8_t kModemPort = 2;
  constexpr int kSwitchedBaudRate = 9600;
  constexpr std::uint8_t kGgaFunction = 26;
  m_modemPort = kModemPort;
  if (const rtkReceiverError error = SetPortSettings(kModemPort, kSwitchedBaudRate, 0); error != rtkReceiverError::Ok) {
    return error;
  }
  return m_switchModemPort ? SetPortFunction(kModemPort, true, kGgaFunction, 1) : rtkReceiverError::Ok;
}

std::chrono::milliseconds CMeridia50::ResetAnswerLimit() const {
  return std::chrono::milliseconds(15000);
}

rtkReceiverError CMeridia50::StartCommunication() {
  m_featureMask = kRtcm2 | kRtcm3;
  return CMorwickTechnology::StartCommunication();
}

// The Markon 700.

std::uint32_t CMarkon700::GetCaps(rtkReceiverCaps capability) const {
  constexpr int kDefaultSetupType = 52;
  constexpr std::uint32_t kDefaultSetup = 2;
  const int id = static_cast<int>(capability);
  if (id == kExtendedCapability) return GetOptionsMask() & kExtendedOption;
  // This capability answers a number, so it has to be taken before the table, which would turn it
  // into 1 or 0.
  if (id == kDefaultSetupType) return kDefaultSetup;
  static constexpr CapsTable kTable{kFastBaudRate, {5,  6,  7,  9,  11, 13, 14, 16, 18, 19, 20, 21, 22, 30,
                                                    31, 33, 34, 37, 38, 40, 42, 44, 53, 54, 55, 56, 61, 67}};
  return AnswerCaps(kTable, capability);
}

rtkReceiverError CMarkon700::GetModemList(std::vector<int>& types) {
  types = {19, 65, 66, 67, 68, 0};
  return rtkReceiverError::Ok;
}

int CMarkon700::GetDefaultModem(rtkSetupType setupType) const {
  switch (setupType) {
    case rtkSetupType::Rover:
      return 67;
    case rtkSetupType::Base:
      return 65;
    case rtkSetupType::NetworkRover:
    case rtkSetupType::CorrectionServiceRover:
      return 19;
    default:
      return 0;
  }
}

// The first group has a fixed port and speed. The second uses the port the handheld is connected
// to, untranslated, and keeps the caller's baud rate and parity. A type in neither list changes
// nothing and still answers Ok.
rtkReceiverError CMarkon700::GetModemPortSettings(int type, int& port, int& baudRate, int& parity) {
  if (Contains({0, 29, 38, 40, 65, 66, 67}, type)) {
    port = 0;
    baudRate = kFastBaudRate;
    parity = 0;
  } else if (Contains({18, 19, 68}, type)) {
    port = Identity().m_port;
  }
  return rtkReceiverError::Ok;
}

rtkReceiverError CMarkon700::GetDefaultModemPortSettings(int /*type*/, int& port, int& baudRate, int& parity) {
  port = 0;
  baudRate = kFastBaudRate;
  parity = 0;
  return rtkReceiverError::Ok;
}

rtkReceiverError CMarkon700::GetDefaultSvTracking(unsigned& mask) {
  mask = 0x3;
  return rtkReceiverError::Ok;
}

// The highest rate is five records a second; the -10 and -20 of the Meridia 50 are left out.
bool CMarkon700::PPIntervalSupported(int seconds) const {
  return Contains({0, 1, 2, 5, 10, 15, 30, 60, 300, 600, -2, -5}, seconds);
}

// Six bytes are sent as on the Meridia 50, but with other values. Mask 0x3 gives 30 + 0x80 = 0x9E
// and 60 + 0x40 = 0x7C, then four zeros. Bits 0x4 and 0x10 have no effect on this model.
rtkReceiverError CMarkon700::SetSatelliteSystems(unsigned mask) {
  constexpr std::uint8_t kSatelliteSystems = 83;
  const auto has = [mask](unsigned bit) { return (mask & bit) != 0; };
  CKpatPacket packet(kSatelliteSystems);
  packet.AppendByte(static_cast<std::uint8_t>((has(0x1) ? 30 : 0) + (has(0x2) ? 0x80 : 0)));
  packet.AppendByte(static_cast<std::uint8_t>((has(0x1) ? 60 : 0) + (has(0x2) ? 0x40 : 0)));
  packet.AppendByte(0);
  packet.AppendByte(0);
  packet.AppendByte(has(0x8) ? 0x8C : 0);
  packet.AppendByte(has(0x8) ? 3 : 0);
  return Command(packet);
}

void CMarkon700::UpdateFeatureMask() {
  CMorwickTechnology::UpdateFeatureMask();
  // The version text is needed below, so the serial is queried if it has not been read yet. A
  // failure is ignored, as the features that do not depend on the version are still to be set.
  if (!m_serial.IsValid()) std::ignore = QuerySerial(m_serial);
  m_featureMask |= kRtcm2 | kRtcm3;
  if (m_serial.m_versions[0] >= QString(kSqtrxVersion)) m_featureMask |= kSqtrx | kSqtrx2;
  if (Options().HasNvq()) m_featureMask |= kNvq;
}

// Some options set two bits at once: 9 is 0x8 and 0x1, and 0x14 is 0x10 and 0x4. The 0x4 is the
// bit GetCaps tests for capability 17, so on this model that capability follows from logging.
// Rover corrections together with logging give 0x1D.
unsigned CMarkon700::GetOptionsMask() const {
  const CRetopt& options = Options();
  unsigned mask = 0;
  if (options.HasRoverCorrections()) mask |= 9;
  if (options.HasBaseCorrections()) mask |= 2;
  if (options.HasLogging()) mask |= 0x14;
  if (options.HasNvq()) mask |= 0x20;
  return mask;
}

rtkReceiverError CMarkon700::SwitchTerminalMode(bool on, std::chrono::milliseconds wait) {
  constexpr std::uint8_t kTerminal = 18;
  CKpatPacket packet(KpatLink::kCompanionType);
  packet.AppendByte(10);
  packet.AppendByte(kTerminal);
  packet.AppendByte(on ? 1 : 0);
  return Link().SendAndWaitForAck(packet, wait);
}

rtkReceiverError CMarkon700::StartModemPassThrough() {
  using namespace std::chrono_literals;
  if (const rtkReceiverError error = StopStreamingOutputs(); error != rtkReceiverError::Ok) return error;
  if (const rtkReceiverError error = SwitchTerminalMode(true, 1500ms); error != rtkReceiverError::Ok) return error;
  // The flag is raised only after the board has acknowledged, and StopModemPassThrough lowers it
  // before sending its command, so both switch commands wait for their ACK with the flag down.
  Link().m_terminalMode = true;
  return rtkReceiverError::Ok;
}

rtkReceiverError CMarkon700::StopModemPassThrough() {
  using namespace std::chrono_literals;
  Link().m_terminalMode = false;
  if (const rtkReceiverError error = SwitchTerminalMode(false, 1500ms); error != rtkReceiverError::Ok) return error;
  return StartStreamingOutputs();
}

void CMarkon700::FlushModemData() {
  // Taking the exchange lock keeps the bytes from being cleared in the middle of another exchange
  // or read.
  const auto lock = Link().LockExchanges();
  Link().ClearUnframed();
}

// Waits until the wanted number of bytes is there or the pass-through timeout ends, looking once a
// millisecond. Bytes that did arrive are handed over even on a timeout: if 10 are wanted and 4
// came, count is 4 and the answer is NoFreshData. They have then left the link's store, so the
// caller must keep them. The buffer must have room for size bytes.
rtkReceiverError CMarkon700::ReadModemData(std::uint8_t* buffer, std::uint32_t size, std::uint32_t& count) {
  using namespace std::chrono_literals;
  const auto lock = Link().LockExchanges();
  const platform::Deadline deadline{std::chrono::milliseconds(PassThroughTimeout())};
  while (Link().Unframed() < size && !deadline.HasPassed()) platform::Clock::Sleep(1ms);
  const QByteArray taken = Link().TakeUnframed(size);
  std::copy(taken.begin(), taken.end(), buffer);
  count = static_cast<std::uint32_t>(taken.size());
  return count == size ? rtkReceiverError::Ok : rtkReceiverError::NoFreshData;
}

rtkReceiverError CMarkon700::WriteModemData(const std::uint8_t* bytes, int count) {
  const auto lock = Link().LockExchanges();
  // The view does not copy, so the caller's bytes must stay valid until the write returns.
  return Link().WriteRaw(QByteArrayView(reinterpret_cast<const char*>(bytes), count));
}

rtkReceiverError CMarkon700::Identify(QString& name, TechnologyModel& model, int& capabilities) {
  using namespace std::chrono_literals;
  constexpr std::uint8_t kIdentity = 174;
  constexpr std::uint8_t kIdentityReply = 175;
  constexpr auto kIdentityLimit = 2000ms;
  const std::lock_guard lock(m_operationLock);
  if (!PortIsOpen()) return rtkReceiverError::Failed;
  QByteArray identity;
  const platform::Deadline deadline(kIdentityLimit);
  // A board still in terminal mode may not answer the query, so after each failure terminal mode
  // is switched off, without waiting for the acknowledgement, and the query repeated. The first
  // query goes out before any switching, and two that each use their full 1000 ms exhaust the
  // limit.
  while (QueryCompanion(kIdentity, {}, kIdentityReply, identity, 1000ms) != rtkReceiverError::Ok) {
    if (deadline.HasPassed()) return rtkReceiverError::NoFreshData;
    std::ignore = SwitchTerminalMode(false, 0ms);
  }
  if (const rtkReceiverError error = EnsureOptions(); error != rtkReceiverError::Ok) return error;
  platform::ByteReader reader(identity, std::endian::big);
  // Reads have to follow the reply's order: 15 bytes of product, then 15 of serial number, which
  // becomes the name. The product may be given in either of two spellings, and for any other the
  // answer is Failed, with name and capabilities already set.
  const QString product = ReadFixedText(reader, 15);
  name = ReadFixedText(reader, 15);
  capabilities = static_cast<int>(GetOptionsMask());
  if (product != u"MK700" && product != u"Markon700") return rtkReceiverError::Failed;
  model = TechnologyModel::Markon700;
  return rtkReceiverError::Ok;
}

// The companion processor's identity: product, serial number, the version's four numbers and a further text.
rtkReceiverError CMarkon700::GetReceiverInfo(CRtkReceiverInfo& info) {
  using namespace std::chrono_literals;
  constexpr std::uint8_t kIdentity = 174;
  constexpr std::uint8_t kIdentityReply = 175;
  constexpr TextId kFurtherText{1604};
  constexpr TextId kFourthNumber{1605};
  constexpr TextId kBoardSerial{1614};
  constexpr TextId kFirstVersion{1391};
  constexpr TextId kThirdVersion{1594};
  constexpr TextId kSecondVersion{1497};
  constexpr TextId kServiceExpires{1695};
  const std::lock_guard lock(m_operationLock);
  if (!PortIsOpen()) return rtkReceiverError::Failed;
  QByteArray identity;
  if (const rtkReceiverError error = QueryCompanion(kIdentity, {}, kIdentityReply, identity, 1000ms);
      error != rtkReceiverError::Ok) {
    return error;
  }
  if (const rtkReceiverError error = EnsureSerial(); error != rtkReceiverError::Ok) return error;
  platform::ByteReader reader(identity, std::endian::big);
  // The reply is read in sequence: 15 bytes of product, passed over, 15 of serial number, 4
  // version numbers and 10 of text, 44 bytes in all. The serial number shown is the companion's;
  // the board's own is added as a separate option below.
  reader.Skip(15);
  info.m_serialNumber = ReadFixedText(reader, 15);
  std::array<unsigned, 4> version{};
  for (unsigned& number : version) number = reader.Read<std::uint8_t>();
  const QString further = ReadFixedText(reader, 10);
  if (!reader.Ok()) return rtkReceiverError::BadReply;
  // Only three of the four numbers form the firmware version; the fourth is listed as an option of
  // its own.
  info.m_firmware = QString::asprintf("%u.%u.%u", version[0], version[1], version[2]);
  info.AddOption(LoadResourceString(kFurtherText), further);
  info.AddOption(LoadResourceString(kFourthNumber), QString::number(version[3]));
  info.AddOption(LoadResourceString(kBoardSerial), m_serial.SerialNumber());
  info.AddOption(LoadResourceString(kFirstVersion), m_serial.m_versions[0]);
  info.AddOption(LoadResourceString(kThirdVersion), m_serial.m_versions[2]);
  info.AddOption(LoadResourceString(kSecondVersion), m_serial.m_versions[1]);
  if (const rtkReceiverError error = EnsureOptions(); error != rtkReceiverError::Ok) return error;
  info.m_capabilities = static_cast<int>(GetOptionsMask());
  info.m_filled = true;
  if (const rtkReceiverError error = RefreshIdentity(); error != rtkReceiverError::Ok) return error;
  // The expiry date is read from the options only when the service is among them, and only after
  // the options have been ensured above.
  if (Options().HasNvq()) info.AddOption(LoadResourceString(kServiceExpires), NvqExpiryText(Options()));
  return rtkReceiverError::Ok;
}

rtkReceiverError CMarkon700::ReadBatteryPercent(int& percent) {
  using namespace std::chrono_literals;
  constexpr std::uint8_t kPower = 170;
  constexpr std::uint8_t kPowerReply = 171;
  constexpr qsizetype kChargeByte = 3;
  QByteArray power;
  if (const rtkReceiverError error = QueryCompanion(kPower, {}, kPowerReply, power, 1000ms);
      error != rtkReceiverError::Ok) {
    return error;
  }
  // The charge is the fourth byte, so a reply needs at least 4 bytes; one of 3 or fewer is refused
  // before the byte is read.
  if (power.size() <= kChargeByte) return rtkReceiverError::BadReply;
  percent = static_cast<std::uint8_t>(power[kChargeByte]);
  // A charge beyond a full one is none.
  return percent <= CRecstat1::kFullCharge ? rtkReceiverError::Ok : rtkReceiverError::BadReply;
}

rtkReceiverError CMarkon700::StartCommunication() {
  m_featureMask = kRtcm2 | kRtcm3;
  return CMorwickTechnology::StartCommunication();
}

}  // namespace rtk
