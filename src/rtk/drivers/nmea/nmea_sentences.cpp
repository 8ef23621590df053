#include "rtk/drivers/nmea/nmea_sentences.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/text/numbers.h"
#include "rtk/earth_centred.h"
#include "rtk/wire_text.h"

namespace rtk {
namespace {

constexpr double kDegree = std::numbers::pi / 180;
constexpr double kMetresPerSecondPerKnot = 1852.0 / 3600.0;
constexpr qsizetype kAddressLength = 6;
constexpr int kSatellitesPerGsv = 4;

/// A receiver's azimuth in degrees, clockwise from north, as a direction in radians counter-clockwise from east,
/// in [0, 2 pi).
double DirectionOfAzimuth(double degrees) {
  const double direction = std::remainder((90 - degrees) * kDegree, 2 * std::numbers::pi);
  return direction < 0 ? direction + 2 * std::numbers::pi : direction;
}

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
constexpr int kAltitudeUnit = 9;
constexpr int kGeoidSeparation = 10;
constexpr int kGeoidSeparationUnit = 11;
constexpr int kFields = 11;
}  // namespace gga

/// GGA's heights are in metres, the only unit that NMEA 0183 names for them.
constexpr QLatin1StringView kMetres{"M"};

/// The ranges of the values that the sentences give; a value outside its range is damage, and is not taken.
constexpr std::int64_t kHighestQuality = 9;
constexpr std::int64_t kMostSatellites = 999;
constexpr std::int64_t kHighestSatelliteNumber = 999;
constexpr std::int64_t kHighestMessage = 99;
constexpr double kHighestSignal = 99;
/// Heights and separations beyond these are no place on the earth's surface or in the air above it.
constexpr double kFurthestHeight = 1e5;
constexpr auto kNonNegative = platform::NumberRange::AtLeast(0);
constexpr auto kHeights = platform::NumberRange::Between(-kFurthestHeight, kFurthestHeight);
constexpr auto kElevations = platform::NumberRange::Between(-90, 90);
constexpr auto kAzimuths = platform::NumberRange::Between(0, 360);
constexpr auto kSignals = platform::NumberRange::Between(0, kHighestSignal);
/// A receiver sold for surveying stops giving positions above 1,000 knots, under the export rules.
constexpr double kFastestKnots = 1000;
constexpr auto kSpeeds = platform::NumberRange::Between(0, kFastestKnots);
/// A deviation as far as any height reaches tells nothing of where the receiver is.
constexpr auto kDeviations = platform::NumberRange::Between(0, kFurthestHeight);
/// What a position's dilutions and precisions hold when the receiver gives none.
constexpr double kNoValue = -1;

/// The field as a number in its range; none when it is empty, absent or not wholly such a number.
std::optional<double> Number(const QStringList& fields, int index, const platform::NumberRange& range = {}) {
  if (index >= fields.size() || fields[index].isEmpty()) return std::nullopt;
  return platform::ReadNumber(fields[index], range).value;
}

/// The field as an integer from `lowest` to `highest`; none when it is empty, absent or not wholly such an integer.
std::optional<int> Integer(const QStringList& fields, int index, std::int64_t lowest, std::int64_t highest) {
  if (index >= fields.size() || fields[index].isEmpty()) return std::nullopt;
  const platform::NumberReading<std::int64_t> reading = platform::ReadIntegerNumber(fields[index], lowest, highest);
  if (!reading) return std::nullopt;
  return static_cast<int>(*reading);
}

/// A height of a GGA sentence, with its unit in the field after it: none unless it is in metres and in range.
std::optional<double> Height(const QStringList& fields, int value, int unit) {
  if (fields.value(unit) != kMetres) return std::nullopt;
  return Number(fields, value, kHeights);
}

/// The geoid above the ellipsoid. An empty field is a receiver that knows no geoid, whose altitude is then the
/// ellipsoid's; a damaged one, or one in another unit, leaves the height unknown.
std::optional<double> GeoidSeparation(const QStringList& fields) {
  if (fields[gga::kGeoidSeparation].isEmpty()) return 0.0;
  const std::optional<double> separation = Height(fields, gga::kGeoidSeparation, gga::kGeoidSeparationUnit);
  if (separation && std::abs(*separation) > kFarthestGeoid) return std::nullopt;
  return separation;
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
  if (talker == u"GI") return rtkSvSystem::Irnss;
  return rtkSvSystem::Other;
}

GgaReading ReadGga(const NmeaSentence& gga, CRtkPositionOutputData& position) {
  const QStringList& f = gga.fields;
  if (f.size() < gga::kFields) return GgaReading::CutShort;
  position.m_error = rtkReceiverError::NotEnoughData;
  const std::optional<int> quality = Integer(f, gga::kQuality, 0, kHighestQuality);
  position.m_solutionType = SolutionTypeOfGgaQuality(quality.value_or(0));
  position.m_satellitesUsed = Integer(f, gga::kSatellites, 0, kMostSatellites).value_or(-1);
  position.m_hdop = Number(f, gga::kHdop, kNonNegative).value_or(-1);
  const std::optional<double> latitude = ReadNmeaLatitude(f[gga::kLatitude], f[gga::kLatitude + 1]);
  const std::optional<double> longitude = ReadNmeaLongitude(f[gga::kLongitude], f[gga::kLongitude + 1]);
  const std::optional<double> altitude = Height(f, gga::kAltitude, gga::kAltitudeUnit);
  const std::optional<double> separation = GeoidSeparation(f);
  if (!latitude || !longitude || !altitude || !separation || position.m_solutionType == SolutionType::NoPosition) {
    return GgaReading::NoFix;
  }
  // GGA gives the height above the geoid and the geoid above the ellipsoid; the record holds the ellipsoid's.
  position.m_position = {*latitude, *longitude, *altitude + *separation};
  position.m_error = rtkReceiverError::Ok;
  return GgaReading::Fix;
}

void ReadGsa(const NmeaSentence& gsa, CRtkPositionOutputData& position, std::vector<int>& used) {
  constexpr int kFirstSatellite = 2;
  constexpr int kSatelliteFields = 12;
  constexpr int kPdop = kFirstSatellite + kSatelliteFields;
  const QStringList& f = gsa.fields;
  used.clear();
  for (int index = kFirstSatellite; index < kPdop && index < f.size(); ++index) {
    if (const std::optional<int> number = Integer(f, index, 1, kHighestSatelliteNumber)) used.push_back(*number);
  }
  // A damaged dilution is none, where an earlier sentence's stayed with the epochs after it; the HDOP of this
  // epoch's GGA stands.
  position.m_pdop = Number(f, kPdop, kNonNegative).value_or(kNoValue);
  position.m_hdop = Number(f, kPdop + 1, kNonNegative).value_or(position.m_hdop);
  position.m_vdop = Number(f, kPdop + 2, kNonNegative).value_or(kNoValue);
}

rtkSvSystem SystemOfGsa(const NmeaSentence& gsa) {
  const rtkSvSystem ofTalker = SystemOfTalker(gsa.talker);
  if (ofTalker != rtkSvSystem::Other) return ofTalker;
  // From NMEA 4.10 on, the talker GN gives the constellation in a field after the dilutions; 4.11 adds NavIC.
  constexpr int kSystemId = 17;
  constexpr std::array kSystems{rtkSvSystem::Gps,    rtkSvSystem::Glonass, rtkSvSystem::Galileo,
                                rtkSvSystem::BeiDou, rtkSvSystem::Qzss,    rtkSvSystem::Irnss};
  const std::optional<int> id = Integer(gsa.fields, kSystemId, 1, static_cast<int>(kSystems.size()));
  return id ? kSystems[static_cast<std::size_t>(*id - 1)] : rtkSvSystem::Other;
}

void ReadGst(const NmeaSentence& gst, CRtkPositionOutputData& position) {
  constexpr int kLatitudeError = 5;
  const QStringList& f = gst.fields;
  const std::optional<double> latitude = Number(f, kLatitudeError, kDeviations);
  const std::optional<double> longitude = Number(f, kLatitudeError + 1, kDeviations);
  // The precisions are this sentence's epoch's: damaged or left empty, they are none, where the last sentence's
  // stayed with every position after it.
  position.m_horizontalPrecision = latitude && longitude ? std::hypot(*latitude, *longitude) : kNoValue;
  position.m_verticalPrecision = Number(f, kLatitudeError + 2, kDeviations).value_or(kNoValue);
}

void ReadMotion(const NmeaSentence& sentence, CRtkPositionOutputData& position) {
  const bool rmc = sentence.kind == NmeaSentenceKind::Rmc;
  constexpr int kRmcStatus = 1;
  if (rmc && sentence.fields.value(kRmcStatus) != u"A") return;
  const std::optional<double> knots = Number(sentence.fields, rmc ? 6 : 4, kSpeeds);
  const std::optional<double> course = Number(sentence.fields, rmc ? 7 : 0, kAzimuths);
  if (knots) position.m_speed = *knots * kMetresPerSecondPerKnot;
  // The course is a true azimuth; the record holds the direction of travel as every direction is held.
  if (course) position.m_heading = DirectionOfAzimuth(*course);
}

GsvPart ReadGsv(const NmeaSentence& gsv) {
  constexpr int kMessages = 0;
  constexpr int kMessage = 1;
  constexpr int kFirstSatellite = 3;
  const QStringList& f = gsv.fields;
  const std::optional<int> messages = Integer(f, kMessages, 1, kHighestMessage);
  const std::optional<int> message = Integer(f, kMessage, 1, kHighestMessage);
  if (!messages || !message || *message > *messages) return {};
  GsvPart part{*message, *messages, {}};
  std::vector<CSvInfo>& satellites = part.satellites;
  const rtkSvSystem system = SystemOfTalker(gsv.talker);
  // A group has four fields; a lone field after the last group is the signal of NMEA 4.1.
  for (int first = kFirstSatellite; first + kSatellitesPerGsv <= f.size(); first += kSatellitesPerGsv) {
    const std::optional<int> number = Integer(f, first, 1, kHighestSatelliteNumber);
    if (!number) continue;
    CSvInfo satellite;
    satellite.m_number = *number;
    satellite.m_system = system;
    if (const std::optional<double> elevation = Number(f, first + 1, kElevations)) {
      satellite.m_zenithDistance = (90 - *elevation) * kDegree;
    }
    if (const std::optional<double> azimuth = Number(f, first + 2, kAzimuths)) {
      satellite.m_direction = DirectionOfAzimuth(*azimuth);
    }
    if (const std::optional<double> signal = Number(f, first + 3, kSignals)) satellite.m_signal = *signal;
    satellites.push_back(satellite);
  }
  return part;
}

}  // namespace rtk
