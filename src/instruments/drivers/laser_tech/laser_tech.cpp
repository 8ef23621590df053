#include "instruments/drivers/laser_tech/laser_tech.h"

#include "instruments/port_io.h"
#include "instruments/reply_parsing.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr auto kTag = "$PLTIT,HV,";
constexpr auto kAcknowledgement = "$OK";
constexpr RangefinderFields kFields{8, 9, 4, 5, 6, 7};
constexpr auto kShotTimeout = 30'000ms;
constexpr auto kLineWait = 10'000ms;

}  // namespace

CLaserTech::CLaserTech(int brand, const QString& name)
    : CLaserRangefinder(brand, name, {"TruPulse/Impulse"}, InstType::LaserRangefinder) {}

bool CLaserTech::ApplyConnectionSettings() {
  m_firstShot = true;
  return true;
}

bool CLaserTech::CheckOpenCom() {
  // Noted also where the port does not open now, the cable still out: no closed port is left to tell it later.
  if (PortClosedUnder(*this)) m_firstShot = true;
  return CLaserRangefinder::CheckOpenCom();
}

bool CLaserTech::ParseRecord(const QString& text, CShotData& shot) {
  const qsizetype tag = text.indexOf(kTag);
  if (tag < 0) {
    SetLastError(InstError::UnexpectedReply);
    return false;
  }
  const QString record = FirstWholeNmeaSentence(text.mid(tag));
  if (!VerifyNmeaChecksum(record)) {
    SetLastError(InstError::NoUsableValue);
    return false;
  }
  const RangefinderRecordForm form{.m_fields = kFields, .m_vertical = VerticalAngle::Inclination};
  return TakeReading(ReadRangefinderRecord(record, form, shot.m_flags, Settings()), shot);
}

QString CLaserTech::SetUp() {
  // A device that does not know a command leaves it unanswered; a measurement fired meanwhile stays for the shot, also
  // when the other command is acknowledged after it. Only the acknowledgements are dropped.
  // A command that could not leave the port, its cable pulled, has not set the device up: it is sent again before the
  // next shot.
  QString received;
  bool written = true;
  for (const char* command : {"$MM,2\r\n", "$TM,0\r\n"}) {
    if (!WriteToPort(*this, command)) {
      written = false;
      continue;
    }
    QString answer;
    const bool answered = ReadRecord(answer, 3000ms, '\n');
    if (answered && answer.contains(kAcknowledgement)) continue;
    received += answer;
  }
  if (!written) m_firstShot = true;
  return received;
}

void CLaserTech::ReadMore(QString& buffer) {
  // What came before the wait ran out is kept: a record that paused midway is completed by the next read.
  QString line;
  std::ignore = ReadRecord(line, kLineWait, '\n');
  buffer += line;
}

bool CLaserTech::Shoot(CShotData& shot) {
  QString buffer = m_firstShot.exchange(false) ? SetUp() : QString();

  const Stopwatch started;
  m_missing = 0;
  while (!IsCancelled()) {
    // A port that has closed, its cable pulled, brings no record however long the shot waits for one.
    if (PortLost()) return false;
    if (started.Elapsed() > kShotTimeout) {
      SetLastError(InstError::NoDistance);
      return false;
    }
    if (!buffer.contains(kTag)) {
      ReadMore(buffer);
      continue;
    }
    const qsizetype begin = buffer.indexOf(kTag);
    const qsizetype end = buffer.lastIndexOf('\n');
    if (end <= begin) {
      if (m_missing != 0) {
        SetMissingValueError(m_missing);
        return false;
      }
      Clock::Sleep(1ms);
      ReadMore(buffer);
      continue;
    }
    if (ParseRecord(buffer.mid(begin, end - begin), shot)) return true;
    // The next record may do better; one that lacks a value ends the shot.
    buffer.remove(0, end + 1);
    if (m_missing != 0) {
      SetMissingValueError(m_missing);
      return false;
    }
  }
  return false;
}

bool CLaserTech::ShootRecordMode(CShotData& shot) {
  QString line;
  if (ReadRecord(line, kShotTimeout, '\n') && ParseRecord(line, shot)) return true;
  std::ignore = PortLost();
  return false;
}

bool CLaserTech::PortLost() {
  if (IsPortOpen()) return false;
  // The device plugged in again, perhaps after the set-up was cut off, perhaps another, is set up again.
  m_firstShot = true;
  return true;
}

}  // namespace instruments
