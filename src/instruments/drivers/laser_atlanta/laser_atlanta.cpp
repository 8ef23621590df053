/*
 * Turns a record line of a Laser Atlanta rangefinder into a shot. Shoot waits up to 30 s for the
 * line and ShootRecordMode 1 s, and both leave checking and reading to ParseRecord. Only Shoot
 * goes on to report a missing value through m_missing, which it clears first so that nothing left
 * by an earlier shot is reported.
 */
#include "instruments/drivers/laser_atlanta/laser_atlanta.h"

#include "framework/text/resource_strings.h"
#include "instruments/reply_parsing.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr RangefinderFields kFields{1, 2, 3, 4, 6, 7};
constexpr RangefinderFields kDistanceFirstFields{2, 3, 5, 6, 8, 9};
constexpr int kVerticalConventionField = 8;

}  // namespace

CLaserAtlanta::CLaserAtlanta(int brand, const QString& name)
    : CLaserRangefinder(brand, name, {LoadResourceString(TextId{1154})}, InstType::LaserRangefinder) {}

bool CLaserAtlanta::ParseRecord(const QString& line, CShotData& shot) {
  const QString text = FirstWholeNmeaSentence(line);
  // Of the "$LA1KD" records only those with 0 in the next field pass. The kind is tested before
  // the checksum, so a foreign record gives UnexpectedReply even when it is damaged.
  if (text.contains("$LA1KD,1,") || text.contains("$LA1KC") ||
      (!text.contains("$LA1KA") && !text.contains("$LA1KD,0,"))) {
    SetLastError(InstError::UnexpectedReply);
    return false;
  }
  if (!VerifyNmeaChecksum(text)) {
    SetLastError(InstError::NoUsableValue);
    return false;
  }
  RangefinderRecordForm form{.m_fields = text.contains("$LA1KD,0,") ? kDistanceFirstFields : kFields,
                             .m_vertical = VerticalAngle::FromNadir};
  // A record with an empty field behind the vertical angle gives it from the zenith.
  const std::optional<qsizetype> behind = FindCommaField(kVerticalConventionField, text);
  if (text.contains("$LA1KA,") && behind && text[*behind] == ',') form.m_vertical = VerticalAngle::Zenith;
  return TakeReading(ReadRangefinderRecord(text, form, shot.m_flags, Settings()), shot);
}

bool CLaserAtlanta::Shoot(CShotData& shot) {
  m_missing = 0;
  QString line;
  if (!ReadRecord(line, 30'000ms, '\n')) return false;
  if (ParseRecord(line, shot)) return true;
  SetMissingValueError(m_missing);
  return false;
}

bool CLaserAtlanta::ShootRecordMode(CShotData& shot) {
  QString line;
  return ReadRecord(line, 1000ms, '\n') && ParseRecord(line, shot);
}

}  // namespace instruments
