/*
 * Drives the alerts page, its contact editor and the mail account dialog against a simulated
 * receiver that holds contacts, mail settings and the anti-theft state in plain fields. A test
 * changes those fields first if it needs to, queues with the surveyor what to do in each expected
 * dialog, and only then opens the dialog. Nested expectations follow dialogs opened from within
 * others. Afterwards the test reads the result from the receiver's fields or from the returned
 * code.
 */
#include "rtk/ui/alerts.h"

#include <QTest>

#include "framework/ui/controls/info_bar.h"
#include "framework/ui/controls/info_bar_control.h"
#include "rtk/ui/settings_dialog.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace rtk::test {
namespace {

using testing::ElementsAre;

constexpr DialogId kSettings{1000};
constexpr DialogId kContactEditor{21333};
constexpr ControlId kPages{1001};
constexpr ControlId kLevel{1217};
constexpr ControlId kProtectionOn{1242};
constexpr ControlId kMailButton{1215};
constexpr ControlId kReceiverModemButton{1250};
constexpr ControlId kAddress{1126};
constexpr ControlId kPort{1127};
constexpr ControlId kTypeChoice{1222};
constexpr ControlId kAntiTheftAlarms{1227};

constexpr TextId kEnterPhone{1671};

/// A receiver with alerts, which keeps the contacts and the mail account it is given.
class AlertingReceiver : public TestReceiver {
 public:
  static constexpr int kBrand = 54;

  using TestReceiver::TestReceiver;

  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    return query == rtkReceiverCaps::Alerts ? 1 : 0;
  }
  rtkReceiverError GetAntiTheftStatus(bool& on) override {
    on = m_on;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError GetAlertsContacts(std::vector<CAlertsContact>& contacts) override {
    contacts = m_contacts;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError SaveAlertsContact(const CAlertsContact& contact) override {
    CAlertsContact stored = contact;
    // A new contact gets a slot from the count so far: with the two initial contacts it is 2 + 10
    // = 12, clear of their slots 0 and 5.
    if (stored.IsNew()) stored.m_slot = static_cast<int>(m_contacts.size()) + 10;
    m_contacts.push_back(stored);
    return rtkReceiverError::Ok;
  }
  /// The receiver's own modem takes every setting it is sent.
  rtkReceiverError SendBoardModemCommand(const QString& /*command*/, QString& reply) override {
    reply = "$PVTXR,OK*00";
    return rtkReceiverError::Ok;
  }
  rtkReceiverError SetEmailSettings(CEmailSettings settings) override {
    m_email = settings;
    // Counting the calls lets a test tell settings that were refused in the dialog from settings
    // that were sent.
    ++m_emailWrites;
    return rtkReceiverError::Ok;
  }

  bool m_on = false;
  std::vector<CAlertsContact> m_contacts{
      {.m_slot = 0, .m_type = ContactType::Email, .m_address = "office@example.com", .m_onAlertList = true},
      {.m_slot = 5, .m_type = ContactType::Sms, .m_address = ""},
  };
  CEmailSettings m_email;
  int m_emailWrites = 0;
};

class Alerts : public ActiveReceiverTest<AlertingReceiver> {
 protected:
  rtkReceiverError Show() {
    bool changed = false;
    return rtkShowUserSettings(m_handle, false, UserSettingsPage::Survey, changed);
  }

  /// The contact list of the alerts page in front.
  CContactsControl& Contacts() {
    auto* list = dynamic_cast<CContactsControl*>(surveyor.Find(ControlId{1213}));
    EXPECT_NE(list, nullptr);
    return *list;
  }

  ::test::Surveyor surveyor;
};

TEST_F(Alerts, TheAlertLinksStayOpenAndSaySoWhenTheirSettingsCannotBeSaved) {
  surveyor.Expect(kSettings, [&] {
    surveyor.Choose(kPages, "Alerts");
    // The inner dialog has the same id as the outer one, so its steps are queued before the click
    // on the modem button that opens it.
    surveyor.Expect(kSettings, [&] {
      {
        // The disk is full only within this block. The first OK therefore fails and leaves the
        // dialog open, while the OK after the block can save and close it.
        const ::test::FullDisk full(0);
        surveyor.ExpectMessage("receiver settings could not be saved");
        surveyor.Ok();
        EXPECT_TRUE(surveyor.IsOpen(kSettings));
      }
      surveyor.Ok();
    });
    surveyor.Click(kReceiverModemButton);
    surveyor.Cancel();
  });
  std::ignore = Show();
}

TEST_F(Alerts, TheContactsAreListedAndANewOneGoesToTheReceiverAtOnce) {
  surveyor.Expect(kSettings, [&] {
    surveyor.Choose(kPages, "Alerts");
    CContactsControl& list = Contacts();
    ASSERT_EQ(list.GetBarCount(), 2) << "the empty contact is not shown, and the new-contact row ends the list";
    surveyor.Resize({480, 560});
    surveyor.Picture("receiver_settings_alerts_small");
    surveyor.Resize({900, 700});
    surveyor.Picture("receiver_settings_alerts");
    surveyor.Expect(kContactEditor, [&] {
      surveyor.Choose(kTypeChoice, "Text message");
      // The address is still empty here, so OK brings up the message and the editor stays open for
      // the number to be typed.
      surveyor.ExpectMessage(kEnterPhone);
      surveyor.Ok();
      surveyor.Type(kAddress, "+44 1234 567890");
      surveyor.Check(kAntiTheftAlarms);
      surveyor.Picture("alert_contact");
      surveyor.Ok();
    });
    // The last row is the new-contact row, and clicking it opens the editor queued above.
    QTest::mouseClick(list.GetBarAt(list.GetBarCount() - 1), Qt::LeftButton);
    ::test::Surveyor::Settle();
    // Three rows: the office address, the new number and the new-contact row.
    EXPECT_EQ(Contacts().GetBarCount(), 3);
    surveyor.Choose(kLevel, "All events");
    surveyor.Ok();
  });
  EXPECT_EQ(Show(), rtkReceiverError::Ok);
  // Also three, but counted differently: the office address, the empty slot and the new number,
  // without the new-contact row.
  ASSERT_EQ(m_rover->m_contacts.size(), 3u);
  EXPECT_EQ(m_rover->m_contacts.back().m_type, ContactType::Sms);
  EXPECT_EQ(m_rover->m_contacts.back().m_address, "+44 1234 567890");
  EXPECT_TRUE(m_rover->m_contacts.back().m_onSecondList);
  EXPECT_EQ(m_rover->GetAlertLevel(), 2);
}

TEST_F(Alerts, AGuardedReceiverShowsOnlyWhyItsAlertsCannotBeChanged) {
  m_rover->m_on = true;
  surveyor.Expect(kSettings, [&] {
    surveyor.Choose(kPages, "Alerts");
    EXPECT_TRUE(surveyor.IsVisible(kProtectionOn));
    EXPECT_FALSE(surveyor.IsVisible(kLevel));
    EXPECT_FALSE(surveyor.IsVisible(kMailButton));
    surveyor.Cancel();
  });
  // Cancelling the dialog is reported as Failed, so this result is expected here.
  EXPECT_EQ(Show(), rtkReceiverError::Failed);
}

TEST_F(Alerts, AMailPortOutsideItsRangeIsRefusedBeforeAnythingIsSent) {
  CEmailSettingsDialog dialog(*m_rover);
  surveyor.Run(dialog, [&] {
    surveyor.Type(kPort, "70000");
    surveyor.ExpectMessage("from 0 to 65535");
    surveyor.Ok();
    // 70000 is above 65535, so the dialog stays open and nothing has been written; 587 then makes
    // the single write counted below.
    EXPECT_EQ(m_rover->m_emailWrites, 0);
    surveyor.Type(kPort, "587");
    surveyor.Picture("mail_account");
    surveyor.Ok();
  });
  EXPECT_EQ(m_rover->m_emailWrites, 1);
  EXPECT_EQ(m_rover->m_email.m_port, 587);
}

}  // namespace
}  // namespace rtk::test
