#include "corvane/format/ui/angle_fields.h"

#include <cmath>

#include "corvane/core/tolerances.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/point_parser.h"
#include "corvane/format/ui/measured_field.h"
#include "corvane/jobdata/job_file_doc.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kNotOnFaceTwo{5241};
constexpr TextId kNotOnFaceOne{5312};

using Check = void (*)(CDataExchange&, double);

void FailUnless(CDataExchange& dx, bool acceptable, TextId message = kNotAValue) {
  if (dx.IsSaving() && !acceptable) FailDataExchange(dx, message);
}

/// A shown angle stands for the one typed where it reads back within the rounding of its seconds. More than a turn,
/// which the angle formats reduce, does not.
constexpr double kShownAngleRounding = kOneArcSecond / 2 + kAngleRounding;

/// Whether `shown` reads back as `angle`; directions, which go round, within a turn.
bool ReadsBackAs(const QString& shown, double angle, AngleKind kind) {
  const std::optional<double> read = ParseAngle(shown, kind);
  if (!read) return false;
  const double difference = kind == AngleKind::Azimuth ? mod2PI(*read - angle + kPi) - kPi : *read - angle;
  return std::abs(difference) <= kShownAngleRounding;
}

/// An angle as typed, or from points of the open job ("1-2"); without a job, only as typed.
std::optional<ParsedValue> ParseAngleField(const QString& text, AngleKind kind) {
  const CJobFileDoc* job = GetJobDocumentSettings();
  return job ? ParseAngleOrPoints(*job, text, kind) : ParseAngleValue(text, kind);
}

// An angle field shows its angle as the job shows angles, also once it has been typed in another form and left, so
// that 45 reads 45°00'00" and the surveyor sees the angle that the job holds.
MeasuredField SignedAngleField(AngleKind kind, Check check = nullptr, int decimals = kSettingsDecimals) {
  return {.parse = [kind](const QString& text) { return ParseAngleField(text, kind); },
          .format = [decimals](double angle) { return FormatSignedAngle(angle, decimals, kFieldForm); },
          .check = check,
          .showsTyped = [kind](const QString& shown, double angle) { return ReadsBackAs(shown, angle, kind); }};
}

void CheckNonZero(CDataExchange& dx, double angle) {
  FailUnless(dx, std::abs(angle) > kOneArcSecond - kAngleRounding);
}

void CheckUpToHalfTurn(CDataExchange& dx, double angle) {
  FailUnless(dx, angle >= 0 && angle <= kPi + kAngleRounding, kNotOnFaceOne);
}

void CheckFromHalfTurn(CDataExchange& dx, double angle) {
  FailUnless(dx, angle >= kPi - kAngleRounding && angle < kTwoPi, kNotOnFaceTwo);
}

void CheckVertical(CDataExchange& dx, double angle) {
  FailUnless(dx, std::abs(angle) <= kHalfPi + kAngleRounding);
}

/// Takes the letter off either end of the text.
bool TakeLetter(QString& text, TextId letterText) {
  const QString letter = LoadResourceString(letterText);
  if (text.startsWith(letter, Qt::CaseInsensitive)) {
    text.remove(0, letter.size());
  } else if (text.endsWith(letter, Qt::CaseInsensitive)) {
    text.chop(letter.size());
  } else {
    return false;
  }
  return true;
}

std::optional<double> ParseWithHemisphere(const QString& typed, Hemispheres hemispheres) {
  QString text = typed.trimmed();
  const bool positive = TakeLetter(text, hemispheres.positive);
  const bool negative = !positive && TakeLetter(text, hemispheres.negative);
  text = text.trimmed();
  // A hemisphere gives the side, so the number bears no sign beside it: "N-45.3000" would be 45°30' south, and
  // "-45.3000S" north.
  if ((positive || negative) && text.startsWith(u'-')) return std::nullopt;
  const std::optional<double> packed = ParsePackedDegrees(text);
  return packed && negative ? -*packed : packed;
}

/// A latitude or a longitude is shown as the job shows it, with its marks and hemisphere, which the parser reads back.
QString ShownDegrees(double angle, int decimals, std::optional<Hemispheres> hemispheres) {
  // An empty field stays empty, where the shown form would put in the unset mark.
  if (!hemispheres || !IsSet(angle)) return FormatLongitude(angle, decimals, kEditForm);
  if (hemispheres->positive == kNorthSouth.positive) return FormatLatitude(angle, decimals);
  return FormatLongitude(angle, decimals);
}

/// The range is checked on the packed degrees as they were typed.
void ExchangeDegrees(CDataExchange& dx, ControlId id, double& angle, int decimals,
                     std::optional<Hemispheres> hemispheres, Check checkRange) {
  const EditField field(dx, id, kMaxNumberLength);
  if (dx.IsLoading()) field.SetText(ShownDegrees(angle, decimals, hemispheres));
  if (!field.IsRead()) return;

  const QString text = field.GetText();
  const double packed =
      field.Require(hemispheres ? ParseWithHemisphere(text, *hemispheres) : ParsePackedDegrees(text), kNotANumber);
  checkRange(dx, packed);
  angle = DmsToRadiansUnreduced(packed);
}

}  // namespace

void DDX_Angle(CDataExchange& dx, ControlId id, double& angle) {
  SignedAngleField(AngleKind::Horizontal).Exchange(dx, id, angle);
}

void DDX_AngleWithPrecision(CDataExchange& dx, ControlId id, double& angle, int decimals) {
  SignedAngleField(AngleKind::Horizontal, nullptr, decimals).Exchange(dx, id, angle);
}

void DDX_NonZeroAngle(CDataExchange& dx, ControlId id, double& angle) {
  SignedAngleField(AngleKind::Horizontal, CheckNonZero).Exchange(dx, id, angle);
}

void DDX_AngleUpToHalfTurn(CDataExchange& dx, ControlId id, double& angle) {
  SignedAngleField(AngleKind::Horizontal, CheckUpToHalfTurn).Exchange(dx, id, angle);
}

void DDX_AngleFromHalfTurn(CDataExchange& dx, ControlId id, double& angle) {
  SignedAngleField(AngleKind::Horizontal, CheckFromHalfTurn).Exchange(dx, id, angle);
}

void DDX_VerticalAngle(CDataExchange& dx, ControlId id, double& verticalAngle) {
  SignedAngleField(AngleKind::Vertical, CheckVertical).Exchange(dx, id, verticalAngle);
}

void DDX_ZenithAngle(CDataExchange& dx, ControlId id, double& verticalAngle) {
  MeasuredField field = SignedAngleField(AngleKind::Zenith, CheckVertical);
  field.format = [](double angle) {
    return FormatAngleDefault(IsSet(angle) ? ZenithFromVerticalAngle(angle) : kUnset, kFieldForm);
  };
  field.Exchange(dx, id, verticalAngle);
}

bool DDX_Direction(CDataExchange& dx, ControlId id, double& direction, DirectionStyle style, bool showMessage) {
  const bool asBearing = style == DirectionStyle::Bearing;
  const auto parse = [](const QString& text) { return ParseAngleField(text, AngleKind::Azimuth); };
  const auto format = [asBearing](double value) {
    return asBearing ? FormatBearing(value, kFieldForm) : FormatAzimuth(value, kFieldForm);
  };
  // However it was typed, an azimuth field shows an azimuth and a bearing field a bearing.
  const auto showsTyped = [](const QString& shown, double value) {
    return ReadsBackAs(shown, value, AngleKind::Azimuth);
  };
  return MeasuredField{
      .parse = parse, .format = format, .message = showMessage ? kNotAValue : TextId{}, .showsTyped = showsTyped}
      .Exchange(dx, id, direction);
}

void DDX_Latitude(CDataExchange& dx, ControlId id, double& latitude, int decimals) {
  ExchangeDegrees(dx, id, latitude, decimals, kNorthSouth, DDV_LatitudeRange);
}

void DDX_Longitude(CDataExchange& dx, ControlId id, double& longitude, int decimals) {
  ExchangeDegrees(dx, id, longitude, decimals, kEastWest, DDV_LongitudeRange);
}

void DDX_AngleInDegrees(CDataExchange& dx, ControlId id, double& angle, int decimals) {
  ExchangeDegrees(dx, id, angle, decimals, std::nullopt, DDV_DegreesRange);
}

void DDV_LatitudeRange(CDataExchange& dx, double degrees) {
  DDV_MinMaxValue(dx, degrees, -90, 90);
}

void DDV_LongitudeRange(CDataExchange& dx, double degrees) {
  DDV_MinMaxValue(dx, degrees, -180, 180);
}

void DDV_DegreesRange(CDataExchange& dx, double degrees) {
  DDV_MinMaxValue(dx, degrees, 0, 360);
}

void DDV_AngleOpenHalfTurn(CDataExchange& dx, double angle) {
  FailUnless(dx, angle > 0 && angle < kPi);
}

void DDV_AngleOpenFullTurn(CDataExchange& dx, double angle) {
  FailUnless(dx, angle > 0 && angle < kTwoPi);
}

}  // namespace corvane
