#pragma once

#include <optional>
#include <span>

#include "rtk/datalink/data_modem.h"

// The catalogue of the data links: for each type, the options its link offers, its default serial settings and the
// answers by which the library tells the links apart. Every link class is the family's class with its catalogue row.
namespace rtk {

/// How a link answers whether it supports an option.
enum class FeatureSupport {
  /// It has a value for the option.
  Table,
  /// It supports none.
  None,
  /// Those of its own list.
  Own,
};

struct CatalogueRow {
  int type;
  /// The options in display order; unset keeps those of the family's class.
  std::optional<std::span<const enumRtkDataModemFeature>> features;
  /// Unset leaves the caller's values as they are.
  std::optional<ModemPortSettings> defaultPort;
  /// The receiver offers the link's own settings dialog.
  bool hasSettings = false;
  bool casterClient = false;
  /// The library can pass the corrections through to the receiver itself.
  bool correctionPiping = false;
  FeatureSupport support = FeatureSupport::Table;
  /// False for links that take an option's text and keep nothing.
  bool keepsTexts = true;
};

/// The setups that a link serves, one bit a setup type, as a receiver answers them for its links.
namespace modem_usage {
constexpr unsigned kBase = 0x1;
constexpr unsigned kRover = 0x2;
/// A rover of a network; also what marks a link as a network link.
constexpr unsigned kNetworkRover = 0x4;
/// A base that sends to a caster or serves on its own address.
constexpr unsigned kNetworkBase = 0x8;
/// A rover of a correction service, for a link that serves no network rover.
constexpr unsigned kCorrectionService = 0x40;
}  // namespace modem_usage

/// The setups that a link of this type serves, whichever receiver holds it; 0 for a type that names no link.
[[nodiscard]] unsigned ModemUsage(int type);

/// The row of a type that names a link; none for the others.
[[nodiscard]] const CatalogueRow* FindCatalogueRow(int type);
/// Every row, by type.
[[nodiscard]] std::span<const CatalogueRow> DataModemCatalogue();

/// A link class of the catalogue: the family's class `Base` with the row of `Type`.
template <class Base, int Type>
class CatalogueModem : public Base {
 public:
  static constexpr int kType = Type;

  explicit CatalogueModem(CRtkReceiver* receiver = nullptr) : Base(receiver) {
    if (Row().features) this->SetFeatureList(*Row().features);
  }

  [[nodiscard]] int GetModemType() const override { return Type; }
  void GetDefaultPortSettings(int& baudRate, int& parity) const override {
    if (!Row().defaultPort) return;
    baudRate = Row().defaultPort->baudRate;
    parity = Row().defaultPort->parity;
  }
  [[nodiscard]] bool HasModemSettings() const override { return Row().hasSettings; }
  [[nodiscard]] rtkReceiverError CheckNtripSupport() const override {
    return Row().casterClient ? rtkReceiverError::Ok : rtkReceiverError::NotSupported;
  }
  [[nodiscard]] rtkReceiverError CheckCorrectionPiping() const override {
    return Row().correctionPiping ? rtkReceiverError::Ok : rtkReceiverError::NotSupported;
  }
  [[nodiscard]] bool SupportsFeature(enumRtkDataModemFeature feature) const override {
    switch (Row().support) {
      case FeatureSupport::Table:
        return this->GetParams().Has(feature);
      case FeatureSupport::None:
        return false;
      case FeatureSupport::Own:
        return Base::SupportsFeature(feature);
    }
    return false;
  }
  rtkReceiverError SetFeatureText(enumRtkDataModemFeature feature, const QString& text) override {
    if (!Row().keepsTexts) return rtkReceiverError::Ok;
    return Base::SetFeatureText(feature, text);
  }

 private:
  static const CatalogueRow& Row() {
    static const CatalogueRow& row = *FindCatalogueRow(Type);
    return row;
  }
};

}  // namespace rtk
