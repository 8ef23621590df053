#include "corvane/format/angle_parser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include <QRegularExpression>

#include "corvane/core/tolerances.h"
#include "corvane/core/units.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/value_parser.h"
#include "framework/angles.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr std::array kAngleUnitWords{TextId{3541}, TextId{3542}, TextId{3543}, TextId{3544}, TextId{3545}};
/// The first two words name decimal degrees, the others grads.
constexpr std::size_t kDegreeWords = 2;
constexpr char16_t kDegreeSign = u'°';
constexpr double kDegreesPerHalfTurn = 180;
constexpr double kGradsPerHalfTurn = 200;

/// A bearing lies within a right angle of its meridian, in grads or in packed degrees: "S91.0000E" names no bearing,
/// and turned from the south it would point a degree past east, as N89°E.
constexpr double kLargestBearingGrads = 100;
constexpr double kLargestBearingDegrees = 90;

/// Minutes and seconds of packed degrees are two digits each, below 60.
constexpr qsizetype kPackedDigits = 4;
constexpr int kSixty = 60;

/// A hair under one second, so that 359°59'59" itself is kept.
constexpr double kFullTurnTolerance = kOneArcSecond * 0.999999;

/// The ways to type an angle. D, M and S stand for whole degrees, minutes and seconds, and F for the digits that follow
/// the point.
const std::vector<QRegularExpression>& TypedShapes() {
  static const std::vector<QRegularExpression> kShapes = [] {
    std::vector<QRegularExpression> shapes;
    for (QString shape : {R"(D?\.F)", R"(D +M( +S(\.F)?)?)", R"(D°M?)", R"((D°)?M'(S(\.F)?"?)?)", R"((D°)?S(\.F)?")"}) {
      shape.replace(u'D', "(0*(?<d>[0-9]+))").replace(u'M', "(0*(?<m>[0-9]{1,2}))");
      shape.replace(u'S', "(0*(?<s>[0-9]{1,2}))").replace(u'F', "(?<f>[0-9]*)");
      shapes.emplace_back(QRegularExpression::anchoredPattern("(?<sign>-?)(?=.*[0-9])" + shape));
    }
    return shapes;
  }();
  return kShapes;
}

QString PackedText(const QRegularExpressionMatch& match) {
  const auto digits = [&match](const char* name, int count) {
    return match.captured(name).rightJustified(count, u'0');
  };
  QString text = match.captured("sign") + digits("d", 1) + u'.';
  if (match.hasCaptured("m") || match.hasCaptured("s")) text += digits("m", 2);
  if (match.hasCaptured("s")) text += digits("s", 2);
  return text + match.captured("f");
}

bool NamesDegrees(const QString& word) {
  if (word == kDegreeSign) return true;
  const auto degrees = std::span(kAngleUnitWords).first(kDegreeWords);
  return std::ranges::any_of(degrees,
                             [&word](TextId keyword) { return word.toLower() == LoadResourceString(keyword); });
}

/// "45.5 deg", "45.5°" and "50 gon": a plain number and a unit, decimal degrees or grads whatever the job's unit, as
/// the display angle of the job's unit.
std::optional<double> ParseAngleWithUnit(const QString& text) {
  static const QRegularExpression kNumberAndUnit(QRegularExpression::anchoredPattern(R"((-?[0-9]*\.?[0-9]+) *(\S+))"));
  const QRegularExpressionMatch match = kNumberAndUnit.match(GetLocaleSettings().DelocalizeDecimal(text.trimmed()));
  const QString unit = match.captured(2);
  if (!match.hasMatch() || (!IsKeyword(unit) && unit != kDegreeSign)) return {};
  const std::optional<double> number = ParseRealRaw(match.captured(1));
  if (!number) return {};
  const double perHalfTurn = NamesDegrees(unit) ? kDegreesPerHalfTurn : kGradsPerHalfTurn;
  return RadiansToDisplayAngleSigned(*number * kPi / perHalfTurn);
}

/// Whether packed degrees hold minutes and seconds below 60: "12.6045" and "12 75" name no angle, and read as numbers
/// they would carry into the next degree or minute, as 13°00'45" and 13°15'.
bool HasMinutesAndSecondsBelowSixty(QStringView packed) {
  const qsizetype point = packed.indexOf(u'.');
  if (point < 0) return true;
  const QString digits = packed.sliced(point + 1).left(kPackedDigits).toString().leftJustified(kPackedDigits, u'0');
  return digits.first(2).toInt() < kSixty && digits.sliced(2).toInt() < kSixty;
}

/// Whether the text carries a mark of degrees, minutes or seconds. Those marks name degrees in a gons job too:
/// "45°30'" read as a number would be 45.30 gon, where it is 50.5556 gon. Without a mark, blanks included, the text is
/// read in the job's unit.
bool HasDegreeMarks(const QString& text) {
  return std::ranges::any_of(
      text, [](QChar character) { return character == kDegreeSign || character == u'\'' || character == u'"'; });
}

/// Radians within a right angle of the meridian, on either side of it by the bearing's letters or quadrant.
bool IsBearingAngle(std::optional<double> angle) {
  return angle && !std::signbit(*angle) && *angle <= kHalfPi + kAngleRounding;
}

double BearingToDirection(bool north, double angle, bool east) {
  const double meridian = north ? kHalfPi : 3 * kHalfPi;
  return north == east ? meridian - angle : meridian + angle;
}

}  // namespace

std::optional<QString> NormalizeDmsText(const QString& text) {
  static const QRegularExpression kWholeNumber(QRegularExpression::anchoredPattern("-?[0-9]+"));
  const QString angle = GetLocaleSettings().DelocalizeDecimal(text.trimmed());
  if (kWholeNumber.match(angle).hasMatch()) return angle;

  for (const QRegularExpression& shape : TypedShapes()) {
    if (const QRegularExpressionMatch match = shape.match(angle); match.hasMatch()) return PackedText(match);
  }
  return {};
}

std::optional<double> ParseDisplayAngle(const QString& text) {
  if (!IsGradsJob()) return ParsePackedDegrees(text);
  if (!HasDegreeMarks(text)) {
    const std::optional<QString> packed = NormalizeDmsText(text);
    return packed ? ParseRealRaw(*packed) : std::nullopt;
  }
  const std::optional<double> packed = ParsePackedDegrees(text);
  if (!packed) return std::nullopt;
  return DmsToDegreesUnreduced(*packed) * kGradsPerHalfTurn / kDegreesPerHalfTurn;
}

std::optional<double> ParsePackedDegrees(const QString& text) {
  const std::optional<QString> packed = NormalizeDmsText(text);
  if (!packed || !HasMinutesAndSecondsBelowSixty(*packed)) return std::nullopt;
  return ParseRealRaw(*packed);
}

bool IsKeyword(const QString& text) {
  const QString word = text.trimmed().toLower();
  return std::ranges::any_of(kAngleUnitWords, [&word](TextId keyword) { return word == LoadResourceString(keyword); });
}

std::optional<double> ParseAngleOfKind(const QString& text, AngleKind kind) {
  std::optional<double> angle = ParseDisplayAngle(text);
  if (!angle) angle = ParseAngleWithUnit(text);
  if (!angle) return {};

  switch (kind) {
    case AngleKind::Azimuth:
      return DisplayAzimuthToDirection(*angle);
    case AngleKind::SmallerSide:
      return DisplayAngleToRadians(*angle);
    case AngleKind::Zenith:
      if (*angle < 0) return {};
      return kHalfPi - DisplayAngleToRadians(*angle);
    case AngleKind::Vertical:
    case AngleKind::Horizontal:
      return DisplayAngleToRadiansSigned(*angle);
  }
  return {};
}

std::optional<double> ParseBearingQuadrant(const QString& text, AngleKind kind) {
  const QString bearing = text.trimmed();
  if (kind != AngleKind::Azimuth || bearing.indexOf(u' ') != 1) return {};

  const int quadrant = bearing.front().digitValue();
  // Read without reducing it to a turn, so that "1 400" or "1 -315" is no bearing rather than N40°E or N45°E.
  const std::optional<double> angle = ParseAngleOfKind(bearing.mid(2), AngleKind::Vertical);
  if (quadrant < 1 || quadrant > 4 || !IsBearingAngle(angle)) return {};
  return BearingToDirection(quadrant == 1 || quadrant == 4, *angle, quadrant <= 2);
}

std::optional<double> ParseBearingLetters(const QString& text) {
  static const QRegularExpression kBearing(QRegularExpression::anchoredPattern("([NS])(.+)([EW])"));
  const QRegularExpressionMatch match = kBearing.match(text.trimmed().toUpper());
  // The angle from the meridian bears no sign of its own: the letters give its side, and "N-45E" would be N45°W.
  const std::optional<double> angle = ParseDisplayAngle(match.captured(2));
  if (!angle || std::signbit(*angle) || *angle > (IsGradsJob() ? kLargestBearingGrads : kLargestBearingDegrees)) {
    return {};
  }

  const double direction =
      BearingToDirection(match.captured(1) == u'N', DisplayAngleToRadians(*angle), match.captured(3) == u'E');
  return IsGridReversed() ? mod2PI(direction + kPi) : direction;
}

std::optional<double> ParseAngle(const QString& text, AngleKind kind) {
  std::optional<double> angle = ParseBearingQuadrant(text, kind);
  if (!angle) angle = ParseAngleOfKind(text, kind);
  if (!angle) angle = ParseBearingLetters(text);
  if (angle && std::abs(std::abs(*angle) - kTwoPi) < kFullTurnTolerance) return 0;
  return angle;
}

}  // namespace corvane
