/*
 * Drives the receiver with text commands and queries over m_link and answers questions about it
 * from records. The link hands streamed sentences to TakeDataSentence, which fills the records;
 * GetParameterValue reads them and withholds what is no longer fresh. GetReceiverInfo comes after
 * StartCommunication and before the set-ups, as it reads the identity, firmware number and
 * controller port and starts the periodic outputs. SetupBase and SetupRover run lists of steps
 * that end at the first error. m_operationLock keeps whole operations apart, while each record has
 * a lock of its own.
 */
#include "rtk/technologies/markon/markon_technology.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "framework/comm/com_provider.h"
#include "framework/system/tick_count.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/system/clock.h"
#include "platform/text/control_characters.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"
#include "platform/unset.h"
#include "rtk/decoders/correction_decoders.h"
#include "rtk/decoders/datum_decoding.h"
#include "rtk/library/receiver_library.h"
#include "rtk/library/receiver_messages.h"

namespace rtk {
namespace {

using namespace std::chrono_literals;
using Error = rtkReceiverError;

constexpr auto kRadioPowerTimeout = 5000ms;
constexpr auto kHandshakeTimeout = 5000ms;
constexpr auto kSpeedChangeTimeout = 500ms;
constexpr auto kSpeedChangeAnswerLimit = 5000ms;
constexpr auto kIdentityRetryPause = 1000ms;
constexpr auto kResetPause = 15000ms;
constexpr auto kResetAnswerLimit = 35000ms;
constexpr auto kModemQueryTimeout = 30000ms;
constexpr auto kModemCommandTimeout = 120000ms;
constexpr auto kNtripReplyTimeout = 30000ms;
constexpr auto kModemInitialisationTimeout = 60000ms;
constexpr auto kRecordingPause = 1000ms;
constexpr auto kFastOutputPeriod = 200ms;
constexpr auto kOutputPeriod = 500ms;
constexpr auto kSatellitePeriod = 5000ms;
constexpr auto kDifferentialPeriod = 1000ms;
/// Corrections older than this do not count as current.
constexpr double kCorrectionAgeLimit = 10;
/// The firmware below which the receiver cannot take one kind of forwarded correction frame.
constexpr int kFrameFilterFirmware = 800;
// Compared with the third byte of a block in SendCorrectionData, and then only for two kinds of
// block and firmware below the limit above.
constexpr std::uint8_t kFilteredFrameByte = 152;
/// The controller port's baud code from which a receiver with fast output streams five epochs a second.
constexpr int kFastBaudCode = 6;
/// The codes of the port speeds from 300 to 115200 baud; the receiver's port has no other.
constexpr int kLastBaudCode = 9;
/// A port whose speed the receiver did not tell in a code of its own.
constexpr int kUnknownBaudCode = -1;
// SetGgaOutput reports success for this port without sending anything.
constexpr int kPortWithoutCommand = 3;

constexpr TextId kOptionsHeading{1472};
constexpr TextId kEpochsTag{1025};
constexpr TextId kTimeTag{1083};
constexpr TextId kBaseTypeWithoutCommands{6132};
constexpr TextId kBaseTypeCommandFailed{6133};

/// The baud codes the receiver's port command takes.
constexpr std::array<std::pair<int, int>, 5> kBaudCodes{{{9600, 5}, {19200, 6}, {38400, 7}, {57600, 8}, {115200, 9}}};

/// The option letters that the receiver information lists, with their words.
constexpr std::array<std::pair<char, const char*>, 14> kOptionWords{{{'C', "CASTER"},
                                                                     {'F', "FASTOUTPUT"},
                                                                     {'G', "GNSSL2"},
                                                                     {'K', "RTK"},
                                                                     {'L', "RTK3"},
                                                                     {'M', "RTK2"},
                                                                     {'N', "STA"},
                                                                     {'O', "GALILEO"},
                                                                     {'P', "GNSSL2"},
                                                                     {'Q', "GNSSL5"},
                                                                     {'R', "FLYING RTK"},
                                                                     {'S', "GLONASS"},
                                                                     {'Z', "MODEM"}}};

// The default and the present settings are separate columns. GetDefaultModemPortSettings reads the
// first pair and GetModemPortSettings the second: type 50 offers 38400 baud by default, but its
// present settings leave the caller's speed alone.
struct ModemRow {
  int type;
  int nameText;
  int connectionKind;
  /// The default port and whether the default gives a speed; 38400 baud, or 9600 for the Satel radio.
  int defaultPort;
  bool defaultSpeed;
  int port;
  bool speed;
};

// A marker in the table, not a port number: the settings methods replace it by m_controllerPort,
// which is known once the receiver has been asked.
constexpr int kControllerPort = -2;
constexpr std::array<ModemRow, 14> kModems{{
    {19, 1435, 4, kControllerPort, false, kControllerPort, true},
    {47, 1435, 20, 4, false, 4, false},
    {48, 1585, 20, 4, false, 4, false},
    {49, 1577, 2, 3, true, 3, true},
    {50, 1621, 3, 0, true, 0, false},
    {51, 6130, 2, 3, true, 3, true},
    {52, 1583, 3, 0, true, 0, false},
    {53, 1581, 2, 3, true, 3, true},
    {54, 1582, 3, 0, true, 0, true},
    {55, 1403, 3, 0, true, 0, false},
    {56, 1573, 8, 0, true, 0, false},
    {57, 1595, 3, 0, true, 0, false},
    {58, 1622, 3, 0, true, 0, false},
    {60, 1413, 3, 4, false, 4, false},
}};
// Stands in for types that the table lacks. Its name text of 0 makes GetModemName return an empty
// name.
constexpr ModemRow kOtherModem{0, 0, 2, 0, true, 0, false};

// The returned reference is to a constant with static storage, so callers may keep it.
const ModemRow& FindModem(int type) {
  const auto* found = std::ranges::find(kModems, type, &ModemRow::type);
  return found == kModems.end() ? kOtherModem : *found;
}

constexpr int kModemBaudRate = 38400;
constexpr int kSatelBaudRate = 9600;
constexpr int kSatelRadio = 57;

/// The word the constellation commands use for each system.
QString SystemWord(CMarkonTechnology::System system) {
  // The words are picked by the enumerator's value, so they must stay in the order of System. The
  // value must have passed IsKnownSystem or come from SupportedSystems, as the index is not
  // checked here.
  static constexpr std::array kWords{"GPS", "GLO", "BDS", "QZS", "GAL", "SBA"};
  return QString::fromLatin1(kWords[static_cast<std::size_t>(system)]);
}

// The masks of SetSvTracking and GetSvTracking are built from these bits, one for each system.
unsigned SystemBit(CMarkonTechnology::System system) {
  return 1U << static_cast<unsigned>(system);
}

// Guards the arrays indexed by a system against a value cast from outside the enumeration.
bool IsKnownSystem(CMarkonTechnology::System system) {
  return static_cast<int>(system) >= 0 && static_cast<int>(system) <= static_cast<int>(CMarkonTechnology::System::Sbas);
}

/// A period as the output commands write it: whole seconds from one second on, else tenths.
QString PeriodText(std::chrono::milliseconds period) {
  constexpr auto kSecond = 1000ms;
  // The division drops a remainder: 5000 ms gives "5", and 1500 ms would give "1". Below a second
  // 200 ms gives "0.2".
  if (period >= kSecond) return QString::number(period / kSecond);
  return QString::asprintf("%.1f", static_cast<double>(period.count()) / 1000.0);
}

/// Radians as ddmm.mmmm of the magnitude.
double RadiansToDegMin(double radians) {
  constexpr double kMinutesPerDegree = 60;
  const double degrees = std::abs(radians) * 180 / std::numbers::pi;
  const double whole = std::trunc(degrees);
  // The sign is lost here, so the caller has to send the hemisphere letter. A latitude of 48.5
  // degrees gives 48 * 100 + 0.5 * 60 = 4830.
  return whole * 100 + (degrees - whole) * kMinutesPerDegree;
}

/// A point's name as an occupation command takes it: letters and digits, at most 255 of them.
QString OccupationText(const QString& text) {
  constexpr qsizetype kMaxLength = 255;
  QString cleaned = text.left(kMaxLength);
  for (QChar& character : cleaned) {
    // A comma in a name would begin a new field of the command. "P-12 a" goes out as "P_12_a".
    if (!character.isLetterOrNumber()) character = u'_';
  }
  return cleaned;
}

/// The correction format word of a base's output.
QString FormatWord(CorrectionFormat format) {
  switch (format) {
    case CorrectionFormat::Qtr:
      return "QTR";
    case CorrectionFormat::QtrPlus:
      return "QTP";
    case CorrectionFormat::Rtcm23:
      return "RT2";
    case CorrectionFormat::Rtcm30:
    case CorrectionFormat::Rtcm31:
      return "RT3";
    default:
      return "VLM";
  }
}

/// The recording interval last reported, which the epoch counter uses once the record has gone stale.
std::atomic<double> g_lastRecordingInterval = 0;

}  // namespace

// Both handlers capture this object, so the link must be stopped before the members that they fill
// are destroyed; the destructor sees to that.
CMarkonTechnology::CMarkonTechnology()
    : m_link([this](const QString& sentence) { return TakeDataSentence(sentence); },
             [this](const QByteArray& payload) { DecodeDatumPayload(payload); }) {
  ResetCachedData();
}

CMarkonTechnology::~CMarkonTechnology() {
  // The outputs are stopped while the link can still carry the command. A failure is ignored, as
  // nothing more can be done at this point.
  if (PortIsOpen()) std::ignore = StopPeriodicOutputs();
  m_link.Stop();
}

// Identity and capabilities.

bool CMarkonTechnology::HasFeature(TechnologyFeature feature) const {
  // ReadIdentity fills the cached identity record and is therefore not const. While the record is
  // fresh the call sends nothing; after that a mere question about a feature costs an exchange
  // with the receiver.
  if (const_cast<CMarkonTechnology*>(this)->ReadIdentity() != Error::Ok) return false;
  switch (feature) {
    case TechnologyFeature::FirstSwitch:
    case TechnologyFeature::SecondSwitch:
    case TechnologyFeature::StopAndGo:
    case TechnologyFeature::ReceiverTimesOccupation:
      return true;
    case TechnologyFeature::Glonass:
      return SupportsGlonass();
    default:
      return false;
  }
}

// The list follows the receiver's option letters and is left empty when the identity cannot be
// read. With K alone it holds Base, NetworkRover and CorrectionServiceRover.
void CMarkonTechnology::GetSetupTypeList(std::vector<rtkSetupType>& types) const {
  types.clear();
  if (const_cast<CMarkonTechnology*>(this)->ReadIdentity() != Error::Ok) return;
  const std::lock_guard lock(m_identity.Lock());
  if (m_identity.HasOption('N') || m_identity.HasOption('K')) types.push_back(rtkSetupType::Base);
  if (m_identity.HasOption('K')) types.push_back(rtkSetupType::NetworkRover);
  types.push_back(rtkSetupType::CorrectionServiceRover);
  if (m_identity.HasOption('Z')) types.push_back(rtkSetupType{6});
}

QString CMarkonTechnology::GetSetupTypeName(rtkSetupType type) const {
  return BoardSetupTypeName(type);
}

void CMarkonTechnology::GetCorrectionFormatList(std::vector<CorrectionFormat>& formats) const {
  using enum CorrectionFormat;
  formats = {Velm, VelmCompact, VelmSuperCompact, Rtcm23, Rtcm30, Qtr, QtrPlus};
}

CorrectionFormat CMarkonTechnology::GetCompatibleCorrectionFormat(CorrectionFormat wanted) const {
  // The format's number is tested, so the enumerators must keep their values: 3 to 4, 7 to 13 and
  // 17 to 19 pass unchanged. Another format gives Unset and is not mapped to a similar one.
  const int value = static_cast<int>(wanted);
  const bool usable = (value >= 3 && value <= 4) || (value >= 7 && value <= 13) || (value >= 17 && value <= 19);
  return usable ? wanted : CorrectionFormat::Unset;
}

bool CMarkonTechnology::IsCorrectionFormatUsable(CorrectionFormat format, int linkKind) const {
  constexpr int kLastLinkKind = 5;
  // The kind of link decides nothing beyond its range of 0 to 5; the format decides the rest.
  return linkKind >= 0 && linkKind <= kLastLinkKind && GetCompatibleCorrectionFormat(format) != CorrectionFormat::Unset;
}

void CMarkonTechnology::GetBaudRateList(std::vector<int>& baudRates, std::vector<int>& parities) const {
  baudRates.clear();
  for (const auto& [rate, code] : kBaudCodes) baudRates.push_back(rate);
  // The list of parities has the one entry 0, which is also the parity that the modem settings
  // below give.
  parities = {0};
}

bool CMarkonTechnology::SupportsStationId(rtkSetupType type, CorrectionFormat /*format*/) const {
  return type == rtkSetupType::Base || type == rtkSetupType::NetworkBase;
}

rtkReceiverError CMarkonTechnology::GetReceiverInfo(CRtkReceiverInfo& info) {
  // Held to the end, so that no other operation comes between reading the identity and starting
  // the outputs that depend on it.
  const std::lock_guard lock(m_operationLock);
  if (!PortIsOpen()) return Error::Failed;
  if (const Error error = ReadIdentity(); error != Error::Ok) return error;
  QString options;
  QString firmware;
  {
    // The texts are copied out under the record's lock, so that the loops below work on values
    // that cannot change meanwhile.
    const std::lock_guard identityLock(m_identity.Lock());
    info.m_serialNumber = m_identity.m_serialNumber;
    info.m_firmware = m_identity.m_firmware;
    info.m_filled = true;
    options = m_identity.m_options;
    firmware = m_identity.m_firmware;
    m_serialNumber = m_identity.m_serialNumber;
  }
  info.AddOption(LoadResourceString(kOptionsHeading), {});
  for (const QChar letter : options) {
    // Letters without an entry in the table are left out of the list.
    const auto* word = std::ranges::find(kOptionWords, letter.toLatin1(), &std::pair<char, const char*>::first);
    if (word != kOptionWords.end()) info.AddOption({}, QString::fromLatin1(word->second));
  }
  const qsizetype digit =
      std::distance(firmware.begin(), std::ranges::find_if(firmware, [](QChar c) { return c.isDigit(); }));
  // The number is the first run of digits in the firmware text: "A805b2" gives 805. Text without a
  // digit gives an empty run and so 0, which the firmware comparisons treat as older than their
  // limits.
  qsizetype end = digit;
  while (end < firmware.size() && firmware[end].isDigit()) ++end;
  m_firmware = static_cast<std::uint16_t>(firmware.mid(digit, end - digit).toUInt());
  info.m_capabilities = static_cast<int>(GetCapabilityMask());
  // The outputs start here rather than in StartCommunication, as their rate depends on the option
  // letters read above.
  return StartOutputs();
}

rtkReceiverError CMarkonTechnology::Identify(QString& name, TechnologyModel& model, int& capabilities) {
  if (!PortIsOpen()) return Error::Failed;
  const std::lock_guard lock(m_operationLock);
  if (const Error error = ReadIdentity(); error != Error::Ok) return error;
  {
    const std::lock_guard identityLock(m_identity.Lock());
    // The name handed back is the serial number; the name in the RCP,OWN reply serves to find the
    // model.
    name = m_identity.m_serialNumber;
  }
  capabilities = static_cast<int>(GetCapabilityMask());
  QString reply;
  if (const Error error = SendQuery("RCP,OWN", "$PVTXR,RCP,OWN", reply); error != Error::Ok) return error;
  model = MarkonModelNumberFromName(reply.section(u',', 3, 3));
  return Error::Ok;
}

rtkReceiverError CMarkonTechnology::ReadIdentity() {
  // The lock stays held through the exchange, so a second caller waits and then finds the fresh
  // record instead of asking the receiver again.
  const std::lock_guard lock(m_identity.Lock());
  if (m_identity.IsFresh()) return Error::Ok;
  m_identity.Reset();
  QString reply;
  if (const Error error = SendQuery("RID", "$PVTXR,RID", reply); error != Error::Ok) return error;
  const QStringList fields = reply.split(u',');
  if (fields.size() < 2 || fields[0] != u"$PVTXR" || fields[1] != u"RID") return Error::BadReply;
  // Numbers count from 1 with "$PVTXR" as the first, so field 5 is fields[4]. A field past the end
  // of a short reply is empty text rather than an index out of range.
  const auto field = [&](int number) { return number <= fields.size() ? fields[number - 1] : QString(); };
  m_identity.m_receiverType = field(3);
  m_identity.m_firmware = field(5);
  m_identity.m_options = field(6);
  // The capabilities and set-up types rest on the option letters, so a reply without any is
  // refused before the record is marked filled.
  if (m_identity.m_options.isEmpty()) return Error::BadReply;
  m_identity.m_serialNumber = field(8);
  m_identity.MarkFilled();
  return Error::Ok;
}

unsigned CMarkonTechnology::GetCapabilityMask() {
  constexpr rtkReceiverCaps kNetworkCapability{69};
  const std::lock_guard lock(m_identity.Lock());
  // Nothing is asked here: without an identity read beforehand the mask is 0.
  if (!m_identity.IsValid()) return 0;
  unsigned mask = 4;
  if (m_identity.HasOption('K')) mask |= 0x1 | 0x8;
  if (m_identity.HasOption('N') || m_identity.HasOption('K')) {
    // N alone gives 4 | 0x2 | 0x40 = 0x46, and K alone gives 0x4F. The network capability adds
    // 0x80 to either.
    mask |= 0x2 | 0x40;
    if (GetCaps(kNetworkCapability) != 0) mask |= 0x80;
  }
  return mask;
}

bool CMarkonTechnology::HasGlonassOption() const {
  // This variant may ask the receiver. SupportsGlonass below looks at the stored identity alone
  // and answers false before one has been read.
  if (const_cast<CMarkonTechnology*>(this)->ReadIdentity() != Error::Ok) return false;
  const std::lock_guard lock(m_identity.Lock());
  return m_identity.HasOption('S');
}

bool CMarkonTechnology::SupportsGlonass() const {
  const std::lock_guard lock(m_identity.Lock());
  return m_identity.IsValid() && m_identity.HasOption('S');
}

bool CMarkonTechnology::SupportsGalileo() const {
  const std::lock_guard lock(m_identity.Lock());
  return m_identity.IsValid() && m_identity.HasOption('O');
}

// The port.

rtkReceiverError CMarkonTechnology::StartCommunication() {
  // Forgets what was learned from an earlier connection, so that StartOutputs asks for the port,
  // sends the first commands and starts the outputs again. It must happen before the link starts,
  // as the reading thread may fill records from then on.
  m_firmware = 0;
  m_controllerPort = kNoPort;
  m_outputsStarted = false;
  m_initialised = false;
  // Until GetSvTracking has told the real state all bits are set, so SetSvTracking with these
  // flags would turn on each supported system.
  m_trackingFlags = ~0U;
  ResetRecords();
  return m_link.Start();
}

void CMarkonTechnology::ResetRecords() {
  for (CMarkonData* record : std::initializer_list<CMarkonData*>{
           &m_recordingStatus, &m_identity, &m_position, &m_satellites, &m_statistics, &m_time, &m_status,
           &m_referencePosition, &m_referenceAntenna, &m_differential, &m_antenna, &m_vector}) {
    // One lock is held at a time, so this cannot deadlock with a thread that holds one record and
    // waits for another.
    const std::lock_guard lock(record->Lock());
    record->Reset();
  }
}

rtkReceiverError CMarkonTechnology::StopCommunication() {
  // The command needs a running link and so goes first. Its failure does not keep the link from
  // being stopped.
  if (PortIsOpen()) std::ignore = StopPeriodicOutputs();
  m_link.Stop();
  return Error::Ok;
}

int CMarkonTechnology::StopReaderThread() {
  m_link.Stop();
  return 0;
}

QString CMarkonTechnology::PortLetter(int port) {
  // Port 0 is A and port 1 is B. Beyond the receiver's ports the letter is empty, so a command
  // built from it would name no port.
  if (port < 0 || port >= kPortCount) return {};
  return QChar(u'A' + port);
}

int CMarkonTechnology::ParsePortReply(const QString& reply) {
  // "$PVTXR,PRT,B,7" gives port 1 and baud code 7. A reply of another kind gives no port and
  // leaves the stored baud code as it was.
  if (!reply.startsWith(u"$PVTXR,PRT,")) return kNoPort;
  const QStringList fields = reply.split(u',');
  const QString letter = fields.value(2);
  const int port = letter.size() == 1 && letter[0] >= u'A' && letter[0] <= u'F' ? letter[0].unicode() - u'A' : kNoPort;
  // A code that no port speed has, or no number, tells no speed: the receiver is not taken to be fast enough to stream
  // at its fastest.
  bool isNumber = false;
  const int code = fields.value(3).toInt(&isNumber);
  m_controllerBaudCode = isNumber && code >= 0 && code <= kLastBaudCode ? code : kUnknownBaudCode;
  return port;
}

// Ok tells that a reply came, not that it named a port: the port may still be kNoPort, which
// RestartPeriodicOutputs refuses.
rtkReceiverError CMarkonTechnology::GetConnectedPort(int& port) {
  QString reply;
  if (const Error error = SendQuery("PRT", "$PVTXR,PRT", reply); error != Error::Ok) {
    port = kNoPort;
    return error;
  }
  port = ParsePortReply(reply);
  return Error::Ok;
}

rtkReceiverError CMarkonTechnology::WaitForIdentity(std::chrono::milliseconds limit, std::chrono::milliseconds pause) {
  {
    // The record has to be cleared first. A fresh identity from before the change would make
    // ReadIdentity succeed without a word from the receiver.
    const std::lock_guard lock(m_identity.Lock());
    m_identity.Reset();
  }
  const platform::Deadline deadline(limit);
  for (;;) {
    if (ReadIdentity() == Error::Ok) return Error::Ok;
    // The limit is tested after an attempt, so there is at least one, and the last may end later
    // than the limit by the time its query takes.
    if (deadline.HasPassed()) return Error::NoFreshData;
    platform::Clock::Sleep(pause);
  }
}

void CMarkonTechnology::ApplyControllerBaudRate(int baudRate, int parity) {
  constexpr int kDataBits = 8;
  framework::CComProvider* provider = m_link.GetProvider();
  // The three settings change under one lock of the provider, so that no other holder of that lock
  // finds the port half changed.
  const auto lock = provider->Lock();
  provider->SetDataBits(kDataBits);
  provider->SetParity(static_cast<Parity>(parity));
  provider->SetBaudRate(baudRate);
}

// Changes the speed of a receiver port; where that is the port this program is connected to, the
// computer's side is changed as well and the receiver has to answer at the new speed.
rtkReceiverError CMarkonTechnology::SetPortBaudRate(int receiverPort, int& baudRate, int& parity) {
  constexpr int kPortsWithoutSpeed[] = {2, 4};
  // Ports 2 and 4, lettered C and E, have no speed to set: they succeed at once, even with a speed
  // that the receiver would not take.
  if (std::ranges::find(kPortsWithoutSpeed, receiverPort) != std::end(kPortsWithoutSpeed)) return Error::Ok;
  if (const Error error = ReadIdentity(); error != Error::Ok) return error;
  const auto* code = std::ranges::find(kBaudCodes, baudRate, &std::pair<int, int>::first);
  if (code == kBaudCodes.end()) return Error::NotSupported;
  // Port 0 at 38400 baud gives "PRT,A,7".
  const QString command = QStringLiteral("PRT,%1,%2").arg(PortLetter(receiverPort)).arg(code->second);
  if (receiverPort != m_controllerPort) return SendSetCommand(command);
  if (const Error error = StopPeriodicOutputs(); error != Error::Ok) return error;
  // The receiver changes speed before it could acknowledge.
  std::ignore = SendSetCommand(command, kSpeedChangeTimeout);
  // The computer's side follows after the command has gone out, as the command must still travel
  // at the old speed.
  ApplyControllerBaudRate(baudRate, parity);
  return WaitForIdentity(kSpeedChangeAnswerLimit, kIdentityRetryPause);
}

rtkReceiverError CMarkonTechnology::Reset(QStringView command) {
  // The command is passed in by the caller, so this one method serves different kinds of reset.
  if (const Error error = SendSetCommand(command.toString()); error != Error::Ok) return error;
  platform::Clock::Sleep(kResetPause);
  // On a connection other than serial no answer is awaited. The caller is told that the receiver
  // restarted, and the cleared flag makes the next RestartPeriodicOutputs send its commands again.
  if (m_link.GetProvider()->GetMethodKind() != ComMethodKind::Serial) {
    m_outputsStarted = false;
    return Error::ReceiverRestarted;
  }
  return WaitForIdentity(kResetAnswerLimit, kIdentityRetryPause);
}

// Exchanges.

rtkReceiverError CMarkonTechnology::SendSetCommand(const QString& body,
                                                   std::optional<std::chrono::milliseconds> timeout) {
  // Without a timeout of its own a command gets GetReplyTimeout(). A timeout of 0 is a value of
  // its own and is not replaced, which RefreshDifferentialStatus relies on.
  return m_link.SendSetCommand(body, timeout.value_or(GetReplyTimeout()));
}

rtkReceiverError CMarkonTechnology::SendQuery(const QString& body, const QString& expected, QString& reply,
                                              std::optional<std::chrono::milliseconds> timeout) {
  return m_link.SendQuery(body, expected, reply, timeout.value_or(GetReplyTimeout()));
}

rtkReceiverError CMarkonTechnology::SendListQuery(const QString& body, QStringList& lines,
                                                  std::optional<std::chrono::milliseconds> timeout) {
  return m_link.SendListQuery(body, lines, timeout.value_or(GetReplyTimeout()));
}

bool CMarkonTechnology::RepliesWith(const QString& reply, QStringView first, QStringView second, QStringView third) {
  const QStringList fields = reply.split(u',');
  // Whole fields are compared, not the start of the text, so "$PVTXR,CPD,POSX" does not pass for
  // CPD,POS. An empty third word is not compared at all.
  return fields.size() >= 2 && fields[0] == first && fields[1] == second &&
         (third.isEmpty() || (fields.size() >= 3 && fields[2] == third));
}

// The streamed data.

bool CMarkonTechnology::TakeDataSentence(const QString& sentence) {
  // The record is parsed under its lock, and the check for a complete solution runs after the lock
  // is released, as it locks the records one after another. The result is true even for a sentence
  // that the parser refuses, since it has been recognised.
  const auto parse = [&](auto& record, auto parser, bool completes) {
    {
      const std::lock_guard lock(record.Lock());
      // A parser resets its record first, so a refused sentence leaves a record that is not
      // filled, not the values of the one before.
      std::ignore = parser(sentence, record);
    }
    if (completes) SolutionCompleteCheck();
    return true;
  };
  if (sentence.startsWith(u"$PVTXR,POS")) {
    // The position is parsed without the completeness check, so that the solution state is
    // announced before the solution it belongs to.
    parse(m_position, ParsePositionSentence, false);
    {
      const std::lock_guard lock(m_position.Lock());
      NotifySolutionState(m_position.GetSolutionType());
    }
    SolutionCompleteCheck();
    return true;
  }
  if (sentence.startsWith(u"$PVTXR,SAT")) return parse(m_satellites, ParseSatelliteSentence, false);
  if (sentence.startsWith(u"$PVTXR,VEC")) return parse(m_vector, ParseVectorSentence, true);
  // The three letters after "$" and the two-letter talker are compared, so "$GPGST" and "$GNGST"
  // are taken alike.
  if (sentence.mid(3, 3) == u"GST") return parse(m_statistics, ParseStatisticsSentence, true);
  if (sentence.mid(3, 3) == u"ZDA") return parse(m_time, ParseTimeSentence, true);
  if (sentence.startsWith(u"$PVTXR,DDS")) return parse(m_differential, ParseDifferentialSentence, false);
  // False tells the link that this was no streamed data sentence.
  return false;
}

void CMarkonTechnology::SolutionCompleteCheck() {
  // Each time is copied under its own record's lock, so no two of these locks are held together.
  const auto timeOf = [](const auto& record) {
    const std::lock_guard lock(record.Lock());
    return record.m_time;
  };
  const QString time = timeOf(m_position);
  // The times are compared as text and must agree in all four records. A record that was reset has
  // an empty time, so the notice comes with the last of the four sentences of an epoch, whichever
  // that is.
  if (!time.isEmpty() && time == timeOf(m_statistics) && time == timeOf(m_time) && time == timeOf(m_vector)) {
    Notify(TechnologyNotice::SolutionComplete);
  }
}

void CMarkonTechnology::DecodeDatumPayload(const QByteArray& payload) {
  // The payload is one RTCM 3 frame: preamble, 10-bit length, message and CRC. Only the message, as its length gives
  // it, goes to the decoder, and only when the CRC holds: read on into the CRC, a message short of a byte or three
  // would be taken with the CRC's bits as its last fields.
  constexpr qsizetype kFrameHeader = 3;
  constexpr qsizetype kCrcBytes = 3;
  constexpr unsigned kLengthHighBits = 0x03;
  if (payload.size() <= kFrameHeader + kCrcBytes) return;
  const auto byteAt = [&payload](qsizetype at) { return static_cast<std::uint8_t>(payload[at]); };
  // The upper six bits of the second byte are not part of the length. Bytes 0x01 and 0x2C give 256
  // + 44 = 300, so the whole payload must have 306 bytes.
  const qsizetype length = static_cast<qsizetype>((byteAt(1) & kLengthHighBits) << 8 | byteAt(2));
  if (byteAt(0) != CRtcm3Decoder::kPreamble || payload.size() != kFrameHeader + length + kCrcBytes) return;
  const qsizetype crcAt = kFrameHeader + length;
  const std::uint32_t crc = static_cast<std::uint32_t>(byteAt(crcAt)) << 16 |
                            static_cast<std::uint32_t>(byteAt(crcAt + 1)) << 8 | byteAt(crcAt + 2);
  if (ComputeCrc24q(QByteArrayView(payload).first(crcAt)) != crc) return;
  const QByteArrayView body = QByteArrayView(payload).sliced(kFrameHeader, length);
  const std::span message(reinterpret_cast<const std::uint8_t*>(body.data()), static_cast<std::size_t>(body.size()));
  DatumMessage decoded = DatumMessage::None;
  {
    const std::lock_guard lock(m_payloadLock);
    // The two results are also read by GetParameterValue on other threads, hence the lock around
    // the decoding.
    decoded = DecodeRtcmDatumMessage(message, m_datumParameters, m_datumResGrid);
  }
  // The notices go out after the lock is released, so that a listener may fetch the new
  // parameters, which takes the same lock.
  if (decoded == DatumMessage::Parameters) Notify(TechnologyNotice::DatumParameters);
  if (decoded == DatumMessage::ResidualGrid) Notify(TechnologyNotice::ResidualGrid);
}

// The link set-up and the periodic outputs.

rtkReceiverError CMarkonTechnology::StartOutputs() {
  // The receiver is asked for the port on each call. If the cable has moved to another port, the
  // first commands and the outputs, which are set for one port, have to be sent again.
  const int previous = m_controllerPort;
  if (const Error error = GetConnectedPort(m_controllerPort); error != Error::Ok) return error;
  if (m_controllerPort != previous) {
    m_initialised = false;
    m_outputsStarted = false;
  }
  if (!m_initialised) {
    // Handshaking is turned off before the other commands of the set-up go to this port.
    if (const Error error = DisableHandshake(m_controllerPort); error != Error::Ok) return error;
    if (const Error error = SendSetCommand("BEEP,ON,5"); error != Error::Ok) return error;
    if (const Error error = SendSetCommand("NPT,1,0"); error != Error::Ok) return error;
    unsigned tracked = 0;
    if (const Error error = GetSvTracking(tracked); error != Error::Ok) return error;
    // The receiver's present choice of systems becomes the one that SetupBase, SetupRover and
    // ResetToRover send back to it.
    m_trackingFlags = tracked;
  }
  const Error result = RestartPeriodicOutputs();
  // Set once all has succeeded. After a failure the next call repeats the first commands too.
  if (result == Error::Ok) m_initialised = true;
  return result;
}

rtkReceiverError CMarkonTechnology::DisableHandshake(int port) {
  if (!PortHasHandshake(port)) return Error::Ok;
  QString reply;
  if (const Error error = SendQuery("CTS," + PortLetter(port), "$PVTXR,CTS", reply); error != Error::Ok) return error;
  // The command goes out only if the reply says that the handshake is on, so a port already
  // without it costs one query.
  if (!reply.contains(u"ON")) return Error::Ok;
  return SendSetCommand(QStringLiteral("CTS,%1,OFF").arg(PortLetter(port)), kHandshakeTimeout);
}

rtkReceiverError CMarkonTechnology::RestartPeriodicOutputs() {
  bool fast = false;
  {
    const std::lock_guard lock(m_identity.Lock());
    // The outputs are addressed to the controller's port by its letter, and their rate depends on
    // the options, so both must be known.
    if (m_controllerPort == kNoPort || !m_identity.IsValid()) return Error::BadReply;
    // Five epochs a second need the F option and a port of at least 19200 baud. An unknown speed
    // has the code -1 and so gets the slower rate.
    fast = m_identity.HasOption('F') && m_controllerBaudCode >= kFastBaudCode;
  }
  if (m_outputsStarted) return Error::Ok;
  // Old outputs are cleared first, as the receiver may still stream sentences or rates from an
  // earlier connection.
  if (const Error error = StopPeriodicOutputs(); error != Error::Ok) return error;
  const auto period = fast ? kFastOutputPeriod : kOutputPeriod;
  // These four carry the epoch time that SolutionCompleteCheck compares, so they share one period.
  // Without any one of them no solution would ever be complete.
  for (const char* message : {"POS", "VEC", "GST", "ZDA"}) {
    if (const Error error = StartPeriodicOutput(message, period); error != Error::Ok) return error;
  }
  if (const Error error = StartPeriodicOutput("SAT", kSatellitePeriod); error != Error::Ok) return error;
  if (SupportsDds()) {
    if (const Error error = StartPeriodicOutput("DDS", kDifferentialPeriod); error != Error::Ok) return error;
  }
  // Set after the last output has been accepted. A failure halfway leaves it false, and the next
  // call begins again with the stop command.
  m_outputsStarted = true;
  return Error::Ok;
}

rtkReceiverError CMarkonTechnology::StartPeriodicOutput(const QString& message, std::chrono::milliseconds period) {
  // The position at the fast rate on port A becomes "NME,POS,A,ON,0.2".
  return SendSetCommand(
      QStringLiteral("NME,%1,%2,ON,%3").arg(message, PortLetter(m_controllerPort), PeriodText(period)));
}

rtkReceiverError CMarkonTechnology::StopPeriodicOutputs() {
  // Without a known port the command would carry an empty letter, so it is refused here.
  if (m_controllerPort == kNoPort || !PortIsOpen()) return Error::Failed;
  const Error result = SendSetCommand(QStringLiteral("NME,ALL,%1,OFF").arg(PortLetter(m_controllerPort)));
  // The flag is cleared only when the receiver has agreed. If it refused, the outputs are still
  // taken to be running.
  if (result == Error::Ok) m_outputsStarted = false;
  return result;
}

// Commands.

rtkReceiverError CMarkonTechnology::StartGgaOutput() {
  if (!m_ggaOutputWanted) return Error::Ok;
  const int port = GetGgaPort();
  // The sentence goes to an outside device, so the port is first set to the 9600 baud of the Satel
  // radio. A port that refuses the speed gets no output.
  int baudRate = kSatelBaudRate;
  int parity = 0;
  if (const Error error = SetPortBaudRate(port, baudRate, parity); error != Error::Ok) return error;
  return SendSetCommand(QStringLiteral("NME,GGA,%1,ON,1").arg(PortLetter(port)));
}

rtkReceiverError CMarkonTechnology::StopGgaOutput() {
  if (!m_ggaOutputWanted) return Error::Ok;
  return SendSetCommand(QStringLiteral("NME,GGA,%1,OFF").arg(PortLetter(GetGgaPort())));
}

rtkReceiverError CMarkonTechnology::SetGgaOutput(int receiverPort, bool on) {
  // Switching on asks for one sentence in ten seconds, against one a second in StartGgaOutput.
  // Switching off stops all sentences on that port, not just the GGA.
  if (receiverPort == kPortWithoutCommand) return Error::Ok;
  const QString letter = PortLetter(receiverPort);
  return SendSetCommand(on ? QStringLiteral("NME,GGA,%1,ON,10").arg(letter)
                           : QStringLiteral("NME,ALL,%1,OFF").arg(letter));
}

rtkReceiverError CMarkonTechnology::SetInternalRadioPower(bool on) {
  return SendSetCommand(on ? "RDP,ON" : "RDP,OFF", kRadioPowerTimeout);
}

rtkReceiverError CMarkonTechnology::GetPrnRange(System system, int& first, int& last) const {
  // The rows follow the order of System, as the words in SystemWord do.
  static constexpr std::array<std::pair<int, int>, 6> kRanges{
      {{1, 32}, {65, 96}, {129, 160}, {193, 202}, {97, 128}, {33, 64}}};
  if (!IsKnownSystem(system)) {
    // For an unknown system the range is empty: a loop from 0 to -1 does not run, even if the
    // caller ignores the error.
    first = 0;
    last = -1;
    return Error::NotSupported;
  }
  std::tie(first, last) = kRanges[static_cast<std::size_t>(system)];
  return Error::Ok;
}

rtkReceiverError CMarkonTechnology::SendAntennaHeights(const CAntenna& antenna) {
  // An antenna without a measured height has no height to send.
  if (!antenna.IsSet() || (!antenna.IsManual() && !antenna.HasMeasured())) return Error::Failed;
  double slant = 0;
  double radius = 0;
  double verticalOffset = 0;
  if (antenna.IsManual()) {
    // The height is already reduced, so slant and radius stay 0. A reduced height of 1.5 m gives
    // "ANT,0.0000,0.0000,1.5000,0.0,0.0".
    verticalOffset = antenna.ReducedHeight();
    if (!platform::IsSet(verticalOffset)) return Error::Failed;
  } else if (antenna.HasRadius()) {
    // A slant measurement is sent as measured, with the radius, and the receiver reduces it; what
    // is computed here is the vertical offset alone.
    radius = antenna.m_slantRadius;
    // The board takes the offset from the first mark of the antenna's entry, not from its phase centre.
    constexpr int kFirstMark = 0;
    CAntenna reference;
    reference.m_name = antenna.m_name;
    reference.m_measureToIndex = kFirstMark;
    // An antenna that the file does not know is reduced by its own vertical offset alone.
    const double referenceOffset = ReceiverLibrary().AntennaFile().LookupAntenna(reference) == Error::Ok &&
                                           platform::IsSet(reference.m_verticalOffset)
                                       ? reference.m_verticalOffset
                                       : 0;
    // An own offset of 0.035 and a reference offset of 0.010 leave 0.025, to which the file's
    // offset is added if there is one. Unset offsets count as 0, as the unset value itself would
    // ruin the sum.
    verticalOffset = (platform::IsSet(antenna.m_verticalOffset) ? antenna.m_verticalOffset : 0) - referenceOffset;
    if (platform::IsSet(antenna.m_fileOffset)) verticalOffset += antenna.m_fileOffset;
    slant = antenna.m_measuredHeight;
  } else {
    // With neither a radius nor a manual height the measurement is taken as vertical and sent
    // without a further offset.
    verticalOffset = antenna.m_measuredHeight;
  }
  return SendSetCommand(QString::asprintf("ANT,%.4f,%.4f,%.4f,0.0,0.0", slant, radius, verticalOffset));
}

rtkReceiverError CMarkonTechnology::SendOwnAntennaName(const CAntenna& antenna) {
  // The library's own word for a hand-entered antenna is not sent as an antenna name; UNKNOWN
  // takes its place.
  return SendSetCommand("ANP,OWN," + (antenna.m_name == u"Manual" ? QStringLiteral("UNKNOWN") : antenna.m_name));
}

rtkReceiverError CMarkonTechnology::SetAntenna(CAntenna antenna) {
  // The name goes first, and if the receiver refuses it no heights are sent.
  if (const Error error = SetAntennaName(antenna); error != Error::Ok) return error;
  return SendAntennaHeights(antenna);
}

// The reference height already holds the file's second offset; the phase centre lies its own offset above that.
double CMarkonTechnology::AntennaHeightApc(const CAntenna& antenna) const {
  const double reference = antenna.AntennaHeightReferencePc();
  // Checked before the addition, since an offset added to the unset value would no longer be
  // recognised as unset.
  if (!platform::IsSet(reference)) return kUnset;
  return reference + (platform::IsSet(antenna.m_phaseCentreOffset) ? antenna.m_phaseCentreOffset : 0);
}

double CMarkonTechnology::AntennaHeightBroadcastPc(const CAntenna& antenna) const {
  // The format's number is tested: 9 to 13 take the height of the phase centre, the others the
  // reference height without the phase centre's offset.
  const int format = static_cast<int>(m_roverCorrectionFormat.load());
  constexpr int kFirstRtcm = 9;
  constexpr int kLastRtcm = 13;
  return format >= kFirstRtcm && format <= kLastRtcm ? AntennaHeightApc(antenna) : antenna.AntennaHeightReferencePc();
}

double CMarkonTechnology::AntennaHeightRoverUsedPc(const CAntenna& antenna) const {
  return AntennaHeightBroadcastPc(antenna);
}

int CMarkonTechnology::GetMemoryLocation() {
  QString reply;
  if (SendQuery("MEM", "$PVTXR,MEM", reply) != Error::Ok) return 0;
  if (!RepliesWith(reply, u"$PVTXR", u"MEM")) return static_cast<int>(Error::BadReply);
  return reply.section(u',', 2, 2).toInt();
}

rtkReceiverError CMarkonTechnology::SetDynamics(int mode) {
  constexpr int kStatic = 1;
  constexpr int kAdaptive = 8;
  // Mode 0 sends "DYN,1"; each other mode sends "DYN,8", the same command that the set-ups use.
  return SendSetCommand(QStringLiteral("DYN,%1").arg(mode == 0 ? kStatic : kAdaptive));
}

rtkReceiverError CMarkonTechnology::SendBasePosition(double latitude, double longitude, double height) {
  // Angles come in radians and go out as a magnitude with a hemisphere letter: 48.5 degrees north
  // becomes "4830.0000000,N". A value of exactly 0 counts as north or east.
  return SendSetCommand(QString::asprintf("POS,%.7f,%s,%.7f,%s,%.4f", RadiansToDegMin(latitude),
                                          latitude >= 0 ? "N" : "S", RadiansToDegMin(longitude),
                                          longitude >= 0 ? "E" : "W", height));
}

rtkReceiverError CMarkonTechnology::ApplyConfidenceLevel() {
  static constexpr std::array kLevels{"95.0", "99.0", "99.9"};
  // SetBrandOptionValue stores the choice unchecked, so its range is tested here. A wrong one ends
  // SetupRover with NotSupported.
  if (m_confidenceChoice < 0 || m_confidenceChoice >= static_cast<int>(kLevels.size())) return Error::NotSupported;
  return SendSetCommand(QStringLiteral("CPD,AFP,%1").arg(kLevels[static_cast<std::size_t>(m_confidenceChoice)]));
}

// Satellite systems.

rtkReceiverError CMarkonTechnology::SetConstellationMode(unsigned systems) {
  // The mode depends on GLONASS alone. The other systems are switched one by one in
  // EnableConstellation.
  return SendSetCommand((systems & kGlonassBit) != 0 ? "GNS,CFG,4" : "GNS,CFG,2");
}

rtkReceiverError CMarkonTechnology::EnableConstellation(System system, bool on) {
  if (!IsKnownSystem(system)) return Error::NotSupported;
  return SendSetCommand(SystemWord(system) + (on ? ",ON" : ",OFF"));
}

rtkReceiverError CMarkonTechnology::IsConstellationEnabled(System system, bool& on) {
  if (!IsKnownSystem(system)) return Error::NotSupported;
  QString reply;
  if (const Error error = SendQuery(SystemWord(system), "$PVTXR," + SystemWord(system), reply); error != Error::Ok) {
    return error;
  }
  // Anything but exactly ON in the third field, a missing field included, counts as off.
  on = reply.section(u',', 2, 2) == u"ON";
  return Error::Ok;
}

// This order is also the order in which SetSvTracking switches the systems and GetSvTracking asks
// for them.
std::vector<CMarkonTechnology::System> CMarkonTechnology::SupportedSystems() const {
  std::vector<System> systems;
  const std::pair<System, bool> candidates[] = {{System::Gps, SupportsGps()},   {System::Glonass, SupportsGlonass()},
                                                {System::Sbas, SupportsSbas()}, {System::Galileo, SupportsGalileo()},
                                                {System::Qzss, SupportsQzss()}, {System::Beidou, SupportsBeidou()}};
  for (const auto& [system, supported] : candidates) {
    if (supported) systems.push_back(system);
  }
  return systems;
}

rtkReceiverError CMarkonTechnology::GetSupportedSvTracking(unsigned& mask) {
  // The identity is read first, as the checks for GLONASS and Galileo look at stored option
  // letters and would answer false without them.
  if (ReadIdentity() != Error::Ok) return Error::Failed;
  mask = 0;
  for (const System system : SupportedSystems()) mask |= SystemBit(system);
  return Error::Ok;
}

rtkReceiverError CMarkonTechnology::GetSvTracking(unsigned& mask) {
  if (ReadIdentity() != Error::Ok) return Error::Failed;
  unsigned tracked = 0;
  for (const System system : SupportedSystems()) {
    bool on = false;
    if (const Error error = IsConstellationEnabled(system, on); error != Error::Ok) return error;
    if (on) tracked |= SystemBit(system);
  }
  // The caller's mask is written at the very end, so an error at one system leaves no half-filled
  // mask behind.
  mask = tracked;
  return Error::Ok;
}

rtkReceiverError CMarkonTechnology::SetSvTracking(unsigned mask) {
  // GPS or GLONASS has to be among the systems, and GLONASS without GPS is accepted only from a
  // receiver that allows it. Both are tested before the first command, so a refused mask changes
  // nothing.
  if ((mask & (kGpsBit | kGlonassBit)) == 0) return Error::NotSupported;
  if ((mask & kGpsBit) == 0 && !AllowsTrackingWithoutGps()) return Error::NotSupported;
  if (const Error error = SetConstellationMode(mask); error != Error::Ok) return error;
  // Each supported system is sent its state, on or off, so that one left on from before is
  // switched off too. Bits of systems the receiver lacks send nothing.
  for (const System system : SupportedSystems()) {
    if (const Error error = EnableConstellation(system, (mask & SystemBit(system)) != 0); error != Error::Ok) {
      return error;
    }
  }
  // Remembered once all commands have succeeded, for the set-ups that follow.
  m_trackingFlags = mask;
  return Error::Ok;
}

rtkReceiverError CMarkonTechnology::GetDefaultSvTracking(unsigned& mask) {
  unsigned supported = 0;
  if (const Error error = GetSupportedSvTracking(supported); error != Error::Ok) return error;
  // Galileo, QZSS and BeiDou are left out of the default even where the receiver supports them.
  mask = supported & (kGpsBit | kGlonassBit | kSbasBit);
  return Error::Ok;
}

rtkReceiverError CMarkonTechnology::SetElevationCutoff(double degrees) {
  // The fraction is dropped, so 12.7 degrees is sent as 12, to both commands.
  const int whole = static_cast<int>(degrees);
  if (const Error error = SendSetCommand(QStringLiteral("PEM,%1").arg(whole)); error != Error::Ok) return error;
  return SendSetCommand(QStringLiteral("ELM,%1").arg(whole));
}

// Base and rover.

rtkReceiverError CMarkonTechnology::SetupBase(CorrectionFormat format, CRtkInputData& input) {
  const std::lock_guard lock(m_operationLock);
  // This state stays if a step fails, so a half-configured base is not reported as Base.
  m_setupState = SetupState::SettingUpBase;
  m_roverNetworkMode = RoverNetworkMode::SingleBase;
  // SetModemPort must have named the port for the corrections first, as the BAS command near the
  // end needs its letter.
  if (m_correctionOutputPort == kNoPort) return Error::NotSupported;
  const QString controllerLetter = PortLetter(m_controllerPort);
  // The steps are functions in a list, so that one loop sends them in order and ends at the first
  // error. The base's position and messages are sent before the receiver is told to be a base and
  // to send its corrections out.
  const std::function<Error()> steps[] = {
      [&] { return SendSetCommand("DYN,8"); },
      [&] { return SendSetCommand("CPD,FST,ON"); },
      [&] { return SetElevationCutoff(input.m_elevationCutoffDegrees); },
      [&] { return SetSvTracking(m_trackingFlags); },
      [&] { return SupportsLcsOutput() ? SendSetCommand("LCS,OUT,OFF," + controllerLetter) : Error::Ok; },
      [&] { return SendSetCommand("ANP,OUT,OFF"); },
      [&] { return SendSetCommand("ANR,ON"); },
      [&] { return SetAntenna(input.m_baseAntenna); },
      [&] {
        const LatLngHt& base = input.m_basePosition;
        return SendBasePosition(base.latitude, base.longitude, base.height);
      },
      [&] { return SendBaseMessages(format); },
      [&] { return SendSetCommand(QStringLiteral("STI,%1").arg(input.m_stationIndex < 0 ? 1 : input.m_stationIndex)); },
      [&] { return SendSetCommand(IsGlonassTracked() ? "CPD,MOD,BAS,0" : "CPD,MOD,BAS,1"); },
      [&] {
        return SendSetCommand(QStringLiteral("BAS,%1,%2").arg(PortLetter(m_correctionOutputPort), FormatWord(format)));
      },
      [&] { return SelectMemory(m_recordingMemory); },
  };
  // Nothing is undone after an error: the steps already sent stay in force.
  for (const auto& step : steps) {
    if (const Error error = step(); error != Error::Ok) return error;
  }
  m_setupState = SetupState::Base;
  return Error::Ok;
}

rtkReceiverError CMarkonTechnology::SendBaseMessages(CorrectionFormat format) {
  QStringList commands;
  // Taken from the systems being tracked, as GLONASS messages are added only while that system is
  // in use.
  const bool glonass = IsGlonassTracked();
  switch (format) {
    case CorrectionFormat::Qtr:
    case CorrectionFormat::QtrPlus:
      commands = {"QTR,TYP,1,10", "QTR,TYP,2,10", "QTR,TYP,0,1"};
      if (glonass) commands << "QTR,TYP,3,1";
      break;
    case CorrectionFormat::Rtcm23:
      // The lists for RTCM begin with a type that carries no rate; ResetToRover sends the same
      // commands to end the output.
      commands = {"RTC,TYP,0", "RTC,TYP,3,11", "RTC,TYP,18,3", "RTC,TYP,22,13"};
      break;
    case CorrectionFormat::Rtcm30:
    case CorrectionFormat::Rtcm31:
      commands = {"RTC,TYP,1000", "RTC,TYP,1004,1", "RTC,TYP,1006,11"};
      if (glonass) commands << "RTC,TYP,1012,1";
      commands << "RTC,TYP,1033,13";
      break;
    case CorrectionFormat::Velm:
      commands = {"RNX,TYP,4,1,10"};
      break;
    case CorrectionFormat::VelmCompact:
      commands = {"RNX,TYP,100,1,10"};
      break;
    case CorrectionFormat::VelmSuperCompact:
      commands = {"RNX,TYP,101,1,10"};
      break;
    default:
      // An unknown format is refused before anything is sent and ends SetupBase, unlike a single
      // message that the receiver refuses.
      return Error::NotSupported;
  }
  // A message the receiver refuses does not stop the base: the others still go out.
  for (const QString& command : commands) std::ignore = SendSetCommand(command);
  return Error::Ok;
}

rtkReceiverError CMarkonTechnology::SetupRover(CorrectionFormat format, CRtkInputData& input) {
  const std::lock_guard lock(m_operationLock);
  // Set before the steps run and kept if one fails. SendCorrectionData, which does not take
  // m_operationLock, therefore forwards corrections from here on.
  m_setupState = SetupState::Rover;
  m_roverNetworkMode = input.m_networkMode;
  // Has to be set before the reference is looked at: the hold time and the question whether an
  // antenna offset applies both depend on it.
  m_roverCorrectionFormat = format;
  const QString controllerLetter = PortLetter(m_controllerPort);
  const std::function<Error()> steps[] = {
      [&] {
        return SupportsLcsOutput()
                   ? SendSetCommand(QStringLiteral("LCS,OUT,%1,%2")
                                        .arg(input.m_outputLocalCoordinates ? "ON" : "OFF", controllerLetter))
                   : Error::Ok;
      },
      [&] { return ApplyConfidenceLevel(); },
      [&] {
        // What is known of an earlier base is forgotten before the differential count is reset, so
        // that the old reference cannot pass for the new one.
        ResetCachedData();
        return SupportsDifferentialReset() ? ResetDifferential() : Error::Ok;
      },
      [&] { return SendSetCommand("CPD,RST"); },
      [&] { return SendSetCommand("DYN,8"); },
      [&] { return SendSetCommand("CPD,FST,ON"); },
      [&] { return SetElevationCutoff(input.m_elevationCutoffDegrees); },
      [&] { return SetSvTracking(m_trackingFlags); },
      [&] { return SendSetCommand("CPD,VRS,0"); },
      [&] { return SetAntenna(input.m_collectionAntenna); },
      [&] { return SendSetCommand("ANR,OFF"); },
      [&] { return SendSetCommand("CPD,MOD,ROV"); },
      [&] { return StartGgaOutput(); },
      [&] { return SelectMemory(m_recordingMemory); },
      [&] { return SendBaseTypeCommands(); },
  };
  for (const auto& step : steps) {
    if (const Error error = step(); error != Error::Ok) return error;
  }
  constexpr int kNetworkBase = 2;
  constexpr int kSingleBase = 1;
  // Set after the steps, since ResetCachedData among them puts the base type back to -1.
  m_baseType = m_roverNetworkMode == RoverNetworkMode::Vrs ? kNetworkBase : kSingleBase;
  return Error::Ok;
}

rtkReceiverError CMarkonTechnology::SendBaseTypeCommands() {
  // No name means the automatic choice, for which one fixed command is sent. A named type sends
  // the commands that the base type file lists for it.
  if (m_baseTypeName.isEmpty()) return SendSetCommand("RCP,REF,,0");
  QStringList commands;
  if (ReceiverLibrary().BaseTypeFile().LoadBaseTypeCommands(m_baseTypeName, commands) != Error::Ok ||
      commands.isEmpty()) {
    framework::MessageBoxTextType(Format(LoadResourceString(kBaseTypeWithoutCommands), m_baseTypeName),
                                  framework::MessageStyle::Error);
    // The user has already seen a message, so the result is Cancelled rather than the error behind
    // it.
    return Error::Cancelled;
  }
  for (const QString& command : commands) {
    // Unlike the messages of a base, one refused command ends the list here and with it the set-up
    // of the rover.
    if (SendSetCommand(command.trimmed()) != Error::Ok) {
      framework::MessageBoxTextType(Format(LoadResourceString(kBaseTypeCommandFailed), command.trimmed()),
                                    framework::MessageStyle::Error);
      return Error::Cancelled;
    }
  }
  return Error::Ok;
}

void CMarkonTechnology::ResetCachedData() {
  for (CMarkonData* record :
       std::initializer_list<CMarkonData*>{&m_referencePosition, &m_referenceAntenna, &m_antenna}) {
    // The differential record is not among these: its count is still needed for the mark that
    // ResetDifferential takes.
    const std::lock_guard lock(record->Lock());
    record->Reset();
  }
  {
    const std::lock_guard lock(m_referenceLock);
    m_baseType = -1;
    m_referenceStationId.clear();
  }
  m_referenceAccepted = false;
  // Unset rather than 0: IsReferenceComplete then holds the reference back until its offset has
  // really been found.
  m_referenceOffset = kUnset;
  m_referenceChangeTick = 0;
}

rtkReceiverError CMarkonTechnology::ResetToRover() {
  const std::lock_guard lock(m_operationLock);
  QString reply;
  if (const Error error = SendQuery("CPD,MOD", "$PVTXR,CPD,MOD", reply); error != Error::Ok) return error;
  // The outputs of a base are ended only if the receiver says that it is one; a rover skips the
  // whole list.
  if (reply.contains(u"BAS")) {
    for (const char* command : {"RNX,TYP,0", "RTC,TYP,0", "RTC,TYP,1000", "QTR,TYP,0,0", "QTR,TYP,1,0", "QTR,TYP,2,0",
                                "QTR,TYP,3,0", "CPD,MOD,ROV"}) {
      // Each is tried in turn, as a base refuses the outputs it lacks; the steps below report a receiver that is gone.
      std::ignore = SendSetCommand(command);
    }
  }
  if (const Error error = SetInternalRadioPower(false); error != Error::Ok) return error;
  if (const Error error = StopGgaOutput(); error != Error::Ok) return error;
  if (const Error error = SetSvTracking(m_trackingFlags); error != Error::Ok) return error;
  if (SupportsLcsOutput()) {
    if (const Error error = SendSetCommand("LCS,OUT,OFF," + PortLetter(m_controllerPort)); error != Error::Ok) {
      return error;
    }
  }
  // Reached only when the steps above have succeeded. Otherwise the former state stays, and the
  // call can be repeated.
  m_setupState = SetupState::Neither;
  m_roverNetworkMode = RoverNetworkMode::SingleBase;
  return Error::Ok;
}

rtkReceiverError CMarkonTechnology::ResetKalmanFilter() {
  // Whatever went wrong is reported as Busy, so the caller cannot tell a refusal from a lost
  // connection.
  return SendSetCommand("CPD,RST") == Error::Ok ? Error::Ok : Error::Busy;
}

// Occupations and recording.

rtkReceiverError CMarkonTechnology::StartDataCollection(CRtkInputData& input) {
  constexpr int kStaticDynamics = 0;
  constexpr int kStopAndGo = 1;
  // While recording, the occupation is written to the receiver's file with its name and
  // description. Without recording the receiver is only told that it stands still, and the
  // occupation exists in this object alone.
  if (GetStatusFlag(TechnologyStatus::Logging)) {
    // In stop-and-go the receiver was moving until now. For a static recording StartLogging has
    // already sent this command.
    if (m_recordingMode == kStopAndGo) {
      if (const Error error = SetDynamics(kStaticDynamics); error != Error::Ok) return error;
    }
    if (const Error error = SetAntenna(input.m_collectionAntenna); error != Error::Ok) return error;
    if (const Error error = SendSetCommand(
            QStringLiteral("OCC,0,0,%1,%2").arg(OccupationText(input.m_siteName), OccupationText(input.m_description)));
        error != Error::Ok) {
      return error;
    }
  } else if (const Error error = SetDynamics(kStaticDynamics); error != Error::Ok) {
    return error;
  }
  m_occupying = true;
  // RefreshRecordingStatus counts the epochs from this tick, so it is set once the receiver has
  // accepted the occupation.
  m_occupationStart = framework::GetTickCountNoWrap();
  return Error::Ok;
}

rtkReceiverError CMarkonTechnology::StopDataCollection(CRtkInputData& /*input*/) {
  constexpr int kStopAndGo = 1;
  if (GetStatusFlag(TechnologyStatus::Logging)) {
    // In stop-and-go the occupation is closed and the receiver is taken to move again while the
    // recording goes on. In the other modes nothing is sent, as the occupation ends with the
    // recording.
    if (m_recordingMode == kStopAndGo) {
      if (const Error error = SendSetCommand("OCC,0,1"); error != Error::Ok) return error;
      if (const Error error = SendSetCommand("DYN,8"); error != Error::Ok) return error;
    }
  } else if (const Error error = SendSetCommand("DYN,8"); error != Error::Ok) {
    return error;
  }
  m_occupying = false;
  m_occupationStart = 0;
  return Error::Ok;
}

rtkReceiverError CMarkonTechnology::StartLogging(CRtkInputData& input) {
  constexpr int kStatic = 0;
  if (const Error error = SelectMemory(m_recordingMemory); error != Error::Ok) return error;
  if (const Error error = SendSetCommand(QStringLiteral("DRI,%1").arg(input.m_loggingIntervalSeconds));
      error != Error::Ok) {
    return error;
  }
  // Gives the receiver a second between the new interval and the commands that follow.
  platform::Clock::Sleep(kRecordingPause);
  m_recordingMode = static_cast<int>(input.m_collectionMode);
  if (m_recordingMode == kStatic) {
    if (const Error error = SetDynamics(0); error != Error::Ok) return error;
  }
  if (const Error error = SendSetCommand("REC,Y"); error != Error::Ok) return error;
  // The occupation starts after REC,Y, because StartDataCollection asks whether the receiver
  // records and sends the point's name only if it does. In the other modes the caller starts
  // occupations itself.
  if (m_recordingMode == kStatic) return StartDataCollection(input);
  return Error::Ok;
}

rtkReceiverError CMarkonTechnology::StopLogging() {
  constexpr int kStopAndGo = 1;
  if (m_recordingMode == kStopAndGo) {
    QString reply;
    if (const Error error = SendQuery("OCC", "$PVTXR,OCC", reply); error != Error::Ok) return error;
    if (!RepliesWith(reply, u"$PVTXR", u"OCC")) return Error::BadReply;
    // A state of 0 means that an occupation is still open. It is closed first, so that the
    // recording does not end in the middle of a point.
    if (reply.section(u',', 3, 3).toInt() == 0) {
      CRtkInputData input;
      // The empty input is enough, as StopDataCollection does not read it. Its failure does not
      // keep the recording from being stopped.
      std::ignore = StopDataCollection(input);
    }
  }
  return SendSetCommand("REC,N");
}

QString CMarkonTechnology::FormatEpochCounter(int /*first*/, int epochs, bool /*flag*/) {
  constexpr int kSecondsPerMinute = 60;
  {
    const std::lock_guard lock(m_recordingStatus.Lock());
    // An interval of 0 is what a reset record holds, so it does not replace the last one known.
    if (m_recordingStatus.m_interval != 0) g_lastRecordingInterval = m_recordingStatus.m_interval;
  }
  const int seconds = static_cast<int>(std::lround(epochs * g_lastRecordingInterval.load()));
  // 25 epochs at an interval of 5 seconds are 125 seconds and give "2:05". Minutes are not carried
  // into hours, so 75 minutes show as "75:00".
  return QString::asprintf("%d:%02d", seconds / kSecondsPerMinute, seconds % kSecondsPerMinute);
}

QString CMarkonTechnology::EpochCounterTag(bool flag) const {
  return LoadResourceString(flag ? kEpochsTag : kTimeTag);
}

// Data links.

int CMarkonTechnology::SetModemPort(int receiverPort) {
  // Nothing is sent yet; SetupBase uses the port later for the corrections.
  m_correctionOutputPort = receiverPort;
  return receiverPort;
}

rtkReceiverError CMarkonTechnology::GetModemList(std::vector<int>& types) {
  types.clear();
  return Error::Ok;
}

QString CMarkonTechnology::GetModemName(int modemType) const {
  const ModemRow& row = FindModem(modemType);
  // An empty name marks a type that the table does not know.
  return row.nameText == 0 ? QString() : LoadResourceString(TextId{static_cast<unsigned>(row.nameText)});
}

int CMarkonTechnology::GetModemConnectionKind(int modemType) const {
  return FindModem(modemType).connectionKind;
}

rtkReceiverError CMarkonTechnology::GetDefaultModemPortSettings(int modemType, int& port, int& baudRate, int& parity) {
  const ModemRow& row = FindModem(modemType);
  port = row.defaultPort == kControllerPort ? m_controllerPort : row.defaultPort;
  // Where the row gives no speed, the caller's speed and parity are left untouched, so they must
  // hold something sensible before the call.
  if (row.defaultSpeed) {
    baudRate = modemType == kSatelRadio ? kSatelBaudRate : kModemBaudRate;
    parity = 0;
  }
  return Error::Ok;
}

rtkReceiverError CMarkonTechnology::GetModemPortSettings(int modemType, int& port, int& baudRate, int& parity) {
  const ModemRow& row = FindModem(modemType);
  if (row.port == kControllerPort) {
    port = m_controllerPort;
    // A modem on the controller's port shares its speed, so the settings come from the open
    // connection. Without a provider they stay as the caller had them.
    if (framework::CComProvider* provider = m_link.GetProvider()) {
      const CComSettings settings = provider->GetSettings();
      baudRate = settings.baudRate;
      parity = static_cast<int>(settings.parity);
    }
    return Error::Ok;
  }
  port = row.port;
  if (row.speed) {
    baudRate = kModemBaudRate;
    parity = 0;
  }
  return Error::Ok;
}

rtkReceiverError CMarkonTechnology::SendModemCommand(const QString& command, QString& reply) {
  const std::lock_guard lock(m_operationLock);
  // The commands stay locked until the further reply has come, so that no other command is sent in
  // between whose answer could be taken for it.
  const auto commandLock = m_link.LockCommands();
  // The part before the first comma is cut off: "$PVTXS,MDM,INI" leaves "MDM,INI". What does not
  // begin with "$PVTXS," is sent as a query, and its reply is handed back.
  const QString body = command.section(u',', 1);
  if (!command.startsWith(u"$PVTXS,")) return SendQuery(body, {}, reply, kModemQueryTimeout);
  if (const Error error = SendSetCommand(body, kModemCommandTimeout); error != Error::Ok) return error;
  struct FurtherReply {
    bool wanted;
    std::chrono::milliseconds timeout;
    const char* success;
    Error failure;
  };
  // Loading a mount point table and choosing a mount point are each answered twice: first the
  // command is acknowledged, then the caster's result follows. Turning the mount point off has no
  // second answer.
  const bool ntripCommand = command.startsWith(u"$PVTXS,NTR,LOD") ||
                            (command.startsWith(u"$PVTXS,NTR,MTP") && !command.startsWith(u"$PVTXS,NTR,MTP,OFF"));
  const FurtherReply further = ntripCommand
                                   ? FurtherReply{true, kNtripReplyTimeout, "$PVTXR,NTR,OK", Error::CasterCommandFailed}
                               : command.startsWith(u"$PVTXS,MDM,INI")
                                   ? FurtherReply{true, kModemInitialisationTimeout, "MDM,INI,OK", Error::NoModemAnswer}
                                   : FurtherReply{false, {}, nullptr, Error::Ok};
  // After such a set command the caller's reply text is left as it was.
  if (!further.wanted) return Error::Ok;
  if (const Error error = m_link.WaitForReply({}, reply, further.timeout); error != Error::Ok) return error;
  // An answer that lacks the success text becomes the error of its kind, and the text itself stays
  // in reply for the caller.
  return reply.contains(QLatin1String(further.success)) ? Error::Ok : further.failure;
}

rtkReceiverError CMarkonTechnology::SendCorrectionData(CCorrectionDataBlock block) {
  if (!PortIsOpen() || m_setupState != SetupState::Rover) return Error::Failed;
  const int kind = static_cast<int>(block.m_format);
  constexpr int kFilteredByteAt = 2;
  // The size is tested before the third byte is looked at. Until GetReceiverInfo has read the
  // firmware its number is 0 after StartCommunication, and the frame is held back then as well.
  if (m_firmware < kFrameFilterFirmware && (kind == 1 || kind == 2) && block.m_count > kFilteredByteAt &&
      block.m_data[kFilteredByteAt] == kFilteredFrameByte) {
    // Ok rather than an error, as leaving this frame out is intended and the stream should go on.
    return Error::Ok;
  }
  // Keeps the length within the block's buffer, whatever count the caller has set.
  const int count = std::clamp(block.m_count, 0, CCorrectionDataBlock::kCapacity);
  QByteArray frame("$PVTXR,VST,");
  // The length goes out as two bytes, high byte first: 300 bytes give 0x01 and 0x2C. The data may
  // hold any byte, so the length, not the line end, tells where it stops.
  frame.append(static_cast<char>(count >> 8)).append(static_cast<char>(count & 0xFF));
  frame.append(reinterpret_cast<const char*>(block.m_data.data()), count);
  frame.append("\r\n");
  return m_link.WriteRaw(frame);
}

// Kept settings.

QString CMarkonTechnology::GetCacheData(int index) const {
  // Index 0 is the name of the base type, the one setting kept this way. Other indexes read as
  // empty text and are ignored when set.
  return index == 0 ? m_baseTypeName : QString();
}

void CMarkonTechnology::SetCacheData(int index, const QString& text) {
  if (index == 0) m_baseTypeName = text;
}

// The brand options.

namespace {

// The values are the option indexes that callers use, and kBrandOptionNames follows the same
// order. A new option needs an entry there and a higher count.
enum class BrandOption { RecordingMemory = 0, GgaOutput = 1, ConfidenceLevel = 2, BaseType = 3 };
constexpr int kBrandOptionCount = 4;
constexpr std::array kBrandOptionNames{TextId{1589}, TextId{1578}, TextId{1596}, TextId{6131}};
constexpr TextId kGgaOff{1207};
constexpr TextId kGgaOn{1206};
constexpr TextId kAutomaticBaseType{6135};
// The user picks an index from this list, and ApplyConfidenceLevel sends the entry with that index
// from its own list, so the two must stay alike.
constexpr std::array kConfidenceLevels{"95.0", "99.0", "99.9"};
constexpr int kDefaultConfidence = 1;

}  // namespace

int CMarkonTechnology::GetBrandOptionCount() const {
  return HasBrandOptions() ? kBrandOptionCount : 0;
}

QString CMarkonTechnology::GetBrandOptionName(int index) const {
  if (!HasBrandOptions() || index < 0 || index >= kBrandOptionCount) return {};
  return LoadResourceString(kBrandOptionNames[static_cast<std::size_t>(index)]);
}

void CMarkonTechnology::GetBrandOptionChoices(int index, QStringList& choices) const {
  // Cleared first, so an unknown index or a receiver without options gives an empty list.
  choices.clear();
  if (!HasBrandOptions()) return;
  switch (static_cast<BrandOption>(index)) {
    case BrandOption::RecordingMemory:
      choices = MemoryChoices();
      return;
    case BrandOption::GgaOutput:
      choices = {LoadResourceString(kGgaOff), LoadResourceString(kGgaOn)};
      return;
    case BrandOption::ConfidenceLevel:
      for (const char* level : kConfidenceLevels) choices.append(QString::fromLatin1(level));
      return;
    case BrandOption::BaseType:
      choices =
          QStringList{LoadResourceString(kAutomaticBaseType)} + ReceiverLibrary().BaseTypeFile().LoadBaseTypeList();
      return;
  }
}

int CMarkonTechnology::GetBrandOptionValue(int index) const {
  if (!HasBrandOptions()) return static_cast<int>(Error::NotSupported);
  switch (static_cast<BrandOption>(index)) {
    case BrandOption::RecordingMemory:
      return MemoryChoice();
    case BrandOption::GgaOutput:
      return m_ggaOutputWanted ? 1 : 0;
    case BrandOption::ConfidenceLevel:
      return m_confidenceChoice;
    case BrandOption::BaseType:
      return BaseTypeIndex();
  }
  return 0;
}

int CMarkonTechnology::GetBrandOptionDefault(int index) const {
  // The confidence level starts at index 1, "99.0"; the other options start with their first
  // choice.
  return HasBrandOptions() && static_cast<BrandOption>(index) == BrandOption::ConfidenceLevel ? kDefaultConfidence : 0;
}

void CMarkonTechnology::SetBrandOptionValue(int index, int value) {
  if (!HasBrandOptions()) return;
  switch (static_cast<BrandOption>(index)) {
    case BrandOption::RecordingMemory:
      // A choice without a memory of its own falls back to the internal memory. The receiver hears
      // of it at the next SelectMemory, in a set-up or when recording starts.
      m_recordingMemory = MemoryOfChoice(value).value_or(kInternalMemory);
      return;
    case BrandOption::GgaOutput:
      // Only remembered here; StartGgaOutput sends the command during the next set-up of a rover.
      m_ggaOutputWanted = value == 1;
      return;
    case BrandOption::ConfidenceLevel:
      m_confidenceChoice = value;
      return;
    case BrandOption::BaseType:
      SetBaseTypeIndex(value);
      return;
  }
}

int CMarkonTechnology::BaseTypeIndex() const {
  if (m_baseTypeName.isEmpty()) return 0;
  return ReceiverLibrary().BaseTypeFile().FindBaseTypeIndex(m_baseTypeName);
}

void CMarkonTechnology::SetBaseTypeIndex(int index) {
  // The name is kept rather than the index, so the choice still holds when the file's order
  // changes.
  m_baseTypeName = index == 0 ? QString() : ReceiverLibrary().BaseTypeFile().GetBaseTypeName(index);
}

// The terminal.

rtkReceiverError CMarkonTechnology::ToggleTerminalMode(bool on) {
  // Lines left from an earlier terminal session are dropped in both directions of the switch.
  m_link.ClearTerminalLines();
  if (on) {
    // The outputs are stopped first, so that streamed sentences do not flood the terminal. The
    // mode is switched on even if that fails, and the failure is returned.
    const Error result = StopPeriodicOutputs();
    m_link.SetTerminalMode(true);
    return result;
  }
  m_link.SetTerminalMode(false);
  // The outputs start again only if the stop had succeeded; otherwise m_outputsStarted is still
  // set and nothing is sent.
  return RestartPeriodicOutputs();
}

QString CMarkonTechnology::TerminalWindow_Receive(std::uint32_t milliseconds) {
  // Keeps commands of other threads from being sent while the terminal waits for its line.
  const auto commandLock = m_link.LockCommands();
  const platform::Deadline deadline{std::chrono::milliseconds(milliseconds)};
  do {
    if (std::optional<QString> line = m_link.TakeTerminalLine()) {
      // Empty lines are skipped without a pause; the short sleep is for an empty queue alone. As
      // the loop tests its limit last, a wait of 0 ms still fetches a line that is already there.
      if (!line->isEmpty()) return *line;
    } else {
      platform::Clock::Sleep(1ms);
    }
  } while (!deadline.HasPassed());
  return {};
}

// Status and parameters.

bool CMarkonTechnology::GetStatusFlag(TechnologyStatus which) {
  // The lock is taken again by callers that already hold it, as in GetParameter, so it must be a
  // recursive one.
  const std::lock_guard lock(m_operationLock);
  switch (which) {
    case TechnologyStatus::Logging: {
      // A failed query reads as not recording, so the occupation methods then act as if there were
      // no file.
      if (RefreshRecordingStatus() != Error::Ok) return false;
      const std::lock_guard recordLock(m_recordingStatus.Lock());
      return m_recordingStatus.m_recording;
    }
    case TechnologyStatus::Occupying:
      // This is what this object has started, while the occupation in the recording status is what
      // the receiver reports.
      return m_occupying;
    case TechnologyStatus::DataArriving:
      return true;
    case TechnologyStatus::ExternalAntenna:
      return IsA2DReady();
    default:
      return false;
  }
}

void CMarkonTechnology::ResetStatusRecord() {
  const std::lock_guard lock(m_status.Lock());
  m_status.Reset();
}

rtkReceiverError CMarkonTechnology::RefreshStatus() {
  const std::lock_guard lock(m_status.Lock());
  // The status is read on demand and serves for its 30 seconds, so asking for battery and memory
  // together costs one round of queries.
  if (m_status.IsFresh()) return Error::Ok;
  m_status.Reset();
  m_status.m_powerStatus = GetPowerStatus();
  m_status.m_freeMemory = GetFreeMemory(m_recordingMemory);
  // One unknown value is enough to leave the record unfilled, so the next call asks for both
  // again.
  if (m_status.m_powerStatus == kUnknownStatus || m_status.m_freeMemory == kUnknownStatus) return Error::NoFreshData;
  m_status.MarkFilled();
  return Error::Ok;
}

rtkReceiverError CMarkonTechnology::RefreshRecordingStatus() {
  const std::lock_guard lock(m_recordingStatus.Lock());
  // The record stays fresh for a second, so that the several recording values asked for together
  // share one round of three queries.
  if (m_recordingStatus.IsFresh()) return Error::Ok;
  m_recordingStatus.Reset();
  QString reply;
  if (const Error error = SendQuery("REC", "$PVTXR,REC", reply); error != Error::Ok) return error;
  if (!RepliesWith(reply, u"$PVTXR", u"REC")) return Error::BadReply;
  const QString recording = reply.section(u',', 2, 2);
  // Both Y and R count as recording.
  m_recordingStatus.m_recording = recording == u"Y" || recording == u"R";
  if (const Error error = SendQuery("OCC", "$PVTXR,OCC", reply); error != Error::Ok) return error;
  if (!RepliesWith(reply, u"$PVTXR", u"OCC")) return Error::BadReply;
  // The state is 0 while an occupation runs: a state that is no number is no status, where it read as 0. The name is
  // shown as the logging file's.
  using Limits = std::numeric_limits<int>;
  const platform::NumberReading<std::int64_t> state =
      platform::ReadIntegerNumber(reply.section(u',', 3, 3), Limits::min(), Limits::max());
  const QString occupation = reply.section(u',', 4, 4);
  if (!state || !platform::IsPlainLine(occupation)) return Error::BadReply;
  m_recordingStatus.m_occupying = *state == 0;
  m_recordingStatus.m_occupationName = occupation;
  if (const Error error = SendQuery("DRI", "$PVTXR,DRI", reply); error != Error::Ok) return error;
  if (!RepliesWith(reply, u"$PVTXR", u"DRI")) return Error::BadReply;
  // An interval left empty is none; a damaged one is no status, as a sliver of a second would give any count.
  const QString intervalField = reply.section(u',', 2, 2);
  const std::optional<double> interval =
      intervalField.trimmed().isEmpty() ? std::optional(0.0) : platform::ReadWholeDouble(intervalField);
  if (!interval || *interval < 0) return Error::BadReply;
  m_recordingStatus.m_interval = *interval;
  constexpr std::uint32_t kMillisecondsPerSecond = 1000;
  // Counted from the start that StartDataCollection noted. Without an occupation that start is 0
  // and the count means nothing, so Key::LoggedEpochs gives 0 then.
  const std::uint32_t seconds = (framework::GetTickCountNoWrap() - m_occupationStart) / kMillisecondsPerSecond;
  // 125 seconds at an interval of 5 are 25 epochs; with no interval each second counts as one. The
  // limit below keeps a huge quotient within what an int can hold.
  const double epochs = *interval > 0 ? seconds / *interval : seconds;
  m_recordingStatus.m_epochCount = static_cast<int>(std::min(epochs, double{std::numeric_limits<int>::max()}));
  m_recordingStatus.MarkFilled();
  return Error::Ok;
}

bool CMarkonTechnology::HasCurrentCorrections() const {
  const std::lock_guard lock(m_position.Lock());
  // An age from 0 to 10 seconds counts as current, both ends included. The position itself must be
  // fresh too, or the last age would look young forever.
  return m_position.IsFresh() && m_position.m_correctionAge >= 0 && m_position.m_correctionAge <= kCorrectionAgeLimit;
}

std::optional<CRtkParameter> CMarkonTechnology::CreateBaseline() const {
  const std::lock_guard lock(m_vector.Lock());
  // The vector's lock is held to the end, so that the components and their deviations come from
  // the same sentence.
  if (!m_vector.IsFresh()) return std::nullopt;
  CBaseLineRecord baseline;
  const auto& c = m_vector.m_components;
  const auto& d = m_vector.m_deviations;
  const auto& r = m_vector.m_correlations;
  baseline.m_delta = {c[0], c[1], c[2]};
  // A deviation below 0 or a correlation beyond one is none, and a term of the covariance from a value that is none
  // is none, where it was stored as the square of the unset value.
  const auto deviation = [&d](std::size_t axis) {
    return platform::IsSet(d[axis]) && d[axis] >= 0 ? std::optional(d[axis]) : std::nullopt;
  };
  const auto variance = [&](std::size_t axis) {
    const std::optional<double> sigma = deviation(axis);
    return sigma ? *sigma * *sigma : kUnset;
  };
  const auto covariance = [&](std::size_t correlation, std::size_t first, std::size_t second) {
    const std::optional<double> one = deviation(first);
    const std::optional<double> other = deviation(second);
    const bool correlated = platform::IsSet(r[correlation]) && std::abs(r[correlation]) <= 1;
    // Deviations of 0.02 and 0.03 with a correlation of 0.5 give 0.0003.
    return one && other && correlated ? r[correlation] * *one * *other : kUnset;
  };
  // The three variances come first, then the covariances of axes 0 and 1, 0 and 2, 1 and 2. The
  // correlations are taken to be in that same order of pairs.
  baseline.m_covariance = {variance(0),         variance(1),         variance(2),
                           covariance(0, 0, 1), covariance(1, 0, 2), covariance(2, 1, 2)};
  double rms = kUnset;
  {
    const std::lock_guard statisticsLock(m_statistics.Lock());
    rms = m_statistics.m_rms;
  }
  const std::lock_guard positionLock(m_position.Lock());
  constexpr int kScaleField = 15;
  const double dilution = m_position.Extra(kScaleField);
  // The scalar is a ratio of a residual and a dilution: without the statistics, or with a residual below 0 or a
  // dilution of 0 or below, it has no value, and the vector keeps the scalar of one rather than one stored with it
  // that weights it wrongly or divides by nothing.
  if (platform::IsSet(rms) && rms >= 0 && std::isfinite(rms) && dilution > 0 && std::isfinite(dilution)) {
    // An rms of 1.2 and a dilution of 2.4 give a factor of 0.5.
    baseline.m_varianceFactor = rms / dilution;
  }
  return baseline;
}

std::optional<CRtkParameter> CMarkonTechnology::GetParameterValue(RtkParameters key) {
  using Key = RtkParameters;
  if (!PortIsOpen()) return std::nullopt;
  // The record is checked and read under one lock, so it cannot be replaced in between. A record
  // that is not fresh gives no value instead of an old one.
  const auto fromPosition = [&](auto read) -> std::optional<CRtkParameter> {
    const std::lock_guard lock(m_position.Lock());
    if (!m_position.IsFresh()) return std::nullopt;
    return read(m_position);
  };
  const auto fromStatistics = [&](auto read) -> std::optional<CRtkParameter> {
    const std::lock_guard lock(m_statistics.Lock());
    if (!m_statistics.IsFresh()) return std::nullopt;
    return read(m_statistics);
  };
  const auto fromRecording = [&](auto read) -> std::optional<CRtkParameter> {
    // The recording state is not streamed, so this asks the receiver first, unless the record is
    // still fresh.
    if (RefreshRecordingStatus() != Error::Ok) return std::nullopt;
    const std::lock_guard lock(m_recordingStatus.Lock());
    return read(m_recordingStatus);
  };
  switch (key) {
    case Key::GpsTime: {
      const std::lock_guard lock(m_time.Lock());
      if (!m_time.IsFresh()) return std::nullopt;
      return m_time.GetGpsTime();
    }
    case Key::TimeStamp:
      return fromPosition([](const CMarkonPOS& p) { return CRtkParameter(p.GetFillTick()); });
    case Key::Position:
      return fromPosition([](const CMarkonPOS& p) { return CRtkParameter(p.GetPosition()); });
    case Key::DriverValue:
      return 0;
    case Key::SolutionType:
      return fromPosition([](const CMarkonPOS& p) { return CRtkParameter(p.GetSolutionType()); });
    case Key::Hdop:
      return fromPosition([](const CMarkonPOS& p) { return CRtkParameter(p.Extra(16)); });
    case Key::Vdop:
      return fromPosition([](const CMarkonPOS& p) { return CRtkParameter(p.Extra(17)); });
    case Key::Pdop:
      return fromPosition([](const CMarkonPOS& p) { return CRtkParameter(p.Extra(15)); });
    case Key::HorizontalPrecision:
      return fromStatistics([](const CMarkonGST& s) {
        // Both deviations or none: the square of one below 0, or of none, would pass for a precision.
        const bool measured = platform::IsSet(s.m_latitudeDeviation) && s.m_latitudeDeviation >= 0 &&
                              platform::IsSet(s.m_longitudeDeviation) && s.m_longitudeDeviation >= 0;
        // Deviations of 0.03 and 0.04 m give a precision of 0.05 m.
        return CRtkParameter(measured ? std::hypot(s.m_latitudeDeviation, s.m_longitudeDeviation) : kUnset);
      });
    case Key::VerticalPrecision:
      return fromStatistics([](const CMarkonGST& s) { return CRtkParameter(s.m_heightDeviation); });
    case Key::SatellitesUsed:
      return fromPosition([](const CMarkonPOS& p) { return CRtkParameter(p.m_satellitesUsed); });
    case Key::SatellitesTracked: {
      const std::lock_guard lock(m_satellites.Lock());
      if (!m_satellites.IsFresh()) return std::nullopt;
      return m_satellites.m_count;
    }
    case Key::Satellites: {
      int used = 0;
      {
        const std::lock_guard lock(m_position.Lock());
        // The count is copied and the position's lock released before the satellites' lock is
        // taken, so the two are never held together here.
        used = std::max(m_position.m_satellitesUsed, 0);
      }
      const std::lock_guard lock(m_satellites.Lock());
      if (!m_satellites.IsFresh()) return std::nullopt;
      CRtkSvOutputData satellites;
      satellites.m_satellites = m_satellites.m_satellites;
      satellites.m_satelliteCount = std::max(m_satellites.m_count, 0);
      satellites.m_satellitesUsed = used;
      satellites.m_error = m_satellites.IsValid() ? Error::Ok : Error::Failed;
      return satellites;
    }
    case Key::BasePosition: {
      // Both tests are needed: CheckReference may return Ok while a new reference is still waiting
      // to be accepted.
      if (CheckReference() != Error::Ok || !m_referenceAccepted) return std::nullopt;
      const std::lock_guard lock(m_referencePosition.Lock());
      return m_referencePosition.GetPosition();
    }
    case Key::BaseAntenna: {
      if (CheckReference() != Error::Ok || !m_referenceAccepted) return std::nullopt;
      const std::lock_guard lock(m_referenceAntenna.Lock());
      CAntenna antenna = m_referenceAntenna.GetAntenna();
      // Works on a copy. Added to the record itself, the offset would be counted again on each
      // call. An accepted reference has passed IsReferenceComplete, so its offset had been found.
      antenna.m_measuredHeight += m_referenceOffset;
      return antenna;
    }
    case Key::BaseName: {
      // As the position and the antenna: the name of a reference whose report is refused is not given beside none.
      if (CheckReference() != Error::Ok || !m_referenceAccepted) return std::nullopt;
      const std::lock_guard lock(m_referenceLock);
      return m_referenceStationId;
    }
    case Key::BaseType:
      return m_baseType.load();
    case Key::Baseline:
      return CreateBaseline();
    case Key::ReceiverMode:
      return static_cast<int>(m_setupState.load());
    case Key::Battery:
      if (RefreshStatus() != Error::Ok) return std::nullopt;
      return m_status.m_powerStatus;
    case Key::FreeMemory:
      if (RefreshStatus() != Error::Ok) return std::nullopt;
      return m_status.m_freeMemory;
    case Key::LinkQuality:
      // The link quality is all or nothing: 100 with current corrections, else 0.
      return HasCurrentCorrections() ? 100 : 0;
    case Key::CorrectionAge:
      if (!HasCurrentCorrections()) return std::nullopt;
      return fromPosition([](const CMarkonPOS& p) { return CRtkParameter(p.m_correctionAge); });
    case Key::ReceivingCorrections:
      return HasCurrentCorrections();
    case Key::Logging:
      return fromRecording([](const CMarkonPostProcessing& r) { return CRtkParameter(r.m_recording); });
    case Key::EpochCountValid:
      return fromRecording([](const CMarkonPostProcessing& r) { return CRtkParameter(r.m_occupying); });
    case Key::LoggingInterval:
      return fromRecording([](const CMarkonPostProcessing& r) { return CRtkParameter(r.m_interval); });
    case Key::LoggedEpochs: {
      const std::optional<CRtkParameter> epochs = fromRecording(
          [](const CMarkonPostProcessing& r) { return CRtkParameter(r.m_occupying ? r.m_epochCount : 0); });
      // A failed query gives a count of 0 here, where the other recording values are withheld.
      return epochs ? epochs : CRtkParameter(0);
    }
    case Key::LoggingFile:
      return fromRecording([](const CMarkonPostProcessing& r) { return CRtkParameter(r.m_occupationName); });
    case Key::CorrectionFormat:
      if (!HasCurrentCorrections()) return std::nullopt;
      return static_cast<int>(m_roverCorrectionFormat.load());
    case Key::Storable: {
      constexpr rtkReceiverCaps kChecksA2D{48};
      // Only receivers with this capability have to be ready before a point may be stored; for the
      // others the answer is true without a question.
      return GetCaps(kChecksA2D) != 0 ? IsA2DReady() : true;
    }
    case Key::DatumParameters: {
      const std::lock_guard lock(m_payloadLock);
      if (!m_datumParameters.IsValid()) return std::nullopt;
      return m_datumParameters;
    }
    case Key::DatumResidualGrid: {
      const std::lock_guard lock(m_payloadLock);
      if (!m_datumResGrid.IsValid()) return std::nullopt;
      return m_datumResGrid;
    }
    default:
      return std::nullopt;
  }
}

rtkReceiverError CMarkonTechnology::GetParameter(RtkParameters key, CRtkParameterContainer& value) {
  // Cleared before anything can fail, so the caller does not find the value of an earlier call.
  value.SetParam(std::nullopt);
  if (!PortIsOpen()) return Error::Failed;
  const std::lock_guard lock(m_operationLock);
  std::optional<CRtkParameter> parameter = GetParameterValue(key);
  if (!parameter) return Error::Failed;
  value.SetParam(std::move(parameter));
  return Error::Ok;
}

rtkReceiverError CMarkonTechnology::GetParameters(const CRtkParameterList& keys, CRtkParameterBlock& block) {
  if (!PortIsOpen()) return Error::Failed;
  // One lock for the whole list, so no set-up or other locked operation comes between two of its
  // values. The reading thread may still bring new sentences in between.
  const std::lock_guard lock(m_operationLock);
  block.InitData();
  for (const RtkParameters key : keys) {
    // A value that is not available is left out and does not fail the call, so the caller must
    // look for each key in the block.
    if (std::optional<CRtkParameter> parameter = GetParameterValue(key)) block.AddParameter(key, std::move(*parameter));
  }
  return Error::Ok;
}

}  // namespace rtk
