/*
 * Plays the receiver's side of a line that carries both text and binary commands. Answer gets the
 * device's input, hands a binary command to AnswerBinary and looks a text line up in m_replies;
 * both record what came in. The device calls from its own thread, so the replies, records and
 * switches are shared with the test under m_lock.
 */
#include "support/rtk/meridia_board.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include "support/rtk/oemv_messages.h"

namespace rtk::test {
namespace {

constexpr std::uint16_t kSendHexId = 178;

}  // namespace

MeridiaLine::MeridiaLine(::test::FakeDevice& device) : m_device(device) {
  m_device.SetResponder([this](QByteArray& input) { return Answer(input); });
}

MeridiaLine::~MeridiaLine() {
  m_device.SetResponder({});
}

void MeridiaLine::Reply(const QByteArray& line, const QByteArray& reply) {
  const std::lock_guard lock(m_lock);
  m_replies[line] = reply;
}

void MeridiaLine::AnswerAsAMeridia35() {
  SetDevice("\"SN1235678\",1.2.0,A,B,C, D");
  SetStatus("12.0,7.0,0,0,1,2,0,0,3,4,0");
  Reply("LOG COM1 VERSIONA ONCE 0.00",
        "<OK\r\n" + AsciiLog("VERSIONA,COM1,0,55.0,FINESTEERING,1500,100.000,00000000,3681,4000;2,"
                             "ENCLOSURE,\"M35\",\"E1\",\"HW\",\"9.9\",\"B\",\"2010/01/01\",\"10:00:00\","
                             "GPSCARD,\"G2L\",\"DAB07170029\",\"HW\",\"3.800\",\"B\",\"2010/01/01\","
                             "\"10:00:00\""));
  const QByteArray header = ",COM1,0,70.0,FINESTEERING,1500,1.000,00000000,0,4000;";
  Reply("LOG COM1 GLOECUTOFFA ONCE 0.00", "<OK\r\n" + AsciiLog("GLOECUTOFFA" + header + "10.0"));
  Reply("LOG COM1 SBASCONTROLA ONCE 0.00", "<OK\r\n" + AsciiLog("SBASCONTROLA" + header + "DISABLE,0,NONE,0"));
  Reply("LOG COM1 COMCONFIGA ONCE 0.00", "<OK\r\n" + AsciiLog("COMCONFIGA" + header + "0"));
}

void MeridiaLine::SetEcho(bool echo) {
  const std::lock_guard lock(m_lock);
  m_echo = echo;
}

void MeridiaLine::IgnoreBinary(int count) {
  const std::lock_guard lock(m_lock);
  m_ignoreBinary = count;
}

std::vector<QByteArray> MeridiaLine::Lines() const {
  const std::lock_guard lock(m_lock);
  return m_lines;
}

std::vector<QByteArray> MeridiaLine::BinaryWrites() const {
  const std::lock_guard lock(m_lock);
  return m_binaryWrites;
}

void MeridiaLine::Clear() {
  const std::lock_guard lock(m_lock);
  m_lines.clear();
  m_binaryWrites.clear();
}

QByteArray MeridiaLine::Answer(QByteArray& input) {
  const std::lock_guard lock(m_lock);
  // Binary is tried first, as a binary command may itself hold the bytes of a line end.
  // AnswerBinary runs under the lock taken here and must not take it again.
  if (input.startsWith(kOemvBinarySync)) return AnswerBinary(input);
  const qsizetype end = input.indexOf("\r\n");
  if (end < 0) return {};
  const QByteArray line = input.first(end);
  input.remove(0, end + 2);
  m_lines.push_back(line);
  const auto found = m_replies.find(line);
  return found == m_replies.end() ? QByteArray("<OK\r\n") : found->second;
}

QByteArray MeridiaLine::AnswerBinary(QByteArray& input) {
  QByteArray message;
  qsizetype at = 0;
  // This starts as the header's length and is raised, once the header is whole, to header, body
  // and the four bytes that close the message.
  qsizetype wanted = COemvHeader::kLength;
  while (message.size() < wanted) {
    // Running out of input leaves it untouched and records nothing, so the next call starts over
    // from the first byte with more to read.
    if (at >= input.size()) return {};
    // A doubled $ counts once in the message: at counts bytes as written, while message.size()
    // counts them undoubled.
    if (input[at] == '$') {
      if (at + 1 >= input.size()) return {};
      if (input[at + 1] != '$') ADD_FAILURE() << "a lone $ reached the companion device";
      ++at;
    }
    message.append(input[at++]);
    if (message.size() == COemvHeader::kLength) {
      const COemvHeader header = *DecodeBinaryHeader(message);
      wanted = header.headerLength + header.messageLength + 4;
    }
  }
  // The doubled form is what is kept, even when the command then goes unanswered.
  m_binaryWrites.push_back(input.first(at));
  input.remove(0, at);
  if (m_ignoreBinary > 0) {
    --m_ignoreBinary;
    return {};
  }
  const COemvHeader header = *DecodeBinaryHeader(message);
  QByteArray reply = BinaryOk(header.messageId);
  if (header.messageId == kSendHexId && m_echo) {
    const QByteArray body = message.mid(header.headerLength, header.messageLength);
    // The body has the byte count at 4 and the data from 8; for the three bytes abc the echo's
    // fields are 3,abc.
    const auto count = qFromLittleEndian<std::uint32_t>(body.constData() + 4);
    reply += AsciiLog("PASSCOM3A,COM3,0,60.0,FINESTEERING,1500,2.000,00000000,0,4000;" + QByteArray::number(count) +
                      "," + body.mid(8, count));
  }
  return reply;
}

}  // namespace rtk::test
