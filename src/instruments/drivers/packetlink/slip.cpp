#include "instruments/drivers/packetlink/slip.h"

#include "instruments/logs.h"

namespace instruments {
namespace {

constexpr char kEnd = static_cast<char>(0xC0);
constexpr char kEsc = static_cast<char>(0xDB);
constexpr char kEscEnd = static_cast<char>(0xDC);
constexpr char kEscEsc = static_cast<char>(0xDD);

}  // namespace

QByteArray SlipEncoder::Encode(QByteArrayView packet) const {
  QByteArray frame;
  frame.reserve(packet.size() + 1);
  for (const char byte : packet) {
    if (byte == kEnd) {
      frame += kEsc;
      frame += kEscEnd;
    } else if (byte == kEsc) {
      frame += kEsc;
      frame += kEscEsc;
    } else {
      frame += byte;
    }
  }
  frame += kEnd;
  if (frame.size() > kSlipBufferSize) {
    WriteTrafficLog("SlipEncoder: packet too long for a frame, %d bytes\n", static_cast<int>(packet.size()));
    return {};
  }
  return frame;
}

SlipDecoder::SlipDecoder() {
  m_Buffer.reserve(kSlipBufferSize);
  WriteTrafficLog("SlipDecoder::SlipDecoder  m_Buffer addr:%lx\n",
                  static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(m_Buffer.constData())));
}

void SlipDecoder::PushByte(char byte) {
  if (byte == kEnd) {
    if (PacketConsumer* const consumer = m_consumer) consumer->OnPacketData(m_Buffer);
    m_Buffer.clear();
  } else if (byte == kEsc) {
    m_state = State::Escaped;
  } else {
    m_Buffer += byte;
  }
}

void SlipDecoder::DBPushByte(char byte) {
  m_state = State::Normal;
  if (byte == kEscEnd) {
    m_Buffer += kEnd;
  } else if (byte == kEscEsc) {
    m_Buffer += kEsc;
  } else {
    WriteTrafficLog("SlipDecoder: DBPushByte       !!!!!got strange byte after 0xDB [%xH]\n",
                    static_cast<unsigned>(static_cast<unsigned char>(byte)));
    if (PacketConsumer* const consumer = m_consumer) consumer->OnPacketError(m_Buffer);
  }
}

void SlipDecoder::Decode(QByteArrayView bytes) {
  for (const char byte : bytes) {
    m_state == State::Normal ? PushByte(byte) : DBPushByte(byte);
    if (m_Buffer.size() >= kSlipBufferSize) {
      WriteTrafficLog("SlipDecoder: buffer overrun*************\n");
      if (PacketConsumer* const consumer = m_consumer) consumer->OnPacketError(bytes);
      m_Buffer.clear();
    }
  }
}

}  // namespace instruments
