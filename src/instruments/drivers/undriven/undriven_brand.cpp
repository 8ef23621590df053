/*
 * Stands in for instruments whose brand has no driver: it names the brand, restores the stored
 * type and refuses connections and measurements. The brand number picks the name from a small
 * table and decides, through IsFamilyBrand, whether the model names are the family's or one
 * placeholder text.
 */
#include "instruments/drivers/undriven/undriven_brand.h"

#include <array>
#include <utility>

#include "framework/text/resource_strings.h"
#include "instruments/brands.h"
#include "instruments/codes.h"
#include "instruments/drivers/aspect/aspect_common.h"
#include "instruments/stored_settings.h"

namespace instruments {
namespace {

constexpr TextId kNotDriven{9005};
constexpr TextId kNoDriver{9006};

constexpr std::array<std::pair<int, const char*>, 6> kBrandNames{{
    {brand::kMorwickDirectConnect, "Morwick Direct Connect"},
    {brand::kMorwickLegacy, "Morwick (Legacy Models)"},
    {brand::kTopconLegacy, "Topcon (Legacy Models)"},
    {brand::kOrvalis, kFamilyBrandName},
    {brand::kMorwickMSeries, "Morwick M Series"},
    {brand::kTopcon, "Topcon"},
}};

/// The family's model that stands here carries the family's model names, as each of its drivers does.
QStringList ModelNamesOf(int brand) {
  return IsFamilyBrand(brand) ? AspectModelNames() : QStringList{LoadResourceString(kNoDriver)};
}

}  // namespace

CUndrivenBrand::CUndrivenBrand(int brand, const QString& name) : CInstrument(brand, name, ModelNamesOf(brand)) {}

QString CUndrivenBrand::BrandName(int brand) {
  for (const auto& [id, text] : kBrandNames) {
    if (id == brand) return text;
  }
  return {};
}

QString CUndrivenBrand::GetInstModelName() const {
  // Outside the family the list of models has a single entry, so a stored model number such as 3
  // has no name there; the placeholder is returned whatever the number.
  return IsFamilyBrand(GetInstBrand()) ? CInstrument::GetInstModelName() : LoadResourceString(kNoDriver);
}

// A stored Level stays a level, while a missing entry or a value outside the three known types
// gives TotalStation.
void CUndrivenBrand::SelectModel(int model) {
  SetInstModel(model);
  const InstType stored = Section().GetChoice(header_key::kType, InstType::TotalStation);
  const bool known =
      stored == InstType::TotalStation || stored == InstType::LaserRangefinder || stored == InstType::Level;
  SetType(known ? stored : InstType::TotalStation);
}

// The text is set along with AnnouncedByDriver, and the constant false lets callers return this
// call directly as their own failure.
bool CUndrivenBrand::Refuse() {
  SetInstErrorText(FormatResourceStringValue(kNotDriven, GetInstBrandName()));
  SetLastError(InstError::AnnouncedByDriver);
  return false;
}

}  // namespace instruments
