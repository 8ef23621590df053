#include "instruments/brands.h"

#include <algorithm>
#include <array>
#include <utility>

#include "instruments/instrument.h"

namespace instruments {
namespace {

constexpr std::array kFamilyBrandByModel{brand::kOrvalis, brand::kAspect10, brand::kAspect4, brand::kMarlin,
                                         brand::kAspect6, brand::kAspect8,  brand::kAspect2};

}  // namespace

bool IsFamilyBrand(int brand) {
  return std::ranges::count(kFamilyBrandByModel, brand) > 0;
}

std::optional<int> DriverBrand(int brand, int model) {
  if (!IsFamilyBrand(brand)) return brand;
  if (model < 0 || model >= std::ssize(kFamilyBrandByModel)) return {};
  return kFamilyBrandByModel[model];
}

BrandCatalogue::BrandCatalogue() : m_drivers(BuiltInDrivers()) {}

BrandCatalogue::~BrandCatalogue() = default;

DriverFactory BrandCatalogue::SetDriver(int brand, DriverFactory factory) {
  m_prototypes.erase(brand);
  DriverFactory previous = std::exchange(m_drivers[brand], std::move(factory));
  if (!m_drivers[brand]) m_drivers.erase(brand);
  return previous;
}

CInstrument* BrandCatalogue::Prototype(int brand) {
  const auto driver = m_drivers.find(brand);
  if (driver == m_drivers.end()) return nullptr;

  std::unique_ptr<CInstrument>& prototype = m_prototypes[brand];
  if (!prototype) {
    prototype = driver->second(brand, {});
    prototype->SetUserAssignedName(prototype->GetInstBrandName());
  }
  return prototype.get();
}

void BrandCatalogue::DeletePrototypes() {
  m_prototypes.clear();
}

std::unique_ptr<CInstrument> BrandCatalogue::CreateInstrument(int brand, int model, const QString& name) const {
  const std::optional<int> driverBrand = DriverBrand(brand, model);
  const auto driver = driverBrand ? m_drivers.find(*driverBrand) : m_drivers.end();
  return driver == m_drivers.end() ? nullptr : driver->second(*driverBrand, name);
}

}  // namespace instruments
