#pragma once

#include <QString>

#include "rtk/receiver/rtk_receiver.h"

// The receivers of the brands that the program has no driver for: a surveyor's registration of one is kept, with its
// settings, its link and its antenna, so that nothing of it is lost, while every operation that would talk to the
// receiver answers that it cannot.
namespace rtk {

/// A registered receiver that the program keeps without driving it.
class CKeptReceiver : public CRtkReceiver {
 public:
  CKeptReceiver(const QString& name, int brand, QString brandName);

  [[nodiscard]] QString GetInstBrandName() const override { return m_brandName; }
  [[nodiscard]] QString GetInstModelName() const override;
  [[nodiscard]] bool CanBeDriven() const override { return false; }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps /*query*/) const override { return 0; }
  rtkReceiverError GetReceiverInfo(CRtkReceiverInfo& info) override;
  rtkReceiverError OpenPort(bool quiet) override;
  rtkReceiverError ReturnGpsPosition(CRtkPositionOutputData& position) override;
  rtkReceiverError ReturnReceiverStatus(CRtkStatusOutputData& status) override;
  rtkReceiverError ReturnSatInfo(CRtkSvOutputData& satellites) override;

 private:
  QString m_brandName;
};

/// The parent maker's receivers, models 2 to 11.
class CMorwick : public CKeptReceiver {
 public:
  static constexpr int kBrand = 1;

  explicit CMorwick(const QString& name) : CKeptReceiver(name, kBrand, QStringLiteral("Morwick")) {}

  [[nodiscard]] bool IsValidModel(int model) const override { return model >= 2 && model <= 11; }
  [[nodiscard]] bool IsMorwick() const override { return true; }
};

/// The Ventrix receivers, of which model 4 is the one registered.
class CVentrix : public CKeptReceiver {
 public:
  static constexpr int kBrand = 2;

  explicit CVentrix(const QString& name) : CKeptReceiver(name, kBrand, QStringLiteral("Ventrix")) {}

  [[nodiscard]] bool IsValidModel(int model) const override { return model == 4; }
  [[nodiscard]] bool IsVentrix() const override { return true; }
};

class CJavad : public CKeptReceiver {
 public:
  static constexpr int kBrand = 3;

  explicit CJavad(const QString& name) : CKeptReceiver(name, kBrand, QStringLiteral("Javad")) {}

  [[nodiscard]] bool IsValidModel(int model) const override { return model >= 0; }
};

class CNovatel : public CKeptReceiver {
 public:
  static constexpr int kBrand = 6;

  explicit CNovatel(const QString& name) : CKeptReceiver(name, kBrand, QStringLiteral("Novatel")) {}

  [[nodiscard]] bool IsValidModel(int model) const override { return model >= 0; }
};

}  // namespace rtk
