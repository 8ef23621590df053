/*
 * Drives the anti-theft and password protection dialogs against a simulated receiver, with a
 * scripted surveyor doing the clicking and typing. A script is registered first, then the call
 * that opens the dialog runs it, and afterwards the test reads the receiver's fields to see what
 * reached it. The two functions that switch anti-theft take no receiver argument and work on the
 * active one, which the fixture supplies as m_rover. Scripts nest where one dialog opens another.
 */
#include "rtk/ui/anti_theft.h"

#include "rtk/ui/settings_dialog.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace rtk::test {
namespace {

constexpr DialogId kSwitchDialog{1071};
constexpr DialogId kPasswordDialog{21335};
constexpr DialogId kSettings{1000};
constexpr ControlId kPages{1001};
constexpr ControlId kPasswordEntry{1209};
constexpr ControlId kPasswordShown{1241};
constexpr ControlId kSettingsButton{1250};
constexpr ControlId kYes{1236};
constexpr ControlId kNo{1237};
constexpr ControlId kNewPassword{1126};
constexpr ControlId kRepeatedPassword{1127};
constexpr ControlId kChangePassword{1221};
constexpr ControlId kSwitch{1222};

constexpr TextId kNotSwitchedOff{1659};
constexpr TextId kEnterPassword{1658};
constexpr TextId kPasswordsDiffer{1646};

/// A receiver with anti-theft protection and password protection, which keeps its password to itself while either
/// is on.
class GuardedReceiver : public TestReceiver {
 public:
  static constexpr int kBrand = 53;

  using TestReceiver::TestReceiver;

  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    return query == rtkReceiverCaps::AntiTheft || query == rtkReceiverCaps::PasswordProtection ? 1 : 0;
  }
  rtkReceiverError GetAntiTheftStatus(bool& on) override {
    on = m_on;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError EnableAntiTheft(const QString& /*password*/) override {
    m_on = true;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError DisableAntiTheft(const QString& password) override {
    if (password != m_password) return rtkReceiverError::CommandRefused;
    m_on = false;
    return rtkReceiverError::Ok;
  }
  // Readable just while anti-theft is off, so the switch-on dialog can display the password and
  // the switch-off dialog has to ask for it.
  rtkReceiverError GetAntiTheftPassword(QString& password) override {
    if (m_on) return rtkReceiverError::PasswordNotAvailable;
    password = m_password;
    return rtkReceiverError::Ok;
  }
  // Refused while anti-theft is on. The counter shows how many changes got as far as the receiver,
  // as opposed to attempts that the dialog stopped.
  rtkReceiverError ChangeAntiTheftPassword(const QString& password) override {
    if (m_on) return rtkReceiverError::CommandRefused;
    m_password = password;
    ++m_passwordChanges;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError GetPasswordProtectionState(RTK_PASSWORD_PROTECTION_STATE& state) override {
    state = static_cast<RTK_PASSWORD_PROTECTION_STATE>(m_protection);
    return rtkReceiverError::Ok;
  }
  // Hiding depends on m_hidesPassword and not on m_protection, so a test can withhold the password
  // while protection is off.
  rtkReceiverError GetPasswordProtectionPassword(QString& password) override {
    if (m_hidesPassword) return rtkReceiverError::PasswordNotAvailable;
    password = m_password;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError SetPasswordProtection(const QString& password, RTK_PASSWORD_PROTECTION_STATE state) override {
    if (password != m_password) return rtkReceiverError::CommandRefused;
    m_protection = static_cast<int>(state);
    return rtkReceiverError::Ok;
  }

  bool m_on = false;
  QString m_password = "Secret42";
  int m_protection = 0;
  bool m_hidesPassword = false;
  int m_passwordChanges = 0;
};

using AntiTheft = ActiveReceiverTest<GuardedReceiver>;

TEST(AntiTheftPassword, SixToSixtyFourLettersAndDigitsAreTaken) {
  struct Case {
    QString password;
    bool taken;
  };
  // 6 and 64 characters are the accepted limits, 5 and 65 lie just outside them. The last two
  // rejected entries have a permitted length, so it is the space and the accented letter that rule
  // them out.
  const std::vector<Case> cases{
      {"abc123", true},          {QString(64, 'Z'), true}, {"abc12", false},
      {QString(65, 'a'), false}, {"abc 123", false},       {"abcdé1", false},
  };
  for (const Case& c : cases) {
    // No value returned means that the password is acceptable.
    EXPECT_EQ(!CheckAntiTheftPassword(c.password).has_value(), c.taken) << c.password.toStdString();
  }
}

TEST_F(AntiTheft, SwitchingOffTakesThePasswordAndDecliningChangesNothing) {
  m_rover->m_on = true;
  ::test::Surveyor surveyor;
  // The script must be registered before the call below, because the dialog opens and closes
  // inside that call.
  surveyor.Expect(kSwitchDialog, [&] { surveyor.Click(kNo); });
  EXPECT_EQ(rtkDisableAntiTheft(), rtkReceiverError::Cancelled);
  EXPECT_TRUE(m_rover->m_on);

  surveyor.Expect(kSwitchDialog, [&] {
    EXPECT_FALSE(surveyor.IsVisible(kPasswordShown));
    EXPECT_FALSE(surveyor.IsVisible(kSettingsButton));
    // A message has to be announced before the click that raises it. The empty entry brings the
    // first message and the receiver's refusal of "wrong1" the second; the dialog stays open after
    // both, so the third click can succeed.
    surveyor.ExpectMessage(kEnterPassword);
    surveyor.Click(kYes);
    surveyor.Type(kPasswordEntry, "wrong1");
    surveyor.ExpectMessage(kNotSwitchedOff);
    surveyor.Click(kYes);
    surveyor.Type(kPasswordEntry, "Secret42");
    surveyor.Click(kYes);
  });
  EXPECT_EQ(rtkDisableAntiTheft(), rtkReceiverError::Ok);
  EXPECT_FALSE(m_rover->m_on);
}

TEST_F(AntiTheft, SwitchingOnShowsThePasswordToNote) {
  ::test::Surveyor surveyor;
  surveyor.Expect(kSwitchDialog, [&] {
    // The receiver gives its password here because m_on is still false.
    EXPECT_EQ(surveyor.Text(kPasswordShown), "Secret42");
    EXPECT_FALSE(surveyor.IsVisible(kPasswordEntry));
    surveyor.Picture("anti_theft_switch_on");
    surveyor.Click(kYes);
  });
  EXPECT_EQ(rtkEnableAntiTheft(), rtkReceiverError::Ok);
  EXPECT_TRUE(m_rover->m_on);
}

TEST_F(AntiTheft, ThePageOffersThePasswordOnlyWhileNothingGuardsTheReceiver) {
  ::test::Surveyor surveyor;
  // Set before the dialog opens, so that the page starts in its switched-on state.
  m_rover->m_on = true;
  surveyor.Expect(kSettings, [&] {
    surveyor.Choose(kPages, "Anti-theft");
    EXPECT_FALSE(surveyor.IsEnabled(kChangePassword));
    EXPECT_EQ(surveyor.Text(kSwitch), "Switch off");
    surveyor.Resize({480, 560});
    surveyor.Picture("receiver_settings_anti_theft_small");
    surveyor.Resize({900, 700});
    surveyor.Picture("receiver_settings_anti_theft");
    // Switching off from the page offers no way into the settings again.
    surveyor.Expect(kSwitchDialog, [&] {
      EXPECT_FALSE(surveyor.IsVisible(kSettingsButton));
      surveyor.Type(kPasswordEntry, "Secret42");
      surveyor.Click(kYes);
    });
    surveyor.Click(kSwitch);
    // The page must pick up the new state when the inner dialog closes: the password button
    // becomes available and the switch changes its caption.
    EXPECT_TRUE(surveyor.IsEnabled(kChangePassword));
    EXPECT_EQ(surveyor.Text(kSwitch), "Switch on");
    surveyor.Expect(kPasswordDialog, [&] {
      surveyor.Type(kNewPassword, "Fresh777");
      surveyor.Type(kRepeatedPassword, "Fresh778");
      surveyor.ExpectMessage(kPasswordsDiffer);
      surveyor.Ok();
      // The first entry keeps its text after the message, so correcting the repetition is enough.
      surveyor.Type(kRepeatedPassword, "Fresh777");
      surveyor.Ok();
    });
    surveyor.Click(kChangePassword);
    surveyor.Cancel();
  });
  bool changed = false;
  // Cancelling the settings makes the call return Failed, yet the new password remains. One
  // counted change shows that the mismatched pair did not get to the receiver.
  EXPECT_EQ(rtkShowUserSettings(m_handle, false, UserSettingsPage::Survey, changed), rtkReceiverError::Failed);
  EXPECT_EQ(m_rover->m_password, "Fresh777") << "the commands act at once, whatever the dialog's end";
  EXPECT_EQ(m_rover->m_passwordChanges, 1);
}

TEST_F(AntiTheft, ArmedProtectionIsDisarmedWithThePasswordTheReceiverWillNotShow) {
  m_rover->m_protection = 1;
  ::test::Surveyor surveyor;
  CPasswordProtectionDialog dialog(*m_rover);
  EXPECT_EQ(surveyor.Run(dialog,
                         [&] {
                           // With protection on, the dialog asks for the password even though this
                           // receiver would hand it over, since m_hidesPassword is still false.
                           EXPECT_TRUE(surveyor.IsVisible(kPasswordEntry));
                           surveyor.Type(kPasswordEntry, "Secret42");
                           surveyor.Click(kYes);
                         }),
            DialogResult::Ok);
  EXPECT_EQ(m_rover->m_protection, 0);

  // Protection is now off again, so the same dialog class switches it on. The typed text must
  // equal m_password or SetPasswordProtection refuses it.
  m_rover->m_hidesPassword = true;
  CPasswordProtectionDialog arming(*m_rover);
  surveyor.Run(arming, [&] {
    EXPECT_TRUE(surveyor.IsVisible(kPasswordEntry)) << "a receiver that does not give its password has it typed";
    surveyor.Type(kPasswordEntry, "Secret42");
    surveyor.Click(kYes);
  });
  EXPECT_EQ(m_rover->m_protection, 1);
}

}  // namespace
}  // namespace rtk::test
