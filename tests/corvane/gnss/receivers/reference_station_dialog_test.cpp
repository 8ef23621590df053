/*
 * Works the reference stations screen as a surveyor would: its command opens it, a script changes
 * tabs, holds rows and answers prompts, and the rows are compared with what RefStations.ini holds.
 * Stations written beforehand are followed by reopening the job, so that the screen lists them.
 * The station manager outlives a single screen, so tests release it to have the file read or saved
 * again.
 */
#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QTemporaryDir>
#include <QTest>

#include "corvane/frame/command_table.h"
#include "corvane/gnss/receivers/gnss_ref_stations.h"
#include "corvane/gnss/ui/gnss_commands.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/files/path_names.h"
#include "framework/run_memory.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/info_bar_control.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr ControlId kReferenceStations{33208};
constexpr DialogId kReferenceStationsLayout{21331};
constexpr ControlId kTabs{489};
constexpr ControlId kBaseName{766};
constexpr ControlId kLatitude{771};
constexpr ControlId kAntennaType{1468};
constexpr ControlId kStations{3907};
constexpr DialogId kDetails{21110};
constexpr DialogId kPrompter{20702};
constexpr ControlId kPromptValue{3394};
constexpr ControlId kRename{1231};
constexpr ControlId kDelete{33204};
constexpr ControlId kStore{33362};

constexpr TextId kNoBase{2045};
constexpr TextId kAlreadyStored{7140};
constexpr TextId kDeleteStation{7149};
constexpr TextId kNameRefused{7161};

class ReferenceStationScreens : public rtk::test::ReceiverLibraryTest {
 protected:
  // The mark is needed by SetUpBase, and the commands have to be registered before OpenStations
  // can run one.
  ReferenceStationScreens() {
    job.AddGeodeticPoint("Mark", {0.8, 0.2, 300});
    RegisterGnssCommands(commands);
  }
  ~ReferenceStationScreens() override { ReleaseGnssRefStationManager(); }

  /// A base over the mark, as the GNSS setup records it.
  void SetUpBase() {
    // Receiver, antenna and base are given in this order, each step checked. A failure ends only
    // this helper, so the test goes on without a complete base.
    GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
    CAntenna antenna;
    antenna.SetUnknownAntenna(1.6);
    ASSERT_TRUE(gnss.SetGnssBaseReceiver({.name = "Base receiver"}, {}));
    ASSERT_TRUE(gnss.SetGnssBaseAntenna(antenna, AntennaMeasureType::Raw));
    ASSERT_TRUE(gnss.SetGnssBase("Mark", {}, false));
  }

  // The position is away from the mark at 0.8 and 0.2, so a station stored here is not taken for
  // the job's base.
  void StoreStation(const QString& name) {
    CGnssRefStnData station;
    station.m_name = name;
    station.SetPosition(0.7, 0.1, 50);
    station.SetAntenna("Unknown Broadcast", 1.2, 0);
    ASSERT_TRUE(GetGnssRefStationManager().WriteStation(name, station));
  }

  // The control is looked up on every call and belongs to the open screen, so this is for use
  // inside a script, once the stations tab is chosen.
  CInfoBarControl& List() const {
    auto* list = dynamic_cast<CInfoBarControl*>(surveyor.Find(kStations));
    EXPECT_NE(list, nullptr);
    return *list;
  }

  QStringList Rows() const {
    QStringList rows;
    for (int index = 0; index < List().GetBarCount(); ++index) rows.append(List().GetBarAt(index)->GetText());
    return rows;
  }

  // Opens the context menu of the named row and picks an entry. The choice is announced first
  // because sendEvent delivers the event at once, and the menu opens during that call.
  void Hold(const QString& name, ControlId entry) {
    const auto position = List().FindBarByText(name);
    ASSERT_TRUE(position) << name.toStdString();
    CInfoBar* row = List().GetBarAt(position);
    surveyor.ExpectMenu(entry);
    QContextMenuEvent event(QContextMenuEvent::Mouse, {4, 4}, row->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(row, &event);
    ::test::Surveyor::Settle();
  }

  void ExpectNewName(const QString& name) {
    // The name is captured by value, as the script runs only after this function has returned.
    surveyor.Expect(kPrompter, [this, name] {
      surveyor.Type(kPromptValue, name);
      surveyor.Ok();
    });
  }

  /// Opens the screen from its command under the script, which must close it.
  void OpenStations(const ::test::Surveyor::Script& script) {
    // The script is announced before the command runs, since it is the script that works the
    // screen the command opens.
    surveyor.Expect(kReferenceStationsLayout, script);
    commands.Run(kReferenceStations);
  }

  CommandTable commands;
  JobBuilder job;
  ::test::Surveyor surveyor;
};

TEST_F(ReferenceStationScreens, AJobWithoutABaseShowsTheKnownStations) {
  StoreStation("Hill");
  job.Reopen();
  OpenStations([&] {
    // Without a base, the first tab shows a text in place of the name and leaves the latitude
    // empty instead of showing zero.
    EXPECT_EQ(surveyor.Text(kBaseName), LoadResourceString(kNoBase));
    EXPECT_EQ(surveyor.Text(kAntennaType), LoadResourceString(TextId{2284}));
    EXPECT_TRUE(surveyor.Text(kLatitude).isEmpty());
    surveyor.Choose(kTabs, 1);
    EXPECT_EQ(Rows(), QStringList{"Hill"});
    // The details are announced before the click that opens them.
    surveyor.Expect(kDetails, [&] {
      EXPECT_TRUE(surveyor.Front().GetWindowText().contains("Reference stations"));
      surveyor.Cancel();
    });
    // The row's last button is the one that opens the details, so a button added behind it would
    // break this step.
    const auto buttons = List().GetBarAt(0)->findChildren<QAbstractButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    QTest::mouseClick(buttons.back(), Qt::LeftButton);
    ::test::Surveyor::Settle();
    surveyor.Cancel();
  });
}

TEST_F(ReferenceStationScreens, TheJobsBaseIsShownAndStoredAmongTheKnownStations) {
  SetUpBase();
  OpenStations([&] {
    EXPECT_TRUE(surveyor.Text(kBaseName).contains("Mark"));
    EXPECT_TRUE(surveyor.Text(kAntennaType).contains(':'));
    EXPECT_FALSE(surveyor.Text(kLatitude).isEmpty());
    surveyor.Picture("reference-station-base");
    surveyor.Choose(kTabs, 1);
    // The job's base is listed although nothing has been stored yet.
    EXPECT_EQ(Rows(), QStringList{"Mark"});
    Hold("Mark", kStore);
    EXPECT_EQ(Rows(), QStringList({"Mark", "Mark"})) << "the job's base and its stored copy";
    surveyor.Picture("reference-station-list");
    // Storing the same base again only brings the message: the list stays at two rows and the file
    // at one section.
    surveyor.ExpectMessage(kAlreadyStored);
    Hold("Mark", kStore);
    EXPECT_EQ(Rows().size(), 2);
    surveyor.Cancel();
  });
  // The manager has not been released here, so the section is there because storing writes at
  // once.
  CIniFile file("RefStations.ini");
  ASSERT_TRUE(file.Open());
  EXPECT_EQ(file.GetSectionNames(), QStringList{"Mark"});
}

TEST_F(ReferenceStationScreens, AStoredStationIsRenamedInPlaceAndDeleted) {
  StoreStation("Hill");
  StoreStation("Valley");
  job.Reopen();
  OpenStations([&] {
    surveyor.Choose(kTabs, 1);
    // A blank, a dollar sign, and the name of another station in different case. Each refusal
    // leaves "Hill" as it was, which is why the next round can hold it again.
    for (const QString& refused : {QString("has blank"), QString("cost$"), QString("VALLEY")}) {
      // The prompt comes before the message, and both have to be announced before Hold starts the
      // rename.
      ExpectNewName(refused);
      surveyor.ExpectMessage(kNameRefused);
      Hold("Hill", kRename);
    }
    ExpectNewName("Ridge");
    Hold("Hill", kRename);
    EXPECT_EQ(Rows(), QStringList({"Ridge", "Valley"}));

    surveyor.ExpectMessage(kDeleteStation, DialogResult::Yes);
    Hold("Ridge", kDelete);
    EXPECT_EQ(Rows(), QStringList{"Valley"});
    surveyor.Cancel();
  });
  // Releasing the manager completes its saving, so the file is read only afterwards.
  ReleaseGnssRefStationManager();
  CIniFile file("RefStations.ini");
  ASSERT_TRUE(file.Open());
  EXPECT_EQ(file.GetSectionNames(), QStringList{"Valley"}) << "saved at exit";
}

// A stored station whose antenna height was typed with a comma ("1,85") was offered with an antenna 1 m high, and one
// whose latitude was no number stood on the equator: a base started on either put every point measured from it off.
// Such a station is not offered and is named once; its section stays in the file, and the values at the limits of
// what a station can hold are taken.
TEST_F(ReferenceStationScreens, AStoredStationWhoseValueIsNoNumberAStationCanHaveIsNotOfferedAndIsNamed) {
  ReleaseGnssRefStationManager();
  // One fault in each of the first four sections: a comma in a number, a word, a latitude of 1.6
  // beyond a quarter turn (about 1.5708), and a number with a letter behind it. Edge sits on the
  // limits, with a latitude of minus a quarter turn and a longitude of a full turn, and has to be
  // accepted.
  const QByteArray file =
      "[Comma]\r\nLat=0.8\r\nLng=0.2\r\nHt=300\r\nAntennaType=Unknown Broadcast\r\nAntHeight=1,85\r\n\r\n"
      "[Word]\r\nLat=north\r\nLng=0.2\r\nHt=300\r\n\r\n"
      "[Beyond]\r\nLat=1.6\r\nLng=0.2\r\nHt=300\r\n\r\n"
      "[Mark]\r\nLat=0.8\r\nLng=0.2\r\nHt=300\r\nMeasureToMark=1a\r\n\r\n"
      "[Edge]\r\nLat=-1.5707963267948966\r\nLng=6.283185307179586\r\nHt=-20000\r\nAntHeight=99\r\n\r\n";
  ::test::WriteFile(GetProgramFolder() + "RefStations.ini", file);
  job.Reopen();
  // The message is announced for the first opening only; the second shows the same single row
  // without naming the stations again.
  for (const bool first : {true, false}) {
    if (first) surveyor.ExpectMessage(FormatResourceStringValue(TextId{9864}, QString("Comma, Word, Beyond, Mark")));
    OpenStations([&] {
      surveyor.Choose(kTabs, 1);
      EXPECT_EQ(Rows(), QStringList{"Edge"});
      surveyor.Cancel();
    });
  }
  const CGnssRefStnData* edge = GetGnssRefStationManager().FindStationByName("Edge");
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->GetAntenna().m_measuredHeight, 99);
  // The file is read after the release, so the check covers what the manager leaves behind at its
  // end: the refused values stand there letter by letter.
  ReleaseGnssRefStationManager();
  const QByteArray saved = ::test::ReadFile(GetProgramFolder() + "RefStations.ini");
  for (const char* kept : {"AntHeight=1,85", "Lat=north", "Lat=1.6", "MeasureToMark=1a"}) {
    EXPECT_TRUE(saved.contains(kept)) << kept;
  }
}

// The stations are read from the home of the run: a new start in another home finds none of the last run's.
TEST_F(ReferenceStationScreens, ANewStartFindsTheStationsOfItsOwnHome) {
  StoreStation("Hill");
  // Kept so that the variable can be put back at the end, for it belongs to the whole process and
  // later tests read it.
  const QByteArray home = qgetenv("CORVANE_HOME");
  const QTemporaryDir other;
  qputenv("CORVANE_HOME", other.path().toUtf8());
  // The variable alone does not move a manager that has already started; forgetting the run's
  // memory makes the next use start in the new home.
  framework::ForgetRunMemory();
  StoreStation("Dale");
  job.Reopen();
  OpenStations([&] {
    surveyor.Choose(kTabs, 1);
    EXPECT_EQ(Rows(), QStringList{"Dale"});
    surveyor.Cancel();
  });
  // The manager is released while the variable still names the other home and before the temporary
  // folder is removed, which happens when its object goes out of scope.
  ReleaseGnssRefStationManager();
  qputenv("CORVANE_HOME", home);
}

}  // namespace
}  // namespace corvane
