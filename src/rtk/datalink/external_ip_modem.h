#pragma once

#include <QStringList>

#include "rtk/datalink/cell_modems.h"
#include "rtk/datalink/ntrip_client.h"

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

/// An external IP modem on a port of the receiver whose link is a caster's client. The dialogue with the modem and
/// the caster goes through the receiver's modem port (`CRtkReceiver::WaitForModemReply`); once the caster streams,
/// the receiver takes the corrections from its port itself.
class CExternalIpNtripModem : public CatalogueModem<CExternalIpModem, 29> {
 public:
  using CatalogueModem::CatalogueModem;

  [[nodiscard]] const CNTRIPServiceData* GetNTRIPServiceData() const override { return &m_service; }

  /// Dials the caster's address with the connect string; Ok once the modem says CONNECT.
  rtkReceiverError Connect() override;
  /// Hangs the modem up with the disconnect string.
  rtkReceiverError Disconnect() override;
  [[nodiscard]] bool IsConnected() const override { return m_connected; }
  /// The caster's source table, asked through the modem, which is hung up again.
  rtkReceiverError GetNTRIPServices(CNTRIPServiceList& services) override;
  /// Asks for the mount point's stream through the modem, with the service's login.
  rtkReceiverError SetNTRIPService(const CNTRIPServiceData& service) override;
  /// The caster's or the modem's words for what went wrong last.
  [[nodiscard]] QString GetErrorText(rtkReceiverError error) const override;

 private:
  [[nodiscard]] CasterAddress CasterOf(const CNTRIPServiceData& service) const;
  /// The caster's answer to the request, through the modem; the problem is kept for the surveyor.
  rtkReceiverError AskCaster(const QByteArray& request, CasterReply& reply, QByteArray& answer);
  rtkReceiverError Fail(CasterProblem problem);

  CNTRIPServiceData m_service;
  bool m_connected = false;
  CasterProblem m_problem = CasterProblem::None;
  QString m_mountPoint;
};

}  // namespace rtk
