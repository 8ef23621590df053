#include "rtk/datalink/dial_up.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusReply>

#include "platform/system/network_manager.h"
#include "rtk/datalink/collector_modems.h"
#include "support/message_bus.h"
#include "support/test_kit.h"

// Dial-up through the system's network manager, against the network manager of python-dbusmock on a private bus
// that the test starts, and against a bus where no network manager runs.
namespace rtk::test {
namespace {

using Feature = enumRtkDataModemFeature;
using Settings = QMap<QString, QVariantMap>;

constexpr auto kManager = "org.freedesktop.NetworkManager";
constexpr auto kManagerPath = "/org/freedesktop/NetworkManager";
constexpr auto kTestBus = "dial-up-test";

/// python-dbusmock's network manager on the bus, with a device and the connections of a field computer: two of
/// mobile broadband, one of dial-up over Bluetooth, and two that are no dial-up.
class MockNetworkManager {
 public:
  explicit MockNetworkManager(const QString& address)
      : m_mock(address, "networkmanager", kManager), m_bus(QDBusConnection::connectToBus(address, kTestBus)) {
    qDBusRegisterMetaType<Settings>();
    QDBusInterface mock(kManager, kManagerPath, "org.freedesktop.DBus.Mock", m_bus);
    const QDBusMessage device = mock.call("AddEthernetDevice", "mock_Modem", "wwan0", 30);
    EXPECT_NE(device.type(), QDBusMessage::ErrorMessage) << device.errorMessage().toStdString();
    Add("Field SIM", "gsm", {{"gsm", QVariantMap{{"apn", "internet"}}}});
    Add("Wired", "802-3-ethernet", {});
    Add("Phone DUN", "bluetooth", {{"bluetooth", QVariantMap{{"type", "dun"}}}});
    Add("Phone PAN", "bluetooth", {{"bluetooth", QVariantMap{{"type", "panu"}}}});
    Add("CDMA card", "cdma", {{"cdma", QVariantMap{{"number", "#777"}}}});
  }
  ~MockNetworkManager() { QDBusConnection::disconnectFromBus(kTestBus); }
  MockNetworkManager(const MockNetworkManager&) = delete;
  MockNetworkManager& operator=(const MockNetworkManager&) = delete;

  /// The names of the active connections, as the manager lists them.
  [[nodiscard]] QStringList Active() const {
    QStringList names;
    QDBusInterface manager(kManager, kManagerPath, kManager, m_bus);
    for (const QDBusObjectPath& path : manager.property("ActiveConnections").value<QList<QDBusObjectPath>>()) {
      QDBusInterface properties(kManager, path.path(), "org.freedesktop.DBus.Properties", m_bus);
      const QDBusReply<QDBusVariant> id =
          properties.call("Get", "org.freedesktop.NetworkManager.Connection.Active", "Id");
      names << id.value().variant().toString();
    }
    return names;
  }

 private:
  void Add(const QString& name, const QString& type, Settings settings) {
    settings["connection"] = QVariantMap{{"id", name}, {"type", type}};
    QDBusInterface stored(kManager, "/org/freedesktop/NetworkManager/Settings",
                          "org.freedesktop.NetworkManager.Settings", m_bus);
    const QDBusMessage added = stored.call("AddConnection", QVariant::fromValue(settings));
    EXPECT_NE(added.type(), QDBusMessage::ErrorMessage) << added.errorMessage().toStdString();
  }

  ::test::MockService m_mock;
  QDBusConnection m_bus;
};

/// The data collector's network link, set to dial the entry.
std::unique_ptr<CWindowsNetwork> DialingLink(const QString& entry) {
  auto link = std::make_unique<CWindowsNetwork>();
  std::ignore = link->SetFeatureText(Feature::DialUpConnection, entry);
  std::ignore = link->SetFeatureText(Feature::ServerAddress, "caster.example");
  return link;
}

class NetworkManagerDialUp : public testing::Test {
 protected:
  ~NetworkManagerDialUp() override { platform::network_manager::UseBus({}); }

  ::test::PrivateBus m_bus;
};

TEST_F(NetworkManagerDialUp, TheNetworkManagersMobileAndBluetoothConnectionsAreThePhoneBookAndAreDialledAndHungUp) {
  const MockNetworkManager manager(m_bus.Address());
  platform::network_manager::UseBus(m_bus.Address());
  QStringList names;
  CRasManager().GetEntryNames(names);
  EXPECT_EQ(names, QStringList({CRasManager::ExistingConnectionEntry(), "Field SIM", "Phone DUN", "CDMA card"}));

  const auto link = DialingLink("Phone DUN");
  EXPECT_EQ(link->DialUpState(), RasConnectionState::Disconnected);
  ASSERT_EQ(link->Dial(), rtkReceiverError::Ok) << link->GetErrorText(rtkReceiverError::NotOnline).toStdString();
  EXPECT_EQ(manager.Active(), QStringList{"Phone DUN"});
  EXPECT_EQ(link->DialUpState(), RasConnectionState::Connected);
  CRasConnection found;
  ASSERT_TRUE(CRasManager().FindActiveConnection(found));
  EXPECT_EQ(found.GetEntryName(), "Phone DUN");

  link->HangUp();
  EXPECT_EQ(manager.Active(), QStringList());
  EXPECT_EQ(link->DialUpState(), RasConnectionState::Disconnected);
  EXPECT_FALSE(CRasManager().FindActiveConnection(found));

  // An entry that the phone book lacks, such as a connection that is no dial-up, is said to be missing.
  const auto wired = DialingLink("Wired");
  EXPECT_EQ(wired->Dial(), rtkReceiverError::NoDialParameters);
  EXPECT_EQ(wired->GetErrorText(rtkReceiverError::NoDialParameters),
            "The network manager has no dial-up connection named Wired. Choose one of its connections again.");
  EXPECT_EQ(manager.Active(), QStringList());
}

TEST_F(NetworkManagerDialUp, WithoutANetworkManagerThePhoneBookHoldsTheExistingConnectionAloneAndSaysWhyNothingDials) {
  platform::network_manager::UseBus(m_bus.Address());
  QStringList names;
  CRasManager().GetEntryNames(names);
  EXPECT_EQ(names, QStringList{CRasManager::ExistingConnectionEntry()});
  const auto link = DialingLink("Field SIM");
  EXPECT_EQ(link->Dial(), rtkReceiverError::NotOnline);
  EXPECT_TRUE(link->GetErrorText(rtkReceiverError::NotOnline).startsWith("No network manager answers"))
      << link->GetErrorText(rtkReceiverError::NotOnline).toStdString();
}

}  // namespace
}  // namespace rtk::test
