/*
 * Drives an OEMV board: set-up methods send command sequences over the link and stop at the first
 * one that fails, while the logs that come back are kept as latest records. The link hands its
 * frames to DispatchMessage, which sorts them into binary logs, text logs and NMEA sentences;
 * their handlers fill the records under m_dataLock. GetParameter and GetParameters take the same
 * lock and work their values out of those records, without asking the board. StartCommunication
 * clears the state of the last connection before it starts the link. Derived receivers change the
 * sequences through hooks such as StreamedLogs, SetsSbasAndQualityLevel and RtkNetworkModeFor.
 */
#include "rtk/technologies/novatel/novatel_oemv.h"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include <QFileInfo>
#include <QStorageInfo>
#include <QtEndian>

#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/text/numbers.h"
#include "platform/unset.h"
#include "rtk/library/receiver_library.h"
#include "rtk/library/receiver_messages.h"
#include "rtk/technologies/novatel/meridia35.h"
#include "rtk/technologies/novatel/meridia35_1_0.h"
#include "rtk/technologies/orvalis_precision_brand.h"

namespace rtk {
namespace {

using namespace std::chrono_literals;
using Error = rtkReceiverError;

// In the board's own port numbering, not the library's index. It is the data port after
// construction and after StartCommunication, until SetModemPort chooses another.
constexpr int kCom2 = 64;
constexpr QStringView kAnyStation = u"\"ANY\"";
// Set-up types that have a name here. GetSetupTypeList offers just the first three, so type 6 can
// be named but is not listed.
constexpr std::array kSetupTypes{rtkSetupType::Base, rtkSetupType::NetworkRover, rtkSetupType::CorrectionServiceRover,
                                 rtkSetupType{6}};
// Capabilities that OemvCaps answers with 1; one that is neither here nor handled by it on its own
// gives 0.
constexpr std::array<std::uint32_t, 13> kOneCaps{6, 7, 8, 10, 11, 16, 18, 19, 20, 31, 32, 33, 55};
constexpr std::uint32_t kDefaultBaud = 9600;
/// The board's GLONASS satellites follow its 37 GPS numbers.
constexpr int kGlonassOffset = 37;
constexpr int kGgaPeriodSeconds = 10;
/// Which receiver-network mode gives which of the board's RTK network modes.
constexpr int kNetworkDisabled = 0;
// Also tells TakeRefstation that the station heard is a virtual one.
constexpr int kNetworkVrs = 5;
constexpr int kNetworkImax = 6;
constexpr int kNetworkMax = 10;
constexpr std::uint16_t kRtkNetworkId = 951;
// Tolerance in degrees for recognising the GLONASS cut-off that stands for "not tracked" after its
// trip through a log.
constexpr double kSameAngle = 1e-12;
constexpr qsizetype kPassThroughCapacity = 2048;
constexpr qsizetype kRawDataChunk = 80;
// Binary logs whose body is a byte count followed by bytes that came in on another port.
constexpr std::array<std::uint16_t, 4> kPassThroughIds{233, 234, 235, 690};
constexpr auto kPassThroughSettle = 500ms;
constexpr auto kComConfigTimeout = 5000ms;
constexpr int kFirmware3800[] = {3, 800};

/// A base sequence: interface mode and transmitter id, then logs with their periods in seconds.
struct BaseSequence {
  // What the data port sends; its receiving side is set to NONE for a base.
  QStringView interfaceMode;
  QStringView correctionType;
  // Whether DGPSTXID carries the station number; without it the command names any station.
  bool stationId;
  std::initializer_list<std::pair<QStringView, int>> logs;
};

// The sequences are static because the caller keeps a pointer to one and because the array behind
// an initializer_list lives just as long as the list. A null result makes SetupBase answer
// NotSupported.
const BaseSequence* BaseSequenceOf(CorrectionFormat format) {
  static const BaseSequence kQtr{
      u"QTR", u"QTR", true, {{u"QTROBS", 1}, {u"QTRGLOOBS", 1}, {u"QTRREF", 10}, {u"QTRDESC", 10}}};
  static const BaseSequence kQtrPlus{u"QTR", u"QTR", true, {{u"QTROBS", 1}, {u"QTRGLOOBS", 1}, {u"QTRPLUS", 1}}};
  static const BaseSequence kRtcm2{
      u"RTCM",
      u"RTCM",
      false,
      {{u"RTCM3", 10}, {u"RTCM22", 10}, {u"RTCM1819", 1}, {u"RTCM31", 2}, {u"RTCM32", 2}, {u"RTCM1", 5}}};
  static const BaseSequence kRtcm3{
      u"RTCMV3", u"RTCMV3", false, {{u"RTCM1004", 1}, {u"RTCM1012", 1}, {u"RTCM1006", 10}, {u"RTCM1007", 10}}};
  static const BaseSequence kRtca{
      u"RTCA",
      u"RTCA",
      false,
      {{u"RTCAOBS", 1}, {u"RTCAOBS2", 1}, {u"RTCAREF", 10}, {u"RTCA1", 5}, {u"RTCAEPHEM", 10}}};
  switch (format) {
    case CorrectionFormat::Qtr:
      return &kQtr;
    case CorrectionFormat::QtrPlus:
      return &kQtrPlus;
    case CorrectionFormat::Rtcm21:
    case CorrectionFormat::Rtcm22:
    case CorrectionFormat::Rtcm23:
      return &kRtcm2;
    case CorrectionFormat::Rtcm30:
      return &kRtcm3;
    case CorrectionFormat::Rtca:
      return &kRtca;
    default:
      return nullptr;
  }
}

/// The correction type a rover receives for a format; empty for a format without a rover sequence.
QString RoverCorrectionType(CorrectionFormat format) {
  // The ranges test the enumeration's numeric values, so renumbering CorrectionFormat changes the
  // mapping without a compile error. Values 5 and 6 lie between the ranges and give no type.
  const int value = static_cast<int>(format);
  if (value == 3 || value == 4) return u"QTR"_qs;
  if (value >= 7 && value <= 10) return u"RTCM"_qs;
  if (value >= 11 && value <= 13) return u"RTCMV3"_qs;
  if (value == 14) return u"RTCA"_qs;
  return {};
}

// Several receiver-network modes share one mode of the board: 3 and 5 both give 10, 0 and 2 both
// switch the network off. A mode without a counterpart gives nothing, which SetupRover turns into
// NotSupported.
std::optional<int> OemvNetworkMode(RoverNetworkMode mode) {
  switch (static_cast<int>(mode)) {
    case 0:
    case 2:
      return kNetworkDisabled;
    case 1:
      return kNetworkVrs;
    case 3:
    case 5:
      return kNetworkMax;
    case 4:
      return kNetworkImax;
    default:
      return std::nullopt;
  }
}

/// The board's number of a satellite, or nothing for a system the board does not track.
std::optional<int> BoardSatellite(rtkSvSystem system, int prn) {
  // GPS and SBAS numbers pass unchanged; GLONASS 1 becomes 38 and 24 becomes 61.
  switch (system) {
    case rtkSvSystem::Gps:
    case rtkSvSystem::Sbas:
      return prn;
    case rtkSvSystem::Glonass:
      return prn + kGlonassOffset;
    default:
      return std::nullopt;
  }
}

// Six decimals whatever the value, so 0 is sent as 0.000000.
QString Decimals(double value) {
  return QString::asprintf("%f", value);
}

// Quotes go only as a pair; a field with just one of them, or a lone quote, stays as it is.
QString Unquoted(QString field) {
  if (field.size() >= 2 && field.startsWith(u'"') && field.endsWith(u'"')) return field.mid(1, field.size() - 2);
  return field;
}

/// The week and the milliseconds of the week of a text log's header; none when either is not wholly such a number,
/// which read as it came gave week 4464 for 70000, or the week's start for seconds of "nan".
std::optional<std::pair<std::uint16_t, std::uint32_t>> ReadAsciiLogTime(const QStringList& header) {
  // Counted from 0 with the log's name as the first field of the header.
  constexpr qsizetype kWeekField = 5;
  constexpr qsizetype kSecondsField = 6;
  constexpr double kMillisecondsPerSecond = 1000;
  const platform::NumberReading<std::int64_t> week =
      platform::ReadIntegerNumber(header.value(kWeekField), 0, std::numeric_limits<std::uint16_t>::max());
  const platform::NumberReading<double> seconds =
      platform::ReadNumber(header.value(kSecondsField), platform::NumberRange{0, kSecondsPerWeek, false, true});
  if (!week || !seconds) return std::nullopt;
  // Rounded and not cut, since the product can fall just below the whole millisecond: 123456.789 s
  // must give 123456789. A week has 604800000 ms, which fits 32 bits.
  return std::pair{static_cast<std::uint16_t>(*week),
                   static_cast<std::uint32_t>(std::lround(*seconds * kMillisecondsPerSecond))};
}

}  // namespace

// Drops the header up to the first semicolon and the checksum from the last asterisk on, so an
// asterisk inside the data survives when a checksum follows. Text that is no log gives an empty
// list; a log without data gives one empty field, so an empty result means "no log" and nothing
// else.
QStringList OemvLogFields(QByteArrayView log) {
  const qsizetype semicolon = log.indexOf(';');
  if (!log.startsWith('#') || semicolon < 0) return {};
  QByteArrayView data = log.sliced(semicolon + 1);
  if (const qsizetype star = data.lastIndexOf('*'); star >= 0) data = data.first(star);
  QStringList fields = QString::fromLatin1(data).trimmed().split(u',');
  for (QString& field : fields) field = Unquoted(field);
  return fields;
}

// The first field is the number of components, and eight fields follow for each: the first begins
// at field 1, the second at 9. A count larger than the fields allow ends at the last whole
// component, and a count that is no number gives none.
std::vector<COemvVersion_Component> ParseOemvVersion(QByteArrayView log) {
  static const COemvEnumList kComponentTypes = [] {
    COemvEnumList types(u"UNKNOWN"_qs, 0);
    for (const auto& [word, code] : std::initializer_list<std::pair<const char16_t*, int>>{
             {u"UNKNOWN", 0}, {u"GPSCARD", 1}, {u"CONTROLLER", 2}, {u"ENCLOSURE", 3}, {u"IMUCARD", 7}})
      types.Add(QString::fromUtf16(word), code);
    return types;
  }();
  constexpr qsizetype kFieldsPerComponent = 8;
  const QStringList fields = OemvLogFields(log);
  std::vector<COemvVersion_Component> components;
  if (fields.isEmpty()) return components;
  const int count = fields.front().toInt();
  for (int i = 0; i < count; ++i) {
    const qsizetype at = 1 + i * kFieldsPerComponent;
    if (at + kFieldsPerComponent > fields.size()) break;
    components.push_back({kComponentTypes.FindValue(fields[at]), fields[at + 1], fields[at + 2], fields[at + 3],
                          fields[at + 4], fields[at + 5], fields[at + 6], fields[at + 7]});
  }
  return components;
}

// Major and minor number are compared in turn and the first difference decides: 4.0 passes on its
// 4, 3.900 on its 900, and 3.301 fails. Missing parts count as 0, so an empty version, as before
// the first RequestVersion, is taken as older.
bool IsOemvFirmware3800OrLater(const QString& softwareVersion) {
  const QStringList parts = softwareVersion.trimmed().split(u'.');
  for (std::size_t i = 0; i < std::size(kFirmware3800); ++i) {
    const int part = i < static_cast<std::size_t>(parts.size()) ? parts[static_cast<qsizetype>(i)].toInt() : 0;
    if (part != kFirmware3800[i]) return part > kFirmware3800[i];
  }
  return true;
}

CNovatelOEMV::CNovatelOEMV() : CNovatelOEMV(OemvFramer()) {}

// The callback captures this object, so frames may come as long as the link runs; the destructor
// therefore stops it.
CNovatelOEMV::CNovatelOEMV(OemvFramer framer)
    : m_link([this](const OemvFrame& frame) { DispatchMessage(frame); }, std::move(framer)),
      m_dataPort(kCom2),
      m_passThrough(kPassThroughCapacity, framework::CCircularBuffer::WhenFull::OverwriteOldest) {}

// In a destructor virtual calls reach this class's own versions and no longer a derived class's. A
// derived receiver whose hooks matter on disconnect has to stop communication before this
// destructor runs.
CNovatelOEMV::~CNovatelOEMV() {
  std::ignore = StopCommunication();
}

// The baud rate and the port mask are looked at before the list, so listing either capability in
// oneCaps has no effect.
std::uint32_t OemvCaps(rtkReceiverCaps capability, std::uint32_t defaultBaud, std::span<const std::uint32_t> oneCaps) {
  constexpr rtkReceiverCaps kPortMaskCap{15};
  constexpr std::uint32_t kAllPortsMask = 65535;
  if (capability == technology_caps::kDefaultBaudRate) return defaultBaud;
  if (capability == kPortMaskCap) return kAllPortsMask;
  return std::ranges::find(oneCaps, static_cast<std::uint32_t>(capability)) != oneCaps.end() ? 1 : 0;
}

std::uint32_t CNovatelOEMV::GetCaps(rtkReceiverCaps capability) const {
  return OemvCaps(capability, kDefaultBaud, kOneCaps);
}

bool CNovatelOEMV::HasFeature(TechnologyFeature feature) const {
  using enum TechnologyFeature;
  return feature == FirstSwitch || feature == SecondSwitch || feature == Glonass || feature == ReceiverTimesOccupation;
}

void CNovatelOEMV::GetSetupTypeList(std::vector<rtkSetupType>& types) const {
  types = {rtkSetupType::Base, rtkSetupType::NetworkRover, rtkSetupType::CorrectionServiceRover};
}

// A type outside kSetupTypes gives an empty name and does not reach BoardSetupTypeName.
QString CNovatelOEMV::GetSetupTypeName(rtkSetupType type) const {
  return std::ranges::find(kSetupTypes, type) == kSetupTypes.end() ? QString() : BoardSetupTypeName(type);
}

void CNovatelOEMV::GetCorrectionFormatList(std::vector<CorrectionFormat>& formats) const {
  using enum CorrectionFormat;
  formats = {Qtr, QtrPlus, Rtcm21, Rtcm22, Rtcm23, Rtcm30, Rtca};
}

// Answers with the wanted format itself or Unset and never puts another in its place. The range
// test relies on Qtr and Rtca enclosing the usable values. Rtcm31Network depends on the firmware,
// so it is refused until RequestVersion has stored a version of 3.800 or later.
CorrectionFormat CNovatelOEMV::GetCompatibleCorrectionFormat(CorrectionFormat wanted) const {
  using enum CorrectionFormat;
  const int value = static_cast<int>(wanted);
  if (value < static_cast<int>(Qtr) || value > static_cast<int>(Rtca)) return Unset;
  if (wanted == QtrX || wanted == SQtrX || wanted == Rtcm2Fkp) return Unset;
  if (wanted == Rtcm31Network) return IsFirmware3800OrLater() ? wanted : Unset;
  return wanted;
}

// The format has to be usable by itself first. Link kinds 3 and 5 then also need firmware 3.800,
// and kinds above 5 are refused.
bool CNovatelOEMV::IsCorrectionFormatUsable(CorrectionFormat format, int linkKind) const {
  constexpr int kLastLinkKind = 5;
  if (GetCompatibleCorrectionFormat(format) == CorrectionFormat::Unset || linkKind > kLastLinkKind) return false;
  if (linkKind == 3 || linkKind == kLastLinkKind) return IsFirmware3800OrLater();
  return true;
}

void CNovatelOEMV::GetBaudRateList(std::vector<int>& baudRates, std::vector<int>& parities) const {
  baudRates = {4800, 9600, 19200, 38400, 57600, 115200};
  // None, odd and even, which SetPortBaudRate turns into the letters N, O and E.
  parities = {0, 1, 2};
}

void CNovatelOEMV::GetPortNameList(QStringList& names) const {
  names = {u"COM1"_qs, u"COM2"_qs, u"COM3"_qs, u"AUX"_qs};
}

// Agrees with the stationId flags in BaseSequenceOf: the two QTR sequences have it set, the others
// do not.
bool CNovatelOEMV::SupportsStationId(rtkSetupType /*setupType*/, CorrectionFormat format) const {
  return format == CorrectionFormat::Qtr || format == CorrectionFormat::QtrPlus;
}

// Adds the line end itself, so commands come here without one; that is why the text of the Oemv
// command builders is trimmed first. Sends to the board and reports how the link judged the reply.
rtkReceiverError CNovatelOEMV::Send(const QString& command, std::chrono::milliseconds timeout) {
  return m_link.SendAsciiCommand(command.toLatin1() + "\r\n", OemvLink::kAsciiRetries, timeout);
}

// Asks for a single copy of the log and waits for the one of that name, so logName has to be the
// name as the log's header carries it, such as ECUTOFFA. The caller's fields stay untouched on
// failure.
rtkReceiverError CNovatelOEMV::RequestLog(const QString& logName, QStringList& fields) {
  OemvFrame log;
  const QByteArray request = u"LOG COM1 %1 ONCE 0.00\r\n"_qs.arg(logName).toLatin1();
  const Error error = m_link.SendAsciiLogRequest(request, logName, log);
  if (error == Error::Ok) fields = OemvLogFields(log.bytes);
  return error;
}

// Has the board put the bytes out on the data port, which SetModemPort chooses. Modem data and
// corrections both go this way.
rtkReceiverError CNovatelOEMV::SendHex(QByteArrayView bytes) {
  return m_link.SendBinaryCommand(OemvBinarySendHexCommand(m_dataPort, bytes), kSendHexRetries, kSendHexTimeout);
}

// For a QTR base on COM2 this gives INTERFACEMODE COM2 NONE QTR OFF.
rtkReceiverError CNovatelOEMV::SendInterfaceMode(const QString& receive, const QString& transmit, bool responses) {
  return Send(u"INTERFACEMODE %1 %2 %3 %4"_qs.arg(DataPortWord(), receive, transmit, responses ? u"ON" : u"OFF"));
}

std::optional<int> CNovatelOEMV::RtkNetworkModeFor(RoverNetworkMode mode) const {
  return OemvNetworkMode(mode);
}

// The body is eight bytes: the mode as a little-endian 32-bit number, then four zeros. The mode is
// remembered only once the board has accepted it, because SolutionKindOf and TakeRefstation
// interpret later logs by it.
rtkReceiverError CNovatelOEMV::SendRtkNetwork(int mode) {
  QByteArray body(8, '\0');
  qToLittleEndian(static_cast<std::uint32_t>(mode), body.data());
  const Error error = m_link.SendBinaryCommand(BuildOemvBinaryCommand(kRtkNetworkId, body), OemvLink::kAsciiRetries,
                                               kRtkNetworkTimeout);
  if (error == Error::Ok) m_rtkNetworkMode = mode;
  return error;
}

// Returns the board to a neutral state: no logs on the data port, no fixed position, no correction
// source, and COM2 and COM3 back on the board's own protocol. The rover counts as not configured
// from the first line on, so SendCorrectionData drops its blocks until SetupRover has gone
// through.
rtkReceiverError CNovatelOEMV::ResetToRover() {
  m_roverConfigured = false;
  if (const Error error = Send(u"UNLOGALL %1 TRUE"_qs.arg(DataPortWord()), kLongCommandTimeout); error != Error::Ok)
    return error;
  if (const Error error = Send(QString::fromLatin1(OemvFixNoneCommand()).trimmed()); error != Error::Ok) return error;
  // Cleared only after the board has given up its fixed position; until then it may still be the
  // base itself.
  m_baseKind = BaseKind::None;
  for (const QString& command : {u"RTKSOURCE NONE %1"_qs.arg(kAnyStation), u"INTERFACEMODE COM2 NOVATEL NOVATEL ON"_qs,
                                 u"INTERFACEMODE COM3 NOVATEL NOVATEL ON"_qs}) {
    if (const Error error = Send(command); error != Error::Ok) return error;
  }
  return SetsSbasAndQualityLevel() ? SendSbasControl() : Error::Ok;
}

// The order matters: the undulation comes before the position, and the port's mode and station
// number before the logs that send corrections. A failure ends the sequence where it is and leaves
// the earlier commands in force.
rtkReceiverError CNovatelOEMV::SetupBase(CorrectionFormat format, CRtkInputData& input) {
  constexpr double kDegreesPerRadian = 180 / std::numbers::pi;
  m_roverConfigured = false;
  // With a geoid separation of 0 the board takes and gives ellipsoidal heights, which the fixed
  // height below relies on.
  if (const Error error = Send(u"UNDULATION USER %1"_qs.arg(Decimals(0))); error != Error::Ok) return error;
  if (SetsSbasAndQualityLevel()) {
    if (const Error error = SendSbasControl(); error != Error::Ok) return error;
  }
  // The mark's angles are in radians and the command wants degrees. The board is fixed at the
  // antenna, so the antenna's reduced height is added: a mark at 100 m under 2 m of antenna is
  // sent as 102 m.
  const LatLngHt& mark = input.m_basePosition;
  const QByteArray fix = OemvFixPositionCommand(mark.latitude * kDegreesPerRadian, mark.longitude * kDegreesPerRadian,
                                                mark.height + input.m_baseAntenna.ReducedHeight());
  if (const Error error = Send(QString::fromLatin1(fix).trimmed()); error != Error::Ok) return error;
  // Remembers the mark, without the antenna height that was sent.
  m_basePosition = mark;
  // From here on TakeRefstation ignores reference station logs, so the receiver is not reported as
  // hearing a station while it is the base.
  m_baseKind = BaseKind::ThisReceiver;
  if (const Error error = Send(u"RTKDYNAMICS AUTO"_qs); error != Error::Ok) return error;

  const BaseSequence* sequence = BaseSequenceOf(format);
  if (!sequence) return Error::NotSupported;
  // Command responses are switched off so that they do not mix with the corrections on this port.
  if (const Error error = SendInterfaceMode(u"NONE"_qs, sequence->interfaceMode.toString(), false); error != Error::Ok)
    return error;
  // A QTR base with station index 7 sends DGPSTXID QTR 7 and one with a negative index sends the
  // default number; the RTCM and RTCA types send "ANY".
  const QString station = !sequence->stationId       ? kAnyStation.toString()
                          : input.m_stationIndex < 0 ? QString::number(kDefaultStationId)
                                                     : QString::number(input.m_stationIndex);
  if (const Error error = Send(u"DGPSTXID %1 %2"_qs.arg(sequence->correctionType, station)); error != Error::Ok)
    return error;
  for (const auto& [log, period] : sequence->logs) {
    // A period of 10 s for QTRREF on COM2 gives LOG COM2 QTRREF ONTIME 10.00 0.00.
    const QString command = u"LOG %1 %2 ONTIME %3 0.00"_qs.arg(DataPortWord(), log, QString::number(period, 'f', 2));
    if (const Error error = Send(command); error != Error::Ok) return error;
  }
  return Error::Ok;
}

// Clears what a base set-up leaves behind, sets the network mode and then opens the data port for
// the correction type. Both the network mode and the format can end it with NotSupported, the
// format only after the network mode has been sent.
rtkReceiverError CNovatelOEMV::SetupRover(CorrectionFormat format, CRtkInputData& input) {
  QStringList commands{u"UNDULATION USER %1"_qs.arg(Decimals(0))};
  if (SetsSbasAndQualityLevel()) {
    commands << QString::fromLatin1(OemvSbasControlCommand(m_sbasTracking)).trimmed()
             << QString::fromLatin1(OemvRtkQualityLevelCommand(m_rtkQualityLevel)).trimmed();
  }
  commands << QString::fromLatin1(OemvFixNoneCommand()).trimmed();
  for (const QString& command : commands) {
    if (const Error error = Send(command); error != Error::Ok) return error;
  }
  // Forgets the base only after FIX NONE was accepted; the next reference station log sets it
  // anew.
  m_baseKind = BaseKind::None;
  if (const Error error = Send(u"RTKDYNAMICS AUTO"_qs); error != Error::Ok) return error;
  const std::optional<int> network = RtkNetworkModeFor(input.m_networkMode);
  if (!network) return Error::NotSupported;
  if (const Error error = SendRtkNetwork(*network); error != Error::Ok) return error;
  if (const Error error = Send(u"RTKTIMEOUT 10"_qs); error != Error::Ok) return error;

  const QString type = RoverCorrectionType(format);
  // QtrX and SQtrX are refused by name, apart from the numeric ranges of RoverCorrectionType.
  if (type.isEmpty() || format == CorrectionFormat::QtrX || format == CorrectionFormat::SQtrX)
    return Error::NotSupported;
  if (const Error error = SendInterfaceMode(type, u"GENERIC"_qs, false); error != Error::Ok) return error;
  // Only QTR picks its station by number, and only for an index of 0 or more; otherwise
  // corrections from any station are taken.
  const bool carriesStation = type == u"QTR" && input.m_stationIndex >= 0;
  const QString station = carriesStation ? QString::number(input.m_stationIndex) : kAnyStation.toString();
  if (const Error error = Send(u"RTKSOURCE %1 %2"_qs.arg(type, station)); error != Error::Ok) return error;
  // Opens the gate in SendCorrectionData, and does so last, when the port is ready to read
  // corrections.
  m_roverConfigured = true;
  return Error::Ok;
}

// GLONASS has no switch of its own here: while it is not tracked, its cut-off is set to
// kNoGlonassCutoff, which GetSvTracking recognises later. The RTK mask follows the GPS value.
rtkReceiverError CNovatelOEMV::SetElevationCutoff(double degrees) {
  const double glonass = m_glonassTracking ? degrees : kNoGlonassCutoff;
  for (const QString& command : {u"ECUTOFF %1"_qs.arg(Decimals(degrees)), u"GLOECUTOFF %1"_qs.arg(Decimals(glonass)),
                                 u"RTKELEVMASK USER %1"_qs.arg(Decimals(degrees))}) {
    if (const Error error = Send(command); error != Error::Ok) return error;
  }
  return Error::Ok;
}

// The board refuses to unlock a satellite that is not locked out. That is the wanted state
// already, so it counts as success and the call can be repeated.
rtkReceiverError CNovatelOEMV::EnableSv(rtkSvSystem system, int prn) {
  const std::optional<int> satellite = BoardSatellite(system, prn);
  if (!satellite) return Error::NotSupported;
  const Error error = Send(u"UNLOCKOUT %1"_qs.arg(*satellite));
  return error == Error::SatelliteNotLockedOut ? Error::Ok : error;
}

// The mirror of EnableSv: a satellite that is locked out already counts as success.
rtkReceiverError CNovatelOEMV::DisableSv(rtkSvSystem system, int prn) {
  const std::optional<int> satellite = BoardSatellite(system, prn);
  if (!satellite) return Error::NotSupported;
  const Error error = Send(u"LOCKOUT %1"_qs.arg(*satellite));
  return error == Error::SatelliteAlreadyLockedOut ? Error::Ok : error;
}

rtkReceiverError CNovatelOEMV::GetSupportedSvTracking(unsigned& mask) {
  mask = kGpsBit | kGlonassBit | kSbasBit;
  return Error::Ok;
}

// SBAS is supported but not tracked by default.
rtkReceiverError CNovatelOEMV::GetDefaultSvTracking(unsigned& mask) {
  mask = kGpsBit | kGlonassBit;
  return Error::Ok;
}

rtkReceiverError CNovatelOEMV::QueryElevationCutoff(double& degrees) {
  return QueryCutoff(u"ECUTOFFA"_qs, degrees);
}

rtkReceiverError CNovatelOEMV::QueryGlonassElevationCutoff(double& degrees) {
  return QueryCutoff(u"GLOECUTOFFA"_qs, degrees);
}

// Reads as disabled for a word other than ENABLE, a missing one included.
rtkReceiverError CNovatelOEMV::QuerySbasControl(bool& enabled) {
  QStringList fields;
  if (const Error error = RequestLog(u"SBASCONTROLA"_qs, fields); error != Error::Ok) return error;
  enabled = fields.value(0) == u"ENABLE";
  return Error::Ok;
}

// Negative elevations down to -90 are accepted. On failure the caller's degrees keep their value.
rtkReceiverError CNovatelOEMV::QueryCutoff(const QString& logName, double& degrees) {
  QStringList fields;
  if (const Error error = RequestLog(logName, fields); error != Error::Ok) return error;
  // A cut-off that is no elevation is a damaged log: written back as it was read, it would set the receiver's mask
  // to nonsense.
  constexpr double kHighestElevation = 90;
  const platform::NumberReading<double> cutoff =
      platform::ReadNumber(fields.value(0), platform::NumberRange::Between(-kHighestElevation, kHighestElevation));
  if (!cutoff.value) return Error::BadReply;
  degrees = *cutoff.value;
  return Error::Ok;
}

// Reads the state back from the board and brings the remembered flags in line with it;
// SetElevationCutoff and SatelliteFilter go by these. Both queries come before the first write, so
// a failed one leaves the mask and the flags alone. GPS is reported without a query.
rtkReceiverError CNovatelOEMV::GetSvTracking(unsigned& mask) {
  double glonassCutoff = kUnset;
  if (const Error error = QueryGlonassElevationCutoff(glonassCutoff); error != Error::Ok) return error;
  bool sbas = false;
  if (const Error error = QuerySbasControl(sbas); error != Error::Ok) return error;
  mask = kGpsBit;
  if (std::abs(glonassCutoff - kNoGlonassCutoff) > kSameAngle) mask |= kGlonassBit;
  if (sbas) mask |= kSbasBit;
  m_glonassTracking = (mask & kGlonassBit) != 0;
  m_sbasTracking = (mask & kSbasBit) != 0;
  return Error::Ok;
}

// A mask without GPS is refused before anything changes. The flags are set first because
// SetElevationCutoff reads m_glonassTracking. It gets the board's present GPS cut-off: at 10
// degrees with GLONASS switched on, GPS stays at 10 and GLONASS moves from its "not tracked" value
// to 10.
rtkReceiverError CNovatelOEMV::SetSvTracking(unsigned mask) {
  if ((mask & kGpsBit) == 0) return Error::NotSupported;
  m_glonassTracking = (mask & kGlonassBit) != 0;
  m_sbasTracking = (mask & kSbasBit) != 0;
  double gpsCutoff = kUnset;
  if (const Error error = QueryElevationCutoff(gpsCutoff); error != Error::Ok) return error;
  if (const Error error = SetElevationCutoff(gpsCutoff); error != Error::Ok) return error;
  return SendSbasControl();
}

// Sends nothing. It changes the port that later commands, SENDHEX and the link quality refer to,
// and returns the board's number for it, not the index.
int CNovatelOEMV::SetModemPort(int receiverPort) {
  m_dataPort = OemvPortOfIndex(receiverPort);
  return m_dataPort;
}

// A null pointer or negative count is refused before a view is made of them.
rtkReceiverError CNovatelOEMV::WriteModemData(const std::uint8_t* bytes, int count) {
  if (!bytes || count < 0) return Error::Failed;
  return SendHex(QByteArrayView(bytes, count));
}

// Switching on for COM2 sends LOG COM2 GPGGA ONTIME 10.00 0.00.
rtkReceiverError CNovatelOEMV::SetGgaOutput(int receiverPort, bool on) {
  const QString port = OemvPorts().FindText(OemvPortOfIndex(receiverPort));
  if (on) return Send(u"LOG %1 GPGGA ONTIME %2 0.00"_qs.arg(port, QString::number(kGgaPeriodSeconds, 'f', 2)));
  const Error error = Send(u"UNLOG %1 GPGGA"_qs.arg(port));
  // A GGA output that does not run is as good as stopped.
  return error == Error::CommandRefused ? Error::Ok : error;
}

rtkReceiverError CNovatelOEMV::GetModemList(std::vector<int>& types) {
  types.clear();
  return Error::Ok;
}

// On success there is at least one component, which lets callers use front() unchecked. The first
// component's version and serial number are kept under m_versionLock; IsFirmware3800OrLater
// decides from that copy.
rtkReceiverError CNovatelOEMV::RequestVersion(std::vector<COemvVersion_Component>& components) {
  OemvFrame log;
  const Error error = m_link.SendAsciiLogRequest("LOG COM1 VERSIONA ONCE 0.00\r\n", u"VERSIONA"_qs, log);
  if (error != Error::Ok) return error;
  components = ParseOemvVersion(log.bytes);
  if (components.empty()) return Error::Failed;
  const std::lock_guard lock(m_versionLock);
  m_softwareVersion = components.front().m_softwareVersion;
  m_serialNumber = components.front().m_serialNumber;
  return Error::Ok;
}

// Touches the caller's record only once the version has been read, so a failed request leaves it
// as it was.
rtkReceiverError CNovatelOEMV::GetReceiverInfo(CRtkReceiverInfo& info) {
  std::vector<COemvVersion_Component> components;
  if (const Error error = RequestVersion(components); error != Error::Ok) return error;
  info.InitData();
  info.m_serialNumber = components.front().m_serialNumber;
  info.m_firmware = components.front().m_softwareVersion;
  info.m_capabilities = 3;
  info.m_filled = true;
  return Error::Ok;
}

bool CNovatelOEMV::IsFirmware3800OrLater() const {
  const std::lock_guard lock(m_versionLock);
  return IsOemvFirmware3800OrLater(m_softwareVersion);
}

// Other kinds of frame pass without effect here, as does a binary frame without a header, which
// HandleBinaryMessage could not take apart.
void CNovatelOEMV::DispatchMessage(const OemvFrame& frame) {
  if (frame.kind == OemvMessageKind::Binary && frame.header) HandleBinaryMessage(frame);
  if (frame.kind == OemvMessageKind::AsciiLog) HandleAsciiMessage(frame);
  if (frame.kind == OemvMessageKind::Nmea) HandleNmeaSentence(frame);
}

// Needs frame.header to be set, which DispatchMessage checks. The frame is queued for
// post-processing whatever its type, then the matching record is read in place under the data
// lock.
void CNovatelOEMV::HandleBinaryMessage(const OemvFrame& frame) {
  // The log is the bytes its length counts, without the CRC behind them: a log cut short would otherwise read the
  // fields it lacks from its CRC.
  const QByteArrayView body =
      QByteArrayView(frame.bytes).sliced(frame.header->headerLength, frame.header->messageLength);
  const std::uint16_t id = frame.header->messageId;
  QueuePdcMessage(frame);
  {
    // The newest log's time answers the GpsTime parameter. A binary header brings its time as
    // numbers, so it also clears the damage mark that a text log may have left. The block ends the
    // lock before the branches below take it.
    const std::lock_guard lock(m_dataLock);
    m_logWeek = frame.header->week;
    m_logMilliseconds = frame.header->milliseconds;
    m_logTimeDamaged = false;
  }
  if (id == COemvPortstats::kId) {
    // Read into a local first: TakePortstats needs the previous counters beside the new ones, and
    // a log that fails to read must not replace them.
    COemvPortstats portstats;
    if (!portstats.ReadBinary(body)) return;
    const std::lock_guard lock(m_dataLock);
    TakePortstats(portstats);
  } else if (id == COemvPsrdop::kPsrdopId || id == COemvPsrdop::kRtkdopId) {
    const std::lock_guard lock(m_dataLock);
    std::ignore = (id == COemvPsrdop::kPsrdopId ? m_psrdop : m_rtkdop).ReadBinary(body);
  } else if (id == COemvBestpos::kId) {
    const std::lock_guard lock(m_dataLock);
    TakeBestpos(m_bestpos.ReadBinary(body));
  } else if (id == COemvRefstation::kId) {
    const std::lock_guard lock(m_dataLock);
    TakeRefstation(m_refstation.ReadBinary(body));
  } else if (id == COemvBestvel::kId) {
    const std::lock_guard lock(m_dataLock);
    std::ignore = m_bestvel.ReadBinary(body);
  } else if (id == COemvBslnxyz::kId) {
    const std::lock_guard lock(m_dataLock);
    std::ignore = m_bslnxyz.ReadBinary(body);
  } else if (id == COemvSatvis::kId) {
    const std::lock_guard lock(m_dataLock);
    std::ignore = m_satvis.ReadBinary(body);
  } else if (id == COemvTrackstat::kId) {
    const std::lock_guard lock(m_dataLock);
    std::ignore = m_trackstat.ReadBinary(body);
  } else if (std::ranges::find(kPassThroughIds, id) != kPassThroughIds.end()) {
    constexpr qsizetype kCountLength = 4;
    if (body.size() < kCountLength) return;
    // The count comes from the log and is limited to what follows it: a stated 100 in a body of 54
    // bytes gives 54 - 4 = 50.
    const auto count = std::min<qsizetype>(qFromLittleEndian<std::uint32_t>(body.data()), body.size() - kCountLength);
    AppendPassThrough(body.sliced(kCountLength, count));
  }
}

// Does for text logs what HandleBinaryMessage does for binary ones, filling the same records, so
// it makes no difference to readers in which form a log was requested.
void CNovatelOEMV::HandleAsciiMessage(const OemvFrame& frame) {
  {
    // Without a semicolon the header is empty, which counts as a damaged time.
    const qsizetype semicolon = frame.bytes.indexOf(';');
    const QStringList header = QString::fromLatin1(frame.bytes.first(std::max<qsizetype>(0, semicolon))).split(u',');
    const std::optional<std::pair<std::uint16_t, std::uint32_t>> time = ReadAsciiLogTime(header);
    const std::lock_guard lock(m_dataLock);
    // A damaged header keeps the last week and milliseconds but marks them, and GpsTime is
    // withheld until a log with a proper time arrives.
    m_logTimeDamaged = !time;
    if (time) std::tie(m_logWeek, m_logMilliseconds) = *time;
  }
  if (frame.name == u"PORTSTATSA") {
    COemvPortstats portstats;
    if (!portstats.ReadAscii(OemvLogFields(frame.bytes))) return;
    const std::lock_guard lock(m_dataLock);
    TakePortstats(portstats);
  } else if (frame.name == u"PSRDOPA" || frame.name == u"RTKDOPA") {
    const std::lock_guard lock(m_dataLock);
    std::ignore = (frame.name == u"PSRDOPA" ? m_psrdop : m_rtkdop).ReadAscii(OemvLogFields(frame.bytes));
  } else if (frame.name.contains(u"PASS")) {
    // Matches on part of the name because the name of a pass-through log depends on the port. A
    // log that does not decode adds nothing.
    if (const std::optional<QByteArray> bytes = DecodeOemvPassThrough(frame.bytes)) AppendPassThrough(*bytes);
  } else if (frame.name == u"BESTPOSA") {
    const std::lock_guard lock(m_dataLock);
    TakeBestpos(m_bestpos.ReadAscii(OemvLogFields(frame.bytes)));
  } else if (frame.name == u"REFSTATIONA") {
    const std::lock_guard lock(m_dataLock);
    TakeRefstation(m_refstation.ReadAscii(OemvLogFields(frame.bytes)));
  } else if (frame.name == u"BESTVELA") {
    const std::lock_guard lock(m_dataLock);
    std::ignore = m_bestvel.ReadAscii(OemvLogFields(frame.bytes));
  } else if (frame.name == u"BSLNXYZA") {
    const std::lock_guard lock(m_dataLock);
    std::ignore = m_bslnxyz.ReadAscii(OemvLogFields(frame.bytes));
  } else if (frame.name == u"SATVISA") {
    const std::lock_guard lock(m_dataLock);
    std::ignore = m_satvis.ReadAscii(OemvLogFields(frame.bytes));
  } else if (frame.name == u"TRACKSTATA") {
    const std::lock_guard lock(m_dataLock);
    std::ignore = m_trackstat.ReadAscii(OemvLogFields(frame.bytes));
  }
}

void CNovatelOEMV::HandleNmeaSentence(const OemvFrame& frame) {
  // Leaves out the two letters of the talker, so GPGSV and GLGSV both count as GSV and their
  // satellites gather in one group. VTG is compared with its talker.
  const QStringView kind = QStringView(frame.name).mid(2);
  const std::lock_guard lock(m_dataLock);
  if (kind == u"GGA") {
    // NotifySolutionState runs here with the data lock held.
    if (m_gga.Read(frame.bytes) && ReportsSolutionOnGga()) NotifySolutionState(CurrentSolutionKind());
  } else if (kind == u"GSV") {
    // A sentence after a pause belongs to the next epoch's group.
    CompleteNmeaGroups();
    std::ignore = m_gsvInProgress.Read(frame.bytes);
  } else if (kind == u"GSA") {
    CompleteNmeaGroups();
    std::ignore = m_gsaInProgress.Read(frame.bytes);
  } else if (frame.name == u"GPVTG") {
    std::ignore = m_vtg.Read(frame.bytes);
  }
}

// Needs the data lock. A group is complete once more than 250 ms have passed since its last
// sentence: with sentences at 0, 50 and 90 ms it is still open at 300 ms and complete at 350.
// Readers call this too, since after the last sentence no further one may come to close the group.
void CNovatelOEMV::CompleteNmeaGroups() {
  CompleteNmeaGroup(m_gsvInProgress, m_gsvComplete);
  CompleteNmeaGroup(m_gsaInProgress, m_gsaComplete);
}

OemvLatestLogs CNovatelOEMV::LatestLogs() const {
  const std::lock_guard lock(m_dataLock);
  // A group whose sentences have stopped counts as complete, even before the next one begins.
  CNmeaGSA inProgress = m_gsaInProgress;
  // Copies, because this method is const: the closing happens on them and the members keep their
  // state until CompleteNmeaGroups runs.
  CNmeaGSA complete = m_gsaComplete;
  CompleteNmeaGroup(inProgress, complete);
  return {.bestvel = m_bestvel,
          .bslnxyz = m_bslnxyz,
          .satvis = m_satvis,
          .trackstat = m_trackstat,
          .gsa = complete,
          .vtg = m_vtg};
}

// Needs the data lock. The quality comes from the previous and the new counters of the data port,
// so it has to be worked out before the old ones are overwritten.
void CNovatelOEMV::TakePortstats(const COemvPortstats& portstats) {
  m_dataLinkQuality = OemvDataLinkQuality(m_portstats, portstats, m_dataPort);
  m_portstats = portstats;
}

// Unset when either value is missing or the dilution is 0, which would divide by zero. A precision
// of 0.02 m at a dilution of 1.0 gives 0.02.
double CNovatelOEMV::GetPrecisionToDopRatio() const {
  const double precision = HorizontalPrecision();
  const double hdop = DopRecord().m_hdop;
  return IsSet(precision) && IsSet(hdop) && hdop != 0 ? precision / hdop : kUnset;
}

// Solution kinds 4 and 5 take the dilutions of the RTK log, the others those of the pseudorange
// log. The reference is to a member that the handlers overwrite, so it is to be used under the
// data lock.
const COemvPsrdop& CNovatelOEMV::DopRecord() const {
  constexpr int kFloat = 4;
  constexpr int kFixed = 5;
  const int kind = CurrentSolutionKind();
  return kind == kFloat || kind == kFixed ? m_rtkdop : m_psrdop;
}

// Reads the position record and so needs the data lock; the last value says whether the present
// position is an SBAS one.
OemvSatelliteFilter CNovatelOEMV::SatelliteFilter() const {
  return {m_glonassTracking, m_sbasTracking, m_bestpos.m_positionType == oemv_position::kSbas};
}

void CNovatelOEMV::AppendPassThrough(QByteArrayView bytes) {
  const std::lock_guard lock(m_dataLock);
  // A ring that the reader has let fill drops these bytes; later ones follow as they come.
  std::ignore = m_passThrough.Write(bytes);
}

// Stores the settings of the ports for StopModemPassThrough. If the request fails, the ones read
// before stay.
rtkReceiverError CNovatelOEMV::RefreshComConfig() {
  OemvFrame log;
  const Error error = m_link.SendAsciiLogRequest("LOG COM1 COMCONFIGA ONCE 0.00\r\n", u"COMCONFIGA"_qs, log,
                                                 OemvLink::kAsciiRetries, kComConfigTimeout);
  if (error != Error::Ok) return error;
  const std::lock_guard lock(m_dataLock);
  m_portInterfaces = ParseOemvComconfig(OemvLogFields(log.bytes));
  return Error::Ok;
}

// Opens the data port to raw bytes both ways and has the board return what comes in there as
// pass-through logs. The handlers put their bytes into the ring from which ReadModemData takes
// them.
rtkReceiverError CNovatelOEMV::StartModemPassThrough() {
  // Without the port's settings the stop restores the board's own protocol.
  std::ignore = RefreshComConfig();
  // Set before the first command, so that the state already holds while the port is being
  // switched, and taken back if either command fails.
  m_passThroughActive = true;
  Error error = SendInterfaceMode(u"GENERIC"_qs, u"GENERIC"_qs, false);
  if (error == Error::Ok) error = Send(u"LOG COM1 %1 ONNEW 0.00 0.00"_qs.arg(PassLogName()));
  if (error != Error::Ok) {
    m_passThroughActive = false;
    return error;
  }
  // Lets leftovers of the switch arrive and then throws them away, so that the first read begins
  // with what the modem sends afterwards.
  platform::Clock::Sleep(kPassThroughSettle);
  FlushModemData();
  return Error::Ok;
}

// Stops the log first and then gives the port back its earlier settings. If the log cannot be
// stopped, pass-through stays marked as active and the port is not touched.
rtkReceiverError CNovatelOEMV::StopModemPassThrough() {
  if (const Error error = Send(u"UNLOG COM1 %1"_qs.arg(PassLogName())); error != Error::Ok) return error;
  // Used when the port's settings were never read or do not list it.
  COemvPortInterface before{u"NOVATEL"_qs, u"NOVATEL"_qs, u"ON"_qs};
  {
    const std::lock_guard lock(m_dataLock);
    if (const auto found = m_portInterfaces.find(DataPortWord()); found != m_portInterfaces.end())
      before = found->second;
  }
  const Error error = Send(
      u"INTERFACEMODE %1 %2 %3 %4"_qs.arg(DataPortWord(), before.m_receive, before.m_transmit, before.m_responses));
  // Cleared whether or not the restoring command succeeded; just the flush depends on it.
  m_passThroughActive = false;
  if (error == Error::Ok) FlushModemData();
  return error;
}

void CNovatelOEMV::FlushModemData() {
  const std::lock_guard lock(m_dataLock);
  m_passThrough.Reset();
}

// Waits for the full size, with one deadline for the whole read and not one per piece. On
// NoFreshData the count still tells how many bytes were put into the buffer: 10 wanted and 6
// arrived gives 6. A size of 0 succeeds at once.
rtkReceiverError CNovatelOEMV::ReadModemData(std::uint8_t* buffer, std::uint32_t size, std::uint32_t& count) {
  count = 0;
  const platform::Deadline deadline(m_passReadTimeout.load());
  while (count < size) {
    if (deadline.HasPassed()) return Error::NoFreshData;
    std::optional<qsizetype> taken;
    {
      const std::lock_guard lock(m_dataLock);
      const qsizetype wanted = std::min<qsizetype>(size - count, m_passThrough.GetCount());
      if (wanted > 0) taken = m_passThrough.Read(std::span(reinterpret_cast<char*>(buffer) + count, wanted));
    }
    if (taken && *taken > 0) {
      count += static_cast<std::uint32_t>(*taken);
    } else {
      // Sleeps outside the lock, because the handler needs it to add the bytes this loop is
      // waiting for.
      platform::Clock::Sleep(1ms);
    }
  }
  return Error::Ok;
}

// Takes what is there, at most 80 bytes a call, and does not wait. The bytes go through a local
// array so that the data lock is released before the caller's buffer is written.
void CNovatelOEMV::ReadRawData(framework::CCircularBuffer& buffer) {
  std::array<char, kRawDataChunk> bytes{};
  std::optional<qsizetype> taken;
  {
    const std::lock_guard lock(m_dataLock);
    const qsizetype wanted = std::min(kRawDataChunk, m_passThrough.GetCount());
    if (wanted > 0) taken = m_passThrough.Read(std::span(bytes.data(), wanted));
  }
  // As above: a full ring drops these bytes.
  if (taken && *taken > 0) std::ignore = buffer.Write(QByteArrayView(bytes.data(), *taken));
}

// Needs the data lock. Receivers that report on GGA are skipped here, as the same change would
// otherwise be announced twice. A log that failed to read announces nothing.
void CNovatelOEMV::TakeBestpos(bool read) {
  if (read && !ReportsSolutionOnGga()) NotifySolutionState(CurrentSolutionKind());
}

// Needs the data lock for the record its callers read just before. The base kind says whether the
// receiver is itself the base, hears a station or hears a virtual one, the last judged by the
// network mode that was set.
void CNovatelOEMV::TakeRefstation(bool read) {
  if (!read || m_baseKind == BaseKind::ThisReceiver) return;
  m_baseKind = m_rtkNetworkMode == kNetworkVrs ? BaseKind::VrsStationHeard : BaseKind::StationHeard;
}

int CNovatelOEMV::SolutionKindOf(int positionType) const {
  using namespace oemv_position;
  constexpr int kNoSolution = 0;
  constexpr int kNoPosition = 1;
  constexpr int kAutonomous = 2;
  constexpr int kFloat = 4;
  constexpr int kFixed = 5;
  constexpr int kNetworkFloat = 8;
  constexpr int kNetworkFixed = 9;
  constexpr int kSbasSolution = 13;
  // The position type does not tell a network solution from one with a single base, so the mode
  // sent last decides: kRtkFixed is 5 with the network off and 9 with VRS on.
  const bool network = m_rtkNetworkMode != kNetworkDisabled;
  switch (positionType) {
    // Stands for no position type at all, as opposed to kNone, where the board reports that it has
    // no position.
    case -1:
      return kNoSolution;
    case kNone:
      return kNoPosition;
    case kSbas:
      return kSbasSolution;
    case kL1Float:
    case kNarrowFloat:
    case kRtkFloat:
      return network ? kNetworkFloat : kFloat;
    case kL1Integer:
    case kNarrowInteger:
    case kRtkFixed:
      return network ? kNetworkFixed : kFixed;
    default:
      return kAutonomous;
  }
}

// Takes the lock for callers from outside; code that holds it already calls CurrentSolutionKind
// directly.
int CNovatelOEMV::GetSolutionKind() const {
  const std::lock_guard lock(m_dataLock);
  return CurrentSolutionKind();
}

bool CNovatelOEMV::IsPositionStale() const {
  // The position is requested every 0.20 s, so this allows for about ten missing logs.
  constexpr auto kStale = 2000ms;
  const std::lock_guard lock(m_dataLock);
  return platform::Clock::now() - m_bestpos.m_received > kStale;
}

// Counts whatever the link received last, not positions, so it can hold while IsPositionStale does
// too.
bool CNovatelOEMV::IsReceivingData() const {
  constexpr auto kRecent = 1000ms;
  return platform::Clock::now() - m_link.LastReceived() < kRecent;
}

// Forgets the reference station, so that the base is unknown until the next station log is read.
void CNovatelOEMV::ResetCachedData() {
  m_baseKind = BaseKind::None;
  const std::lock_guard lock(m_dataLock);
  m_refstation = {};
}

// Ends the running logs first, so that requests from before do not go on beside the new set, and
// then sends the new ones without a pause.
rtkReceiverError CNovatelOEMV::StartStreamingLogs() {
  if (const Error error = StopStreamingLogs(); error != Error::Ok) return error;
  return RequestStreamedLogs(0ms);
}

// The ending of the name decides the handler: BESTPOSB comes back as a binary log, PORTSTATSA as
// text and GPGSV as an NMEA sentence. A log added here needs a branch in the matching handler, or
// it is received and dropped.
std::vector<CNovatelOEMV::StreamedLog> CNovatelOEMV::StreamedLogs() const {
  // The reference station is logged as it changes; everything else at its period.
  return {{u"GPGGARTK", u"ONTIME", u"0.20", u"0.00"},   {u"PORTSTATSA", u"ONTIME", u"1.00", u"0.00"},
          {u"REFSTATIONA", u"ONNEW", u"0.00", u"0.00"}, {u"GPGSV", u"ONTIME", u"2.00", u"1.00"},
          {u"PSRDOPA", u"ONTIME", u"2.00", u"0.00"},    {u"RTKDOPA", u"ONTIME", u"2.00", u"0.00"},
          {u"BESTPOSB", u"ONTIME", u"0.20", u"0.00"}};
}

rtkReceiverError CNovatelOEMV::RequestStreamedLogs(std::chrono::milliseconds pause) {
  for (const StreamedLog& log : StreamedLogs()) {
    // The satellites in view give LOG COM1 GPGSV ONTIME 2.00 1.00, which puts them one second off
    // the dilution logs of the same period.
    const QString command = u"LOG COM1 %1 %2 %3 %4"_qs.arg(log.name, log.trigger, log.period, log.offset);
    if (const Error error = Send(command); error != Error::Ok) return error;
    if (pause > 0ms) platform::Clock::Sleep(pause);
  }
  return Error::Ok;
}

// Needs the data lock. Latitude and longitude turn from degrees to radians. A height of 50 m with
// an undulation of -30 m gives 20 m above the ellipsoid.
std::optional<CRtkPosition> CNovatelOEMV::BestPosition() const {
  constexpr double kRadiansPerDegree = std::numbers::pi / 180;
  const COemvBestpos& best = m_bestpos;
  if (!IsSet(best.m_latitude) || !IsSet(best.m_longitude)) return OemvPosition(kUnset, kUnset, kUnset);
  // The log's height is above the geoid that its undulation gives: the set-up makes that 0, so that heights are the
  // ellipsoid's, but a board that lost its set-up, or was never given it, sends its own geoid's.
  const double height = best.m_height + (IsSet(best.m_undulation) ? best.m_undulation : 0);
  return OemvPosition(best.m_latitude * kRadiansPerDegree, best.m_longitude * kRadiansPerDegree, height);
}

// Joins the two horizontal deviations at right angles: 0.03 m and 0.04 m give 0.05 m. Unset when
// either is missing.
double CNovatelOEMV::HorizontalPrecision() const {
  const COemvBestpos& best = m_bestpos;
  if (!IsSet(best.m_latitudeSigma) || !IsSet(best.m_longitudeSigma)) return kUnset;
  return std::hypot(best.m_latitudeSigma, best.m_longitudeSigma);
}

// Needs the data lock and closed NMEA groups, which GetParameter and GetParameters see to; it
// takes no lock on the data itself. Nothing is returned for a value that cannot be given, which is
// different from a value that is present but unset.
std::optional<CRtkParameter> CNovatelOEMV::MakeParameter(RtkParameters key) {
  using namespace oemv_position;
  constexpr std::int64_t kMostFreeBytes = 4294967295;
  constexpr std::uint32_t kMillisecondsPerSecond = 1000;
  const COemvBestpos& best = m_bestpos;
  switch (key) {
    case RtkParameters::GpsTime:
      if (m_logTimeDamaged) return std::nullopt;
      // Cut to whole seconds: 123456789 ms gives 123456.
      return CGpsTime(m_logWeek, m_logMilliseconds / kMillisecondsPerSecond);
    case RtkParameters::TimeStamp:
      return static_cast<std::uint32_t>(best.m_received.time_since_epoch().count());
    case RtkParameters::Position: {
      std::optional<CRtkPosition> position = BestPosition();
      if (!position) return std::nullopt;
      return *position;
    }
    case RtkParameters::Hdop:
      return DopRecord().m_hdop;
    case RtkParameters::Vdop:
      return DopRecord().m_vdop;
    case RtkParameters::Pdop:
      return DopRecord().m_pdop;
    case RtkParameters::SatellitesTracked:
      // A negative count from the helper is reported as no satellites.
      return std::max(0, OemvSatellitesInView(m_gsvComplete, SatelliteFilter()));
    case RtkParameters::Satellites:
      return OemvSatelliteList(m_gsvComplete, DopRecord(), SatelliteFilter());
    case RtkParameters::BaseName:
      return m_siteName;
    case RtkParameters::Baseline: {
      std::optional<CBaseLineRecord> baseline = OemvBaseline(BestPosition(), m_refstation, GetPrecisionToDopRatio());
      if (!baseline) return std::nullopt;
      return *baseline;
    }
    case RtkParameters::FreeMemory: {
      if (!IsPdcLoggingConfigured()) return std::int64_t{0};
      // Asks about the folder and not the file, so the answer does not depend on the file being
      // there.
      const QStorageInfo disk(QFileInfo(m_pdcFile.GetFileName()).absolutePath());
      // Limited to the largest value that 32 bits without a sign can hold.
      return std::min<std::int64_t>(disk.bytesAvailable(), kMostFreeBytes);
    }
    case RtkParameters::LinkQuality:
      return OemvDataLinkPercent(m_dataLinkQuality);
    case RtkParameters::ReceivingCorrections:
      return m_dataLinkQuality > 0;
    case RtkParameters::Logging:
      return IsPdcLoggingConfigured();
    case RtkParameters::EpochCountValid:
      return m_loggingActive.load();
    case RtkParameters::LoggingInterval:
      return static_cast<double>(m_loggingInterval);
    case RtkParameters::LoggedEpochs:
      // Reads 0 unless an occupation runs, its interval is above 0 and logging is configured, so a
      // count left from before does not show.
      return m_loggingActive && m_loggingInterval > 0 && IsPdcLoggingConfigured() ? m_epochCounter.load() : 0;
    case RtkParameters::LoggingFile:
      return m_loggingActive ? m_siteName : QString();
    case RtkParameters::DriverValue:
      return 0;
    case RtkParameters::SolutionType:
      return CurrentSolutionKind();
    case RtkParameters::HorizontalPrecision:
      return HorizontalPrecision();
    case RtkParameters::VerticalPrecision:
      return best.m_heightSigma;
    case RtkParameters::SatellitesUsed:
      return best.m_satellitesInSolution;
    case RtkParameters::BasePosition: {
      // Without a valid station log there is no value, so that a position made of empty
      // coordinates is not passed on.
      if (!m_refstation.IsValid()) return std::nullopt;
      CRtkPosition position;
      position.SetXYZ({m_refstation.m_x, m_refstation.m_y, m_refstation.m_z});
      return position;
    }
    case RtkParameters::BaseType:
      return static_cast<int>(m_baseKind.load());
    case RtkParameters::ReceiverMode: {
      constexpr int kFixedMode = 1;
      constexpr int kRtkMode = 2;
      constexpr int kOtherMode = 3;
      // Mode 1 is a receiver fixed at a known position, 2 one with a float or integer RTK
      // solution, and 3 covers the remaining position types.
      if (best.m_positionType == kFixedPosition) return kFixedMode;
      constexpr std::array kRtkTypes{kL1Float, kNarrowFloat, kL1Integer, kNarrowInteger, kRtkFloat, kRtkFixed};
      return std::ranges::find(kRtkTypes, best.m_positionType) != kRtkTypes.end() ? kRtkMode : kOtherMode;
    }
    case RtkParameters::Battery:
      return GetPowerLevel();
    case RtkParameters::CorrectionAge:
      return best.m_differentialAge;
    default:
      return std::nullopt;
  }
}

// The container is set even when nothing was found, so it does not keep the value of an earlier
// call.
rtkReceiverError CNovatelOEMV::GetParameter(RtkParameters key, CRtkParameterContainer& value) {
  const std::lock_guard lock(m_dataLock);
  CompleteNmeaGroups();
  std::optional<CRtkParameter> parameter = MakeParameter(key);
  const bool found = parameter.has_value();
  value.SetParam(std::move(parameter));
  return found ? Error::Ok : Error::Failed;
}

// Holds the lock over the whole list, so the values belong to the same state of the records. A
// parameter without a value is left out and the result is still Ok; callers have to look into the
// block to see what they got.
rtkReceiverError CNovatelOEMV::GetParameters(const CRtkParameterList& keys, CRtkParameterBlock& block) {
  const std::lock_guard lock(m_dataLock);
  CompleteNmeaGroups();
  block.InitData();
  for (const RtkParameters key : keys)
    if (std::optional<CRtkParameter> parameter = MakeParameter(key)) block.AddParameter(key, std::move(*parameter));
  return Error::Ok;
}

bool CNovatelOEMV::GetStatusFlag(TechnologyStatus which) {
  // Ten times the limit in IsReceivingData, so a gap of 5 s ends that one but not this status.
  constexpr auto kFreshData = 10000ms;
  if (which == TechnologyStatus::Logging || which == TechnologyStatus::LoggingToStop) return IsPdcLoggingConfigured();
  if (which == TechnologyStatus::Occupying) return m_loggingActive;
  if (which == TechnologyStatus::PassThroughOpen) return m_passThroughActive;
  if (which != TechnologyStatus::DataArriving) return false;
  return platform::Clock::now() - m_link.LastReceived() <= kFreshData;
}

// Corrections that arrive before the rover is set up are dropped and reported as Ok, so the source
// does not take them for a fault. The block goes out in pieces with a pause after each, and a
// piece that fails ends it.
rtkReceiverError CNovatelOEMV::SendCorrectionData(CCorrectionDataBlock block) {
  if (!m_roverConfigured) return Error::Ok;
  // The block's own count is limited to its array, so neither a negative nor an oversized one
  // reads outside it.
  const auto count = std::clamp<qsizetype>(block.m_count, 0, CCorrectionDataBlock::kCapacity);
  const QByteArrayView bytes(block.m_data.data(), count);
  for (qsizetype at = 0; at < count; at += kCorrectionPiece) {
    if (const Error error = SendHex(bytes.sliced(at, std::min(kCorrectionPiece, count - at))); error != Error::Ok)
      return error;
    platform::Clock::Sleep(kCorrectionPause);
  }
  return Error::Ok;
}

// The link starts last: frames may arrive at once, and clearing the records after that would lose
// them or mix them with the previous connection's. The locks are taken one after the other, each
// for its own group of members.
rtkReceiverError CNovatelOEMV::StartCommunication() {
  {
    const std::lock_guard lock(m_dataLock);
    m_bestpos = {};
    m_refstation = {};
    m_psrdop = {};
    m_rtkdop = {};
    m_portstats = {};
    m_dataLinkQuality = 0;
    m_gga = {};
    m_gsvInProgress = {};
    m_gsvComplete = {};
    m_bestvel = {};
    m_bslnxyz = {};
    m_satvis = {};
    m_trackstat = {};
    m_gsaInProgress = {};
    m_gsaComplete = {};
    m_vtg = {};
    m_logWeek = 0;
    m_logMilliseconds = 0;
    m_logTimeDamaged = false;
  }
  m_roverConfigured = false;
  m_baseKind = BaseKind::None;
  m_rtkNetworkMode = kNetworkDisabled;
  // Back to the default, so another port has to be chosen again with SetModemPort after each
  // start.
  m_dataPort = kCom2;
  m_passThroughActive = false;
  m_passReadTimeout = 1000ms;
  FlushModemData();
  {
    const std::lock_guard lock(m_versionLock);
    // Until RequestVersion runs on the new connection, the firmware counts as older than 3.800.
    m_softwareVersion.clear();
    m_serialNumber.clear();
  }
  {
    const std::lock_guard lock(m_pdcLock);
    m_pdcMessages.clear();
    m_lastBestpos.clear();
    m_firstEpochSeen = false;
  }
  m_loggingInterval = 0;
  m_loggingStartMode = -1;
  m_siteName.clear();
  m_loggingActive = false;
  ResetEpochs();
  return m_link.Start();
}

rtkReceiverError CNovatelOEMV::StopCommunication() {
  constexpr TextId kLoggingEndedByDisconnect{1103};
  // Logging is ended while the link still runs, and the user is told, because the recording stops
  // without having been asked to.
  if (m_pdcWorkerRunning) {
    std::ignore = StopLogging();
    framework::MessageBoxById(kLoggingEndedByDisconnect);
  }
  // The commands that end the stream need a running link and an open port, so they come before
  // Stop and are left out without them.
  if (m_link.IsRunning() && m_link.IsPortOpen() && EndsStreamOnDisconnect()) EndStreamOnDisconnect();
  m_link.Stop();
  return Error::Ok;
}

int CNovatelOEMV::StopReaderThread() {
  m_link.Stop();
  return 0;
}

// Asks for the port configuration just for the sake of its header: in #COMCONFIGA,COM1,... the
// second field is the port in use. A name without an index gives NotSupported and leaves the
// caller's port unchanged.
rtkReceiverError CNovatelOEMV::GetConnectedPort(int& port) {
  OemvFrame log;
  const Error error = m_link.SendAsciiLogRequest("LOG COM1 COMCONFIGA ONCE 0.00\r\n", u"COMCONFIGA"_qs, log);
  if (error != Error::Ok) return error;
  // The header's second field names the port that the log came out of.
  const QStringList header =
      QString::fromLatin1(log.bytes.first(std::max<qsizetype>(0, log.bytes.indexOf(';')))).split(u',');
  const std::optional<int> index = OemvIndexOfPort(OemvPorts().FindValue(header.value(1)));
  if (!index) return Error::NotSupported;
  port = *index;
  return Error::Ok;
}

// The serial number serves as the name. The outputs are written only when the receiver has
// answered.
rtkReceiverError CNovatelOEMV::Identify(QString& name, TechnologyModel& model, int& capabilities) {
  CRtkReceiverInfo info;
  if (const Error error = GetReceiverInfo(info); error != Error::Ok) return error;
  name = info.m_serialNumber;
  model = TechnologyModel::NovatelOemv;
  capabilities = 3;
  return Error::Ok;
}

// Parity 1 is odd and 2 even; other values count as none. COM2 at 115200 without parity gives COM
// COM2 115200 N 8 1 N OFF ON.
rtkReceiverError CNovatelOEMV::SetPortBaudRate(int receiverPort, int& baudRate, int& parity) {
  const QString letter = parity == 1 ? u"O"_qs : parity == 2 ? u"E"_qs : u"N"_qs;
  const QString port = OemvPorts().FindText(OemvPortOfIndex(receiverPort));
  return Send(u"COM %1 %2 %3 8 1 N OFF ON"_qs.arg(port).arg(baudRate).arg(letter), kLongCommandTimeout);
}

// Waits after an accepted command, so that callers do not talk to the board while it restarts; a
// refused one returns without the pause.
rtkReceiverError CNovatelOEMV::ResetWith(const QString& command) {
  if (const Error error = Send(command); error != Error::Ok) return error;
  platform::Clock::Sleep(kResetPause);
  return Error::Ok;
}

double CNovatelOEMV::AntennaHeightApc(const CAntenna& /*antenna*/) const {
  return kUnset;
}

double CNovatelOEMV::AntennaHeightBroadcastPc(const CAntenna& /*antenna*/) const {
  return kUnset;
}

double CNovatelOEMV::AntennaHeightRoverUsedPc(const CAntenna& antenna) const {
  return antenna.AntennaHeightBroadcastPc();
}

// Both ends belong to the range. The GLONASS numbers are 37 + 1 to 37 + 24, directly behind the
// GPS ones. An unsupported system sets both ends to 0 as well as returning the error.
rtkReceiverError CNovatelOEMV::GetPrnRange(rtkSvSystem system, int& first, int& last) const {
  switch (system) {
    case rtkSvSystem::Gps:
      first = 1, last = 37;
      return Error::Ok;
    case rtkSvSystem::Glonass:
      first = 38, last = 61;
      return Error::Ok;
    case rtkSvSystem::Sbas:
      first = 120, last = 138;
      return Error::Ok;
    default:
      first = last = 0;
      return Error::NotSupported;
  }
}

// Hands over functions that make a driver, so no receiver object is built here. Each model number
// needs its own entry.
void JoinNovatelModels() {
  JoinTechnology(TechnologyModel::NovatelOemv, [] { return std::make_unique<CNovatelOEMV>(); });
  JoinTechnology(TechnologyModel::Meridia35, [] { return std::make_unique<CMeridia35>(); });
  JoinTechnology(TechnologyModel::Meridia35Version10, [] { return std::make_unique<CMeridia35_1_0>(); });
}

}  // namespace rtk
