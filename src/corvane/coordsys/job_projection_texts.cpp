/*
 * Puts the engine's coordinate system into words from the string resources. The description
 * follows the horizontal mode first, then the kind of record, the use of ground coordinates and
 * the presence of a horizontal adjustment, with the record flag choosing between two wordings of a
 * calibrated system. Combinations that have no text give an empty string.
 */
#include "corvane/coordsys/job_projection.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kProjectionPrefix{4823};
constexpr TextId kCalibrationPrefix{7059};
constexpr TextId kHeading{2253};
constexpr TextId kLocalizationWord{1681};
constexpr TextId kProjectionWord{4764};

constexpr TextId kLocalizationMode{3761};
constexpr TextId kMapProjectionMode{2548};
constexpr TextId kGeoidOrCalibrationMode{1472};
constexpr TextId kEllipsoidHeightsMode{1274};
constexpr TextId kBothModes{3490};

// The coordinate system in force, as the screens describe it.
constexpr TextId kNoMapProjection{17035};
constexpr TextId kGroundSiteCalibrated{17024};
constexpr TextId kGroundSiteCalibratedFlagged{17217};
constexpr TextId kGroundSite{17023};
constexpr TextId kZoneWithoutCalibration{17036};
constexpr TextId kCalibratedSite{17021};
constexpr TextId kCalibratedSiteFlagged{17219};
constexpr TextId kBroadcastDatumReceived{4585};
constexpr TextId kBroadcastDatumAwaited{4558};
constexpr TextId kLocalizationCalibrated{17032};
constexpr TextId kLocalizationCalibratedFlagged{17215};
constexpr TextId kLocalizationOnly{17033};
constexpr TextId kNoLocalization{17034};

// The numbers leave this file as the plain int returned by GetVerticalHint, so they have to stay
// as they are; 2 is not used.
enum class VerticalHint { EllipsoidHeights = 0, Geoid = 1, NoGeoid = 3 };

// Works on its own copy of the word. The test for an empty word keeps the first character from
// being accessed when there is none.
QString Capitalised(QString word, bool capitalised) {
  if (capitalised && !word.isEmpty()) word[0] = word[0].toUpper();
  return word;
}

}  // namespace

// A word that is not empty ends in a space, ready to stand before another text. A ready
// transformer gives a word only if the record is flagged; one that is active but not ready gives
// the calibration word.
QString CHvnProjection::GetStatusWord() {
  if (IsTransformerReady()) return GetRecordFlag() ? LoadResourceString(kProjectionPrefix) + ' ' : QString();
  return HasActiveTransformer() ? LoadResourceString(kCalibrationPrefix) + ' ' : QString();
}

QString CHvnProjection::GetHeadingText() {
  return LoadResourceString(kHeading);
}

QString CHvnProjection::GetLocalizationWord(bool capitalised) {
  return Capitalised(LoadResourceString(kLocalizationWord), capitalised);
}

QString CHvnProjection::GetProjectionWord(bool capitalised) {
  return Capitalised(LoadResourceString(kProjectionWord), capitalised);
}

QString CHvnProjection::DescribeCoordinateSystem() {
  const bool flagged = GetRecordFlag();
  if (GetHorizontalMode() == static_cast<int>(HorizontalProjectionMode::Localization)) {
    TextId text = kNoLocalization;
    if (HasLocalization()) {
      text = HasHorizontalAdjustment() ? (flagged ? kLocalizationCalibratedFlagged : kLocalizationCalibrated)
                                       : kLocalizationOnly;
    }
    // The localization texts have a place for the localization word and so must be formatted,
    // while the texts further down are loaded as they are.
    return FormatResourceStringValue(text, GetLocalizationWord(true));
  }
  if (GetHorizontalMode() != static_cast<int>(HorizontalProjectionMode::MapProjection)) return {};
  if (!HasRecord()) return LoadResourceString(kNoMapProjection);
  if (IsSiteRecord()) {
    const bool ground = UsesGroundCoordinates();
    // The case with both ground and adjustment has to be tested before ground alone, which would
    // otherwise hide it.
    if (ground && HasHorizontalAdjustment()) {
      return LoadResourceString(flagged ? kGroundSiteCalibratedFlagged : kGroundSiteCalibrated);
    }
    if (ground) return LoadResourceString(kGroundSite);
    // A site without a horizontal adjustment is described with the same text as a plain zone.
    if (!HasHorizontalAdjustment()) return LoadResourceString(kZoneWithoutCalibration);
    return LoadResourceString(flagged ? kCalibratedSiteFlagged : kCalibratedSite);
  }
  if (!GetRecord().IsZoneOrSite()) return {};
  if (!UsesRtdDatum()) return LoadResourceString(kZoneWithoutCalibration);
  return LoadResourceString(HasRtdFileName() ? kBroadcastDatumReceived : kBroadcastDatumAwaited);
}

// Describes the modes passed in, not those in force, so it can also serve for a setting that has
// not been applied. An unknown mode leaves its half empty and the combined text is still built.
QString CHvnProjection::DescribeCoordinateSetting(int horizontalMode, int verticalMode) {
  QString horizontal;
  if (horizontalMode == static_cast<int>(HorizontalProjectionMode::Localization)) {
    horizontal = LoadResourceString(kLocalizationMode);
  } else if (horizontalMode == static_cast<int>(HorizontalProjectionMode::MapProjection)) {
    horizontal = LoadResourceString(kMapProjectionMode);
  }
  QString vertical;
  if (verticalMode == static_cast<int>(VerticalProjectionMode::GeoidOrCalibration)) {
    vertical = FormatResourceStringValue(kGeoidOrCalibrationMode, GetLocalizationWord(true));
  } else if (verticalMode == static_cast<int>(VerticalProjectionMode::EllipsoidHeights)) {
    vertical = LoadResourceString(kEllipsoidHeightsMode);
  }
  return FormatResourceStringValue(kBothModes, horizontal, vertical);
}

// Ellipsoid heights are tested first, so a geoid is ignored in that mode. Otherwise a geoid name
// is enough, even when HasGeoid is false.
int CHvnProjection::GetVerticalHint() const {
  if (GetVerticalMode() == static_cast<int>(VerticalProjectionMode::EllipsoidHeights)) {
    return static_cast<int>(VerticalHint::EllipsoidHeights);
  }
  const bool geoid = HasGeoid() || HasGeoidName();
  return static_cast<int>(geoid ? VerticalHint::Geoid : VerticalHint::NoGeoid);
}

}  // namespace corvane
