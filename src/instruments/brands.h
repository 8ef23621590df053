#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QString>

namespace instruments {

class CInstrument;

using DriverFactory = std::function<std::unique_ptr<CInstrument>(int brand, const QString& name)>;
using DriverTable = std::map<int, DriverFactory>;

/// The factory of a driver whose constructor takes the brand id and the instrument's name.
template <class Driver>
std::unique_ptr<CInstrument> MakeDriver(int brand, const QString& name) {
  return std::make_unique<Driver>(brand, name);
}

/// The drivers that are part of the library, by brand id.
DriverTable BuiltInDrivers();

/// Seven brand ids are one brand to the surveyor, in which the model number chooses the id and so the driver.
inline constexpr auto kFamilyBrandName = "Orvalis Precision";
[[nodiscard]] bool IsFamilyBrand(int brand);

/// The brand id whose driver serves the model; nothing for a model number that the family does not have.
[[nodiscard]] std::optional<int> DriverBrand(int brand, int model);

/// The drivers, and one prototype of each that is asked for names and capabilities and never opens a port.
class BrandCatalogue {
 public:
  BrandCatalogue();
  ~BrandCatalogue();

  /// Adds or replaces a driver; an empty factory removes it. Returns the factory that it had before.
  DriverFactory SetDriver(int brand, DriverFactory factory);

  /// Null for a brand without a driver.
  [[nodiscard]] CInstrument* Prototype(int brand);
  void DeletePrototypes();

  /// Null when there is no driver for the brand and model.
  [[nodiscard]] std::unique_ptr<CInstrument> CreateInstrument(int brand, int model, const QString& name) const;

 private:
  DriverTable m_drivers;
  std::map<int, std::unique_ptr<CInstrument>> m_prototypes;
};

}  // namespace instruments
