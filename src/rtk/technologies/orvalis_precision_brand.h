#pragma once

#include <array>
#include <functional>
#include <memory>

#include "rtk/technologies/rtk_brand.h"

namespace rtk {

/// Makes the technology of one board model.
using TechnologyFactory = std::function<std::unique_ptr<CRtkTechnology>()>;

/// Makes a board model's technology known to the maker's brand; a model joined again is replaced. Each board family
/// joins its models from its registration function.
void JoinTechnology(TechnologyModel model, TechnologyFactory factory);
/// Forgets a board model's technology; receivers made afterwards have none for it.
void LeaveTechnology(TechnologyModel model);
/// Joins every board family that the library has.
void JoinBoardFamilies();

/// The receivers of the maker's own brand: the brand's name, its table of eleven models, the technology that each
/// model and each identified board needs, and how each model's link is opened. A model whose family has not joined
/// has no technology, and the receiver answers NoReceiver until one does.
class COrvalisPrecisionBrand : public CRtkBrand {
 public:
  static constexpr int kBrand = 9;
  static constexpr int kModelCount = 11;
  /// The models in the order the surveyor picks them, the Markon 200/220 left out.
  static constexpr std::array kOfferedOrder{9, 10, 2, 8, 5, 7, 4, 6, 1, 0};

  /// An invalid model index leaves the receiver without brand, model or technology.
  COrvalisPrecisionBrand(const QString& name, int model);
  explicit COrvalisPrecisionBrand(const QString& name) : COrvalisPrecisionBrand(name, 0) {}

  [[nodiscard]] QString GetInstBrandName() const override;
  /// "Not available" for an index outside the table.
  [[nodiscard]] QString GetInstModelName() const override;
  [[nodiscard]] QString GetShortModelName(int model) const override;
  /// The models in the order of `kOfferedOrder`.
  void FillModelCombo(framework::CCustomComboBox& box) const override;
  [[nodiscard]] bool IsValidModel(int model) const override { return model >= 0 && model < kModelCount; }
  rtkReceiverError SetModelByName(const QString& name) override;
  /// Makes the row's technology unless the receiver already has the model and a technology.
  void SetModel(int model) override;

  /// NotSupported for a model whose board this library cannot talk to, which the surveyor is told unless quiet.
  rtkReceiverError OpenDataCollectorPort(bool quiet) override;

 protected:
  [[nodiscard]] std::unique_ptr<CRtkTechnology> CreateTechnologyForModel(TechnologyModel model) const override;
  [[nodiscard]] int ModelIndexOf(TechnologyModel model) const override;
};

}  // namespace rtk
