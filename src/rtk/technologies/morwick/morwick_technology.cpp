/*
 * Drives a receiver board over a packet link: it sends settings and questions, keeps the replies
 * in records with a lifetime, and turns the board's streamed output into parameter values.
 * Questions go through Ensure methods that ask again once their record is out of date. The stream
 * arrives on the link's reading thread, where OnOutput joins pages and DecodeOutput fills the
 * records under their locks, then raises the epoch counter by which GetParameters and
 * ComputePrecision notice new data. Identity and options have to be read before most setup calls,
 * since ports, formats and message layouts are chosen from them. Corrections, modem bytes and file
 * copies share the same link.
 */
#include "rtk/technologies/morwick/morwick_technology.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <QDateTime>

#include "framework/comm/com_provider.h"
#include "framework/files/file_operations.h"
#include "framework/system/main_window.h"
#include "framework/system/tick_count.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "platform/files/file.h"
#include "platform/files/paths.h"
#include "platform/system/clock.h"
#include "platform/text/control_characters.h"
#include "platform/unset.h"
#include "rtk/decoders/datum_decoding.h"
#include "rtk/earth_centred.h"
#include "rtk/library/receiver_messages.h"
#include "rtk/rtk.h"

namespace rtk {
namespace {

using namespace std::chrono_literals;

// Packet types of requests and their replies.
constexpr std::uint8_t kSerialQuery = 6;
constexpr std::uint8_t kSerialReply = 7;
// Type 50 is used for two things, told apart by the body: ResetKalmanFilter and
// CancelNvqQuickStart begin it with 1, while EnsureRtkStatus begins it with the page wanted, 2 or
// 3.
constexpr std::uint8_t kResetCommand = 50;
constexpr std::uint8_t kRtkStatusQuery = 50;
constexpr std::uint8_t kRtkStatusReply = 51;
constexpr std::uint8_t kBaseStation = 66;
constexpr std::uint8_t kPortSettings = 72;
constexpr std::uint8_t kPortFunction = 73;
constexpr std::uint8_t kOptionsQuery = 74;
constexpr std::uint8_t kOptionsReply = 75;
constexpr std::uint8_t kRtcmSetup = 78;
constexpr std::uint8_t kElevationMask = 79;
constexpr std::uint8_t kQtrSetup = 82;
constexpr std::uint8_t kSvEnable = 84;
constexpr std::uint8_t kSvEnableReply = 85;
constexpr std::uint8_t kReset = 88;
// Type 100 is sent to set up outputs and also received: kDataLoggerReply has the same number and
// comes in answer to a packet of type 101.
constexpr std::uint8_t kAppFile = 100;
constexpr std::uint8_t kIdentityReply = 110;
constexpr std::uint8_t kIdentityQuery = 111;
constexpr std::uint8_t kFileDelete = 160;
constexpr std::uint8_t kSurveyStart = 1;
constexpr std::uint8_t kSurveyStop = 2;
constexpr std::uint8_t kPointInfo = 3;
constexpr std::uint8_t kSurveyStopAlternate = 36;
constexpr std::uint8_t kLoggingSession = 76;
constexpr std::uint8_t kDataLoggerReply = 100;
constexpr std::uint8_t kDataLoggerQuery = 101;
constexpr std::uint8_t kSurveyStatus = 122;
constexpr std::uint8_t kDirectoryQuery = 156;
constexpr std::uint8_t kFileBlock = 150;
constexpr auto kLoggingRun = "DEFAULT";
constexpr std::uint8_t kFileUndelete = 161;

// Port function kinds.
constexpr std::uint8_t kRoverRtcmPort = 5;
constexpr std::uint8_t kBaseRtcmPort = 8;
constexpr std::uint8_t kBaseQtrPort = 22;
constexpr std::uint8_t kRoverQtrPort = 23;
constexpr std::uint8_t kGgaFunction = 26;
constexpr std::uint16_t kGgaRate = 8;
// Output record kinds: every output of a port, and one output record.
constexpr std::uint8_t kAllOutputs = 255;
constexpr std::uint8_t kOutputRecordKind = 10;

// Takes the place of a station index that the message field cannot hold. The limit differs by
// format, so SetupBase tests the index separately for each field.
constexpr int kDefaultStationId = 29;
constexpr int kLastQtrStationId = 31;
constexpr std::uint8_t kResetAllModes = 255;
constexpr auto kResetSettle = 15000ms;
// Counted from the end of kResetSettle, so a board that stays silent after a reset is given up
// after about 45 seconds in all.
constexpr auto kResetAnswerLimit = 30000ms;
constexpr auto kAppFileRetryLimit = 1500ms;
constexpr auto kAppFileRetryPause = 200ms;
constexpr auto kDataArrivingLimit = 10000ms;
constexpr auto kBreakTime = 250ms;
constexpr auto kProbeLimit = 4999ms;
constexpr auto kProbePause = 100ms;
constexpr std::uint32_t kCorrectionLinkMs = 5000;
constexpr double kMaximumCorrectionAge = 9.99;
constexpr double kFreshCorrectionAge = 4;
constexpr qsizetype kPassThroughCapacity = 2048;
// Bytes in front of the payload of a pass-through packet. WriteModemData puts the same number
// there: two ports, the data mark and a zero.
constexpr int kPassThroughHeader = 4;
/// The second version text from which deleted files can no longer be restored.
constexpr auto kUndeleteLastVersion = "00380";
// Versions are compared as text, which gives the order of the numbers only because they have the
// same width and leading zeros: "00460" sorts before "00481". An empty version sorts before both
// and so counts as the oldest firmware.
constexpr auto kNewSvEnableVersion = "00460";
constexpr auto kPagedSatellitesVersion = "00481";

constexpr std::array kBaudRates{110, 300, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200};
constexpr std::array kParities{0, 1, 2};

// Output record numbers and their rate codes for the streaming outputs.
struct StreamedRecord {
  std::uint8_t record;
  std::uint8_t rate;
};
// The first entry, record 0 at rate 0, is the same one that StopStreamingOutputs sends alone. The
// satellite record is not listed because its number depends on the firmware and options;
// StartStreamingOutputs adds it together with record 38.
constexpr std::array kStreamedRecords{StreamedRecord{0, 0},  StreamedRecord{1, 2}, StreamedRecord{2, 2},
                                      StreamedRecord{6, 2},  StreamedRecord{9, 2}, StreamedRecord{11, 2},
                                      StreamedRecord{12, 2}, StreamedRecord{37, 5}};
constexpr std::uint8_t kSatelliteRate = 5;
constexpr StreamedRecord kPositionType{38, 2};

// Type numbers above 254 do not fit beside the marker 255, so 300 goes out as 255 and the real
// number follows in a word of its own, which AppendLongAntennaType adds.
std::uint8_t AntennaTypeByte(const CAntenna& antenna) {
  constexpr int kLongType = 255;
  return static_cast<std::uint8_t>(std::min(antenna.m_typeIndex, kLongType));
}

// Adds the word only when AntennaTypeByte gave the marker 255, so the packet is two bytes longer
// for type 255 and up. It has to come after the fields that belong to the fixed part of the
// message.
void AppendLongAntennaType(CKpatPacket& packet, const CAntenna& antenna) {
  constexpr int kLastShortType = 254;
  if (antenna.m_typeIndex > kLastShortType) packet.AppendU16(static_cast<std::uint16_t>(antenna.m_typeIndex));
}

// Tests a range of enumerators, so it depends on the QTR formats standing together in the enum
// with Qtr first and SQtrX last.
bool IsQtr(CorrectionFormat format) {
  return format >= CorrectionFormat::Qtr && format <= CorrectionFormat::SQtrX;
}

double Degrees(double radians) {
  return radians * 180 / std::numbers::pi;
}

}  // namespace

// The callback captures this and is called on the link's reading thread, so the object has to stay
// where it is for as long as the link runs.
CMorwickTechnology::CMorwickTechnology() : m_link([this](const CKpatPacket& packet) { OnOutput(packet); }) {}

// The link is stopped before any member is destroyed, because its callback writes to the records
// and takes the locks held in this object.
CMorwickTechnology::~CMorwickTechnology() {
  m_link.Stop();
}

// Capabilities.

bool CMorwickTechnology::HasFeature(TechnologyFeature feature) const {
  switch (feature) {
    case TechnologyFeature::FirstSwitch:
    case TechnologyFeature::SecondSwitch:
    case TechnologyFeature::StopAndGo:
    case TechnologyFeature::MorwickCore:
    case TechnologyFeature::ReceiverTimesOccupation:
      return true;
    case TechnologyFeature::Glonass:
      return m_options.HasGlonass();
    case TechnologyFeature::FileUndelete:
      // Compared as text: "00379" still offers the restoring of files, "00380" does not. While the
      // serial record has not been read the version is empty, sorts first and counts as old
      // firmware.
      return m_serial.m_versions[1] < QString(kUndeleteLastVersion);
    default:
      return false;
  }
}

void CMorwickTechnology::GetSetupTypeList(std::vector<rtkSetupType>& types) const {
  types = {rtkSetupType::Base, rtkSetupType::NetworkRover, rtkSetupType::CorrectionServiceRover, rtkSetupType{6}};
}

// A type outside the board's own setup list gets an empty name, even if BoardSetupTypeName would
// know one for it.
QString CMorwickTechnology::GetSetupTypeName(rtkSetupType type) const {
  std::vector<rtkSetupType> types;
  GetSetupTypeList(types);
  return std::ranges::find(types, type) == types.end() ? QString() : BoardSetupTypeName(type);
}

// The two plain QTR formats are offered whatever the board says. The rest follow the feature mask,
// which UpdateFeatureMask builds from the options or SetCacheData restores, so the list is as
// recent as that mask. Nvq is not listed, although GetCompatibleCorrectionFormat accepts it when
// its bit is there.
void CMorwickTechnology::GetCorrectionFormatList(std::vector<CorrectionFormat>& formats) const {
  formats = {CorrectionFormat::Qtr, CorrectionFormat::QtrPlus};
  if (HasFeatureBits(kQtrx | kQtrx2)) formats.push_back(CorrectionFormat::QtrX);
  if (HasFeatureBits(kSqtrx | kSqtrx2)) formats.push_back(CorrectionFormat::SQtrX);
  if (HasFeatureBits(kRtcm2 | kRtcm3)) {
    formats.insert(formats.end(), {CorrectionFormat::Rtcm21, CorrectionFormat::Rtcm22, CorrectionFormat::Rtcm23,
                                   CorrectionFormat::Rtcm30});
  }
  if (HasFeatureBits(kRtcm32)) formats.push_back(CorrectionFormat::Rtcm32);
}

// Gives back the wanted format or Unset; it does not look for a substitute. The RTCM formats up to
// 3.1 are matched as a range of enumerators and so depend on their order, while 3.2 has a case and
// a feature bit of its own.
CorrectionFormat CMorwickTechnology::GetCompatibleCorrectionFormat(CorrectionFormat wanted) const {
  const bool usable = [&] {
    switch (wanted) {
      case CorrectionFormat::Qtr:
      case CorrectionFormat::QtrPlus:
        return true;
      case CorrectionFormat::QtrX:
        return HasFeatureBits(kQtrx | kQtrx2);
      case CorrectionFormat::SQtrX:
        return HasFeatureBits(kSqtrx | kSqtrx2);
      case CorrectionFormat::Rtcm32:
        return HasFeatureBits(kRtcm32);
      case CorrectionFormat::Nvq:
        return HasFeatureBits(kNvq);
      default:
        return wanted >= CorrectionFormat::Rtcm21 && wanted <= CorrectionFormat::Rtcm31 &&
               HasFeatureBits(kRtcm2 | kRtcm3);
    }
  }();
  return usable ? wanted : CorrectionFormat::Unset;
}

// Link kinds 0 to 4 carry every format that the board supports except RTCM 3.2, which is refused
// at once. Kind 5 carries just the RTCM 3 formats and needs the board's link option too: QTR on
// kind 2 passes, QTR on kind 5 does not, and RTCM 3.1 on kind 5 depends on the option. Other kinds
// are refused.
bool CMorwickTechnology::IsCorrectionFormatUsable(CorrectionFormat format, int linkKind) const {
  constexpr int kLastPlainLink = 4;
  constexpr int kRtcm3Link = 5;
  const CorrectionFormat compatible = GetCompatibleCorrectionFormat(format);
  if (compatible == CorrectionFormat::Unset || compatible == CorrectionFormat::Rtcm32) return false;
  if (linkKind >= 0 && linkKind <= kLastPlainLink) return true;
  if (linkKind != kRtcm3Link) return false;
  const bool rtcm3 = format == CorrectionFormat::Rtcm30 || format == CorrectionFormat::Rtcm31Network ||
                     format == CorrectionFormat::Rtcm31 || format == CorrectionFormat::Rtcm32;
  return rtcm3 && m_options.HasLink5Option();
}

void CMorwickTechnology::GetBaudRateList(std::vector<int>& baudRates, std::vector<int>& parities) const {
  baudRates.assign(kBaudRates.begin(), kBaudRates.end());
  parities.assign(kParities.begin(), kParities.end());
}

void CMorwickTechnology::GetPortNameList(QStringList& names) const {
  names = {"COM1", "COM2", "COM3", "COM4"};
}

// Gives the board's own satellite numbers, which SetSvEnabled needs for older firmware. GLONASS
// has 24 of them, 52 to 75. For other systems the range is empty, first above last, so that a loop
// over it does nothing even if the error is ignored.
rtkReceiverError CMorwickTechnology::GetReceiverPrnRange(rtkSvSystem system, int& first, int& last) const {
  constexpr int kGpsFirst = 1;
  constexpr int kGpsLast = 32;
  constexpr int kGlonassFirst = 52;
  constexpr int kGlonassLast = 75;
  if (system == rtkSvSystem::Gps) {
    first = kGpsFirst;
    last = kGpsLast;
    return rtkReceiverError::Ok;
  }
  if (system == rtkSvSystem{1}) {
    first = kGlonassFirst;
    last = kGlonassLast;
    return rtkReceiverError::Ok;
  }
  first = 0;
  last = -1;
  return rtkReceiverError::NotSupported;
}

TechnologyModel CMorwickTechnology::GetModelFromProductName(const QString& name) {
  // Trailing spaces are taken off, so "Meridia 25  " is still recognised. Apart from that the name
  // has to match exactly, case included, and an unknown name gives None rather than an error.
  QString trimmed = name;
  while (trimmed.endsWith(' ')) trimmed.chop(1);
  if (trimmed == u"Meridia 25") return TechnologyModel::Meridia25;
  if (trimmed == u"Meridia 50" || trimmed == u"Meridia 50-MPU") return TechnologyModel::Meridia50;
  if (trimmed == u"MK700-MPU" || trimmed == u"Markon700-MPU") return TechnologyModel::Markon700;
  return TechnologyModel::None;
}

// Data modems.

int CMorwickTechnology::SetModemPort(int receiverPort) {
  // The port is kept one above the caller's index, the same form that GetIdentityPort returns.
  // SwitchModemPort and RestoreModemPort compare the two directly and would misjudge which port is
  // shared if one of them were changed.
  m_dataPort = static_cast<std::uint8_t>(receiverPort + 1);
  return receiverPort + 1;
}

rtkReceiverError CMorwickTechnology::SwitchPassThrough(bool on) {
  if (m_dataPort == kNoPort) return rtkReceiverError::NotSupported;
  // The switch byte runs against the flag: 0 opens the pass-through and 1 closes it.
  constexpr std::uint8_t kPassThroughOn = 0;
  constexpr std::uint8_t kPassThroughOff = 1;
  CKpatPacket packet(KpatLink::kPassThroughType);
  packet.AppendByte(static_cast<std::uint8_t>(GetIdentityPort()));
  packet.AppendByte(m_dataPort);
  packet.AppendByte(on ? kPassThroughOn : kPassThroughOff);
  packet.AppendByte(0);
  const rtkReceiverError error = Command(packet);
  // The state changes only once the board has acknowledged, so after a failed command
  // GetStatusFlag still reports what the board is really doing.
  if (error == rtkReceiverError::Ok) m_passThrough = on;
  return error;
}

// The lock is needed because OnOutput appends to the buffer from the reading thread.
void CMorwickTechnology::FlushModemData() {
  const std::lock_guard lock(m_passThroughLock);
  m_passThroughData.clear();
}

// Waits for exactly size bytes, with one time limit for the whole read and not for each piece. On
// NoFreshData the bytes that did come are already in the buffer, count tells how many, and they
// are gone from the queue. A size of 0 succeeds without waiting.
rtkReceiverError CMorwickTechnology::ReadModemData(std::uint8_t* buffer, std::uint32_t size, std::uint32_t& count) {
  count = 0;
  const platform::Deadline deadline(std::chrono::milliseconds(m_passThroughTimeout.load()));
  while (count < size) {
    if (deadline.HasPassed()) return rtkReceiverError::NoFreshData;
    {
      const std::lock_guard lock(m_passThroughLock);
      // Takes no more than is still wanted: with 10 bytes asked for and 4 waiting, 4 are taken,
      // and the next pass takes at most 6. What is left stays in the queue for the next read.
      const auto taken = static_cast<std::uint32_t>(std::min<qsizetype>(m_passThroughData.size(), size - count));
      std::copy_n(m_passThroughData.constData(), taken, buffer + count);
      m_passThroughData.remove(0, taken);
      count += taken;
      if (taken != 0) continue;
    }
    // Sleeps with the lock released, so that the reading thread can append meanwhile. A pass that
    // found data skips the sleep and looks again at once.
    platform::Clock::Sleep(1ms);
  }
  return rtkReceiverError::Ok;
}

// The four lead bytes are the controller's port, the data port, the data mark and a zero. The
// block goes out as one packet and is not split as SendWrappedCorrections does it, so the caller
// has to keep count small enough for one packet together with the lead.
rtkReceiverError CMorwickTechnology::WriteModemData(const std::uint8_t* bytes, int count) {
  if (m_dataPort == kNoPort) return rtkReceiverError::NotSupported;
  constexpr std::uint8_t kData = 4;
  CKpatPacket packet(KpatLink::kPassThroughType);
  packet.AppendByte(static_cast<std::uint8_t>(GetIdentityPort()));
  packet.AppendByte(m_dataPort);
  packet.AppendByte(kData);
  packet.AppendByte(0);
  packet.AppendBytes(QByteArrayView(reinterpret_cast<const char*>(bytes), count));
  return Command(packet);
}

// A board without the port output function has no GGA output to switch off, so a rover that sends no GGA is set up
// all the same; only asking for the output it cannot give is refused.
rtkReceiverError CMorwickTechnology::SetGgaOutput(int receiverPort, bool on) {
  // The options decide only when they have been read. Without them the command is sent and the
  // board's own answer is returned.
  if (m_options.IsValid() && !m_options.HasPortOutput()) {
    return on ? rtkReceiverError::NotSupported : rtkReceiverError::Ok;
  }
  return SetPortFunction(receiverPort, on, kGgaFunction, kGgaRate);
}

rtkReceiverError CMorwickTechnology::GetModemList(std::vector<int>& types) {
  types = {0};
  return rtkReceiverError::Ok;
}

QString CMorwickTechnology::GetModemName(int modemType) const {
  struct Name {
    int type;
    TextId text;
  };
  // Several modem types share a text, such as 1 and 5, or 39 and 44, so a name cannot be turned
  // back into a type. A type missing here has an empty name.
  static constexpr std::array kNames{
      Name{0, TextId{1050}},  Name{1, TextId{1430}},  Name{5, TextId{1430}},  Name{18, TextId{1379}},
      Name{19, TextId{1378}}, Name{23, TextId{1462}}, Name{29, TextId{1451}}, Name{37, TextId{1532}},
      Name{38, TextId{1465}}, Name{39, TextId{1577}}, Name{40, TextId{1573}}, Name{44, TextId{1577}},
      Name{65, TextId{1621}}, Name{66, TextId{1622}}, Name{67, TextId{1682}}, Name{68, TextId{1693}},
  };
  const auto* found = std::ranges::find(kNames, modemType, &Name::type);
  return found == kNames.end() ? QString() : LoadResourceString(found->text);
}

int CMorwickTechnology::GetModemConnectionKind(int modemType) const {
  switch (modemType) {
    case 5:
    case 18:
    case 23:
    case 67:
      return 2;
    case 19:
    case 29:
      return 68;
    case 40:
      return 8;
    case 68:
      return 34;
    default:
      return 3;
  }
}

rtkReceiverError CMorwickTechnology::GetDefaultModemPortSettings(int modemType, int& port, int& baudRate, int& parity) {
  parity = 0;
  // These two types use the fast line on port 1. The others get 38400, with port 3 for types 5, 39
  // and 44 and port 1 for the rest, types unknown to GetModemName included.
  if (modemType == 14 || modemType == 29) {
    port = 1;
    baudRate = 115200;
    return rtkReceiverError::Ok;
  }
  port = modemType == 5 || modemType == 39 || modemType == 44 ? 3 : 1;
  baudRate = 38400;
  return rtkReceiverError::Ok;
}

int CMorwickTechnology::GetDefaultModem(rtkSetupType setupType) const {
  if (setupType == rtkSetupType::NetworkRover) return 19;
  if (setupType == rtkSetupType::NetworkBase) return 40;
  return 0;
}

// Records.

rtkReceiverError CMorwickTechnology::EnsureIdentity() {
  // The lock is held across the question, so a second caller waits and then finds the fresh record
  // instead of asking again. The other Ensure methods work the same way. The record is cleared
  // before asking, so a failed question does not leave an old identity behind.
  const std::lock_guard lock(m_identity.Lock());
  if (m_identity.IsCurrent()) return rtkReceiverError::Ok;
  m_identity.Clear();
  CKpatPacket request(kIdentityQuery);
  CKpatPacket reply;
  if (const rtkReceiverError error = Query(request, kIdentityReply, reply); error != rtkReceiverError::Ok) return error;
  return m_identity.Parse(reply.Data());
}

// Port numbers in most commands count from one, while m_port holds the number that OutputRecord
// takes as it is. Before an identity has been read m_port is -1 and the result is 0, so
// EnsureIdentity has to have succeeded first.
int CMorwickTechnology::GetIdentityPort() const {
  return m_identity.m_port + 1;
}

// Reads up to three option pages and then rebuilds the feature mask. If a page fails the record
// stays unmarked, and the next call starts again from the first page.
rtkReceiverError CMorwickTechnology::EnsureOptions() {
  {
    const std::lock_guard lock(m_options.Lock());
    if (!m_options.IsCurrent()) {
      m_options.Clear();
      for (int page = 0; page < CRetopt::kPageCount; ++page) {
        // The pages have to be read in order: a bit of page 0 tells whether page 1 exists, and a
        // byte of page 1 whether page 2 does. Both tests look at the raw bytes and not at IsValid,
        // which is still false at this point.
        if (page == 1 && !m_options.HasPage1()) break;
        if (page == 2 && !m_options.HasPage2()) break;
        CKpatPacket request(kOptionsQuery);
        // Page 0 is asked for with an empty body; the page number is added for the later pages
        // alone.
        if (page != 0) request.AppendByte(static_cast<std::uint8_t>(page));
        CKpatPacket reply;
        if (const rtkReceiverError error = Query(request, kOptionsReply, reply); error != rtkReceiverError::Ok) {
          return error;
        }
        if (const rtkReceiverError error = m_options.ParsePage(page, reply.Data()); error != rtkReceiverError::Ok) {
          return error;
        }
      }
      // Marked once, after the last page, so that options with a page missing do not count as
      // received.
      m_options.MarkReceived();
    }
  }
  // Runs on every successful call, also when the record was still current, so a mask restored by
  // SetCacheData is replaced as soon as the board's options are known.
  UpdateFeatureMask();
  return rtkReceiverError::Ok;
}

// The record is a parameter so that Reset can poll the board with one of its own and leave
// m_serial alone. Parsing reports no error here: any reply of the right type counts as success.
rtkReceiverError CMorwickTechnology::QuerySerial(CRserial& record) {
  record.Clear();
  CKpatPacket request(kSerialQuery);
  CKpatPacket reply;
  if (const rtkReceiverError error = Query(request, kSerialReply, reply); error != rtkReceiverError::Ok) return error;
  record.Parse(reply.Data());
  return rtkReceiverError::Ok;
}

rtkReceiverError CMorwickTechnology::EnsureSerial() {
  const std::lock_guard lock(m_serial.Lock());
  return m_serial.IsCurrent() ? rtkReceiverError::Ok : QuerySerial(m_serial);
}

// Reads status pages 2 and 3 when the record is out of date, then works out link quality,
// correction age and freshness. The second part runs on every call, because the link quality also
// depends on the present tick and not just on the record.
rtkReceiverError CMorwickTechnology::EnsureRtkStatus() {
  const std::lock_guard lock(m_rtkStatus.Lock());
  if (!m_rtkStatus.IsCurrent()) {
    m_rtkStatus.Clear();
    for (const std::uint8_t page : {2, 3}) {
      CKpatPacket request(kRtkStatusQuery);
      request.AppendByte(page);
      request.AppendByte(0);
      CKpatPacket reply;
      if (const rtkReceiverError error = Query(request, kRtkStatusReply, reply); error != rtkReceiverError::Ok) {
        return error;
      }
      if (const rtkReceiverError error = m_rtkStatus.ParsePage(page, reply.Data()); error != rtkReceiverError::Ok) {
        return error;
      }
    }
    // The record becomes current only with both pages in it, since the state and the time of
    // status are read from it together.
    m_rtkStatus.MarkReceived();
  }
  const std::uint32_t now = framework::GetTickCountNoWrap();
  // While corrections arrive the age is taken as one second, and the board's status time is
  // remembered as the starting point for the age once they stop.
  if (m_rtkStatus.IsReceivingCorrections()) {
    m_linkQuality = 100;
    m_correctionsFresh = true;
    m_correctionAge = 1.0;
    m_lastCorrectionTime = m_rtkStatus.m_statusTime;
  } else {
    // Without corrections at the board, 50 means that the handheld itself sent some less than five
    // seconds ago, and 0 that it did not. StartCommunication sets the sent tick to 0, so before
    // the first block the difference is the whole tick count.
    m_linkQuality = now - m_lastCorrectionSentTick >= kCorrectionLinkMs ? 0 : 50;
    // Milliseconds since the last status with corrections, in seconds, plus the one second that
    // counts as the age then. Last at 100000 and now 102500 gives 3.5, which is fresh; 104000
    // gives 5.0, which is not. The result is capped at 9.99, so a long gap or a missing starting
    // point reads as 9.99.
    m_correctionAge = std::min((m_rtkStatus.m_statusTime - m_lastCorrectionTime) / 1000.0 + 1, kMaximumCorrectionAge);
    m_correctionsFresh = m_correctionAge <= kFreshCorrectionAge;
  }
  return rtkReceiverError::Ok;
}

// Turns option bits into the mask that the correction format methods test. Options that are not
// valid leave the mask at 0.
void CMorwickTechnology::UpdateFeatureMask() {
  m_featureMask = 0;
  const CRetopt& o = m_options;
  if (!o.IsValid()) return;
  std::uint32_t mask = 0;
  // These two bits come from the bytes that HasRtcmOutput and HasRtcmInput read. The format
  // methods ask for both bits in one test.
  if (o.Byte(0, 22) != 0) mask |= kRtcm2;
  if (o.Byte(0, 20) != 0) mask |= kRtcm3;
  if (o.Bit(0, 45, 1)) mask |= 0x10;
  if (o.Bit(0, 45, 5)) mask |= 0x20;
  if (o.Bit(0, 45, 6)) mask |= 0x40;
  if (o.Bit(0, 21, 6)) mask |= kRtcm32;
  if (o.HasPage1()) {
    const std::uint32_t word = o.OptionWord();
    const auto bit = [word](int n) { return (word >> n & 1) != 0; };
    // Bits 15 and 28 are read as a pair, and so are 16 and 25. The first bit of a pair, when set,
    // rules out both formats; when it is clear, the second chooses between QTRx and sQTRx. With
    // bit 28 alone set in the word the result is kSqtrx and kQtrx2.
    if (!bit(15) && !bit(28)) mask |= kQtrx;
    if (!bit(16) && !bit(25)) mask |= kQtrx2;
    if (!bit(15) && bit(28)) mask |= kSqtrx;
    if (!bit(16) && bit(25)) mask |= kSqtrx2;
    if (o.HasNvq()) mask |= kNvq;
  }
  m_featureMask = mask;
}

// The three groups share no bits, so adding them is the same as combining them: a board with all
// three gives 0x42 + 0x09 + 0x14 = 0x5F. Options that have not been read give 0, which looks the
// same as a board with none of them.
unsigned CMorwickTechnology::GetOptionsMask() const {
  const std::lock_guard lock(m_options.Lock());
  if (!m_options.IsValid()) return 0;
  unsigned mask = 0;
  if (m_options.HasBaseCorrections()) mask += 0x42;
  if (m_options.HasRoverCorrections()) mask += 0x09;
  if (m_options.HasLogging()) mask += 0x14;
  return mask;
}

// Entry 0 is the feature mask as decimal text, which SetCacheData reads back. Other indexes give
// an empty text and are ignored when set.
QString CMorwickTechnology::GetCacheData(int index) const {
  return index == 0 ? QString::number(m_featureMask) : QString();
}

void CMorwickTechnology::SetCacheData(int index, const QString& text) {
  if (index != 0) return;
  bool number = false;
  const unsigned value = text.toUInt(&number);
  // Text that is no unsigned number gives 0 and not the mask held before.
  m_featureMask = number ? value : 0;
}

// Outputs.

QByteArray CMorwickTechnology::OutputRecord(std::uint8_t kind, int port, std::uint8_t rate, std::uint8_t subKind) {
  // Builds one seven-byte output record. The length byte counts the five bytes after it, so kind
  // 10, port 0, rate 2 and record 1 give 07 05 0A 00 02 00 01. Mind the order of the arguments:
  // the rate stands before the record number. The port is the identity's own number, without the
  // one that GetIdentityPort adds.
  constexpr std::uint8_t kRecordType = 7;
  constexpr std::uint8_t kRecordLength = 5;
  const std::array<char, 7> bytes{static_cast<char>(kRecordType), static_cast<char>(kRecordLength),
                                  static_cast<char>(kind),        static_cast<char>(port),
                                  static_cast<char>(rate),        0,
                                  static_cast<char>(subKind)};
  return QByteArray(bytes.data(), bytes.size());
}

// Sends the records in a single packet and tries again for 1.5 seconds, whatever the error was,
// pausing 200 ms between attempts. The limit is looked at between attempts, so the last command
// may run past it. The error of the last attempt is returned.
rtkReceiverError CMorwickTechnology::SendOutputRecords(const QByteArray& records) {
  const platform::Deadline deadline(kAppFileRetryLimit);
  rtkReceiverError error = rtkReceiverError::NoFreshData;
  while (!deadline.HasPassed()) {
    CKpatPacket packet(kAppFile);
    packet.AppendBytes(QByteArray::fromHex("0000000300"));
    packet.AppendByte(1);
    packet.AppendByte(0);
    packet.AppendBytes(records);
    if (error = Command(packet); error == rtkReceiverError::Ok) return error;
    platform::Clock::Sleep(kAppFileRetryPause);
  }
  return error;
}

// Having asked for the outputs is not enough: the position record has to be current too. A board
// that was told to stream but has gone quiet is therefore asked again.
bool CMorwickTechnology::NeedsStreamingOutputs() const {
  const std::lock_guard lock(m_latLngHt.Lock());
  return !m_outputsOn || !m_latLngHt.IsCurrent();
}

// Asks for the outputs on the port that the controller is connected to, all in one packet: eight
// records from the table, the satellites and the position type, 70 bytes of records in all. The
// serial record and the options should have been read before, as they choose the satellite record.
rtkReceiverError CMorwickTechnology::StartStreamingOutputs() {
  if (const rtkReceiverError error = EnsureIdentity(); error != rtkReceiverError::Ok) return error;
  const int port = m_identity.m_port;
  QByteArray records;
  for (const StreamedRecord& streamed : kStreamedRecords) {
    records += OutputRecord(kOutputRecordKind, port, streamed.rate, streamed.record);
  }
  constexpr std::uint8_t kPagedSatellites = 48;
  constexpr std::uint8_t kSatellites = 34;
  constexpr std::uint8_t kGpsSatellites = 14;
  // The version is tested first and the option bit second. While the version is still empty it
  // sorts below the limit, so the choice falls to the option bit, and the record for GPS alone is
  // the last resort.
  const std::uint8_t satellites = m_serial.m_versions[1] >= QString(kPagedSatellitesVersion) ? kPagedSatellites
                                  : m_options.Bit(1, 0, 0)                                   ? kSatellites
                                                                                             : kGpsSatellites;
  records += OutputRecord(kOutputRecordKind, port, kSatelliteRate, satellites);
  records += OutputRecord(kOutputRecordKind, port, kPositionType.rate, kPositionType.record);
  const rtkReceiverError error = SendOutputRecords(records);
  if (error == rtkReceiverError::Ok) m_outputsOn = true;
  return error;
}

rtkReceiverError CMorwickTechnology::StopStreamingOutputs() {
  if (const rtkReceiverError error = EnsureIdentity(); error != rtkReceiverError::Ok) return error;
  // Cleared before the command is sent, so that NeedsStreamingOutputs asks for the outputs again
  // even when the board did not acknowledge the stop.
  m_outputsOn = false;
  return SendOutputRecords(OutputRecord(kOutputRecordKind, m_identity.m_port, 0, 0));
}

// Output decoding, on the link's reading thread: pages are gathered, then each record is decoded in turn.
void CMorwickTechnology::OnOutput(const CKpatPacket& packet) {
  // Sorts incoming packets into modem bytes, companion messages and pages of output; other types
  // are ignored. Each kind has a lock of its own, so a slow reader of one does not hold up the
  // others.
  if (packet.GetType() == KpatLink::kPassThroughType) {
    const std::lock_guard lock(m_passThroughLock);
    // Drops the lead bytes. The minimum makes a packet shorter than its lead add nothing instead
    // of slicing past its end.
    m_passThroughData.append(packet.Data().sliced(std::min<qsizetype>(kPassThroughHeader, packet.Data().size())));
    if (m_passThroughData.size() > kPassThroughCapacity) {
      // When nobody reads, the oldest bytes go first: 2000 held and 100 added make 2100, so the
      // first 52 are dropped. A reader that falls behind therefore sees a gap and not old data.
      m_passThroughData.remove(0, m_passThroughData.size() - kPassThroughCapacity);
    }
    return;
  }
  if (packet.GetType() == KpatLink::kCompanionType) {
    DecodeDatumMessage(packet);
    return;
  }
  if (packet.GetType() != KpatLink::kOutputType) return;
  platform::ByteReader reader = packet.DataReader();
  std::ignore = reader.Read<std::uint8_t>();  // the transmission number, which is not checked
  const auto page = reader.Read<std::uint8_t>();
  const auto lastPage = reader.Read<std::uint8_t>();
  if (!reader.Ok()) return;
  QByteArray assembled;
  {
    const std::lock_guard lock(m_assemblyLock);
    // Page 0 starts a new output at any time, and whatever had been gathered of the one before is
    // dropped.
    if (page == 0) {
      m_assembly.clear();
      // Holds the page expected next and the number of the last page. The last page is compared as
      // well, so a page of another output with the same page number is not taken in.
      m_assemblyPages = std::pair{0, static_cast<int>(lastPage)};
    }
    // The pages of one output come in turn: with one lost, the records would run on from one page into bytes of
    // another and be read from the wrong places, so the output is dropped and the next page 0 awaited.
    if (!m_assemblyPages || *m_assemblyPages != std::pair{static_cast<int>(page), static_cast<int>(lastPage)}) {
      m_assembly.clear();
      m_assemblyPages.reset();
      return;
    }
    // The reader stands after the transmission number and the two page bytes, so just the record
    // bytes are appended.
    m_assembly.append(packet.Data().sliced(reader.Position()));
    // Pages count from 0. With a last page of 2, pages 0 and 1 are kept and page 2 completes the
    // output; an output of a single page has 0 for both and is complete at once.
    if (page < lastPage) {
      m_assemblyPages->first = page + 1;
      return;
    }
    // With nothing expected any more, a stray or repeated page is refused until the next page 0.
    // The bytes are moved out so that decoding runs without the assembly lock.
    m_assemblyPages.reset();
    assembled = std::exchange(m_assembly, {});
  }
  // The lengths are checked over the whole output before the first record is touched, so a damaged
  // output changes no record and does not count as an epoch.
  if (!RecordsEndWithin(assembled)) return;
  DecodeOutput(assembled);
  {
    const std::lock_guard lock(m_positionTime.Lock());
    NotifySolutionState(static_cast<int>(m_positionTime.GetSolutionType()));
  }
  // Sent after every record of the epoch has been stored and the locks are free, so a listener
  // that asks for parameters now gets the new epoch.
  Notify(TechnologyNotice::SolutionComplete);
}

void CMorwickTechnology::DecodeDatumMessage(const CKpatPacket& packet) {
  const QByteArrayView body = packet.Data().sliced(1);
  const std::span message(reinterpret_cast<const std::uint8_t*>(body.data()), static_cast<std::size_t>(body.size()));
  DatumMessage decoded = DatumMessage::None;
  {
    // Held for the decoding alone. The notices go out after it is released, as a listener will
    // want the parameters or the grid, and CreateParameter takes the same lock for them.
    const std::lock_guard lock(m_datumLock);
    decoded = DecodeRtcmDatumMessage(message, m_datumParameters, m_datumResGrid);
  }
  if (decoded == DatumMessage::Parameters) Notify(TechnologyNotice::DatumParameters);
  if (decoded == DatumMessage::ResidualGrid) Notify(TechnologyNotice::ResidualGrid);
}

// While the receiver logs, the surveyor is warned once when less than a quarter of an hour of memory is left.
void CMorwickTechnology::CheckLowMemory() {
  // Uses the logging state last read and does not ask the board for it, since the call comes from
  // the decoding of an output. The lock of the survey status is released before that of the memory
  // record is taken.
  constexpr double kLowHours = 0.25;
  bool logging = false;
  {
    const std::lock_guard lock(m_surveyStatus.Lock());
    logging = m_surveyStatus.IsLogging();
  }
  if (!logging) return;
  const std::lock_guard lock(m_batteryMemory.Lock());
  const double hours = m_batteryMemory.m_loggingHoursLeft;
  // A count that the record did not hold tells nothing of the memory.
  if (!platform::IsSet(hours)) return;
  // The flag keeps the warning from coming with every epoch: 0.2 hours warns, a following 0.19
  // stays quiet, and 0.25 or more makes the warning ready again.
  if (!m_lowMemoryWarned && hours < kLowHours) {
    m_lowMemoryWarned = true;
    Notify(TechnologyNotice::LowMemory);
  } else if (m_lowMemoryWarned && hours >= kLowHours) {
    m_lowMemoryWarned = false;
  }
}

// A record whose length runs past the output's end is damage: its decoder took the position of this epoch, and the
// records that it swallowed kept the dilutions and sigmas of the epoch before. The whole output is then not taken.
bool CMorwickTechnology::RecordsEndWithin(QByteArrayView assembled) {
  // Walks over the record headers without decoding. A record takes its two header bytes plus its
  // length, so a length of 10 at position 0 leads to position 12; that is accepted in an output of
  // 12 bytes and refused in one of 11. A single byte left at the end is too short for a header and
  // is passed over.
  constexpr qsizetype kRecordHeader = 2;
  for (qsizetype position = 0; position + kRecordHeader <= assembled.size();) {
    position += kRecordHeader + static_cast<std::uint8_t>(assembled[position + 1]);
    if (position > assembled.size()) return false;
  }
  return true;
}

void CMorwickTechnology::DecodeOutput(QByteArrayView assembled) {
  bool batteryMemoryDecoded = false;
  {
    // One output is one epoch: its records are taken in together, so that no reader sees the epoch's position with
    // the solution, dilutions or sigmas of the epoch before.
    const std::scoped_lock epoch(m_positionTime.Lock(), m_latLngHt.Lock(), m_pdop.Lock(), m_ecefDelta.Lock(),
                                 m_positionVcv.Lock(), m_positionSigma.Lock(), m_batteryMemory.Lock(),
                                 m_positionType.Lock(), m_satellites.m_lock);
    DecodeRecords(assembled, batteryMemoryDecoded);
    // Raised while the locks are still held, so whoever reads the new count and then takes one of
    // the locks finds the records of that epoch or a later one.
    m_epoch.fetch_add(1);
  }
  // Done after the epoch's locks are released, because the check takes the lock of the survey
  // status as well.
  if (batteryMemoryDecoded) CheckLowMemory();
}

// The caller holds the locks of all the records written here. Several records can follow one
// another in the output, and their order does not matter, as each goes into a target of its own.
void CMorwickTechnology::DecodeRecords(QByteArrayView assembled, bool& batteryMemoryDecoded) {
  constexpr std::uint8_t kPositionTime = 1;
  constexpr std::uint8_t kLatLngHt = 2;
  constexpr std::uint8_t kDilutions = 9;
  constexpr std::uint8_t kEcefDelta = 6;
  constexpr std::uint8_t kPositionVcv = 11;
  constexpr std::uint8_t kPositionSigma = 12;
  constexpr std::uint8_t kBatteryMemory = 37;
  constexpr std::uint8_t kPositionTypeRecord = 38;
  constexpr std::array<std::uint8_t, 3> kSatelliteRecords{14, 34, 48};
  constexpr qsizetype kRecordHeader = 2;
  qsizetype position = 0;
  while (position + kRecordHeader <= assembled.size()) {
    const auto record = static_cast<std::uint8_t>(assembled[position]);
    const auto length = static_cast<std::uint8_t>(assembled[position + 1]);
    // The body is cut to the record's own length, so a decoder that reads too far fails on its
    // reader instead of taking bytes of the next record.
    const QByteArrayView body = assembled.sliced(position + kRecordHeader)
                                    .first(std::min<qsizetype>(length, assembled.size() - position - kRecordHeader));
    platform::ByteReader reader(body, std::endian::big);
    // The target is cleared first and marked received only if the reader never ran short. A record
    // that is too short therefore ends up without a receipt tick and does not keep the values of
    // the epoch before as if they were new.
    const auto decode = [&](CMorwickData& target, auto parse) {
      target.Clear();
      parse();
      if (reader.Ok()) target.MarkReceived();
    };
    if (record == kPositionTime) {
      decode(m_positionTime, [&] { m_positionTime.Parse(reader); });
    } else if (record == kLatLngHt) {
      decode(m_latLngHt, [&] { m_latLngHt.Parse(reader); });
    } else if (record == kDilutions) {
      decode(m_pdop, [&] { m_pdop.Parse(reader); });
    } else if (record == kEcefDelta) {
      decode(m_ecefDelta, [&] { m_ecefDelta.Parse(reader); });
    } else if (record == kPositionVcv) {
      decode(m_positionVcv, [&] { m_positionVcv.Parse(reader); });
    } else if (record == kPositionSigma) {
      decode(m_positionSigma, [&] { m_positionSigma.Parse(reader); });
    } else if (record == kBatteryMemory) {
      decode(m_batteryMemory, [&] { m_batteryMemory.Parse(reader); });
      batteryMemoryDecoded = true;
    } else if (record == kPositionTypeRecord) {
      // The length is passed on because the later fields of this record are present only in longer
      // versions of it.
      decode(m_positionType, [&] { m_positionType.Parse(reader, length); });
    } else if (std::ranges::find(kSatelliteRecords, record) != kSatelliteRecords.end()) {
      // The satellite list is no CMorwickData and keeps its own tick and page state, so it does
      // not go through decode.
      m_satellites.Parse(record, reader);
    }
    // Also steps over record numbers that are not known here, so new records from the board do not
    // disturb those after them.
    position += length + kRecordHeader;
  }
}

// The base, the battery and the companion processor.

void CMorwickTechnology::ResetCachedData() {
  {
    // The lock for the base position is taken before that of the base record, the same order as in
    // RefreshBasePosition. Taking them the other way round in one place could block both threads.
    const std::lock_guard lock(m_basePositionLock);
    {
      const std::lock_guard baseLock(m_base.Lock());
      m_base.Clear();
    }
    m_basePosition.InitData();
    m_baseAntenna = CAntenna();
    m_basePositionSource = -1;
    m_baseName.clear();
    m_basePositionKnown = false;
  }
  const std::lock_guard lock(m_datumLock);
  m_datumParameters = CDatumRTCMParameters();
  m_datumResGrid = CDatumRTCMResGrid();
}

// Some network modes first report a base that is to be waited out. Modes 3 and 5 need the wait in
// any case, mode 1 only with a network server, and none of them without the board's option. The
// mode and the server flag are those that SetupRover stored last.
bool CMorwickTechnology::IsBaseWaitNeeded() const {
  constexpr int kNetworkModeA = 5;
  constexpr int kNetworkModeB = 3;
  constexpr int kVrs = 1;
  return m_options.HasBaseWaitOption() &&
         (m_roverCorrectionMode == kNetworkModeA || m_roverCorrectionMode == kNetworkModeB ||
          (m_roverNetwork && m_roverCorrectionMode == kVrs));
}

// Keeps the base position up to date at the cost of as few questions as possible. A failure keeps
// the reason for asking, be it the new-base mark or a running wait, so a later call tries again.
rtkReceiverError CMorwickTechnology::RefreshBasePosition() {
  constexpr std::uint32_t kFailurePause = 2500;
  constexpr std::uint32_t kRealBaseWait = 90000;
  constexpr std::uint8_t kBaseQuery = 52;
  constexpr std::uint8_t kBaseReply = 53;
  const std::uint32_t now = framework::GetTickCountNoWrap();
  bool baselineFlags = false;
  {
    const std::lock_guard lock(m_positionTime.Lock());
    baselineFlags = m_positionTime.HasBaselineFlags();
  }
  bool known = false;
  {
    const std::lock_guard lock(m_basePositionLock);
    known = m_basePositionKnown;
  }
  // There is something to ask only when the link has marked a new base, when a wait is running, or
  // when the solution has a baseline and its base is not known yet. In other cases Ok means that
  // nothing has changed, not that a base is known.
  if (!m_link.m_newBasePosition && !m_baseWaitTick && (!baselineFlags || known)) return rtkReceiverError::Ok;
  // After a failed question or a refused base, calls within 2.5 seconds fail at once, so that a
  // display asking for the base repeatedly does not load the link.
  if (m_baseFailureTick && now - *m_baseFailureTick < kFailurePause) return rtkReceiverError::Failed;
  {
    const std::lock_guard lock(m_base.Lock());
    m_base.Clear();
    CKpatPacket request(kBaseQuery);
    if (m_options.HasBaseWaitOption()) request.AppendByte(2);
    CKpatPacket reply;
    rtkReceiverError error = Query(request, kBaseReply, reply);
    if (error == rtkReceiverError::Ok) error = m_base.Parse(reply.Data());
    if (error != rtkReceiverError::Ok) {
      m_baseFailureTick = now;
      return error;
    }
    m_baseFailureTick.reset();
  }
  // The wait begins with the first good reply. It is kept across calls until a base has been
  // accepted, and is not started anew by later replies.
  if (!m_baseWaitTick && IsBaseWaitNeeded()) m_baseWaitTick = now;
  const std::lock_guard lock(m_basePositionLock);
  const std::lock_guard baseLock(m_base.Lock());
  const bool alternative = m_baseWaitTick && m_base.HasAlternativePosition();
  // During the wait only the alternative position is accepted; the reported one has to wait until
  // 90 seconds have gone by. With a wait begun at tick 100000 and no alternative, a call at 150000
  // fails and one at 190000 takes the reported position.
  if (!alternative && m_baseWaitTick && now - *m_baseWaitTick < kRealBaseWait) return rtkReceiverError::Failed;
  const Vector3& position = alternative ? m_base.m_altPosition : m_base.m_position;
  const QString& name = alternative ? m_base.m_altName : m_base.m_name;
  // The board passes on what the base's corrections say. A base off the earth, an antenna height that is no height
  // or a name holding control characters would be shown, and stored as the base point, as they came: the base is
  // refused, and the one before it is no longer the base.
  if (!IsOnTheEarth(position) || !platform::IsPlainLine(name) ||
      !(std::abs(m_base.m_antennaHeight) <= kFarthestFromTheEllipsoid)) {
    // A height that is not a number ends up here as well: it fails every comparison, and the
    // condition is written as the negation of the accepted range for that reason.
    m_basePositionKnown = false;
    m_baseFailureTick = now;
    return rtkReceiverError::BadReply;
  }
  m_basePosition.SetXYZ(position);
  if (alternative) {
    // The source is 3 for the alternative position; otherwise it is 2 when the rover was set up
    // with mode 1, and 1 for the rest.
    m_basePositionSource = 3;
  } else {
    m_basePositionSource = m_roverCorrectionMode == 1 ? 2 : 1;
  }
  m_baseName = name;
  CAntenna antenna;
  antenna.m_measuredHeight = m_base.m_antennaHeight;
  m_baseAntenna = antenna;
  // The reasons for asking are cleared last, after the position, name and antenna are in place.
  // From here on the test at the top answers without a question until the link marks another base.
  m_baseWaitTick.reset();
  m_link.m_newBasePosition = false;
  m_basePositionKnown = true;
  return rtkReceiverError::Ok;
}

rtkReceiverError CMorwickTechnology::EnsureReceiverStatus() {
  constexpr std::uint8_t kStatusQuery = 8;
  constexpr std::uint8_t kStatusReply = 9;
  const std::lock_guard lock(m_receiverStatus.Lock());
  if (m_receiverStatus.IsCurrent()) return rtkReceiverError::Ok;
  m_receiverStatus.Clear();
  CKpatPacket request(kStatusQuery);
  CKpatPacket reply;
  if (const rtkReceiverError error = Query(request, kStatusReply, reply); error != rtkReceiverError::Ok) return error;
  m_receiverStatus.Parse(reply.Data());
  return rtkReceiverError::Ok;
}

rtkReceiverError CMorwickTechnology::ReadBatteryPercent(int& percent) {
  if (const rtkReceiverError error = EnsureReceiverStatus(); error != rtkReceiverError::Ok) return error;
  const std::lock_guard lock(m_receiverStatus.Lock());
  // A reply without a charge is an error and not a percentage, so -1 does not reach the low
  // battery test. On any failure percent is left as the caller set it.
  if (m_receiverStatus.m_batteryPercent == CRecstat1::kNoCharge) return rtkReceiverError::BadReply;
  percent = m_receiverStatus.m_batteryPercent;
  return rtkReceiverError::Ok;
}

// The surveyor is warned once as the battery runs low, and again only after it has been charged well above.
std::optional<CRtkParameter> CMorwickTechnology::CreateBatteryPercent() {
  constexpr int kRecharged = 15;
  int percent = 0;
  if (ReadBatteryPercent(percent) != rtkReceiverError::Ok) return std::nullopt;
  const int low = GetLowBatteryPercent();
  // Uses two thresholds so that a charge wavering around the mark warns once. With a low mark of
  // 10, a reading of 10 warns, and the warning is ready again only from 26.
  if (percent <= low && !m_lowBatteryWarned) {
    m_lowBatteryWarned = true;
    Notify(TechnologyNotice::LowBattery);
  } else if (m_lowBatteryWarned && percent > low + kRecharged) {
    m_lowBatteryWarned = false;
  }
  return percent;
}

rtkReceiverError CMorwickTechnology::QueryCompanion(std::uint8_t subType, QByteArrayView extra,
                                                    std::uint8_t replySubType, QByteArray& reply,
                                                    std::chrono::milliseconds timeout) {
  // Sends a question to the companion processor and checks that the answer is meant for it. The
  // answer starts with the same lead byte and the expected reply type; both are taken off, and
  // reply stays untouched on every error.
  constexpr std::uint8_t kCompanion = 10;
  CKpatPacket request(KpatLink::kCompanionType);
  request.AppendByte(kCompanion);
  request.AppendByte(subType);
  request.AppendBytes(extra);
  CKpatPacket answer;
  if (const rtkReceiverError error = m_link.SendAndWaitForReply(request, KpatLink::kCompanionType, answer, timeout);
      error != rtkReceiverError::Ok) {
    return error;
  }
  const QByteArrayView data = answer.Data();
  // The size is tested first, so that the two bytes after it can be looked at without running past
  // a short answer.
  if (data.size() < 2 || static_cast<std::uint8_t>(data[0]) != kCompanion ||
      static_cast<std::uint8_t>(data[1]) != replySubType) {
    return rtkReceiverError::BadReply;
  }
  // Copied out because data only points into the local answer packet, which ends with this call.
  reply = data.sliced(2).toByteArray();
  return rtkReceiverError::Ok;
}

// Parameters.

bool CMorwickTechnology::ComputePrecision(const QString& version) {
  constexpr std::uint8_t kStatusBit3 = 0x8;
  // The solution is read with the dilutions and sigmas it belongs to, and the precision is worked out again for each
  // epoch: two epochs taken in within the same millisecond carry the same receipt tick.
  const std::scoped_lock lock(m_positionTime.Lock(), m_pdop.Lock(), m_positionSigma.Lock(), m_handRms.Lock());
  // A record that still holds values for the same sigma tick would be returned unchanged, so it is
  // cleared whenever the epoch count has moved on. Within one epoch the values are kept.
  if (const std::uint32_t epoch = m_epoch.load(); epoch != m_precisionEpoch) {
    m_handRms.Clear();
    m_precisionEpoch = epoch;
  }
  return m_handRms.Compute(m_pdop, m_positionSigma, version, m_positionTime.GetSolutionType(),
                           (m_link.LastStatus() & kStatusBit3) != 0) == rtkReceiverError::Ok;
}

std::optional<CRtkParameter> CMorwickTechnology::CreateBaseline() {
  // The locks are taken together so that vector, covariances and variance scale belong to one
  // epoch. ComputePrecision takes some of them again on the same thread, which works because the
  // records use recursive mutexes.
  const std::scoped_lock lock(m_positionTime.Lock(), m_ecefDelta.Lock(), m_positionVcv.Lock(), m_pdop.Lock(),
                              m_positionSigma.Lock(), m_handRms.Lock());
  if (!m_positionTime.HasBaselineFlags()) return std::nullopt;
  if (!ComputePrecision(m_serial.m_versions[0])) return std::nullopt;
  if (!m_ecefDelta.IsValid() || !m_positionVcv.IsValid()) return std::nullopt;
  CBaseLineRecord baseline;
  baseline.m_delta = {m_ecefDelta.m_deltaX, m_ecefDelta.m_deltaY, m_ecefDelta.m_deltaZ};
  const CZwokPositionVcvInfo& v = m_positionVcv;
  // The order changes here: the record holds the matrix row by row, XX, XY, XZ, YY, YZ, ZZ, while
  // the baseline wants the three variances first and then the covariances XY, XZ, YZ.
  baseline.m_covariance = {v.m_vcvXX, v.m_vcvYY, v.m_vcvZZ, v.m_vcvXY, v.m_vcvXZ, v.m_vcvYZ};
  baseline.m_varianceFactor = m_handRms.m_varianceScale;
  return baseline;
}

// Makes one value for one key, or none when it is not known. Some keys just read the streamed
// records; others, such as Battery, FreeMemory, LinkQuality or the logging keys, may send
// questions and wait for the replies. A key that only reads the stream also belongs in
// ComesFromTheOutput.
std::optional<CRtkParameter> CMorwickTechnology::CreateParameter(RtkParameters key) {
  using Key = RtkParameters;
  // Worked out first, with its lock released again, because a correction service solution
  // overrides several of the values below.
  const bool nvq = [this] {
    const std::lock_guard lock(m_positionType.Lock());
    return m_positionType.IsNvqFrame();
  }();
  switch (key) {
    case Key::GpsTime: {
      const std::lock_guard lock(m_positionTime.Lock());
      return m_positionTime.GetGpsTime();
    }
    case Key::TimeStamp: {
      const std::lock_guard lock(m_latLngHt.Lock());
      // The tick at which the position record came. It is 0 when there is none, so callers can
      // tell a new position from the one they have.
      return m_latLngHt.ReceivedTick();
    }
    case Key::Position: {
      const std::lock_guard lock(m_latLngHt.Lock());
      CRtkPosition position;
      position.SetLatLngHt({m_latLngHt.m_latitude, m_latLngHt.m_longitude, m_latLngHt.m_height});
      return position;
    }
    case Key::DriverValue:
      return 0;
    case Key::SolutionType: {
      constexpr int kCorrectionServiceSolution = 14;
      if (nvq) return kCorrectionServiceSolution;
      const std::lock_guard lock(m_positionTime.Lock());
      return static_cast<int>(m_positionTime.GetSolutionType());
    }
    case Key::BasePosition:
    case Key::BaseAntenna:
    case Key::BaseType:
    case Key::BaseName: {
      // Only the position refreshes the base. Antenna, type and name give what the last refresh
      // left, so the position has to be asked for first when all of them are wanted.
      if (key == Key::BasePosition && RefreshBasePosition() != rtkReceiverError::Ok) return std::nullopt;
      const std::lock_guard lock(m_basePositionLock);
      // The type has a value of its own for an unknown base and always yields one, unlike the
      // other three keys.
      if (key == Key::BaseType) return m_basePositionKnown ? m_basePositionSource : -1;
      if (!m_basePositionKnown) return std::nullopt;
      if (key == Key::BasePosition) return m_basePosition;
      if (key == Key::BaseAntenna) return m_baseAntenna;
      return m_baseName;
    }
    case Key::Battery:
      return CreateBatteryPercent();
    case Key::LoggingSecondsLeft: {
      constexpr double kSecondsPerHour = 3600;
      const std::lock_guard lock(m_batteryMemory.Lock());
      if (!m_batteryMemory.IsValid() || !platform::IsSet(m_batteryMemory.m_loggingHoursLeft)) return std::nullopt;
      // Fractions of a second are cut off: 1.5 hours give 5400. The test before it keeps a count
      // that the record did not hold from being multiplied.
      return static_cast<int>(m_batteryMemory.m_loggingHoursLeft * kSecondsPerHour);
    }
    case Key::DatumParameters: {
      const std::lock_guard lock(m_datumLock);
      if (!m_datumParameters.IsValid()) return std::nullopt;
      return m_datumParameters;
    }
    case Key::DatumResidualGrid: {
      const std::lock_guard lock(m_datumLock);
      if (!m_datumResGrid.IsValid()) return std::nullopt;
      return m_datumResGrid;
    }
    case Key::TectonicPlate: {
      const std::lock_guard lock(m_positionType.Lock());
      return m_positionType.m_plate;
    }
    case Key::NvqState: {
      const std::lock_guard lock(m_positionType.Lock());
      return m_positionType.GetSolutionClass();
    }
    case Key::NvqDatum:
      if (!nvq) return std::nullopt;
      return kMorwickNvqDatum;
    case Key::Hdop:
    case Key::Vdop:
    case Key::Pdop: {
      const std::lock_guard lock(m_pdop.Lock());
      return key == Key::Hdop ? m_pdop.m_hdop : key == Key::Vdop ? m_pdop.m_vdop : m_pdop.m_pdop;
    }
    case Key::HorizontalPrecision:
    case Key::VerticalPrecision: {
      if (!ComputePrecision(m_serial.m_versions[1])) return std::nullopt;
      const std::lock_guard lock(m_handRms.Lock());
      return key == Key::HorizontalPrecision ? m_handRms.m_horizontalPrecision : m_handRms.m_verticalPrecision;
    }
    case Key::Baseline:
      return CreateBaseline();
    case Key::SatellitesUsed: {
      const std::lock_guard lock(m_positionTime.Lock());
      return static_cast<int>(m_positionTime.m_svsUsed);
    }
    case Key::SatellitesTracked: {
      const std::lock_guard lock(m_satellites.m_lock);
      return static_cast<int>(m_satellites.m_satellites.size());
    }
    case Key::Satellites: {
      CRtkSvOutputData satellites;
      {
        const std::lock_guard lock(m_positionTime.Lock());
        satellites.m_satellitesUsed = m_positionTime.m_svsUsed;
      }
      const std::lock_guard lock(m_satellites.m_lock);
      for (const CZwokSvInfo& satellite : m_satellites.m_satellites) {
        satellites.m_satellites.push_back(satellite.ToSvInfo());
      }
      satellites.m_satelliteCount = static_cast<int>(m_satellites.m_satellites.size());
      // The list is returned even when no satellite record has come, with NotEnoughData in it, so
      // callers have to look at the error to tell an empty sky from missing data.
      satellites.m_error = m_satellites.IsValid() ? rtkReceiverError::Ok : rtkReceiverError::NotEnoughData;
      return satellites;
    }
    case Key::RangeLimit: {
      const std::lock_guard lock(m_options.Lock());
      constexpr std::uint16_t kNoRange = 0xFFFF;
      const std::uint16_t range = m_options.Word16(1, 2);
      // The word 0xFFFF stands for no limit, in which case the parameter has no value at all.
      if (!m_options.IsValid() || range == kNoRange) return std::nullopt;
      return static_cast<double>(range);
    }
    case Key::ReceiverMode: {
      constexpr int kCorrectionServiceMode = 7;
      if (nvq) return kCorrectionServiceMode;
      if (EnsureRtkStatus() != rtkReceiverError::Ok) return std::nullopt;
      return m_rtkStatus.GetRtkState();
    }
    case Key::FreeMemory: {
      constexpr std::uint32_t kOptionsRefreshMs = 5000;
      // The options are asked for again only after five seconds, longer than their own lifetime of
      // one, so that watching the free memory does not fetch the option pages every second.
      if (m_options.GetAge() > kOptionsRefreshMs && EnsureOptions() != rtkReceiverError::Ok) return std::nullopt;
      constexpr std::int64_t kBytesPerKilobyte = 1024;
      const std::optional<std::uint32_t> free = m_options.GetFreeMemory();
      if (!free) return std::nullopt;
      // Multiplied in 64 bits: 8,000,000 KB are 8,192,000,000 bytes, more than 32 bits hold.
      return static_cast<std::int64_t>(*free) * kBytesPerKilobyte;
    }
    case Key::LinkQuality:
      if (nvq) return 100;
      if (EnsureRtkStatus() != rtkReceiverError::Ok) return std::nullopt;
      return m_linkQuality;
    case Key::CorrectionAge:
    case Key::ReceivingCorrections: {
      // The position type's own age, where the board gives one, stands for the RTK status.
      double age = 0;
      {
        const std::lock_guard lock(m_positionType.Lock());
        // The age stays 0 when the record is not valid, and then the RTK status answers instead. A
        // positive age also settles the question whether corrections are coming.
        if (m_positionType.IsValid()) age = m_positionType.m_correctionAge;
      }
      // An age that is infinite is none, which would be shown as the age and as corrections coming.
      if (std::isfinite(age) && age > 0) return key == Key::CorrectionAge ? CRtkParameter(age) : CRtkParameter(true);
      if (EnsureRtkStatus() != rtkReceiverError::Ok) return std::nullopt;
      return key == Key::CorrectionAge ? CRtkParameter(m_correctionAge) : CRtkParameter(m_correctionsFresh);
    }
    case Key::Logging:
    case Key::EpochCountValid:
    case Key::LoggingInterval:
    case Key::LoggedEpochs:
    case Key::LoggingFile:
    case Key::LoggingText: {
      // The six keys share one status record, so reading them one after another asks the board
      // once while the record is current.
      if (UpdateSurveyStatus() != rtkReceiverError::Ok) return std::nullopt;
      const std::lock_guard lock(m_surveyStatus.Lock());
      const CSurveyStatRet& status = m_surveyStatus;
      if (key == Key::Logging) return status.IsLogging();
      if (key == Key::EpochCountValid) return status.IsSessionActive();
      // The record holds milliseconds; the decimal divisor keeps the fraction, so 500 becomes 0.5
      // seconds.
      if (key == Key::LoggingInterval) return status.m_loggingInterval / 1000.0;
      if (key == Key::LoggingFile) return status.m_text2;
      if (key == Key::LoggingText) return status.m_text1;
      // The state word is a count of epochs only while a session is active, so without one there
      // is no value.
      if (!status.IsSessionActive()) return std::nullopt;
      return static_cast<int>(status.m_stateWord);
    }
    default:
      return std::nullopt;
  }
}

rtkReceiverError CMorwickTechnology::GetParameter(RtkParameters key, CRtkParameterContainer& value) {
  // The old value is removed first, so after any failure the container is empty. Failed covers
  // both a closed port and a value that is not known.
  value.SetParam(std::nullopt);
  if (!PortIsOpen()) return rtkReceiverError::Failed;
  std::optional<CRtkParameter> parameter = CreateParameter(key);
  if (!parameter) return rtkReceiverError::Failed;
  value.SetParam(std::move(parameter));
  return rtkReceiverError::Ok;
}

namespace {

/// The values that come from the board's output alone, with no question to the board.
bool ComesFromTheOutput(RtkParameters key) {
  using Key = RtkParameters;
  // A key that CreateParameter fills from the streamed records alone has to be listed here, or
  // GetParameters will not read it again when the epoch changes. Keys that can ask the board must
  // stay out, as every rereading would send the question again.
  constexpr std::array kOutputKeys{Key::GpsTime,
                                   Key::TimeStamp,
                                   Key::Position,
                                   Key::SolutionType,
                                   Key::Hdop,
                                   Key::Vdop,
                                   Key::Pdop,
                                   Key::HorizontalPrecision,
                                   Key::VerticalPrecision,
                                   Key::Baseline,
                                   Key::SatellitesUsed,
                                   Key::SatellitesTracked,
                                   Key::Satellites,
                                   Key::LoggingSecondsLeft,
                                   Key::TectonicPlate,
                                   Key::NvqState,
                                   Key::NvqDatum};
  return std::ranges::find(kOutputKeys, key) != kOutputKeys.end();
}

}  // namespace

// Values that cannot be given are left out of the block and the call still returns Ok, so callers
// check which keys are present.
rtkReceiverError CMorwickTechnology::GetParameters(const CRtkParameterList& keys, CRtkParameterBlock& block) {
  block.InitData();
  if (!PortIsOpen()) return rtkReceiverError::Failed;
  std::uint32_t epoch = m_epoch.load();
  for (const RtkParameters key : keys) {
    if (std::optional<CRtkParameter> parameter = CreateParameter(key)) block.AddParameter(key, std::move(*parameter));
    // Some keys wait for replies, and the port may close during that time. The block is then
    // emptied, so that half an answer is not taken for a whole one.
    if (!PortIsOpen()) {
      block.InitData();
      return rtkReceiverError::Failed;
    }
  }
  // The values of one answer come from one epoch: when the board's next output came in during the walk, the values
  // that come from the output are read again until they all come from the same one. The board is not asked again.
  constexpr int kMostRereadings = 8;
  // Ends when no output came in during the last pass, or after eight rereadings; in the second
  // case the values of the last pass are returned as they are.
  for (int reading = 0; reading < kMostRereadings && m_epoch.load() != epoch; ++reading) {
    // Taken before the values are read. An output that arrives during the pass then makes the
    // count differ at the loop's test, and the pass is repeated.
    epoch = m_epoch.load();
    for (const RtkParameters key : keys) {
      if (!ComesFromTheOutput(key)) continue;
      if (std::optional<CRtkParameter> parameter = CreateParameter(key)) {
        block.AddParameter(key, std::move(*parameter));
      } else {
        // A value that the new epoch no longer gives is taken out, or it would stay in the block
        // from the epoch before.
        block.RemoveParameter(key);
      }
    }
  }
  return rtkReceiverError::Ok;
}

bool CMorwickTechnology::GetStatusFlag(TechnologyStatus which) {
  switch (which) {
    case TechnologyStatus::PassThroughOpen:
      return m_passThrough || m_link.m_terminalMode;
    case TechnologyStatus::DataArriving: {
      const std::uint32_t last = m_link.LastPacketTick();
      // A tick of 0 means that no packet has come yet, which the subtraction alone would not show
      // soon after the system has started.
      return last != 0 && framework::GetTickCountNoWrap() - last < kDataArrivingLimit.count();
    }
    case TechnologyStatus::Logging:
      return IsReceiverLogging();
    case TechnologyStatus::Occupying:
      // m_logging says that an occupation is open between StartDataCollection and
      // StopDataCollection. Whether the receiver itself records is the Logging status above, which
      // asks the board.
      return m_logging;
    default:
      return false;
  }
}

// Connection and identity.

rtkReceiverError CMorwickTechnology::StartCommunication() {
  // Puts the state back to that of a board not yet heard. All of it is done before the link
  // starts, because from then on the reading thread fills the same records, and a later clearing
  // would wipe the first outputs.
  FlushModemData();
  m_outputsOn = false;
  {
    const std::lock_guard lock(m_assemblyLock);
    m_assembly.clear();
  }
  for (CMorwickData* record :
       std::initializer_list<CMorwickData*>{&m_positionTime, &m_latLngHt, &m_pdop, &m_ecefDelta, &m_positionVcv,
                                            &m_positionSigma, &m_handRms, &m_rtkStatus, &m_surveyStatus}) {
    const std::lock_guard lock(record->Lock());
    record->Clear();
  }
  {
    const std::lock_guard lock(m_satellites.m_lock);
    m_satellites.Clear();
  }
  m_linkQuality = 0;
  m_correctionsFresh = false;
  m_correctionAge = 0;
  m_lastCorrectionTime = 0;
  m_lastCorrectionSentTick = 0;
  m_passThrough = false;
  // All systems are assumed until RefreshIdentity reads which ones the board tracks; setup and
  // EnableAllSv take the mask from here.
  m_svSystemMask = ~0U;
  m_lowBatteryWarned = false;
  m_lowMemoryWarned = false;
  for (CMorwickData* record :
       std::initializer_list<CMorwickData*>{&m_receiverStatus, &m_batteryMemory, &m_channelControl}) {
    const std::lock_guard lock(record->Lock());
    record->Clear();
  }
  return m_link.Start();
}

rtkReceiverError CMorwickTechnology::StopCommunication() {
  m_link.Stop();
  m_outputsOn = false;
  return rtkReceiverError::Ok;
}

// Leaves m_outputsOn as it is, unlike StopCommunication. NeedsStreamingOutputs still notices the
// pause, as the position record is then no longer current.
int CMorwickTechnology::StopReaderThread() {
  m_link.Stop();
  return 0;
}

rtkReceiverError CMorwickTechnology::GetConnectedPort(int& port) {
  port = -1;
  if (const rtkReceiverError error = EnsureIdentity(); error != rtkReceiverError::Ok) return error;
  port = m_identity.m_port;
  return rtkReceiverError::Ok;
}

// The results are written only after identity and options have both been read, so on an error the
// caller's variables keep their values. The model comes from the product text, not from the name
// that is returned.
rtkReceiverError CMorwickTechnology::Identify(QString& name, TechnologyModel& model, int& capabilities) {
  const std::lock_guard lock(m_operationLock);
  if (!PortIsOpen()) return rtkReceiverError::Failed;
  if (const rtkReceiverError error = EnsureIdentity(); error != rtkReceiverError::Ok) return error;
  if (const rtkReceiverError error = EnsureOptions(); error != rtkReceiverError::Ok) return error;
  name = m_identity.m_name;
  capabilities = static_cast<int>(GetOptionsMask());
  model = GetModelFromProductName(m_identity.m_product);
  return rtkReceiverError::Ok;
}

// Brings all the records up to date and then makes sure that the board streams. The options come
// before the satellite tracking because the form of that question depends on them, and the
// identity comes before the outputs because they need its port.
rtkReceiverError CMorwickTechnology::RefreshIdentity() {
  if (const rtkReceiverError error = EnsureIdentity(); error != rtkReceiverError::Ok) return error;
  if (const rtkReceiverError error = EnsureOptions(); error != rtkReceiverError::Ok) return error;
  if (const rtkReceiverError error = EnsureRtkStatus(); error != rtkReceiverError::Ok) return error;
  if (const rtkReceiverError error = EnsureReceiverStatus(); error != rtkReceiverError::Ok) return error;
  // A board whose options stop the refresh is not switched to streaming.
  if (m_options.StopsRefresh()) return rtkReceiverError::Failed;
  unsigned tracked = 0;
  if (const rtkReceiverError error = GetSvTracking(tracked); error != rtkReceiverError::Ok) return error;
  m_svSystemMask = tracked;
  // A board that already streams is left alone, so this can be called repeatedly without setting
  // the outputs anew each time.
  return NeedsStreamingOutputs() ? StartStreamingOutputs() : rtkReceiverError::Ok;
}

rtkReceiverError CMorwickTechnology::GetReceiverInfo(CRtkReceiverInfo& info) {
  constexpr TextId kThirdVersion{1594};
  constexpr TextId kSecondVersion{1497};
  constexpr TextId kOptionsVersion{1605};
  const std::lock_guard lock(m_operationLock);
  if (!PortIsOpen()) return rtkReceiverError::Failed;
  // Identity, serial record and options are read in turn, and info is filled as they come, so an
  // error in the middle leaves the part before it filled and m_filled untouched.
  if (const rtkReceiverError error = EnsureIdentity(); error != rtkReceiverError::Ok) return error;
  if (const rtkReceiverError error = EnsureSerial(); error != rtkReceiverError::Ok) return error;
  info.m_serialNumber = m_serial.SerialNumber();
  info.m_firmware = m_serial.m_versions[0];
  info.AddOption(LoadResourceString(kThirdVersion), m_serial.m_versions[2]);
  info.AddOption(LoadResourceString(kSecondVersion), m_serial.m_versions[1]);
  if (const rtkReceiverError error = EnsureOptions(); error != rtkReceiverError::Ok) return error;
  info.AddOption(LoadResourceString(kOptionsVersion),
                 QStringLiteral("%1.%2").arg(m_options.Byte(1, 20)).arg(m_options.Byte(1, 21)));
  info.m_capabilities = static_cast<int>(GetOptionsMask());
  // Set before the refresh: when that fails, the error is returned although the info is complete.
  info.m_filled = true;
  return RefreshIdentity();
}

rtkReceiverError CMorwickTechnology::ProbeUntilAnswer(std::chrono::milliseconds limit,
                                                      std::chrono::milliseconds pause) {
  // Sends enquiries until one is answered. The limit is tested between enquiries, so the call can
  // last longer by one enquiry and one pause.
  const platform::Deadline deadline(limit);
  while (!deadline.HasPassed()) {
    if (m_link.SendEnquiry() == rtkReceiverError::Ok) return rtkReceiverError::Ok;
    platform::Clock::Sleep(pause);
  }
  return rtkReceiverError::NoFreshData;
}

// After a break the board sends its identity unasked, with the line of the port it hears on.
rtkReceiverError CMorwickTechnology::DetectComSettings(int& port, int& baudRate, int& parity) {
  // Finds the line settings of a board whose speed is not known. It needs a real serial port, as a
  // break cannot be sent in another way, and works in two steps: hear the identity at a fixed
  // speed, then follow the board to the speed it states.
  framework::CComProvider* provider = m_link.GetProvider();
  if (!provider) return rtkReceiverError::PortNotOpened;
  if (provider->GetMethodKind() != ComMethodKind::Serial) return rtkReceiverError::NotSupported;
  const std::lock_guard lock(m_operationLock);
  constexpr int kBreakBaudRate = 9600;
  constexpr int kEightDataBits = 8;
  const CComSettings settings = provider->GetSettings();
  if (provider->ConfigureSerial(settings.portNumber, kBreakBaudRate, settings.parity, kEightDataBits) !=
      ComResult::Ok) {
    return rtkReceiverError::CommsNotDetected;
  }
  if (!provider->IsPortOpen() && provider->Open() != ComResult::Ok) return rtkReceiverError::CommsNotDetected;
  {
    // The exchanges stay locked from the break to the answer, so that no other request is sent at
    // the wrong speed and the identity is not taken for somebody else's reply.
    const auto exchange = m_link.LockExchanges();
    // Has to come before the break, since the answer may arrive as soon as the break ends.
    m_link.ExpectUnasked();
    std::ignore = provider->SetBreak();
    platform::Clock::Sleep(kBreakTime);
    std::ignore = provider->ClearBreak();
    const std::lock_guard identityLock(m_identity.Lock());
    m_identity.Clear();
    CKpatPacket reply;
    if (m_link.WaitForUnasked(kIdentityReply, reply, KpatLink::kReplyTimeout) != rtkReceiverError::Ok ||
        m_identity.Parse(reply.Data()) != rtkReceiverError::Ok) {
      return rtkReceiverError::CommsNotDetected;
    }
  }
  port = BoardPortToPortIndex(m_identity.m_port);
  baudRate = m_identity.m_baud;
  parity = m_identity.m_parity;
  // The board hears on the line stated in its identity, so the local port has to change over to it
  // before the enquiries below can be answered.
  if (provider->ConfigureSerial(settings.portNumber, baudRate, static_cast<Parity>(parity), kEightDataBits) !=
      ComResult::Ok) {
    return rtkReceiverError::CommsNotDetected;
  }
  return ProbeUntilAnswer(kProbeLimit, kProbePause);
}

rtkReceiverError CMorwickTechnology::SetPortBaudRate(int receiverPort, int& baudRate, int& parity) {
  if (const rtkReceiverError error = EnsureIdentity(); error != rtkReceiverError::Ok) return error;
  const rtkReceiverError set = SetPortSettings(receiverPort + 1, baudRate, parity);
  // When another port was changed, the work is done. When it is the one the controller uses, the
  // board has acknowledged at the old speed and now listens at the new one, so the local side has
  // to follow.
  if (set != rtkReceiverError::Ok || receiverPort + 1 != GetIdentityPort()) return set;
  framework::CComProvider* provider = m_link.GetProvider();
  {
    const auto lock = provider->Lock();
    constexpr int kEightDataBits = 8;
    std::ignore = provider->ConfigureSerial(provider->GetSettings().portNumber, baudRate, static_cast<Parity>(parity),
                                            kEightDataBits);
  }
  constexpr auto kSwitchLimit = 5000ms;
  // With no pause between enquiries: the first one the board understands at the new speed ends the
  // wait.
  return ProbeUntilAnswer(kSwitchLimit, 0ms);
}

std::chrono::milliseconds CMorwickTechnology::ResetAnswerLimit() const {
  return kResetAnswerLimit;
}

rtkReceiverError CMorwickTechnology::Reset(std::uint8_t option) {
  CKpatPacket packet(kReset);
  packet.AppendByte(kResetAllModes);
  packet.AppendByte(option);
  packet.AppendBytes("RESET");
  if (const rtkReceiverError error = Command(packet); error != rtkReceiverError::Ok) return error;
  // The board is left alone for 15 seconds before the first question, as it has acknowledged the
  // command but is restarting.
  platform::Clock::Sleep(kResetSettle);
  framework::CComProvider* provider = m_link.GetProvider();
  // Over a connection that is not serial the restart is reported to the caller instead of being
  // waited out. The outputs are marked off, so they are asked for again later.
  if (ResetChecksConnection() && (!provider || provider->GetMethodKind() != ComMethodKind::Serial)) {
    m_outputsOn = false;
    return rtkReceiverError::ReceiverRestarted;
  }
  const platform::Deadline deadline(ResetAnswerLimit());
  // A private record, so the polling does not clear m_serial, which other methods read for the
  // firmware version.
  CRserial fresh;
  while (QuerySerial(fresh) != rtkReceiverError::Ok) {
    if (deadline.HasPassed()) return rtkReceiverError::NoFreshData;
    platform::Clock::Sleep(1000ms);
  }
  // After a factory reset the outputs are asked for again here. After the other resets that is
  // left to whoever checks NeedsStreamingOutputs.
  return option == kFactoryResetOption ? StartStreamingOutputs() : rtkReceiverError::Ok;
}

// The parent maker's boards take the phase-centre offset from the antenna's reference point itself: the file's second
// offset belongs to the reference height that a base broadcasts, not to the phase centre.
double CMorwickTechnology::AntennaHeightApc(const CAntenna& antenna) const {
  const double reference = antenna.AntennaHeightReferencePc();
  if (!platform::IsSet(reference)) return kUnset;
  const double fileOffset = platform::IsSet(antenna.m_fileOffset) ? antenna.m_fileOffset : 0;
  const double phaseCentre = platform::IsSet(antenna.m_phaseCentreOffset) ? antenna.m_phaseCentreOffset : 0;
  // The file offset is taken off the reference height and the phase-centre offset put on: 2.000 m
  // with offsets of 0.050 and 0.080 gives 2.030. An offset that is not set counts as 0, but a
  // reference height that is not set makes the whole result unset.
  return reference - fileOffset + phaseCentre;
}

// Ports and their functions.

rtkReceiverError CMorwickTechnology::SetPortSettings(int port, int baudRate, int parity) {
  constexpr std::uint8_t kDataBits = 8;
  constexpr std::uint8_t kStopBits = 1;
  CKpatPacket packet(kPortSettings);
  packet.AppendByte(static_cast<std::uint8_t>(port));
  packet.AppendByte(0);
  // Three bytes, because 115200 does not fit in the 65535 that two can hold.
  packet.AppendU24(static_cast<std::uint32_t>(baudRate));
  packet.AppendByte(kDataBits);
  packet.AppendByte(static_cast<std::uint8_t>(parity));
  packet.AppendByte(kStopBits);
  packet.AppendByte(0);
  packet.AppendByte(0);
  return Command(packet);
}

rtkReceiverError CMorwickTechnology::SetPortFunction(int port, bool on, std::uint8_t kind, std::uint16_t rate,
                                                     std::uint8_t subKind, std::optional<std::uint8_t> extra) {
  CKpatPacket packet(kPortFunction);
  packet.AppendByte(static_cast<std::uint8_t>(port));
  packet.AppendByte(on ? 1 : 0);
  packet.AppendByte(kind);
  packet.AppendU16(rate);
  packet.AppendByte(subKind);
  // The extra byte lengthens the packet and is added only when given; a 0 passed as extra is sent
  // and so differs from leaving it out.
  if (extra) packet.AppendByte(*extra);
  return Command(packet);
}

rtkReceiverError CMorwickTechnology::SwitchPortOutputsOff() {
  QByteArray records;
  // One record for each port, all in one packet. The port count comes from the options, so they
  // have to have been read; with a count of 0 the packet holds no record.
  for (int port = 0; port < m_options.PortCount(); ++port) records += OutputRecord(kAllOutputs, port, 0, 0);
  return SendOutputRecords(records);
}

rtkReceiverError CMorwickTechnology::SetRoverCorrectionPort(int port, bool on, bool rtcm) {
  // A board without this kind of input gets no command and the answer is Ok.
  // SwitchCorrectionPortsOff can therefore go over all ports for both kinds without stopping at
  // one that the board lacks.
  if (rtcm ? !m_options.HasRtcmInput() : !m_options.HasQtrInput()) return rtkReceiverError::Ok;
  return SetPortFunction(port, on, rtcm ? kRoverRtcmPort : kRoverQtrPort, 1);
}

rtkReceiverError CMorwickTechnology::SwitchCorrectionPortsOff() {
  for (int port = 0; port < m_options.PortCount(); ++port) {
    if (const rtkReceiverError error = SetRoverCorrectionPort(port, false, true); error != rtkReceiverError::Ok) {
      return error;
    }
    if (const rtkReceiverError error = SetRoverCorrectionPort(port, false, false); error != rtkReceiverError::Ok) {
      return error;
    }
  }
  return rtkReceiverError::Ok;
}

// Surveying.

rtkReceiverError CMorwickTechnology::SendElevationMask(int degrees) {
  CKpatPacket packet(kElevationMask);
  packet.AppendU16(10);
  // Whole degrees only. SetElevationCutoff cuts the fraction off, so 10.7 is sent as 10.
  packet.AppendByte(static_cast<std::uint8_t>(degrees));
  packet.AppendBytes(QByteArray::fromHex("0170fa0000"));
  packet.AppendF64(0);
  return Command(packet);
}

rtkReceiverError CMorwickTechnology::SetElevationCutoff(double degrees) {
  return SendElevationMask(static_cast<int>(degrees));
}

rtkReceiverError CMorwickTechnology::SetupBase(CorrectionFormat format, CRtkInputData& input) {
  // Sets up in a fixed order: mask and satellite systems, station name and position, the format's
  // own message, and last the port function that starts the sending. The first error ends the
  // setup, so the corrections start only when all before it was accepted.
  const std::lock_guard lock(m_operationLock);
  if (m_dataPort == kNoPort) return rtkReceiverError::NotSupported;
  if (const rtkReceiverError error = SendElevationMask(input.m_elevationCutoffDegrees); error != rtkReceiverError::Ok) {
    return error;
  }
  if (const rtkReceiverError error = SetSatelliteSystems(m_svSystemMask); error != rtkReceiverError::Ok) return error;
  const int stationId = input.m_stationIndex;
  // One station index goes into fields of different range, each tested by itself. For RTCM an
  // index of 2000 gives 29 here, 29 again in the RTCM 2 field that ends at 1023, and 2000 in the
  // RTCM 3 field that ends at 4095.
  const auto shortId =
      static_cast<std::uint8_t>(stationId >= 0 && stationId <= kLastQtrStationId ? stationId : kDefaultStationId);
  CKpatPacket station(kBaseStation);
  station.AppendByte(1);
  station.AppendByte(shortId);
  // The name goes out twice, cut to 8 characters and to 50.
  station.AppendFixedText(input.m_siteName, 8);
  station.AppendFixedText(input.m_siteName, 50);
  station.AppendByte(0);
  // The input holds latitude and longitude in radians and the message wants degrees; the height
  // goes as it is.
  station.AppendF64(Degrees(input.m_basePosition.latitude));
  station.AppendF64(Degrees(input.m_basePosition.longitude));
  station.AppendF64(input.m_basePosition.height);
  if (const rtkReceiverError error = Command(station); error != rtkReceiverError::Ok) return error;

  const CAntenna& antenna = input.m_baseAntenna;
  if (IsQtr(format)) {
    std::uint8_t flags = format == CorrectionFormat::QtrPlus                                     ? 1
                         : format == CorrectionFormat::QtrX || format == CorrectionFormat::SQtrX ? 16
                                                                                                 : 0;
    // The same option bit also chooses satellite record 34 in StartStreamingOutputs.
    if (m_options.Bit(1, 0, 0)) flags += 4;
    CKpatPacket setup(kQtrSetup);
    setup.AppendByte(0);
    setup.AppendByte(flags);
    setup.AppendByte(shortId);
    setup.AppendByte(0);
    setup.AppendF32(static_cast<float>(antenna.AntennaHeightApc()));
    setup.AppendF32(0);
    setup.AppendF32(0);
    setup.AppendByte(AntennaTypeByte(antenna));
    setup.AppendByte(0);
    // In this message a zero word stands before the long type, so AppendLongAntennaType, which
    // adds the type alone, does not fit here.
    if (antenna.m_typeIndex > 254) {
      setup.AppendU16(0);
      setup.AppendU16(static_cast<std::uint16_t>(antenna.m_typeIndex));
    }
    if (const rtkReceiverError error = Command(setup); error != rtkReceiverError::Ok) return error;
    // Without the output option there is no port function to switch on; the base is set up and Ok
    // is returned.
    if (!m_options.HasQtrOutput()) return rtkReceiverError::Ok;
    const std::uint8_t subKind = format == CorrectionFormat::Qtr ? 2 : 0;
    const bool extended = format == CorrectionFormat::QtrX || format == CorrectionFormat::SQtrX;
    return SetPortFunction(m_dataPort, true, kBaseQtrPort, 1, subKind,
                           extended ? std::optional<std::uint8_t>(1) : std::nullopt);
  }
  std::uint8_t output = 0;
  switch (format) {
    case CorrectionFormat::Rtcm21:
      output = 6;
      break;
    case CorrectionFormat::Rtcm22:
      output = 8;
      break;
    case CorrectionFormat::Rtcm23:
      output = 12;
      break;
    case CorrectionFormat::Rtcm30:
    case CorrectionFormat::Rtcm31:
      // RTCM 3.0 and 3.1 share one output code. Formats without a code are refused here, when the
      // station's name and position have already been sent.
      output = 14;
      break;
    case CorrectionFormat::Rtcm32:
      output = 19;
      break;
    default:
      return rtkReceiverError::NotSupported;
  }
  constexpr int kLastRtcm2Id = 1023;
  constexpr int kLastRtcm3Id = 4095;
  CKpatPacket setup(kRtcmSetup);
  setup.AppendByte(0);
  setup.AppendByte(output);
  setup.AppendU16(
      static_cast<std::uint16_t>(stationId >= 0 && stationId <= kLastRtcm2Id ? stationId : kDefaultStationId));
  setup.AppendBytes(QByteArray(5, '\0'));
  setup.AppendF64(antenna.AntennaHeightApc());
  setup.AppendByte(AntennaTypeByte(antenna));
  setup.AppendByte(0);
  setup.AppendU16(
      static_cast<std::uint16_t>(stationId >= 0 && stationId <= kLastRtcm3Id ? stationId : kDefaultStationId));
  AppendLongAntennaType(setup, antenna);
  if (const rtkReceiverError error = Command(setup); error != rtkReceiverError::Ok) return error;
  if (!m_options.HasRtcmOutput()) return rtkReceiverError::Ok;
  return SetPortFunction(m_dataPort, true, kBaseRtcmPort, 1);
}

rtkReceiverError CMorwickTechnology::SetPortLink(std::uint8_t first, std::uint8_t second) {
  constexpr std::uint8_t kPortLink = 132;
  CKpatPacket packet(kPortLink);
  packet.AppendByte(first);
  packet.AppendByte(second);
  return Command(packet);
}

rtkReceiverError CMorwickTechnology::SetupRover(CorrectionFormat format, CRtkInputData& input) {
  const std::lock_guard lock(m_operationLock);
  if (const rtkReceiverError error = SendElevationMask(input.m_elevationCutoffDegrees); error != rtkReceiverError::Ok) {
    return error;
  }
  if (const rtkReceiverError error = SetSatelliteSystems(m_svSystemMask); error != rtkReceiverError::Ok) return error;
  // The board takes what arrives on the data collector's port as if it came on its data port.
  if (input.m_correctionsThroughCollector) {
    // Both port numbers get the top bit: a collector on port 2 and data port 1 are sent as 0x82
    // and 0x81.
    constexpr std::uint8_t kLinked = 0x80;
    if (const rtkReceiverError error =
            SetPortLink(static_cast<std::uint8_t>(GetIdentityPort()) | kLinked, m_dataPort | kLinked);
        error != rtkReceiverError::Ok) {
      return error;
    }
  }
  const CAntenna& antenna = input.m_collectionAntenna;
  const int stationId = input.m_stationIndex;
  const int mode = static_cast<int>(input.m_networkMode);
  // Kept for later: IsBaseWaitNeeded and RefreshBasePosition judge the base by the mode and server
  // with which the rover was set up.
  m_roverCorrectionMode = mode;
  m_roverNetwork = input.m_networkServer;
  if (IsQtr(format)) {
    CKpatPacket setup(kQtrSetup);
    // QTR station numbers end at 31. Outside that range the flag byte is 0 instead of 4, although
    // the number's byte still goes out to keep the layout.
    const bool idUsed = stationId >= 0 && stationId <= kLastQtrStationId;
    setup.AppendByte(1);
    setup.AppendByte(idUsed ? 4 : 0);
    setup.AppendBytes(QByteArray::fromHex("000201"));
    setup.AppendByte(AntennaTypeByte(antenna));
    setup.AppendByte(static_cast<std::uint8_t>(stationId));
    setup.AppendByte(0);
    AppendLongAntennaType(setup, antenna);
    if (const rtkReceiverError error = Command(setup); error != rtkReceiverError::Ok) return error;
    if (mode == 1) {
      CKpatPacket network(kQtrSetup);
      network.AppendBytes(QByteArray::fromHex("020002000000000000"));
      if (const rtkReceiverError error = Command(network); error != rtkReceiverError::Ok) return error;
    }
    if (const rtkReceiverError error = SetRoverCorrectionPort(m_dataPort, true, false); error != rtkReceiverError::Ok) {
      return error;
    }
    // Comes last, since it needs the data port to be set up and may move the modem to another
    // port.
    return SwitchModemPort();
  }
  if ((format >= CorrectionFormat::Rtcm21 && format <= CorrectionFormat::Rtcm31) ||
      format == CorrectionFormat::Rtcm32) {
    CKpatPacket setup(kRtcmSetup);
    setup.AppendBytes(QByteArray::fromHex("01050100"));
    // A negative index is sent as 0xFFFF instead of a station number, unlike in SetupBase, where a
    // default station takes its place.
    setup.AppendU16(stationId < 0 ? 0xFFFF : static_cast<std::uint16_t>(stationId));
    setup.AppendByte(AntennaTypeByte(antenna));
    setup.AppendByte(0);
    AppendLongAntennaType(setup, antenna);
    if (const rtkReceiverError error = Command(setup); error != rtkReceiverError::Ok) return error;
    if (mode == 1 || mode == 2 || mode == 4) {
      CKpatPacket network(kRtcmSetup);
      network.AppendByte(2);
      network.AppendByte(5);
      // A second message for the network modes: the byte is 1 for mode 2, and 2 for modes 1 and 4.
      // Other modes send just the first message.
      network.AppendByte(mode == 2 ? 1 : 2);
      network.AppendBytes(QByteArray(6, '\0'));
      if (const rtkReceiverError error = Command(network); error != rtkReceiverError::Ok) return error;
    }
    if (const rtkReceiverError error = SetRoverCorrectionPort(m_dataPort, true, true); error != rtkReceiverError::Ok) {
      return error;
    }
    return SwitchModemPort();
  }
  if (format == CorrectionFormat::Nvq) {
    // SBAS is switched off and the other systems stay as they are. SetSvTracking also stores the
    // reduced mask, so later setups leave SBAS out too.
    unsigned tracked = 0;
    if (const rtkReceiverError error = GetSvTracking(tracked); error != rtkReceiverError::Ok) return error;
    constexpr unsigned kSbas = 0x20;
    if (const rtkReceiverError error = SetSvTracking(tracked & ~kSbas); error != rtkReceiverError::Ok) return error;
    CKpatPacket setup(kQtrSetup);
    setup.AppendBytes(QByteArray::fromHex("0100000202"));
    setup.AppendByte(AntennaTypeByte(antenna));
    setup.AppendByte(0);
    setup.AppendByte(0);
    // In this layout the word for the long type is always there and holds 0 for a short one.
    // AppendLongAntennaType would leave it out and shift the fields after it.
    setup.AppendU16(antenna.m_typeIndex > 254 ? static_cast<std::uint16_t>(antenna.m_typeIndex) : 0);
    setup.AppendByte(1);
    setup.AppendByte(2);
    setup.AppendU16(0);
    setup.AppendByte(0);
    setup.AppendU16(1);
    if (const rtkReceiverError error = Command(setup); error != rtkReceiverError::Ok) return error;
    return SwitchModemPort();
  }
  return rtkReceiverError::NotSupported;
}

// The correction service.

rtkReceiverError CMorwickTechnology::StartNvqQuickStart(double latitude, double longitude, double height,
                                                        CAntenna antenna) {
  constexpr std::uint8_t kNvqPosition = 54;
  // Without the antenna's height the service would start from a point that lies far underground.
  const double antennaHeight = antenna.AntennaHeightApc();
  if (!platform::IsSet(antennaHeight)) return rtkReceiverError::AntennaNotSet;
  // The argument is named stop, so false sends the start of a survey: the receiver stands still on
  // a known point.
  if (const rtkReceiverError error = StartOrStopSurvey(false); error != rtkReceiverError::Ok) return error;
  std::uint8_t plate = 0;
  {
    const std::lock_guard lock(m_positionType.Lock());
    plate = m_positionType.m_plate;
  }
  // The plate comes from the streamed position type record. A value of 0, as before that record
  // has come, ends the start here, though the survey start has been sent by then.
  if (plate == 0) return rtkReceiverError::Failed;
  // The antenna height is added before the conversion, so the Earth-centred point is that of the
  // antenna and not of the mark on the ground.
  const Vector3 centre = GeodeticToEcef({latitude, longitude, height + antennaHeight});
  CKpatPacket packet(kNvqPosition);
  packet.AppendByte(5);
  packet.AppendByte(1);
  // The message holds the same point twice, with 8 zero bytes before the first copy and 9 before
  // the second.
  for (int copy = 0; copy < 2; ++copy) {
    packet.AppendBytes(QByteArray(copy == 0 ? 8 : 9, '\0'));
    packet.AppendF64(centre.x);
    packet.AppendF64(centre.y);
    packet.AppendF64(centre.z);
    packet.AppendF32(0);
    packet.AppendF32(0);
    packet.AppendF32(static_cast<float>(antennaHeight));
  }
  packet.AppendByte(0);
  packet.AppendByte(2);
  packet.AppendU16(0);
  packet.AppendByte(plate);
  return Command(packet);
}

rtkReceiverError CMorwickTechnology::StopNvqQuickStart() {
  CKpatPacket stop(kSurveyStop);
  return Command(stop);
}

rtkReceiverError CMorwickTechnology::CancelNvqQuickStart() {
  constexpr std::uint8_t kServiceCancel = 16;
  CKpatPacket cancel(kResetCommand);
  cancel.AppendByte(1);
  cancel.AppendByte(kServiceCancel);
  // If the cancel is refused the survey is left running and the error returned; otherwise
  // StopNvqQuickStart ends it.
  if (const rtkReceiverError error = Command(cancel); error != rtkReceiverError::Ok) return error;
  return StopNvqQuickStart();
}

rtkReceiverError CMorwickTechnology::SwitchModemPort() {
  if (m_dataPort == kNoPort) return rtkReceiverError::NotSupported;
  const int handheld = GetIdentityPort();
  // There is a conflict only when the handheld sits on the port meant for the modem. In other
  // cases, or with switching turned off, nothing is sent.
  if (!m_switchModemPort || handheld != m_dataPort) return rtkReceiverError::Ok;
  // Takes the first port that the handheld does not occupy: on 2 the modem gets 1, on any other
  // port it gets 2.
  m_modemPort = handheld == 2 ? 1 : 2;
  constexpr int kModemBaudRate = 9600;
  if (const rtkReceiverError error = SetPortSettings(m_modemPort, kModemBaudRate, 0); error != rtkReceiverError::Ok) {
    return error;
  }
  return SetPortFunction(m_modemPort, true, kGgaFunction, 1);
}

rtkReceiverError CMorwickTechnology::RestoreModemPort() {
  // The counterpart of SwitchModemPort, under the same conditions, and in addition it does nothing
  // when no modem port was ever chosen.
  if (!m_switchModemPort || m_modemPort == kNoPort || GetIdentityPort() != m_dataPort) return rtkReceiverError::Ok;
  return SetPortFunction(m_modemPort, false, kGgaFunction, 0);
}

rtkReceiverError CMorwickTechnology::ResetToRover() {
  // The order matters: the options give the number of ports for the two steps that switch them
  // off, and switching off the outputs of all ports also ends the streaming, so it is started
  // again afterwards.
  const std::lock_guard lock(m_operationLock);
  if (const rtkReceiverError error = EnsureOptions(); error != rtkReceiverError::Ok) return error;
  if (const rtkReceiverError error = SwitchPortOutputsOff(); error != rtkReceiverError::Ok) return error;
  if (const rtkReceiverError error = SwitchCorrectionPortsOff(); error != rtkReceiverError::Ok) return error;
  if (const rtkReceiverError error = StartStreamingOutputs(); error != rtkReceiverError::Ok) return error;
  if (m_options.HasModemPower()) {
    if (const rtkReceiverError error = SetInternalRadioPower(false); error != rtkReceiverError::Ok) return error;
  }
  return RestoreModemPort();
}

// Satellites.

// Newer firmware names the system in the message; older firmware counts the board's own satellite numbers.
rtkReceiverError CMorwickTechnology::SetSvEnabled(bool enable, rtkSvSystem system, int prn) {
  CKpatPacket packet(kSvEnable);
  if (m_serial.m_versions[1] >= QString(kNewSvEnableVersion)) {
    constexpr std::array<std::uint8_t, 5> kSystemCodes{0, 2, 7, 4, 3};
    constexpr int kSystem3Offset = 64;
    const int index = static_cast<int>(system);
    // Tested before the table is indexed. The index is the system's number and the table gives the
    // board's code for it, so system 2 is sent as 7.
    if (index < 0 || index >= static_cast<int>(kSystemCodes.size())) return rtkReceiverError::NotSupported;
    constexpr std::uint8_t kNamedSystem = 20;
    packet.AppendByte(kNamedSystem);
    // The board counts system 3 from 1 while the numbers here start 64 higher, so 65 goes out as
    // 1. The other systems keep their numbers.
    packet.AppendByte(static_cast<std::uint8_t>(index == 3 ? prn - kSystem3Offset : prn));
    packet.AppendByte(kSystemCodes[index]);
    packet.AppendByte(enable ? 1 : 2);
  } else {
    int first = 0;
    int last = -1;
    int boardFirst = 0;
    int boardLast = -1;
    if (rtkGetPrnRange(system, first, last) != rtkReceiverError::Ok ||
        GetReceiverPrnRange(system, boardFirst, boardLast) != rtkReceiverError::Ok) {
      return rtkReceiverError::NotSupported;
    }
    constexpr std::uint8_t kEnable = 4;
    constexpr std::uint8_t kDisable = 5;
    packet.AppendByte(enable ? kEnable : kDisable);
    // Keeps the place within the range and changes where the range starts: the third GLONASS
    // satellite goes out as 52 + 2 = 54. Only the systems that GetReceiverPrnRange knows get this
    // far.
    packet.AppendByte(static_cast<std::uint8_t>(prn + boardFirst - first));
    packet.AppendByte(0);
  }
  CKpatPacket reply;
  // The reply has to arrive, but what it holds is not looked at.
  return Query(packet, kSvEnableReply, reply);
}

rtkReceiverError CMorwickTechnology::EnableSv(rtkSvSystem system, int prn) {
  return SetSvEnabled(true, system, prn) == rtkReceiverError::Ok ? rtkReceiverError::Ok
                                                                 : rtkReceiverError::EnableFailed;
}

rtkReceiverError CMorwickTechnology::DisableSv(rtkSvSystem system, int prn) {
  return SetSvEnabled(false, system, prn) == rtkReceiverError::Ok ? rtkReceiverError::Ok
                                                                  : rtkReceiverError::DisableFailed;
}

// Switches the tracked systems on and then enables their satellites one at a time, each with a
// question and a reply, so it takes a while. The first satellite that fails ends it, and those
// enabled before stay enabled.
rtkReceiverError CMorwickTechnology::EnableAllSv() {
  const std::lock_guard lock(m_operationLock);
  if (const rtkReceiverError error = SetSatelliteSystems(m_svSystemMask); error != rtkReceiverError::Ok) return error;
  for (int system = 0; system <= 4; ++system) {
    // Bit n of the mask belongs to system n, so 0x3 covers GPS and system 1. SBAS is bit 5 and
    // lies beyond this loop.
    if ((m_svSystemMask >> system & 1) == 0) continue;
    int first = 0;
    int last = -1;
    if (rtkGetPrnRange(static_cast<rtkSvSystem>(system), first, last) != rtkReceiverError::Ok) continue;
    for (int prn = first; prn <= last; ++prn) {
      if (const rtkReceiverError error = EnableSv(static_cast<rtkSvSystem>(system), prn);
          error != rtkReceiverError::Ok) {
        return error;
      }
    }
  }
  return rtkReceiverError::Ok;
}

rtkReceiverError CMorwickTechnology::GetSupportedSvTracking(unsigned& mask) {
  if (const rtkReceiverError error = EnsureOptions(); error != rtkReceiverError::Ok) return error;
  // GPS is always included. The other bits match those of GetSvTracking, so the two masks can be
  // compared: GPS with GLONASS and SBAS is 0x23.
  mask = 0x1;
  if (m_options.HasSbas()) mask |= 0x20;
  if (m_options.HasGlonass()) mask |= 0x2;
  if (m_options.HasSystem4()) mask |= 0x10;
  if (m_options.HasSystem2()) mask |= 0x4;
  if (m_options.HasSystem3()) mask |= 0x8;
  return rtkReceiverError::Ok;
}

rtkReceiverError CMorwickTechnology::GetSvTracking(unsigned& mask) {
  constexpr std::uint8_t kChannelQuery = 192;
  constexpr std::uint8_t kChannelReply = 83;
  constexpr std::uint8_t kSbasControl = 163;
  {
    const std::lock_guard lock(m_channelControl.Lock());
    if (!m_channelControl.IsCurrent()) {
      m_channelControl.Clear();
      CKpatPacket request(kChannelQuery);
      // The question is extended when the board has system 2, 3 or 4, which are the same option
      // bits that HasSystem2, HasSystem3 and HasSystem4 test. The options therefore have to be
      // read before.
      const bool extended =
          (m_options.OptionWord() & (1U << 20 | 1U << 23)) != 0 || (m_options.SecondOptionWord() & 1U << 2) != 0;
      if (extended) request.AppendByte(3);
      CKpatPacket reply;
      if (const rtkReceiverError error = Query(request, kChannelReply, reply); error != rtkReceiverError::Ok) {
        return error;
      }
      m_channelControl.Parse(reply.Data());
    }
  }
  {
    const std::lock_guard lock(m_sbasControl.Lock());
    if (!m_sbasControl.IsCurrent()) {
      m_sbasControl.Clear();
      CKpatPacket request(kSbasControl);
      // The same packet type both asks and sets: a first byte of 2 asks, while SetSvTracking sends
      // 0 to set.
      request.AppendByte(2);
      CKpatPacket reply;
      if (const rtkReceiverError error = Query(request, kSbasControl, reply); error != rtkReceiverError::Ok) {
        return error;
      }
      platform::ByteReader reader = reply.DataReader();
      std::ignore = reader.Read<std::uint8_t>();
      m_sbasControl.m_sbasMode = reader.Read<std::uint8_t>();
      // Checked before the record is marked, so that a reply too short for the mode does not count
      // as one with SBAS off.
      if (!reader.Ok()) return rtkReceiverError::BadReply;
      m_sbasControl.MarkReceived();
    }
  }
  mask = 0x1;
  if (m_sbasControl.IsSbasTracked()) mask |= 0x20;
  if (m_channelControl.TracksGlonass()) mask |= 0x2;
  if (m_channelControl.TracksSystem4()) mask |= 0x10;
  if (m_channelControl.TracksSystem2()) mask |= 0x4;
  if (m_channelControl.TracksSystem3()) mask |= 0x8;
  return rtkReceiverError::Ok;
}

rtkReceiverError CMorwickTechnology::SetSvTracking(unsigned mask) {
  // GPS cannot be left out, so a mask without its bit is refused before anything is sent.
  if ((mask & 0x1) == 0) return rtkReceiverError::NotSupported;
  if (const rtkReceiverError error = SetSatelliteSystems(mask); error != rtkReceiverError::Ok) return error;
  constexpr std::uint8_t kSbasControl = 163;
  constexpr std::uint8_t kSbasOn = 3;
  CKpatPacket sbas(kSbasControl);
  sbas.AppendByte(0);
  // Switching on sends mode 3, the first of the modes 3 to 5 that IsSbasTracked counts as on.
  sbas.AppendByte((mask & 0x20) != 0 ? kSbasOn : 0);
  sbas.AppendByte(0);
  if (const rtkReceiverError error = Command(sbas); error != rtkReceiverError::Ok) return error;
  // Stored only after both commands were accepted, since setups and EnableAllSv repeat this mask
  // to the board.
  m_svSystemMask = mask;
  return rtkReceiverError::Ok;
}

rtkReceiverError CMorwickTechnology::GetDefaultSvTracking(unsigned& mask) {
  mask = 0x1;
  return rtkReceiverError::Ok;
}

rtkReceiverError CMorwickTechnology::ResetKalmanFilter() {
  constexpr std::uint8_t kFilterReset = 1;
  CKpatPacket packet(kResetCommand);
  packet.AppendByte(1);
  packet.AppendByte(kFilterReset);
  return Command(packet);
}

// Logging and occupations.

rtkReceiverError CMorwickTechnology::QuerySurveyStatus() {
  // The caller has to hold the lock of the record, as UpdateSurveyStatus does, because the record
  // is empty from here until the reply has been parsed.
  m_surveyStatus.Clear();
  CKpatPacket status(kSurveyStatus);
  status.AppendByte(1);
  status.AppendByte(0);
  CKpatPacket reply;
  if (const rtkReceiverError error = Query(status, kSurveyStatus, reply); error != rtkReceiverError::Ok) return error;
  return m_surveyStatus.Parse(reply.Data());
}

rtkReceiverError CMorwickTechnology::UpdateSurveyStatus() {
  // The record is filled by two questions, as the logging interval is not in the status reply but
  // in that of the data logger. The lock is held over both, so no reader sees the status without
  // its interval.
  const std::lock_guard lock(m_surveyStatus.Lock());
  if (m_surveyStatus.IsCurrent()) return rtkReceiverError::Ok;
  if (const rtkReceiverError error = QuerySurveyStatus(); error != rtkReceiverError::Ok) return error;
  CKpatPacket logger(kDataLoggerQuery);
  logger.AppendU16(1);
  logger.AppendByte('H');
  CKpatPacket loggerReply;
  if (const rtkReceiverError error = Query(logger, kDataLoggerReply, loggerReply); error != rtkReceiverError::Ok) {
    return error;
  }
  CAppFileDataLogger dataLogger;
  if (const rtkReceiverError error = dataLogger.Parse(loggerReply.Data()); error != rtkReceiverError::Ok) return error;
  m_surveyStatus.m_loggingInterval = dataLogger.IntervalMs();
  m_surveyStatus.MarkReceived();
  return rtkReceiverError::Ok;
}

bool CMorwickTechnology::IsReceiverLogging() {
  // A board that does not answer counts as not logging, so callers that need to tell the two apart
  // have to use UpdateSurveyStatus.
  if (UpdateSurveyStatus() != rtkReceiverError::Ok) return false;
  const std::lock_guard lock(m_surveyStatus.Lock());
  return m_surveyStatus.IsLogging();
}

rtkReceiverError CMorwickTechnology::WaitForSurveyState(std::uint32_t state) {
  if (const rtkReceiverError error = UpdateSurveyStatus(); error != rtkReceiverError::Ok) return error;
  constexpr auto kMinimumWait = 1000ms;
  // One and a half logging intervals, so that the next epoch falls within the wait, but at least a
  // second: 5000 ms gives 7500, and 500 gives 1000 rather than 750.
  const auto limit = std::max<std::chrono::milliseconds>(
      kMinimumWait, std::chrono::milliseconds(m_surveyStatus.m_loggingInterval * 3 / 2));
  const platform::Deadline deadline(limit);
  // Waits for this exact value, and a count that jumps past it ends in NoFreshData. The loop looks
  // every 200 ms, but the board is asked only when the record is out of date.
  while (m_surveyStatus.m_stateWord != state) {
    if (deadline.HasPassed()) return rtkReceiverError::NoFreshData;
    platform::Clock::Sleep(200ms);
    if (const rtkReceiverError error = UpdateSurveyStatus(); error != rtkReceiverError::Ok) return error;
  }
  return rtkReceiverError::Ok;
}

rtkReceiverError CMorwickTechnology::StartOrStopSurvey(bool stop) {
  if (!stop) {
    CKpatPacket start(kSurveyStart);
    return Command(start);
  }
  CKpatPacket moving(kSurveyStop);
  // Firmware that refuses the first stop packet is given the other one, and the result of that one
  // is returned.
  if (Command(moving) == rtkReceiverError::Ok) return rtkReceiverError::Ok;
  CKpatPacket alternate(kSurveyStopAlternate);
  return Command(alternate);
}

// The antenna's height goes as text: the reduced height with method V for an antenna of unknown type, else the
// measured height with its method.
rtkReceiverError CMorwickTechnology::SendPointInfo(const QString& name, const CAntenna& antenna, const QString& second,
                                                   const QString& third) {
  constexpr std::uint8_t kReducedMethod = 86;
  constexpr std::uint8_t kFirstMethod = 48;
  constexpr int kThirdTextLimit = 166;
  CKpatPacket packet(kPointInfo);
  packet.AppendFixedText(name, 50);
  const bool unknownType = antenna.IsTypeUnknown();
  const double height = unknownType ? antenna.AntennaHeightApc() : antenna.m_measuredHeight;
  // Three decimals as text, so 1.8 becomes "1.800", in a field of 8 characters.
  packet.AppendFixedText(QString::asprintf("%.3lf", height), 8);
  // The method is a character: V for a reduced height, else the digit of the index, so index 2
  // gives 48 + 2 = 50, the character 2.
  packet.AppendByte(unknownType ? kReducedMethod : static_cast<std::uint8_t>(kFirstMethod + antenna.m_measureToIndex));
  packet.AppendFixedText(name, 8);
  packet.AppendFixedText(second, 16);
  // The fields before it take 50 + 8 + 1 + 8 + 16 = 83 bytes. With 166 characters, a byte each,
  // that makes 249, which stays within the 255 bytes of a packet.
  packet.AppendText(third.left(kThirdTextLimit));
  return Command(packet);
}

rtkReceiverError CMorwickTechnology::StartDataCollection(CRtkInputData& input) {
  const bool logging = IsReceiverLogging();
  if (input.m_collectionMode == CollectionMode::Kinematic) {
    // When the receiver logs and no occupation is open, the count is first given time to fall to
    // 0. The result is ignored: the survey is started even if the count did not get there.
    if (logging && !m_logging) std::ignore = WaitForSurveyState(0);
    if (const rtkReceiverError error = StartOrStopSurvey(false); error != rtkReceiverError::Ok) return error;
  }
  // The point's name and antenna are sent only while the receiver logs, and after the survey
  // start, so that they belong to the new occupation.
  if (logging) {
    if (const rtkReceiverError error =
            SendPointInfo(input.m_siteName, input.m_collectionAntenna, input.m_siteName, input.m_description);
        error != rtkReceiverError::Ok) {
      return error;
    }
  }
  m_logging = true;
  return rtkReceiverError::Ok;
}

rtkReceiverError CMorwickTechnology::StopDataCollection(CRtkInputData& input) {
  if (input.m_collectionMode == CollectionMode::Kinematic) {
    if (IsReceiverLogging()) {
      // One more epoch has to be logged before the occupation ends, so that the last one is in the
      // file.
      const std::uint32_t next = m_surveyStatus.m_stateWord + 1;
      const rtkReceiverError waited = WaitForSurveyState(next);
      // The wait looks for one exact count and misses it when the count jumps. From 12 it waits
      // for 13; if 14 is seen instead, the epoch has been logged all the same and the stop goes
      // on.
      if (waited != rtkReceiverError::Ok && m_surveyStatus.m_stateWord < next) return waited;
    }
    if (const rtkReceiverError error = StartOrStopSurvey(true); error != rtkReceiverError::Ok) return error;
  }
  m_logging = false;
  return rtkReceiverError::Ok;
}

QString CMorwickTechnology::FormatEpochCounter(int /*first*/, int epochs, bool /*flag*/) {
  {
    const std::lock_guard lock(m_surveyStatus.Lock());
    // The last interval that was not 0 is kept, so the counter still shows the right time while
    // the status record is cleared for a new question.
    if (m_surveyStatus.m_loggingInterval != 0) m_epochInterval = m_surveyStatus.m_loggingInterval / 1000.0;
  }
  // Turns epochs into elapsed time: 130 epochs at 0.5 seconds are 65 seconds, shown as 1:05.
  // Minutes are not carried into hours, so an hour is shown as 60:00.
  const auto seconds = static_cast<int>(std::lround(epochs * m_epochInterval));
  constexpr int kSecondsPerMinute = 60;
  return QString::asprintf("%d:%02d", seconds / kSecondsPerMinute, seconds % kSecondsPerMinute);
}

QString CMorwickTechnology::EpochCounterTag(bool flag) const {
  constexpr TextId kCountingTag{1025};
  constexpr TextId kElapsedTag{1083};
  return LoadResourceString(flag ? kCountingTag : kElapsedTag);
}

rtkReceiverError CMorwickTechnology::StartLoggingSession(const CRtkInputData& input) {
  constexpr std::uint8_t kStartRun = 7;
  constexpr std::uint16_t kFlags = 0x0080;
  constexpr std::uint16_t kMilliseconds = 0x8000;
  constexpr std::uint16_t kThirtySeconds = 0xF530;
  const int interval = input.m_loggingIntervalSeconds;
  CKpatPacket packet(kLoggingSession);
  packet.AppendByte(kStartRun);
  packet.AppendText(kLoggingRun);
  packet.AppendByte(4);
  packet.AppendU32(0);
  packet.AppendU32(0);
  packet.AppendU16(0);
  packet.AppendByte(0);
  packet.AppendU16(0);
  packet.AppendU16(kFlags);
  // A negative interval means epochs per second and is sent in milliseconds with the top bit set:
  // -5 gives 1000 / 5 = 200, sent as 0x80C8. A positive one goes out as plain seconds.
  packet.AppendU16(interval < 0 ? static_cast<std::uint16_t>(1000 / -interval | kMilliseconds)
                                : static_cast<std::uint16_t>(interval));
  packet.AppendU16(kThirtySeconds);
  packet.AppendU16(0);
  return Command(packet);
}

rtkReceiverError CMorwickTechnology::StopLoggingSession() {
  constexpr std::uint8_t kStopRun = 9;
  CKpatPacket packet(kLoggingSession);
  packet.AppendByte(kStopRun);
  // Has to be the name that StartLoggingSession gave, since the run is addressed by name.
  packet.AppendText(kLoggingRun);
  return Command(packet);
}

rtkReceiverError CMorwickTechnology::StartLogging(CRtkInputData& input) {
  constexpr auto kNoMemorySize = static_cast<rtkReceiverError>(12);
  constexpr auto kLoggingStartLimit = 10000ms;
  // Checks option, memory size and free memory before anything is changed on the board, each with
  // an error of its own. A free memory that cannot be worked out counts as not ready.
  if (const rtkReceiverError error = EnsureOptions(); error != rtkReceiverError::Ok) return error;
  if (!m_options.HasLogging()) return rtkReceiverError::NotSupported;
  if (m_options.GetMemorySize() == 0) return kNoMemorySize;
  if (const std::optional<std::uint32_t> free = m_options.GetFreeMemory(); !free || *free < GetMinimumFreeMemory()) {
    return rtkReceiverError::MemoryNotReady;
  }
  // For kinematic work the stop packet goes first, so the receiver is moving until
  // StartDataCollection marks a point. In the other modes the survey start is sent right away.
  if (const rtkReceiverError error = StartOrStopSurvey(input.m_collectionMode == CollectionMode::Kinematic);
      error != rtkReceiverError::Ok) {
    return error;
  }
  if (StartLoggingSession(input) != rtkReceiverError::Ok) return rtkReceiverError::LoggingNotStarted;
  const platform::Deadline deadline(kLoggingStartLimit);
  // The accepted command does not yet mean that the file is open, so the status is asked until the
  // receiver says that it logs, for ten seconds at most.
  while (!IsReceiverLogging()) {
    if (deadline.HasPassed()) return rtkReceiverError::LoggingNotStarted;
    platform::Clock::Sleep(1000ms);
  }
  if (input.m_collectionAntenna.IsSet()) {
    if (const rtkReceiverError error =
            SendPointInfo(input.m_siteName, input.m_collectionAntenna, input.m_siteName, input.m_description);
        error != rtkReceiverError::Ok) {
      return error;
    }
  }
  const std::lock_guard lock(m_surveyStatus.Lock());
  // The receiver chooses the file's name. It is known from the status that ended the loop above,
  // so it cannot be read earlier.
  input.m_fileName = m_surveyStatus.m_text2;
  return rtkReceiverError::Ok;
}

rtkReceiverError CMorwickTechnology::StopLogging() {
  return StopLoggingSession();
}

// The directory comes in numbered replies of 31-byte entries; one out of turn starts the listing again.
rtkReceiverError CMorwickTechnology::GetListOfRxFiles(std::vector<CRxFileInfo>& files) {
  constexpr int kAttempts = 9;
  constexpr qsizetype kEntrySize = 31;
  constexpr std::uint8_t kMoreFollow = 0x80;
  constexpr std::uint8_t kSequence = 0x7F;
  constexpr auto kRetryPause = 1000ms;
  const std::lock_guard lock(m_operationLock);
  // Held for the whole listing, since its numbered replies come without further requests and
  // another exchange in between could take one of them.
  const auto exchange = m_link.LockExchanges();
  files.clear();
  const auto request = [this] {
    CKpatPacket directory(kDirectoryQuery);
    directory.AppendByte(2);
    directory.AppendText("\\");
    // Replies to a listing given up are not taken for the first of this one.
    m_link.ExpectUnasked();
    return m_link.SendPacket(directory);
  };
  if (const rtkReceiverError error = request(); error != rtkReceiverError::Ok) return error;
  // The sequence numbers count a whole listing: a board that goes on past them without its last reply, in turn or
  // not, would keep the listing waiting for good.
  constexpr int kMostReplies = kSequence + 1;
  // The number of the reply that should come next. It goes back to 0 with each new request.
  int expected = 0;
  int failures = 0;
  int passedOver = 0;
  bool skipping = false;
  // A listing given up leaves no files: those of its first replies are not all that the receiver holds.
  const auto restart = [&] {
    files.clear();
    // Nine restarts are allowed; the tenth failure gives up, with the list already emptied.
    if (++failures > kAttempts) return false;
    platform::Clock::Sleep(kRetryPause);
    // A request that could not be sent is not reported here: the next wait then runs out and
    // counts as a further failure.
    std::ignore = request();
    expected = 0;
    passedOver = 0;
    skipping = false;
    return true;
  };
  for (;;) {
    CKpatPacket reply;
    if (m_link.WaitForUnasked(KpatLink::kDirectoryType, reply, KpatLink::kReplyTimeout) != rtkReceiverError::Ok) {
      if (!restart()) return rtkReceiverError::Busy;
      continue;
    }
    platform::ByteReader reader = reply.DataReader();
    const auto head = reader.Read<std::uint8_t>();
    // The top bit says that more replies follow and the other seven hold the number: 0x83 is reply
    // 3 with more to come, 0x04 is reply 4 and the last.
    const bool last = (head & kMoreFollow) == 0;
    if (!skipping && (head & kSequence) == expected) {
      // Counts whole entries only, so a rest shorter than 31 bytes is not read as a file.
      for (qsizetype entries = reader.Remaining() / kEntrySize; entries > 0; --entries) {
        CRxFileInfo file;
        file.m_flagged = reader.Read<std::uint8_t>() != 0;
        file.m_name = ReadFixedText(reader, 14);
        file.m_sizeBytes = reader.Read<std::uint32_t>();
        const CGpsTime time(0, reader.Read<std::uint32_t>());
        file.m_dateText =
            framework::GetLocaleSettings().FormatDateTime(QDateTime::fromSecsSinceEpoch(time.GetMSTime()));
        // The fields read so far take 1 + 14 + 4 + 4 = 23 bytes. The other 8 have to be passed
        // over for the next entry to start in the right place.
        reader.Skip(8);
        file.m_isDFile = !HasFeature(TechnologyFeature::FileUndelete) && file.m_name.endsWith('D');
        files.push_back(file);
      }
      if (last) return rtkReceiverError::Ok;
      // After 127 this becomes 128, which no seven-bit number equals, so a listing without an end
      // falls into the branch that passes replies over.
      ++expected;
    } else {
      // Once a reply is out of turn, the rest of that listing is passed over until its last reply,
      // and then a new one is asked for. Asking at once would mix the old replies with the new.
      skipping = true;
      if ((last || ++passedOver > kMostReplies) && !restart()) return rtkReceiverError::Busy;
    }
  }
}

// Copying a receiver file: the board's transfer is closed first, then the file is asked for block by block.

rtkReceiverError CMorwickTechnology::CloseReceiverFile(std::chrono::milliseconds wait) {
  // Ends a transfer with a block request that has a zero byte in place of the name and an offset
  // with all bits set. DownloadFile sends it before the first block and again after a failed read.
  constexpr std::uint32_t kNoOffset = 0xFFFFFFFF;
  CKpatPacket close(kFileBlock);
  close.AppendByte(0);
  close.AppendU32(kNoOffset);
  close.AppendU32(0);
  close.AppendU16(0);
  return m_link.SendAndWaitForAck(close, wait);
}

rtkReceiverError CMorwickTechnology::QueryFileSize(const QString& name, std::uint32_t& size) {
  constexpr qsizetype kSizeOffset = 16;
  rtkReceiverError error = rtkReceiverError::NoFreshData;
  // A second attempt is made after any failure, a reply that was too short included.
  for (int attempt = 0; attempt < 2 && error != rtkReceiverError::Ok; ++attempt) {
    CKpatPacket request(kDirectoryQuery);
    request.AppendByte(static_cast<std::uint8_t>(name.size()));
    request.AppendText(name);
    CKpatPacket reply;
    error = Query(request, KpatLink::kDirectoryType, reply);
    if (error != rtkReceiverError::Ok) continue;
    platform::ByteReader reader = reply.DataReader();
    // The size stands after the reply's head byte, the flag and the 14-byte name, 1 + 1 + 14 = 16,
    // the same layout that GetListOfRxFiles reads.
    reader.Skip(kSizeOffset);
    size = reader.Read<std::uint32_t>();
    if (!reader.Ok()) error = rtkReceiverError::BadReply;
  }
  return error;
}

// Asks once for a stretch of the file and takes the blocks that the board sends for it: 2500 bytes
// come as 1024, 1024 and 452. On an error, copied still tells how much was written, and the caller
// goes on from there.
rtkReceiverError CMorwickTechnology::ReadFileBlock(const QString& name, std::uint32_t offset, std::uint32_t length,
                                                   platform::File& local, std::uint32_t& copied,
                                                   RxFileTransferHost& host) {
  constexpr std::uint16_t kBlockSize = 1024;
  constexpr auto kBlockLimit = 5000ms;
  constexpr std::uint8_t kMoreData = 0x1;
  CKpatPacket request(kFileBlock);
  request.AppendText(name);
  request.AppendU32(offset);
  request.AppendU32(length);
  request.AppendU16(kBlockSize);
  // Done before the request, so that a block left from an earlier transfer is not taken for the
  // first of this one.
  m_link.ResetFileReply();
  if (const rtkReceiverError error = m_link.SendPacket(request); error != rtkReceiverError::Ok) return error;
  std::uint32_t position = offset;
  copied = 0;
  while (position < offset + length) {
    const platform::Deadline deadline(kBlockLimit);
    std::optional<CKpatPacket> reply;
    // Waits in steps of a millisecond so that a cancel is noticed quickly. The five seconds are
    // counted anew for every block, not for the whole file.
    while (!(reply = m_link.WaitForFileReply(1ms))) {
      if (host.IsCancelled()) return rtkReceiverError::DialogCancelled;
      if (deadline.HasPassed()) return rtkReceiverError::NoFreshData;
    }
    platform::ByteReader reader = reply->DataReader();
    const auto flags = reader.Read<std::uint8_t>();
    const auto replyOffset = reader.Read<std::uint32_t>();
    const auto count = reader.Read<std::uint16_t>();
    // Blocks have to join without a gap: one that is missing or repeated shows in its offset, and
    // the transfer stops before wrong bytes are written.
    if (!reader.Ok() || replyOffset != position) return rtkReceiverError::FileTransferFailed;
    if ((flags & kMoreData) == 0) break;
    const QByteArrayView data = reader.ReadBytes(count);
    // A block that announces more bytes than it holds is refused before it is written, so the
    // local file and position stay in step.
    if (!reader.Ok() || !local.Write(data)) return rtkReceiverError::FileTransferFailed;
    position += count;
    copied += count;
    host.ShowProgress(position, offset + length);
    if (host.IsCancelled()) return rtkReceiverError::DialogCancelled;
  }
  // A file that ends before the size the receiver stated is not whole; asking on would get the same end again.
  return position < offset + length ? rtkReceiverError::FileTransferFailed : rtkReceiverError::Ok;
}

rtkReceiverError CMorwickTechnology::DownloadFile(const QString& name) {
  constexpr auto kCloseWait = 5000ms;
  constexpr int kBlockRetries = 5;
  const std::lock_guard lock(m_operationLock);
  std::unique_ptr<RxFileTransferHost> screens;
  RxFileTransferHost* host = m_transferHost;
  // Uses the host that was set, or else makes the usual screens, which screens keeps alive until
  // the method returns.
  if (!host) host = (screens = MakeRxFileTransferScreens()).get();
  if (CloseReceiverFile(kCloseWait) != rtkReceiverError::Ok) return rtkReceiverError::FileTransferFailed;
  // The streaming is stopped to leave the link to the file and is not started again here. The flag
  // it clears makes NeedsStreamingOutputs ask for the outputs at the next refresh.
  if (const rtkReceiverError error = StopStreamingOutputs(); error != rtkReceiverError::Ok) return error;
  // The receiver names the file; it is kept to a plain name inside the job folder.
  const QString folder = framework::GetCurrentJobFolder();
  QString localName = platform::PlainFileName(name);
  if (folder.isEmpty() || localName.isEmpty()) return rtkReceiverError::FileTransferFailed;
  QString path = platform::JoinPath(folder, localName);
  std::uint32_t size = 0;
  if (const rtkReceiverError error = QueryFileSize(name, size); error != rtkReceiverError::Ok) return error;
  const std::optional<framework::DiskSpace> space = framework::GetFreeDiskSpace(folder);
  // When the free space cannot be found out the copy goes ahead, and a full disk then shows as a
  // failed write.
  if (space && space->freeBytes < size) {
    host->ShowNoRoom(name);
    return rtkReceiverError::DialogCancelled;
  }
  // Repeats until the name is free, replacing is allowed or the surveyor cancels, so a newly
  // chosen name that exists already leads to the same question. A chosen name is also cut down to
  // a plain file name.
  while (platform::FileExists(path)) {
    const RxFileTransferHost::ExistingFile answer = host->AskAboutExisting(localName);
    if (answer == RxFileTransferHost::ExistingFile::Cancel) return rtkReceiverError::DialogCancelled;
    if (answer == RxFileTransferHost::ExistingFile::Overwrite) break;
    const std::optional<QString> chosen = host->AskNewName(localName);
    if (!chosen) return rtkReceiverError::DialogCancelled;
    localName = platform::PlainFileName(*chosen);
    if (localName.isEmpty()) return rtkReceiverError::DialogCancelled;
    path = platform::JoinPath(folder, localName);
  }
  // The copy is written beside its name and takes it only once it is whole: a file of that name that the surveyor let
  // it replace stays as it was when the copy is cancelled or fails.
  platform::RemoveLeftoversBeside(path);
  const QString writing = platform::UniqueNameBeside(path);
  platform::File local;
  if (!local.Open(writing, platform::OpenMode::Create)) return rtkReceiverError::FileTransferFailed;
  // From here on every way out except success has to go through giveUp, or the part file would be
  // left behind and the progress display stay open.
  const auto giveUp = [&](rtkReceiverError error) {
    // The transfer's own failure is what is reported, and the part is removed.
    std::ignore = local.Close();
    // At worst a part of the file is left beside the others, and the failure is reported.
    std::ignore = platform::RemoveFile(writing);
    host->EndProgress();
    return error;
  };
  host->BeginProgress(size);
  const auto exchange = m_link.LockExchanges();
  std::uint32_t offset = 0;
  int retries = 0;
  // A file of size 0 skips the loop and gives an empty local file.
  while (offset < size) {
    if (host->IsCancelled()) {
      // The surveyor cancelled; the receiver's file stays as it is.
      std::ignore = CloseReceiverFile(kCloseWait);
      return giveUp(rtkReceiverError::DialogCancelled);
    }
    std::uint32_t copied = 0;
    const rtkReceiverError read = ReadFileBlock(name, offset, size - offset, local, copied, *host);
    // Counted before the result is looked at, because those bytes are already in the file. If a
    // read fails after 2048 of 5000 bytes, the next one asks for 2952 bytes from 2048 on.
    offset += copied;
    // Goes back to the top of the loop, where the cancel is seen again, the receiver's transfer is
    // closed and the part file removed.
    if (read == rtkReceiverError::DialogCancelled) continue;
    if (read == rtkReceiverError::Ok) {
      retries = 0;
      continue;
    }
    // The seventh failed read gives up. Bytes gained by a failed read do not set the count back,
    // as only a read that reaches the end of the file returns Ok.
    if (retries > kBlockRetries) return giveUp(rtkReceiverError::FileTransferFailed);
    // The broken transfer has to be closed before the next request. Closing is tried twice, since
    // blocks still on their way can make the first attempt fail.
    if (CloseReceiverFile(kCloseWait) != rtkReceiverError::Ok &&
        CloseReceiverFile(kCloseWait) != rtkReceiverError::Ok) {
      return giveUp(rtkReceiverError::FileTransferFailed);
    }
    ++retries;
  }
  // The order counts: the bytes are brought to the disk and the file closed before it takes its
  // name, so an interruption does not leave a file with the final name and only part of its
  // content.
  if (!local.Sync() || !local.Close() || !platform::MoveFileOver(writing, path))
    return giveUp(rtkReceiverError::FileTransferFailed);
  host->EndProgress();
  return rtkReceiverError::Ok;
}

rtkReceiverError CMorwickTechnology::DeleteFile(const QString& name) {
  CKpatPacket packet(kFileDelete);
  packet.AppendText(name);
  return Command(packet);
}

// The firmware is not tested here; HasFeature tells through FileUndelete whether the board can
// still restore files.
rtkReceiverError CMorwickTechnology::UndeleteFile(const QString& name) {
  CKpatPacket packet(kFileUndelete);
  packet.AppendText(name);
  return Command(packet);
}

// Corrections that the handheld's own link received go to the board: RTCM 2 and RTCM 3.1 wrapped in companion
// packets (RTCM 3.1 inverted bit by bit), everything else as it came. A companion packet carries at most 255 bytes, so
// a longer block goes out in as many packets as it needs, each with its lead bytes: the board reads them as one stream.
rtkReceiverError CMorwickTechnology::SendCorrectionData(CCorrectionDataBlock block) {
  if (!PortIsOpen()) return rtkReceiverError::Failed;
  const auto lock = m_link.LockExchanges();
  const std::uint32_t now = framework::GetTickCountNoWrap();
  block.m_tick = now;
  // EnsureRtkStatus reads this tick to show a link quality of 50 while the board reports no
  // corrections. It is set before the sending, and so also for a block that is then refused.
  m_lastCorrectionSentTick = now;
  // The count is limited to the size of the array, so a wrong count, negative ones included,
  // cannot make the view reach outside the block.
  const QByteArrayView data(reinterpret_cast<const char*>(block.m_data.data()),
                            std::clamp(block.m_count, 0, CCorrectionDataBlock::kCapacity));
  switch (block.m_format) {
    case CorrectionFormat::Rtcm21:
    case CorrectionFormat::Rtcm22:
    case CorrectionFormat::Rtcm23:
      return SendWrappedCorrections(data, QByteArray::fromHex("0603"), false);
    case CorrectionFormat::Rtcm2Fkp:
      return rtkReceiverError::NotSupported;
    case CorrectionFormat::Rtcm31:
      return SendWrappedCorrections(data, QByteArray::fromHex("0b"), true);
    default:
      return m_link.WriteRaw(data);
  }
}

rtkReceiverError CMorwickTechnology::SendWrappedCorrections(QByteArrayView data, QByteArrayView lead, bool inverted) {
  // The lead bytes go into every packet and take from its room. With a lead of 2 there is room for
  // 253 bytes, so a block of 600 goes out as 253, 253 and 94.
  const qsizetype room = CKpatPacket::kMaxDataLength - lead.size();
  for (qsizetype offset = 0; offset < data.size(); offset += room) {
    CKpatPacket packet(KpatLink::kCompanionType);
    packet.AppendBytes(lead);
    for (const char byte : data.sliced(offset, std::min(room, data.size() - offset))) {
      const auto value = static_cast<std::uint8_t>(byte);
      // Inverting swaps every bit, so 0xD3 is sent as 0x2C. The lead bytes are not inverted.
      packet.AppendByte(inverted ? static_cast<std::uint8_t>(~value) : value);
    }
    // Stops at the first packet that cannot be sent. Those before it have gone out, so the board
    // may hold the beginning of a block without its end.
    if (const rtkReceiverError sent = m_link.SendPacket(packet); sent != rtkReceiverError::Ok) return sent;
  }
  return rtkReceiverError::Ok;
}

}  // namespace rtk
