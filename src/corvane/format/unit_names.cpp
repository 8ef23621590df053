/*
 * Picks the names of distance, area, volume and angle units from the text resources, mostly by the
 * units of the job. A table holds one text id per distance unit; NameOf tells all three units
 * apart, and MetresOrFeetNameOf only metres from feet. Names are loaded anew on each call, so a
 * change of the job's units shows at the next one.
 */
#include "corvane/format/unit_names.h"

#include "corvane/core/units.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

struct NamesByUnit {
  TextId metres;
  TextId internationalFeet;
  TextId usSurveyFeet;
};

constexpr NamesByUnit kSymbols{TextId{5737}, TextId{5738}, TextId{5739}};
// The third entry repeats the second and is never read, as MetresOrFeetNameOf uses only the first
// two. In kVolumes the repeated entry does count, because NameOf reads that table.
constexpr NamesByUnit kShortSymbols{TextId{3589}, TextId{3590}, TextId{3590}};
constexpr NamesByUnit kLabels{TextId{3588}, TextId{3547}, TextId{5739}};
constexpr NamesByUnit kFullNames{TextId{3682}, TextId{3565}, TextId{3553}};
constexpr NamesByUnit kSmallAreas{TextId{1119}, TextId{6091}, TextId{6092}};
constexpr NamesByUnit kLargeAreas{TextId{3571}, TextId{1113}, TextId{1113}};
constexpr NamesByUnit kSmallVolumes{TextId{5748}, TextId{6088}, TextId{6089}};
constexpr NamesByUnit kVolumes{TextId{5748}, TextId{5749}, TextId{5749}};
constexpr NamesByUnit kLargeVolumes{TextId{6090}, TextId{5749}, TextId{5749}};
constexpr TextId kDegrees{3541};
constexpr TextId kGrads{3543};

// The default argument is evaluated at each call, so it is the job's unit at that moment.
QString NameOf(const NamesByUnit& names, DistanceUnit unit = GetJobUnits().distance) {
  switch (unit) {
    case DistanceUnit::Metres:
      return LoadResourceString(names.metres);
    case DistanceUnit::InternationalFeet:
      return LoadResourceString(names.internationalFeet);
    case DistanceUnit::UsSurveyFeet:
      return LoadResourceString(names.usSurveyFeet);
  }
  // Reached by a unit code outside the three; the empty name then gets no blank from AsSuffix.
  return {};
}

/// For the names that tell only metres from feet: every code but that of metres is some foot.
QString MetresOrFeetNameOf(const NamesByUnit& names) {
  return LoadResourceString(GetJobUnits().distance == DistanceUnit::Metres ? names.metres : names.internationalFeet);
}

QString AsSuffix(const QString& name) {
  // The blank belongs to the suffix, so callers can append it straight to a number, and a missing
  // name leaves no trailing blank.
  return name.isEmpty() ? name : u' ' + name;
}

}  // namespace

QString GetDistanceUnitSymbol(DistanceUnit unit) {
  return NameOf(kSymbols, unit);
}

QString GetDistanceUnitSuffix() {
  return AsSuffix(NameOf(kSymbols));
}

QString GetShortDistanceUnitSuffix() {
  return AsSuffix(MetresOrFeetNameOf(kShortSymbols));
}

QString GetDistanceUnitName() {
  return NameOf(kLabels);
}

QString GetDistanceUnitNameFor(DistanceUnit unit) {
  return NameOf(kFullNames, unit);
}

QString GetSmallAreaUnitName() {
  return NameOf(kSmallAreas);
}

QString GetLargeAreaUnitName() {
  return MetresOrFeetNameOf(kLargeAreas);
}

QString GetJobVolumeUnitName() {
  return NameOf(kSmallVolumes);
}

QString GetVolumeUnitName() {
  return NameOf(kVolumes);
}

QString GetLargeVolumeUnitName() {
  return MetresOrFeetNameOf(kLargeVolumes);
}

QString GetAngleUnitName(bool leaveOutDegrees) {
  // `leaveOutDegrees` has no effect in a job in grads, whose unit is named either way.
  if (IsGradsJob()) return LoadResourceString(kGrads);
  return leaveOutDegrees ? QString() : LoadResourceString(kDegrees);
}

}  // namespace corvane
