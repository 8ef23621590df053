#include <QContextMenuEvent>
#include <QTest>

#include "corvane/frame/command_table.h"
#include "corvane/gnss/receivers/gnss_connection_choices.h"
#include "corvane/gnss/receivers/gnss_networks_manager.h"
#include "corvane/gnss/ui/gnss_commands.h"
#include "corvane/gnss/ui/receivers/edit_gnss_network.h"
#include "corvane/gnss/ui/receivers/gnss_networks_control.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/gnss_networks_page.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/settings/ui/settings_commands.h"
#include "framework/settings/ini_file.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/buttons.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr DialogId kEditor{20996};
constexpr ControlId kNameEdit{3595};
constexpr ControlId kShownName{3594};
constexpr ControlId kSetupType{3717};
constexpr ControlId kModeMenu{3720};
constexpr ControlId kPortOnlyNote{3718};
constexpr ControlId kAddress{3008};
constexpr ControlId kPort{390};
constexpr ControlId kMountPoint{3010};
constexpr ControlId kCorrectionFormat{3716};
constexpr ControlId kForcePassword{3768};
constexpr ControlId kRoverStream{57329};
constexpr ControlId kBaseMountPoint{57325};

constexpr TextId kAddressRequired{7630};
constexpr TextId kMountPointRequired{7631};
constexpr TextId kNameRefused{6204};
constexpr TextId kNameTaken{6208};
constexpr TextId kRenameFailed{6209};
constexpr TextId kDeleteNetwork{6210};
constexpr TextId kNotSaved{8995};
constexpr TextId kOutOfRange{61714};
constexpr TextId kAddNetwork{6202};

constexpr DialogId kPrompter{20702};
constexpr ControlId kPromptValue{3394};
constexpr ControlId kRename{1231};
constexpr ControlId kDelete{33204};

constexpr DialogId kSettingsLayout{158};
constexpr ControlId kPageTabs{489};
constexpr ControlId kProgramSettings{32775};
constexpr ControlId kCurrentAddress{3588};
constexpr ControlId kCurrentFormat{3721};
constexpr ControlId kQuickStartSurvey{33265};
constexpr DialogId kConnectionPrompt{20975};
constexpr ControlId kEditNetworks{3888};
/// The bit of a receiver's registered capabilities that lets it be a network rover.
constexpr int kCanBeNetworkRover = 0x08;

/// Whether "Networks.ini" on disk has a section of that exact name.
bool SavedNetwork(const QString& name) {
  CIniFile file("Networks.ini");
  EXPECT_TRUE(file.Open());
  return file.SectionExists(name);
}

CGnssNetworkData StoredNetwork(const QString& name) {
  CGnssNetworkData network;
  EXPECT_TRUE(GetGnssNetworksManager().ReadNetwork(name, network)) << name.toStdString();
  return network;
}

void AddNetwork(const QString& name, rtkSetupType setupType, GnssNetworkMode mode) {
  CGnssNetworkData network;
  network.m_setupType = setupType;
  network.m_mode = mode;
  network.m_address = "caster.example";
  network.m_port = 2101;
  network.m_mountPoint = "BASE1";
  ASSERT_TRUE(GetGnssNetworksManager().WriteNetwork(name, network));
}

/// The networks as the surveyor keeps them: on their page of the program settings, opened from the home screen's
/// command, with a receiver of the kind that uses them active.
class GnssNetworkScreens : public rtk::test::ActiveReceiverTest<rtk::test::TestReceiver> {
 protected:
  GnssNetworkScreens() {
    GetSettings().m_general.operatingMode = OperatingMode::Gnss;
    rtkSetSetupType(m_handle, rtkSetupType::NetworkRover);
  }
  ~GnssNetworkScreens() override { ReleaseGnssNetworksManager(); }

  /// Runs the settings command under the script, on the networks page as the surveyor taps its tab.
  void OnTheNetworksPage(const ::test::Surveyor::Script& script) {
    CommandTable commands;
    RegisterSettingsCommands(commands);
    surveyor.Expect(kSettingsLayout, [&] {
      surveyor.Choose(kPageTabs, "Networks");
      script();
    });
    EXPECT_TRUE(commands.Run(kProgramSettings));
  }

  /// The list of the networks page in front.
  CGnssNetworksControl& List() const {
    auto& settings = dynamic_cast<CProgramSettings&>(surveyor.Front());
    return dynamic_cast<CProgramSettingsGnssNetworks&>(*settings.GetTabs().GetActivePage()).GetList();
  }

  /// Opens the editor as the surveyor does, under the script, which must close it: for a new network from the list's
  /// last row, for a network from the edit button of its row. The settings are left with Cancel, which the networks'
  /// changes outlive.
  void EditNetwork(const QString& name, const ::test::Surveyor::Script& script) {
    OnTheNetworksPage([&] {
      surveyor.Expect(kEditor, script);
      if (name.isEmpty()) {
        Tap(List(), LoadResourceString(kAddNetwork));
      } else {
        const auto position = List().FindBarByText(name);
        ASSERT_TRUE(position) << name.toStdString();
        auto* edit = List().GetBarAt(position)->findChild<CCustomIconButton*>();
        ASSERT_TRUE(edit);
        QTest::mouseClick(edit, Qt::LeftButton);
        ::test::Surveyor::Settle();
      }
      surveyor.Cancel();
    });
  }

  static QStringList Rows(const CGnssNetworksControl& list) {
    QStringList rows;
    for (int index = 0; index < list.GetBarCount(); ++index) rows.append(list.GetBarAt(index)->GetText());
    return rows;
  }

  static void Tap(const CGnssNetworksControl& list, const QString& name) {
    const auto position = list.FindBarByText(name);
    ASSERT_TRUE(position) << name.toStdString();
    QTest::mouseClick(list.GetBarAt(position), Qt::LeftButton);
    ::test::Surveyor::Settle();
  }

  void Hold(const CGnssNetworksControl& list, const QString& name, ControlId entry) {
    const auto position = list.FindBarByText(name);
    ASSERT_TRUE(position) << name.toStdString();
    CInfoBar* row = list.GetBarAt(position);
    surveyor.ExpectMenu(entry);
    QContextMenuEvent event(QContextMenuEvent::Mouse, {4, 4}, row->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(row, &event);
    ::test::Surveyor::Settle();
  }

  void ExpectNewName(const QString& name) {
    surveyor.Expect(kPrompter, [this, name] {
      surveyor.Type(kPromptValue, name);
      surveyor.Ok();
    });
  }

  void ChooseMode(ControlId command) {
    surveyor.ExpectMenu(command);
    surveyor.Click(kModeMenu);
  }

  JobBuilder job;
  ::test::Surveyor surveyor;
};

TEST_F(GnssNetworkScreens, ANewNetworkStartsAsARoverThatDetectsItsCaster) {
  rtkSetSetupType(m_handle, rtkSetupType::Unset);
  EditNetwork({}, [&] {
    EXPECT_FALSE(surveyor.IsVisible(kShownName));
    EXPECT_EQ(surveyor.Text(kSetupType), "Rover");
    EXPECT_EQ(surveyor.Text(kPort), "2101");
    EXPECT_EQ(surveyor.Text(kCorrectionFormat), "RTCM 3.0");
    EXPECT_FALSE(surveyor.IsVisible(kCorrectionFormat)) << "a detecting rover takes its format from the caster";
    EXPECT_TRUE(surveyor.IsVisible(kForcePassword));
    EXPECT_FALSE(surveyor.IsVisible(kMountPoint));
    surveyor.Type(kNameEdit, "County caster");
    surveyor.Type(kAddress, "caster.example");
    surveyor.Picture("gnss-network-editor");
    surveyor.Ok();
  });
  EXPECT_EQ(GetGnssNetworksManager().GetCurrentNetwork(), "County caster") << "the new network is the current one";
  const CGnssNetworkData stored = StoredNetwork("County caster");
  EXPECT_EQ(stored.m_setupType, rtkSetupType::NetworkRover);
  EXPECT_EQ(stored.m_mode, GnssNetworkMode::RoverDetect);
  EXPECT_EQ(stored.m_port, 2101);
  EXPECT_EQ(stored.m_correctionFormat, CorrectionFormat::Rtcm30);
}

TEST_F(GnssNetworkScreens, SwitchingTheRoleLandsOnAModeOfTheNewRole) {
  AddNetwork("Base net", rtkSetupType::NetworkBase, GnssNetworkMode::BaseMountPoint);
  EditNetwork("Base net", [&] {
    EXPECT_EQ(surveyor.Text(kShownName), "Base net");
    EXPECT_TRUE(surveyor.IsVisible(kMountPoint));
    surveyor.Choose(kSetupType, "Rover");
    EXPECT_FALSE(surveyor.IsVisible(kMountPoint));
    EXPECT_TRUE(surveyor.IsVisible(kForcePassword)) << "rover mode 0";
    surveyor.Choose(kSetupType, "Base");
    EXPECT_TRUE(surveyor.IsVisible(kPortOnlyNote)) << "base mode 3, not 4";
    EXPECT_FALSE(surveyor.IsVisible(kAddress)) << "a base on a port alone needs no address";
    surveyor.Ok();
  });
  const CGnssNetworkData stored = StoredNetwork("Base net");
  EXPECT_EQ(stored.m_setupType, rtkSetupType::NetworkBase);
  EXPECT_EQ(stored.m_mode, GnssNetworkMode::BasePortOnly);
}

TEST_F(GnssNetworkScreens, RefusesWhatANetworkCannotBeSavedWith) {
  AddNetwork("Taken", rtkSetupType::NetworkRover, GnssNetworkMode::RoverCaster);
  EditNetwork({}, [&] {
    auto& editor = dynamic_cast<CEditGnssNetwork&>(surveyor.Front());
    surveyor.Type(kNameEdit, "New net");
    ChooseMode(kRoverStream);
    EXPECT_TRUE(surveyor.IsVisible(kCorrectionFormat));
    surveyor.ExpectMessage(kAddressRequired);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kAddress));

    surveyor.ExpectMessage(kAddressRequired);
    surveyor.Choose(kSetupType, "Base");
    EXPECT_EQ(surveyor.Text(kSetupType), "Rover") << "the role waits for an address";

    surveyor.Type(kAddress, "stream.example");
    for (const QString& port : {QString("0"), QString("999999")}) {
      surveyor.Type(kPort, port);
      EXPECT_TRUE(editor.UpdateData()) << port.toStdString();
    }
    surveyor.Type(kPort, "1000000");
    surveyor.ExpectMessage(kOutOfRange);
    surveyor.Ok();

    surveyor.Type(kPort, "2102");
    surveyor.Choose(kSetupType, "Base");
    ChooseMode(kBaseMountPoint);
    surveyor.Type(kMountPoint, "");
    surveyor.ExpectMessage(kMountPointRequired);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kMountPoint));

    surveyor.Type(kMountPoint, "Mount1");
    for (const char* refused : {"TAKEN", "Version"}) {
      surveyor.Type(kNameEdit, refused);
      surveyor.ExpectMessage(kNameRefused);
      surveyor.Ok();
    }
    surveyor.Type(kNameEdit, "Mounted");
    surveyor.Ok();
  });
  const CGnssNetworkData stored = StoredNetwork("Mounted");
  EXPECT_EQ(stored.m_mode, GnssNetworkMode::BaseMountPoint);
  EXPECT_EQ(stored.m_mountPoint, "Mount1") << "typed case kept";
  EXPECT_EQ(stored.m_port, 2102);
}

TEST_F(GnssNetworkScreens, TheListShowsTheSurveyorsNetworksAndFollowsTheCurrentOne) {
  AddNetwork("cedar", rtkSetupType::NetworkRover, GnssNetworkMode::RoverCaster);
  AddNetwork("Birch", rtkSetupType::NetworkBase, GnssNetworkMode::BaseAddress);
  OnTheNetworksPage([&] {
    CGnssNetworksControl& list = List();
    EXPECT_EQ(Rows(list), QStringList({"Birch", "cedar", "Add a network"})) << "the service's entries are not shown";
    EXPECT_EQ(surveyor.Text(kCurrentAddress), "---");
    Tap(list, "cedar");
    EXPECT_EQ(GetGnssNetworksManager().GetCurrentNetwork(), "cedar");
    EXPECT_EQ(list.GetSelectedText(), "cedar");
    EXPECT_EQ(surveyor.Text(kCurrentAddress), "caster.example : 2101") << "the page is told of the choice";

    surveyor.Expect(kEditor, [&] {
      surveyor.Type(kNameEdit, "Alder");
      surveyor.Type(kAddress, "alder.example");
      surveyor.Ok();
    });
    Tap(list, "Add a network");
    EXPECT_EQ(Rows(list), QStringList({"Birch", "cedar", "Alder", "Add a network"}));
    EXPECT_EQ(GetGnssNetworksManager().GetCurrentNetwork(), "Alder");
    EXPECT_EQ(list.GetSelectedText(), "Alder");
    EXPECT_EQ(surveyor.Text(kCurrentAddress), "alder.example : 2101");
    surveyor.Picture("gnss-networks-list");
    surveyor.Cancel();
  });
  OnTheNetworksPage([&] {
    EXPECT_EQ(Rows(List()), QStringList({"Alder", "Birch", "cedar", "Add a network"})) << "sorted when filled";
    surveyor.Cancel();
  });
}

TEST_F(GnssNetworkScreens, RenamesAndDeletesFromTheRowsMenu) {
  AddNetwork("Birch", rtkSetupType::NetworkRover, GnssNetworkMode::RoverCaster);
  AddNetwork("Cedar", rtkSetupType::NetworkRover, GnssNetworkMode::RoverCaster);
  ASSERT_TRUE(GetGnssNetworksManager().SetCurrentNetwork("Cedar"));
  OnTheNetworksPage([&] {
    CGnssNetworksControl& list = List();
    ExpectNewName("BIRCH");
    surveyor.ExpectMessage(kNameTaken);
    Hold(list, "Cedar", kRename);
    ExpectNewName("CEDAR");
    Hold(list, "Cedar", kRename);
    EXPECT_EQ(Rows(list), QStringList({"Birch", "CEDAR", "Add a network"})) << "only the case changed";
    EXPECT_TRUE(SavedNetwork("CEDAR") && !SavedNetwork("Cedar")) << "a rename is saved at once";
    EXPECT_EQ(GetGnssNetworksManager().GetCurrentNetwork(), "CEDAR");

    surveyor.ExpectMessage(kDeleteNetwork, DialogResult::No);
    Hold(list, "CEDAR", kDelete);
    EXPECT_TRUE(GetGnssNetworksManager().NetworkExists("CEDAR", false));
    surveyor.ExpectMessage(kDeleteNetwork, DialogResult::Yes);
    Hold(list, "CEDAR", kDelete);
    EXPECT_EQ(Rows(list), QStringList({"Birch", "Add a network"}));
    EXPECT_FALSE(SavedNetwork("CEDAR")) << "a delete is saved at once";
    EXPECT_EQ(GetGnssNetworksManager().GetCurrentNetwork(), "Birch") << "the first network takes its place";
    surveyor.Cancel();
  });
}

TEST_F(GnssNetworkScreens, ARenameOrDeleteThatTheFileCannotTakeIsSaidSo) {
  AddNetwork("Birch", rtkSetupType::NetworkRover, GnssNetworkMode::RoverCaster);
  AddNetwork("Cedar", rtkSetupType::NetworkRover, GnssNetworkMode::RoverCaster);
  OnTheNetworksPage([&] {
    CGnssNetworksControl& list = List();
    const ::test::FullDisk disk(0);
    ExpectNewName("Larch");
    surveyor.ExpectMessage(FormatResourceStringValue(kRenameFailed, "Cedar", "Larch"));
    Hold(list, "Cedar", kRename);
    EXPECT_EQ(Rows(list), QStringList({"Birch", "Cedar", "Add a network"}));
    EXPECT_TRUE(GetGnssNetworksManager().NetworkExists("Cedar", false)) << "kept under the name that the file has";

    surveyor.ExpectMessage(kDeleteNetwork, DialogResult::Yes);
    surveyor.ExpectMessage(kNotSaved);
    Hold(list, "Cedar", kDelete);
    surveyor.Cancel();
  });
  EXPECT_TRUE(SavedNetwork("Cedar")) << "the file still has it, as the surveyor was told";
  EXPECT_FALSE(SavedNetwork("Larch"));
}

TEST_F(GnssNetworkScreens, TheConnectionsNetworkPageOpensTheNetworksAloneShowingTheCurrentOne) {
  // A receiver that can be a network rover, which the connection prompt offers for an RTK survey.
  m_handle = AddRegisteredCapabilities("Rover", kCanBeNetworkRover);
  rtkSetSetupType(m_handle, rtkSetupType::NetworkRover);
  AddNetwork("Stream", rtkSetupType::NetworkRover, GnssNetworkMode::RoverStream);
  // The network that the rover connected through last, which the connection's network page chooses again.
  GetGnssConnectionChoices().lastRoverNetwork = "Stream";
  surveyor.Expect(kConnectionPrompt, [&] {
    surveyor.Expect(kSettingsLayout, [&] {
      auto& settings = dynamic_cast<CProgramSettings&>(surveyor.Front());
      ASSERT_EQ(settings.GetTabs().GetItemCount(), 1);
      EXPECT_TRUE(dynamic_cast<CProgramSettingsGnssNetworks*>(settings.GetTabs().GetActivePage()));
      EXPECT_EQ(surveyor.Text(kCurrentAddress), "caster.example : 2101");
      EXPECT_TRUE(surveyor.IsVisible(kCurrentFormat));
      surveyor.Picture("gnss-networks-page");
      surveyor.Cancel();
    });
    surveyor.Click(kEditNetworks);
    surveyor.Cancel();
  });
  CommandTable commands;
  RegisterGnssCommands(commands);
  EXPECT_TRUE(commands.Run(kQuickStartSurvey));
}

}  // namespace
}  // namespace corvane
