// Reading an angle: a number in the current unit, degrees, minutes and seconds with their marks, the packed forms
// under lenient parsing, and quadrant bearings.
#include <array>
#include <cmath>

#include "valueconv/angle_engine.h"

namespace valueconv {
namespace {

constexpr double kSixty = 60;
constexpr double kSecondsPerDegree = 3600;
constexpr double kQuarterCircle = 90;
constexpr double kHalfCircle = 180;
constexpr double kThreeQuarters = 270;
/// Packed minutes and seconds take two decimal digits each.
constexpr double kPackedShift = 100;
/// Guards the floor of packed minutes against a representation a hair below the whole minute.
constexpr double kPackedMinuteGuard = 1e-10;

bool IsAsciiLetter(QChar character) {
  return (character >= u'a' && character <= u'z') || (character >= u'A' && character <= u'Z');
}

struct ScannedNumber {
  double value = 0;
  bool read = false;
  bool decimal = false;
};

}  // namespace

// The callers ignore the answer, so a mark is optional and a missing one does not refuse the text
// by itself.
bool CAngleEngine::AcceptMark(CTextCursor& cursor, const QString& symbol, bool anyCharacter) const {
  const std::array<QString, 2> marks{symbol, QStringLiteral(" ")};
  std::vector<bool> flags;
  if (cursor.MatchAny(marks, flags)) return true;
  // Letters are kept back because a quadrant letter or a unit symbol may follow the number. For
  // the degrees mark, this lets 12-30 be read as 12 degrees 30 minutes.
  if (anyCharacter && LenientParsing() && !cursor.AtEnd() && !IsAsciiLetter(cursor.Peek())) {
    cursor.Advance(1);
    return true;
  }
  return false;
}

// The parts are collected as magnitudes, and the sign or quadrant is applied at the end. Refused
// text returns Ok with success false, and the cursor may have moved by then.
Result CAngleEngine::ParseAngle(CTextCursor& cursor, double& value, bool& success) {
  value = 0;
  success = false;
  const int unit = Unit();
  if (unit != kDegrees && unit != kArcMinutes && unit != kArcSeconds) {
    // The number engine keeps its own lenient setting, so it is brought in line before it reads.
    Number().SetLenientParsing(LenientParsing());
    return Number().ParseAt(cursor, value, success);
  }
  const CRealEngine& number = Number();
  // Scanning runs on a copy of the cursor, which is taken over only when a number was read.
  // Missing minutes or seconds therefore leave the cursor in front of whatever follows, such as a
  // quadrant letter.
  const auto scan = [&](CTextCursor& at) {
    ScannedNumber result;
    CTextCursor trial = at;
    std::ignore = number.ScanUnsigned(trial, result.value, result.read, result.decimal);
    if (result.read) at = trial;
    return result;
  };

  const qsizetype start = cursor.Position();
  std::vector<bool> signs = MatchSigns(cursor, number.Signs());
  bool north = false;
  bool south = false;
  // Letters are tried only when no leading sign moved the cursor, and a sign may still follow the
  // letter. The fields are read directly, so an override of NorthSymbol or SouthSymbol has no
  // effect here.
  if (cursor.Position() == start) {
    north = cursor.MatchText(m_northSymbol);
    south = cursor.MatchText(m_southSymbol);
    signs = MatchSigns(cursor, number.Signs());
  }
  cursor.SkipSpaces();

  const ScannedNumber first = scan(cursor);
  if (!first.read) return Result::Ok;
  const bool lenient = LenientParsing();
  double degrees = 0;
  double minutes = 0;
  double seconds = 0;
  if (unit == kDegrees) {
    switch (m_degreesFormat) {
      case kDecimalDegrees:
        AcceptMark(cursor, m_degreesSymbol, true);
        degrees = first.value;
        break;
      case kDecimalMinutes:
        // 12 30.5 gives 12 degrees and 30.5 minutes; when the second number is missing, the
        // minutes stay 0.
        if (!first.decimal) {
          AcceptMark(cursor, m_degreesSymbol, true);
          degrees = first.value;
          if (const ScannedNumber second = scan(cursor); second.read) {
            AcceptMark(cursor, m_minutesSymbol, false);
            minutes = second.value;
          }
        } else {
          // Packed DDD.MM.
          if (!lenient) return Result::Ok;
          // 12.30 splits into 12 degrees and 30 minutes, which makes 12.5 degrees, while 12.75 is
          // refused for its 75 minutes.
          degrees = std::floor(first.value);
          minutes = (first.value - degrees) * kPackedShift;
          if (minutes >= kSixty) return Result::Ok;
        }
        break;
      case kDecimalSeconds:
        if (!first.decimal) {
          AcceptMark(cursor, m_degreesSymbol, true);
          degrees = first.value;
          if (const ScannedNumber second = scan(cursor); second.read) {
            // In this format a fraction belongs to the seconds, so 12 30.5 is refused.
            if (second.decimal) return Result::Ok;
            AcceptMark(cursor, m_minutesSymbol, false);
            minutes = second.value;
            if (const ScannedNumber third = scan(cursor); third.read) {
              AcceptMark(cursor, m_secondsSymbol, false);
              seconds = third.value;
            }
          }
        } else {
          // Packed DDD.MMSS.
          if (!lenient) return Result::Ok;
          degrees = std::floor(first.value);
          const double packed = (first.value - degrees) * kPackedShift;
          // 12.3045 gives a packed value of 30.45, so 30 minutes and 45 seconds, or 12.5125
          // degrees. Without the guard, a packed value a hair under 30 would floor to 29 and leave
          // nearly 100 seconds, which the check below refuses.
          minutes = std::floor(packed + kPackedMinuteGuard);
          if (minutes >= kSixty) return Result::Ok;
          seconds = (packed - minutes) * kPackedShift;
          if (seconds >= kSixty) return Result::Ok;
        }
        break;
      default:
        return Result::Unexpected;
    }
    value = (minutes / kSixty + degrees) + seconds / kSecondsPerDegree;
  } else if (unit == kArcMinutes) {
    // Arc minutes reuse the degrees format: the first two formats read a single number, the last
    // reads minutes and seconds.
    if (m_degreesFormat == kDecimalDegrees || m_degreesFormat == kDecimalMinutes) {
      AcceptMark(cursor, m_minutesSymbol, false);
      value = first.value;
    } else if (m_degreesFormat == kDecimalSeconds) {
      if (!first.decimal) {
        AcceptMark(cursor, m_minutesSymbol, false);
        minutes = first.value;
        if (const ScannedNumber second = scan(cursor); second.read) {
          AcceptMark(cursor, m_secondsSymbol, false);
          seconds = second.value;
        }
      } else {
        // Packed MM.SS.
        if (!lenient) return Result::Ok;
        // 5.30 is 5 minutes and 30 seconds, which makes 5.5 arc minutes.
        minutes = std::floor(first.value);
        seconds = (first.value - minutes) * kPackedShift;
        if (seconds >= kSixty) return Result::Ok;
      }
      value = seconds / kSixty + minutes;
    } else {
      return Result::Unexpected;
    }
  } else {
    AcceptMark(cursor, m_secondsSymbol, false);
    value = first.value;
  }

  bool west = false;
  bool east = false;
  // East and west are looked for only after a north or south letter; otherwise such a letter stays
  // unread at the cursor.
  if (north || south) {
    west = cursor.MatchText(m_westSymbol);
    east = cursor.MatchText(m_eastSymbol);
  }
  // An empty result refuses the text, even for a bearing, whose sign is otherwise replaced below.
  std::optional<Sign> sign = DecideSign(signs, MatchEndings(cursor, number.Signs()));
  if (!sign) {
    value = 0;
    return Result::Ok;
  }
  if ((north || south) && (west || east)) {
    // A quadrant bearing: the letters give the quadrant and the angle within it, and no sign is read.
    if (unit != kDegrees) return Result::Unexpected;
    // Due east and due west are written N90°00'E, S90°E and N90°W, so a whole quarter is read back; beyond it the
    // letters name no quadrant.
    if (value > kQuarterCircle) {
      value = 0;
      return Result::Ok;
    }
    sign = Sign::Positive;
    // For an angle of 30, north-west gives 60 + 270 = 330, south-west 210, south-east 60 + 90 =
    // 150, and north-east stays 30.
    if (north && west) {
      value = (kQuarterCircle - value) + kThreeQuarters;
    } else if (north && east) {
      // The north-east quadrant counts as the angle itself.
    } else if (south && west) {
      value += kHalfCircle;
    } else if (south && east) {
      value = (kQuarterCircle - value) + kQuarterCircle;
    }
  }
  // Negating after the parts are summed makes -12 30 equal -12.5 and not -11.5.
  if (*sign == Sign::Negative) value = -value;
  success = true;
  return Result::Ok;
}

Result CAngleEngine::ParseAt(CTextCursor& cursor, double& radians, bool& success) {
  if (const Result result = ParseAngle(cursor, radians, success); Failed(result) || !success) return result;
  return ParseUnit(cursor, radians, success);
}

}  // namespace valueconv
