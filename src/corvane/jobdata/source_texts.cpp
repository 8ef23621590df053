/*
 * Turns codes from job records into display texts: a constant table gives a resource id, and the
 * string is loaded on each call. Classifications and survey methods go through TextOf, which falls
 * back to the unknown text. GetRecordTypeName searches a table of its own and returns an empty
 * text for a type without a name.
 */
#include "corvane/jobdata/source_texts.h"

#include <algorithm>

#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

struct TypeName {
  RecordType type;
  TextId text;
};

// GetRecordTypeName walks the whole table, so a new row is enough to name another type.
constexpr TypeName kTypeNames[] = {
    {RecordType::KeyinPoint, TextId{6501}},
    {RecordType::ConventionalObservation, TextId{6502}},
    {RecordType::ConventionalOffsetDist, TextId{6557}},
    {RecordType::ConventionalOffsetAngle, TextId{6556}},
    {RecordType::PointInDirection, TextId{3433}},
    {RecordType::RemoteElevation, TextId{3140}},
    {RecordType::LevelingReduced, TextId{5423}},
    {RecordType::VerticalKeyinPoint, TextId{7290}},
    {RecordType::ConventionalDualPrismOffset, TextId{4484}},
    {RecordType::StationSetup, TextId{1329}},
    {RecordType::GpsObservation, TextId{6608}},
    {RecordType::GpsObservationCoordinate, TextId{6607}},
};

constexpr TextId kUnknown{3585};
constexpr TextId kNormal{6496};
constexpr TextId kAutonomous{6532};
constexpr TextId kHorizontalAngleOffset{4119};
constexpr TextId kVerticalAngleOffset{4120};

// Normal and FromBase share a text, so a text cannot be turned back into its code.
constexpr std::pair<PointClassification, TextId> kKeyinTexts[] = {
    {PointClassification::Control, TextId{1250}},         {PointClassification::Averaged, TextId{6572}},
    {PointClassification::NetworkAdjusted, TextId{6495}}, {PointClassification::Normal, kNormal},
    {PointClassification::Construction, TextId{6497}},    {PointClassification::FromBase, kNormal},
};

constexpr std::pair<ObservationClassification, TextId> kObservationTexts[] = {
    {ObservationClassification::MeanTurnedAngle, TextId{6498}}, {ObservationClassification::Normal, kNormal},
    {ObservationClassification::Stakeout, TextId{6499}},        {ObservationClassification::Check, TextId{2850}},
    {ObservationClassification::MeanOfTwoEnds, TextId{2232}},
};

constexpr std::pair<GnssSurveyMethod, TextId> kSurveyMethodTexts[] = {
    {GnssSurveyMethod::Autonomous, kAutonomous},     {GnssSurveyMethod::Float, TextId{6528}},
    {GnssSurveyMethod::Fixed, TextId{6527}},         {GnssSurveyMethod::Code, TextId{6530}},
    {GnssSurveyMethod::NetworkFloat, TextId{6529}},  {GnssSurveyMethod::NetworkFixed, TextId{6526}},
    {GnssSurveyMethod::AutonomousBase, kAutonomous}, {GnssSurveyMethod::Nvq, TextId{3420}},
};

// The table is taken by reference to an array, so its size is deduced and rows can be added
// without a count to keep. The code's type is deduced from both arguments, so a table for another
// enumeration does not compile.
template <typename Code, std::size_t Size>
QString TextOf(Code code, const std::pair<Code, TextId> (&texts)[Size]) {
  const auto* row = std::ranges::find(texts, code, &std::pair<Code, TextId>::first);
  return LoadResourceString(row == std::end(texts) ? kUnknown : row->second);
}

}  // namespace

QString GetKeyinClassificationText(const CSurveyFileRecordKeyinPoint* keyin) {
  return keyin ? TextOf(keyin->m_classification, kKeyinTexts) : QString();
}

QString GetObservationClassificationText(const CSurveyFileRecordConventionalObservation* observation) {
  return observation ? TextOf(observation->m_classification, kObservationTexts) : QString();
}

QString GetAngleOffsetKindText(const CSurveyFileRecordConventionalOffsetAngle* offset) {
  if (!offset) return {};
  // The angle that is missing decides the kind, and the zenith angle is tested first. With only a
  // zenith angle the text is the vertical one; with neither angle it is the horizontal one.
  if (!IsSet(offset->m_OffsetZenithAngle)) return LoadResourceString(kHorizontalAngleOffset);
  if (!IsSet(offset->m_OffsetHorizAngle)) return LoadResourceString(kVerticalAngleOffset);
  return {};
}

QString GetSurveyMethodText(GnssSurveyMethod method) {
  return TextOf(method, kSurveyMethodTexts);
}

QString GetRecordTypeName(RecordType type) {
  for (const auto& [known, text] : kTypeNames) {
    if (known == type) return LoadResourceString(text);
  }
  // These two types share one name and are matched here instead of in the table.
  if (type == RecordType::GpsOffset || type == RecordType::GpsDistDistOffset) return LoadResourceString(TextId{1925});
  return {};
}

}  // namespace corvane
