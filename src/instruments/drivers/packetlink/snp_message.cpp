#include "instruments/drivers/packetlink/snp_message.h"

#include "instruments/logs.h"
#include "platform/files/bytes.h"

namespace instruments {
namespace {

/// A route byte with this bit is followed by another.
constexpr std::uint8_t kRouteGoesOn = 0x01;

}  // namespace

std::uint16_t SNPMsg::GetTotalLength() const {
  return static_cast<std::uint16_t>(kHeaderSize + m_routeLength + m_data.size());
}

bool SNPMsg::ReadMessage(QByteArrayView bytes) {
  if (!m_data.isEmpty()) {
    WriteTrafficLog("SNPMsg::ReadMessage    Check and remove old data\n");
    m_data.clear();
  }
  if (bytes.size() < kHeaderSize) {
    WriteTrafficLog("SNPMsg: Length=%d less than 5\n", static_cast<int>(bytes.size()));
    return false;
  }
  ByteReader in(bytes);
  const auto flags = in.Read<std::uint8_t>();
  const auto length = in.Read<std::uint16_t>();
  const auto addressee = in.Read<std::uint8_t>();
  const auto sender = in.Read<std::uint8_t>();
  if (length != bytes.size()) {
    WriteTrafficLog("SNPMsg: Actual length %d\n", static_cast<int>(bytes.size()));
    WriteTrafficLog("SNPMsg: Decoded length %d\n", static_cast<int>(length));
    return false;
  }

  int routeLength = 0;
  if (flags & kRoutePresent) {
    while (routeLength < kLongestRoute) {
      const auto hop = in.Read<std::uint8_t>();
      // A route that runs past the message is no message.
      if (!in.Ok()) {
        WriteTrafficLog("SNPMsg: route longer than the message\n");
        return false;
      }
      m_route[static_cast<std::size_t>(routeLength++)] = hop;
      if (!(hop & kRouteGoesOn)) break;
    }
  }
  m_flags = flags;
  m_addressee = addressee;
  m_sender = sender;
  m_routeLength = routeLength;
  m_data = bytes.sliced(kHeaderSize + routeLength).toByteArray();
  return true;
}

QByteArray SNPMsg::Write() const {
  ByteWriter out;
  out.Write<std::uint8_t>(m_flags);
  out.Write<std::uint16_t>(GetTotalLength());
  out.Write<std::uint8_t>(m_addressee);
  out.Write<std::uint8_t>(m_sender);
  for (int hop = 0; hop < m_routeLength; ++hop) out.Write<std::uint8_t>(m_route[static_cast<std::size_t>(hop)]);
  QByteArray bytes = out.Bytes();
  bytes += m_data;
  return bytes;
}

}  // namespace instruments
