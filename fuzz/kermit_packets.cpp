// Packets from a file-transfer peer.
#include "kermit/extended_packet.h"
#include "kermit/standard_packet.h"

// A line from the peer, whatever it holds, gives a packet or nothing, and a packet's data decodes: never a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kermit;
  const QByteArrayView line(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::optional<Packet> packet = ParsePacket(line);
  if (!packet) return 0;
  std::ignore = ParsePeerParams(packet->data);
  std::ignore = DecodeData(packet->data, '#');
  if (packet->data.size() >= 2) std::ignore = ExtendedDataLength(packet->data[0], packet->data[1]);
  return 0;
}
