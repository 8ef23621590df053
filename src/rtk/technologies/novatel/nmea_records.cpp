#include "rtk/technologies/novatel/nmea_records.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QStringList>

#include "platform/text/numbers.h"
#include "rtk/earth_centred.h"
#include "rtk/wire_text.h"

namespace rtk {
namespace {

constexpr qsizetype kGgaFields = 15;
constexpr qsizetype kGsvHeaderFields = 4;
constexpr qsizetype kGsvFieldsPerSatellite = 4;
constexpr qsizetype kGsaFirstSatellite = 3;
constexpr qsizetype kGsaSatelliteFields = 12;
/// The name, mode, fix type, twelve satellites and three dilutions.
constexpr qsizetype kGsaFields = kGsaFirstSatellite + kGsaSatelliteFields + 3;
/// The name and four values with their units.
constexpr qsizetype kVtgFields = 9;

/// The fields of a sentence, its name first, without the checksum.
QStringList SentenceFields(QByteArrayView sentence) {
  if (const qsizetype star = sentence.lastIndexOf('*'); star >= 0) sentence = sentence.first(star);
  return QString::fromLatin1(sentence.trimmed()).split(u',');
}

bool NamedAtThirdCharacter(const QStringList& fields, QStringView name) {
  return !fields.isEmpty() && fields.front().mid(3) == name;
}

/// The field when it is wholly a finite number, else unset.
double Decimal(const QString& field) {
  return platform::ReadWholeDouble(field).value_or(kUnset);
}

/// The field when it is wholly a number in the range, else unset.
double Decimal(const QString& field, const platform::NumberRange& range) {
  return platform::ReadNumber(field, range).value.value_or(kUnset);
}

/// A satellite's elevation and azimuth in degrees and its signal in dB-Hz, as NMEA 0183 bounds them: beyond these a
/// value is damage, which would put the satellite elsewhere in the sky or give it a signal that no receiver hears.
constexpr auto kElevations = platform::NumberRange::Between(-90, 90);
constexpr auto kAzimuths = platform::NumberRange::Between(0, 360);
constexpr auto kSignals = platform::NumberRange::Between(0, 99);

int Integer(const QString& field) {
  using Limits = std::numeric_limits<int>;
  return static_cast<int>(platform::ReadIntegerNumber(field, Limits::min(), Limits::max()).value.value_or(-1));
}

/// GGA's heights are in metres; beyond this from the ellipsoid a height is no place on the earth or above it.
constexpr double kFurthestHeight = 1e5;

double Height(const QString& field, const QString& unit) {
  const double height = Decimal(field);
  return unit == u"M" && IsSet(height) && std::abs(height) <= kFurthestHeight ? height : kUnset;
}

QChar Letter(const QString& field) {
  return field.isEmpty() ? QChar() : field.front();
}

}  // namespace

int NmeaSatelliteNumber(int nmeaNumber) {
  constexpr int kSbasOffset = 87;
  constexpr int kGlonassOffset = 27;
  if (nmeaNumber >= 1 && nmeaNumber <= 32) return nmeaNumber;
  if (nmeaNumber >= 33 && nmeaNumber <= 64) return nmeaNumber + kSbasOffset;
  if (nmeaNumber >= 65 && nmeaNumber <= 96) return nmeaNumber - kGlonassOffset;
  return -1;
}

bool CNmeaGGA::Read(QByteArrayView sentence) {
  *this = {};
  const QStringList fields = SentenceFields(sentence);
  if (!NamedAtThirdCharacter(fields, u"GGA") || fields.size() < kGgaFields) return false;
  m_received = platform::Clock::now();
  const QString& time = fields[1];
  m_hours = time.mid(0, 2).toInt();
  m_minutes = time.mid(2, 2).toInt();
  m_seconds = Decimal(time.mid(4, 5));
  // A latitude or longitude past its pole or meridian, of 60 minutes, or with another axis's letter is none.
  m_latitude = ReadNmeaLatitude(fields[2], fields[3]) ? Decimal(fields[2]) : kUnset;
  m_latitudeHemisphere = Letter(fields[3]);
  m_longitude = ReadNmeaLongitude(fields[4], fields[5]) ? Decimal(fields[4]) : kUnset;
  m_longitudeHemisphere = Letter(fields[5]);
  m_fixQuality = Integer(fields[6]);
  m_satellites = Integer(fields[7]);
  m_hdop = Decimal(fields[8]);
  m_altitude = Height(fields[9], fields[10]);
  m_altitudeUnit = Letter(fields[10]);
  // An empty separation is a board without a geoid, whose altitude is the ellipsoid's; one that is no number, or no
  // geoid's, is damage, and leaves the height unknown.
  m_geoidSeparation = fields[11].isEmpty() ? 0.0 : Height(fields[11], fields[12]);
  if (IsSet(m_geoidSeparation) && std::abs(m_geoidSeparation) > kFarthestGeoid) m_geoidSeparation = kUnset;
  m_separationUnit = Letter(fields[12]);
  m_differentialAge = Decimal(fields[13]);
  m_stationId = Integer(fields[14]);
  return true;
}

void CNmeaGSV::InsertSatellite(const CNmeaGSV_Satellite& satellite) {
  const auto later = std::ranges::find_if(
      m_satellites, [&](const CNmeaGSV_Satellite& known) { return known.m_number > satellite.m_number; });
  m_satellites.insert(later, satellite);
}

bool CNmeaGSV::Read(QByteArrayView sentence) {
  const QStringList fields = SentenceFields(sentence);
  if (!NamedAtThirdCharacter(fields, u"GSV") || fields.size() < kGsvHeaderFields) return false;
  m_received = platform::Clock::now();
  m_totalSentences = Integer(fields[1]);
  m_sentenceNumber = Integer(fields[2]);
  m_inView = Integer(fields[3]);
  for (qsizetype at = kGsvHeaderFields; at < fields.size() && !fields[at].isEmpty(); at += kGsvFieldsPerSatellite) {
    CNmeaGSV_Satellite satellite;
    satellite.m_number = NmeaSatelliteNumber(Integer(fields[at]));
    satellite.m_elevation = Decimal(fields.value(at + 1), kElevations);
    satellite.m_azimuth = Decimal(fields.value(at + 2), kAzimuths);
    satellite.m_snr = Decimal(fields.value(at + 3), kSignals);
    InsertSatellite(satellite);
  }
  return true;
}

bool CNmeaGSA::Read(QByteArrayView sentence) {
  const QStringList fields = SentenceFields(sentence);
  if (!NamedAtThirdCharacter(fields, u"GSA") || fields.size() < kGsaFields) return false;
  m_received = platform::Clock::now();
  m_selectionMode = Letter(fields[1]);
  m_fixType = Integer(fields[2]);
  for (qsizetype at = kGsaFirstSatellite; at < kGsaFirstSatellite + kGsaSatelliteFields; ++at) {
    const int number = Integer(fields[at]);
    if (number <= 0 || m_count >= kSlots) continue;
    m_satellites[static_cast<std::size_t>(m_count++)] = NmeaSatelliteNumber(number);
  }
  constexpr qsizetype kPdop = kGsaFirstSatellite + kGsaSatelliteFields;
  m_pdop = Decimal(fields[kPdop]);
  m_hdop = Decimal(fields[kPdop + 1]);
  m_vdop = Decimal(fields[kPdop + 2]);
  return true;
}

bool CNmeaVTG::Read(QByteArrayView sentence) {
  *this = {};
  const QStringList fields = SentenceFields(sentence);
  if (!NamedAtThirdCharacter(fields, u"VTG") || fields.size() < kVtgFields) return false;
  m_received = platform::Clock::now();
  // Each value is followed by its unit letter, which says nothing more.
  m_trueTrack = Decimal(fields[1]);
  m_magneticTrack = Decimal(fields[3]);
  m_knots = Decimal(fields[5]);
  m_kilometresPerHour = Decimal(fields[7]);
  m_mode = Letter(fields.value(9));
  return true;
}

}  // namespace rtk
