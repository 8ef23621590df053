/*
 * Exercises GNSS receiver profiles on their way out to a file and back, with the naming of
 * imports, the test for an active receiver and the networks page alongside. Dialogs are answered
 * by scripts that must be queued before the click that opens them, in the order they will appear.
 * Export shows the check list and then the file chooser; import shows the chooser, the check list
 * and then a name prompt for a taken name. Import and export act on the registered instruments at
 * once, so cancelling the settings screen does not undo them.
 */
#include <QFileInfo>

#include "corvane/controls/small_controls.h"
#include "corvane/document/job_document.h"
#include "corvane/gnss/receivers/gnss_networks_manager.h"
#include "corvane/settings/receiver_import_names.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/ui/gnss_receiver_list.h"
#include "rtk/rtk.h"
#include "settings_screen.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kCheckList{21330};
constexpr ControlId kCheckAll{3895};
constexpr ControlId kAccept{3894};
constexpr DialogId kFileChooser{15000};
constexpr ControlId kFileName{15003};
constexpr DialogId kPrompter{20702};
constexpr ControlId kPromptedName{3394};
constexpr ControlId kImport{3876};
constexpr ControlId kExport{3906};

// The first "Rover" is taken, "rover" differs only in case and is taken too, and "Rover 2" is
// free. The second "Rover" is then offered "ROVER 2", which isFree would allow but which clashes
// with the name just chosen, so "Rover 3" is the result.
TEST(ReceiverImportNames, ATakenNameIsAskedAgainUntilItIsFree) {
  const QStringList registered = {"Base", "Rover"};
  const auto isFree = [&](const QString& name) { return !registered.contains(name, Qt::CaseInsensitive); };
  QStringList answers = {"rover", "Rover 2", "ROVER 2", "Rover 3"};
  QStringList asked;
  const auto askAgain = [&](const QString& taken) -> std::optional<QString> {
    asked.append(taken);
    // An empty answer stands for a cancelled prompt.
    if (answers.isEmpty()) return std::nullopt;
    return answers.takeFirst();
  };
  // Both profiles want a new name; the second may not take the first's.
  EXPECT_EQ(ChooseImportNames({"Rover", "Rover"}, isFree, askAgain), QStringList({"Rover 2", "Rover 3"}));
  EXPECT_EQ(asked, QStringList({"Rover", "rover", "Rover", "ROVER 2"}));
  // The answers are used up by now, so the prompt for "Base" is cancelled and the whole result is
  // empty, although "Other" was free. This call also appends to asked, so the list has to be
  // compared before it.
  EXPECT_EQ(ChooseImportNames({"Other", "Base"}, isFree, askAgain), std::nullopt);
}

class ReceiversPage : public rtk::test::ReceiverLibraryTest {
 protected:
  ReceiversPage() {
    job.GetCurrentSetup().Initialise();
    GetSettings().m_general.operatingMode = OperatingMode::Gnss;
  }

  /// Ticks every profile of the check list and accepts them.
  void ExpectAllProfiles() {
    surveyor.Expect(kCheckList, [&] {
      surveyor.Click(kCheckAll);
      surveyor.Click(kAccept);
    });
  }

  // The name is captured by copy because the script runs later, when the chooser opens, and a
  // temporary passed by the caller is gone by then.
  void ExpectFile(const QString& name) {
    surveyor.Expect(kFileChooser, [&, name] {
      surveyor.Type(kFileName, name);
      surveyor.Ok();
    });
  }

  /// Opens the receivers page as the device settings command does in the GNSS mode.
  void Run(const ::test::Surveyor::Script& script) {
    test_settings::OpenDeviceSettings(surveyor, [&] {
      surveyor.Choose(test_settings::kPageTabs, "Receivers");
      script();
    });
  }

  ::test::Surveyor surveyor;
  JobBuilder job;
};

using ActiveReceiver = rtk::test::ReceiverLibraryTest;

// Neither a registered but inactive receiver nor the default instrument counts as real. With
// "Rover" active the survey also needs the assist switch, so turning that off ends it.
TEST_F(ActiveReceiver, OnlyTheSurveyorsOwnReceiverAssistsTheTotalStation) {
  CSettings& settings = GetSettings();
  settings.m_gnssAssistOn = true;
  ASSERT_TRUE(Add("Rover"));
  EXPECT_FALSE(settings.IsRealReceiverActive());
  ASSERT_NE(rtkSetActiveInstrument(rtkGetDefaultInstrumentName()), nullptr);
  EXPECT_FALSE(settings.IsRealReceiverActive());
  EXPECT_FALSE(settings.IsGnssSurveyActive());

  ASSERT_NE(rtkSetActiveInstrument("Rover"), nullptr);
  EXPECT_TRUE(settings.IsRealReceiverActive());
  EXPECT_TRUE(settings.IsGnssSurveyActive());
  settings.m_gnssAssistOn = false;
  EXPECT_FALSE(settings.IsGnssSurveyActive());
}

TEST_F(ReceiversPage, ProfilesGoToAFileAndComeBackUnderNamesThatAreFree) {
  ASSERT_TRUE(Add("Base") && Add("Rover"));
  Run([&] {
    ExpectAllProfiles();
    // The name is typed without an extension; the export adds ".cvr", as the check on the file
    // shows.
    ExpectFile("receivers");
    surveyor.Click(kExport);
    ASSERT_TRUE(QFileInfo::exists(QFileInfo(GetJobDocument()->GetJobFilePath()).path() + "/receivers.cvr"));

    // With "Base" deleted, it can return under its own name. "Rover" is still registered, so
    // exactly one prompt is expected.
    ASSERT_TRUE(rtkDeleteRegisteredInstrument("Base"));
    ExpectFile("receivers.cvr");
    ExpectAllProfiles();
    surveyor.Expect(kPrompter, [&] {
      surveyor.Type(kPromptedName, "Rover 2");
      surveyor.Ok();
    });
    surveyor.Click(kImport);
    const auto* list = dynamic_cast<CGnssReceiversControl*>(surveyor.Find(ControlId{3534}));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->FindBarByText("Base") && list->FindBarByText("Rover 2")) << "the list shows the imported ones";
    surveyor.Picture("settings-receivers");
    surveyor.Cancel();
  });
  EXPECT_TRUE(rtkGetRegisteredInstrumentHeader("Base"));
  EXPECT_TRUE(rtkGetRegisteredInstrumentHeader("Rover 2"));
  // The folder of the imported file is remembered with a trailing slash, even though the screen
  // was closed with Cancel.
  EXPECT_EQ(GetSettings().m_files.importDirectory, QFileInfo(GetJobDocument()->GetJobFilePath()).path() + "/");
}

TEST_F(ReceiversPage, CancellingARenameImportsNothing) {
  ASSERT_TRUE(Add("Rover"));
  Run([&] {
    ExpectAllProfiles();
    ExpectFile("receivers");
    surveyor.Click(kExport);
    ExpectFile("receivers.cvr");
    ExpectAllProfiles();
    // Cancelling the prompt abandons the import, and control returns to the settings screen, which
    // still needs its own Cancel.
    surveyor.Expect(kPrompter, [&] { surveyor.Cancel(); });
    surveyor.Click(kImport);
    surveyor.Cancel();
  });
  // "Rover" is the one profile this test adds, so a third entry would mean that the import went
  // through.
  EXPECT_EQ(rtkGetNumberOfRegisteredInstruments(), 2);
}

TEST_F(ReceiversPage, TheProfilesToExportAreTakenOnlyWithSomethingTicked) {
  constexpr TextId kNothingTicked{7167};
  ASSERT_TRUE(Add("Base") && Add("Rover"));
  const QString path = QFileInfo(GetJobDocument()->GetJobFilePath()).path() + "/rover.cvr";
  Run([&] {
    // The first Accept has nothing ticked: it raises the message and leaves the check list open.
    // Entry 1, counted from zero, is "Rover", and the second Accept then closes the list.
    surveyor.Expect(kCheckList, [&] {
      EXPECT_EQ(surveyor.Entries(ControlId{1126}), QStringList({"Base", "Rover"}));
      surveyor.ExpectMessage(kNothingTicked);
      surveyor.Click(kAccept);
      dynamic_cast<COptionListCtrl&>(*surveyor.Find(ControlId{1126})).SetCheck(1);
      surveyor.Click(kAccept);
    });
    ExpectFile("rover");
    surveyor.Click(kExport);
    surveyor.Cancel();
  });
  QStringList exported;
  // Reads the names back from the file itself, so the result does not depend on what the page
  // shows.
  ASSERT_TRUE(rtkGetInstrumentListForImport(path, exported));
  EXPECT_EQ(exported, QStringList({"Rover"}));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The second network is a copy of the first, differing only in its mode and correction format, so
// a difference in what is shown comes from those. The current network is set before the screen
// opens, and each pass opens a new one.
TEST_F(ReceiversPage, TheNetworksPageShowsTheCorrectionFormatWithItsLabelOnlyForAStream) {
  constexpr ControlId kFormat{3721};
  constexpr ControlId kFormatLabel{3929};
  CGnssNetworksManager& networks = GetGnssNetworksManager();
  CGnssNetworkData caster;
  caster.m_address = "caster.example";
  caster.m_port = 2101;
  CGnssNetworkData stream = caster;
  stream.m_mode = GnssNetworkMode::RoverStream;
  stream.m_correctionFormat = CorrectionFormat::Rtcm30;
  ASSERT_TRUE(networks.WriteNetwork("Caster", caster) && networks.WriteNetwork("Stream", stream));
  for (const auto& [name, shown] : {std::pair{"Caster", false}, std::pair{"Stream", true}}) {
    ASSERT_TRUE(networks.SetCurrentNetwork(name));
    test_settings::OpenDeviceSettings(surveyor, [&, shown] {
      surveyor.Choose(test_settings::kPageTabs, "Networks");
      EXPECT_EQ(surveyor.IsVisible(kFormat), shown) << name;
      EXPECT_EQ(surveyor.IsVisible(kFormatLabel), shown) << name;
      surveyor.Cancel();
    });
  }
}

}  // namespace
}  // namespace corvane
