#include "corvane/format/feet_inches.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QRegularExpression>

#include "corvane/core/job_context.h"
#include "corvane/core/units.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/past_results.h"
#include "corvane/format/unit_names.h"
#include "corvane/format/value_parser.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kFeetLabel{4673};
constexpr TextId kInchesLabel{4674};
constexpr TextId kFractionLabel{4675};

constexpr double kSameLengthMetres = 1e-11;

/// The parts of a length without their sign, which "-0' 6"" could not carry on a part.
struct SignedParts {
  FeetInches magnitude;
  bool negative = false;
};

/// The ways to type a length. F, I, N and D stand for feet, inches, numerator and denominator, and a blank for the gap
/// between two numbers, which a minus sign also makes.
const std::vector<QRegularExpression>& TypedShapes() {
  static const std::vector<QRegularExpression> kShapes = [] {
    std::vector<QRegularExpression> shapes;
    for (QString shape : {R"(F I N/D)", R"(F I N D)", R"(F'\s*(I )?N/D"?)", R"(F'\s*I\s*")", R"(I N/D"?)", R"(N/D")",
                          R"(F\s*')", R"(I\s*")"}) {
      shape.replace(u' ', R"((\s+|(?=-)))");
      shape.replace(QRegularExpression("([FIND])"), "(?<\\1>[+-]?[0-9]+)");
      shapes.emplace_back(QRegularExpression::anchoredPattern(shape));
    }
    return shapes;
  }();
  return kShapes;
}

/// A minus belongs in front of the first part that counts. It may be repeated later, but not appear only there.
std::optional<SignedParts> ReadParts(const QRegularExpressionMatch& match) {
  bool negative = false;
  bool signIsSettled = false;
  std::vector<int> numbers;
  for (const char* name : {"F", "I", "N", "D"}) {
    const QString part = match.captured(name);
    bool fits = true;
    const int number = part.isEmpty() ? 0 : part.toInt(&fits);
    const bool minus = part.startsWith(u'-');
    if (!fits || number == std::numeric_limits<int>::min() || (minus && signIsSettled && !negative)) return {};

    negative = negative || minus;
    signIsSettled = signIsSettled || number != 0;
    numbers.push_back(std::abs(number));
  }

  FeetInches parts{.feet = numbers[0], .inches = numbers[1], .numerator = numbers[2]};
  if (match.hasCaptured("D")) parts.denominator = numbers[3];
  if (parts.numerator >= parts.denominator || match.captured("D").startsWith(u'-')) return {};
  // Inches after feet are fewer than a foot: "5' 13\"" names no length, and read on it would be 6' 1".
  if (match.hasCaptured("F") && parts.inches >= kInchesPerFoot) return {};
  return SignedParts{parts, negative};
}

std::optional<SignedParts> MatchShape(const QString& text) {
  for (const QRegularExpression& shape : TypedShapes()) {
    if (const QRegularExpressionMatch match = shape.match(text); match.hasMatch()) return ReadParts(match);
  }
  return {};
}

/// Removes the blanks around fraction bars and minus signs.
QString CloseUp(QString text) {
  static const QRegularExpression kLooseSign(QStringLiteral(R"(\s*([/-])\s*)"));
  return text.replace(kLooseSign, QStringLiteral("\\1"));
}

QString PastResultLabel(const SignedParts& typed) {
  const QString sign = typed.negative ? "-" : "";
  const auto& [feet, inches, numerator, denominator] = typed.magnitude;
  if (feet > 0) return FormatResourceToString(kFeetLabel, sign, feet, inches, numerator, denominator);
  if (inches > 0) return FormatResourceToString(kInchesLabel, sign, inches, numerator, denominator);
  return FormatResourceToString(kFractionLabel, sign, numerator, denominator);
}

/// A field is read many times while its screen is open, but its length should be listed once.
void AddToPastResults(const SignedParts& typed, double metres) {
  static std::optional<double> lastAdded;
  if (lastAdded == metres) return;
  lastAdded = metres;
  GetPastResults().Add(PastResultLabel(typed), FormatDistanceValue(metres, kEditForm), GetDistanceUnitName());
}

}  // namespace

FeetInches SplitFeetInchesForDisplay(double feet, int wholeDenominator) {
  const int fixed = GetJobFeetInchesDisplay().fixedDenominator;
  return SplitFeetInches(feet, wholeDenominator, fixed > 0 ? fixed : kFinestInchFraction);
}

bool ShowsFeetAndInches() {
  return IsFeetJob() && GetJobFeetInchesDisplay().feetAndInches;
}

QString FormatFeetInches(double feet, TextForm form) {
  const auto [wholeFeet, inches, numerator, denominator] = SplitFeetInchesForDisplay(feet);
  const QString feetText = wholeFeet == 0 ? QString() : FormatInteger(wholeFeet, form) + u'\'';
  if (numerator < 0) return Format("%d/%d\"", numerator, denominator);

  const bool leadingBlank = !feetText.isEmpty() || (numerator > 0 && feet > 0);
  const QString fraction = numerator == 0 ? QString() : Format(" %d/%d", numerator, denominator);
  return feetText + (leadingBlank ? " " : "") + QString::number(inches) + fraction + u'"';
}

std::optional<ParsedValue> ParseFeetInches(const QString& text, bool allowPlainNumber,
                                           std::optional<double> currentMetres) {
  const QString tidy = CloseUp(text.trimmed());
  const std::optional<SignedParts> typed = MatchShape(tidy);
  if (!typed) {
    const std::optional<double> feet = allowPlainNumber && ShowsFeetAndInches() ? ParseReal(text) : std::nullopt;
    if (!feet) return {};
    return ParsedValue{DisplayDistanceToMeters(*feet), true};
  }

  const double foot = IsFeetJob() ? MetresPerUnit(GetJobUnits().distance) : kMetresPerInternationalFoot;
  const double metres = typed->magnitude.ToFeet() * (typed->negative ? -foot : foot);
  AddToPastResults(*typed, metres);

  const bool unchanged = text == tidy && currentMetres && std::abs(metres - *currentMetres) < kSameLengthMetres;
  return unchanged ? ParsedValue{*currentMetres, false} : ParsedValue{metres, true};
}

}  // namespace corvane
