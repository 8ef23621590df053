#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/system/clock.h"
#include "rtk/datalink/cell_modems.h"
#include "rtk/datalink/dial_up.h"
#include "rtk/datalink/ntrip_client.h"
#include "rtk/datalink/socket_port.h"
#include "rtk/ports/bluetooth_or_serial_port.h"

// The links that the data collector runs itself rather than the receiver: a radio on one of its ports, a radio it
// reaches by Bluetooth, its network connection, and corrections that come by satellite.
namespace rtk {

/// A link of the data collector's own. Its reader thread, which StartDataStream starts, hands what the link receives
/// on to the receiver's board, and tells the program when the link goes quiet or is gone.
class CDataCollectorModem : public CRtkDataModem {
 public:
  /// A link from which nothing has come for this long is taken to be gone.
  static constexpr auto kSilenceLimit = std::chrono::milliseconds(30000);
  /// Data has been flowing when something came within this time.
  static constexpr auto kFlowingWithin = std::chrono::milliseconds(10000);

  using CRtkDataModem::CRtkDataModem;
  /// A derived link stops the reader in its own destructor, before what the reader uses goes.
  ~CDataCollectorModem() override;

  /// Its corrections reach the board over the cable that the data collector talks to the receiver on.
  [[nodiscard]] bool HasReceiverPort() const override { return false; }
  /// ThreadNotStarted while the reader runs already.
  rtkReceiverError StartDataStream() override;
  void StopDataStream();
  [[nodiscard]] bool IsReading() const { return m_reader.joinable() && !m_readerDone; }
  /// Whether the link has received anything within the last ten seconds.
  [[nodiscard]] bool IsDataFlowing() const;

 protected:
  /// What the link received within the time, possibly nothing; none when the link has gone.
  [[nodiscard]] virtual std::optional<QByteArray> ReadStream(std::chrono::milliseconds /*timeout*/) { return {}; }
  /// Called by the reader between reads.
  virtual void ServeStream() {}
  /// The format of what the link carries, as the receiver is told with each block.
  [[nodiscard]] virtual CorrectionFormat StreamFormat() const { return CorrectionFormat::Unset; }
  /// Called by the reader when the link has gone, before it ends.
  virtual void OnStreamEnded() {}
  /// Hands what came on: to the receiver's board, in blocks.
  virtual void Deliver(QByteArrayView bytes);

 private:
  void RunReader(const std::stop_token& stop);

  std::jthread m_reader;
  std::atomic<bool> m_readerDone = false;
  std::atomic<Clock::time_point> m_lastData{};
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
  /// How often a caster that asks for the rover's position is sent it: as often as the receivers send their GGA to
  /// a modem.
  static constexpr auto kGgaInterval = std::chrono::milliseconds(10000);

  explicit CWindowsNetwork(CRtkReceiver* receiver = nullptr);
  ~CWindowsNetwork() override;

  [[nodiscard]] bool SupportsFeature(enumRtkDataModemFeature feature) const override;
  [[nodiscard]] bool IsNetworkLink() const override { return true; }
  /// Dials, or finds the system online, and connects to the server; once a mount point has been chosen, to its
  /// stream again.
  rtkReceiverError Connect() override;
  rtkReceiverError Disconnect() override;
  [[nodiscard]] bool IsConnected() const override { return m_socket.IsOpen() || m_caster.IsOpen(); }
  [[nodiscard]] const CNTRIPServiceData* GetNTRIPServiceData() const override { return &m_service; }
  [[nodiscard]] CSocketPort& GetSocket() { return m_socket; }

  /// The caster's source table, from the server address and port of the link.
  rtkReceiverError GetNTRIPServices(CNTRIPServiceList& services) override;
  /// Connects to the mount point with the service's login, or the link's where the service has none.
  rtkReceiverError SetNTRIPService(const CNTRIPServiceData& service) override;
  /// The caster's words for what it refused, or for the stream that stopped.
  [[nodiscard]] QString GetErrorText(rtkReceiverError error) const override;
  /// The format of what a plain correction server has sent since the connection; NotSupported while nothing can be
  /// told. What was read is kept for the stream.
  rtkReceiverError DetectCorrectionType(CorrectionFormat& format) override;

  /// NotOnline when the system is offline or dialling fails, NoDialParameters for an entry that the phone book lacks;
  /// the error's text then says which and why.
  rtkReceiverError Dial();
  void HangUp();
  /// The state of the dial-up connection that the link opened; Disconnected when it opened none.
  [[nodiscard]] RasConnectionState DialUpState() const { return m_connection.GetState(); }

 protected:
  [[nodiscard]] std::span<const enumRtkDataModemFeature> StoredFeatures() const override;
  [[nodiscard]] std::optional<QByteArray> ReadStream(std::chrono::milliseconds timeout) override;
  void ServeStream() override;
  [[nodiscard]] CorrectionFormat StreamFormat() const override {
    return m_caster.IsOpen() ? m_service.GetCorrectionType() : m_detected;
  }
  void OnStreamEnded() override;

 private:
  /// The caster of the service, or of the link where the service names none, with the login to give it.
  [[nodiscard]] CasterAddress CasterOf(const CNTRIPServiceData& service) const;
  /// A caster on the data collector itself is reached without a network connection.
  [[nodiscard]] bool NeedsNetwork(const QString& host) const;
  void SendPosition();

  /// The mount point's stream, and the connections that read source tables.
  CNtripClient m_caster;
  CNtripClient m_sourceTable;
  /// Whose problem the surveyor is told of.
  std::atomic<const CNtripClient*> m_lastAsked = &m_caster;
  std::optional<Clock::time_point> m_lastPositionSent;
  /// What a plain server sent before the stream started, and its format.
  QByteArray m_pending;
  CorrectionFormat m_detected = CorrectionFormat::Unset;
  CNTRIPServiceData m_service;
  CRasManager m_ras;
  CRasConnection m_connection;
  /// Why the last dial failed, in the surveyor's words; empty after one that succeeded.
  QString m_dialProblem;
  CSocketPort m_socket;
  CWindowsMobileInternet m_mobileInternet;
};

/// A network connection whose corrections go out on a serial port of the data collector, which is cabled to the
/// receiver, rather than through the receiver's own link.
class CDirectWindowNetwork : public CatalogueModem<CWindowsNetwork, 34> {
 public:
  static constexpr int kOutputPort = 1;
  static constexpr int kOutputBaudRate = 9600;

  explicit CDirectWindowNetwork(CRtkReceiver* receiver = nullptr);
  ~CDirectWindowNetwork() override;

  /// PortNotOpened when the serial port for the corrections cannot be opened.
  rtkReceiverError StartDataStream() override;
  rtkReceiverError Disconnect() override;

 protected:
  void Deliver(QByteArrayView bytes) override;

 private:
  /// A cable or a Bluetooth serial line: it opens with several attempts and, when a write fails, reconnects once.
  CBluetoothOrSerialPort m_output;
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
