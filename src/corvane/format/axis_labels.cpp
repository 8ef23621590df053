/*
 * Chooses label texts by the way the job's grid grows. The label getters hand two text ids to one
 * helper, which tests the job's orientation at each call and loads one of them, so a label fetched
 * earlier does not follow a later change of job. The note of coordinate differences takes its text
 * from a table instead, because there the surveyor's display order counts as well.
 */
#include "corvane/format/axis_labels.h"

#include <array>

#include "corvane/core/job_context.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

// One row per display order. The labels stand in the text and the values are filled in by the
// flag, so ids and flag must change together.
struct DifferenceTexts {
  TextId northEastGrid;
  TextId southWestGrid;
  bool isNorthFirst;
};

/// By CoordinateDisplayOrder.
constexpr std::array<DifferenceTexts, 4> kDifferenceTexts{{
    {TextId{5967}, TextId{6009}, true},
    {TextId{5968}, TextId{6010}, false},
    {TextId{5969}, TextId{5970}, false},
    {TextId{5970}, TextId{5969}, true},
}};

// The first id serves a grid that is not reversed, the second one that is; exchanging them at a
// call flips that label on every job.
QString Label(TextId normal, TextId reversed, const char* separator = "") {
  return LoadResourceString(IsGridReversed() ? reversed : normal) + separator;
}

}  // namespace

// Both axes must be turned: a grid that grows south but east keeps the normal labels. The half
// turn that angles and compass readings add on this test fits only a grid with both axes reversed.
bool IsGridReversed() {
  const GridOrientation orientation = GetJobOrientation();
  return orientation.growsSouth && orientation.growsWest;
}

bool AzimuthSettingConflicts(bool southAzimuth) {
  const GridOrientation orientation = GetJobOrientation();
  return orientation.fixedByProjection && southAzimuth != orientation.southAzimuth;
}

// Under a projection that grows only one of the two ways, choosing south-west conflicts and
// declining it does not.
bool GridOrientationSettingConflicts(bool southWest) {
  return GetJobOrientation().fixedByProjection && southWest != IsGridReversed();
}

QString GetNorthAxisName(bool withSeparator) {
  return Label(TextId{5885}, TextId{1386}, withSeparator ? ": " : "");
}

QString GetEastAxisName(bool withSeparator) {
  return Label(TextId{5886}, TextId{1746}, withSeparator ? ": " : "");
}

// Shares its two ids with the second name in opposite order, so the pair 5784, 5783 becomes 5783,
// 5784 on a reversed grid.
QString GetFirstCoordinateName(bool withSeparator) {
  return Label(TextId{5784}, TextId{5783}, withSeparator ? ": " : "");
}

QString GetSecondCoordinateName(bool withSeparator) {
  return Label(TextId{5783}, TextId{5784}, withSeparator ? ": " : "");
}

QString GetNorthOffsetName(bool withSeparator) {
  return Label(TextId{5855}, TextId{5857}, withSeparator ? ":" : "");
}

QString GetEastOffsetName(bool withSeparator) {
  return Label(TextId{5856}, TextId{5858}, withSeparator ? ":" : "");
}

QString GetNorthingLabel(bool withSeparator) {
  return Label(TextId{5786}, TextId{1984}, withSeparator ? ":" : "");
}

QString GetEastingLabel(bool withSeparator) {
  return Label(TextId{5787}, TextId{2262}, withSeparator ? ":" : "");
}

// The reversal happens here, so a caller that picks a label by the sign of the difference must not
// flip it again.
QString GetNorthwardLabel() {
  return Label(TextId{5845}, TextId{5846});
}
QString GetSouthwardLabel() {
  return Label(TextId{5846}, TextId{5845});
}
QString GetEastwardLabel() {
  return Label(TextId{5847}, TextId{5848});
}
QString GetWestwardLabel() {
  return Label(TextId{5848}, TextId{5847});
}

QString GetResultNorthLabel() {
  return Label(TextId{5779}, TextId{1873});
}
QString GetResultEastLabel() {
  return Label(TextId{5780}, TextId{1955});
}
QString GetResultFirstCoordinateLabel() {
  return Label(TextId{5764}, TextId{5765});
}
QString GetResultSecondCoordinateLabel() {
  return Label(TextId{5765}, TextId{5764});
}

QString GetGnssNorthLabel() {
  return Label(TextId{5849}, TextId{2332});
}
QString GetGnssEastLabel() {
  return Label(TextId{5850}, TextId{6022});
}

QString GetCalibrationNorthLabel() {
  return Label(TextId{5934}, TextId{6031});
}
QString GetCalibrationEastLabel() {
  return Label(TextId{5935}, TextId{6032});
}
QString GetCalibrationFirstLabel() {
  return Label(TextId{5873}, TextId{5874});
}
QString GetCalibrationSecondLabel() {
  return Label(TextId{5874}, TextId{5873});
}
QString GetCalibrationNorthShiftLabel() {
  return Label(TextId{5876}, TextId{6033});
}
QString GetCalibrationEastShiftLabel() {
  return Label(TextId{5877}, TextId{6034});
}

QString GetProjectionNorthLabel() {
  return Label(TextId{5866}, TextId{6027});
}
QString GetProjectionEastLabel() {
  return Label(TextId{5868}, TextId{6028});
}
QString GetProjectionFirstLabel() {
  return Label(TextId{5867}, TextId{5869});
}
QString GetProjectionSecondLabel() {
  return Label(TextId{5869}, TextId{5867});
}

QString GetResectionNorthLabel() {
  return Label(TextId{4140}, TextId{7534});
}
QString GetResectionEastLabel() {
  return Label(TextId{4141}, TextId{7535});
}
QString GetResectionFirstLabel() {
  return Label(TextId{7533}, TextId{4142});
}
QString GetResectionSecondLabel() {
  return Label(TextId{4142}, TextId{7533});
}

QString GetAlternateNorthLabel() {
  return Label(TextId{5956}, TextId{6043});
}
QString GetAlternateEastLabel() {
  return Label(TextId{5957}, TextId{6044});
}
QString GetAlternateFirstLabel() {
  return Label(TextId{5959}, TextId{5958});
}
QString GetAlternateSecondLabel() {
  return Label(TextId{5958}, TextId{5959});
}

// The same ids as kNorthSouth, so a change to these texts also shows in latitudes.
QString GetObservationNorthLabel() {
  return Label(TextId{5887}, TextId{5888});
}
QString GetObservationEastLabel() {
  return Label(TextId{5889}, TextId{5890});
}
QString GetFirstCoordinateNamePlain() {
  return Label(TextId{5784}, TextId{5783});
}
QString GetSecondCoordinateNamePlain() {
  return Label(TextId{5783}, TextId{5784});
}

QString FormatCoordinateDifferences(const CLocation& differences) {
  const auto order = static_cast<std::size_t>(GetCoordinateDisplayOrder());
  // An order outside the table falls back to the first row; a negative one becomes huge in the
  // cast and does so too.
  const DifferenceTexts& texts = kDifferenceTexts[order < kDifferenceTexts.size() ? order : 0];
  const QString north = FormatDistance(differences.y);
  const QString east = FormatDistance(differences.x);
  // Reversal changes the text but neither the signs nor the places of the values: order 2 puts
  // east first, with text 5969 or, reversed, 5970.
  return FormatResourceStringValue(IsGridReversed() ? texts.southWestGrid : texts.northEastGrid,
                                   texts.isNorthFirst ? north : east, texts.isNorthFirst ? east : north,
                                   FormatVerticalDistance(differences.z));
}

}  // namespace corvane
