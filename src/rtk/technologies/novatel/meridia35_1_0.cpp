/*
 * Adapts CMeridia35 to a board that is run with text messages alone. Incoming lines are framed
 * without binary patterns, the streamed logs are NMEA and ASCII ones, and modem data leaves as
 * hexadecimal text inside a command. The GGA and reference station records kept from those logs
 * feed MakeParameter, which derives position, baseline and mode from them and passes other keys to
 * the base class. SendRtkNetwork remembers the mode the board accepted, and CurrentSolutionKind
 * uses it to tell network solutions from single-base ones. The satellite systems and the port
 * settings are fixed, so their setters send nothing.
 */
#include "rtk/technologies/novatel/meridia35_1_0.h"

#include <array>

#include "framework/text/resource_strings.h"
#include "rtk/technologies/markon/markon_records.h"

namespace rtk {
namespace {

using namespace std::chrono_literals;
using Error = rtkReceiverError;

constexpr std::uint32_t kDeviceBaudRate = 57600;
// The declared size has to match the list, since missing entries would become 0. Compared with the
// base class's list, 13, 14, 17, 36 and 55 are left out.
constexpr std::array<std::uint32_t, 19> kOneCaps{5,  6,  8,  9,  10, 11, 16, 18, 19, 20,
                                                 31, 32, 33, 34, 38, 39, 41, 42, 43};
/// Serial number, firmware and options.
constexpr int kIdentityCapabilities = 11;
constexpr unsigned kGpsAndGlonass = CNovatelOEMV::kGpsBit | CNovatelOEMV::kGlonassBit;

constexpr int kNoModem = 0;
constexpr int kControllerNetwork = 34;
constexpr int kInternalRadio = 36;
constexpr int kNetworkConnectionKind = 4;
constexpr int kSerialConnectionKind = 3;
constexpr int kModemPort = 1;
constexpr int kModemBaudRate = 9600;

struct ModemName {
  int type;
  TextId text;
};
constexpr std::array kModemNames{ModemName{kNoModem, TextId{1050}}, ModemName{kControllerNetwork, TextId{1378}},
                                 ModemName{kInternalRadio, TextId{1430}}};
constexpr TextId kNrtkAbsent{1538};

struct NetworkMode {
  RoverNetworkMode rover;
  int board;
  QStringView word;
};
// Rover modes 0 and 2 both map to board mode 0. The table is searched by rover mode in
// RtkNetworkModeFor and by board mode in SendRtkNetwork, where the first match counts; entries
// that share a board mode must therefore share the word.
constexpr std::array kNetworkModes{
    NetworkMode{RoverNetworkMode{0}, 0, u"DISABLED"}, NetworkMode{RoverNetworkMode{2}, 0, u"DISABLED"},
    NetworkMode{RoverNetworkMode{1}, 5, u"VRS"}, NetworkMode{RoverNetworkMode{4}, 6, u"IMAX"}};

/// The line has no binary messages; the device's lines come between the board's.
OemvFramer TextFramer() {
  std::vector<CPatternMatch> patterns;
  patterns.emplace_back("#", OemvMessageKind::AsciiLog);
  // A bare "<" takes in every abbreviated reply, not just "<OK" and "<ERROR". Without binary
  // messages there is nothing to mend, so no repair patterns are given.
  patterns.emplace_back("<", OemvMessageKind::AbbreviatedReply);
  for (const char* talker : {"$GP", "$GL", "$GN"}) patterns.emplace_back(talker, OemvMessageKind::Nmea);
  for (const char* word : {"STATUS", "GET_DEVICE"}) patterns.emplace_back(word, OemvMessageKind::CompanionText);
  return OemvFramer(std::move(patterns));
}

}  // namespace

CMeridia35_1_0::CMeridia35_1_0() : CMeridia35(TextFramer()) {
  Link().SetRetryPause(kRetryPause);
}

CMeridia35_1_0::~CMeridia35_1_0() {
  // Called here as well as in the base destructor, because by then the overrides of this class,
  // such as StreamedLogs, can no longer be reached.
  std::ignore = StopCommunication();
}

std::uint32_t CMeridia35_1_0::GetCaps(rtkReceiverCaps capability) const {
  return OemvCaps(capability, kDeviceBaudRate, kOneCaps);
}

bool CMeridia35_1_0::HasFeature(TechnologyFeature feature) const {
  using enum TechnologyFeature;
  return feature == FirstSwitch || feature == SecondSwitch || feature == ReceiverAverages || feature == Glonass ||
         feature == ReceiverTimesOccupation;
}

void CMeridia35_1_0::GetSetupTypeList(std::vector<rtkSetupType>& types) const {
  types = {rtkSetupType::Base, rtkSetupType::NetworkRover, rtkSetupType{6}};
}

// Names only the types this class offers; for another one the text is empty, even if the base
// class has a name for it.
QString CMeridia35_1_0::GetSetupTypeName(rtkSetupType type) const {
  std::vector<rtkSetupType> types;
  GetSetupTypeList(types);
  return std::ranges::find(types, type) == types.end() ? QString() : CMeridia35::GetSetupTypeName(type);
}

// A format is either taken unchanged or answered with Unset; none is replaced by a similar one.
// Unset makes the inherited IsCorrectionFormatUsable return false.
CorrectionFormat CMeridia35_1_0::GetCompatibleCorrectionFormat(CorrectionFormat wanted) const {
  using enum CorrectionFormat;
  constexpr std::array kTaken{Qtr, QtrPlus, Rtcm21, Rtcm22, Rtcm23, Rtcm30, Rtcm31};
  return std::ranges::find(kTaken, wanted) != kTaken.end() ? wanted : Unset;
}

rtkReceiverError CMeridia35_1_0::SetupRover(CorrectionFormat format, CRtkInputData& input) {
  const Error error = CMeridia35::SetupRover(format, input);
  // Values cached under the previous set-up must not be served for the new one. After a failed
  // set-up the cache is kept.
  if (error == Error::Ok) ResetCachedData();
  return error;
}

rtkReceiverError CMeridia35_1_0::SetElevationCutoff(double degrees) {
  // "%f" writes six decimals with a point whatever the locale, so 10 degrees becomes "10.000000".
  const QString angle = QString::asprintf("%f", degrees);
  // The angle is set separately for GPS, for GLONASS and for the RTK solution. A refusal ends the
  // loop, and the limits already sent stay changed.
  for (const QString& command :
       {u"ECUTOFF %1"_qs.arg(angle), u"GLOECUTOFF %1"_qs.arg(angle), u"RTKELEVMASK USER %1"_qs.arg(angle)}) {
    if (const Error error = Send(command); error != Error::Ok) return error;
  }
  return Error::Ok;
}

rtkReceiverError CMeridia35_1_0::GetSupportedSvTracking(unsigned& mask) {
  mask = kGpsAndGlonass;
  return Error::Ok;
}

rtkReceiverError CMeridia35_1_0::GetSvTracking(unsigned& mask) {
  mask = kGpsAndGlonass;
  return Error::Ok;
}

rtkReceiverError CMeridia35_1_0::SetSvTracking(unsigned mask) {
  // The mask must be exactly the fixed pair: GPS alone is refused just like an additional system,
  // and nothing is sent to the board.
  return mask == kGpsAndGlonass ? Error::Ok : Error::NotSupported;
}

rtkReceiverError CMeridia35_1_0::GetDefaultSvTracking(unsigned& mask) {
  mask = kGpsAndGlonass;
  return Error::Ok;
}

// Wraps the bytes in a text command for the current data port, so each call is a complete command
// with its own reply and needs no pass-through. A null pointer or a negative count fails before
// anything is sent.
rtkReceiverError CMeridia35_1_0::WriteModemData(const std::uint8_t* bytes, int count) {
  if (!bytes || count < 0) return Error::Failed;
  const QByteArray line = OemvSendHexCommand(GetDataPort(), QByteArrayView(bytes, count));
  // Trimmed because Send is given its commands without a line end.
  return Send(QString::fromLatin1(line).trimmed(), kSendHexTimeout);
}

rtkReceiverError CMeridia35_1_0::GetModemList(std::vector<int>& types) {
  types = {kNoModem, kControllerNetwork, kInternalRadio};
  return Error::Ok;
}

QString CMeridia35_1_0::GetModemName(int modemType) const {
  const auto* found = std::ranges::find(kModemNames, modemType, &ModemName::type);
  return found == kModemNames.end() ? QString() : LoadResourceString(found->text);
}

int CMeridia35_1_0::GetModemConnectionKind(int modemType) const {
  return modemType == kControllerNetwork ? kNetworkConnectionKind : kSerialConnectionKind;
}

// Every modem type gets the same settings: index 1, which is COM2, at 9600 baud with parity 0.
rtkReceiverError CMeridia35_1_0::GetDefaultModemPortSettings(int /*modemType*/, int& port, int& baudRate, int& parity) {
  port = kModemPort, baudRate = kModemBaudRate, parity = 0;
  return Error::Ok;
}

rtkReceiverError CMeridia35_1_0::GetModemPortSettings(int modemType, int& port, int& baudRate, int& parity) {
  return GetDefaultModemPortSettings(modemType, port, baudRate, parity);
}

int CMeridia35_1_0::GetDefaultModem(rtkSetupType setupType) const {
  switch (setupType) {
    case rtkSetupType::Rover:
    case rtkSetupType::Base:
      return kInternalRadio;
    case rtkSetupType::NetworkRover:
      return kControllerNetwork;
    default:
      return kNoModem;
  }
}

rtkReceiverError CMeridia35_1_0::GetReceiverInfo(CRtkReceiverInfo& info) {
  CKv318GetDevice device;
  if (const Error error = QueryDevice(device); error != Error::Ok) return error;
  RememberCompanionDevice(device);
  if (IsPositionStale()) {
    // No tracking query is needed before this, as GetSvTracking returns a constant here.
    if (const Error error = StartStreamingLogs(); error != Error::Ok) return error;
  }
  info.InitData();
  info.m_serialNumber = device.m_serialNumber;
  info.m_firmware = device.m_firmwareVersion;
  info.AddOption(u"Bluetooth NRTK:"_qs, LoadResourceString(kNrtkAbsent));
  info.m_capabilities = kIdentityCapabilities;
  info.m_filled = true;

  OemvFrame log;
  const Error error = Link().SendAsciiLogRequest("LOG COM1 VERSIONA ONCE 0.00\r\n", u"VERSIONA"_qs, log);
  if (error != Error::Ok) return error;
  // A log that cannot be read says nothing about the board's firmware.
  bool readable = false;
  // The first field of the log should be the component count. If it is not a number, the call
  // still succeeds and only the firmware option is missing; a readable count without any component
  // is a failure.
  std::ignore = OemvLogFields(log.bytes).value(0).toInt(&readable);
  if (!readable) return Error::Ok;
  const std::vector<COemvVersion_Component> components = ParseOemvVersion(log.bytes);
  if (components.empty()) return Error::Failed;
  // The first component is taken whatever its type; the check above guarantees that there is one.
  info.AddOption(u"GNSS Firmware:"_qs, components.front().m_softwareVersion);
  return Error::Ok;
}

rtkReceiverError CMeridia35_1_0::Identify(QString& name, TechnologyModel& model, int& capabilities) {
  CKv318GetDevice device;
  if (const Error error = QueryDevice(device); error != Error::Ok) return error;
  name = device.m_serialNumber;
  model = CompanionVersionToModelNumber(device.m_firmwareVersion);
  capabilities = kIdentityCapabilities;
  return Error::Ok;
}

rtkReceiverError CMeridia35_1_0::SetPortBaudRate(int /*receiverPort*/, int& /*baudRate*/, int& /*parity*/) {
  return Error::Ok;
}

std::vector<CNovatelOEMV::StreamedLog> CMeridia35_1_0::StreamedLogs() const {
  return {{u"GPGGARTK", u"ONTIME", u"0.20", u"0.00"},   {u"PORTSTATSA", u"ONTIME", u"1.00", u"0.00"},
          {u"REFSTATIONA", u"ONNEW", u"0.00", u"0.00"}, {u"GPGSV", u"ONTIME", u"4.00", u"0.00"},
          {u"BESTPOSA", u"ONTIME", u"1.00", u"0.00"},   {u"PSRDOPA", u"ONTIME", u"4.00", u"2.00"},
          {u"RTKDOPA", u"ONTIME", u"4.00", u"2.00"}};
}

// A mode without a table entry, such as 3, gives no value, which differs from the 0 that stands
// for a disabled network.
std::optional<int> CMeridia35_1_0::RtkNetworkModeFor(RoverNetworkMode mode) const {
  const auto* found = std::ranges::find(kNetworkModes, mode, &NetworkMode::rover);
  return found == kNetworkModes.end() ? std::nullopt : std::optional<int>(found->board);
}

rtkReceiverError CMeridia35_1_0::SendRtkNetwork(int mode) {
  const auto* found = std::ranges::find(kNetworkModes, mode, &NetworkMode::board);
  if (found == kNetworkModes.end()) return Error::NotSupported;
  const Error error = Send(u"RTKNETWORK %1"_qs.arg(found->word));
  // Remembered only once the board has accepted it, because CurrentSolutionKind relies on this
  // value.
  if (error == Error::Ok) SetRtkNetworkMode(mode);
  return error;
}

// Translates GGA's fix quality into the solution kind. Quality 4 is a fixed solution and gives 5,
// or 9 while a network mode is set; quality 5 is a float and gives 4 or 8. A value not listed,
// such as 6, counts as no solution.
int CMeridia35_1_0::CurrentSolutionKind() const {
  constexpr int kNoSolution = 0;
  constexpr int kNoPosition = 1;
  constexpr int kAutonomous = 2;
  constexpr int kFloat = 4;
  constexpr int kFixed = 5;
  constexpr int kNetworkFloat = 8;
  constexpr int kNetworkFixed = 9;
  const bool network = GetRtkNetworkMode() != 0;
  switch (m_gga.m_fixQuality) {
    case 0:
      return kNoPosition;
    case 1:
    case 2:
    case 7:
    case 9:
      return kAutonomous;
    case 4:
      return network ? kNetworkFixed : kFixed;
    case 5:
      return network ? kNetworkFloat : kFloat;
    default:
      return kNoSolution;
  }
}

std::optional<CRtkPosition> CMeridia35_1_0::GgaPosition() const {
  if (!platform::IsSet(m_gga.m_latitude) || !platform::IsSet(m_gga.m_longitude)) {
    // Missing coordinates still make a position, with its values unset, whereas a missing height
    // below gives no position at all. Callers have to tell the two apart.
    return OemvPosition(kUnset, kUnset, kUnset);
  }
  // A height or geoid separation that is damaged, in another unit than metres or far from the earth makes no position.
  if (!platform::IsSet(m_gga.m_altitude) || !platform::IsSet(m_gga.m_geoidSeparation)) return std::nullopt;
  // GGA gives degrees and minutes without a sign, so 4807.038 is 48 degrees 7.038 minutes, and the
  // hemisphere letter makes south and west negative.
  const double latitude = DegMinToRadians(m_gga.m_latitude) * (m_gga.m_latitudeHemisphere == u'S' ? -1 : 1);
  const double longitude = DegMinToRadians(m_gga.m_longitude) * (m_gga.m_longitudeHemisphere == u'W' ? -1 : 1);
  // GGA's altitude is above the geoid of its separation: the set-up makes that 0, so that heights are the
  // ellipsoid's, but a board that lost its set-up, or was never given it, sends its own geoid's.
  return OemvPosition(latitude, longitude, m_gga.m_altitude + m_gga.m_geoidSeparation);
}

std::optional<CRtkParameter> CMeridia35_1_0::MakeParameter(RtkParameters key) {
  switch (key) {
    case RtkParameters::TimeStamp:
      // Keeps the low 32 bits of the clock's count, so the stamp wraps round and serves to tell
      // epochs apart rather than as an absolute time.
      return static_cast<std::uint32_t>(m_gga.m_received.time_since_epoch().count());
    case RtkParameters::Position: {
      std::optional<CRtkPosition> position = GgaPosition();
      if (!position) return std::nullopt;
      return *position;
    }
    case RtkParameters::BasePosition: {
      // The station is given as the board last reported it, valid or not.
      CRtkPosition position;
      if (m_refstation.m_received != platform::Clock::time_point{})
        position.SetXYZ({m_refstation.m_x, m_refstation.m_y, m_refstation.m_z});
      return position;
    }
    case RtkParameters::BaseName:
      return m_refstation.m_stationId;
    case RtkParameters::Baseline: {
      // Until a GGA message has arrived there is no rover end to measure from, whatever is known
      // of the station.
      if (!m_gga.HasReceived()) return std::nullopt;
      std::optional<CBaseLineRecord> baseline = OemvBaseline(GgaPosition(), m_refstation, 1);
      if (!baseline) return std::nullopt;
      return *baseline;
    }
    case RtkParameters::ReceiverMode: {
      constexpr int kFixedMode = 1;
      constexpr int kRtkMode = 2;
      constexpr int kOtherMode = 3;
      const int quality = m_gga.m_fixQuality;
      // Quality 7 is GGA's manual input mode, a position that was entered rather than measured.
      // Qualities 4 and 5 are the fixed and float RTK solutions.
      if (quality == 7) return kFixedMode;
      return quality == 4 || quality == 5 ? kRtkMode : kOtherMode;
    }
    case RtkParameters::CorrectionAge:
      return m_gga.m_differentialAge;
    case RtkParameters::Satellites: {
      // The solution's count is the board's own, also when it used a satellite that the satellites in view lack.
      CRtkSvOutputData satellites = OemvSatelliteList(m_gsvComplete, DopRecord(), SatelliteFilter());
      // Without a log that the board's count and numbers agree with, the count is unknown rather than none.
      constexpr int kUnknownCount = -1;
      const COemvPsrdop& dops = DopRecord();
      satellites.m_satellitesUsed =
          dops.m_received != platform::Clock::time_point{} ? static_cast<int>(dops.m_satellites.size()) : kUnknownCount;
      return satellites;
    }
    case RtkParameters::FreeMemory:
    case RtkParameters::Logging:
    case RtkParameters::EpochCountValid:
    case RtkParameters::LoggingInterval:
    case RtkParameters::LoggedEpochs:
    case RtkParameters::LoggingFile:
      // Answered here so that these keys do not reach the base class; the caller gets no value for
      // them.
      return std::nullopt;
    default:
      return CMeridia35::MakeParameter(key);
  }
}

}  // namespace rtk
