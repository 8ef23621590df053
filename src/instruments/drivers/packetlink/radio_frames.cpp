/*
 * Splits outgoing packets into numbered data frames, and on the way in cuts frames out of a byte
 * stream and joins their data again. TakeByte collects bytes until the length that the frame's
 * kind calls for is reached, then tells the consumer or goes on to Reassemble. The partial frame
 * and the partial message are members, so a frame or packet may be spread over several calls of
 * Receive.
 */
#include "instruments/drivers/packetlink/radio_frames.h"

#include "instruments/logs.h"

namespace instruments {
namespace {

constexpr char kFrameStart = static_cast<char>(0xE9);
constexpr std::uint8_t kKindMask = 0xC0;
constexpr std::uint8_t kDataKind = 0x00;
constexpr std::uint8_t kStatusKind = 0x80;
constexpr std::uint8_t kDisconnectKind = 0xC0;
constexpr std::uint8_t kMoreFragments = 0x80;
constexpr std::uint8_t kFirstFragment = 0x40;
constexpr std::uint8_t kSequenceHighMask = 0x3F;
constexpr char kDisconnectMark = 0x7F;
constexpr qsizetype kStatusFrameLength = 7;
constexpr qsizetype kDisconnectFrameLength = 3;
constexpr qsizetype kDataHeader = 5;
constexpr qsizetype kFrameArea = 2048;
constexpr qsizetype kMessageArea = 4096;
constexpr int kSequenceModulus = 16'384;

std::uint8_t ByteAt(const QByteArray& bytes, qsizetype index) {
  return static_cast<std::uint8_t>(bytes[index]);
}

}  // namespace

std::vector<QByteArray> RadioDataFrames(QByteArrayView packet, std::uint16_t& sequence) {
  std::vector<QByteArray> frames;
  qsizetype at = 0;
  // The body runs at least once, so an empty packet still gives one frame. A packet of 200 bytes
  // gives frames of 82, 82 and 36: the first two carry the more flag, and only the first carries
  // the first flag.
  do {
    const qsizetype length = std::min(kRadioFrameData, packet.size() - at);
    const bool more = packet.size() - at > kRadioFrameData;
    std::uint8_t flags = static_cast<std::uint8_t>((sequence >> 8) & kSequenceHighMask);
    if (more) flags |= kMoreFragments;
    if (at == 0) flags |= kFirstFragment;
    QByteArray frame;
    frame += kFrameStart;
    frame += '\0';
    // The length byte counts the flags and the low sequence byte too: 82 data bytes give 84, and
    // the receiver ends the frame at 84 + 3 = 87 bytes.
    frame += static_cast<char>(length + 2);
    frame += static_cast<char>(flags);
    frame += static_cast<char>(sequence & 0xFF);
    frame += packet.sliced(at, length);
    frames.push_back(frame);
    ++sequence;
    at += length;
  } while (at < packet.size());
  return frames;
}

void RadioFrameReceiver::Receive(QByteArrayView bytes) {
  for (const char byte : bytes) TakeByte(byte);
}

void RadioFrameReceiver::TakeByte(char byte) {
  if (m_frame.isEmpty()) {
    if (byte == kFrameStart) m_frame += byte;
    return;
  }
  m_frame += byte;
  const std::uint8_t kind = ByteAt(m_frame, 1) & kKindMask;
  switch (kind) {
    case kStatusKind:
      if (m_frame.size() == kStatusFrameLength) {
        m_status = m_frame.mid(1);
        if (m_consumer) m_consumer->OnConnectPacket(m_frame);
        m_frame.clear();
      }
      break;
    case kDisconnectKind:
      if (m_frame.size() == kDisconnectFrameLength) {
        WriteTrafficLog("CirronetRadio: disconnect frame\n");
        if (m_frame[2] == kDisconnectMark) {
          m_status.clear();
          if (m_consumer) {
            m_consumer->OnDisconnectPacket(m_frame);
          } else {
            WriteTrafficLog("CirronetRadio: nobody hears the disconnect\n");
          }
        }
        m_frame.clear();
      }
      break;
    case kDataKind:
      // The size test comes first because the length byte exists only from the third byte on.
      if (m_frame.size() >= 3 && m_frame.size() == ByteAt(m_frame, 2) + 3) {
        Reassemble();
        m_frame.clear();
      }
      break;
    default:
      // A kind that the module does not send: the frame is dropped, and the next one is awaited.
      m_frame.clear();
      break;
  }
  if (m_frame.size() >= kFrameArea) m_frame.clear();
}

void RadioFrameReceiver::Reassemble() {
  const qsizetype n = m_frame.size();
  const bool more = n > 3 && (ByteAt(m_frame, 3) & kMoreFragments);
  const bool first = n > 3 && (ByteAt(m_frame, 3) & kFirstFragment);
  if (n >= kDataHeader) {
    const int sequence = (ByteAt(m_frame, 3) & kSequenceHighMask) * 256 + ByteAt(m_frame, 4);
    m_lastSequence = sequence;
    // A first fragment is taken whatever its number, which brings the receiver back in step. A
    // later one must carry the expected number and follow a begun packet; after a lost frame the
    // expected number stays behind, so the rest of that packet is refused.
    const bool refused = !first && (sequence != m_expectedSequence || m_awaitingFirst);
    if (first) m_message.clear();
    if (!refused) {
      m_expectedSequence = (sequence + 1) % kSequenceModulus;
      if (m_expectedSequence == 0) m_expectedSequence = 1;
      // 49 full fragments make 4018 bytes; a 50th would make 4100 and drops the packet. The early
      // return keeps m_awaitingFirst set, which the last line could otherwise clear.
      if (m_message.size() + n - kDataHeader > kMessageArea) {
        WriteTrafficLog("SNPradio buffer overflow: the packet is dropped\n");
        m_message.clear();
        m_awaitingFirst = true;
        return;
      }
      m_message += m_frame.sliced(kDataHeader);
      if (!more && m_consumer) m_consumer->OnRadioPacket(m_message);
    }
  }
  m_awaitingFirst = !more;
}

}  // namespace instruments
