/*
 * Turns raw receiver values into the texts of the status screens, largely from string resources.
 * The functions keep no state: the caller passes in the count of refreshes, and that count makes
 * the waiting texts change. GetLinkType gives the number that GetLinkTypeText puts into words, so
 * the two must agree on its meaning.
 */
#include "corvane/gnss/status/gps_status_texts.h"

#include <cmath>

#include "corvane/core/units.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/format/size_format.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kRoverLink{4749};
constexpr TextId kBaseLink{4748};
constexpr TextId kLinkOff{1813};
constexpr TextId kPostProcessingLink{1298};
constexpr TextId kCorrectionServiceLink{3420};
constexpr TextId kUnknownLink{2731};
constexpr int kLinkOffType = 3;

constexpr TextId kEpochsPerSecond{2705};
constexpr TextId kEverySeconds{3162};
constexpr TextId kNoBattery{1796};
constexpr TextId kPartsPerMillion{1754};

constexpr TextId kReceiverBusy{1303};
constexpr TextId kNoReply{1302};
constexpr TextId kStillTrying{1672};
constexpr TextId kStillLogging{3030};
constexpr TextId kWaitingForReceiver{2725};
constexpr TextId kStillWaiting{1985};
constexpr TextId kWaitingForSignals{2726};
constexpr TextId kStillWaitingForSignals{1795};
constexpr TextId kNoSignals{2558};

constexpr TextId kDaysHoursMinutes{7735};
constexpr TextId kHoursMinutes{7736};
constexpr TextId kMinutes{7737};
constexpr int kMinutesPerDay = 1440;
constexpr int kMinutesPerHour = 60;

constexpr TextId kKilometresPerHour{5741};
constexpr TextId kMilesPerHour{5743};

/// Below this a float or fixed baseline adds no whole part per million.
constexpr double kFirstKilometre = 500;
/// Speeds below half a display unit are noise of the position, not movement.
constexpr double kLeastSpeed = 0.5;

QString Joined(TextId first, TextId second) {
  return LoadResourceString(first) + LoadResourceString(second);
}

/// The text of the n-th refresh: nothing before `from`, then `text`, with `more` added on even refreshes.
QString Alternating(int n, int from, TextId text, TextId more) {
  // With `from` at 1 the short text comes first, at n = 1, and the long one at n = 2. With `from`
  // at 2 the first text seen is already the long one.
  if (n < from) return {};
  return n % 2 == 0 ? Joined(text, more) : LoadResourceString(text);
}

}  // namespace

QString GetLinkTypeText(int linkType) {
  switch (linkType) {
    case kRoverLinkType:
      return LoadResourceString(kRoverLink);
    case kBaseLinkType:
      return LoadResourceString(kBaseLink);
    case kLinkOffType:
      return LoadResourceString(kLinkOff);
    case 4:
      return LoadResourceString(kPostProcessingLink);
    case 7:
      return LoadResourceString(kCorrectionServiceLink);
    default:
      return LoadResourceString(kUnknownLink);
  }
}

int GetLinkType(const CRtkStatusOutputData& status) {
  // A link type the receiver does report wins over its mode; zero stands for none reported.
  if (status.m_linkType != 0) return status.m_linkType;
  switch (status.m_receiverMode) {
    case rtkReceiverMode::Rover:
      return kRoverLinkType;
    case rtkReceiverMode::Base:
      return kBaseLinkType;
    case rtkReceiverMode::Off:
      return kLinkOffType;
    default:
      // GetLinkTypeText has no case for zero, so such a receiver gets the text for an unknown
      // link.
      return 0;
  }
}

QString FormatLoggingInterval(double seconds) {
  // Written as a negated comparison so that NaN gets the dashes too, along with zero and negative
  // intervals.
  if (!(seconds > 0)) return QStringLiteral("---");
  // The rate is cut to a whole number: 0.25 s gives 4, and 0.3 s gives 3.
  if (seconds < 1) return FormatResourceStringValue(kEpochsPerSecond, static_cast<int>(1 / seconds));
  // Adding a half before the cut rounds to the nearest second: 1.5 becomes 2, 2.4 becomes 2.
  return FormatResourceStringValue(kEverySeconds, static_cast<int>(seconds + 0.5));
}

QString FormatBatteryLevel(int percent) {
  // Zero takes the word as well, so a level of 0 % is not shown as a number.
  return percent > 0 ? Format("%d %%", percent) : LoadResourceString(kNoBattery);
}

QString FormatFreeMemory(std::int64_t bytes) {
  return bytes < 0 ? QStringLiteral("---") : FormatByteCount(bytes);
}

QString FormatBaselineLength(double metres, SolutionType solution) {
  const QString length = FormatLongDistance(metres, {.withUnit = true});
  if (solution != SolutionType::Float && solution != SolutionType::Fixed) return length;
  int kilometres = 0;
  if (metres >= kFirstKilometre) {
    const double whole = std::floor(metres / 1000);
    // Rounds to the nearest kilometre, with an exact half going down: 1500 m gives 1, 1600 m gives
    // 2, and 500 m still gives 0.
    kilometres = static_cast<int>(metres / 1000 - whole > 0.5 ? whole + 1 : whole);
  }
  return length + " | " + FormatResourceStringValue(kPartsPerMillion, QString::number(kilometres));
}

QString GetNoDataText(StatusPageKind page, int n) {
  switch (page) {
    case StatusPageKind::Link:
      return Alternating(n, 1, kReceiverBusy, kStillTrying);
    case StatusPageKind::Logging:
      // Logging stays blank for two refreshes, one more than the link and satellite view pages.
      return Alternating(n, 2, kReceiverBusy, kStillLogging);
    case StatusPageKind::SatelliteView:
      return Alternating(n, 1, kReceiverBusy, kStillLogging);
    case StatusPageKind::SatelliteInfo:
      if (n == 0) return {};
      // This page swaps one whole text for another instead of adding to the first.
      return LoadResourceString(n % 2 == 1 ? kWaitingForSignals : kStillWaitingForSignals);
  }
  return {};
}

QString GetFailingText(StatusPageKind page, int n) {
  switch (page) {
    case StatusPageKind::Link:
    case StatusPageKind::Logging:
      // The link page waits one refresh longer here than in GetNoDataText.
      return Alternating(n, 2, kNoReply, kStillTrying);
    case StatusPageKind::SatelliteView:
      return Alternating(n, 1, kWaitingForReceiver, kStillWaiting);
    case StatusPageKind::SatelliteInfo:
      if (n == 0) return {};
      return LoadResourceString(n % 2 == 1 ? kWaitingForReceiver : kNoSignals);
  }
  return {};
}

DisplaySpeed FormatDisplaySpeed(double metresPerSecond) {
  const double speed = MetersPerSecondToDisplaySpeed(metresPerSecond);
  // The limit applies to the converted speed, not to metres a second. The negated comparison also
  // sends NaN to the dashes, and the value is returned beside them unchanged.
  if (!(speed >= kLeastSpeed)) return {speed, QStringLiteral(" ---")};
  const TextId unit = IsFeetJob() ? kMilesPerHour : kKilometresPerHour;
  return {speed, FormatNumber(speed, 1) + u' ' + LoadResourceString(unit)};
}

CalibrationAge DescribeCalibrationAge(int ageLimitDays, int calibrationAgeMinutes) {
  // Minutes left until the limit: 30 days are 43200, so an age of 43000 leaves 200, worded as 3
  // hours 20 minutes.
  int left = ageLimitDays * kMinutesPerDay - calibrationAgeMinutes;
  // At the limit itself the calibration still holds.
  const bool expired = left < 0;
  // Division and remainder keep the sign in C++, so without this each part of an expired age could
  // carry its own minus.
  if (expired) left = -left;
  const QString days = Format("%d", left / kMinutesPerDay);
  const QString hours = Format("%d", left % kMinutesPerDay / kMinutesPerHour);
  const QString minutes = Format("%d", left % kMinutesPerDay % kMinutesPerHour);
  // The largest part that is not zero picks the wording, and smaller parts are shown even when
  // zero: 1500 minutes give 1 day, 1 hour, 0 minutes.
  if (left / kMinutesPerDay != 0) return {expired, FormatResourceStringValue(kDaysHoursMinutes, days, hours, minutes)};
  if (left % kMinutesPerDay / kMinutesPerHour != 0) {
    return {expired, FormatResourceStringValue(kHoursMinutes, hours, minutes)};
  }
  return {expired, FormatResourceStringValue(kMinutes, minutes)};
}

}  // namespace corvane
