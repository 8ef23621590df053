#include <QContextMenuEvent>
#include <QTest>

#include "corvane/gnss/receivers/gnss_networks_manager.h"
#include "corvane/gnss/ui/receivers/edit_gnss_network.h"
#include "corvane/gnss/ui/receivers/gnss_networks_control.h"
#include "corvane/settings/ui/program_settings.h"
#include "framework/settings/ini_file.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/dialog.h"
#include "platform/resources.h"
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

constexpr DialogId kPrompter{20702};
constexpr ControlId kPromptValue{3394};
constexpr ControlId kRename{1231};
constexpr ControlId kDelete{33204};

constexpr DialogId kHostLayout{60013};
constexpr ControlId kListPlace{1000};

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

/// A screen that holds the list of networks and counts its notices.
class NetworksScreen : public CDialogCE {
 public:
  NetworksScreen() : CDialogCE(kHostLayout) {
    DefineResource(kHostLayout, R"(<dialog id="60013" title="Networks"><view id="1000"/></dialog>)");
    ShowCloseButton();
    OnSelect(kListPlace, [this] { ++notices; });
  }

  CGnssNetworksControl list{*this};
  int notices = 0;

 protected:
  void OnInitDialog() override {
    CDialogCE::OnInitDialog();
    EXPECT_TRUE(list.CreateInPlaceOf(kListPlace, 48));
    list.FillNetworks();
  }
};

class GnssNetworkScreens : public rtk::test::ReceiverLibraryTest {
 protected:
  ~GnssNetworkScreens() override { ReleaseGnssNetworksManager(); }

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

  ::test::Surveyor surveyor;
};

TEST_F(GnssNetworkScreens, ANewNetworkStartsAsARoverThatDetectsItsCaster) {
  CEditGnssNetwork editor(nullptr, rtkSetupType::Unset);
  const DialogResult result = surveyor.Run(editor, [&] {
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
  EXPECT_EQ(result, DialogResult::Ok);
  const CGnssNetworkData stored = StoredNetwork("County caster");
  EXPECT_EQ(stored.m_setupType, rtkSetupType::NetworkRover);
  EXPECT_EQ(stored.m_mode, GnssNetworkMode::RoverDetect);
  EXPECT_EQ(stored.m_port, 2101);
  EXPECT_EQ(stored.m_correctionFormat, CorrectionFormat::Rtcm30);
}

TEST_F(GnssNetworkScreens, SwitchingTheRoleLandsOnAModeOfTheNewRole) {
  AddNetwork("Base net", rtkSetupType::NetworkBase, GnssNetworkMode::BaseMountPoint);
  CEditGnssNetwork editor(nullptr, rtkSetupType::NetworkRover, "Base net");
  surveyor.Run(editor, [&] {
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
  CEditGnssNetwork editor(nullptr, rtkSetupType::NetworkRover);
  const DialogResult result = surveyor.Run(editor, [&] {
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
  EXPECT_EQ(result, DialogResult::Ok);
  const CGnssNetworkData stored = StoredNetwork("Mounted");
  EXPECT_EQ(stored.m_mode, GnssNetworkMode::BaseMountPoint);
  EXPECT_EQ(stored.m_mountPoint, "Mount1") << "typed case kept";
  EXPECT_EQ(stored.m_port, 2102);
}

TEST_F(GnssNetworkScreens, TheListShowsTheSurveyorsNetworksAndFollowsTheCurrentOne) {
  AddNetwork("cedar", rtkSetupType::NetworkRover, GnssNetworkMode::RoverCaster);
  AddNetwork("Birch", rtkSetupType::NetworkBase, GnssNetworkMode::BaseAddress);
  NetworksScreen screen;
  surveyor.Run(screen, [&] {
    EXPECT_EQ(Rows(screen.list), QStringList({"Birch", "cedar", "Add a network"}))
        << "the service's entries are not shown";
    Tap(screen.list, "cedar");
    EXPECT_EQ(GetGnssNetworksManager().GetCurrentNetwork(), "cedar");
    EXPECT_EQ(screen.list.GetSelectedText(), "cedar");
    EXPECT_EQ(screen.notices, 1);

    surveyor.Expect(kEditor, [&] {
      surveyor.Type(kNameEdit, "Alder");
      surveyor.Type(kAddress, "alder.example");
      surveyor.Ok();
    });
    Tap(screen.list, "Add a network");
    EXPECT_EQ(Rows(screen.list), QStringList({"Birch", "cedar", "Alder", "Add a network"}));
    EXPECT_EQ(GetGnssNetworksManager().GetCurrentNetwork(), "Alder");
    EXPECT_EQ(screen.list.GetSelectedText(), "Alder");
    surveyor.Picture("gnss-networks-list");
    surveyor.Cancel();
  });
  NetworksScreen again;
  surveyor.Run(again, [&] {
    EXPECT_EQ(Rows(again.list), QStringList({"Alder", "Birch", "cedar", "Add a network"})) << "sorted when filled";
    surveyor.Cancel();
  });
}

TEST_F(GnssNetworkScreens, RenamesAndDeletesFromTheRowsMenu) {
  AddNetwork("Birch", rtkSetupType::NetworkRover, GnssNetworkMode::RoverCaster);
  AddNetwork("Cedar", rtkSetupType::NetworkRover, GnssNetworkMode::RoverCaster);
  ASSERT_TRUE(GetGnssNetworksManager().SetCurrentNetwork("Cedar"));
  NetworksScreen screen;
  surveyor.Run(screen, [&] {
    ExpectNewName("BIRCH");
    surveyor.ExpectMessage(kNameTaken);
    Hold(screen.list, "Cedar", kRename);
    ExpectNewName("CEDAR");
    Hold(screen.list, "Cedar", kRename);
    EXPECT_EQ(Rows(screen.list), QStringList({"Birch", "CEDAR", "Add a network"})) << "only the case changed";
    EXPECT_TRUE(SavedNetwork("CEDAR") && !SavedNetwork("Cedar")) << "a rename is saved at once";
    EXPECT_EQ(GetGnssNetworksManager().GetCurrentNetwork(), "CEDAR");

    surveyor.ExpectMessage(kDeleteNetwork, DialogResult::No);
    Hold(screen.list, "CEDAR", kDelete);
    EXPECT_TRUE(GetGnssNetworksManager().NetworkExists("CEDAR", false));
    surveyor.ExpectMessage(kDeleteNetwork, DialogResult::Yes);
    Hold(screen.list, "CEDAR", kDelete);
    EXPECT_EQ(Rows(screen.list), QStringList({"Birch", "Add a network"}));
    EXPECT_FALSE(SavedNetwork("CEDAR")) << "a delete is saved at once";
    EXPECT_EQ(GetGnssNetworksManager().GetCurrentNetwork(), "Birch") << "the first network takes its place";
    surveyor.Cancel();
  });
}

TEST_F(GnssNetworkScreens, ARenameOrDeleteThatTheFileCannotTakeIsSaidSo) {
  AddNetwork("Birch", rtkSetupType::NetworkRover, GnssNetworkMode::RoverCaster);
  AddNetwork("Cedar", rtkSetupType::NetworkRover, GnssNetworkMode::RoverCaster);
  NetworksScreen screen;
  surveyor.Run(screen, [&] {
    const ::test::FullDisk disk(0);
    ExpectNewName("Larch");
    surveyor.ExpectMessage(FormatResourceStringValue(kRenameFailed, "Cedar", "Larch"));
    Hold(screen.list, "Cedar", kRename);
    EXPECT_EQ(Rows(screen.list), QStringList({"Birch", "Cedar", "Add a network"}));
    EXPECT_TRUE(GetGnssNetworksManager().NetworkExists("Cedar", false)) << "kept under the name that the file has";

    surveyor.ExpectMessage(kDeleteNetwork, DialogResult::Yes);
    surveyor.ExpectMessage(kNotSaved);
    Hold(screen.list, "Cedar", kDelete);
    surveyor.Cancel();
  });
  EXPECT_TRUE(SavedNetwork("Cedar")) << "the file still has it, as the surveyor was told";
  EXPECT_FALSE(SavedNetwork("Larch"));
}

TEST_F(GnssNetworkScreens, TheSettingsPageOfNetworksShowsTheCurrentNetwork) {
  AddNetwork("Stream", rtkSetupType::NetworkRover, GnssNetworkMode::RoverStream);
  ASSERT_TRUE(GetGnssNetworksManager().SetCurrentNetwork("Stream"));
  CProgramSettings settings(settings_pages::kGnssNetworks);
  surveyor.Run(settings, [&] {
    EXPECT_EQ(surveyor.Text(ControlId{3588}), "caster.example : 2101");
    EXPECT_TRUE(surveyor.IsVisible(ControlId{3721}));
    surveyor.Picture("gnss-networks-page");
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
