#pragma once

#include <map>
#include <mutex>
#include <vector>

#include <QByteArray>

#include "support/fake_device.h"

// A Meridia 35 at the far end of a pseudo-terminal: the OEMV board behind its companion device.
namespace rtk::test {

/// The Meridia 35's line: its companion device answers the "$" commands and passes every other line and binary command
/// to the board, which answers "<OK" unless told otherwise. The binary commands arrive with their "$" bytes doubled;
/// the board keeps what was written and reads the commands undoubled.
class MeridiaLine {
 public:
  explicit MeridiaLine(::test::FakeDevice& device);
  // The device's thread answers until the device goes, after this line: the line takes its answers back first.
  ~MeridiaLine();

  void Reply(const QByteArray& line, const QByteArray& reply);
  void SetDevice(const QByteArray& fields) { Reply("$GET_DEVICE", "<OK\r\nGET_DEVICE," + fields + "\r\n"); }
  void SetStatus(const QByteArray& fields) { Reply("$STATUS,ONCE", "<OK\r\nSTATUS," + fields + "\r\n"); }
  /// The board answers the queries of a Meridia 35 that names itself: its device with serial number "SN1235678" and
  /// firmware 1.2.0, its status, version, cut-offs and port configuration.
  void AnswerAsAMeridia35();
  /// The network module on COM3 echoes what it is sent.
  void SetEcho(bool echo);
  /// The next binary commands go unanswered.
  void IgnoreBinary(int count);
  [[nodiscard]] std::vector<QByteArray> Lines() const;
  [[nodiscard]] std::vector<QByteArray> BinaryWrites() const;
  void Clear();

 private:
  QByteArray Answer(QByteArray& input);
  QByteArray AnswerBinary(QByteArray& input);

  ::test::FakeDevice& m_device;
  mutable std::mutex m_lock;
  std::map<QByteArray, QByteArray> m_replies;
  std::vector<QByteArray> m_lines;
  std::vector<QByteArray> m_binaryWrites;
  bool m_echo = false;
  int m_ignoreBinary = 0;
};

/// A Meridia 35 on the pseudo-terminal of that port, answering as one that names itself.
class MeridiaBoard {
 public:
  explicit MeridiaBoard(int port) : m_device(port) { m_line.AnswerAsAMeridia35(); }

  [[nodiscard]] MeridiaLine& Line() { return m_line; }

 private:
  ::test::FakeDevice m_device;
  MeridiaLine m_line{m_device};
};

}  // namespace rtk::test
