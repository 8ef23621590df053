#include "rtk/receiver/correction_detection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/text/format.h"
#include "rtk/datalink/ntrip_protocol.h"
#include "rtk/decoders/correction_decoders.h"
#include "rtk/wire_text.h"

namespace rtk {

namespace {

constexpr std::array kModemAnswers{"ERROR",   "OK",  "NO DIALTONE",    "BUSY",        "NO ANSWER",       "NO CARRIER",
                                   "CONNECT", "CON", "ENDSOURCETABLE", "SOURCETABLE", "HTTP/1.1 200 OK", "ICY 200 OK"};
constexpr auto kDialCommand = "DT";
constexpr auto kSourceTableRequest = "GET / HTTP/1.1";
constexpr auto kCasterRequest = "GET /";

constexpr int kFewestSatellites = 4;
/// GGA has room for two digits of satellites, and receivers report at most 12 there.
constexpr int kMostSatellites = 12;
constexpr auto kGgaLayout = "$GPGGA,%02i%02i%02i.00,%013.8f,%c,%014.8f,%c,%i,%i,%s,%.3f,%c,%.3f,%c,,*";
constexpr double kMinutesPerDegree = 60.0;
/// The sentence writes minutes to eight decimals.
constexpr double kMinuteSteps = 1e8;

enum class GgaQuality { Gps = 1, Fixed = 4, Float = 5 };

/// The dilution as the sentence writes it. One that the receiver did not give, or gave damaged and was withheld, is
/// left empty, as NMEA leaves what is not known: written as it is held, unset, it would tell the caster of a dilution
/// of -9990000000000000993110523904.0.
QString HdopField(double hdop) {
  return hdop >= 0 && std::isfinite(hdop) ? platform::Format("%.1f", hdop) : QString();
}

GgaQuality QualityOf(SolutionType type) {
  switch (type) {
    case SolutionType::Fixed:
    case SolutionType::NetworkFixed:
      return GgaQuality::Fixed;
    case SolutionType::Float:
    case SolutionType::NetworkFloat:
      return GgaQuality::Float;
    default:
      return GgaQuality::Gps;
  }
}

template <class Decoder>
bool HoldsFrame(QByteArrayView bytes) {
  Decoder decoder(bytes.size());
  return FindsFrame(decoder, bytes);
}

}  // namespace

bool FindsFrame(CMessageDecoder& decoder, QByteArrayView bytes) {
  decoder.Reset();
  // A decoder smaller than the bytes takes them as they fit; what it has not used of a piece stays for the next.
  while (!bytes.isEmpty()) {
    const qsizetype piece = std::min(bytes.size(), decoder.GetFreeSpace());
    if (piece == 0 || !decoder.AddBytes(bytes.first(piece))) return false;
    bytes = bytes.sliced(piece);
    if (decoder.ContainsMessage()) return true;
  }
  return false;
}

rtkReceiverError CheckModemReply(const QString& reply) {
  // An answer is a line of its own, and it has come once its line end has: the start of a longer one, such as "CON"
  // of a "CONNECT" still on its way, or the word inside the echo of a command, is none.
  qsizetype start = 0;
  for (qsizetype end = start; end < reply.size(); ++end) {
    if (reply[end] != u'\r' && reply[end] != u'\n') continue;
    const QString line = reply.sliced(start, end - start).trimmed();
    if (std::ranges::any_of(kModemAnswers, [&](const char* answer) { return line.startsWith(QLatin1String(answer)); }))
      return rtkReceiverError::Ok;
    start = end + 1;
  }
  return rtkReceiverError::ModemReplyNotRecognised;
}

bool ParseModemReply(const QString& command, QString& reply) {
  if (!reply.contains(QLatin1String("OK"))) return false;
  const QString upper = command.toUpper();
  // A caster's host, mount point or encoded login may hold the letters; the request dials nothing.
  const bool toCaster = upper.startsWith(QLatin1String(kCasterRequest));
  if (!toCaster && upper.contains(QLatin1String(kDialCommand))) {
    reply.clear();
    return true;
  }
  // The table ends with its end line: a record may hold the word in one of its fields.
  return upper.contains(QLatin1String(kSourceTableRequest)) && !IsSourceTableComplete(reply.toLatin1());
}

double RadiansToNmeaDegreesMinutes(double radians) {
  const double degrees = std::abs(radians) * 180.0 / std::numbers::pi;
  double whole = std::floor(degrees);
  // Rounded as the sentence writes them, minutes just short of a whole degree make the next degree, never 60.
  double minutes = std::round((degrees - whole) * kMinutesPerDegree * kMinuteSteps) / kMinuteSteps;
  if (minutes >= kMinutesPerDegree) {
    whole += 1;
    minutes -= kMinutesPerDegree;
  }
  return whole * 100.0 + minutes;
}

rtkReceiverError FormatGgaSentence(const CRtkPositionOutputData& position, const QTime& utc, QString& sentence,
                                   const std::optional<GgaPositionOverride>& place) {
  if (position.m_satellitesUsed < kFewestSatellites || !position.HasValidPosition())
    return rtkReceiverError::NotEnoughData;
  const LatLngHt& at = position.m_position;
  // The override is given as NMEA writes it already.
  const double latitude = place ? place->latitude : at.latitude;
  const double longitude = place ? place->longitude : at.longitude;
  const double nmeaLatitude = place ? std::abs(latitude) : RadiansToNmeaDegreesMinutes(latitude);
  const double nmeaLongitude = place ? std::abs(longitude) : RadiansToNmeaDegreesMinutes(longitude);
  const QString body = platform::Format(
      kGgaLayout, utc.hour(), utc.minute(), utc.second(), nmeaLatitude, QChar(latitude < 0 ? 'S' : 'N'), nmeaLongitude,
      QChar(longitude < 0 ? 'W' : 'E'), static_cast<int>(QualityOf(position.m_solutionType)),
      std::min(position.m_satellitesUsed, kMostSatellites), HdopField(position.m_hdop), at.height, QChar('M'), 0.0,
      QChar('M'));
  const auto checksum = ComputeNmeaChecksum(body);
  if (!checksum) return rtkReceiverError::NotEnoughData;
  sentence = (body + BytesToHex(QByteArray(1, static_cast<char>(*checksum)))).toUpper();
  return rtkReceiverError::Ok;
}

rtkReceiverError DetectCorrectionFormat(QByteArrayView bytes, CorrectionFormat& format) {
  format = CorrectionFormat::Unset;
  if (bytes.isEmpty()) return rtkReceiverError::NotSupported;
  if (HoldsFrame<CRtcm3Decoder>(bytes))
    format = CorrectionFormat::Rtcm30;
  else if (HoldsFrame<CKpatDecoder>(bytes))
    format = CorrectionFormat::Qtr;
  else if (HoldsFrame<CRtcm2Decoder>(bytes))
    format = CorrectionFormat::Rtcm21;
  return format == CorrectionFormat::Unset ? rtkReceiverError::NotSupported : rtkReceiverError::Ok;
}

bool IsRtcmCorrections(CorrectionFormat format) {
  const int code = static_cast<int>(format);
  return (code >= 7 && code <= 14) || code == 16 || code == 20;
}

bool FormatCarriesAntennaInfo(CorrectionFormat format) {
  const int code = static_cast<int>(format);
  return (code >= 9 && code <= 13) || code == 20;
}

bool IsRtcm3Format(CorrectionFormat format) {
  const int code = static_cast<int>(format);
  return (code >= 11 && code <= 13) || code == 20;
}

bool IsQtrFamilyFormat(CorrectionFormat format) {
  const int code = static_cast<int>(format);
  return code >= 3 && code <= 6;
}

}  // namespace rtk
