/*
 * Starts a private D-Bus daemon and runs python-dbusmock services on it, so that tests can play
 * the login manager without touching the system's own. The daemon prints its address, which is
 * handed to the mock through its environment and to Qt for the test's own connections. A mock's
 * constructor returns once its service is registered or the wait has run out, so calls made
 * afterwards find it there in the normal case.
 */
#include "support/message_bus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace test {
namespace {

using namespace std::chrono_literals;

constexpr auto kLoginService = "org.freedesktop.login1";
constexpr auto kLoginPath = "/org/freedesktop/login1";
constexpr auto kLoginManager = "org.freedesktop.login1.Manager";
constexpr auto kMockInterface = "org.freedesktop.DBus.Mock";
constexpr auto kServiceWait = 20s;

// Qt keeps connections by name throughout the process, so each needs a name of its own. The first
// login manager takes mock-login-1, and the mock inside it mock-service-2.
std::atomic<int> g_connections = 0;

}  // namespace

PrivateBus::PrivateBus() {
  m_daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
  EXPECT_TRUE(m_daemon.waitForStarted());
  while (m_address.isEmpty() && m_daemon.waitForReadyRead(10000)) m_address = m_daemon.readLine().trimmed();
  EXPECT_FALSE(m_address.isEmpty()) << "dbus-daemon gave no address";
}

PrivateBus::~PrivateBus() {
  m_daemon.terminate();
  m_daemon.waitForFinished();
}

MockService::MockService(const QString& address, const QString& mockTemplate, const QString& service) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The mock is started with --session, and this variable makes the private bus its session bus.
  environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
  m_mock.setProcessEnvironment(environment);
  m_mock.start("/usr/bin/python3", {"-m", "dbusmock", "--session", "--template", mockTemplate});
  EXPECT_TRUE(m_mock.waitForStarted());

  const QString connection = QStringLiteral("mock-service-%1").arg(++g_connections);
  {
    const QDBusConnection bus = QDBusConnection::connectToBus(address, connection);
    const auto end = std::chrono::steady_clock::now() + kServiceWait;
    // Polls until the name is owned, for at most 20 seconds; the check after the loop asks once
    // more and fails the test with the mock's error output.
    while (!bus.interface()->isServiceRegistered(service).value() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(bus.interface()->isServiceRegistered(service).value()) << Errors().data();
  }
  // The block above has already dropped its connection object, as Qt closes a connection only when
  // no object refers to it any longer.
  QDBusConnection::disconnectFromBus(connection);
}

MockService::~MockService() {
  m_mock.terminate();
  m_mock.waitForFinished();
}

// Takes the text out of the process's buffer, so a second call gives only what has come since.
QByteArray MockService::Errors() {
  return m_mock.readAllStandardError();
}

MockLoginManager::MockLoginManager(const QString& address)
    : m_connection(QStringLiteral("mock-login-%1").arg(++g_connections)),
      m_mock(std::make_unique<MockService>(address, "logind", kLoginService)) {
  std::ignore = QDBusConnection::connectToBus(address, m_connection);
}

MockLoginManager::~MockLoginManager() {
  QDBusConnection::disconnectFromBus(m_connection);
}

void MockLoginManager::AnnounceSleep(bool sleeping) {
  // The mock's EmitSignal takes the interface, the signal's name, its D-Bus signature (b for one
  // boolean) and the list of arguments.
  QDBusMessage announcement = QDBusMessage::createMethodCall(kLoginService, kLoginPath, kMockInterface, "EmitSignal");
  announcement << QString::fromLatin1(kLoginManager) << QStringLiteral("PrepareForSleep") << QStringLiteral("b")
               << QVariantList{QVariant(sleeping)};
  const QDBusMessage reply = QDBusConnection(m_connection).call(announcement);
  EXPECT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
}

int MockLoginManager::SleepDelayLocks() {
  const QDBusMessage list = QDBusMessage::createMethodCall(kLoginService, kLoginPath, kLoginManager, "ListInhibitors");
  const QDBusMessage reply = QDBusConnection(m_connection).call(list);
  EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  // Tells a reply without a list, -1, from a list that holds no delay locks, 0.
  if (reply.arguments().isEmpty()) return -1;
  // Each is what, who, why, mode, user and process.
  const QDBusArgument locks = reply.arguments().constFirst().value<QDBusArgument>();
  int count = 0;
  locks.beginArray();
  while (!locks.atEnd()) {
    QString what;
    QString who;
    QString why;
    QString mode;
    uint user = 0;
    uint process = 0;
    locks.beginStructure();
    // All six fields are read, in the order of the structure, although only what and mode are
    // used.
    locks >> what >> who >> why >> mode >> user >> process;
    locks.endStructure();
    // One lock may cover several things, joined by colons: shutdown:sleep in delay mode counts,
    // while sleep in block mode does not.
    if (what.split(':').contains("sleep") && mode == "delay") ++count;
  }
  locks.endArray();
  return count;
}

}  // namespace test
