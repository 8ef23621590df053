#pragma once

#include <map>
#include <mutex>
#include <set>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "support/fake_device.h"

// A scripted board of the "$ZUVI" sentence family, on a pseudo-terminal.
namespace rtk::test {

/// The sentence with "*" and its checksum, the exclusive or of the characters between "$" and "*".
[[nodiscard]] QString WithChecksum(const QString& sentence);

/// A "$ZUVI" receiver on a pseudo-terminal: it acknowledges every set command and answers the queries it has a reply
/// for, but refuses the commands and queries it is told to refuse. It starts as a Flexon 500.
class MarkonBoard {
 public:
  explicit MarkonBoard(int port);
  // The device's thread answers until the device goes, after the replies below: it must let go of them first.
  ~MarkonBoard();

  [[nodiscard]] QStringList Commands() const;
  void ClearCommands();
  /// A reply of several lines has them joined by "\r\n".
  void SetReply(const QString& query, const QString& reply);
  void Refuse(const QString& command);
  void Allow(const QString& command);
  /// What the receiver says once it has done a set command that begins so, after its acknowledgement.
  void SetFollowUp(const QString& commandStart, const QString& reply);
  void Send(const QString& sentence) { m_device.Send((sentence + "\r\n").toLatin1()); }
  [[nodiscard]] QByteArray Received() const { return m_device.Received(); }
  [[nodiscard]] bool WaitFor(const QByteArray& bytes) const { return m_device.WaitFor(bytes); }

 private:
  QByteArray Respond(QByteArray& input);

  ::test::FakeDevice m_device;
  mutable std::mutex m_lock;
  QStringList m_commands;
  std::map<QString, QString> m_replies;
  std::set<QString> m_refused;
  std::map<QString, QString> m_followUps;
};

}  // namespace rtk::test
