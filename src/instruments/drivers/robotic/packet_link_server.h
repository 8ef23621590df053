#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "instruments/drivers/packetlink/link_thread.h"
#include "instruments/drivers/packetlink/snp.h"
#include "instruments/drivers/robotic/qseries_server.h"

namespace instruments {

class SNPComm;

/// The packet-link server that the Q-Series driver asks for, served in this process over the packet link that the
/// Marlin driver uses (snp_comm.h). An enabled link layer is connected on a thread of the server; the instrument
/// found on it is reported as a node, on which the program's function interface is then registered, and messages go
/// between that interface and the instrument's. A node that drops, or that says nothing for `kSilenceLimit`, is
/// reported removed; a radio node that loses its carrier is reported removed for the time being, and restored when
/// the link is registered again.
///
/// The cable is the instrument's USB cable, found on the bus by the maker's vendor number, or the first serial port, as
/// for the Marlin; Bluetooth reaches the robotic instrument that the program chose (`iSetMarlinBluetoothAddress`); the
/// radio module is on the second serial port. A USB node is named by the device's path on the bus.
///
/// Notices and messages are given on the server's threads and on the threads of the link, never with a lock held.
class PacketLinkServer final : public ISNPSlave,
                               private SNPMessageConsumer,
                               private SNPHousekeepingEventConsumer,
                               private ConnectMessageConsumer {
 public:
  /// A node that sends nothing for this long has gone: an instrument sends its data several times a second.
  static constexpr std::chrono::milliseconds kSilenceLimit{10'000};

  PacketLinkServer();
  ~PacketLinkServer() override;

  SNPResult RegisterApplication(std::shared_ptr<ISNPCallback> callback, std::uint32_t serial) override;
  SNPResult EnumerateFIs() override;
  SNPResult EnableLinkLayer(int linkLayer) override;
  SNPResult DisableLinkLayer(int linkLayer) override;
  SNPResult RegisterFI(std::shared_ptr<IFICallback> callback, int localFI, std::uint32_t serial) override;
  SNPResult UnregisterFI(int localFI, std::uint32_t serial) override;
  SNPResult SetActiveNetwork(int linkLayer, const QString& node) override;
  SNPResult OpenNode(int linkLayer, const QString& node) override;
  SNPResult CloseNode(int linkLayer, const QString& node) override;
  SNPResult InitializeFI(int localFI, std::uint32_t serial) override;
  SNPResult SendData(int destinationFI, int sourceFI, QByteArrayView message, int flag, int priority) override;
  SNPResult SetLinkLayerParameter(int linkLayer, QByteArrayView parameter) override;
  void SetOwningInstrument(CInstrument* instrument) override;

 private:
  struct RadioParameters {
    std::uint16_t m_channel = 1;
    std::uint16_t m_networkId = 1;
  };

  // The link's reports.
  void OnSNPMessage(const SNPMsg& message) override;
  void OnLyraDisconnected() override;
  void OnLyraTempDisconnected() override;
  void OnLyraReconnected(int code) override;
  void ShowConnectingMessage(const QString& text) override;
  void HideConnectingMessage() override;
  void ShowConnectionError(const QString& text) override;

  /// Starts connecting the layer on the server's thread, in place of any earlier attempt.
  void StartConnecting(int linkLayer);
  void StopConnecting();
  void Connect(int linkLayer, const std::stop_token& stop);
  [[nodiscard]] bool ConnectOnce(int linkLayer);
  /// Reports the node removed when it has said nothing for too long.
  void WatchForSilence(const std::stop_token& stop);
  /// Ends the link to the node and tells the program that it has gone.
  void RemoveNode(const char* reason);
  void CloseLink();
  [[nodiscard]] QString UsbDeviceName();

  [[nodiscard]] bool IsEnabled(int linkLayer) const;
  [[nodiscard]] bool IsNode(int linkLayer, const QString& name) const;
  [[nodiscard]] std::optional<NodeDescriptor> Node() const;
  void Notify(int code, const QString& text);
  void NotifyOfNode(int code, const NodeDescriptor& node);

  mutable std::mutex m_lock;
  std::shared_ptr<ISNPCallback> m_notices;
  std::shared_ptr<IFICallback> m_data;
  /// The program's function interface that `m_data` receives for: what the link carries for another is not handed on.
  int m_registeredFI = 0;
  std::optional<std::uint32_t> m_registeredSerial;
  std::array<std::atomic<bool>, 6> m_enabled{};
  std::optional<NodeDescriptor> m_node;
  std::atomic<bool> m_nodeAway = false;
  std::optional<RadioParameters> m_radio;
  std::atomic<std::int64_t> m_lastHeard = 0;

  /// Serialises the use of the link: connecting, sending and closing come from different threads.
  std::mutex m_commLock;
  std::unique_ptr<SNPComm> m_comm;
  /// Cancels a radio connect under way.
  ManualEvent m_cancelConnect;
  std::jthread m_connector;
  std::jthread m_silenceWatch;
};

}  // namespace instruments
