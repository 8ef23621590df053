#include "rtk/technologies/morwick/morwick_records.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "framework/system/tick_count.h"
#include "platform/text/numbers.h"

namespace rtk {
namespace {

constexpr std::uint32_t kMillisecondsPerSecond = 1000;
constexpr std::uint8_t kLastPageMarker = 0x5A;
constexpr std::array<std::uint8_t, CRetopt::kPageCount> kPageMarkers{0, 0x5B, 0x5C};
/// Page 0's memory size is a 32-bit number from this layout on.
constexpr int kLongMemoryLayout = 26;

double ReadSetFloat(platform::ByteReader& reader) {
  const auto value = static_cast<double>(reader.Read<float>());
  // A value that is no number, or infinite, is none.
  return value > -9.99e7 && std::isfinite(value) ? value : kUnset;
}

/// Degrees clockwise from north as the counter-clockwise angle from east, in [0, 2π).
double BearingDegreesToAngle(double degrees) {
  const double angle = std::numbers::pi / 2 - degrees * std::numbers::pi / 180;
  return std::fmod(std::fmod(angle, 2 * std::numbers::pi) + 2 * std::numbers::pi, 2 * std::numbers::pi);
}

}  // namespace

void CMorwickData::MarkReceived() {
  const std::uint32_t now = framework::GetTickCountNoWrap();
  m_receivedTick = now;
  m_expiryTick =
      m_lifetime != 0 ? now / kMillisecondsPerSecond * kMillisecondsPerSecond + m_expiryOffset + m_lifetime : now;
}

bool CMorwickData::IsCurrent() const {
  return IsValid() && static_cast<std::int32_t>(m_expiryTick - framework::GetTickCountNoWrap()) > 0;
}

std::uint32_t CMorwickData::GetAge() const {
  return framework::GetTickCountNoWrap() - m_receivedTick;
}

QString ReadFixedText(platform::ByteReader& reader, qsizetype width) {
  const QByteArrayView bytes = reader.ReadBytes(width);
  const qsizetype end = bytes.indexOf('\0');
  return QString::fromLatin1(end < 0 ? bytes : bytes.first(end));
}

// The identity.

void CBreakret::Clear() {
  CMorwickData::Clear();
  m_product.clear();
  m_port = m_baud = m_parity = -1;
  m_portValues = {-1, -1, -1};
  m_flow = false;
  m_versions = {};
  m_commList.clear();
  m_serial.clear();
  m_name.clear();
}

bool CBreakret::IsValid() const {
  return CMorwickData::IsValid() && !m_product.isEmpty() && !m_versions[0].isEmpty() && !m_serial.isEmpty() &&
         m_port >= 0;
}

rtkReceiverError CBreakret::Parse(QByteArrayView text) {
  const QString all = QString::fromLatin1(text);
  qsizetype position = 0;
  // A token that meets the end without its delimiter takes the rest.
  const auto token = [&](QChar delimiter) {
    const qsizetype end = all.indexOf(delimiter, position);
    const QString found = all.mid(position, end < 0 ? -1 : end - position);
    position = end < 0 ? all.size() : end + 1;
    return found;
  };
  for (QString key = token(','); !key.isEmpty(); key = token(',')) {
    if (key == u"PRODUCT") {
      m_product = token(';');
    } else if (key == u"PORT") {
      // A port that is not wholly a number is none, where it read as port 0 and the outputs went to a port that the
      // handheld does not listen on.
      constexpr int kHighestPort = 255;
      m_port = static_cast<int>(platform::ReadIntegerNumber(token(','), 0, kHighestPort).value.value_or(-1));
      m_baud = token(',').toInt();
      for (int& value : m_portValues) value = token(',').toInt();
      const QString parity = token(',');
      m_parity = parity == u"N" ? 0 : parity == u"O" ? 1 : parity == u"P" ? 2 : -1;
      m_flow = token(';') == u"T";
    } else if (key == u"VERSION") {
      for (int i = 0; i < 3; ++i) m_versions[i] = token(',');
      m_versions[3] = token(';');
    } else if (key == u"COMM") {
      m_commList = token(';').split(',');
    } else if (key == u"SERIAL") {
      m_serial = token(';');
    } else if (key == u"NAME") {
      m_name = token(';');
    } else {
      token(';');
    }
  }
  if (m_product.isEmpty() || m_versions[0].isEmpty() || m_serial.isEmpty() || m_port < 0) {
    return rtkReceiverError::BadReply;
  }
  MarkReceived();
  return rtkReceiverError::Ok;
}

// The options.

void CRetopt::Clear() {
  CMorwickData::Clear();
  for (QByteArray& page : m_pages) page.clear();
}

rtkReceiverError CRetopt::ParsePage(int page, QByteArrayView data) {
  if (page < 0 || page >= kPageCount || data.isEmpty()) return rtkReceiverError::BadReply;
  const auto marker = static_cast<std::uint8_t>(data[0]);
  const bool good = page == 0 ? marker <= kLastPageMarker : marker == kPageMarkers[page];
  if (!good) return rtkReceiverError::BadReply;
  m_pages[page] = data.toByteArray();
  return rtkReceiverError::Ok;
}

std::uint8_t CRetopt::Byte(int page, int index) const {
  const QByteArray& bytes = m_pages[page];
  return index >= 0 && index < bytes.size() ? static_cast<std::uint8_t>(bytes[index]) : 0;
}

std::uint16_t CRetopt::Word16(int page, int index) const {
  return static_cast<std::uint16_t>(Byte(page, index) << 8 | Byte(page, index + 1));
}

std::uint32_t CRetopt::Word32(int page, int index) const {
  return static_cast<std::uint32_t>(Word16(page, index)) << 16 | Word16(page, index + 2);
}

std::uint32_t CRetopt::GetMemorySize() const {
  return Byte(0, 44) < kLongMemoryLayout ? Word16(0, 29) : Word32(0, 27);
}

std::optional<std::uint32_t> CRetopt::GetFreeMemory() const {
  constexpr std::uint8_t kWholeMemory = 100;
  const std::uint8_t usedPercent = Byte(0, 31);
  // More used than the memory holds is damage, which counted round from the size to thousands of millions of KB free.
  if (usedPercent > kWholeMemory) return std::nullopt;
  const std::uint32_t size = GetMemorySize();
  return size - static_cast<std::uint32_t>(static_cast<std::uint64_t>(size) * usedPercent / kWholeMemory);
}

// The serial numbers.

void CRserial::Clear() {
  CMorwickData::Clear();
  for (QString* text :
       {&m_shortSerial, &m_modelName, &m_antennaSerial, &m_antennaType, &m_channels, &m_l1Channels, &m_longSerial}) {
    text->clear();
  }
  m_versions = {};
}

bool CRserial::IsValid() const {
  return CMorwickData::IsValid() && !SerialNumber().isEmpty();
}

void CRserial::Parse(QByteArrayView data) {
  platform::ByteReader reader(data, std::endian::big);
  m_shortSerial = ReadFixedText(reader, 8);
  m_modelName = ReadFixedText(reader, 8);
  for (QString& version : m_versions) version = ReadFixedText(reader, 5);
  m_antennaSerial = ReadFixedText(reader, 8);
  m_antennaType = ReadFixedText(reader, 2);
  m_channels = ReadFixedText(reader, 2);
  m_l1Channels = ReadFixedText(reader, 2);
  constexpr int kLongSerialFollows = 9;
  if (reader.Remaining() > kLongSerialFollows) m_longSerial = ReadFixedText(reader, 10);
  MarkReceived();
}

// The RTK status.

void CRetRtkStat::Clear() {
  CMorwickData::Clear();
  m_page2 = {};
  m_page3 = {};
  m_statusTime = 0;
}

rtkReceiverError CRetRtkStat::ParsePage(int page, QByteArrayView data) {
  platform::ByteReader reader(data, std::endian::big);
  if (reader.Read<std::uint8_t>() != page) return rtkReceiverError::BadReply;
  if (page == 2) {
    for (std::uint8_t& status : m_page2) status = reader.Read<std::uint8_t>();
  } else if (page == 3) {
    for (std::uint8_t& status : m_page3) status = reader.Read<std::uint8_t>();
    m_statusTime = reader.Read<std::uint32_t>();
  } else {
    return rtkReceiverError::NotSupported;
  }
  return reader.Ok() ? rtkReceiverError::Ok : rtkReceiverError::BadReply;
}

int CRetRtkStat::GetRtkState() const {
  if (IsReceivingCorrections()) return 2;
  return m_page2[0] != 0 ? 1 : 3;
}

// The survey status and the data logger.

void CSurveyStatRet::Clear() {
  CMorwickData::Clear();
  m_status = {};
  m_text1.clear();
  m_text2.clear();
  m_loggingInterval = 0;
  m_sessionState = 0;
  m_stateWord = 0;
}

rtkReceiverError CSurveyStatRet::Parse(QByteArrayView data) {
  platform::ByteReader reader(data, std::endian::big);
  for (std::uint8_t& status : m_status) status = reader.Read<std::uint8_t>();
  reader.Skip(2);
  m_text1 = ReadFixedText(reader, 8);
  reader.Skip(8);
  m_loggingInterval = reader.Read<std::uint16_t>() * kMillisecondsPerSecond;
  reader.Skip(4);
  m_text2 = ReadFixedText(reader, 8);
  reader.Skip(9);
  m_sessionState = reader.Read<std::uint8_t>();
  m_stateWord = reader.Read<std::uint32_t>();
  return reader.Ok() ? rtkReceiverError::Ok : rtkReceiverError::BadReply;
}

rtkReceiverError CAppFileDataLogger::Parse(QByteArrayView data) {
  constexpr qsizetype kRecordOffset = 7;
  constexpr char kDataLoggerRecord = 'H';
  constexpr qsizetype kIntervalOffset = 33;
  if (data.size() <= kRecordOffset || data[kRecordOffset] != kDataLoggerRecord) return rtkReceiverError::BadReply;
  platform::ByteReader reader(data, std::endian::big);
  reader.Seek(kIntervalOffset);
  m_intervalWord = reader.Read<std::uint16_t>();
  return reader.Ok() ? rtkReceiverError::Ok : rtkReceiverError::BadReply;
}

// Bit 15 counts milliseconds, else seconds.
std::uint32_t CAppFileDataLogger::IntervalMs() const {
  constexpr std::uint16_t kMilliseconds = 0x8000;
  return (m_intervalWord & kMilliseconds) != 0 ? m_intervalWord & ~kMilliseconds
                                               : m_intervalWord * kMillisecondsPerSecond;
}

// Bytes beyond the data's length keep their cleared values.
void CChanctrl::Parse(QByteArrayView data) {
  for (qsizetype i = 0; i < std::min<qsizetype>(data.size(), m_channels.size()); ++i) {
    m_channels[i] = static_cast<std::uint8_t>(data[i]);
  }
  MarkReceived();
}

void CRecstat1::Clear() {
  CMorwickData::Clear();
  m_batteryPercent = kNoCharge;
}

void CRecstat1::Parse(QByteArrayView data) {
  constexpr qsizetype kBatteryOffset = 7;
  constexpr qsizetype kBatteryDigits = 3;
  const QString battery =
      QString::fromLatin1(data.sliced(std::min(kBatteryOffset, data.size()))
                              .first(std::min(kBatteryDigits, std::max<qsizetype>(0, data.size() - kBatteryOffset))))
          .trimmed();
  // A charge that is not wholly a whole number of 0 to 100 % is none, where a damaged one read as 0 % and warned of a
  // low battery.
  m_batteryPercent = static_cast<int>(platform::ReadIntegerNumber(battery, 0, kFullCharge).value.value_or(kNoCharge));
  MarkReceived();
}

void CRetbase::Clear() {
  CMorwickData::Clear();
  m_name.clear();
  m_flags = 0;
  m_position = kUnsetVector;
  m_antennaHeight = 0;
  m_altName.clear();
  m_altPosition = kUnsetVector;
}

rtkReceiverError CRetbase::Parse(QByteArrayView data) {
  platform::ByteReader reader(data, std::endian::big);
  std::ignore = reader.Read<std::uint8_t>();
  m_name = ReadFixedText(reader, 8);
  reader.Skip(50 + 16);
  m_flags = reader.Read<std::uint8_t>();
  for (double* coordinate : {&m_position.x, &m_position.y, &m_position.z}) *coordinate = reader.Read<double>();
  reader.Skip(8);
  m_antennaHeight = reader.Read<float>();
  reader.Skip(reader.Read<std::uint8_t>());
  reader.Skip(2);
  if (HasAlternativePosition()) {
    reader.Skip(2);
    m_altName = ReadFixedText(reader, 16).trimmed();
    for (double* coordinate : {&m_altPosition.x, &m_altPosition.y, &m_altPosition.z}) {
      *coordinate = reader.Read<double>();
    }
  }
  if (!reader.Ok()) return rtkReceiverError::BadReply;
  MarkReceived();
  return rtkReceiverError::Ok;
}

// The output records.

void CZwokPositionTime::Clear() {
  CMorwickData::Clear();
  m_gpsMilliseconds = 0;
  m_gpsWeek = 0;
  m_svsUsed = m_flags1 = m_flags2 = m_initCounter = 0;
}

void CZwokPositionTime::Parse(platform::ByteReader& reader) {
  m_gpsMilliseconds = reader.Read<std::uint32_t>();
  m_gpsWeek = reader.Read<std::uint16_t>();
  m_svsUsed = reader.Read<std::uint8_t>();
  m_flags1 = reader.Read<std::uint8_t>();
  m_flags2 = reader.Read<std::uint8_t>();
  m_initCounter = reader.Read<std::uint8_t>();
}

CGpsTime CZwokPositionTime::GetGpsTime() const {
  return CGpsTime(m_gpsWeek, m_gpsMilliseconds / kMillisecondsPerSecond);
}

// The position flags: flags 1 says whether there is a position at all, flags 2 how it was corrected.
SolutionType CZwokPositionTime::GetSolutionType() const {
  if (!IsValid()) return SolutionType{0};
  if ((m_flags1 & 0x9) != 0x9) return SolutionType{1};
  const bool corrected = (m_flags2 & 0x1) != 0;
  const bool phase = (m_flags2 & 0x2) != 0;
  const bool fixed = (m_flags2 & 0x4) != 0;
  const bool network = (m_flags2 & 0x20) != 0;
  if (!corrected) return SolutionType{fixed ? 13 : 2};
  if (!phase) return SolutionType{12};
  if (fixed) return SolutionType{network ? 9 : 5};
  return SolutionType{network ? 8 : 4};
}

void CZwokLatLngHt::Clear() {
  CMorwickData::Clear();
  m_latitude = m_longitude = m_height = kUnset;
}

bool CZwokLatLngHt::IsValid() const {
  return CMorwickData::IsValid() && platform::IsSet(m_latitude) && platform::IsSet(m_longitude) &&
         platform::IsSet(m_height);
}

bool CZwokLatLngHt::IsCurrent() const {
  return IsValid() && GetAge() < Lifetime();
}

void CZwokLatLngHt::Parse(platform::ByteReader& reader) {
  m_latitude = reader.Read<double>();
  m_longitude = reader.Read<double>();
  m_height = reader.Read<double>();
}

void CZwokPdopInfo::Clear() {
  CMorwickData::Clear();
  m_pdop = m_hdop = m_vdop = m_tdop = kUnset;
}

bool CZwokPdopInfo::IsValid() const {
  return CMorwickData::IsValid() && platform::IsSet(m_pdop) && platform::IsSet(m_hdop) && platform::IsSet(m_vdop) &&
         platform::IsSet(m_tdop);
}

void CZwokPdopInfo::Parse(platform::ByteReader& reader) {
  // A dilution is a ratio of square roots: one below 0 is damage, and the older firmware's precision, scaled by the
  // sigmas over the PDOP, would turn two of them into a precision that passes for a measured one.
  const auto dilution = [&reader] {
    const double value = ReadSetFloat(reader);
    return value >= 0 ? value : kUnset;
  };
  m_pdop = dilution();
  m_hdop = dilution();
  m_vdop = dilution();
  m_tdop = dilution();
}

void CZwokBatteryMemoryInfo::Clear() {
  CMorwickData::Clear();
  m_batteryPercent = 0;
  m_loggingHoursLeft = kUnset;
}

void CZwokBatteryMemoryInfo::Parse(platform::ByteReader& reader) {
  // The hours that a memory holds are counted in whole seconds: a count below nothing, past what seconds count or no
  // number at all is none, where it was shown as logging time left or gave a count of seconds that no int holds.
  constexpr double kMostHours = std::numeric_limits<int>::max() / 3600.0;
  m_batteryPercent = reader.Read<std::uint16_t>();
  const double hours = reader.Read<double>();
  m_loggingHoursLeft = hours >= 0 && hours <= kMostHours ? hours : kUnset;
}

void CZwokPositionTypeInformation::Clear() {
  CMorwickData::Clear();
  m_errorScale = m_correctionAge = 0;
  m_solutionFlags = m_rtkCondition = m_networkFlags = m_networkFlags2 = m_frameFlags = m_plate = 0;
  m_frameDate = 0;
  m_serviceMinutesLeft = 0;
}

void CZwokPositionTypeInformation::Parse(platform::ByteReader& reader, qsizetype length) {
  constexpr qsizetype kSolutionPart = 4;
  constexpr qsizetype kFramePart = 12;
  m_errorScale = reader.Read<float>();
  if (length <= kSolutionPart) return;
  m_solutionFlags = reader.Read<std::uint8_t>();
  m_rtkCondition = reader.Read<std::uint8_t>();
  m_correctionAge = reader.Read<float>();
  m_networkFlags = reader.Read<std::uint8_t>();
  m_networkFlags2 = reader.Read<std::uint8_t>();
  if (length <= kFramePart) return;
  m_frameFlags = reader.Read<std::uint8_t>();
  m_frameDate = reader.Read<std::uint16_t>();
  m_plate = reader.Read<std::uint8_t>();
  m_serviceMinutesLeft = reader.Read<std::uint32_t>();
}

int CZwokPositionTypeInformation::GetSolutionClass() const {
  if (!IsValid()) return 0;
  const bool fixed = (m_solutionFlags & 0x4) != 0;
  const bool network = (m_solutionFlags & 0x8) != 0;
  return fixed && network ? 3 : fixed ? 1 : network ? 2 : 0;
}

bool CZwokPositionTypeInformation::IsNvqFrame() const {
  return IsValid() && (m_networkFlags & 0x40) != 0 && m_plate > 0 && (m_frameFlags & 0x2) != 0 && m_frameDate == 0;
}

void CZwokEcefDelta::Clear() {
  CMorwickData::Clear();
  m_deltaX = m_deltaY = m_deltaZ = kUnset;
}

bool CZwokEcefDelta::IsValid() const {
  return CMorwickData::IsValid() && platform::IsSet(m_deltaX) && platform::IsSet(m_deltaY) && platform::IsSet(m_deltaZ);
}

void CZwokEcefDelta::Parse(platform::ByteReader& reader) {
  m_deltaX = reader.Read<double>();
  m_deltaY = reader.Read<double>();
  m_deltaZ = reader.Read<double>();
}

void CZwokPositionVcvInfo::Clear() {
  CMorwickData::Clear();
  m_positionRms = m_vcvXX = m_vcvXY = m_vcvXZ = m_vcvYY = m_vcvYZ = m_vcvZZ = m_unitVariance = kUnset;
  m_epochs = 0;
}

void CZwokPositionVcvInfo::Parse(platform::ByteReader& reader) {
  for (double* value : {&m_positionRms, &m_vcvXX, &m_vcvXY, &m_vcvXZ, &m_vcvYY, &m_vcvYZ, &m_vcvZZ, &m_unitVariance}) {
    *value = ReadSetFloat(reader);
  }
  // A variance is a square: one below 0 is none, where it was stored with the vector.
  for (double* variance : {&m_vcvXX, &m_vcvYY, &m_vcvZZ}) {
    if (*variance < 0) *variance = kUnset;
  }
  // A covariance beyond the product of its two deviations is a correlation beyond one, which no vector has: it is
  // none, as a correlation beyond one from the other boards is. The allowance is the rounding of single precision.
  constexpr double kSinglePrecisionRounding = 1e-6;
  const auto keepCorrelated = [](double& covariance, double first, double second) {
    if (!platform::IsSet(covariance) || !platform::IsSet(first) || !platform::IsSet(second)) return;
    if (std::abs(covariance) > std::sqrt(first * second) * (1 + kSinglePrecisionRounding)) covariance = kUnset;
  };
  keepCorrelated(m_vcvXY, m_vcvXX, m_vcvYY);
  keepCorrelated(m_vcvXZ, m_vcvXX, m_vcvZZ);
  keepCorrelated(m_vcvYZ, m_vcvYY, m_vcvZZ);
  m_epochs = reader.Read<std::uint16_t>();
}

void CZwokPositionSigmaInfo::Clear() {
  CMorwickData::Clear();
  m_positionRms = m_sigmaEast = m_sigmaNorth = m_covEastNorth = m_sigmaUp = kUnset;
  m_semiMajor = m_semiMinor = m_orientation = m_unitVariance = kUnset;
  m_epochs = 0;
}

bool CZwokPositionSigmaInfo::IsValid() const {
  return CMorwickData::IsValid() && platform::IsSet(m_positionRms);
}

void CZwokPositionSigmaInfo::Parse(platform::ByteReader& reader) {
  for (double* value : {&m_positionRms, &m_sigmaEast, &m_sigmaNorth, &m_covEastNorth, &m_sigmaUp, &m_semiMajor,
                        &m_semiMinor, &m_orientation, &m_unitVariance}) {
    *value = ReadSetFloat(reader);
  }
  m_epochs = reader.Read<std::uint16_t>();
}

// The precision rule.

double FastExp(double x) {
  if (x <= 0) return 1;
  constexpr double kLog2E = 1.4426950409;
  constexpr int kLargestPower = 14;
  const double t = x * kLog2E;
  const int n = static_cast<int>(t);
  if (n > kLargestPower) return 1e99;
  const int i = static_cast<int>((t - n + 0.005) * 100);
  const double table = std::floor((std::pow(2.0, i / 100.0) - 1) * 250);
  return std::ldexp(1 + 4 * table / 1000, n);
}

double GetVarianceScale(SolutionType solution, double pdop, double unitVariance, double ve, double vn, double vu) {
  const bool fixed = solution == SolutionType{5} || solution == SolutionType{9};
  const double sum = ve + vn + vu;
  double g = 1;
  if (!fixed) {
    constexpr double kSmoothing = 1.0 / 600;
    constexpr double kFloatFactor = 0.36;
    const double b = pdop * pdop * (1 / FastExp(kSmoothing)) * kFloatFactor;
    g = std::min(b, sum) / sum;
  }
  const double l = fixed ? (unitVariance > 0 ? unitVariance / 4 : 1) : g;
  const double h = sum * l;
  const double a = fixed ? 1.1111111111e-5 : 0.04;
  const double m = l * (h + a) / h;
  return m <= 0 ? 1 : m;
}

void CHandRmsCalculator::Clear() {
  CMorwickData::Clear();
  m_horizontalPrecision = m_verticalPrecision = m_varianceScale = m_errorScale = kUnset;
  m_sigmaTick = 0;
}

bool CHandRmsCalculator::IsValid() const {
  return platform::IsSet(m_horizontalPrecision) && platform::IsSet(m_verticalPrecision) &&
         platform::IsSet(m_varianceScale) && platform::IsSet(m_errorScale);
}

rtkReceiverError CHandRmsCalculator::Compute(const CZwokPdopInfo& pdop, const CZwokPositionSigmaInfo& sigma,
                                             const QString& version, SolutionType solution, bool statusBit3) {
  if (sigma.ReceivedTick() == m_sigmaTick && IsValid()) return rtkReceiverError::Ok;
  if (!pdop.IsValid() || !sigma.IsValid()) return rtkReceiverError::Failed;
  // A deviation below 0, or none, is damage, whose square would pass for a deviation of its size.
  const auto deviation = [](double value) { return platform::IsSet(value) && std::isfinite(value) && value >= 0; };
  if (!deviation(sigma.m_sigmaEast) || !deviation(sigma.m_sigmaNorth) || !deviation(sigma.m_sigmaUp)) {
    m_horizontalPrecision = m_verticalPrecision = m_varianceScale = m_errorScale = kUnset;
    return rtkReceiverError::Failed;
  }
  double scale = 1;
  double ratio = 1;
  double p = pdop.m_pdop;
  double hd = pdop.m_hdop;
  double vd = pdop.m_vdop;
  double ve = sigma.m_sigmaEast * sigma.m_sigmaEast;
  double vn = sigma.m_sigmaNorth * sigma.m_sigmaNorth;
  double vu = sigma.m_sigmaUp * sigma.m_sigmaUp;
  double u = sigma.m_unitVariance;
  const bool corrected = static_cast<int>(solution) > 2;
  double horizontal = 0;
  double vertical = 0;
  if (version >= u"00100" && version < u"00300") {
    scale = GetVarianceScale(solution, p, u, ve, vn, vu);
    ve *= scale;
    vn *= scale;
    vu *= scale;
    ratio = corrected ? std::sqrt(ve + vn + vu) / p : 1;
    horizontal = 3 * hd * ratio;
    vertical = 3 * vd * ratio;
  } else {
    constexpr double kLowestUnitVariance = 0.6;
    u = std::clamp(u, kLowestUnitVariance, statusBit3 ? 4.0 : 1.0);
    if (!statusBit3) {
      const double s = std::sqrt(ve + vn + vu) * 100;
      if (p >= s) {
        p = s;
        hd = std::sqrt(ve + vn) * 100;
        vd = std::sqrt(vu) * 100;
      }
    }
    ratio = corrected && p > 0 ? std::sqrt(ve + vn + vu) / p : 1;
    ratio *= std::sqrt(u);
    horizontal = hd * ratio;
    vertical = vd * ratio;
  }
  // Sigmas or dilutions of zero leave the scale without a value or make the precision nothing, and a precision that
  // is not a number or is nil would pass every tolerance: there is then no precision at all.
  const auto measured = [](double value) { return std::isfinite(value) && value > 0; };
  if (!measured(horizontal) || !measured(vertical) || !std::isfinite(scale) || !std::isfinite(ratio)) {
    m_horizontalPrecision = m_verticalPrecision = m_varianceScale = m_errorScale = kUnset;
    return rtkReceiverError::Failed;
  }
  constexpr double kLargestPrecision = 99;
  m_horizontalPrecision = std::clamp(horizontal, 0.0, kLargestPrecision);
  m_verticalPrecision = std::clamp(vertical, 0.0, kLargestPrecision);
  m_varianceScale = scale;
  m_errorScale = ratio;
  m_sigmaTick = sigma.ReceivedTick();
  return rtkReceiverError::Ok;
}

rtkSvSystem CZwokSvInfo::GetSystem() const {
  constexpr std::array kSystems{0, 5, 1, 4, 3, 2};
  constexpr int kSystem10 = 10;
  if (m_system < kSystems.size()) return static_cast<rtkSvSystem>(kSystems[m_system]);
  return static_cast<rtkSvSystem>(m_system == kSystem10 ? 6 : -1);
}

int CZwokSvInfo::GetNumber() const {
  constexpr int kSystem3Offset = 192;
  return GetSystem() == static_cast<rtkSvSystem>(3) ? m_number - kSystem3Offset : m_number;
}

CSvInfo CZwokSvInfo::ToSvInfo() const {
  CSvInfo info;
  info.m_number = GetNumber();
  info.m_system = GetSystem();
  // An elevation above the zenith or an azimuth beyond the circle is damage, which would put the satellite elsewhere
  // in the sky.
  constexpr int kZenith = 90;
  constexpr int kFullCircle = 360;
  info.m_direction = m_azimuth <= kFullCircle ? BearingDegreesToAngle(m_azimuth) : kUnset;
  info.m_zenithDistance = m_elevation <= kZenith ? BearingDegreesToAngle(m_elevation) : kUnset;
  info.m_signal = m_snrL1 / 4.0;
  info.m_used = IsUsed();
  return info;
}

void CZwokSvInfoList::Clear() {
  m_satellites.clear();
  m_receivedTick = 0;
  m_nextPage = 0;
}

void CZwokSvInfoList::Parse(int record, platform::ByteReader& reader) {
  constexpr int kGpsOnly = 14;
  constexpr int kPaged = 48;
  constexpr int kFirstPage = 1;
  constexpr int kPageShift = 4;
  bool empty = true;
  int page = kFirstPage;
  if (record == kPaged) {
    std::ignore = reader.Read<std::uint8_t>();
    page = reader.Read<std::uint8_t>() >> kPageShift;
    empty = page == kFirstPage;
    // A page that does not follow the one before continues a list whose first pages were lost: added to the list
    // before, it showed that epoch's satellites again beside this one's. There is no list until the next first page.
    if (!empty && page != m_nextPage) {
      Clear();
      return;
    }
  }
  const int count = reader.Read<std::uint8_t>();
  if (empty) m_satellites.clear();
  for (int i = 0; i < count && reader.Ok(); ++i) {
    CZwokSvInfo satellite;
    satellite.m_number = reader.Read<std::uint8_t>();
    if (record != kGpsOnly) satellite.m_system = reader.Read<std::uint8_t>();
    satellite.m_flags1 = reader.Read<std::uint8_t>();
    satellite.m_flags2 = reader.Read<std::uint8_t>();
    satellite.m_elevation = reader.Read<std::uint8_t>();
    satellite.m_azimuth = reader.Read<std::uint16_t>();
    satellite.m_snrL1 = reader.Read<std::uint8_t>();
    satellite.m_snrL2 = reader.Read<std::uint8_t>();
    if (record != kGpsOnly) satellite.m_snrL5 = reader.Read<std::uint8_t>();
    if (reader.Ok()) m_satellites.push_back(satellite);
  }
  // A record that holds fewer satellites than it counts is damaged: the list would lack satellites the board tracks.
  if (!reader.Ok()) {
    Clear();
    return;
  }
  m_nextPage = record == kPaged ? page + 1 : 0;
  m_receivedTick = framework::GetTickCountNoWrap();
}

}  // namespace rtk
