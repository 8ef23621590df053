#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QString>

#include "rtk/receiver_error.h"

namespace rtk {

/// The options of a data link, by id, in the order the settings screens show them.
enum class enumRtkDataModemFeature {
  RadioProtocol = 0,
  Channel = 1,
  Sensitivity = 2,
  RadioMode = 5,
  DialUpConnection = 6,
  ServerAddress = 7,
  ServerPort = 8,
  CasterUser = 33,
  CasterPassword = 34,
};

/// The values of a link's options: a number and a text for each.
class CRtkDataModemParams {
 public:
  struct Value {
    int number = 0;
    QString text;
  };

  [[nodiscard]] bool Has(enumRtkDataModemFeature feature) const { return m_values.contains(feature); }
  [[nodiscard]] Value Get(enumRtkDataModemFeature feature) const;
  void Set(enumRtkDataModemFeature feature, const Value& value) { m_values[feature] = value; }

 private:
  std::map<enumRtkDataModemFeature, Value> m_values;
};

/// The device over which a receiver sends or receives corrections. Each type of link derives from it; the receiver
/// owns its current one.
class CRtkDataModem {
 public:
  virtual ~CRtkDataModem() = default;

  [[nodiscard]] virtual int GetModemType() const = 0;
  [[nodiscard]] virtual bool SupportsFeature(enumRtkDataModemFeature feature) const;
  [[nodiscard]] const std::vector<enumRtkDataModemFeature>& Features() const { return m_features; }
  [[nodiscard]] virtual QString GetFeatureText(enumRtkDataModemFeature feature) const;
  virtual rtkReceiverError SetFeatureText(enumRtkDataModemFeature feature, const QString& text);
  [[nodiscard]] virtual int GetFeatureChoice(enumRtkDataModemFeature feature) const;
  virtual rtkReceiverError SetFeatureChoice(enumRtkDataModemFeature feature, int value);
  /// Baud rate and parity; -1 in both when any will do.
  virtual void GetDefaultPortSettings(int& baudRate, int& parity) const;
  [[nodiscard]] virtual bool IsCellModem() const { return false; }
  [[nodiscard]] virtual bool IsNetworkLink() const { return false; }
  [[nodiscard]] virtual bool HasModemSettings() const { return false; }

 protected:
  std::vector<enumRtkDataModemFeature> m_features;
  CRtkDataModemParams m_params;
};

/// A device that the library does not control, such as a radio set up by hand: it has no options, and any serial
/// settings do.
class CGenericModem : public CRtkDataModem {
 public:
  static constexpr int kType = 0;

  [[nodiscard]] int GetModemType() const override { return kType; }
  [[nodiscard]] bool SupportsFeature(enumRtkDataModemFeature /*feature*/) const override { return false; }
  rtkReceiverError SetFeatureText(enumRtkDataModemFeature /*feature*/, const QString& /*text*/) override {
    return rtkReceiverError::Ok;
  }
};

/// The link of a type; none for a type that is not built.
[[nodiscard]] std::unique_ptr<CRtkDataModem> CreateDataModem(int type);

}  // namespace rtk
