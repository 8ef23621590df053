#include "rtk/technologies/novatel/nmea_records.h"

#include <algorithm>

#include <QStringList>

namespace rtk {
namespace {

constexpr qsizetype kGgaFields = 15;
constexpr qsizetype kGsvHeaderFields = 4;
constexpr qsizetype kGsvFieldsPerSatellite = 4;

/// The fields of a sentence, its name first, without the checksum.
QStringList SentenceFields(QByteArrayView sentence) {
  if (const qsizetype star = sentence.lastIndexOf('*'); star >= 0) sentence = sentence.first(star);
  return QString::fromLatin1(sentence.trimmed()).split(u',');
}

bool NamedAtThirdCharacter(const QStringList& fields, QStringView name) {
  return !fields.isEmpty() && fields.front().mid(3) == name;
}

double Decimal(const QString& field) {
  bool ok = false;
  const double value = field.toDouble(&ok);
  return ok ? value : kUnset;
}

int Integer(const QString& field) {
  bool ok = false;
  const int value = field.toInt(&ok);
  return ok ? value : -1;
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
  m_latitude = Decimal(fields[2]);
  m_latitudeHemisphere = Letter(fields[3]);
  m_longitude = Decimal(fields[4]);
  m_longitudeHemisphere = Letter(fields[5]);
  m_fixQuality = Integer(fields[6]);
  m_satellites = Integer(fields[7]);
  m_hdop = Decimal(fields[8]);
  m_altitude = Decimal(fields[9]);
  m_altitudeUnit = Letter(fields[10]);
  m_geoidSeparation = Decimal(fields[11]);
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
    satellite.m_elevation = Decimal(fields.value(at + 1));
    satellite.m_azimuth = Decimal(fields.value(at + 2));
    satellite.m_snr = Decimal(fields.value(at + 3));
    InsertSatellite(satellite);
  }
  return true;
}

void CompleteNmeaGroup(CNmeaGSV& inProgress, CNmeaGSV& complete) {
  if (!inProgress.HasReceived() || platform::Clock::now() - inProgress.m_received <= kNmeaGroupPause) return;
  if (complete.m_received >= inProgress.m_received) return;
  complete = inProgress;
  inProgress = {};
}

}  // namespace rtk
