// How a Markon rover watches the reference station it receives corrections from, and when the reference's position,
// antenna and name may be given out.

#include <cmath>

#include "framework/system/tick_count.h"
#include "platform/system/clock.h"
#include "platform/text/control_characters.h"
#include "platform/text/numbers.h"
#include "platform/unset.h"
#include "rtk/earth_centred.h"
#include "rtk/technologies/markon/markon_technology.h"
#include "rtk/wire_text.h"

namespace rtk {
namespace {

using namespace std::chrono_literals;
using Error = rtkReceiverError;

// Compared with both radians and metres. It is so small that a latitude step of 0.0000001 minute,
// about 2.9e-11 radians, already counts as a change.
constexpr double kTolerance = 1e-12;
constexpr auto kHoldTime = 15000ms;
constexpr auto kVelmHoldTime = 35000ms;
/// After a change the receiver may take this long to report the reference's antenna height.
constexpr std::uint32_t kAntennaHeightWait = 12500;
/// After a change a reference that names no antenna offset is taken to have none.
constexpr std::uint32_t kOffsetWait = 60000;
constexpr auto kDifferentialWait = 1000ms;
// With a limit of 1000 ms this gives about twenty looks at the record before
// RefreshDifferentialStatus gives up.
constexpr auto kDifferentialPoll = 50ms;
constexpr double kMillimetresPerMetre = 1000;

bool Differ(double a, double b) {
  return std::abs(a - b) >= kTolerance;
}

bool IsVelm(CorrectionFormat format) {
  return format == CorrectionFormat::Velm || format == CorrectionFormat::VelmCompact ||
         format == CorrectionFormat::VelmSuperCompact;
}

/// A change of reference holds back its information for a while, for every receiver of the library.
std::atomic<bool> g_holding = false;
// Written before g_holding is set, so that another receiver object that sees the flag set also
// sees the start that belongs to it.
std::atomic<std::uint32_t> g_holdStart = 0;

}  // namespace

// Receivers that can reset their differential count prove a new reference by corrections counted
// after the reset; the others prove it by waiting out a hold time.
rtkReceiverError CMarkonTechnology::CheckReference() {
  return SupportsDifferentialReset() ? CheckReferenceWithReset() : CheckReferenceWithHold();
}

// The order matters. The position step stamps m_referenceChangeTick, from which the waits for the
// antenna height and the offset are measured. The antenna step still sees the correction format of
// the previous round, as the format is refreshed after it. On an error changed stays false.
rtkReceiverError CMarkonTechnology::RefreshReference(bool& changed) {
  changed = false;
  bool position = false;
  bool antenna = false;
  bool format = false;
  bool offset = false;
  if (const Error error = RefreshReferencePosition(position); error != Error::Ok) return error;
  if (const Error error = RefreshReferenceAntenna(antenna); error != Error::Ok) return error;
  if (const Error error = RefreshCorrectionFormat(format); error != Error::Ok) return error;
  if (const Error error = RefreshReferenceOffset(offset); error != Error::Ok) return error;
  changed = position || antenna || format || offset;
  return Error::Ok;
}

// A height or offset that is still unset keeps the reference back, since Key::BaseAntenna adds the
// two together.
bool CMarkonTechnology::IsReferenceComplete() const {
  const std::lock_guard lock(m_referenceAntenna.Lock());
  return IsReferencePositionUsable() && m_referenceAntenna.IsValid() && platform::IsSet(m_referenceOffset);
}

// Ok does not mean that the reference may be given out: callers must also look at
// m_referenceAccepted, which this method clears on a change and sets again once corrections have
// arrived after the reset.
rtkReceiverError CMarkonTechnology::CheckReferenceWithReset() {
  if (m_setupState != SetupState::Rover) return Error::Failed;
  {
    // Both locks are taken in one step, which rules out a deadlock with a thread that takes them
    // in the other order. They are released before the queries below.
    const std::scoped_lock lock(m_referencePosition.Lock(), m_referenceAntenna.Lock());
    if (m_referencePosition.IsFresh() && m_referenceAntenna.IsValid()) return Error::Ok;
  }
  bool changed = false;
  if (const Error error = RefreshReference(changed); error != Error::Ok) return error;
  // An accepted reference that changes needs a fresh start of the count. One not yet accepted goes
  // on to the checks below without another reset, so that repeated changes during start-up do not
  // keep moving the mark.
  if (changed && m_referenceAccepted) {
    if (const Error error = ResetDifferential(); error != Error::Ok) return error;
    m_referenceAccepted = false;
    return Error::Ok;
  }
  if (!IsReferenceComplete()) {
    m_referenceAccepted = false;
    return Error::Ok;
  }
  const std::lock_guard lock(m_differential.Lock());
  // With a mark of 7 a count of 7 proves nothing new, while 8 means that something was counted
  // after the mark was taken.
  if (m_differential.m_differentialCount > m_differentialResetMark) m_referenceAccepted = true;
  return Error::Ok;
}

// Unlike the variant with a reset, this one answers Failed on a change and throughout the hold,
// and Ok once the hold is over, whether or not the reference is complete.
rtkReceiverError CMarkonTechnology::CheckReferenceWithHold() {
  if (m_setupState != SetupState::Rover) return Error::Failed;
  {
    const std::scoped_lock lock(m_referencePosition.Lock(), m_referenceAntenna.Lock());
    if (m_referencePosition.IsFresh() && m_referenceAntenna.IsValid()) return Error::Ok;
  }
  bool changed = false;
  if (const Error error = RefreshReference(changed); error != Error::Ok) return error;
  if (changed) {
    m_referenceAccepted = false;
    // The start is stored first and the flag second; the other way round another thread could pair
    // the flag with an older start and end the hold too early.
    g_holdStart = framework::GetTickCountNoWrap();
    g_holding = true;
    return Error::Failed;
  }
  if (g_holding) {
    // A change at tick 100000 is held until tick 115000, or until 135000 with a Velm format. The
    // format is this receiver's own, even where another one started the hold.
    if (framework::GetTickCountNoWrap() - g_holdStart < GetReferenceHoldTime().count()) return Error::Failed;
    g_holding = false;
  }
  m_referenceAccepted = IsReferenceComplete();
  return Error::Ok;
}

std::chrono::milliseconds CMarkonTechnology::GetReferenceHoldTime() const {
  return IsVelm(m_roverCorrectionFormat) ? kVelmHoldTime : kHoldTime;
}

// A latitude or longitude of practically 0 is taken as no position, so a reference exactly on the
// equator or the Greenwich meridian is not usable either.
bool CMarkonTechnology::IsReferencePositionUsable() const {
  const CMarkonCPDPOS& reference = m_referencePosition;
  const std::lock_guard lock(reference.Lock());
  return reference.IsValid() && platform::IsSet(reference.m_latitude) && platform::IsSet(reference.m_longitude) &&
         platform::IsSet(reference.m_height) && std::abs(reference.m_latitude) >= kTolerance &&
         std::abs(reference.m_longitude) >= kTolerance;
}

bool CMarkonTechnology::ReferenceOffsetApplies() const {
  using enum CorrectionFormat;
  const CorrectionFormat format = m_roverCorrectionFormat;
  return m_roverNetworkMode != RoverNetworkMode::Vrs && (format == Rtcm30 || format == Rtcm31 || IsVelm(format));
}

// The three results are written after all checks have passed, so a refused reply leaves the
// caller's values as they were.
rtkReceiverError CMarkonTechnology::ReadReferencePosition(double& latitude, double& longitude, double& height) {
  QString reply;
  if (const Error error = SendQuery("CPD,POS", "$PVTXR,CPD,POS", reply); error != Error::Ok) return error;
  const QStringList fields = reply.split(u',');
  if (!RepliesWith(reply, u"$PVTXR", u"CPD", u"POS") || fields.size() < 8) return Error::BadReply;
  // A base's position is whole or refused: a damaged coordinate read as 0 would put the base on the equator.
  const std::optional<double> readLatitude = ReadNmeaLatitude(fields[3], fields[4]);
  const std::optional<double> readLongitude = ReadNmeaLongitude(fields[5], fields[6]);
  const std::optional<double> readHeight = platform::ReadWholeDouble(fields[7]);
  if (!readLatitude || !readLongitude || !readHeight) return Error::BadReply;
  // The height is the base's, as its corrections give it: one past any place on the earth is refused as well.
  if (!IsOnTheEarth(LatLngHt{*readLatitude, *readLongitude, *readHeight})) return Error::BadReply;
  latitude = *readLatitude;
  longitude = *readLongitude;
  height = *readHeight;
  return Error::Ok;
}

rtkReceiverError CMarkonTechnology::RefreshReferencePosition(bool& changed) {
  const std::scoped_lock lock(m_referencePosition.Lock(), m_referenceLock);
  double latitude = kUnset;
  double longitude = kUnset;
  double height = kUnset;
  if (const Error error = ReadReferencePosition(latitude, longitude, height); error != Error::Ok) return error;
  CMarkonCPDPOS& reference = m_referencePosition;
  // On the first call the record still holds unset values, so a first position counts as a change
  // and the name is fetched for it as well.
  changed = Differ(latitude, reference.m_latitude) || Differ(longitude, reference.m_longitude) ||
            Differ(height, reference.m_height);
  if (changed) {
    // The record is overwritten further down, after the name has been read. If the name query
    // fails, the old position stays, the next call sees the change again and asks for the name
    // again.
    m_referenceChangeTick = framework::GetTickCountNoWrap();
    m_referenceStationId.clear();
    QString reply;
    if (const Error error = SendQuery("RCP,REF", "$PVTXR,RCP,REF", reply); error != Error::Ok) return error;
    if (!RepliesWith(reply, u"$PVTXR", u"RCP", u"REF")) return Error::BadReply;
    // The name comes from the base's corrections and may become a point's name.
    const QString name = reply.section(u',', 3, 3);
    if (!platform::IsPlainLine(name)) return Error::BadReply;
    m_referenceStationId = name;
  }
  reference.Reset();
  reference.m_latitude = latitude;
  reference.m_longitude = longitude;
  reference.m_height = height;
  reference.MarkFilled();
  return Error::Ok;
}

// An empty height field is unset rather than 0. It becomes 0 at once for a receiver without a
// differential reset, and otherwise after a wait.
rtkReceiverError CMarkonTechnology::RefreshReferenceAntenna(bool& changed) {
  const std::lock_guard lock(m_referenceAntenna.Lock());
  QString reply;
  if (const Error error = SendQuery("CPD,ANT", "$PVTXR,CPD,ANT", reply); error != Error::Ok) return error;
  if (!RepliesWith(reply, u"$PVTXR", u"CPD", u"ANT")) return Error::BadReply;
  const QString field = reply.section(u',', 5, 5);
  double height = kUnset;
  if (!field.isEmpty()) {
    // As the position: a damaged height read as 0 would put the base's antenna on its mark.
    const std::optional<double> read = platform::ReadWholeDouble(field);
    if (!read || std::abs(*read) > kFarthestFromTheEllipsoid) return Error::BadReply;
    height = *read;
  }
  if (!platform::IsSet(height)) {
    // Only with Rtcm30, a usable position and more than 12500 ms since the last change is silence
    // about the height read as a height of 0.
    const bool settled = framework::GetTickCountNoWrap() - m_referenceChangeTick > kAntennaHeightWait &&
                         m_roverCorrectionFormat == CorrectionFormat::Rtcm30 && IsReferencePositionUsable();
    if (!SupportsDifferentialReset() || settled) height = 0;
  }
  changed = Differ(height, m_referenceAntenna.m_antenna.m_measuredHeight);
  m_referenceAntenna.Reset();
  m_referenceAntenna.m_antenna.m_measuredHeight = height;
  m_referenceAntenna.m_antenna.m_verticalOffset = 0;
  m_referenceAntenna.MarkFilled();
  return Error::Ok;
}

rtkReceiverError CMarkonTechnology::RefreshCorrectionFormat(bool& changed) {
  changed = false;
  // Without a status sentence the format given to SetupRover stands, and no change is reported.
  if (!SupportsDds()) return Error::Ok;
  const std::lock_guard lock(m_differential.Lock());
  if (!m_differential.IsValid()) return Error::Ok;
  const CorrectionFormat format = m_differential.GetCorrectionFormat();
  changed = format != m_roverCorrectionFormat;
  m_roverCorrectionFormat = format;
  return Error::Ok;
}

// Finds the reference's antenna offset in metres, in one of three ways: 0 where no offset applies,
// the difference of two reported heights below arpFirmware, or the receiver's antenna values from
// that firmware on.
rtkReceiverError CMarkonTechnology::UpdateReferenceOffset(bool& changed, int arpFirmware) {
  const double previous = m_referenceOffset;
  if (!ReferenceOffsetApplies()) {
    m_referenceOffset = 0;
  } else if (m_firmware < arpFirmware) {
    if (const Error error = SendSetCommand("ANR,ARP"); error != Error::Ok) return error;
    double latitude = kUnset;
    double longitude = kUnset;
    double height = kUnset;
    if (const Error error = ReadReferencePosition(latitude, longitude, height); error != Error::Ok) return error;
    {
      const std::lock_guard lock(m_referencePosition.Lock());
      // The stored height was read before the switch to ANR,ARP, so the position must have been
      // refreshed first. A stored 100.085 and a new 100.000 give an offset of 0.085.
      m_referenceOffset = m_referencePosition.m_height - height;
    }
    if (const Error error = SendSetCommand("ANR,OFF"); error != Error::Ok) return error;
  } else {
    if (const Error error = ReadAntennaOffsets(); error != Error::Ok) return error;
    {
      const std::lock_guard lock(m_antenna.Lock());
      const double offset = m_antenna.m_values[2];
      if (platform::IsSet(offset)) {
        // The third antenna value is in millimetres: 85 becomes 0.085.
        m_referenceOffset = offset / kMillimetresPerMetre;
      } else {
        // A named antenna without an offset has none, hence 0. Without a name, or with NONE, the
        // antenna is not known yet and the offset stays unset until the wait below is over.
        m_referenceOffset = m_antenna.m_name.isEmpty() || m_antenna.m_name == u"NONE" ? kUnset : 0;
      }
    }
    if (!platform::IsSet(m_referenceOffset) && IsReferencePositionUsable() &&
        framework::GetTickCountNoWrap() - m_referenceChangeTick > kOffsetWait) {
      m_referenceOffset = 0;
    }
  }
  changed = Differ(m_referenceOffset, previous);
  return Error::Ok;
}

// Field 3 of the reply is the name and the values follow from field 4. A field that is no number
// leaves its value unset; a value out of range refuses the reply, and the record is then not
// marked filled.
rtkReceiverError CMarkonTechnology::ReadAntennaOffsets() {
  QString reply;
  if (const Error error = SendQuery("ANP,RCV", "$PVTXR,ANP,RCV", reply); error != Error::Ok) return error;
  const std::lock_guard lock(m_antenna.Lock());
  m_antenna.Reset();
  if (!RepliesWith(reply, u"$PVTXR", u"ANP", u"RCV")) return Error::BadReply;
  const QStringList fields = reply.split(u',');
  m_antenna.m_name = fields.value(3);
  for (std::size_t index = 0; index < m_antenna.m_values.size(); ++index) {
    const std::optional<double> value = platform::ReadWholeDouble(fields.value(4 + static_cast<int>(index)));
    if (!value) continue;
    // Offsets in millimetres; one past any height would be added to the reference's antenna height.
    if (std::abs(*value) > kFarthestFromTheEllipsoid * kMillimetresPerMetre) return Error::BadReply;
    m_antenna.m_values[index] = *value;
  }
  m_antenna.MarkFilled();
  return Error::Ok;
}

rtkReceiverError CMarkonTechnology::RefreshDifferentialStatus() {
  // The lock is held for one look at a time. Held through the wait, it would keep the reading
  // thread from filling the record that the wait is for.
  const auto fresh = [this] {
    const std::lock_guard lock(m_differential.Lock());
    return m_differential.IsFresh();
  };
  if (fresh()) return Error::Ok;
  // The reply comes as a data sentence, which the reading thread parses into the record.
  QString ignored;
  // A query that does not get out ends in the wait below, which reports it.
  std::ignore = SendQuery("DDS", {}, ignored, 0ms);
  const platform::Deadline deadline(kDifferentialWait);
  while (!fresh()) {
    if (deadline.HasPassed()) return Error::NoFreshData;
    platform::Clock::Sleep(kDifferentialPoll);
  }
  return Error::Ok;
}

rtkReceiverError CMarkonTechnology::ResetDifferential() {
  if (!SupportsDifferentialReset()) return Error::NotSupported;
  if (const Error error = RefreshDifferentialStatus(); error != Error::Ok) return error;
  {
    const std::lock_guard lock(m_differential.Lock());
    // The count must be refreshed and marked before DIF,RST goes out, as CheckReferenceWithReset
    // compares later counts with this mark.
    m_differentialResetMark = m_differential.m_differentialCount;
  }
  return SendSetCommand("DIF,RST");
}

}  // namespace rtk
