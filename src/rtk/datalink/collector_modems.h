#pragma once

#include "rtk/datalink/cell_modems.h"
#include "rtk/datalink/dial_up.h"
#include "rtk/datalink/socket_port.h"

// The links that the data collector runs itself rather than the receiver: a radio on one of its ports, a radio it
// reaches by Bluetooth, its network connection, and corrections that come by satellite.
namespace rtk {

/// A link of the data collector's own.
class CDataCollectorModem : public CRtkDataModem {
 public:
  using CRtkDataModem::CRtkDataModem;
};

/// The Quokka radio on a port of the data collector.
class CQuokkaModem : public CatalogueModem<CDataCollectorModem, 18> {
 public:
  using CatalogueModem::CatalogueModem;

  [[nodiscard]] bool CanReadPortSettings() const override { return true; }
};

/// The Harrier rover radio, reached by Bluetooth from the data collector.
class CSeacliffHarrierRover2_BT : public CatalogueModem<CDataCollectorModem, 68> {
 public:
  using CatalogueModem::CatalogueModem;

  [[nodiscard]] bool SupportsFeature(enumRtkDataModemFeature feature) const override;
  [[nodiscard]] bool IsBluetoothModem() const override { return true; }
  [[nodiscard]] bool IsExpectedRadioType(std::uint8_t code) const;
  [[nodiscard]] RadioFirmware GetMinimumExtendedFirmware() const;
};

/// The data collector's network connection: the system's dial-up entry or the connection it has, then a TCP
/// connection to the correction server.
class CWindowsNetwork : public CatalogueModem<CDataCollectorModem, 19> {
 public:
  explicit CWindowsNetwork(CRtkReceiver* receiver = nullptr);

  [[nodiscard]] bool SupportsFeature(enumRtkDataModemFeature feature) const override;
  [[nodiscard]] bool IsNetworkLink() const override { return true; }
  /// Dials, or finds the system online, and connects to the server.
  rtkReceiverError Connect() override;
  rtkReceiverError Disconnect() override;
  [[nodiscard]] bool IsConnected() const override { return m_socket.IsOpen(); }
  [[nodiscard]] const CNTRIPServiceData* GetNTRIPServiceData() const override { return &m_service; }
  [[nodiscard]] CSocketPort& GetSocket() { return m_socket; }

  /// NotOnline when the system is offline or dialling fails, NoDialParameters for an entry without them.
  rtkReceiverError Dial();
  void HangUp();

 protected:
  [[nodiscard]] std::span<const enumRtkDataModemFeature> StoredFeatures() const override;

 private:
  CNTRIPServiceData m_service;
  CRasManager m_ras;
  CRasConnection m_connection;
  CSocketPort m_socket;
  CWindowsMobileInternet m_mobileInternet;
};

/// A network connection whose corrections go out on a serial port of the data collector.
class CDirectWindowNetwork : public CatalogueModem<CWindowsNetwork, 34> {
 public:
  using CatalogueModem::CatalogueModem;
};

/// The parent maker's GPRS connection of the data collector.
class CMorwickGprsModem : public CatalogueModem<CWindowsNetwork, 28> {
 public:
  using CatalogueModem::CatalogueModem;
};

/// Corrections that arrive by satellite: no device, and one caster service record of its own.
class CLBandDummyModem : public CatalogueModem<CRtkDataModem, 69> {
 public:
  using CatalogueModem::CatalogueModem;

  rtkReceiverError ReadPortSettings(int& baudRate, int& parity) override;
  rtkReceiverError GetNTRIPServices(CNTRIPServiceList& services) override;
  rtkReceiverError SetNTRIPService(const CNTRIPServiceData& service) override;
  [[nodiscard]] const CNTRIPServiceData* GetNTRIPServiceData() const override { return &m_service; }
  rtkReceiverError Configure() override { return rtkReceiverError::Ok; }
  rtkReceiverError Connect() override { return rtkReceiverError::Ok; }
  rtkReceiverError Disconnect() override { return rtkReceiverError::Ok; }

 private:
  CNTRIPServiceData m_service;
};

}  // namespace rtk
