/*
 * Plays a receiver that is driven by lines of text. Respond takes one whole line from the device's
 * input, logs it and then refuses it, acknowledges it or looks up a reply. The device's thread
 * runs it while the test changes the tables and reads the log, so both sides take m_lock.
 */
#include "support/rtk/markon_board.h"

namespace rtk::test {

QString WithChecksum(const QString& sentence) {
  std::uint8_t sum = 0;
  // The leading $ is left out of the sum: $AB gives 0x41 ^ 0x42 = 0x03, so the result is $AB*03.
  for (const QChar character : sentence.mid(1)) sum ^= static_cast<std::uint8_t>(character.toLatin1());
  return sentence + QString::asprintf("*%02X", sum);
}

MarkonBoard::MarkonBoard(int port)
    : m_device(port),
      m_replies{
          {"RID", "$PVTXR,RID,FLEXON500,0,S812,KSFO,0,FX0123456"},
          {"PRT", "$PVTXR,PRT,B,7"},
          {"CTS,B", "$PVTXR,CTS,B,ON"},
          {"RCP,OWN", "$PVTXR,RCP,OWN,Flexon500"},
          {"GPS", "$PVTXR,GPS,ON"},
          {"GLO", "$PVTXR,GLO,ON"},
          {"SBA", "$PVTXR,SBA,OFF"},
          {"GAL", "$PVTXR,GAL,OFF"},
          {"CPD,MOD", "$PVTXR,CPD,MOD,ROV"},
      } {
  m_device.SetResponder([this](QByteArray& input) { return Respond(input); });
}

MarkonBoard::~MarkonBoard() {
  m_device.SetResponder({});
}

QStringList MarkonBoard::Commands() const {
  const std::lock_guard lock(m_lock);
  return m_commands;
}

void MarkonBoard::ClearCommands() {
  const std::lock_guard lock(m_lock);
  m_commands.clear();
}

void MarkonBoard::SetReply(const QString& query, const QString& reply) {
  const std::lock_guard lock(m_lock);
  m_replies[query] = reply;
}

void MarkonBoard::Refuse(const QString& command) {
  const std::lock_guard lock(m_lock);
  m_refused.insert(command);
}

void MarkonBoard::Allow(const QString& command) {
  const std::lock_guard lock(m_lock);
  m_refused.erase(command);
}

void MarkonBoard::SetFollowUp(const QString& commandStart, const QString& reply) {
  const std::lock_guard lock(m_lock);
  m_followUps[commandStart] = reply;
}

QByteArray MarkonBoard::Respond(QByteArray& input) {
  const qsizetype end = input.indexOf("\r\n");
  // An unfinished line stays in the input until the rest arrives.
  if (end < 0) return {};
  const QString line = QString::fromLatin1(input.first(end));
  input.remove(0, end + 2);
  const std::lock_guard lock(m_lock);
  m_commands.append(line);
  // The first seven characters are cut off, so the tables are keyed by what follows them: GLO,ON
  // for $PVTXS,GLO,ON. A refusal needs the whole of that to match, while a follow-up needs just
  // its start.
  if (m_refused.contains(line.mid(7))) return "$PVTXR,NAK\r\n";
  if (line.startsWith("$PVTXS,")) {
    QByteArray answer = WithChecksum("$PVTXR,ACK").toLatin1() + "\r\n";
    for (const auto& [start, reply] : m_followUps) {
      if (line.mid(7).startsWith(start)) answer += (reply + "\r\n").toLatin1();
    }
    return answer;
  }
  const auto reply = m_replies.find(line.mid(7));
  // A query with no reply set gets silence, not a refusal.
  return reply == m_replies.end() ? QByteArray() : (reply->second + "\r\n").toLatin1();
}

}  // namespace rtk::test
