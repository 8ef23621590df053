/*
 * Opens radio, modem, protection and alert dialogs one by one and takes a picture of each at two
 * screen sizes. Each test builds its dialogs on the active receiver or on a local object and hands
 * them to Look, which runs the dialog, checks its texts and closes it again. The surveyor is
 * shared by all calls within one test.
 */
#include "rtk/datalink/gsm_modems.h"
#include "rtk/ui/alerts.h"
#include "rtk/ui/anti_theft.h"
#include "rtk/ui/anti_theft_modem_dialog.h"
#include "rtk/ui/file_name_prompt.h"
#include "rtk/ui/gsm_modem_dialogs.h"
#include "rtk/ui/radio/caldris_radio_dialog.h"
#include "rtk/ui/radio/receiver_comm_dialog.h"
#include "rtk/ui/tabs/network_tabs.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace rtk::test {
namespace {

using testing::IsEmpty;

/// A receiver for looking at the screens that stand alone.
class PictureReceiver : public TestReceiver {
 public:
  static constexpr int kBrand = 56;

  using TestReceiver::TestReceiver;
};

/// Each screen is looked at on a small handheld's screen and on the usual one, with no text cut or missing.
class ScreenPictures : public ActiveReceiverTest<PictureReceiver> {
 protected:
  // Resizes the open dialog, checks it and takes its picture, once per size. The texts are checked
  // after each resize because the layout depends on the size. The dialog is closed by the given
  // control, or cancelled if there is none.
  void Look(CDialogCEShared& dialog, const QString& pictureName, std::optional<ControlId> close = {}) {
    surveyor.Run(dialog, [&] {
      for (const auto& [size, suffix] : {std::pair{QSize(480, 560), "_small"}, std::pair{QSize(900, 700), ""}}) {
        surveyor.Resize(size);
        EXPECT_THAT(surveyor.CutTexts(), IsEmpty()) << pictureName.toStdString() << suffix;
        EXPECT_THAT(surveyor.MissingTexts(), IsEmpty()) << pictureName.toStdString() << suffix;
        surveyor.Picture(pictureName + suffix);
      }
      if (close) {
        surveyor.Click(*close);
      } else {
        surveyor.Cancel();
      }
    });
  }

  ::test::Surveyor surveyor;
};

TEST_F(ScreenPictures, TheRadioAndModemDialogs) {
  CReceiverCommDlg port(*m_rover, 1, true);
  Look(port, "radio_port");
  CCaldrisRadioSettingsDlg caldris(m_rover, false);
  Look(caldris, "caldris_radio");
  CCaldrisSeacliffRadioSettingsDlg nexa(m_rover, false);
  Look(nexa, "caldris_nexa_radio");
  CGpsModemTabDcIpApn accessPoint;
  Look(accessPoint, "access_point");
  CAntiTheftModemSettingsDlg alertModem(*m_rover);
  Look(alertModem, "alert_modem");
}

TEST_F(ScreenPictures, TheCellModemDefinitionScreens) {
  // The definition gives the list an entry to draw.
  ASSERT_EQ(GetGsmManager().Add("Field phone", {}), GsmModemResult::Ok);
  CGsmModemManagerDisplay list;
  Look(list, "cell_modems");
  CGsmModem modem;
  CGsmModemDisplay definition(modem, false);
  Look(definition, "cell_modem");
  CModemNamePrompt name;
  Look(name, "cell_modem_name");
  // The manager is shared, so it is released here to keep "Field phone" out of the tests that
  // follow.
  ReleaseGsmManager();
}

TEST_F(ScreenPictures, TheProtectionAndAlertDialogs) {
  CChangeAntiTheftPasswordDialog password(*m_rover);
  Look(password, "anti_theft_password");
  CPasswordProtectionDialog protection(*m_rover);
  Look(protection, "password_protection", ControlId{1237});
  CAntiTheftDialog switchOff(CAntiTheftDialog::Mode::SwitchOff, false);
  Look(switchOff, "anti_theft_switch_off", ControlId{1237});
  CEmailSettingsDialog mail(*m_rover);
  Look(mail, "mail_account");
  CFileNamePrompt fileName("BASE0012.T02");
  Look(fileName, "file_name");
}

}  // namespace
}  // namespace rtk::test
