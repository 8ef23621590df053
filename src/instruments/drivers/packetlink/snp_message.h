#pragma once

#include <array>
#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>

namespace instruments {

/// One message of the packet-link layer: flags, its whole length, addressee and sender, an optional route and the
/// data, little-endian on the wire. The length always follows the route and the data.
class SNPMsg {
 public:
  static constexpr std::uint8_t kPriorityMask = 0x03;
  static constexpr std::uint8_t kRoutePresent = 0x04;
  static constexpr std::uint8_t kLinkInternal = 0x08;
  static constexpr std::uint8_t kAcknowledged = 0x10;
  static constexpr int kHeaderSize = 5;
  static constexpr int kLongestRoute = 20;

  /// From a packet as it arrived; false, with a trace, for one that is not a whole message.
  bool ReadMessage(QByteArrayView bytes);
  /// The message as it goes on the wire.
  [[nodiscard]] QByteArray Write() const;

  [[nodiscard]] std::uint8_t GetFlags() const { return m_flags; }
  void SetFlags(std::uint8_t flags) { m_flags = flags; }
  [[nodiscard]] std::uint8_t GetAddressee() const { return m_addressee; }
  void SetAddressee(std::uint8_t addressee) { m_addressee = addressee; }
  [[nodiscard]] std::uint8_t GetSender() const { return m_sender; }
  void SetSender(std::uint8_t sender) { m_sender = sender; }
  [[nodiscard]] const QByteArray& GetData() const { return m_data; }
  void SetData(QByteArrayView data) { m_data = data.toByteArray(); }
  [[nodiscard]] int GetDataLength() const { return static_cast<int>(m_data.size()); }
  [[nodiscard]] int GetRouteLength() const { return m_routeLength; }
  [[nodiscard]] std::uint16_t GetTotalLength() const;
  [[nodiscard]] bool IsLinkInternal() const { return (m_flags & kLinkInternal) != 0; }

 private:
  std::uint8_t m_flags = 1;
  std::uint8_t m_addressee = 0;
  std::uint8_t m_sender = 0;
  std::array<std::uint8_t, kLongestRoute> m_route{};
  int m_routeLength = 0;
  QByteArray m_data;
};

}  // namespace instruments
