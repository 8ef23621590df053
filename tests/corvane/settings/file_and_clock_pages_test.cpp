#include <QFile>
#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/routines/remembered_routines.h"
#include "corvane/settings/clock_changes.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "platform/system/computer_clock.h"
#include "settings_screen.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using namespace test_settings;

constexpr DialogId kFileChooser{15000};
constexpr ControlId kFileName{15003};

/// A clock that tells a set time and keeps what it is set to, or refuses.
class StandInClock : public platform::ComputerClock {
 public:
  // The registration lasts as long as the object: the destructor passes null so that the platform
  // keeps no pointer to a destroyed clock.
  StandInClock() { platform::SetComputerClock(this); }
  // Destroying a copy would clear the registration while the first clock was still in use, so
  // copying is ruled out.
  StandInClock(const StandInClock&) = delete;
  StandInClock& operator=(const StandInClock&) = delete;
  ~StandInClock() override { platform::SetComputerClock(nullptr); }

  [[nodiscard]] QDateTime Now() const override { return now; }
  [[nodiscard]] bool Set(const QDateTime& moment) override {
    // A refusal returns before the time and the count are touched, so `sets` counts accepted
    // changes only.
    if (refuses) return false;
    now = moment.toUTC();
    ++sets;
    return true;
  }

  QDateTime now;
  bool refuses = false;
  int sets = 0;
};

// The day is fixed at 14 March 2026; an expected moment on any other day has to be spelled out in
// the test.
QDateTime Utc(int hour, int minute, int second, int millisecond = 0) {
  return QDateTime(QDate(2026, 3, 14), QTime(hour, minute, second, millisecond), Qt::UTC);
}

class FileAndClockPages : public testing::Test {
 protected:
  FileAndClockPages() { job.GetCurrentSetup().Initialise(); }

  /// Opens the settings from their command, with the page of `title` shown.
  void Run(const QString& title, const test::Surveyor::Script& script) { OpenSettingsOn(surveyor, title, script); }

  static QString JobFolder() { return QFileInfo(GetJobDocument()->GetJobFilePath()).path() + "/"; }

  // A failed assertion here leaves this helper only, and the calling test runs on without the
  // file. The file is closed, and its lines written out, when `file` goes out of scope.
  static void WriteFile(const QString& name, const QByteArray& lines) {
    QFile file(JobFolder() + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines);
  }

  test::Surveyor surveyor;
  JobBuilder job;
};

TEST(ClockChanges, AreToldByTheTimeOfDayAndRoundedToTheNearestSecond) {
  struct Case {
    QTime from, to;
    bool forwards;
    int hours, minutes, seconds;
  };
  // Dates play no part: from 23:59:50 to 00:00:10 is not 20 seconds forwards over midnight but
  // 23:59:40 backwards within one day. No difference at all counts as forwards.
  for (const Case& test : {Case{QTime(23, 59, 50), QTime(0, 0, 10), false, 23, 59, 40},
                           Case{QTime(10, 40, 17), QTime(10, 41, 0), true, 0, 0, 43},
                           Case{QTime(8, 0, 0), QTime(8, 0, 0), true, 0, 0, 0}}) {
    const ClockChange change = TimeOfDayChange(test.from, test.to);
    EXPECT_EQ(change.forwards, test.forwards);
    EXPECT_EQ(QTime(change.hours, change.minutes, change.seconds), QTime(test.hours, test.minutes, test.seconds))
        << test.from.toString().toStdString();
  }
  const RoundedMoment up = RoundToSecond(Utc(12, 0, 0, 700));
  EXPECT_EQ(up.moment, Utc(12, 0, 1));
  EXPECT_TRUE(up.change.forwards);
  EXPECT_EQ(up.change.milliseconds, 300);
  // Exactly half a second goes down, not up, and is reported as 500 ms backwards.
  const RoundedMoment down = RoundToSecond(Utc(12, 0, 0, 500));
  EXPECT_EQ(down.moment, Utc(12, 0, 0));
  EXPECT_FALSE(down.change.forwards);
  EXPECT_EQ(down.change.milliseconds, 500);
  EXPECT_EQ(NextFullMinute(Utc(23, 59, 17, 5)), QDateTime(QDate(2026, 3, 15), QTime(0, 0), Qt::UTC));
}

TEST_F(FileAndClockPages, TheClockIsSetAtOnceAndEachChangeIsNotedInTheJob) {
  constexpr ControlId kZone{841};
  constexpr ControlId kYear{847};
  constexpr ControlId kHour{843};
  constexpr ControlId kMinute{849};
  constexpr ControlId kSecond{852};
  constexpr ControlId kSetDate{837};
  constexpr ControlId kSetTime{839};
  constexpr ControlId kRound{859};
  constexpr ControlId kDut{869};
  constexpr TextId kRefused{2265};
  StandInClock clock;
  // Ten seconds before midnight, so the page, which offers the next full minute, has to show
  // 00:00.
  clock.now = Utc(23, 59, 50, 700);
  Run("Date and time", [&] {
    surveyor.Choose(kZone, "UTC");
    EXPECT_EQ(surveyor.Text(kHour), "00");
    EXPECT_EQ(surveyor.Text(kMinute), "00");
    EXPECT_EQ(surveyor.Text(kYear), "2026");
    surveyor.Picture("settings-date-time");
    surveyor.Type(kMinute, "00");
    surveyor.Type(kSecond, "10");
    surveyor.Click(kSetTime);
    // Setting the time replaces hour, minute and second; the day stays the 14th and the 700 ms
    // remain, which leaves the rounding below something to do.
    EXPECT_EQ(clock.now, QDateTime(QDate(2026, 3, 14), QTime(0, 0, 10, 700), Qt::UTC));

    surveyor.Click(kRound);
    EXPECT_EQ(clock.now, Utc(0, 0, 11));

    // A year past what the clock can hold is refused before the clock is touched.
    surveyor.Type(kYear, "2038");
    surveyor.ExpectMessage("2037");
    surveyor.Click(kSetDate);
    // The two accepted changes are the time and the rounding; the refused year added none.
    EXPECT_EQ(clock.sets, 2);

    // Without the right to set the clock nothing is noted.
    surveyor.Type(kYear, "2027");
    clock.refuses = true;
    surveyor.ExpectMessage(kRefused);
    surveyor.Click(kSetDate);

    // 1.2 is answered with a message and the page stays open, so the script can type a value that
    // is accepted.
    surveyor.Type(kDut, "1.2");
    surveyor.ExpectMessage("1");
    surveyor.Ok();
    surveyor.Type(kDut, "-0.35");
    surveyor.Ok();
  });
  // The first note is not about the clock and is skipped. The exact list also proves that neither
  // the year 2038 nor the refused date left a note.
  EXPECT_EQ(job.Notes().mid(1), QStringList({"The UTC time was changed from 23:59:50 to 00:00:10 (-23:59:40).",
                                             "The clock was rounded to the second (+300 ms)."}));
  EXPECT_DOUBLE_EQ(RememberedSunShot().dut, -0.35);
}

// The fields take their digits and no more, and a day that the month lacks is refused before the clock is touched.
TEST_F(FileAndClockPages, TheDateFieldsTakeTheirDigitsOnlyAndADayTheMonthLacksIsRefused) {
  constexpr ControlId kZone{841};
  constexpr ControlId kMonth{842};
  constexpr ControlId kDay{844};
  constexpr ControlId kYear{847};
  constexpr ControlId kHour{843};
  constexpr ControlId kSecond{852};
  constexpr ControlId kSetDate{837};
  StandInClock clock;
  clock.now = Utc(12, 0, 0);
  const qsizetype notes = job.Notes().size();
  Run("Date and time", [&] {
    surveyor.Choose(kZone, "UTC");
    // Each field drops the digits beyond its length. The year 2027 and month 02 typed here stay in
    // the fields and decide which days are accepted below.
    for (const auto& [field, typed, kept] : {std::tuple{kHour, "123", "12"}, std::tuple{kSecond, "5959", "59"},
                                             std::tuple{kYear, "20271", "2027"}, std::tuple{kMonth, "021", "02"}}) {
      surveyor.Type(field, typed);
      EXPECT_EQ(surveyor.Text(field), kept) << typed;
    }
    // February 2027 has 28 days, so 31 is refused and the focus goes back to the day for
    // correction.
    surveyor.Type(kDay, "31");
    surveyor.ExpectMessage("01 to 28");
    surveyor.Click(kSetDate);
    EXPECT_EQ(clock.sets, 0);
    EXPECT_TRUE(surveyor.HasFocus(kDay));

    surveyor.Type(kDay, "28");
    surveyor.Click(kSetDate);
    // Setting the date leaves the time of day alone: the 59 typed into the seconds is not applied,
    // and the clock stays at 12:00:00.
    EXPECT_EQ(clock.now, QDateTime(QDate(2027, 2, 28), QTime(12, 0), Qt::UTC));
    surveyor.Cancel();
  });
  EXPECT_EQ(job.Notes().mid(notes), QStringList{"The UTC date was changed from 03/14/2026 to 02/28/2027."});
}

TEST_F(FileAndClockPages, AClockChangeThatTheJobCannotNoteIsSaidSo) {
  constexpr ControlId kRound{859};
  constexpr TextId kNoteNotStored{8984};
  StandInClock clock;
  clock.now = Utc(12, 0, 0, 700);
  const qsizetype notes = job.Notes().size();
  Run("Date and time", [&] {
    // The full disk lasts for this script only, so the job was set up with room to write and the
    // note is what fails.
    const test::FullDisk disk(0);
    surveyor.ExpectMessage(kNoteNotStored);
    surveyor.Click(kRound);
    EXPECT_EQ(clock.now, Utc(12, 0, 1)) << "the clock is set all the same";
    surveyor.Cancel();
  });
  EXPECT_EQ(job.Notes().size(), notes);
}

TEST_F(FileAndClockPages, ChangedDescriptionFilesAreLoadedIntoTheJobAndAnUntickedOneIsForgotten) {
  constexpr ControlId kUseCodeFile{3351};
  constexpr ControlId kCodeFileName{625};
  constexpr ControlId kChooseListFile{629};
  constexpr ControlId kUseListFile{3348};
  WriteFile("list.txt", "Fence post\nManhole\n");
  GetSettings().m_descriptions.codeFile = JobFolder() + "codes.txt";
  Run("Descriptions", [&] {
    EXPECT_EQ(surveyor.Text(kCodeFileName), "codes.txt");
    surveyor.Check(kUseCodeFile, false);
    // Unticking alone does not clear the name on the page; the stored path is emptied once OK is
    // pressed.
    EXPECT_EQ(surveyor.Text(kCodeFileName), "codes.txt");
    surveyor.Check(kUseListFile);
    // The chooser's script has to be in place before the click that opens the chooser, since it
    // runs while that dialog is up.
    surveyor.Expect(kFileChooser, [&] {
      surveyor.Type(kFileName, "list.txt");
      surveyor.Ok();
    });
    surveyor.Click(kChooseListFile);
    surveyor.Picture("settings-descriptions");
    surveyor.Ok();
  });
  EXPECT_EQ(GetSettings().m_descriptions.codeFile, "");
  EXPECT_EQ(GetSettings().m_descriptions.listFile, JobFolder() + "list.txt");
  // Finding an entry of the list shows that the file was read into the job and not merely named in
  // the settings.
  EXPECT_TRUE(GetJobDocument()->GetDescriptionDatabase().Find("Manhole"));
}

TEST_F(FileAndClockPages, AFeatureLibraryIsHandedToTheJobOnlyWhenItChanged) {
  constexpr ControlId kChoose{3190};
  constexpr ControlId kNone{3191};
  constexpr ControlId kShowLinework{3841};
  WriteFile("roads.kdl", "<FeatureLibrary/>");
  FeatureSettings& features = GetSettings().m_features;
  // Default and current value start out opposite, so taking over the default is visible as a
  // change from true to false.
  features.alwaysShowAutoLineworkByDefault = false;
  features.resultingShowAutoLinework = true;
  // A job without a library takes the default for its linework even when the page is not shown.
  OpenDeviceSettings(surveyor, [&] { surveyor.Ok(); });
  EXPECT_FALSE(features.resultingShowAutoLinework);

  Run("Feature library", [&] {
    surveyor.Expect(kFileChooser, [&] {
      surveyor.Type(kFileName, "roads.kdl");
      surveyor.Ok();
    });
    surveyor.Click(kChoose);
    surveyor.Check(kShowLinework);
    surveyor.Picture("settings-feature-library");
    surveyor.Ok();
  });
  // The job keeps the bare file name, unlike the description settings above, which hold the full
  // path.
  EXPECT_EQ(GetJobDocument()->m_featureLibraryFileName, "roads.kdl");
  EXPECT_TRUE(features.resultingShowAutoLinework);

  // The same library in other capitals is no change; the surveyor's own choice of linework stays.
  GetJobDocument()->m_featureLibraryFileName = "ROADS.KDL";
  features.resultingShowAutoLinework = false;
  Run("Feature library", [&] { surveyor.Ok(); });
  // Had the page handed the library over again, the name would have come back in the small letters
  // of the file.
  EXPECT_EQ(GetJobDocument()->m_featureLibraryFileName, "ROADS.KDL");
  EXPECT_FALSE(features.resultingShowAutoLinework);

  Run("Feature library", [&] {
    surveyor.Click(kNone);
    surveyor.Ok();
  });
  EXPECT_FALSE(GetJobDocument()->HasFeatureLibrary());
}

// A job whose library its folder lacks keeps naming it through the settings confirmed untouched, where the job let go
// of it and its codes lost their attributes for good, also once the library was back; the library is read once it is
// in the folder, and the job lets go of it when the surveyor chooses none.
TEST_F(FileAndClockPages, ALibraryThatTheJobNamesAndItsFolderLacksStaysNamedUntilNoneIsChosen) {
  constexpr ControlId kNone{3191};
  CCorvaneDoc& document = *GetJobDocument();
  // Taken before the document is emptied, so reopening does not depend on what the document still
  // holds.
  const QString path = document.GetJobFilePath();
  const QString library = JobFolder() + "roads.kdl";
  const QString aside = library + ".aside";
  WriteFile("roads.kdl", "<FeatureLibrary/>");
  ASSERT_FALSE(document.FeatureRecords().LoadFeatureLibrary("roads.kdl").IsNone());
  // Reopens the job while the library is out of its folder. HasFeatureLibrary is false whether or
  // not the job still names one, so the message about "roads.kdl" is what tells the two apart.
  const auto reopenWithout = [&](bool isNamed) {
    document.DeleteContents();
    if (isNamed) surveyor.ExpectMessage(FormatResourceStringValue(TextId{9945}, "roads.kdl"));
    ASSERT_TRUE(JobLifeCycle(document).OpenOrOfferAnother(path));
    EXPECT_FALSE(document.HasFeatureLibrary());
  };
  ASSERT_TRUE(QFile::rename(library, aside));
  reopenWithout(/*isNamed=*/true);
  // The settings are confirmed once without opening the library page and once with it shown, as
  // either way could make the job drop the name. The reopening that follows must still bring the
  // message.
  OpenDeviceSettings(surveyor, [&] { surveyor.Ok(); });
  Run("Feature library", [&] { surveyor.Ok(); });
  reopenWithout(/*isNamed=*/true);

  // With the file back, confirming the page is enough to go on with the library; nothing is chosen
  // anew.
  ASSERT_TRUE(QFile::rename(aside, library));
  Run("Feature library", [&] { surveyor.Ok(); });
  EXPECT_EQ(document.m_featureLibraryFileName, "roads.kdl");

  // The file is moved away again so that the job names a library it cannot find at the moment None
  // is clicked.
  ASSERT_TRUE(QFile::rename(library, aside));
  reopenWithout(/*isNamed=*/true);
  Run("Feature library", [&] {
    surveyor.Click(kNone);
    surveyor.Ok();
  });
  reopenWithout(/*isNamed=*/false);
}

}  // namespace
}  // namespace corvane
