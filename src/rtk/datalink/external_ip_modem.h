#pragma once

#include <QStringList>

#include "rtk/datalink/cell_modems.h"

namespace rtk {

/// A cell modem that the surveyor defines by name in the data-link file, with the texts that make it connect and
/// hang up. The receiver copies a definition into the link it makes of the same type.
class CExternalIpModem : public CatalogueModem<CAtStringBasedModem, 14> {
 public:
  static constexpr int kDefaultServerPort = 80;

  explicit CExternalIpModem(CRtkReceiver* receiver = nullptr);

  /// Reads the section named after the link.
  [[nodiscard]] bool LoadFromFile(const framework::CIniFile& file) override;
  [[nodiscard]] bool SaveToFile(framework::CIniFile& file) const override;
  /// Takes the name and the two texts of another definition.
  void CopyDefinition(const CExternalIpModem& other);

  [[nodiscard]] const QString& GetConnectString() const { return m_connectString; }
  void SetConnectString(const QString& text) { m_connectString = text; }
  [[nodiscard]] const QString& GetDisconnectString() const { return m_disconnectString; }
  void SetDisconnectString(const QString& text) { m_disconnectString = text; }
  /// The words by which the modem's replies are told apart, in the order they are looked for.
  [[nodiscard]] const QStringList& GetResultWords() const { return m_resultWords; }

 private:
  QString m_connectString;
  QString m_disconnectString;
  QStringList m_resultWords;
};

/// An external IP modem whose link is a caster's client.
class CExternalIpNtripModem : public CatalogueModem<CExternalIpModem, 29> {
 public:
  using CatalogueModem::CatalogueModem;

  [[nodiscard]] const CNTRIPServiceData* GetNTRIPServiceData() const override { return &m_service; }

 private:
  CNTRIPServiceData m_service;
};

}  // namespace rtk
