/*
 * Turns values in metres and radians into lines of label, formatted value and unit. Methods that
 * show a number mostly pick a formatter and a unit name and pass them to AddValue, which formats
 * the value twice: for display through the virtual AddLine, and in the edit form for the past
 * results. A derived class can therefore change how lines are shown by overriding AddLine, without
 * touching what is remembered. AddContinuation and AddSignedDistanceLine keep the two steps apart,
 * because there the shown line and the remembered one differ.
 */
#include "corvane/setup/results/result_lines.h"

#include "corvane/core/units.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/unit_names.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/results/ground_values.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kLeft{1160};
constexpr TextId kHeight{1247};
constexpr TextId kSide{1412};
constexpr TextId kAzimuth{1722};
constexpr TextId kBearing{1727};
constexpr TextId kLatitude{2239};
constexpr TextId kLongitude{2750};
constexpr TextId kOnLine{2834};
constexpr TextId kRight{3417};
constexpr TextId kCubicMetres{5748};
constexpr TextId kCubicYards{5749};

constexpr double kOnLineTolerance = 0.001;
constexpr int kGeodeticDecimals = 5;
constexpr double kFeetPerYard = 3;

bool PrefersBearings(const GroundValues& ground) {
  const CSettings* settings = ground.Settings();
  // Without settings the azimuth comes first.
  return settings && settings->m_units.direction == DirectionStyle::Bearing;
}

QString AngleUnitName() {
  return GetAngleUnitName(/*leaveOutDegrees=*/true);
}

/// Around the label alone, so that the parentheses stay in one column, and inside an indent.
QString Parenthesised(const QString& label) {
  // Counts the leading blanks, so that they stay outside the parentheses: "  Bearing" has an
  // indent of 2 and becomes "  (Bearing)".
  const qsizetype indent = std::ranges::find_if_not(label, [](QChar c) { return c.isSpace(); }) - label.begin();
  return label.left(indent) + '(' + label.mid(indent) + ')';
}

QString SideName(double offset) {
  // Comes first, because the unset marker must not be compared as if it were an offset. After it,
  // -0.5 gives left and 0.5 gives right.
  if (!IsSet(offset)) return FormatUnset();
  if (std::abs(offset) < kOnLineTolerance) return LoadResourceString(kOnLine);
  return LoadResourceString(offset < 0 ? kLeft : kRight);
}

QString FormatCubicMetres(double volume, TextForm form) {
  return FormatNumber(volume, GetFormatSettings().m_volume, form);
}

/// A metre job's yard is that of the US survey foot.
QString FormatCubicYards(double volume, TextForm form) {
  // In metres. With a foot of 0.3048 m the yard is 0.9144 m, so 100 cubic metres become about
  // 130.8 cubic yards.
  const double yard = kFeetPerYard * (IsFeetJob() ? MetresPerUnit(GetJobUnits().distance) : kMetresPerUsSurveyFoot);
  // FormatCubicMetres converts nothing and only applies the volume format, so it serves for yards
  // as well once the volume is divided.
  return FormatCubicMetres(IsSet(volume) ? volume / std::pow(yard, 3) : kUnset, form);
}

}  // namespace

ResultLabel::ResultLabel(TextId text) : QString(LoadResourceString(text)) {}

void ResultLines::AddLine(const ResultLabel& label, const QString& value, const QString& unit) {
  // Only collects. A line that is added directly, and not through AddValue, is not offered as a
  // past result unless its caller also calls Remember.
  m_cache.push_back({label, value, unit});
}

void ResultLines::Remember(const QString& label, const QString& value, const QString& unit) const {
  if (m_recordPastResults) GetPastResults().Add(label, value, unit);
}

void ResultLines::AddValue(const QString& label, const Formatter& format, double value, const QString& unit) {
  AddLine(label, format(value, {}), unit);
  Remember(label, format(value, kEditForm), unit);
}

void ResultLines::AddContinuation(const QString& label, const Formatter& format, double value, const QString& unit) {
  AddLine({}, format(value, {}), unit);
  Remember(label, format(value, kEditForm), unit);
}

void ResultLines::AddDistanceLine(const ResultLabel& label, double distance) {
  AddValue(label, FormatDistance, distance, GetDistanceUnitName());
}

void ResultLines::AddPrefixedDistanceLine(const ResultLabel& label, double distance, const QString& prefix) {
  AddDistanceLine(prefix + ' ' + label, distance);
}

void ResultLines::AddConvertedDistanceLine(const ResultLabel& label, double elevation) {
  AddValue(label, FormatElevation, elevation, GetDistanceUnitName());
}

void ResultLines::AddStationLine(const ResultLabel& label, double station) {
  AddValue(label, FormatStation, station, GetDistanceUnitName());
}

void ResultLines::AddStationWithZoneLine(const ResultLabel& label, double station, const RoadInForce* road) {
  // The lambda holds the borrowed road, but it is used up before this method returns, so the road
  // need only outlive the call.
  const auto format = [road](double metres, TextForm form) { return FormatStationWithZone(road, metres, form); };
  AddValue(label, format, station, GetDistanceUnitName());
}

void ResultLines::AddAngleLine(const ResultLabel& label, double angle) {
  AddValue(label, FormatAngleDefault, angle, AngleUnitName());
}

void ResultLines::AddAngleLine2(const ResultLabel& label, double angle) {
  const auto format = [](double value, TextForm form) { return FormatSignedAngle(value, kSettingsDecimals, form); };
  AddValue(label, format, angle, AngleUnitName());
}

void ResultLines::AddPercentLine(const ResultLabel& label, double ratio) {
  // The percent sign is the unit of the line, so it is taken out of the text, in the shown and in
  // the remembered form alike.
  const auto format = [](double value, TextForm form) { return FormatPercent(value, form).remove('%'); };
  AddValue(label, format, ratio, "%");
}

void ResultLines::AddNamedObjectLine(const ResultLabel& label, const CPointRecord* point) {
  // Without a point the label still gets its line, with an empty value.
  AddLine(label, point ? point->GetName() : QString());
}

// An offset of -2.5 is shown as 2.5 with the left side below it, and remembered as 2.5 alone:
// neither the side nor the unit goes into the past results.
void ResultLines::AddSignedDistanceLine(const ResultLabel& label, double distance, bool withSide) {
  // The unset marker bypasses std::abs, so that it is still recognised as unset below.
  const double size = IsSet(distance) ? std::abs(distance) : kUnset;
  AddLine(label, FormatDistance(size), GetDistanceUnitName());
  if (withSide) AddLine(kSide, SideName(distance));
  // An unset offset is remembered empty, as every unset value is, so that no "---" is ever taken back into a field.
  Remember(label, IsSet(size) ? FormatDistance(size, kEditForm) : QString(), {});
}

void ResultLines::AddDirectionLineWithSecondLabel(const ResultLabel& label, double direction,
                                                  const ResultLabel& secondLabel) {
  const bool bearingFirst = PrefersBearings(GetGroundValues());
  AddValue(label, bearingFirst ? FormatBearing : FormatAzimuth, direction, AngleUnitName());
  // Both forms go through AddValue, so the second is remembered too, under its label with the
  // parentheses.
  AddValue(Parenthesised(secondLabel), bearingFirst ? FormatAzimuth : FormatBearing, direction, AngleUnitName());
}

void ResultLines::AddDirectionLine(const ResultLabel& azimuthLabel, const ResultLabel& bearingLabel, double direction) {
  // Must be the same test as in AddDirectionLineWithSecondLabel, which chooses the formatters by
  // it. If the two differed, a bearing would stand beside the azimuth label.
  const bool bearingFirst = PrefersBearings(GetGroundValues());
  AddDirectionLineWithSecondLabel(bearingFirst ? bearingLabel : azimuthLabel, direction,
                                  bearingFirst ? azimuthLabel : bearingLabel);
}

void ResultLines::AddAzimuthBearingLines(double direction) {
  AddDirectionLine(kAzimuth, kBearing, direction);
}

void ResultLines::AddAreaLines(const ResultLabel& label, double area) {
  AddValue(label, FormatSmallArea, area, GetSmallAreaUnitName());
  AddContinuation(label, FormatLargeArea, area, GetLargeAreaUnitName());
}

void ResultLines::AddVolumeLines(const ResultLabel& label, double volume) {
  AddValue(label, FormatVolume, volume, GetJobVolumeUnitName());
  // Only a job in feet gets the second line; in a metre job the volume has one line.
  if (IsFeetJob()) AddContinuation(label, FormatVolumeCubicYards, volume, GetLargeVolumeUnitName());
}

void ResultLines::AddCubicMetresAndYardsLines(const ResultLabel& label, double volume) {
  // Each formatter is paired with its unit name, so the swap for a job in feet moves both
  // together. Both units are shown in either kind of job; only the first line carries the label.
  std::pair first(&FormatCubicMetres, kCubicMetres);
  std::pair second(&FormatCubicYards, kCubicYards);
  if (IsFeetJob()) std::swap(first, second);
  AddValue(label, first.first, volume, LoadResourceString(first.second));
  AddContinuation(label, second.first, volume, LoadResourceString(second.second));
}

void ResultLines::AddGeodeticPositionLines(const QString& prefix, const CLocation& position) {
  const auto latitude = [](double value, TextForm form) { return FormatLatitude(value, kGeodeticDecimals, form); };
  const auto longitude = [](double value, TextForm form) { return FormatLongitude(value, kGeodeticDecimals, form); };
  // In a geodetic position x is the latitude and y the longitude, both in radians, and z is the
  // height in metres. The prefix is put before the names as it is, with no blank added between
  // them.
  AddValue(prefix + LoadResourceString(kLatitude), latitude, position.x, {});
  AddValue(prefix + LoadResourceString(kLongitude), longitude, position.y, {});
  AddConvertedDistanceLine(prefix + LoadResourceString(kHeight), position.z);
}

}  // namespace corvane
