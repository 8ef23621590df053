/*
 * Drives the receiver settings dialog as a user would, through a Surveyor that chooses, types and
 * clicks, and checks what the pages show, what is sent to the receiver and what is kept. Two test
 * receivers supply the modem list, the board's replies, failures on demand and receiver options. A
 * dialog test first registers with Expect the steps to run inside the dialog, then opens it, and
 * last checks the result and the receiver's state. Messages, too, must be announced before the
 * click that raises them. One test calls WriteRadioChoice directly and opens no dialog.
 */
#include "framework/settings/ini_file.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box_dialog.h"
#include "rtk/datalink/data_modem.h"
#include "rtk/datalink/radio_modems.h"
#include "rtk/ui/radio/radio_values.h"
#include "rtk/ui/settings_dialog.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace rtk::test {
namespace {

using testing::IsEmpty;

constexpr DialogId kSettings{1000};
constexpr ControlId kPages{1001};
constexpr ControlId kSetupType{1186};
constexpr ControlId kModemType{1043};
constexpr ControlId kChannel{1009};
constexpr ControlId kProtocol{1157};
constexpr ControlId kPhoneNumber{1126};
constexpr ControlId kSendPositions{1243};
constexpr ControlId kSimPin{1127};
constexpr ControlId kSatelButton{1165};

constexpr TextId kSatelNeedsReceiver{1386};
constexpr TextId kContinueOffline{1325};

/// The parent maker's radio in the receiver, with the channels that such a radio answers.
class ChannelledMorwickRadio : public CMorwickInternalModem {
 public:
  using CMorwickInternalModem::CMorwickInternalModem;
  // Replaces the answer for the channel only, with the two channels 1 and 2. Requests for other
  // features go on to the base class.
  rtkReceiverError GetFeatureChoices(enumRtkDataModemFeature feature, CGenericSettingsList& list) const override {
    if (feature != enumRtkDataModemFeature::Channel) return CMorwickInternalModem::GetFeatureChoices(feature, list);
    list.choices = {{"1", 1}, {"2", 2}};
    return rtkReceiverError::Ok;
  }
};

/// A receiver with a Javad radio, a Markon GSM modem, a Satel radio, the parent maker's radio and a Seacliff radio.
class TabsReceiver : public TestReceiver {
 public:
  static constexpr int kBrand = 55;

  using TestReceiver::TestReceiver;

  // Each pair holds the text shown in the list and the type number as text. The tests choose by
  // the text, so "FH915+ radio" selects type 27.
  void FillModemTypeList(std::vector<CRtkOptionPair>& types) const override {
    types = {{"FH915 radio", "26"}, {"FH915+ radio", "27"},    {"GSM modem", "60"},    {"Satel radio", "24"},
             {"GPRS modem", "63"},  {"Receiver's radio", "4"}, {"Seacliff radio", "5"}};
  }
  [[nodiscard]] unsigned GetModemCaps(int /*type*/) const override { return 0x3; }
  // The dialog opens on type 26, and the tests that start with the FH915 radio rely on it.
  [[nodiscard]] int GetDefaultModem(rtkSetupType /*setupType*/) const override { return 26; }
  /// The board acknowledges every setting but those refused, and tells its modem's settings.
  rtkReceiverError SendBoardModemCommand(const QString& command, QString& reply) override {
    // Recorded before the outcome is decided, so a refused command appears in the list as well.
    m_boardSentences.append(command);
    // The query gets a fixed line of settings, which the GPRS page then shows. For other commands
    // the reply is left untouched.
    if (command == "$PVTXQ,MDM") {
      reply = "$PVTXR,MDM,board.apn,boarduser,boardpass,4321,MAN,1";
      return rtkReceiverError::Ok;
    }
    // The whole sentence is compared, so refusing "$PVTXS,MDM,OFF" does not affect
    // "$PVTXS,MDM,ON".
    return m_refusedSentences.contains(command) ? rtkReceiverError::CommandRefused : rtkReceiverError::Ok;
  }
  // Swaps in the radio with two channels for one type and leaves the others to the base class. The
  // caller owns the result, while the radio keeps working with this receiver.
  [[nodiscard]] std::unique_ptr<CRtkDataModem> CreateDataModem(int type) override {
    if (type == CMorwickInternalModem::kType) return std::make_unique<ChannelledMorwickRadio>(this);
    return TestReceiver::CreateDataModem(type);
  }
  // The two session results come from fields that a test sets beforehand, which lets it make the
  // opening or the closing of the radio's configuration fail on its own.
  rtkReceiverError BeginRadioConfiguration(bool /*ask*/) override { return m_radioSessionBegin; }
  rtkReceiverError EndRadioConfiguration() override { return m_radioSessionEnd; }

  QStringList m_boardSentences;
  QStringList m_refusedSentences;
  rtkReceiverError m_radioSessionBegin = rtkReceiverError::Ok;
  rtkReceiverError m_radioSessionEnd = rtkReceiverError::Ok;
};

/// A receiver with two options of its own.
class OptionsReceiver : public TestReceiver {
 public:
  static constexpr int kBrand = 57;

  using TestReceiver::TestReceiver;

  // Options 1 and 3 exist and option 2 does not. The gap lets the test see whether values stay in
  // their places when a row is hidden.
  [[nodiscard]] bool HasReceiverOption1() const override { return true; }
  [[nodiscard]] bool HasReceiverOption3() const override { return true; }
  void FillReceiverOption1Combo(framework::CCustomComboBox& box) const override {
    box.AddString("1 Hz");
    box.AddString("5 Hz");
  }
  void FillReceiverOption3Combo(framework::CCustomComboBox& box) const override {
    box.AddString("Off");
    box.AddString("On");
  }
  [[nodiscard]] QString GetReceiverOption1Label() const override { return "Position rate"; }
  [[nodiscard]] QString GetReceiverOption3Label() const override { return "Tilt sensor"; }
  // All five values travel together, with option 1 at index 0 and option 3 at index 2, whether or
  // not the receiver has the option.
  void SetReceiverOptionValues(const std::array<int, 5>& values) override { m_values = values; }
  void GetReceiverOptionValues(std::array<int, 5>& values) const override { values = m_values; }

  // The values are positions in the combos: 0 is "1 Hz" for option 1 and 1 is "On" for option 3.
  // The 4 belongs to the hidden option 2, and would be missed if it were overwritten.
  std::array<int, 5> m_values{0, 4, 1, 0, 0};
};

class ModemTabs : public ActiveReceiverTest<TabsReceiver> {
 protected:
  // Sets the receiver's state before the dialog reads it. The channel text "3" and the protocol
  // "FH915+" seen in the first test come from here.
  ModemTabs() {
    m_rover->SetStoredCapabilities(0x16B);
    m_rover->SetRadioChannel(3);
    m_rover->SetRadioProtocol(1);
  }

  // Checks that no text is cut or missing at a small and a large size, and takes a picture of
  // each. "name" gives "name_small" and "name", and the window is left at the large size.
  void Look(const QString& pictureName) {
    for (const auto& [size, suffix] : {std::pair{QSize(480, 560), "_small"}, std::pair{QSize(900, 700), ""}}) {
      surveyor.Resize(size);
      EXPECT_THAT(surveyor.CutTexts(), IsEmpty()) << pictureName.toStdString() << suffix;
      EXPECT_THAT(surveyor.MissingTexts(), IsEmpty()) << pictureName.toStdString() << suffix;
      surveyor.Picture(pictureName + suffix);
    }
  }

  // Opens the dialog on the modem page. The steps must already be registered with the surveyor,
  // because they run during this call. Cancel makes it return Failed, which in these tests is the
  // expected end and no error.
  rtkReceiverError Show() {
    bool changed = false;
    return rtkShowUserSettings(m_handle, false, UserSettingsPage::Modem, changed);
  }

  ::test::Surveyor surveyor;
};

TEST_F(ModemTabs, AJavadRadioShowsItsChannelAndOnlyTheProtocolItHas) {
  surveyor.Expect(kSettings, [&] {
    EXPECT_EQ(surveyor.Text(kChannel), "3") << "the FH915 radio's short channel text";
    EXPECT_FALSE(surveyor.IsVisible(kProtocol));
    // Choosing another type changes the controls in the open dialog at once: type 26 has no
    // protocol to show, type 27 has.
    surveyor.Choose(kModemType, "FH915+ radio");
    EXPECT_TRUE(surveyor.IsVisible(kProtocol));
    EXPECT_EQ(surveyor.Text(kProtocol), "FH915+");
    Look("receiver_settings_internal_radio");
    surveyor.Cancel();
  });
  EXPECT_EQ(Show(), rtkReceiverError::Failed);
}

TEST_F(ModemTabs, TheGsmModemOfABaseCallsNobody) {
  surveyor.Expect(kSettings, [&] {
    surveyor.Choose(kModemType, "GSM modem");
    EXPECT_TRUE(surveyor.IsVisible(kPhoneNumber)) << "a rover calls its base";
    EXPECT_TRUE(surveyor.IsVisible(kSimPin));
    Look("receiver_settings_gsm_modem");
    surveyor.Choose(kPages, "Survey");
    // The setup type is on another page, so the test goes there and back to see that the modem
    // page follows it.
    surveyor.Choose(kSetupType, "Base");
    surveyor.Choose(kPages, "Data link");
    EXPECT_FALSE(surveyor.IsVisible(kPhoneNumber));
    EXPECT_FALSE(surveyor.IsVisible(kSendPositions));
    surveyor.Choose(kPages, "Survey");
    // Back to a rover before typing, as the phone number and the sending of positions are hidden
    // for a base.
    surveyor.Choose(kSetupType, "Rover");
    surveyor.Choose(kPages, "Data link");
    surveyor.Type(kPhoneNumber, "0123 456789");
    surveyor.Check(kSendPositions);
    surveyor.Ok();
  });
  EXPECT_EQ(Show(), rtkReceiverError::Ok);
  ASSERT_NE(m_rover->GetDataModem(), nullptr);
  EXPECT_EQ(m_rover->GetDataModem()->GetFeatureText(enumRtkDataModemFeature::PhoneNumber), "0123 456789");
  EXPECT_EQ(m_rover->GetDataModem()->GetFeatureChoice(enumRtkDataModemFeature::SendGga), 1);
}

TEST_F(ModemTabs, TheReceiversCellModemsAreSwitchedOnAndOffFromTheirTabs) {
  constexpr ControlId kPowerOn{1246};
  constexpr ControlId kPowerOff{1247};
  constexpr ControlId kAccessPoint{1097};
  constexpr ControlId kPowerMode{1249};
  // Only switching off is refused, so the same page shows both a success and a failure.
  m_rover->m_refusedSentences = {"$PVTXS,MDM,OFF"};
  surveyor.Expect(kSettings, [&] {
    surveyor.Choose(kModemType, "GSM modem");
    surveyor.Type(kSimPin, "1111");
    // Must stand before the click, because the message comes up while the click is being handled.
    surveyor.ExpectMessage(TextId{1687});
    surveyor.Click(kPowerOn);
    surveyor.ExpectMessage(TextId{1690});
    surveyor.Click(kPowerOff);

    surveyor.Choose(kModemType, "GPRS modem");
    // This text comes from the board's reply to the query, which is sent when the GPRS page is
    // chosen.
    EXPECT_EQ(surveyor.Text(kAccessPoint), "board.apn") << "the settings the receiver holds";
    EXPECT_EQ(surveyor.Text(kPowerMode), LoadResourceString(TextId{1414}));
    surveyor.Type(kAccessPoint, "field.apn");
    surveyor.ExpectMessage(TextId{1687});
    surveyor.Click(kPowerOn);
    // The power buttons talk to the board straight away. Cancel ends the dialog with Failed but
    // takes back none of the sentences sent before it.
    surveyor.Cancel();
  });
  EXPECT_EQ(Show(), rtkReceiverError::Failed);
  // The exact order is compared. Switching on sends the settings and then ON, and switching off
  // sends them with MAN and then OFF. The GPRS modem is queried first, and its edited access point
  // goes out together with the values that the board reported.
  EXPECT_EQ(m_rover->m_boardSentences,
            QStringList({"$PVTXS,MDM,PAR,,,,1111,AUT,0", "$PVTXS,MDM,ON", "$PVTXS,MDM,PAR,,,,1111,MAN,0",
                         "$PVTXS,MDM,OFF", "$PVTXQ,MDM", "$PVTXS,MDM,PAR,field.apn,boarduser,boardpass,4321,MAN,1",
                         "$PVTXS,MDM,PAR,field.apn,boarduser,boardpass,4321,MAN,1", "$PVTXS,MDM,ON"}))
      << "switching off sets the power mode to manual first; the OV4 modem is sent its settings as they are applied";
}

TEST_F(ModemTabs, TheSatelRadioIsSetUpOnlyWithTheReceiver) {
  // Set before the dialog opens, so that the failing port raises the question about going on
  // offline. Only the answer Yes leads to the dialog.
  m_rover->m_portFails = true;
  surveyor.ExpectMessage(kContinueOffline, DialogResult::Yes);
  surveyor.Expect(kSettings, [&] {
    surveyor.Choose(kModemType, "Satel radio");
    Look("receiver_settings_satel");
    surveyor.ExpectMessage(kSatelNeedsReceiver);
    surveyor.Click(kSatelButton);
    surveyor.Cancel();
  });
  EXPECT_EQ(Show(), rtkReceiverError::Failed);
}

TEST_F(ModemTabs, TheReceiversOwnRadioSaysSoOnlyWhenItsConfigurationCannotBeEnded) {
  constexpr DialogId kRadioOptions{1040};
  constexpr ControlId kRadioButton{1132};
  surveyor.Expect(kSettings, [&] {
    surveyor.Choose(kModemType, "Receiver's radio");
    // Registered before the click, as the radio's own dialog opens and is cancelled while the
    // click is being handled.
    surveyor.Expect(kRadioOptions, [&] { surveyor.Cancel(); });
    // A radio left as it was is no failure: no message is expected.
    surveyor.Click(kRadioButton);

    m_rover->m_radioSessionEnd = rtkReceiverError::ModemNotConfigured;
    surveyor.Expect(kRadioOptions, [&] { surveyor.Ok(); });
    // The session ended with ModemNotConfigured, but the user is shown the text of
    // ModemSessionNotEnded.
    surveyor.ExpectMessage(rtkGetErrorString(rtkReceiverError::ModemSessionNotEnded));
    surveyor.Click(kRadioButton);
    surveyor.Cancel();
  });
  EXPECT_EQ(Show(), rtkReceiverError::Failed);
}

// A radio that cannot be opened for its settings is an error, and is shown as one.
TEST_F(ModemTabs, ARadioThatCannotBeSetUpSaysSoAsAnError) {
  constexpr ControlId kRadioButton{1132};
  constexpr TextId kRadioNotSetUp{1324};
  // The configuration can't even begin, so no radio dialog is expected here, only the message.
  m_rover->m_radioSessionBegin = rtkReceiverError::Failed;
  surveyor.Expect(kSettings, [&] {
    surveyor.Choose(kModemType, "Seacliff radio");
    surveyor.ExpectMessage(LoadResourceString(kRadioNotSetUp), [&] {
      // The cast to a reference throws if the front window is not a message box, so the style is
      // never read from another kind of window.
      const auto& message = dynamic_cast<const framework::CMessageBoxCE&>(surveyor.Front());
      EXPECT_EQ(framework::IconOf(message.GetStyle()), framework::MessageStyle::Error);
      surveyor.Answer(DialogResult::Ok);
    });
    surveyor.Click(kRadioButton);
    surveyor.Cancel();
  });
  EXPECT_EQ(Show(), rtkReceiverError::Failed);
}

TEST_F(ModemTabs, AValueTheRadioDidNotTakeReturnsToWhatItHad) {
  // Makes type 26 the current modem, which is why the keys checked below begin with "Data
  // Modem26".
  m_rover->SaveCurrentDataModem(26);
  m_rover->SetRadioSensitivity(1);
  // Asks for channel 7 and sensitivity 3. The writer reports that only the channel was taken, so
  // the result is channel 7 with the earlier sensitivity 1.
  const RadioChoice kept = WriteRadioChoice(*m_rover, {7, 3}, true, [](bool& channel, bool& sensitivity) {
    channel = true;
    sensitivity = false;
    return rtkReceiverError::Ok;
  });
  EXPECT_EQ(kept.channel, 7);
  EXPECT_EQ(kept.sensitivity, 1);
  EXPECT_EQ(m_rover->GetRadioChannel(), 7);
  EXPECT_EQ(m_rover->GetRadioSensitivity(), 1);
  ASSERT_TRUE(m_rover->GetHeaderIni()->Save());
  EXPECT_EQ(Stored("Rover", "Data Modem26Channel"), "7");
  // Only a value that the radio took is stored, so the refused sensitivity leaves no key behind.
  EXPECT_EQ(Stored("Rover", "Data Modem26Sens"), "(missing)");

  // The port's failure is named beside the radio's.
  surveyor.ExpectMessage(rtkGetErrorString(rtkReceiverError::ModemWriteFailed) + u'\n' +
                         rtkGetErrorString(rtkReceiverError::SendFailed));
  // The writer sets both flags and still returns an error. The error outweighs the flags: channel
  // 9 is dropped and 7 stays.
  const RadioChoice refused = WriteRadioChoice(*m_rover, {9, 0}, true, [](bool& channel, bool& sensitivity) {
    channel = sensitivity = true;
    return rtkReceiverError::SendFailed;
  });
  EXPECT_EQ(refused.channel, 7) << "a radio that could not be written keeps everything";
  EXPECT_EQ(m_rover->GetRadioChannel(), 7);
}

using GeneralSettings = ActiveReceiverTest<OptionsReceiver>;

TEST_F(GeneralSettings, TheReceiversOwnOptionsAreShownAndHandedBackAtOk) {
  constexpr ControlId kFirstRow{1036};
  constexpr ControlId kSecondRow{1038};
  constexpr ControlId kThirdRow{1040};
  ::test::Surveyor surveyor;
  surveyor.Expect(kSettings, [&] {
    surveyor.Choose(kPages, "General");
    EXPECT_FALSE(surveyor.IsVisible(kSecondRow)) << "a row the receiver does not have";
    EXPECT_EQ(surveyor.Text(kThirdRow), "On");
    // The second entry of the combo, so index 0 of the values must be 1 after Ok.
    surveyor.Choose(kFirstRow, "5 Hz");
    surveyor.Resize({480, 560});
    EXPECT_THAT(surveyor.CutTexts(), IsEmpty());
    surveyor.Picture("receiver_settings_general_small");
    surveyor.Resize({900, 700});
    surveyor.Picture("receiver_settings_general");
    surveyor.Ok();
  });
  bool changed = false;
  EXPECT_EQ(rtkShowUserSettings(m_handle, false, UserSettingsPage::General, changed), rtkReceiverError::Ok);
  EXPECT_TRUE(changed);
  EXPECT_EQ(m_rover->m_values[0], 1);
  EXPECT_EQ(m_rover->m_values[1], 4) << "the value of a row the receiver does not have is kept";
  EXPECT_EQ(m_rover->m_values[2], 1);
}

}  // namespace
}  // namespace rtk::test
