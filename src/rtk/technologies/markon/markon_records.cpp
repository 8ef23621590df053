#include "rtk/technologies/markon/markon_records.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>

#include <QDateTime>
#include <QTimeZone>

#include "framework/system/tick_count.h"
#include "platform/text/numbers.h"
#include "platform/unset.h"
#include "rtk/wire_text.h"

namespace rtk {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

/// Reads a sentence's comma fields in turn, numbered from 1 as the receiver's documents number them.
class SentenceFields {
 public:
  explicit SentenceFields(const QString& sentence) : m_fields(sentence.split(u',')) {}

  [[nodiscard]] bool Has(int field) const { return field >= 1 && field <= m_fields.size(); }
  [[nodiscard]] QString Text(int field) const { return Has(field) ? m_fields[field - 1] : QString(); }
  /// None for a field that is absent, empty, or not wholly a finite number.
  [[nodiscard]] std::optional<double> Number(int field) const { return platform::ReadWholeDouble(Text(field)); }
  [[nodiscard]] std::optional<int> Integer(int field) const {
    const platform::NumberReading<std::int64_t> reading =
        platform::ReadIntegerNumber(Text(field), std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return reading ? std::optional<int>(static_cast<int>(*reading)) : std::nullopt;
  }
  /// Stores the field's number where it is one; a field that is damaged, empty or beyond the sentence's end leaves the
  /// reset value, so that no damaged field reads as 0.
  void ReadNumber(int field, double& value) const { value = Number(field).value_or(value); }
  void ReadInteger(int field, int& value) const { value = Integer(field).value_or(value); }
  void ReadText(int field, QString& value) const {
    if (Has(field)) value = Text(field);
  }
  [[nodiscard]] bool Begins(QStringView first, QStringView second) const {
    return Text(1) == first && Text(2) == second;
  }

 private:
  QStringList m_fields;
};

/// A bearing clockwise from north, in degrees, as an angle counter-clockwise from east in [0, 2 pi).
double BearingDegreesToAngle(double degrees) {
  constexpr double kFullCircle = 2 * std::numbers::pi;
  double angle = std::fmod(std::numbers::pi / 2 - degrees * kDegree, kFullCircle);
  if (angle < 0) angle += kFullCircle;
  return angle;
}

bool IsEither(const QString& text, QStringView first, QStringView second) {
  return text == first || text == second;
}

struct SatelliteRange {
  int first;
  int last;
  rtkSvSystem system;
  int offset;
};

/// How the receiver numbers the satellites of each system.
constexpr std::array kSatelliteRanges{
    SatelliteRange{1, 32, rtkSvSystem::Gps, 0},          SatelliteRange{33, 64, rtkSvSystem::Sbas, 87},
    SatelliteRange{65, 96, rtkSvSystem::Glonass, -64},   SatelliteRange{97, 128, rtkSvSystem::Galileo, -96},
    SatelliteRange{129, 160, rtkSvSystem::BeiDou, -128}, SatelliteRange{193, 202, rtkSvSystem::Qzss, -192},
};

void SetSatelliteNumber(int received, CSvInfo& satellite) {
  satellite.m_number = received;
  satellite.m_system = rtkSvSystem::Gps;
  for (const SatelliteRange& range : kSatelliteRanges) {
    if (received >= range.first && received <= range.last) {
      satellite.m_number = received + range.offset;
      satellite.m_system = range.system;
    }
  }
}

constexpr std::array<const char*, 27> kNvqDatums{
    "AUTO",       "ITRF1988",     "ITRF1989",   "ITRF1990",     "ITRF1991", "ITRF1992",   "ITRF1993",
    "ITRF1994",   "ITRF1996",     "ITRF1997",   "ITRF2000",     "ITRF2005", "ITRF2008",   "NAD83",
    "NAD83-CSRS", "NAD83-CORS96", "ETRS89",     "ETRF2000-R05", "GDA94",    "SIRGAS2000", "SIRGAS95",
    "SIRGAS-CON", "NAD83-2011",   "NAD83-MA11", "NAD83-PA11",   "RGF93v2",  "CGCS2000"};

/// The time of day of an NMEA time, hhmmss with any fraction of the second: its digits alone, each within its range.
std::optional<QTime> TimeOfDay(QStringView text) {
  constexpr qsizetype kWholeSeconds = 6;
  if (text.size() < kWholeSeconds) return std::nullopt;
  const QStringView fraction = text.sliced(kWholeSeconds);
  const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
  if (!std::ranges::all_of(text.first(kWholeSeconds), isDigit) ||
      (!fraction.isEmpty() && (fraction.front() != u'.' || !std::ranges::all_of(fraction.sliced(1), isDigit)))) {
    return std::nullopt;
  }
  const auto number = [&](qsizetype at) { return text.sliced(at, 2).toInt(); };
  const QTime time(number(0), number(2), number(4));
  return time.isValid() ? std::optional(time) : std::nullopt;
}

}  // namespace

double DegMinToRadians(double degreesMinutes) {
  constexpr double kMinutesPerDegree = 60;
  const double degrees = std::trunc(degreesMinutes / 100);
  return (degrees + (degreesMinutes - degrees * 100) / kMinutesPerDegree) * kDegree;
}

bool CMarkonData::IsFresh() const {
  return IsValid() && GetAge() <= m_maxAge;
}

void CMarkonData::MarkFilled() {
  m_fillTick = framework::GetTickCountNoWrap();
}

std::uint32_t CMarkonData::GetAge() const {
  return framework::GetTickCountNoWrap() - m_fillTick;
}

void CMarkonRID::Reset() {
  CMarkonData::Reset();
  m_receiverType.clear();
  m_firmware.clear();
  m_serialNumber.clear();
  m_options.clear();
}

bool CMarkonRID::IsValid() const {
  return CMarkonData::IsValid() && !m_receiverType.isEmpty() && !m_firmware.isEmpty() && !m_serialNumber.isEmpty() &&
         !m_options.isEmpty();
}

bool CMarkonRID::HasOption(char letter) const {
  if (letter == 'P' || letter == 'G') return m_options.contains(u'P') || m_options.contains(u'G');
  return m_options.contains(QLatin1Char(letter));
}

void CMarkonPOS::Reset() {
  CMarkonData::Reset();
  m_mode = 0;
  m_satellitesUsed = 0;
  m_time.clear();
  m_latitude = m_longitude = m_height = kUnset;
  m_correctionAge = 0;
  m_bearing = kUnset;
  m_extra.fill(kUnset);
}

bool CMarkonPOS::HasPositionValues() const {
  return IsValid() && platform::IsSet(m_latitude) && platform::IsSet(m_longitude) && platform::IsSet(m_height);
}

int CMarkonPOS::GetSolutionType() const {
  if (!IsValid()) return 0;
  if (!platform::IsSet(m_latitude) || !platform::IsSet(m_longitude) || !platform::IsSet(m_height)) return 1;
  switch (m_mode) {
    case 0:
      return 2;
    case 1:
      return 12;
    case 2:
      return 4;
    case 3:
      return 5;
    case 5:
      return 1;
    case 9:
      return 13;
    case 11:
    case 12:
    case 13:
      return 14;
    default:
      return 0;
  }
}

CRtkPosition CMarkonPOS::GetPosition() const {
  CRtkPosition position;
  position.SetLatLngHt({m_latitude, m_longitude, m_height});
  return position;
}

void CMarkonSAT::Reset() {
  CMarkonData::Reset();
  m_count = 0;
  m_satellites.clear();
}

void CMarkonCPDPOS::Reset() {
  CMarkonData::Reset();
  m_latitude = m_longitude = m_height = kUnset;
}

CRtkPosition CMarkonCPDPOS::GetPosition() const {
  CRtkPosition position;
  position.SetLatLngHt({m_latitude, m_longitude, m_height});
  return position;
}

void CMarkonCPDANT::Reset() {
  CMarkonData::Reset();
  m_antenna = CAntenna();
}

void CMarkonGST::Reset() {
  CMarkonData::Reset();
  m_time.clear();
  m_rms = m_semiMajor = m_semiMinor = m_orientation = kUnset;
  m_latitudeDeviation = m_longitudeDeviation = m_heightDeviation = kUnset;
}

void CMarkonStatus::Reset() {
  CMarkonData::Reset();
  m_powerStatus = -1;
  m_freeMemory = 0;
}

void CMarkonPostProcessing::Reset() {
  CMarkonData::Reset();
  m_recording = m_occupying = false;
  m_interval = 0;
  m_occupationName = "????";
  m_epochCount = 0;
}

void CMarkonZDA::Reset() {
  CMarkonData::Reset();
  m_time.clear();
  m_day = m_month = m_year = 0;
}

bool CMarkonZDA::IsValid() const {
  constexpr int kFirstYear = 1970;
  // A date or a time of day that is none, such as 31 February or 12:75, gives no time rather than midnight or the
  // start of GPS time.
  return CMarkonData::IsValid() && m_year >= kFirstYear && QDate(m_year, m_month, m_day).isValid() &&
         TimeOfDay(m_time).has_value();
}

CGpsTime CMarkonZDA::GetGpsTime() const {
  // The fraction of the second is dropped, as the time value is in whole seconds.
  const QDateTime utc(QDate(m_year, m_month, m_day), TimeOfDay(m_time).value_or(QTime(0, 0)), QTimeZone::utc());
  CGpsTime gpsTime;
  gpsTime.SetGpsTimeFromMSTime(utc.isValid() ? utc.toSecsSinceEpoch() : 0);
  return gpsTime;
}

void CMarkonVEC::Reset() {
  CMarkonData::Reset();
  m_time.clear();
  m_components.fill(kUnset);
  m_deviations.fill(kUnset);
  m_correlations.fill(kUnset);
}

bool CMarkonVEC::IsValid() const {
  return CMarkonData::IsValid() && std::ranges::all_of(m_components, platform::IsSet);
}

void CMarkonDDS::Reset() {
  CMarkonData::Reset();
  m_field4.clear();
  m_differentialCount = -1;
  m_field6.clear();
  m_formatWord.clear();
  m_field8 = m_field9 = 0;
}

CorrectionFormat CMarkonDDS::GetCorrectionFormat() const {
  if (m_formatWord == u"RT2") return CorrectionFormat::Rtcm23;
  if (m_formatWord == u"RT3") return CorrectionFormat::Rtcm30;
  if (m_formatWord == u"QTR") return CorrectionFormat::Qtr;
  if (m_formatWord == u"QTX") return CorrectionFormat::QtrX;
  if (m_formatWord == u"VLM") return CorrectionFormat::Velm;
  return CorrectionFormat::Unset;
}

void CMarkonANPRCV::Reset() {
  CMarkonData::Reset();
  m_name.clear();
  m_values.fill(kUnset);
}

bool CMarkonANPRCV::IsValid() const {
  return CMarkonData::IsValid() && !m_name.isEmpty() && m_name != u"NONE";
}

void CMarkonA2D::Reset() {
  CMarkonData::Reset();
  m_first = m_second = -1;
}

rtkReceiverError ParsePositionSentence(const QString& sentence, CMarkonPOS& record) {
  constexpr int kMode = 3;
  constexpr int kLatitude = 6;
  constexpr int kLongitude = 8;
  constexpr int kHeight = 10;
  constexpr int kCorrectionAge = 11;
  constexpr int kBearing = 12;
  constexpr int kFirstExtra = 13;
  record.Reset();
  const SentenceFields fields(sentence);
  if (!fields.Begins(u"$PVTXR", u"POS")) return rtkReceiverError::BadReply;
  // The mode says what kind of solution the position is; without it the sentence says nothing.
  const std::optional<int> mode = fields.Integer(kMode);
  if (!mode) return rtkReceiverError::BadReply;
  record.m_mode = *mode;
  fields.ReadInteger(4, record.m_satellitesUsed);
  fields.ReadText(5, record.m_time);
  if (fields.Has(kLatitude)) {
    // A sentence without a position still tells the mode and the time.
    if (fields.Text(kLatitude).isEmpty()) {
      record.MarkFilled();
      return rtkReceiverError::Ok;
    }
    if (!IsEither(fields.Text(kLatitude + 1), u"N", u"S") || !IsEither(fields.Text(kLongitude + 1), u"E", u"W")) {
      return rtkReceiverError::BadReply;
    }
    const std::optional<double> latitude = ReadNmeaLatitude(fields.Text(kLatitude), fields.Text(kLatitude + 1));
    const std::optional<double> longitude = ReadNmeaLongitude(fields.Text(kLongitude), fields.Text(kLongitude + 1));
    const std::optional<double> height = fields.Number(kHeight);
    // A position is whole or none: a damaged coordinate leaves all three unset, so that it is never taken as a fix on
    // the equator, the prime meridian or the ellipsoid.
    if (latitude && longitude && height) {
      record.m_latitude = *latitude;
      record.m_longitude = *longitude;
      record.m_height = *height;
    }
  }
  if (fields.Has(kCorrectionAge)) record.m_correctionAge = fields.Number(kCorrectionAge).value_or(kUnset);
  if (const std::optional<double> bearing = fields.Number(kBearing)) record.m_bearing = BearingDegreesToAngle(*bearing);
  for (int field = kFirstExtra; field < kFirstExtra + CMarkonPOS::kExtraValues; ++field) {
    fields.ReadNumber(field, record.m_extra[static_cast<std::size_t>(field - kFirstExtra)]);
  }
  record.MarkFilled();
  return rtkReceiverError::Ok;
}

rtkReceiverError ParseSatelliteSentence(const QString& sentence, CMarkonSAT& record) {
  constexpr int kFieldsPerSatellite = 5;
  constexpr double kMaxSignal = 100;
  record.Reset();
  const SentenceFields fields(sentence);
  if (!fields.Begins(u"$PVTXR", u"SAT")) return rtkReceiverError::BadReply;
  const int count = std::min(fields.Integer(3).value_or(0), CMarkonSAT::kMaxSatellites);
  if (count <= 0) return rtkReceiverError::Ok;
  // A sentence cut short of the satellites it counts would list satellites that it never named.
  if (!fields.Has(3 + count * kFieldsPerSatellite)) return rtkReceiverError::BadReply;
  record.m_count = count;
  for (int index = 0; index < count; ++index) {
    const int first = 4 + index * kFieldsPerSatellite;
    CSvInfo satellite;
    const std::optional<int> number = fields.Integer(first);
    if (number) SetSatelliteNumber(*number, satellite);
    // An azimuth beyond the circle is damage, which would be drawn at another azimuth.
    if (const std::optional<int> azimuth = fields.Integer(first + 1); azimuth && *azimuth >= 0 && *azimuth <= 360) {
      satellite.m_direction = BearingDegreesToAngle(*azimuth);
    }
    if (const std::optional<int> elevation = fields.Integer(first + 2); elevation && std::abs(*elevation) <= 90) {
      satellite.m_zenithDistance = std::numbers::pi / 2 - *elevation * kDegree;
    }
    if (const std::optional<double> signal = fields.Number(first + 3)) {
      satellite.m_signal = std::clamp(*signal, 0.0, kMaxSignal);
    }
    satellite.m_used = fields.Text(first + 4) == u"U";
    record.m_satellites.push_back(satellite);
  }
  record.MarkFilled();
  return rtkReceiverError::Ok;
}

rtkReceiverError ParseStatisticsSentence(const QString& sentence, CMarkonGST& record) {
  record.Reset();
  const SentenceFields fields(sentence);
  if (!fields.Text(1).contains(u"GST")) return rtkReceiverError::BadReply;
  fields.ReadText(2, record.m_time);
  double* const values[] = {&record.m_rms,
                            &record.m_semiMajor,
                            &record.m_semiMinor,
                            &record.m_orientation,
                            &record.m_latitudeDeviation,
                            &record.m_longitudeDeviation,
                            &record.m_heightDeviation};
  int field = 3;
  for (double* value : values) fields.ReadNumber(field++, *value);
  record.MarkFilled();
  return rtkReceiverError::Ok;
}

rtkReceiverError ParseTimeSentence(const QString& sentence, CMarkonZDA& record) {
  record.Reset();
  const SentenceFields fields(sentence);
  if (fields.Text(1) != u"$GPZDA") return rtkReceiverError::BadReply;
  fields.ReadText(2, record.m_time);
  fields.ReadInteger(3, record.m_day);
  fields.ReadInteger(4, record.m_month);
  fields.ReadInteger(5, record.m_year);
  record.MarkFilled();
  return rtkReceiverError::Ok;
}

rtkReceiverError ParseVectorSentence(const QString& sentence, CMarkonVEC& record) {
  record.Reset();
  const SentenceFields fields(sentence);
  if (!fields.Begins(u"$PVTXR", u"VEC")) return rtkReceiverError::BadReply;
  fields.ReadText(5, record.m_time);
  int field = 6;
  for (auto* values : {&record.m_components, &record.m_deviations, &record.m_correlations}) {
    for (double& value : *values) fields.ReadNumber(field++, value);
  }
  record.MarkFilled();
  return rtkReceiverError::Ok;
}

rtkReceiverError ParseDifferentialSentence(const QString& sentence, CMarkonDDS& record) {
  record.Reset();
  const SentenceFields fields(sentence);
  if (!fields.Begins(u"$PVTXR", u"DDS")) return rtkReceiverError::BadReply;
  fields.ReadText(4, record.m_field4);
  fields.ReadInteger(5, record.m_differentialCount);
  fields.ReadText(6, record.m_field6);
  fields.ReadText(7, record.m_formatWord);
  fields.ReadInteger(8, record.m_field8);
  fields.ReadInteger(9, record.m_field9);
  record.MarkFilled();
  return rtkReceiverError::Ok;
}

TechnologyModel MarkonModelNumberFromName(const QString& name) {
  if (name == u"Markon500") return TechnologyModel::Markon500;
  if (name == u"Markon100" || name == u"Markon200") return TechnologyModel::Markon200;
  if (name == u"GPocket100") return TechnologyModel::GeoPocket100;
  if (name == u"Markon800") return TechnologyModel::Markon800;
  if (name == u"Flexon500") return TechnologyModel::Flexon500;
  if (name == u"Flexon800") return TechnologyModel::Flexon800;
  if (name == u"OV80") return TechnologyModel::OV80;
  if (name == u"OV60") return TechnologyModel::OV60;
  return TechnologyModel::None;
}

QString NvqDatumToShortText(int index) {
  if (index < 0 || index >= static_cast<int>(kNvqDatums.size())) return {};
  return QString::fromLatin1(kNvqDatums[static_cast<std::size_t>(index)]);
}

int NvqDatumFromShortText(const QString& name) {
  const auto found = std::ranges::find_if(kNvqDatums, [&](const char* datum) { return name == QLatin1String(datum); });
  return found == kNvqDatums.end() ? -1 : static_cast<int>(found - kNvqDatums.begin());
}

}  // namespace rtk
