#include "rtk/drivers/nmea/nmea_sentences.h"

#include <cmath>
#include <numbers>

#include "platform/text/numbers.h"

namespace rtk {
namespace {

constexpr double kDegree = std::numbers::pi / 180;
constexpr double kMetresPerSecondPerKnot = 1852.0 / 3600.0;
constexpr qsizetype kAddressLength = 6;
constexpr int kSatellitesPerGsv = 4;

struct KindName {
  const char* type;
  NmeaSentenceKind kind;
};
constexpr KindName kKinds[] = {{"GGA", NmeaSentenceKind::Gga}, {"GSA", NmeaSentenceKind::Gsa},
                               {"GSV", NmeaSentenceKind::Gsv}, {"GST", NmeaSentenceKind::Gst},
                               {"RMC", NmeaSentenceKind::Rmc}, {"VTG", NmeaSentenceKind::Vtg}};

namespace gga {
constexpr int kLatitude = 1;
constexpr int kLongitude = 3;
constexpr int kQuality = 5;
constexpr int kSatellites = 6;
constexpr int kHdop = 7;
constexpr int kAltitude = 8;
constexpr int kGeoidSeparation = 10;
constexpr int kFields = 11;
}  // namespace gga

std::optional<double> Number(const QStringList& fields, int index) {
  if (index >= fields.size() || fields[index].isEmpty()) return std::nullopt;
  return platform::ReadWholeDouble(fields[index]);
}

std::optional<int> Integer(const QStringList& fields, int index) {
  const std::optional<double> value = Number(fields, index);
  if (!value || *value != std::floor(*value)) return std::nullopt;
  return static_cast<int>(*value);
}

}  // namespace

std::optional<NmeaSentence> RecogniseNmeaSentence(const QString& sentence) {
  if (sentence.size() < kAddressLength || !sentence.startsWith(u'$')) return std::nullopt;
  const QString type = sentence.mid(3, 3);
  for (const KindName& name : kKinds) {
    if (type != QLatin1String(name.type)) continue;
    QStringList fields = sentence.split(u',');
    fields.removeFirst();
    return NmeaSentence{name.kind, sentence.mid(1, 2), fields};
  }
  return std::nullopt;
}

std::optional<double> NmeaAngle(const QString& degreesMinutes, const QString& hemisphere) {
  const std::optional<double> value = platform::ReadWholeDouble(degreesMinutes);
  if (!value || *value < 0) return std::nullopt;
  const double degrees = std::floor(*value / 100);
  const double minutes = *value - degrees * 100;
  if (minutes >= 60) return std::nullopt;
  const double angle = (degrees + minutes / 60) * kDegree;
  if (hemisphere == u"N" || hemisphere == u"E") return angle;
  if (hemisphere == u"S" || hemisphere == u"W") return -angle;
  return std::nullopt;
}

SolutionType SolutionTypeOfGgaQuality(int quality) {
  switch (quality) {
    case 0:
      return SolutionType::NoPosition;
    case 1:
    case 3:
      return SolutionType::Autonomous;
    case 2:
      return SolutionType::Differential;
    case 4:
      return SolutionType::Fixed;
    case 5:
      return SolutionType::Float;
    case 9:
      return SolutionType::Sbas;
    default:
      return SolutionType::Other;
  }
}

rtkSvSystem SystemOfTalker(const QString& talker) {
  if (talker == u"GP") return rtkSvSystem::Gps;
  if (talker == u"GL") return rtkSvSystem::Glonass;
  if (talker == u"GA") return rtkSvSystem::Galileo;
  if (talker == u"GB" || talker == u"BD") return rtkSvSystem::BeiDou;
  if (talker == u"GQ") return rtkSvSystem::Qzss;
  return rtkSvSystem::Other;
}

bool ReadGga(const NmeaSentence& gga, CRtkPositionOutputData& position) {
  const QStringList& f = gga.fields;
  if (f.size() < gga::kFields) return false;
  const std::optional<int> quality = Integer(f, gga::kQuality);
  const std::optional<double> latitude = NmeaAngle(f[gga::kLatitude], f[gga::kLatitude + 1]);
  const std::optional<double> longitude = NmeaAngle(f[gga::kLongitude], f[gga::kLongitude + 1]);
  const std::optional<double> altitude = Number(f, gga::kAltitude);
  position.m_solutionType = SolutionTypeOfGgaQuality(quality.value_or(0));
  position.m_satellitesUsed = Integer(f, gga::kSatellites).value_or(-1);
  position.m_hdop = Number(f, gga::kHdop).value_or(-1);
  if (!latitude || !longitude || !altitude || position.m_solutionType == SolutionType::NoPosition) {
    position.m_error = rtkReceiverError::NotEnoughData;
    return false;
  }
  // GGA gives the height above the geoid and the geoid above the ellipsoid; the record holds the ellipsoid's.
  position.m_position = {*latitude, *longitude, *altitude + Number(f, gga::kGeoidSeparation).value_or(0)};
  position.m_error = rtkReceiverError::Ok;
  return true;
}

void ReadGsa(const NmeaSentence& gsa, CRtkPositionOutputData& position, std::vector<int>& used) {
  constexpr int kFirstSatellite = 2;
  constexpr int kSatelliteFields = 12;
  constexpr int kPdop = kFirstSatellite + kSatelliteFields;
  const QStringList& f = gsa.fields;
  used.clear();
  for (int index = kFirstSatellite; index < kPdop && index < f.size(); ++index) {
    if (const std::optional<int> number = Integer(f, index)) used.push_back(*number);
  }
  position.m_pdop = Number(f, kPdop).value_or(position.m_pdop);
  position.m_hdop = Number(f, kPdop + 1).value_or(position.m_hdop);
  position.m_vdop = Number(f, kPdop + 2).value_or(position.m_vdop);
}

void ReadGst(const NmeaSentence& gst, CRtkPositionOutputData& position) {
  constexpr int kLatitudeError = 5;
  const QStringList& f = gst.fields;
  const std::optional<double> latitude = Number(f, kLatitudeError);
  const std::optional<double> longitude = Number(f, kLatitudeError + 1);
  if (latitude && longitude) position.m_horizontalPrecision = std::hypot(*latitude, *longitude);
  position.m_verticalPrecision = Number(f, kLatitudeError + 2).value_or(position.m_verticalPrecision);
}

void ReadMotion(const NmeaSentence& sentence, CRtkPositionOutputData& position) {
  const bool rmc = sentence.kind == NmeaSentenceKind::Rmc;
  constexpr int kRmcStatus = 1;
  if (rmc && sentence.fields.value(kRmcStatus) != u"A") return;
  const std::optional<double> knots = Number(sentence.fields, rmc ? 6 : 4);
  const std::optional<double> course = Number(sentence.fields, rmc ? 7 : 0);
  if (knots) position.m_speed = *knots * kMetresPerSecondPerKnot;
  if (course) position.m_heading = *course * kDegree;
}

std::vector<CSvInfo> ReadGsv(const NmeaSentence& gsv, int& message) {
  constexpr int kFirstSatellite = 3;
  const QStringList& f = gsv.fields;
  message = Integer(f, 1).value_or(0);
  std::vector<CSvInfo> satellites;
  const rtkSvSystem system = SystemOfTalker(gsv.talker);
  // A group has four fields; a lone field after the last group is the signal of NMEA 4.1.
  for (int first = kFirstSatellite; first + kSatellitesPerGsv <= f.size(); first += kSatellitesPerGsv) {
    const std::optional<int> number = Integer(f, first);
    if (!number) continue;
    CSvInfo satellite;
    satellite.m_number = *number;
    satellite.m_system = system;
    if (const std::optional<double> elevation = Number(f, first + 1)) {
      satellite.m_zenithDistance = (90 - *elevation) * kDegree;
    }
    if (const std::optional<double> azimuth = Number(f, first + 2)) {
      // Azimuths run clockwise from north; directions counter-clockwise from east.
      satellite.m_direction = std::remainder((90 - *azimuth) * kDegree, 2 * std::numbers::pi);
      if (satellite.m_direction < 0) satellite.m_direction += 2 * std::numbers::pi;
    }
    if (const std::optional<double> signal = Number(f, first + 3)) satellite.m_signal = *signal;
    satellites.push_back(satellite);
  }
  return satellites;
}

}  // namespace rtk
