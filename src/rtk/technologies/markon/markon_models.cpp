#include "rtk/technologies/markon/markon_models.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include <QDateTime>
#include <QStorageInfo>
#include <QTimeZone>

#include "framework/comm/com_provider.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "platform/system/clock.h"
#include "platform/system/registry.h"
#include "platform/text/numbers.h"
#include "rtk/technologies/orvalis_precision_brand.h"

namespace rtk {
namespace {

using namespace std::chrono_literals;
using Error = rtkReceiverError;

constexpr std::uint32_t kNoRangeLimit = 9999999;
/// The firmware of the 800 models from which they track GLONASS without GPS.
constexpr int kGlonassOnlyFirmware = 800;
constexpr int kModemBaudRate = 38400;
constexpr int kSatelBaudRate = 9600;
constexpr auto kSpeedChangeAnswerLimit = 5000ms;

constexpr TextId kReceiverMemoryText{1586};
constexpr TextId kSecondMemoryText{1587};
constexpr TextId kStorageCardText{1588};

bool Contains(std::initializer_list<int> list, int value) {
  return std::ranges::find(list, value) != list.end();
}

/// The capabilities that every model answers alike; each model then gives its own.
std::optional<std::uint32_t> CommonCaps(int id) {
  constexpr int kRangeLimit = 15;
  if (id == kRangeLimit) return kNoRangeLimit;
  if (Contains({5, 8, 9, 11, 13, 14, 16, 18, 19, 20, 21, 22, 32, 34, 35, 36, 42, 46, 51, 54, 55, 62}, id)) return 1;
  return std::nullopt;
}

/// The Flexon and Markon 500 families' column.
std::optional<std::uint32_t> OnBoardCaps(int id, bool secondGeneration) {
  constexpr std::uint32_t kBaudRate = 19200;
  if (id == 1) return kBaudRate;
  if (Contains({30, 31, 49}, id)) return 1;
  if (id == 50) return secondGeneration ? 1 : 0;
  return std::nullopt;
}

void ModemList(std::vector<int>& types, std::initializer_list<int> list) {
  types.assign(list.begin(), list.end());
}

int DefaultModem(rtkSetupType setupType, std::array<int, 4> modems) {
  const int index = static_cast<int>(setupType);
  return index >= 0 && index < static_cast<int>(modems.size()) ? modems[static_cast<std::size_t>(index)] : 0;
}

/// A date ddmmyyyy and time hhmmss, read as UTC, in the handheld's time and format; empty when either is missing.
QString FileDateText(const QString& date, const QString& time) {
  if (date.isEmpty() || time.isEmpty()) return {};
  const QDateTime utc(QDate::fromString(date, "ddMMyyyy"), QTime::fromString(time, "hhmmss"), QTimeZone::utc());
  if (!utc.isValid()) return {};
  return framework::GetLocaleSettings().FormatDateTime(utc.toLocalTime());
}

}  // namespace

std::uint32_t AnswerFamilyCaps(const CMarkonTechnology& technology, rtkReceiverCaps capability,
                               const std::function<std::optional<std::uint32_t>(int)>& family) {
  constexpr int kCapabilityMaskBit = 17;
  constexpr int kLocalCoordinates = 53;
  constexpr unsigned kMaskBit = 0x4;
  const int id = static_cast<int>(capability);
  if (const std::optional<std::uint32_t> common = CommonCaps(id)) return *common;
  if (id == kCapabilityMaskBit) return const_cast<CMarkonTechnology&>(technology).GetCapabilityMask() & kMaskBit;
  if (id == kLocalCoordinates) return technology.SupportsLcsOutput() ? 1 : 0;
  return family(id).value_or(0);
}

void JoinMarkonModels() {
  JoinTechnology(TechnologyModel::Flexon500, [] { return std::make_unique<CFlexon500>(); });
  JoinTechnology(TechnologyModel::Flexon800, [] { return std::make_unique<CFlexon800>(); });
  JoinTechnology(TechnologyModel::Markon200, [] { return std::make_unique<CMarkon200>(); });
  JoinTechnology(TechnologyModel::GeoPocket100, [] { return std::make_unique<CGeoPocket100>(); });
  JoinTechnology(TechnologyModel::Markon500, [] { return std::make_unique<CMarkon500>(); });
  JoinTechnology(TechnologyModel::Markon800, [] { return std::make_unique<CMarkon800>(); });
}

// The models that record on board.

QStringList CMarkonOnBoardModel::MemoryChoices() const {
  return {LoadResourceString(kReceiverMemoryText), LoadResourceString(kSecondMemoryText)};
}

std::optional<int> CMarkonOnBoardModel::MemoryOfChoice(int choice) const {
  if (choice == 0) return kInternalMemory;
  if (choice == 1) return kSecondMemory;
  return std::nullopt;
}

std::optional<CRxFileInfo> CMarkonOnBoardModel::ReadFileListLine(const QString& line) {
  const QStringList fields = line.split(u',');
  if (fields.size() < 3 || fields[0] != u"$PVTXR" || fields[1] != u"FIL" || fields[2] != u"LST") return std::nullopt;
  const auto field = [&](int index) { return fields.value(index); };
  if (field(9) == u"D") return std::nullopt;
  // A size that is no count of bytes is a line that cannot be read, where it listed the file as empty.
  const platform::NumberReading<std::int64_t> size =
      platform::ReadIntegerNumber(field(6), 0, std::numeric_limits<std::uint32_t>::max());
  if (!size) return std::nullopt;
  CRxFileInfo file;
  file.m_name = field(5);
  file.m_sizeBytes = static_cast<std::uint32_t>(*size);
  file.m_dateText = FileDateText(field(7), field(8));
  return file;
}

rtkReceiverError CMarkonOnBoardModel::GetListOfRxFiles(std::vector<CRxFileInfo>& files) {
  const std::lock_guard lock(m_operationLock);
  QString reply;
  if (const Error error = SendQuery("FIL,CUR", "$PVTXR,FIL,CUR", reply); error != Error::Ok) return error;
  if (!RepliesWith(reply, u"$PVTXR", u"FIL", u"CUR")) return Error::BadReply;
  const QString current = reply.section(u',', 3, 3).section(u'/', -1);
  QStringList lines;
  if (const Error error = SendListQuery(QStringLiteral("FIL,LST,%1").arg(m_recordingMemory), lines);
      error != Error::Ok) {
    return error;
  }
  for (const QString& line : lines) {
    std::optional<CRxFileInfo> file = ReadFileListLine(line);
    if (!file) continue;
    file->m_flagged = file->m_name == current;
    files.push_back(*file);
  }
  return Error::Ok;
}

rtkReceiverError CMarkonOnBoardModel::DeleteFile(const QString& name) {
  const std::lock_guard lock(m_operationLock);
  return SendSetCommand(QStringLiteral("FIL,DEL,%1,,%2").arg(m_recordingMemory).arg(name));
}

int CMarkonOnBoardModel::GetPowerStatus() {
  // A failed query gives no status rather than its error code, which would read as a power status.
  QString reply;
  if (SendQuery("PWR", "$PVTXR,PWR", reply) != Error::Ok || !RepliesWith(reply, u"$PVTXR", u"PWR")) {
    return kUnknownStatus;
  }
  // The charge in per cent: a field that is no such number is a damaged reply, and no status, where it read as an
  // empty battery or a charge of 250 %.
  constexpr int kFullCharge = 100;
  const platform::NumberReading<std::int64_t> charge =
      platform::ReadIntegerNumber(reply.section(u',', 6, 6), 0, kFullCharge);
  return charge ? static_cast<int>(*charge) : kUnknownStatus;
}

std::int64_t CMarkonOnBoardModel::GetFreeMemory(int memory) {
  // A memory card holds more kilobytes than a 32-bit count of bytes reaches.
  constexpr std::int64_t kBytesPerKilobyte = 1024;
  QString reply;
  if (SendQuery(QStringLiteral("FLS,%1").arg(memory), "$PVTXR,FLS", reply) != Error::Ok ||
      !RepliesWith(reply, u"$PVTXR", u"FLS")) {
    return kUnknownStatus;
  }
  // A count that is no number of kilobytes is a damaged reply, where it read as a full memory, or a count past what
  // bytes can be counted in.
  const platform::NumberReading<std::int64_t> kilobytes = platform::ReadIntegerNumber(
      reply.section(u',', 2, 2), 0, std::numeric_limits<std::int64_t>::max() / kBytesPerKilobyte);
  return kilobytes ? *kilobytes * kBytesPerKilobyte : kUnknownStatus;
}

rtkReceiverError CMarkonOnBoardModel::SelectMemory(int memory) {
  ResetStatusRecord();
  if (memory != kInternalMemory && memory != kSecondMemory) return Error::NotSupported;
  return SendSetCommand(QStringLiteral("MEM,%1").arg(memory));
}

// The Flexon 500 and 800.

std::uint32_t CFlexon500::GetCaps(rtkReceiverCaps capability) const {
  return AnswerFamilyCaps(*this, capability, [](int id) { return OnBoardCaps(id, false); });
}

bool CFlexon500::HasFeature(TechnologyFeature feature) const {
  return feature == TechnologyFeature::Glonass ? HasGlonassOption() : CMarkonTechnology::HasFeature(feature);
}

void CFlexon500::GetPortNameList(QStringList& names) const {
  names = {"A", "B", "C", "D", "E", "F"};
}

rtkReceiverError CFlexon500::SetAntennaName(const CAntenna& antenna) {
  return SendOwnAntennaName(antenna);
}

int CFlexon500::GetDefaultModem(rtkSetupType setupType) const {
  return DefaultModem(setupType, {51, 51, 19, 40});
}

rtkReceiverError CFlexon500::GetModemList(std::vector<int>& types) {
  ModemList(types, {19, 48, 51, 52, 53, 54, 49, 50, 58, 56, 55});
  return Error::Ok;
}

rtkReceiverError CFlexon500::GetDefaultModemPortSettings(int modemType, int& port, int& baudRate, int& parity) {
  constexpr int kSatelRadio = 57;
  if (modemType == 19) {
    port = GetControllerPort();
  } else if (modemType == 47 || modemType == 48) {
    port = 4;
  } else if (Contains({49, 51, 53}, modemType)) {
    std::tie(port, baudRate, parity) = std::tuple{3, kModemBaudRate, 0};
  } else {
    std::tie(port, baudRate, parity) = std::tuple{0, modemType == kSatelRadio ? kSatelBaudRate : kModemBaudRate, 0};
  }
  return Error::Ok;
}

rtkReceiverError CFlexon500::GetModemPortSettings(int modemType, int& port, int& baudRate, int& parity) {
  if (modemType == 19) {
    port = GetControllerPort();
  } else if (modemType == 47 || modemType == 48) {
    port = 4;
  } else if (Contains({49, 51, 53}, modemType)) {
    std::tie(port, baudRate, parity) = std::tuple{3, kModemBaudRate, 0};
  } else if (modemType == 54) {
    std::tie(port, baudRate, parity) = std::tuple{0, kModemBaudRate, 0};
  }
  return Error::Ok;
}

std::uint32_t CFlexon800::GetCaps(rtkReceiverCaps capability) const {
  constexpr int kNetworkCapability = 69;
  constexpr int kNetworkFirmware = 842;
  return AnswerFamilyCaps(*this, capability, [this](int id) -> std::optional<std::uint32_t> {
    if (id == kNetworkCapability) return FirmwareNumber() > kNetworkFirmware ? 1 : 0;
    return OnBoardCaps(id, true);
  });
}

int CFlexon800::GetDefaultModem(rtkSetupType setupType) const {
  return DefaultModem(setupType, {49, 49, 19, 56});
}

rtkReceiverError CFlexon800::GetModemList(std::vector<int>& types) {
  ModemList(types, {19, 48, 49, 50, 58, 53, 54, 52, 56, 55});
  return Error::Ok;
}

int CFlexon800::GetModemConnectionKind(int modemType) const {
  if (modemType == 19) return 4;
  if (modemType == 47) return 20;
  if (modemType == 48) return 28;
  if (Contains({49, 50, 52, 54, 55, 57, 58}, modemType)) return 3;
  if (modemType == 56) return 8;
  return 2;
}

bool CFlexon800::AllowsTrackingWithoutGps() const {
  return !PortIsOpen() || (FirmwareNumber() > kGlonassOnlyFirmware && HasFeature(TechnologyFeature::Glonass));
}

// The Markon 500 and 800.

std::uint32_t CMarkon500::GetCaps(rtkReceiverCaps capability) const {
  return AnswerFamilyCaps(*this, capability, [](int id) -> std::optional<std::uint32_t> {
    if (id == 38 || id == 61) return 1;
    return OnBoardCaps(id, false);
  });
}

bool CMarkon500::HasFeature(TechnologyFeature feature) const {
  return feature == TechnologyFeature::Glonass ? HasGlonassOption() : CMarkonTechnology::HasFeature(feature);
}

rtkReceiverError CMarkon500::SendAntennaHeights(const CAntenna& antenna) {
  constexpr double kNoRadius = 1e-12;
  const bool slant = antenna.HasRadius() && std::abs(antenna.m_slantRadius) > kNoRadius;
  return SendSetCommand(QString::asprintf("ANH,%.4f,%s", antenna.m_measuredHeight, slant ? "S" : "V"));
}

int CMarkon500::GetDefaultModem(rtkSetupType setupType) const {
  return DefaultModem(setupType, {51, 51, 19, 40});
}

rtkReceiverError CMarkon500::GetModemList(std::vector<int>& types) {
  ModemList(types, {19, 48, 51, 52, 49, 50, 58, 53, 54, 56, 55});
  return Error::Ok;
}

std::uint32_t CMarkon800::GetCaps(rtkReceiverCaps capability) const {
  return AnswerFamilyCaps(*this, capability, [](int id) -> std::optional<std::uint32_t> {
    if (id == 38 || id == 61) return 1;
    return OnBoardCaps(id, true);
  });
}

int CMarkon800::GetDefaultModem(rtkSetupType setupType) const {
  return DefaultModem(setupType, {49, 49, 19, 40});
}

rtkReceiverError CMarkon800::GetModemList(std::vector<int>& types) {
  ModemList(types, {19, 48, 49, 50, 58, 51, 52, 53, 54, 56, 55});
  return Error::Ok;
}

bool CMarkon800::AllowsTrackingWithoutGps() const {
  return !PortIsOpen() || (FirmwareNumber() > kGlonassOnlyFirmware && HasFeature(TechnologyFeature::Glonass));
}

// The Markon 200 and the GeoPocket 100.

std::uint32_t CMarkon200::GetCaps(rtkReceiverCaps capability) const {
  static constexpr std::uint32_t kBaudRate = 115200;
  static constexpr int kReceiverPortB = 2;
  return AnswerFamilyCaps(*this, capability, [this](int id) -> std::optional<std::uint32_t> {
    if (id == 1) return kBaudRate;
    if (id == 3 || id == 52) return kReceiverPortB;
    if (Contains({6, 41, 47, 48, 38, 61}, id)) return 1;
    if (id == 50) return FirmwareNumber() > 126 ? 1 : 0;
    return std::nullopt;
  });
}

QStringList CMarkon200::MemoryChoices() const {
  return {LoadResourceString(kReceiverMemoryText), LoadResourceString(kStorageCardText)};
}

std::optional<int> CMarkon200::MemoryOfChoice(int choice) const {
  if (choice == kInternalMemory || choice == kCardMemory) return choice;
  return std::nullopt;
}

rtkReceiverError CMarkon200::SetAntennaName(const CAntenna& antenna) {
  return SendOwnAntennaName(antenna);
}

int CMarkon200::GetDefaultModem(rtkSetupType setupType) const {
  return DefaultModem(setupType, {57, 57, 47, 0});
}

rtkReceiverError CMarkon200::GetModemList(std::vector<int>& types) {
  ModemList(types, {47, 57, 55, 60});
  return Error::Ok;
}

rtkReceiverError CMarkon200::GetDefaultModemPortSettings(int modemType, int& port, int& baudRate, int& parity) {
  constexpr int kSatelRadio = 57;
  if (modemType == 47 || modemType == 60) {
    port = 4;
  } else {
    std::tie(port, baudRate, parity) = std::tuple{1, modemType == kSatelRadio ? kSatelBaudRate : kModemBaudRate, 0};
  }
  return Error::Ok;
}

rtkReceiverError CMarkon200::GetModemPortSettings(int modemType, int& port, int& /*baudRate*/, int& /*parity*/) {
  port = modemType == 47 || modemType == 60 ? 4 : 1;
  return Error::Ok;
}

bool CMarkon200::IsEarlySerialNumber() const {
  const std::lock_guard lock(Identity().Lock());
  return Identity().m_serialNumber.startsWith(u"0200", Qt::CaseInsensitive);
}

bool CMarkon200::SupportsQzss() const {
  return !IsEarlySerialNumber() && FirmwareNumber() > 209;
}

bool CMarkon200::SupportsGlonass() const {
  const std::lock_guard lock(Identity().Lock());
  if (!Identity().IsValid() || IsEarlySerialNumber()) return false;
  return Identity().HasOption('S');
}

bool CMarkon200::AllowsTrackingWithoutGps() const {
  return !PortIsOpen() || (FirmwareNumber() > 199 && SupportsGlonass());
}

unsigned CMarkon200::GetCapabilityMask() {
  const std::lock_guard lock(Identity().Lock());
  if (!Identity().IsValid()) return 0;
  unsigned mask = Identity().HasOption('K') ? 13 : 4;
  if (Identity().HasOption('N') || Identity().HasOption('K')) mask += 2;
  return mask;
}

rtkReceiverError CMarkon200::SetConstellationMode(unsigned systems) {
  constexpr int kDualFirmware = 126;
  if (ReadIdentity() != Error::Ok) return Error::Failed;
  const bool glonass = (systems & kGlonassBit) != 0;
  if (FirmwareNumber() <= kDualFirmware) return SendSetCommand(glonass ? "GNS,CFG,4" : "GNS,CFG,2");
  bool dualFrequency = false;
  {
    const std::lock_guard lock(Identity().Lock());
    dualFrequency = Identity().m_options.contains(u'G');
  }
  if (glonass && dualFrequency) return SendSetCommand(IsEarlySerialNumber() ? "CFG,DSL" : "CFG,DSE");
  return SendSetCommand("CFG,SSL");
}

rtkReceiverError CMarkon200::SetupRover(CorrectionFormat format, CRtkInputData& input) {
  if (!IsA2DReady()) return Error::RoverNotReady;
  return CMarkonTechnology::SetupRover(format, input);
}

rtkReceiverError CMarkon200::RefreshA2D() {
  const std::lock_guard lock(m_a2d.Lock());
  if (m_a2d.IsFresh()) return Error::Ok;
  m_a2d.Reset();
  QString reply;
  if (const Error error = SendQuery("A2D", "$PVTXR,A2D", reply); error != Error::Ok) return error;
  m_a2d.m_first = reply.section(u',', 2, 2).toInt();
  m_a2d.m_second = reply.section(u',', 3, 3).toInt();
  m_a2d.MarkFilled();
  return Error::Ok;
}

bool CMarkon200::IsA2DReady() {
  if (RefreshA2D() != Error::Ok) return false;
  const std::lock_guard lock(m_a2d.Lock());
  return m_a2d.m_first == 1;
}

rtkReceiverError CMarkon200::SetPortBaudRate(int receiverPort, int& baudRate, int& parity) {
  static constexpr std::array kRates{300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
  if (receiverPort == 2 || receiverPort == 4) return Error::Ok;
  if (const Error error = ReadIdentity(); error != Error::Ok) return error;
  const auto* rate = std::ranges::find(kRates, baudRate);
  if (rate == kRates.end()) return Error::NotSupported;
  const QString command =
      QStringLiteral("PRT,%1,%2,ON").arg(PortLetter(receiverPort)).arg(static_cast<int>(rate - kRates.begin()));
  if (const Error error = SendSetCommand(command); error != Error::Ok) return error;
  if (receiverPort != GetControllerPort()) return Error::Ok;
  ApplyControllerBaudRate(baudRate, parity);
  const platform::Deadline deadline(kSpeedChangeAnswerLimit);
  while (ReadIdentity() != Error::Ok) {
    if (deadline.HasPassed()) return Error::NoFreshData;
  }
  return Error::Ok;
}

rtkReceiverError CMarkon200::StopCommunication() {
  // The periodic outputs and the reading thread stay until the object goes.
  if (PortIsOpen()) std::ignore = SendSetCommand("PRT,B,,OFF");
  return Error::Ok;
}

std::int64_t CMarkon200::GetFreeMemory(int memory) {
  // The handheld's storage profiles name the folder of each memory.
  static constexpr std::array kStorageKeys{"System\\StorageManager\\Profiles\\iNAND",
                                           "System\\StorageManager\\Profiles\\SDMemory"};
  constexpr qsizetype kMaxFolderLength = 1024;
  if (memory != kInternalMemory && memory != kCardMemory) return 0;
  const std::optional<QString> folder =
      platform::Registry::Machine().GetText(kStorageKeys[static_cast<std::size_t>(memory)], "Folder");
  if (!folder || folder->isEmpty() || folder->size() > kMaxFolderLength) return 0;
  const auto freeBytes = [](const QString& path) -> std::optional<std::int64_t> {
    const QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady()) return std::nullopt;
    return std::min<std::int64_t>(storage.bytesAvailable(), std::numeric_limits<std::int32_t>::max());
  };
  const std::optional<std::int64_t> inFolder = freeBytes("/" + QString(*folder).replace(u'\\', u'/') + "/");
  const std::optional<std::int64_t> onRoot = freeBytes("/");
  // A folder on the root volume is no memory of its own.
  if (!inFolder || !onRoot || *inFolder == *onRoot) return 0;
  return *inFolder;
}

rtkReceiverError CMarkon200::SelectMemory(int memory) {
  ResetStatusRecord();
  if (memory != kInternalMemory && memory != kCardMemory) return Error::NotSupported;
  return SendSetCommand(QStringLiteral("MEM,%1").arg(memory));
}

rtkReceiverError CMarkon200::GetSupportedSvTracking(unsigned& mask) {
  constexpr int kMultiSystemFirmware = 200;
  if (FirmwareNumber() >= kMultiSystemFirmware) return CMarkonTechnology::GetSupportedSvTracking(mask);
  mask = kGpsBit | kSbasBit;
  return Error::Ok;
}

rtkReceiverError CMarkon200::GetSvTracking(unsigned& mask) {
  if (FirmwareNumber() > 199) return CMarkonTechnology::GetSvTracking(mask);
  mask = kGpsBit;
  bool sbas = false;
  if (IsConstellationEnabled(System::Sbas, sbas) == Error::Ok && sbas) mask |= kSbasBit;
  return Error::Ok;
}

rtkReceiverError CMarkon200::SetSvTracking(unsigned mask) {
  if (FirmwareNumber() > 199) return CMarkonTechnology::SetSvTracking(mask);
  if ((mask & kGpsBit) == 0) return Error::NotSupported;
  return EnableConstellation(System::Sbas, (mask & kSbasBit) != 0);
}

rtkReceiverError CMarkon200::GetDefaultSvTracking(unsigned& mask) {
  mask = kGpsBit | kSbasBit | (SupportsGlonass() ? kGlonassBit : 0);
  return Error::Ok;
}

}  // namespace rtk
