#include "platform/system/sleep_watch.h"

#include <atomic>
#include <mutex>

#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

#include "branding/branding_info.h"

// The login manager's interface on the bus, version 1: it announces PrepareForSleep(true) before the computer sleeps
// and PrepareForSleep(false) once it has woken; a program that takes a delay lock with Inhibit is waited for, until it
// lets the lock go, before the computer sleeps.
namespace platform {
namespace {

constexpr auto kService = "org.freedesktop.login1";
constexpr auto kPath = "/org/freedesktop/login1";
constexpr auto kManager = "org.freedesktop.login1.Manager";
constexpr auto kSleepAnnouncement = "PrepareForSleep";
constexpr auto kSleep = "sleep";
constexpr auto kDelay = "delay";
constexpr auto kWhy = "The instruments' links are closed before the computer sleeps";
/// A manager that is there answers at once; start-up does not wait long for one that is not.
constexpr int kCallLimitMs = 2000;

std::mutex g_busLock;
QString g_busAddress;
std::atomic<int> g_testConnections = 0;

}  // namespace

struct SleepWatch::Watch {
  Watch(std::function<void()> beforeSleep, std::function<void()> afterWake)
      : m_beforeSleep(std::move(beforeSleep)), m_afterWake(std::move(afterWake)), m_bus(OpenBus()) {}

  ~Watch() {
    if (m_watching) {
      std::ignore = m_bus.disconnect(kService, kPath, kManager, kSleepAnnouncement, &m_relay, SLOT(setChecked(bool)));
    }
    if (!m_testConnection.isEmpty()) QDBusConnection::disconnectFromBus(m_testConnection);
  }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  QDBusConnection OpenBus() {
    const std::scoped_lock lock(g_busLock);
    if (g_busAddress.isEmpty()) return QDBusConnection::systemBus();
    m_testConnection = QStringLiteral("corvane-sleep-watch-%1").arg(++g_testConnections);
    return QDBusConnection::connectToBus(g_busAddress, m_testConnection);
  }

  void Start() {
    if (!m_bus.isConnected()) return;
    // A slot of Qt's own that takes a bool carries the announcement's argument, so that the watch needs no meta-object
    // of its own; the action tells only a change, as a second announcement of the same never is.
    m_relay.setCheckable(true);
    QObject::connect(&m_relay, &QAction::toggled, [this](bool sleeping) { OnAnnouncement(sleeping); });
    m_watching = m_bus.connect(kService, kPath, kManager, kSleepAnnouncement, &m_relay, SLOT(setChecked(bool)));
    if (m_watching) TakeDelayLock();
  }

  void OnAnnouncement(bool sleeping) {
    if (sleeping) {
      m_beforeSleep();
      m_delayLock = {};
    } else {
      m_afterWake();
      TakeDelayLock();
    }
  }

  void TakeDelayLock() {
    if (!(m_bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) return;
    QDBusMessage inhibit = QDBusMessage::createMethodCall(kService, kPath, kManager, "Inhibit");
    inhibit << QString::fromLatin1(kSleep) << branding::CHvnBrandingInfo::Instance()->GetAppName()
            << QString::fromLatin1(kWhy) << QString::fromLatin1(kDelay);
    const QDBusMessage reply = m_bus.call(inhibit, QDBus::Block, kCallLimitMs);
    // Without the lock the announcement still comes, though the computer may sleep before it has been handled.
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
      m_delayLock = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
    }
  }

  std::function<void()> m_beforeSleep;
  std::function<void()> m_afterWake;
  QString m_testConnection;
  QDBusConnection m_bus;
  QAction m_relay;
  /// Held while awake; letting it go lets the computer sleep.
  QDBusUnixFileDescriptor m_delayLock;
  bool m_watching = false;
};

SleepWatch::SleepWatch(std::function<void()> beforeSleep, std::function<void()> afterWake)
    : m_watch(std::make_unique<Watch>(std::move(beforeSleep), std::move(afterWake))) {
  m_watch->Start();
}

SleepWatch::~SleepWatch() = default;

bool SleepWatch::IsWatching() const {
  return m_watch->m_watching;
}

void SleepWatch::UseBus(const QString& address) {
  const std::scoped_lock lock(g_busLock);
  g_busAddress = address;
}

}  // namespace platform
