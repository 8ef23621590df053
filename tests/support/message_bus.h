#pragma once

#include <memory>

#include <QProcess>
#include <QString>

// Message buses of a test's own, and python-dbusmock's stand-ins for the system's services on them. The bus daemon
// is an outside program, whose fork the thread sanitizer cannot follow, so the sanitize-threads preset leaves out the
// tests that start one.
namespace test {

/// A message bus of the test's own, ended with the test.
class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  [[nodiscard]] const QString& Address() const { return m_address; }

 private:
  QProcess m_daemon;
  QString m_address;
};

/// A stand-in of python-dbusmock, of the template given, on the bus; ready once its service answers.
class MockService {
 public:
  MockService(const QString& address, const QString& mockTemplate, const QString& service);
  ~MockService();
  MockService(const MockService&) = delete;
  MockService& operator=(const MockService&) = delete;

  /// Standard error of the stand-in, for a failure's message.
  [[nodiscard]] QByteArray Errors();

 private:
  QProcess m_mock;
};

/// The system's login manager, as it announces that the computer goes to sleep and has woken.
class MockLoginManager {
 public:
  explicit MockLoginManager(const QString& address);
  ~MockLoginManager();
  MockLoginManager(const MockLoginManager&) = delete;
  MockLoginManager& operator=(const MockLoginManager&) = delete;

  /// PrepareForSleep(true) as the computer is about to sleep, PrepareForSleep(false) once it has woken.
  void AnnounceSleep(bool sleeping);
  /// How many delay locks on sleep programs hold now.
  [[nodiscard]] int SleepDelayLocks();

 private:
  QString m_connection;
  std::unique_ptr<MockService> m_mock;
};

}  // namespace test
