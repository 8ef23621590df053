/*
 * Turns the record lines of a LaserCraft rangefinder into shots, with ParseRecord checking and
 * reading each line. Shoot waits up to 30 s for a single line, while ShootRecordMode keeps reading
 * until one parses.
 */
#include "instruments/drivers/laser_craft/laser_craft.h"

#include "framework/text/resource_strings.h"
#include "instruments/reply_parsing.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr RangefinderFields kFields{1, 2, 3, 4, 6, 7};
constexpr int kFastBaudRate = 19'200;
constexpr int kBaudRate = 4800;

}  // namespace

CLaserCraft::CLaserCraft(int brand, const QString& name)
    : CLaserRangefinder(brand, name, {LoadResourceString(TextId{1597}), LoadResourceString(TextId{1598})},
                        InstType::LaserRangefinder) {}

std::uint32_t CLaserCraft::GetCaps(InstCaps query) const {
  // Model 0 defaults to 19,200 baud, the others to 4800.
  if (query == InstCaps::DefaultBaudRate) return GetInstModel() == kFastModel ? kFastBaudRate : kBaudRate;
  return CLaserRangefinder::GetCaps(query);
}

bool CLaserCraft::ParseRecord(const QString& line, CShotData& shot) {
  const QString text = FirstWholeNmeaSentence(line);
  // The tag also settles how the vertical angle is read: from the nadir for "$LA1KA,", from the
  // zenith for "$PLCI,".
  const bool nadir = text.contains("$LA1KA,");
  if (!nadir && !text.contains("$PLCI,")) {
    SetLastError(InstError::UnexpectedReply);
    return false;
  }
  if (!VerifyNmeaChecksum(text)) {
    SetLastError(InstError::NoUsableValue);
    return false;
  }
  const RangefinderRecordForm form{.m_fields = kFields,
                                   .m_vertical = nadir ? VerticalAngle::FromNadir : VerticalAngle::Zenith};
  return TakeReading(ReadRangefinderRecord(text, form, shot.m_flags, Settings()), shot);
}

bool CLaserCraft::Shoot(CShotData& shot) {
  m_missing = 0;
  QString line;
  if (!ReadRecord(line, 30'000ms, '\n')) return false;
  if (ParseRecord(line, shot)) return true;
  SetMissingValueError(m_missing);
  return false;
}

bool CLaserCraft::ShootRecordMode(CShotData& shot) {
  // A line that does not parse is dropped and the next one awaited. The short 1 s wait lets a
  // cancel or a closed port end the loop between reads.
  while (!IsCancelled() && IsPortOpen()) {
    QString line;
    if (ReadRecord(line, 1000ms, '\n') && ParseRecord(line, shot)) return true;
  }
  return false;
}

}  // namespace instruments
