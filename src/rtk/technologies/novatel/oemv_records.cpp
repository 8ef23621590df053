/*
 * Turns the logs of an OEMV receiver board, in ASCII as split fields or in binary as a
 * little-endian body, into record objects, and derives data-link quality, port settings and
 * pass-through bytes from them. Each reader first resets its object, then tests the size or the
 * repeated-group count, and only then stamps the time of receipt and fills the members. A reader
 * that returns false leaves the object in its default state, so a caller never sees half a log.
 * Both forms of a log end in the same members: words go through the tables below, while binary
 * codes are stored as they come. Values that fail a check become kUnset, and a few failed checks
 * reject the whole log.
 */
#include "rtk/technologies/novatel/oemv_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <QtEndian>

#include "platform/text/control_characters.h"
#include "platform/text/numbers.h"
#include "rtk/earth_centred.h"
#include "rtk/technologies/novatel/oemv_protocol.h"

namespace rtk {
namespace {

// This and the other field counts are lower bounds: the readers index fields without further
// checks up to this number, so reading one more field means raising it too.
constexpr qsizetype kBestposFields = 17;
/// The fields read; the board may send more behind them.
constexpr qsizetype kBestposBodyLength = 68;
constexpr qsizetype kRefstationFields = 7;
// 4 bytes of status, three doubles, two 4-byte codes and 5 characters of name: 4 + 24 + 8 + 5 =
// 41.
constexpr qsizetype kRefstationBodyLength = 41;
constexpr int kHexBase = 16;
constexpr qsizetype kPsrdopFields = 7;
// Six floats and the 4-byte satellite count: 6 * 4 + 4 = 28.
constexpr qsizetype kPsrdopFixedLength = 28;
// The port itself and the nine counters that Counters() lists; in binary each takes 4 bytes, which
// makes the 40 below.
constexpr qsizetype kPortstatsFieldsPerPort = 10;
constexpr qsizetype kPortstatsBytesPerPort = 40;
// Length of a binary count, and in the PSRDOP body also of one satellite number behind it.
constexpr qsizetype kCountLength = 4;
constexpr qsizetype kBestvelFields = 7;
constexpr qsizetype kBestvelBodyLength = 40;
constexpr qsizetype kBslnxyzFields = 13;
constexpr qsizetype kBslnxyzBodyLength = 52;
// The satellite count is the last of these fixed fields, so it stands at index 2 and the first
// satellite begins at index 3.
constexpr qsizetype kSatvisFixedFields = 3;
constexpr qsizetype kSatvisFieldsPerSatellite = 7;
// Two 2-byte numbers, 4 bytes of health and four doubles: 4 + 4 + 32 = 40.
constexpr qsizetype kSatvisBytesPerSatellite = 40;
constexpr qsizetype kTrackstatFixedFields = 4;
constexpr qsizetype kTrackstatFieldsPerChannel = 10;
constexpr qsizetype kTrackstatBytesPerChannel = 40;
constexpr qsizetype kTrackstatFixedLength = 16;

// Built once on first use and then shared by reference. The codes have to equal those the board
// sends in binary, because ReadBinary stores its code without looking here; a differing entry
// would make the same state read differently in the two forms.
const COemvEnumList& PositionTypes() {
  static const COemvEnumList types = [] {
    COemvEnumList list(u"SINGLE"_qs, oemv_position::kSingle);
    for (const auto& [word, code] : std::initializer_list<std::pair<const char16_t*, int>>{{u"NONE", 0},
                                                                                           {u"FIXEDPOS", 1},
                                                                                           {u"SINGLE", 16},
                                                                                           {u"PSRDIFF", 17},
                                                                                           {u"L1_FLOAT", 32},
                                                                                           {u"NARROW_FLOAT", 34},
                                                                                           {u"L1_INT", 48},
                                                                                           {u"NARROW_INT", 50},
                                                                                           {u"RTKFLOAT", 55},
                                                                                           {u"RTKFIXED", 56}})
      list.Add(QString::fromUtf16(word), code);
    return list;
  }();
  return types;
}

// The codes have gaps, for example from 11 to 13 and from 13 to 18, so a new status needs its own
// number and not the next position in the list.
const COemvEnumList& SolutionStatuses() {
  static const COemvEnumList statuses = [] {
    COemvEnumList list;
    for (const auto& [word, code] : std::initializer_list<std::pair<const char16_t*, int>>{{u"SOL_COMPUTED", 0},
                                                                                           {u"INSUFFICIENT_OBS", 1},
                                                                                           {u"NO_CONVERGENCE", 2},
                                                                                           {u"SINGULARITY", 3},
                                                                                           {u"COV_TRACE", 4},
                                                                                           {u"TEST_DIST", 5},
                                                                                           {u"COLD_START", 6},
                                                                                           {u"V_H_LIMIT", 7},
                                                                                           {u"VARIANCE", 8},
                                                                                           {u"RESIDUALS", 9},
                                                                                           {u"DELTA_POS", 10},
                                                                                           {u"NEGATIVE_VAR", 11},
                                                                                           {u"INTEGRITY_WARNING", 13},
                                                                                           {u"PENDING", 18},
                                                                                           {u"INVALID_FIX", 19},
                                                                                           {u"UNAUTHORIZED", 20}})
      list.Add(QString::fromUtf16(word), code);
    return list;
  }();
  return statuses;
}

const COemvEnumList& DifferentialTypes() {
  static const COemvEnumList types = [] {
    COemvEnumList list;
    for (const auto& [word, code] : std::initializer_list<std::pair<const char16_t*, int>>{
             {u"NONE", 0}, {u"RTCM", 1}, {u"RTCA", 2}, {u"QTR", 3}, {u"RTCMV3", 4}})
      list.Add(QString::fromUtf16(word), code);
    return list;
  }();
  return types;
}

/// Reads little-endian fields one after the other.
class BodyReader {
 public:
  explicit BodyReader(QByteArrayView body) : m_body(body) {}
  template <typename T>
  T Next() {
    // Nothing here tests the bounds: the caller must have checked that the body still holds
    // sizeof(T) bytes. The bytes are read from the raw address, so a field need not be aligned.
    const T value = qFromLittleEndian<T>(m_body.data() + m_at);
    m_at += sizeof(T);
    return value;
  }
  /// A floating-point field; a NaN or an infinity, which no board means as a value, is unset.
  template <typename T>
  double Real() {
    const double value = Next<T>();
    return std::isfinite(value) ? value : kUnset;
  }
  // Bytes not yet read, which bound the repeated groups behind a count.
  [[nodiscard]] qsizetype Left() const { return m_body.size() - m_at; }
  // Takes a fixed-width name that may be padded with zero bytes. The position moves by the full
  // width even when the name ends sooner: "AB" and two zero bytes at width 4 give "AB", and the
  // next field still starts 4 bytes on. A name that fills the width needs no zero byte.
  QString Text(qsizetype length) {
    QByteArrayView text = m_body.sliced(m_at, length);
    m_at += length;
    if (const qsizetype end = text.indexOf('\0'); end >= 0) text = text.first(end);
    return QString::fromLatin1(text);
  }

 private:
  // A view, not a copy: the buffer behind it must outlive the reader.
  QByteArrayView m_body;
  qsizetype m_at = 0;
};

/// A port's counters in the order of the log.
std::array<std::uint32_t*, 9> Counters(COemvPortstats_Port& port) {
  return {&port.m_received, &port.m_transmitted,  &port.m_acceptedReceived, &port.m_dropped, &port.m_interrupts,
          &port.m_breaks,   &port.m_parityErrors, &port.m_framingErrors,    &port.m_overruns};
}

/// The field's value when it is wholly a finite number in the range, else unset.
double Number(const QString& field, const platform::NumberRange& range = {}) {
  return platform::ReadNumber(field, range).value.value_or(kUnset);
}

/// A count of the log: wholly a whole number that is not negative, else 0.
int Count(const QString& field) {
  // The upper bound of the range is the largest int, so the cast cannot overflow; a larger number
  // counts as unreadable and gives 0.
  return static_cast<int>(platform::ReadIntegerNumber(field, 0, std::numeric_limits<int>::max()).value.value_or(0));
}

/// The furthest from the ellipsoid that a position of a board on the earth or in the air above it may lie.
constexpr double kFurthestHeight = 1e5;
constexpr auto kLatitudes = platform::NumberRange::Between(-90, 90);
constexpr auto kLongitudes = platform::NumberRange::Between(-180, 180);
constexpr auto kHeights = platform::NumberRange::Between(-kFurthestHeight, kFurthestHeight);
constexpr auto kUndulations = platform::NumberRange::Between(-kFarthestGeoid, kFarthestGeoid);
/// A deviation as far as any height reaches tells nothing of where the board is.
constexpr auto kSigmas = platform::NumberRange::Between(0, kFurthestHeight);

/// A dilution of precision is a ratio of square roots, above 0 for any geometry of satellites.
constexpr auto kDops = platform::NumberRange::Above(0);

// An unset value stays unset whatever the range, so the checks can run over members that were
// never filled.
double InRange(double value, const platform::NumberRange& range) {
  return IsSet(value) && range.Contains(value) ? value : kUnset;
}

/// The count of a repeated group, which the groups that follow must hold; none when they do not.
std::optional<int> GroupCount(const QStringList& fields, qsizetype at, qsizetype fieldsPerGroup) {
  // A missing field reads as an empty string, which is no number and is refused like a damaged
  // one. With the count at index 2 and 7 fields per group, a count of 2 needs 2 + 1 + 14 = 17
  // fields; 16 are refused, more are accepted.
  bool ok = false;
  const int count = fields.value(at).toInt(&ok);
  if (!ok || count < 0 || fields.size() < at + 1 + count * fieldsPerGroup) return std::nullopt;
  return count;
}

// Divides the bytes instead of multiplying the count, so a huge damaged count cannot overflow the
// test. With 85 bytes left and groups of 40, 85 / 40 = 2 groups fit and a count of 3 is refused.
// The bytes left must not be negative, or the cast would turn them into a large number.
std::optional<int> GroupCount(std::uint32_t count, qsizetype left, qsizetype bytesPerGroup) {
  if (count > static_cast<std::uint32_t>(left / bytesPerGroup)) return std::nullopt;
  return static_cast<int>(count);
}

}  // namespace

bool COemvBestpos::ReadAscii(const QStringList& fields) {
  *this = {};
  if (fields.size() < kBestposFields) return false;
  // The clock of this program, not a time out of the log.
  m_received = platform::Clock::now();
  m_solutionStatus = SolutionStatuses().FindValue(fields[0]);
  m_positionType = PositionTypes().FindValue(fields[1]);
  m_latitude = Number(fields[2]);
  m_longitude = Number(fields[3]);
  m_height = Number(fields[4]);
  // An empty undulation is the 0 that the set-up gives; one that is no number is damage.
  m_undulation = fields[5].isEmpty() ? 0.0 : Number(fields[5]);
  // Field 6 is passed over, so m_datum keeps its default here; only the binary form fills it.
  m_latitudeSigma = Number(fields[7]);
  m_longitudeSigma = Number(fields[8]);
  m_heightSigma = Number(fields[9]);
  m_stationId = fields[10];
  m_differentialAge = Number(fields[11]);
  m_solutionAge = Number(fields[12]);
  m_satellitesTracked = Count(fields[13]);
  m_satellitesInSolution = Count(fields[14]);
  m_l1InSolution = Count(fields[15]);
  m_l1L2InSolution = Count(fields[16]);
  // Both forms end in the same two checks, so a position is judged alike however it was sent. The
  // second may clear the whole record again, time of receipt included, so nothing may be filled
  // behind it.
  KeepOnlyAWholePosition();
  return KeepIfTheCountsAgree();
}

bool COemvBestpos::ReadBinary(QByteArrayView body) {
  *this = {};
  if (body.size() < kBestposBodyLength) return false;
  m_received = platform::Clock::now();
  BodyReader reader(body);
  // From here the order and width of the reads are the layout of the body: each call moves the
  // reader on, and a read added, dropped or resized shifts every field behind it. Together they
  // take exactly the 68 bytes tested above.
  m_solutionStatus = static_cast<int>(reader.Next<std::uint32_t>());
  m_positionType = static_cast<int>(reader.Next<std::uint32_t>());
  m_latitude = reader.Real<double>();
  m_longitude = reader.Real<double>();
  m_height = reader.Real<double>();
  m_undulation = reader.Real<float>();
  m_datum = static_cast<int>(reader.Next<std::uint32_t>());
  m_latitudeSigma = reader.Real<float>();
  m_longitudeSigma = reader.Real<float>();
  m_heightSigma = reader.Real<float>();
  m_stationId = reader.Text(4);
  m_differentialAge = reader.Real<float>();
  m_solutionAge = reader.Real<float>();
  m_satellitesTracked = reader.Next<std::uint8_t>();
  m_satellitesInSolution = reader.Next<std::uint8_t>();
  m_l1InSolution = reader.Next<std::uint8_t>();
  m_l1L2InSolution = reader.Next<std::uint8_t>();
  KeepOnlyAWholePosition();
  return KeepIfTheCountsAgree();
}

// Checks each part against its range, then treats latitude, longitude, height and undulation as
// one: a latitude of 95 unsets longitude and height as well. Statuses, counts and ages stay, so
// the log can still tell what the board is doing without giving a position.
void COemvBestpos::KeepOnlyAWholePosition() {
  m_latitude = InRange(m_latitude, kLatitudes);
  m_longitude = InRange(m_longitude, kLongitudes);
  m_height = InRange(m_height, kHeights);
  m_undulation = InRange(m_undulation, kUndulations);
  // Without its undulation the log's height above the geoid would be taken for the ellipsoid's.
  if (!IsSet(m_latitude) || !IsSet(m_longitude) || !IsSet(m_height) || !IsSet(m_undulation)) {
    m_latitude = m_longitude = m_height = kUnset;
  }
  // The deviations are judged one by one and do not affect the position: one out of range is unset
  // while the others remain.
  for (double* sigma : {&m_latitudeSigma, &m_longitudeSigma, &m_heightSigma}) {
    *sigma = InRange(*sigma, kSigmas);
  }
}

// A solution cannot use more satellites than are tracked. With 12 tracked, 12 in the solution
// pass, while 255 show that the log is damaged, and then none of its other values are kept either.
bool COemvBestpos::KeepIfTheCountsAgree() {
  // Passed on, a count of 255 satellites in the solution passed every count of satellites that a survey asks.
  if (m_satellitesInSolution <= m_satellitesTracked) return true;
  *this = {};
  return false;
}

bool COemvBestvel::ReadAscii(const QStringList& fields) {
  *this = {};
  if (fields.size() < kBestvelFields) return false;
  m_received = platform::Clock::now();
  // The velocity's type comes from the same table as a position's, so both can be compared by the
  // same codes.
  m_solutionStatus = SolutionStatuses().FindValue(fields[0]);
  m_velocityType = PositionTypes().FindValue(fields[1]);
  m_latency = Number(fields[2]);
  m_age = Number(fields[3]);
  m_horizontalSpeed = Number(fields[4]);
  m_trackOverGround = Number(fields[5]);
  m_verticalSpeed = Number(fields[6]);
  return true;
}

bool COemvBestvel::ReadBinary(QByteArrayView body) {
  *this = {};
  if (body.size() < kBestvelBodyLength) return false;
  m_received = platform::Clock::now();
  BodyReader reader(body);
  m_solutionStatus = static_cast<int>(reader.Next<std::uint32_t>());
  m_velocityType = static_cast<int>(reader.Next<std::uint32_t>());
  m_latency = reader.Real<float>();
  m_age = reader.Real<float>();
  m_horizontalSpeed = reader.Real<double>();
  m_trackOverGround = reader.Real<double>();
  m_verticalSpeed = reader.Real<double>();
  return true;
}

bool COemvBslnxyz::ReadAscii(const QStringList& fields) {
  *this = {};
  if (fields.size() < kBslnxyzFields) return false;
  m_received = platform::Clock::now();
  m_solutionStatus = SolutionStatuses().FindValue(fields[0]);
  m_baselineType = PositionTypes().FindValue(fields[1]);
  m_x = Number(fields[2]);
  m_y = Number(fields[3]);
  m_z = Number(fields[4]);
  m_xSigma = Number(fields[5]);
  m_ySigma = Number(fields[6]);
  m_zSigma = Number(fields[7]);
  m_stationId = fields[8];
  // The name may arrive in quotation marks; without them it equals the one the binary form gives.
  m_stationId.remove(u'"');
  // A count that is no number reads as 0 here and does not refuse the log.
  m_satellitesTracked = fields[9].toInt();
  m_satellitesInSolution = fields[10].toInt();
  m_l1InSolution = fields[11].toInt();
  m_l1L2InSolution = fields[12].toInt();
  return true;
}

bool COemvBslnxyz::ReadBinary(QByteArrayView body) {
  *this = {};
  if (body.size() < kBslnxyzBodyLength) return false;
  m_received = platform::Clock::now();
  BodyReader reader(body);
  m_solutionStatus = static_cast<int>(reader.Next<std::uint32_t>());
  m_baselineType = static_cast<int>(reader.Next<std::uint32_t>());
  m_x = reader.Real<double>();
  m_y = reader.Real<double>();
  m_z = reader.Real<double>();
  m_xSigma = reader.Real<float>();
  m_ySigma = reader.Real<float>();
  m_zSigma = reader.Real<float>();
  m_stationId = reader.Text(4);
  m_satellitesTracked = reader.Next<std::uint8_t>();
  m_satellitesInSolution = reader.Next<std::uint8_t>();
  m_l1InSolution = reader.Next<std::uint8_t>();
  m_l1L2InSolution = reader.Next<std::uint8_t>();
  return true;
}

bool COemvSatvis::ReadAscii(const QStringList& fields) {
  *this = {};
  // This one test covers the fixed fields too: with too few of them there is no count to read.
  const std::optional<int> count = GroupCount(fields, kSatvisFixedFields - 1, kSatvisFieldsPerSatellite);
  if (!count) return false;
  m_received = platform::Clock::now();
  // Any word other than exactly TRUE reads as false.
  m_visibilityValid = fields[0] == u"TRUE";
  m_completeAlmanac = fields[1] == u"TRUE";
  m_count = static_cast<std::uint32_t>(*count);
  for (int i = 0; i < *count; ++i) {
    const qsizetype at = kSatvisFixedFields + i * kSatvisFieldsPerSatellite;
    COemvSatvis_Satellite satellite;
    satellite.m_number = fields[at].toInt();
    satellite.m_glonassFrequency = fields[at + 1].toInt();
    satellite.m_health = fields[at + 2].toUInt();
    satellite.m_elevation = Number(fields[at + 3]);
    satellite.m_azimuth = Number(fields[at + 4]);
    satellite.m_trueDoppler = Number(fields[at + 5]);
    satellite.m_apparentDoppler = Number(fields[at + 6]);
    // Keyed by satellite number, so a later entry with the same number replaces the earlier one,
    // and the map can hold fewer entries than m_count says.
    m_satellites[satellite.m_number] = satellite;
  }
  return true;
}

bool COemvSatvis::ReadBinary(QByteArrayView body) {
  *this = {};
  constexpr qsizetype kFixedLength = 12;
  if (body.size() < kFixedLength) return false;
  BodyReader reader(body);
  // Kept in locals until the count has been accepted, so that a refused log leaves the record
  // cleared.
  const bool valid = reader.Next<std::uint32_t>() != 0;
  const bool complete = reader.Next<std::uint32_t>() != 0;
  const std::optional<int> count = GroupCount(reader.Next<std::uint32_t>(), reader.Left(), kSatvisBytesPerSatellite);
  if (!count) return false;
  m_received = platform::Clock::now();
  m_visibilityValid = valid;
  m_completeAlmanac = complete;
  m_count = static_cast<std::uint32_t>(*count);
  for (int i = 0; i < *count; ++i) {
    COemvSatvis_Satellite satellite;
    satellite.m_number = reader.Next<std::int16_t>();
    satellite.m_glonassFrequency = reader.Next<std::int16_t>();
    satellite.m_health = reader.Next<std::uint32_t>();
    satellite.m_elevation = reader.Real<double>();
    satellite.m_azimuth = reader.Real<double>();
    satellite.m_trueDoppler = reader.Real<double>();
    satellite.m_apparentDoppler = reader.Real<double>();
    m_satellites[satellite.m_number] = satellite;
  }
  return true;
}

bool COemvTrackstat::ReadAscii(const QStringList& fields) {
  *this = {};
  const std::optional<int> count = GroupCount(fields, kTrackstatFixedFields - 1, kTrackstatFieldsPerChannel);
  if (!count) return false;
  m_received = platform::Clock::now();
  m_solutionStatus = SolutionStatuses().FindValue(fields[0]);
  m_positionType = PositionTypes().FindValue(fields[1]);
  m_elevationCutoff = Number(fields[2]);
  // The count of channels in the log, idle and repeated ones included; m_satellites may therefore
  // be smaller.
  m_channelCount = *count;
  for (int i = 0; i < *count; ++i) {
    const qsizetype at = kTrackstatFixedFields + i * kTrackstatFieldsPerChannel;
    COemvTrackstat_Satellite channel;
    channel.m_number = fields[at].toInt();
    // A channel numbered 0 has no satellite. When several channels follow one satellite, the first
    // in the log wins: with channels 5, 0, 5, 9 the map gets 5 from the first channel, and 9.
    if (channel.m_number == 0 || m_satellites.contains(channel.m_number)) continue;
    channel.m_glonassFrequency = fields[at + 1].toInt();
    // The status is printed in hexadecimal: read as decimal, one with a letter in it would fail
    // and give 0.
    channel.m_trackingStatus = fields[at + 2].toUInt(nullptr, kHexBase);
    channel.m_pseudorange = Number(fields[at + 3]);
    channel.m_doppler = Number(fields[at + 4]);
    channel.m_carrierToNoise = Number(fields[at + 5]);
    channel.m_lockTime = Number(fields[at + 6]);
    channel.m_pseudorangeResidual = Number(fields[at + 7]);
    // The ASCII word is reduced to 0 or 1, whereas the binary form keeps the board's own code.
    // Only the difference between 0 and not 0 means the same in both.
    channel.m_reject = fields[at + 8] == u"GOOD" ? 0 : 1;
    channel.m_pseudorangeWeight = Number(fields[at + 9]);
    m_satellites[channel.m_number] = channel;
  }
  return true;
}

bool COemvTrackstat::ReadBinary(QByteArrayView body) {
  *this = {};
  if (body.size() < kTrackstatFixedLength) return false;
  BodyReader reader(body);
  const auto status = static_cast<int>(reader.Next<std::uint32_t>());
  const auto type = static_cast<int>(reader.Next<std::uint32_t>());
  const double cutoff = reader.Real<float>();
  const std::optional<int> count = GroupCount(reader.Next<std::uint32_t>(), reader.Left(), kTrackstatBytesPerChannel);
  if (!count) return false;
  m_received = platform::Clock::now();
  m_solutionStatus = status;
  m_positionType = type;
  m_elevationCutoff = cutoff;
  m_channelCount = *count;
  for (int i = 0; i < *count; ++i) {
    COemvTrackstat_Satellite channel;
    channel.m_number = reader.Next<std::int16_t>();
    channel.m_glonassFrequency = reader.Next<std::int16_t>();
    channel.m_trackingStatus = reader.Next<std::uint32_t>();
    channel.m_pseudorange = reader.Real<double>();
    channel.m_doppler = reader.Real<float>();
    channel.m_carrierToNoise = reader.Real<float>();
    channel.m_lockTime = reader.Real<float>();
    channel.m_pseudorangeResidual = reader.Real<float>();
    channel.m_reject = static_cast<int>(reader.Next<std::uint32_t>());
    channel.m_pseudorangeWeight = reader.Real<float>();
    // The test comes after all the reads of the channel: leaving out an idle or repeated channel
    // earlier would leave the reader inside it, and the next channel would be read from the wrong
    // bytes.
    if (channel.m_number != 0 && !m_satellites.contains(channel.m_number)) m_satellites[channel.m_number] = channel;
  }
  return true;
}

namespace {

/// The station is the one the corrections name: a position off the earth, or a name holding control characters, would
/// be shown and stored as the base point. The log is then as if it had not come.
bool KeepIfOnTheEarth(COemvRefstation& station) {
  // Both forms pass through here last, once coordinates and name are filled. Clearing the station
  // also takes back its time of receipt.
  if (IsOnTheEarth(Vector3{station.m_x, station.m_y, station.m_z}) && platform::IsPlainLine(station.m_stationId))
    return true;
  station = {};
  return false;
}

}  // namespace

bool COemvRefstation::ReadAscii(const QStringList& fields) {
  *this = {};
  if (fields.size() < kRefstationFields) return false;
  m_received = platform::Clock::now();
  bool ok = false;
  // The status is hexadecimal, so "0a" gives 10.
  m_status = fields[0].toUInt(&ok, kHexBase);
  // A failed conversion yields 0, which would look like a status with no bit set; 1 keeps an
  // unreadable status apart from that.
  if (!ok) m_status = 1;
  m_x = Number(fields[1]);
  m_y = Number(fields[2]);
  m_z = Number(fields[3]);
  m_health = fields[4].toUInt();
  m_stationType = DifferentialTypes().FindValue(fields[5]);
  m_stationId = fields[6];
  return KeepIfOnTheEarth(*this);
}

bool COemvRefstation::ReadBinary(QByteArrayView body) {
  *this = {};
  if (body.size() < kRefstationBodyLength) return false;
  m_received = platform::Clock::now();
  BodyReader reader(body);
  m_status = reader.Next<std::uint32_t>();
  m_x = reader.Real<double>();
  m_y = reader.Real<double>();
  m_z = reader.Real<double>();
  m_health = reader.Next<std::uint32_t>();
  m_stationType = static_cast<int>(reader.Next<std::uint32_t>());
  m_stationId = reader.Text(5);
  return KeepIfOnTheEarth(*this);
}

bool COemvPsrdop::ReadAscii(const QStringList& fields) {
  *this = {};
  // The log is taken only with every satellite that its count says it used, each a satellite number: one cut short
  // or with a damaged number would count fewer or other satellites in the solution than the board used.
  const std::optional<int> count = GroupCount(fields, kPsrdopFields - 1, 1);
  if (!count) return false;
  std::vector<std::uint32_t> satellites;
  // GroupCount has made sure that these fields exist; any that stand behind the counted ones are
  // ignored. The numbers go to a local first, so a damaged one returns before a member is filled.
  for (qsizetype at = kPsrdopFields; at < kPsrdopFields + *count; ++at) {
    const auto number = platform::ReadIntegerNumber(fields[at], 0, std::numeric_limits<std::uint32_t>::max()).value;
    if (!number) return false;
    satellites.push_back(static_cast<std::uint32_t>(*number));
  }
  m_received = platform::Clock::now();
  m_gdop = Number(fields[0]);
  m_pdop = Number(fields[1]);
  m_hdop = Number(fields[2]);
  m_htdop = Number(fields[3]);
  m_tdop = Number(fields[4]);
  m_elevationCutoff = Number(fields[5]);
  m_satelliteCount = *count;
  m_satellites = std::move(satellites);
  // The dilutions must be checked before the vertical one is computed, since ComputeVdop uses
  // whatever is still set.
  KeepOnlyDilutions();
  ComputeVdop();
  return true;
}

bool COemvPsrdop::ReadBinary(QByteArrayView body) {
  *this = {};
  if (body.size() < kPsrdopFixedLength) return false;
  BodyReader reader(body);
  // The order of this list is the order of the floats in the body. They go straight into the
  // members before the count is known, which is why a refused count has to clear the record again.
  for (double* value : {&m_gdop, &m_pdop, &m_hdop, &m_htdop, &m_tdop, &m_elevationCutoff})
    *value = reader.Real<float>();
  const std::optional<int> count = GroupCount(reader.Next<std::uint32_t>(), reader.Left(), kCountLength);
  if (!count) {
    *this = {};
    return false;
  }
  m_received = platform::Clock::now();
  m_satelliteCount = *count;
  for (int i = 0; i < *count; ++i) m_satellites.push_back(reader.Next<std::uint32_t>());
  KeepOnlyDilutions();
  ComputeVdop();
  return true;
}

// The elevation cutoff is left out on purpose of the range: it is an angle, for which 0 is a valid
// value.
void COemvPsrdop::KeepOnlyDilutions() {
  // A dilution of 0 or below would pass any limit that a survey sets for it, and divide a precision by nothing.
  for (double* dop : {&m_gdop, &m_pdop, &m_hdop, &m_htdop, &m_tdop}) *dop = InRange(*dop, kDops);
}

// The log has no vertical dilution, but the squares of the horizontal and vertical ones add up to
// that of the position. A position dilution of 2.5 and a horizontal one of 1.5 give the root of
// 6.25 - 2.25, which is 2. Should rounding make the horizontal one the larger, the floor of 0
// avoids the root of a negative number. If either is unset, m_vdop keeps its default.
void COemvPsrdop::ComputeVdop() {
  if (IsSet(m_pdop) && IsSet(m_hdop)) m_vdop = std::sqrt(std::max(0.0, m_pdop * m_pdop - m_hdop * m_hdop));
}

bool COemvPsrdop::Uses(int satellite) const {
  // The sign is tested before the cast, because -1 would become 4294967295 and could match a
  // number in the list.
  return satellite >= 0 && std::ranges::find(m_satellites, static_cast<std::uint32_t>(satellite)) != m_satellites.end();
}

bool COemvPortstats::ReadAscii(const QStringList& fields) {
  *this = {};
  // A count or a counter that is no whole number is damage: read as 0 it made the characters of the next log all new
  // ones, or more parity errors than characters.
  const std::optional<int> count = GroupCount(fields, 0, kPortstatsFieldsPerPort);
  if (!count) return false;
  // Filled apart from the record and moved in at the end: a damaged counter in the second port
  // then leaves nothing of the first behind.
  COemvPortstats read;
  read.m_received = platform::Clock::now();
  read.m_portCount = *count;
  for (int i = 0; i < *count; ++i) {
    const qsizetype at = 1 + i * kPortstatsFieldsPerPort;
    COemvPortstats_Port port;
    port.m_port = OemvPorts().FindValue(fields[at]);
    qsizetype field = at + 1;
    for (std::uint32_t* counter : Counters(port)) {
      const auto value = platform::ReadIntegerNumber(fields[field++], 0, std::numeric_limits<std::uint32_t>::max());
      if (!value) return false;
      *counter = static_cast<std::uint32_t>(*value);
    }
    // Keyed by the port's code, by which OemvDataLinkQuality finds the same port in two logs.
    read.m_ports[port.m_port] = port;
  }
  *this = std::move(read);
  return true;
}

bool COemvPortstats::ReadBinary(QByteArrayView body) {
  *this = {};
  if (body.size() < kCountLength) return false;
  m_received = platform::Clock::now();
  BodyReader reader(body);
  m_portCount = static_cast<int>(reader.Next<std::uint32_t>());
  // The test on the bytes left keeps the reads inside the body: with 100 bytes behind the count,
  // two ports of 40 are read at most and the last 20 bytes are not touched.
  for (int i = 0; i < m_portCount && reader.Left() >= kPortstatsBytesPerPort; ++i) {
    COemvPortstats_Port port;
    port.m_port = static_cast<int>(reader.Next<std::uint32_t>());
    for (std::uint32_t* counter : Counters(port)) *counter = reader.Next<std::uint32_t>();
    m_ports[port.m_port] = port;
  }
  return true;
}

namespace {

/// How far a counter went on between two logs. One that fell began again from 0, as a board's port does when it is
/// restarted: counted round the long way it gave four thousand million characters that never came.
double Growth(std::uint32_t before, std::uint32_t after) {
  // From 100 to 250 the growth is 150; from 4000000000 to 100 it is 100, all that came since the
  // restart. The subtraction is done only when it cannot wrap.
  return static_cast<double>(after >= before ? after - before : after);
}

}  // namespace

// The share of characters received between two logs that came without a parity error, from 0 to 1.
// The logs must be passed in the order they came. 200 new characters with 10 new errors give 190 /
// 200 = 0.95. A port missing from either log gives 0, and so does a line on which nothing came,
// which also avoids dividing by 0.
double OemvDataLinkQuality(const COemvPortstats& before, const COemvPortstats& after, int port) {
  const auto old = before.m_ports.find(port);
  const auto now = after.m_ports.find(port);
  if (old == before.m_ports.end() || now == after.m_ports.end()) return 0;
  const double received = Growth(old->second.m_received, now->second.m_received);
  const double parityErrors = Growth(old->second.m_parityErrors, now->second.m_parityErrors);
  // More parity errors than characters is a line on which nothing came through whole.
  return received == 0 ? 0 : std::clamp((received - parityErrors) / received, 0.0, 1.0);
}

// Rounds down, so that 0.9999 shows as 99 and not as a faultless 100. The allowance is needed
// because 0.29 * 100 comes out just under 29 in floating point and would show as 28. One error in
// the largest 32-bit count still lowers the percentage by about 2.3e-8, more than the allowance
// hides.
int OemvDataLinkPercent(double quality) {
  constexpr double kPercent = 100;
  // Above the rounding of the quotient and the product, below the step of any real count of characters.
  constexpr double kRoundingAllowance = 1e-9;
  return static_cast<int>(std::floor(quality * kPercent + kRoundingAllowance));
}

std::map<QString, COemvPortInterface> ParseOemvComconfig(const QStringList& fields) {
  constexpr qsizetype kFieldsPerPort = 11;
  // Place within a port's fields of the first of three neighbouring values that are kept; the
  // port's name stands at place 0.
  constexpr qsizetype kReceiveAt = 8;
  std::map<QString, COemvPortInterface> ports;
  // A missing or unreadable count gives 0 and so an empty map.
  const int count = fields.value(0).toInt();
  for (int i = 0; i < count; ++i) {
    const qsizetype at = 1 + i * kFieldsPerPort;
    // Ends at the first port that is not whole and keeps those before it. It also bounds a count
    // that is too large: the second port starts at 12 and needs 23 fields, whatever the count
    // says.
    if (at + kFieldsPerPort > fields.size()) break;
    ports[fields[at]] = {fields[at + kReceiveAt], fields[at + kReceiveAt + 1], fields[at + kReceiveAt + 2]};
  }
  return ports;
}

// Expects the count of bytes, a comma and the escaped bytes between the header's semicolon and the
// star before the checksum. Returns nothing when that frame or the count is damaged. Text that
// runs out early gives fewer bytes than the count, without an error.
std::optional<QByteArray> DecodeOemvPassThrough(QByteArrayView log) {
  constexpr qsizetype kMostBytes = 80;
  // The first semicolon and the last star are taken because the passed-through data may hold both
  // characters itself.
  const qsizetype semicolon = log.indexOf(';');
  const qsizetype star = log.lastIndexOf('*');
  if (semicolon < 0 || star < semicolon) return std::nullopt;
  const QByteArrayView data = log.sliced(semicolon + 1, star - semicolon - 1);
  const qsizetype comma = data.indexOf(',');
  if (comma < 0) return std::nullopt;
  bool ok = false;
  const int count = data.first(comma).toInt(&ok);
  // The upper limit rejects a damaged count that exceeds what one log may carry.
  if (!ok || count < 0 || count > kMostBytes) return std::nullopt;
  QByteArray bytes;
  const QByteArrayView text = data.sliced(comma + 1);
  // The count is of decoded bytes, not of characters in the text: a count of 2 is met by the
  // letter A and one four-character hexadecimal escape, five characters in all. Whatever follows
  // is ignored.
  for (qsizetype i = 0; i < text.size() && bytes.size() < count; ++i) {
    if (text[i] != '\\') {
      bytes.append(text[i]);
    } else if (i + 1 < text.size() && text[i + 1] == '\\') {
      bytes.append('\\');
      ++i;
    } else if (i + 3 < text.size() && text[i + 1] == 'x') {
      bytes.append(static_cast<char>(text.sliced(i + 2, 2).toUInt(&ok, kHexBase)));
      // Skips the x and the two digits; the loop's own step passes the backslash.
      i += 3;
    } else {
      bytes.append('\0');
      ++i;
    }
  }
  return bytes;
}

}  // namespace rtk
