/*
 * Computes a radio frame's check byte and uses it to tell whether an answer has arrived whole.
 */
#include "rtk/datalink/modem_packet.h"

#include <numeric>

namespace rtk {

std::uint8_t ModemPacketCheck(QByteArrayView covered) {
  const unsigned sum = std::accumulate(covered.begin(), covered.end(), 0U, [](unsigned total, char byte) {
    return total + static_cast<std::uint8_t>(byte);
  });
  // Bytes 200 and 100 sum to 300, which leaves 44, so the check is 255 - 44 = 211.
  return static_cast<std::uint8_t>(255U - (sum % 256U));
}

bool CModemPacket::IsComplete() const {
  // Must come first: a shorter answer has no bytes between start and check to slice.
  if (m_received.size() < kShortest) return false;
  const QByteArrayView answer = m_received.sliced(1, m_received.size() - 2);
  return ModemPacketCheck(answer) == static_cast<std::uint8_t>(m_received.back());
}

}  // namespace rtk
