#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

#include <QString>

#include "instruments/drivers/packetlink/link_thread.h"
#include "instruments/drivers/packetlink/slip.h"
#include "instruments/drivers/packetlink/snp_message.h"
#include "instruments/drivers/packetlink/stream.h"

namespace instruments {

/// Takes the messages of the link that are not its own.
class SNPMessageConsumer {
 public:
  virtual ~SNPMessageConsumer() = default;
  virtual void OnSNPMessage(const SNPMsg& message) = 0;
};

/// Shows what the link is doing while it connects.
class ConnectMessageConsumer {
 public:
  virtual ~ConnectMessageConsumer() = default;
  virtual void ShowConnectingMessage(const QString& text) = 0;
  virtual void HideConnectingMessage() = 0;
  virtual void ShowConnectionError(const QString& text) = 0;
};

/// Hears that the instrument went, went for a while, or came back.
class SNPHousekeepingEventConsumer {
 public:
  virtual ~SNPHousekeepingEventConsumer() = default;
  virtual void OnLyraDisconnected() = 0;
  virtual void OnLyraTempDisconnected() = 0;
  virtual void OnLyraReconnected(int code) = 0;
};

/// A link as the transports and the connection manager use it, whatever its kind. The consumers are not owned.
class LyraCommsLayer {
 public:
  virtual ~LyraCommsLayer() = default;

  virtual bool RegisterAndStart() = 0;
  virtual bool Deregister() = 0;
  virtual void ResetActiveConnection() = 0;
  virtual void ResetConnection() { ResetActiveConnection(); }
  /// Writes one message; false when the bytes could not be sent.
  virtual bool SendMessage(const SNPMsg& message) = 0;

  void SetMessageConsumer(SNPMessageConsumer* consumer) { m_messageConsumer = consumer; }
  void SetConnectMessageConsumer(ConnectMessageConsumer* consumer) { m_connectConsumer = consumer; }
  void SetHousekeepingConsumer(SNPHousekeepingEventConsumer* consumer) { m_housekeepingConsumer = consumer; }

 protected:
  std::atomic<SNPMessageConsumer*> m_messageConsumer = nullptr;
  std::atomic<ConnectMessageConsumer*> m_connectConsumer = nullptr;
  std::atomic<SNPHousekeepingEventConsumer*> m_housekeepingConsumer = nullptr;
};

/// The time-outs of the link commands; each transport has its own for the driver's own registration.
struct SNPTimeouts {
  std::chrono::milliseconds m_register{1000};
  std::chrono::milliseconds m_deregister{500};
  std::chrono::milliseconds m_initialise{1000};
  std::chrono::milliseconds m_enumerate{10'000};
};

/// The link layer between a robotic driver and one framed stream: it registers the driver with the instrument's link
/// layer, opens its function interface, sends messages, pairs the link's own replies with the request that waits for
/// them and hands every other message to the driver. One exchange runs at a time.
class SNP : public LyraCommsLayer, public PacketConsumer, public StreamEventSink {
 public:
  /// The link types of the connection manager.
  static constexpr int kBluetoothSerialLink = 4;

  explicit SNP(const SNPTimeouts& timeouts = {});

  bool RegisterAndStart() override;
  bool Deregister() override;
  bool SendMessage(const SNPMsg& message) override;

  /// Registers the driver, initialises it and waits for the instrument's function interface, on a stream that is
  /// open already.
  virtual bool Connect(int linkType, AbstractStream& stream);
  /// Ends the wait in progress and every later one at once: the connection is gone.
  virtual void AbortConnection() { m_abortEvent.set(); }
  virtual void noteSent() {}
  virtual void noteReceived() {}

  void OnPacketData(QByteArrayView packet) override;
  void OnPacketError(QByteArrayView bytes) override;
  void onConnection(AbstractStream&) override {}
  void onConnDrop(AbstractStream&) override {}

  [[nodiscard]] int GetLinkType() const { return m_linkType; }
  [[nodiscard]] int GetMismatchCount() const { return m_mismatches; }

  // The link commands.
  bool RegisterDriverCommand(std::uint8_t driver, std::chrono::milliseconds timeout, int& result);
  bool RegisterDriver(std::uint8_t driver, std::chrono::milliseconds timeout);
  bool DeregisterDriverCommand(std::uint8_t driver, std::chrono::milliseconds timeout);
  bool EnumerateFIsCommand(std::uint8_t fi, std::chrono::milliseconds timeout);
  bool LinkStateCommand(int& state);
  bool InitialiseDriverCommand(std::uint8_t driver, std::chrono::milliseconds timeout);
  /// Waits for the reply that `response` describes, which it then holds.
  bool WaitForResponse(SNPMsg& response, std::chrono::milliseconds timeout);

 protected:
  virtual void AttachStream(AbstractStream& stream) = 0;
  virtual bool SendBytes(QByteArrayView bytes) = 0;
  /// What the connect consumer is shown while this link connects; set before the first connection.
  void SetConnectingText(const QString& text) { m_connectingText = text; }
  /// For a link object that serves one connection after another: the abort of the last one is none of the next.
  void ClearAbort() { m_abortEvent.reset(); }

  /// Taken by the framing that decodes on the reader thread, before the dispatch lock.
  std::mutex m_decodeLock;

 private:
  bool Exchange(QByteArrayView request, SNPMsg& response, std::chrono::milliseconds timeout);
  /// Makes `response` the reply that is awaited: a reply that matches it from now on is kept until it is taken.
  void Expect(const SNPMsg& response);
  /// Waits for the reply that was expected last, which `response` then holds.
  bool AwaitExpected(SNPMsg& response, std::chrono::milliseconds timeout);
  int MatchingResponse(const SNPMsg& message);
  void WakeBluetoothSerial();

  SNPTimeouts m_timeouts;
  SNPMsg m_pendingResponse;
  ManualEvent m_responseEvent;
  ManualEvent m_abortEvent;
  std::mutex m_dispatchLock;
  QString m_connectingText;
  std::atomic<int> m_linkType = -1;
  std::atomic<int> m_mismatches = 0;
};

/// Frames each packet with SLIP, and cuts SLIP frames out of what arrives.
class SNPSlip : public SNP {
 public:
  using SNP::SNP;
  void onData(AbstractStream& stream) override;

 protected:
  void AttachStream(AbstractStream& stream) override;
  bool SendBytes(QByteArrayView bytes) override;

 private:
  std::atomic<AbstractStream*> m_stream = nullptr;
  std::mutex m_sendLock;
  SlipEncoder m_encoder;
  SlipDecoder m_decoder;
};

/// Writes packets as they are, and cuts SLIP frames out of what arrives.
class SNPHalfSlip : public SNP {
 public:
  using SNP::SNP;
  void onData(AbstractStream& stream) override;

 protected:
  void AttachStream(AbstractStream& stream) override;
  bool SendBytes(QByteArrayView bytes) override;

 private:
  std::atomic<AbstractStream*> m_stream = nullptr;
  SlipDecoder m_decoder;
};

/// For a stream that delivers whole packets: each chunk that arrives is one packet, and packets go as they are.
class SNPNonSlip : public SNP {
 public:
  using SNP::SNP;
  void onData(AbstractStream& stream) override;

 protected:
  void AttachStream(AbstractStream& stream) override { m_stream = &stream; }
  bool SendBytes(QByteArrayView bytes) override;

 private:
  std::atomic<AbstractStream*> m_stream = nullptr;
};

}  // namespace instruments
