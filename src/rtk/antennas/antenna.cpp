/*
 * Describes a survey antenna and reduces the height measured to one of its marks to a height of
 * its phase centre. The antenna's values are filled from an antenna file entry, checked for what
 * the reduction needs, and then combined with the measured height; a failed check leaves its
 * reason in m_lastError. Other heights depend on the receiver in use and are asked of one
 * process-wide set of rules, which is guarded by a lock. Comparisons treat lengths within a
 * tolerance as equal.
 */
#include "rtk/antennas/antenna.h"

#include <algorithm>
#include <cmath>

#include <QReadWriteLock>

#include "framework/system/tick_count.h"
#include "rtk/antennas/antenna_ini_file.h"

namespace rtk {
namespace {

constexpr double kLengthToleranceMetres = 0.001;

/// Recursive, because a rule may ask the antenna for another of its heights.
QReadWriteLock g_rulesLock(QReadWriteLock::Recursive);
const AntennaHeightRules* g_activeRules = nullptr;

// The read lock is held for the whole call, so the rules cannot be exchanged while one of them
// runs. Without active rules the height is 0, not kUnset.
double AskActiveReceiver(double (AntennaHeightRules::*height)(const CAntenna&) const, const CAntenna& antenna) {
  const QReadLocker lock(&g_rulesLock);
  return g_activeRules != nullptr ? (g_activeRules->*height)(antenna) : 0;
}

bool SameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}
// Two unset lengths are equal. Otherwise 1.5000 and 1.5004 are the same and 1.500 and 1.502 are
// not. Closeness does not carry over: 1.5000 matches 1.5006, and that matches 1.5012, but the
// first and last differ.
bool SameLength(double a, double b) {
  return (!IsSet(a) && !IsSet(b)) || std::abs(a - b) < kLengthToleranceMetres;
}

}  // namespace

// Waits for running height calls to end, so after it returns the former rules are no longer in use
// here. A rule must not call it: its thread holds the read lock, which cannot be turned into a
// write lock.
void SetActiveAntennaHeightRules(const AntennaHeightRules* rules) {
  const QWriteLocker lock(&g_rulesLock);
  g_activeRules = rules;
}

CAntenna::CAntenna() : m_measureToName(PhaseCentreMarkName()), m_brand(QString::number(GetTickCountNoWrap())) {}

void CAntenna::SetUnknownAntenna(double height) {
  InitData();
  m_measuredHeight = height;
  m_verticalOffset = 0;
  m_rinexName = "UNKNOWN EXT";
}

// The mark in m_measureToIndex chooses which radius and offsets are taken, so it has to be set
// before the call. The measured height and serial number are left alone.
void CAntenna::SetupFromAntennaIniAntenna(const CAntennaIniAntenna& entry) {
  m_name = entry.m_name;
  m_manufacturer = entry.m_manufacturer;
  m_characterCode = entry.m_characterCode;
  m_typeIndex = entry.m_type;
  m_rinexName = entry.m_rinexName;
  m_phaseCentreOffset = entry.m_phaseCentreOffset;
  m_fileOffset = entry.m_iniOffset;
  m_rtcmReferencePoint = entry.m_rtcmArp;

  // A mark that this entry lacks gives way to the phase centre. If the entry lacks that too, the
  // name, radius and offsets below keep their former values.
  if (entry.FindMark(m_measureToIndex) == nullptr) m_measureToIndex = kPhaseCentre;
  if (const CAntennaMeasure* mark = entry.FindMark(m_measureToIndex)) {
    m_measureToName = mark->m_name;
    m_slantRadius = mark->m_radius;
    m_verticalOffset = mark->m_verticalOffset;
    m_l1Offset = mark->m_l1Offset;
    m_l2Offset = mark->m_l2Offset;
  }
  if (const CAntennaMeasure* mark = entry.FindMark(entry.m_rinexMethod)) m_trueVerticalHeight = mark->m_verticalOffset;
}

// An unset file offset counts as 0, so that kUnset never enters the sum: 0.05 with a file offset
// of 0.01 gives 0.06, and without one 0.05.
double CAntenna::VerticalOffsetForRaw() const {
  return m_verticalOffset + (platform::IsSet(m_fileOffset) ? m_fileOffset : 0);
}

int CAntenna::GetIniTypeIndexForRaw() const {
  const bool makersOwn = SameName(m_manufacturer, "Morwick") || SameName(m_manufacturer, "Orvalis Precision") ||
                         SameName(m_name, "Meridia 35 Internal");
  return makersOwn ? m_typeIndex : 0;
}

// A field takes part only if it is named here; m_brand, for one, does not.
bool CAntenna::MatchesExceptHeight(const CAntenna& other) const {
  constexpr std::array kNames{&CAntenna::m_manufacturer,  &CAntenna::m_name,      &CAntenna::m_characterCode,
                              &CAntenna::m_measureToName, &CAntenna::m_rinexName, &CAntenna::m_serialNumber};
  constexpr std::array kLengths{
      &CAntenna::m_slantRadius, &CAntenna::m_verticalOffset,     &CAntenna::m_phaseCentreOffset,
      &CAntenna::m_fileOffset,  &CAntenna::m_trueVerticalHeight, &CAntenna::m_l1Offset,
      &CAntenna::m_l2Offset};
  return m_typeIndex == other.m_typeIndex && m_measureToIndex == other.m_measureToIndex &&
         m_rtcmReferencePoint == other.m_rtcmReferencePoint &&
         std::ranges::all_of(kNames, [&](auto name) { return SameName(this->*name, other.*name); }) &&
         std::ranges::all_of(kLengths, [&](auto length) { return SameLength(this->*length, other.*length); });
}

bool CAntenna::operator==(const CAntenna& other) const {
  return SameLength(m_measuredHeight, other.m_measuredHeight) && MatchesExceptHeight(other);
}

bool CAntenna::IsOnlyHeightDifferent(const CAntenna& other) const {
  return !SameLength(m_measuredHeight, other.m_measuredHeight) && MatchesExceptHeight(other);
}

// Const because the checks are, so m_lastError is written even on a const antenna. Success does
// not clear it: it means something only right after a check has failed.
bool CAntenna::Fail(rtkReceiverError reason) const {
  m_lastError = reason;
  return false;
}

bool CAntenna::SlantRadiusIsValid() const {
  if (!HasMeasured()) return Fail(rtkReceiverError::HeightNotMeasured);
  if (!HasRadius()) return Fail(rtkReceiverError::NoAntennaRadius);
  // Keeps the square root in AntennaHeightReferencePc from a negative argument. Equal lengths pass
  // and give a vertical part of 0.
  if (std::abs(m_slantRadius) > std::abs(m_measuredHeight)) return Fail(rtkReceiverError::RadiusExceedsHeight);
  return true;
}

bool CAntenna::IsValidToReduce() const {
  if (!HasMeasured()) return Fail(rtkReceiverError::HeightNotMeasured);
  if (!HasOffset()) return Fail(rtkReceiverError::NoAntennaOffset);
  return !HasRadius() || SlantRadiusIsValid();
}

bool CAntenna::IsSet() const {
  // Qualified, as the member IsSet hides the free function of that name.
  if (!platform::IsSet(ReducedHeight())) return false;
  return !m_name.isEmpty() || Fail(rtkReceiverError::AntennaNotSet);
}

// A slant height is the hypotenuse over the antenna's radius: 1.5 measured with radius 0.9 gives
// the root of 2.25 - 0.81, which is 1.2, and an offset of 0.06 makes it 1.26.
double CAntenna::AntennaHeightReferencePc() const {
  if (!IsValidToReduce()) return kUnset;
  const double vertical =
      IsSlant() ? std::sqrt(m_measuredHeight * m_measuredHeight - m_slantRadius * m_slantRadius) : m_measuredHeight;
  return vertical + VerticalOffsetForRaw();
}

double CAntenna::AntennaHeightApc() const {
  return AskActiveReceiver(&AntennaHeightRules::AntennaHeightApc, *this);
}
double CAntenna::AntennaHeightBroadcastPc() const {
  return AskActiveReceiver(&AntennaHeightRules::AntennaHeightBroadcastPc, *this);
}
double CAntenna::AntennaHeightRoverUsedPc() const {
  return AskActiveReceiver(&AntennaHeightRules::AntennaHeightRoverUsedPc, *this);
}

}  // namespace rtk
