#include "rtk/ui/tabs/wifi_tabs.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "platform/text/format.h"
#include "rtk/datalink/cell_modems.h"
#include "rtk/ui/anti_theft_modem_dialog.h"
#include "rtk/ui/settings_dialog.h"
#include "rtk/ui/tabs/cv_bluetooth_tabs.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace rtk::test {
namespace {

using Error = rtkReceiverError;
using State = CWiFiNetwork::State;

constexpr DialogId kSettings{1000};
constexpr ControlId kModemType{1043};
constexpr ControlId kPages{1001};
constexpr ControlId kSetupType{1186};
constexpr ControlId kWiFiOn{1197};
constexpr ControlId kNetworks{1198};
constexpr ControlId kScan{1155};
constexpr ControlId kAddNetwork{1201};
constexpr DialogId kAddNetworkDialog{21331};
constexpr ControlId kFixedName{1203};
constexpr ControlId kSecurity{1205};
constexpr ControlId kFirstText{1207};
constexpr ControlId kSecondText{1209};
constexpr ControlId kDevices{1253};
constexpr ControlId kSearch{1102};
constexpr ControlId kDelete{1101};
constexpr DialogId kScanDialog{21341};
constexpr ControlId kFound{1255};
constexpr ControlId kPin{1127};
constexpr ControlId kConnectDevice{1250};
// This is an entry of the network row's menu and is passed to ChooseFromMenu, not looked up in the
// dialog.
constexpr ControlId kConnectNetwork{1};
constexpr TextId kAskDelete{1077};
constexpr TextId kNoDevice{1377};

/// An OV4 or CV receiver that answers its modem sentences from a table and keeps what it was sent.
class ModemSentenceReceiver : public TestReceiver {
 public:
  static constexpr int kBrand = 58;

  using TestReceiver::TestReceiver;

  void FillModemTypeList(std::vector<CRtkOptionPair>& types) const override {
    // The second text of each pair is the modem's number. The 64 of Wi-Fi is also what
    // GetDefaultModem returns, so the two must stay the same.
    types = {{"Wi-Fi", "64"}, {"Long-range Bluetooth", "70"}};
  }
  [[nodiscard]] unsigned GetModemCaps(int /*type*/) const override { return 0x3; }
  [[nodiscard]] int GetDefaultModem(rtkSetupType /*setupType*/) const override { return 64; }

  // Recording and lookup happen under one lock, so Sent never sees a half-made entry. A command
  // without an entry in the table still succeeds but has an empty reply, which is how a test shows
  // a receiver with nothing to list.
  rtkReceiverError SendBoardModemCommand(const QString& command, QString& reply) override {
    const std::lock_guard lock(m_lock);
    m_sent.append(command);
    const auto found = m_replies.find(command);
    reply = found == m_replies.end() ? QString() : found->second;
    return m_refused.contains(command) ? Error::CommandRefused : Error::Ok;
  }

  void Reply(const QString& command, const QString& reply) {
    const std::lock_guard lock(m_lock);
    m_replies[command] = reply;
  }
  QStringList Sent() {
    const std::lock_guard lock(m_lock);
    // The list is returned as a copy, so the caller can search it after the lock is released.
    return m_sent;
  }
  void ClearSent() {
    const std::lock_guard lock(m_lock);
    m_sent.clear();
  }

  std::set<QString> m_refused;

 private:
  std::mutex m_lock;
  std::map<QString, QString> m_replies;
  QStringList m_sent;
};

// A scan entry is name, state, signal and security, so "Office,2,4,3" has signal 4 and security 3.
// A stored entry is number, name and security, so "7,Home,2" is Home under number 7. Office is in
// both lists, Cafe is only in range and Home is only stored, which covers each combination.
void AnswerNetworks(ModemSentenceReceiver& receiver, bool connected) {
  receiver.Reply("$PVTXQ,WFI", connected ? "$PVTXR,WFI,ON,1*00" : "$PVTXR,WFI,ON,0*00");
  receiver.Reply("$PVTXQ,WFI,SCN", "$PVTXR,WFI,SCN,2,Office,2,4,3,Cafe,1,2,8*00");
  receiver.Reply("$PVTXQ,WFI,LST", "$PVTXR,WFI,LST,2,4,Office,3,7,Home,2*00");
}

TEST(MarkonModemSentencesTest, NetworksAndDevicesAreReadAndAddressedByTheReceiversOwnNumbers) {
  ModemSentenceReceiver receiver("Rover");
  AnswerNetworks(receiver, true);
  COV4WiFiModem modem(&receiver);
  std::vector<CWiFiNetwork> networks;
  ASSERT_EQ(modem.ReadWifiNetworks(networks), Error::Ok);
  // The scan supplies state, signal and security, and the stored list sets the last flag. Home is
  // missing from the scan, so it is added as out of range with signal 0 and the security of its
  // stored entry.
  const std::vector<CWiFiNetwork> expected{{"Office", State::Connected, 4, 3, true},
                                           {"Cafe", State::InRange, 2, 8, false},
                                           {"Home", State::OutOfRange, 0, 2, true}};
  EXPECT_EQ(networks, expected) << "a stored network out of range comes last";
  bool on = false;
  bool connected = false;
  ASSERT_EQ(modem.GetWifiStatus(on, connected), Error::Ok);
  EXPECT_TRUE(on);
  EXPECT_TRUE(connected);

  receiver.ClearSent();
  ASSERT_EQ(modem.DeleteWifiNetwork("Home"), Error::Ok);
  // The receiver deletes by number, so the name is first looked up in the stored list, where Home
  // has the number 7.
  EXPECT_EQ(receiver.Sent().back(), "$PVTXS,WFI,DEL,7");
  EXPECT_EQ(modem.DeleteWifiNetwork("Cafe"), Error::Failed) << "a network the receiver has not stored";
  ASSERT_EQ(modem.AddLoginWifiNetwork("Corp", false, "surveyor", "secret"), Error::Ok);
  EXPECT_EQ(receiver.Sent().back(), "$PVTXS,WFI,NET,SSI,Corp,MAN,2,,surveyor,secret");
  // The record is emptied first, so that an empty list afterwards proves that neither call sent
  // anything.
  receiver.ClearSent();
  // A comma would start a new field and a star would end the sentence, so both are refused before
  // sending.
  EXPECT_EQ(modem.AddKeyedWifiNetwork("Corp", true, "a,b"), Error::Failed);
  EXPECT_EQ(modem.SelectWifiNetwork("x*y"), Error::Failed);
  EXPECT_TRUE(receiver.Sent().isEmpty()) << "a key or name that would break the sentence is not sent";

  // A well-formed sentence of another kind must not be read as a Wi-Fi state.
  receiver.Reply("$PVTXQ,WFI", "$PVTXR,GPS,1");
  EXPECT_EQ(modem.GetWifiStatus(on, connected), Error::BadReply);
  // A state cut short, beyond the receiver's own, or the answer to the scan tells nothing, where each showed the
  // Wi-Fi off or not connected.
  for (const char* damaged : {"$PVTXR,WFI,ON", "$PVTXR,WFI,ON,2", "$PVTXR,WFI,ON,1x", "$PVTXR,WFI,YES,1",
                              "$PVTXR,WFI,SCN,2,Office,2,4,3,Cafe,1,2,8", "$PVTXR,WFI"}) {
    receiver.Reply("$PVTXQ,WFI", damaged);
    EXPECT_EQ(modem.GetWifiStatus(on, connected), Error::BadReply) << damaged;
  }
  receiver.Reply("$PVTXQ,WFI", "$PVTXR,WFI,OFF,0*00");
  ASSERT_EQ(modem.GetWifiStatus(on, connected), Error::Ok);
  EXPECT_FALSE(on);
  EXPECT_FALSE(connected);
  // A stored network whose number is no number the receiver gives is not deleted under another.
  receiver.Reply("$PVTXQ,WFI,LST", "$PVTXR,WFI,LST,1,-4,Office,3*00");
  EXPECT_EQ(modem.DeleteWifiNetwork("Office"), Error::BadReply);
  // The table goes back to good replies, so that the next damaged one is the only fault in its
  // step.
  AnswerNetworks(receiver, true);

  // A list cut short, a count that is no number, or a state, signal or security beyond the receiver's own is a damaged
  // reply: no network of it is shown, where the list came without its lost networks and 99 showed as full signal.
  for (const char* scanned :
       {"$PVTXR,WFI,SCN,2,Office,2,4,3", "$PVTXR,WFI,SCN,2x,Office,2,4,3,Cafe,1,2,8", "$PVTXR,WFI,SCN,1,Office,7,4,3",
        "$PVTXR,WFI,SCN,1,Office,2,99,3", "$PVTXR,WFI,SCN,1,Office,2,4,9", "$PVTXR,WFI,SCN,1,Office,,4,3"}) {
    receiver.Reply("$PVTXQ,WFI,SCN", scanned);
    // A new list in each round keeps networks from an earlier reply out of the result.
    std::vector<CWiFiNetwork> damaged;
    EXPECT_EQ(modem.ReadWifiNetworks(damaged), Error::BadReply) << scanned;
  }
  AnswerNetworks(receiver, true);
  // The count says two, but one entry follows. Office itself is complete, yet the deletion is
  // refused, since a list that was cut short cannot be relied on for its numbers.
  receiver.Reply("$PVTXQ,WFI,LST", "$PVTXR,WFI,LST,2,4,Office,3*00");
  EXPECT_EQ(modem.DeleteWifiNetwork("Office"), Error::BadReply) << "a stored list cut short";
  AnswerNetworks(receiver, true);

  CCVLongRangeBluetooth bluetooth(&receiver);
  // Each entry is a number followed by the device's text, so the numbers here are 3 and 5. Reading
  // the list drops them, and deleting has to look up the 5 for Spare again.
  receiver.Reply("$PVTXQ,BTH,LST", "$PVTXR,BTH,LST,2,3,Base (00:11:22:33:44:55):1,5,Spare (66:77:88:99:AA:BB):1*00");
  QStringList devices;
  ASSERT_EQ(bluetooth.ReadReceiverBluetoothList(devices), Error::Ok);
  EXPECT_EQ(devices, (QStringList{"Base (00:11:22:33:44:55):1", "Spare (66:77:88:99:AA:BB):1"}));
  ASSERT_EQ(bluetooth.DeleteReceiverBluetoothDevice("Spare (66:77:88:99:AA:BB):1"), Error::Ok);
  EXPECT_EQ(receiver.Sent().back(), "$PVTXS,BTH,DEL,5");
  // Without a PIN the sentence ends after H; with one, the PIN follows as a further field. There
  // is no empty field for a missing PIN.
  ASSERT_EQ(bluetooth.ConnectReceiverBluetoothDevice("Base (00:11:22:33:44:55):1", ""), Error::Ok);
  EXPECT_EQ(receiver.Sent().back(), "$PVTXS,BTH,NET,ADD,Base (00:11:22:33:44:55):1,H");
  ASSERT_EQ(bluetooth.ConnectReceiverBluetoothDevice("Base (00:11:22:33:44:55):1", "1234"), Error::Ok);
  EXPECT_EQ(receiver.Sent().back(), "$PVTXS,BTH,NET,ADD,Base (00:11:22:33:44:55):1,H,1234");
  // The name ends before the blank and the bracketed address.
  EXPECT_EQ(GetBluetoothDeviceName("Base (00:11:22:33:44:55):1"), "Base");
}

class ReceiverModemTabs : public ActiveReceiverTest<ModemSentenceReceiver> {
 protected:
  // Capabilities that offer the setup types.
  ReceiverModemTabs() { m_rover->SetStoredCapabilities(0x16B); }

  // The call returns only after the dialog is closed, so the script for kSettings has to be
  // registered before it.
  rtkReceiverError Show() {
    bool changed = false;
    return rtkShowUserSettings(m_handle, false, UserSettingsPage::Modem, changed);
  }

  void Look(const QString& name) {
    // Each look is checked at a narrow and a wide size, for cut and for missing texts. The wide
    // size comes last, so the script goes on at 900 by 700.
    for (const auto& [size, suffix] : {std::pair{QSize(480, 560), "_small"}, std::pair{QSize(900, 700), ""}}) {
      surveyor.Resize(size);
      EXPECT_TRUE(surveyor.CutTexts().isEmpty()) << name.toStdString() << suffix;
      EXPECT_TRUE(surveyor.MissingTexts().isEmpty()) << name.toStdString() << suffix;
      surveyor.Picture(name + suffix);
    }
  }

  framework::CEasyListCtrl& Networks() { return *dynamic_cast<framework::CEasyListCtrl*>(surveyor.Find(kNetworks)); }

  /// Holds a finger on a network's row and picks the entry of its menu.
  void ChooseFromMenu(int row, ControlId entry) {
    framework::CEasyListCtrl& list = Networks();
    // The menu opens while the event is being handled, so the choice must be registered before the
    // event is sent.
    surveyor.ExpectMenu(entry);
    // The event needs the place both within the viewport and on the screen; the middle of the
    // row's first cell is sure to hit that row.
    const QPoint at = list.visualRect(list.model()->index(row, 0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
    QApplication::sendEvent(list.viewport(), &event);
    ::test::Surveyor::Settle();
  }

  ::test::Surveyor surveyor;
};

TEST_F(ReceiverModemTabs, TheWiFiTabListsTheNetworksAndActsOnThemAtOnce) {
  // The state reply says not connected while the scan still marks Office as connected. The tab has
  // to believe the state reply.
  AnswerNetworks(*m_rover, false);
  surveyor.Expect(kSettings, [&] {
    surveyor.Choose(kModemType, "Wi-Fi");
    EXPECT_TRUE(surveyor.IsChecked(kWiFiOn));
    ASSERT_EQ(Networks().GetItemCount(), 3);
    EXPECT_EQ(Networks().GetItemText(0, 0), "Office");
    EXPECT_EQ(Networks().GetItemText(0, 1), WiFiSecurityName(3))
        << "the receiver says it is not connected, so Office is only in range";
    Look("receiver_settings_wifi");

    // Connecting to a network the receiver has not stored asks for its security first.
    surveyor.Expect(kAddNetworkDialog, [&] {
      EXPECT_EQ(surveyor.Text(kFixedName), "Cafe");
      EXPECT_EQ(surveyor.Text(kSecurity), WiFiSecurityName(7)) << "security 8 is added as 7";
      EXPECT_TRUE(surveyor.IsVisible(kFirstText));
      EXPECT_TRUE(surveyor.IsVisible(kSecondText));
      surveyor.Type(kFirstText, "surveyor");
      // The texts belong to the security they were typed for: a login has two, security 2 has one
      // and security 1 has none.
      surveyor.Choose(kSecurity, WiFiSecurityName(2));
      EXPECT_EQ(surveyor.Text(kFirstText), "") << "another security clears the texts";
      EXPECT_FALSE(surveyor.IsVisible(kSecondText));
      surveyor.Choose(kSecurity, WiFiSecurityName(1));
      EXPECT_FALSE(surveyor.IsVisible(kFirstText));
      Look("add_wifi_network");
      surveyor.Ok();
    });
    // Row 1 is Cafe, which is in range but not stored, so the scripted dialog must open before any
    // command is sent.
    ChooseFromMenu(1, kConnectNetwork);
    // The security chosen last, 1, is sent as 0, and no key follows it.
    EXPECT_TRUE(m_rover->Sent().contains("$PVTXS,WFI,NET,SSI,Cafe,AUT,0"));

    m_rover->ClearSent();
    // Row 0 is Office, which is stored. The receiver already has its security and key, so the
    // command carries just the name.
    ChooseFromMenu(0, kConnectNetwork);
    EXPECT_TRUE(m_rover->Sent().contains("$PVTXS,WFI,NET,SSI,Office")) << "a stored network is only chosen";

    m_rover->ClearSent();
    surveyor.Check(kWiFiOn, false);
    // The comparison covers the whole record: switching off sends one command and does not ask for
    // the networks again.
    EXPECT_EQ(m_rover->Sent(), QStringList{"$PVTXS,WFI,OFF"});
    EXPECT_EQ(Networks().GetItemCount(), 0);
    EXPECT_FALSE(surveyor.IsEnabled(kNetworks));
    EXPECT_FALSE(surveyor.IsEnabled(kScan));
    EXPECT_FALSE(surveyor.IsEnabled(kAddNetwork));
    // The commands above were sent while the dialog was open, so cancelling it takes nothing back.
    surveyor.Cancel();
  });
  std::ignore = Show();
}

TEST_F(ReceiverModemTabs, TheBluetoothTabChoosesAndDeletesTheRoversPartner) {
  // The receiver's own list holds one partner under number 3, while the search finds two other
  // devices without numbers.
  m_rover->Reply("$PVTXQ,BTH,LST", "$PVTXR,BTH,LST,1,3,Base (00:11:22:33:44:55):1");
  m_rover->Reply("$PVTXQ,BTH,SCN", "$PVTXR,BTH,SCN,2,Rover2 (00:AA:BB:CC:DD:EE):1,Other (11:22:33:44:55:66):2");
  surveyor.Expect(kSettings, [&] {
    surveyor.Choose(kModemType, "Long-range Bluetooth");
    EXPECT_EQ(surveyor.Text(kDevices), "Base (00:11:22:33:44:55):1") << "the first device of the receiver's list";
    Look("receiver_settings_long_range_bluetooth");
    for (const QSize size : {QSize(480, 560), QSize(900, 700)}) {
      surveyor.Resize(size);
      const auto& devices = dynamic_cast<const QComboBox&>(surveyor.Find(kDevices)->Widget());
      QStyleOptionComboBox option;
      // The option takes size and state from the real control, so the style returns the field that
      // is left beside the arrow. The text must fit into that part, not just into the whole box.
      option.initFrom(&devices);
      const QRect field =
          devices.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &devices);
      EXPECT_LE(devices.fontMetrics().horizontalAdvance(devices.currentText()), field.width())
          << "the partner's whole name and address at " << size.width();
    }

    // The question names the device without its address. It is registered before the click,
    // because the message box opens inside it.
    surveyor.ExpectMessage(platform::Format(LoadResourceString(kAskDelete), QString("Base")), DialogResult::Yes);
    surveyor.Click(kDelete);
    EXPECT_TRUE(m_rover->Sent().contains("$PVTXS,BTH,DEL,3"));

    surveyor.Expect(kScanDialog, [&] {
      // The results arrive after the dialog has opened, so the script waits for the first entry
      // before it types the PIN and connects.
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return !surveyor.Entries(kFound).isEmpty(); }))
          << "the search starts by itself";
      Look("long_range_bluetooth_scan");
      surveyor.Type(kPin, "1234");
      surveyor.Click(kConnectDevice);
    });
    surveyor.Click(kSearch);
    // Nothing was picked in the list, so the device connected is the first one found, with the PIN
    // as the last field.
    EXPECT_TRUE(m_rover->Sent().contains("$PVTXS,BTH,NET,ADD,Rover2 (00:AA:BB:CC:DD:EE):1,H,1234"));

    // The setup type is on another page, so the script changes it there and returns to see that
    // the data link page follows the change without the dialog being reopened.
    surveyor.Choose(kPages, "Survey");
    surveyor.Choose(kSetupType, "Base");
    surveyor.Choose(kPages, "Data link");
    EXPECT_FALSE(surveyor.IsVisible(kDevices)) << "a base has no partner to choose";
    surveyor.Cancel();
  });
  std::ignore = Show();
}

TEST_F(ReceiverModemTabs, TheAlertLinksWiFiTabShowsEveryConnectedNetworkAsConnected) {
  AnswerNetworks(*m_rover, false);
  // The port is opened before the dialog, which works on the receiver object itself and not on a
  // library handle.
  ASSERT_EQ(m_rover->OpenPort(true), Error::Ok);
  surveyor.Expect(kSettings, [&] {
    surveyor.Choose(kPages, "Wi-Fi");
    ASSERT_EQ(Networks().GetItemCount(), 3);
    // The table is the same as in the settings test, where Office showed its security in this
    // column. Here the scan's own mark stands, and the row shows the text for a connected network.
    EXPECT_EQ(Networks().GetItemText(0, 1), LoadResourceString(TextId{1637}))
        << "the alert tab does not ask again whether the receiver is connected";
    // The count compares whole entries, so the SCN and LST queries, which begin with the same
    // text, are not included.
    EXPECT_EQ(m_rover->Sent().count("$PVTXQ,WFI"), 1);
    Look("alert_links_wifi");
    surveyor.Cancel();
  });
  CAntiTheftModemSettingsDlg(*m_rover).DoModal();
}

TEST_F(ReceiverModemTabs, DeletingWithoutADeviceSaysSoWithoutAsking) {
  surveyor.Expect(kSettings, [&] {
    // The table has no Bluetooth replies here, so the list query succeeds with an empty text and
    // the box stays empty.
    surveyor.Choose(kModemType, "Long-range Bluetooth");
    EXPECT_EQ(surveyor.Text(kDevices), "");
    // The message registered is the notice about the missing device; no confirmation is
    // registered, so none may appear.
    surveyor.ExpectMessage(kNoDevice);
    surveyor.Click(kDelete);
    surveyor.Cancel();
  });
  std::ignore = Show();
  EXPECT_FALSE(m_rover->Sent().contains("$PVTXS,BTH,DEL,3"));
}

}  // namespace
}  // namespace rtk::test
