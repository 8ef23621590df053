#pragma once

#include "rtk/datalink/data_modem.h"

namespace rtk {

/// A cell modem that the surveyor defines by name in the data-link file, with the texts that make it connect and
/// hang up. The receiver copies a definition into the link it makes of the same type.
class CExternalIpModem : public CRtkDataModem {
 public:
  static constexpr int kType = 14;

  using CRtkDataModem::CRtkDataModem;

  [[nodiscard]] int GetModemType() const override { return kType; }
  /// Reads the section named after the link.
  [[nodiscard]] bool LoadFromFile(const framework::CIniFile& file) override;
  [[nodiscard]] bool SaveToFile(framework::CIniFile& file) const override;
  /// Takes the name and the two texts of another definition.
  void CopyDefinition(const CExternalIpModem& other);

  [[nodiscard]] const QString& GetConnectString() const { return m_connectString; }
  void SetConnectString(const QString& text) { m_connectString = text; }
  [[nodiscard]] const QString& GetDisconnectString() const { return m_disconnectString; }
  void SetDisconnectString(const QString& text) { m_disconnectString = text; }

 private:
  QString m_connectString;
  QString m_disconnectString;
};

/// An external IP modem whose link is a caster's client.
class CExternalIpNtripModem : public CExternalIpModem {
 public:
  static constexpr int kType = 29;

  using CExternalIpModem::CExternalIpModem;

  [[nodiscard]] int GetModemType() const override { return kType; }
  [[nodiscard]] rtkReceiverError CheckNtripSupport() const override { return rtkReceiverError::Ok; }
};

}  // namespace rtk
