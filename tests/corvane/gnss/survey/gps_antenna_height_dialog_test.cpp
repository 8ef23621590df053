#include "corvane/gnss/ui/survey/gps_data_collection.h"
#include "framework/text/resource_strings.h"
#include "gnss_survey_fixture.h"
#include "rtk/antennas/antenna_ini_file.h"
#include "rtk/library/receiver_library.h"

namespace corvane {
namespace {

constexpr DialogId kSolutionDialog{1898};
constexpr DialogId kAntennaDialog{1974};
constexpr ControlId kAntennaButton{363};
constexpr ControlId kHeight{1450};
constexpr double kMillimetre = 0.001;

/// The antenna height as data collection opens it, over the rover's antenna.
class AntennaHeight : public GnssSurvey {
 protected:
  [[nodiscard]] CAntenna ReceiverAntenna() const {
    CAntenna antenna;
    EXPECT_EQ(rtkGetReceiverAntenna(receiver, antenna), rtkReceiverError::Ok);
    return antenna;
  }

  /// The antenna file holds these lines from now on.
  static void UseAntennaFile(const QByteArray& lines) {
    CAntennaIniFile& antennas = rtk::ReceiverLibrary().AntennaFile();
    std::ignore = antennas.Close();
    ::test::WriteFile("Antenna.ini", lines);
    ASSERT_TRUE(antennas.Load());
  }

  /// The rover's antenna is the file's entry of that name, 1.5 m high.
  void SetRoverAntenna(const QString& name) const {
    CAntenna antenna;
    antenna.m_name = name;
    antenna.m_measuredHeight = 1.5;
    rtkGetAntennaParameters(antenna);
    antenna.m_brand = rtkGetSerialNumber(receiver);
    ASSERT_EQ(rtkSetReceiverAntenna(receiver, antenna), rtkReceiverError::Ok);
  }
};

TEST_F(AntennaHeight, TheRoverModeTellsTheReceiverOnlyOfAChange) {
  surveyor.Expect(kSolutionDialog, [&] {
    // The receiver's notch moves after the collection read its antenna: the notch alone is no change.
    CAntenna moved = ReceiverAntenna();
    moved.m_notch = 3;
    ASSERT_EQ(rtkSetReceiverAntenna(receiver, moved), rtkReceiverError::Ok);
    surveyor.Expect(kAntennaDialog, [&] { surveyor.Ok(); });
    surveyor.Click(kAntennaButton);
    EXPECT_EQ(ReceiverAntenna().m_notch, 3);

    surveyor.Expect(kAntennaDialog, [&] {
      surveyor.Type(kHeight, "1.75");
      surveyor.Ok();
    });
    surveyor.Click(kAntennaButton);
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  EXPECT_NEAR(ReceiverAntenna().m_measuredHeight, 1.75, kMillimetre);
  EXPECT_EQ(ReceiverAntenna().m_brand, rtkGetSerialNumber(receiver)) << "the antenna is this receiver's";
}

// The rover's antenna, whose entry in the antenna file was damaged after the receiver took it (an offset typed with a
// comma, a mark line cut short), became the manual one with no offsets as its height was opened, without a word:
// every height measured to it was short by the entry's offsets.
TEST_F(AntennaHeight, AnAntennaWhoseEntryCannotBeReadIsToldOfAsItBecomesTheManualOne) {
  constexpr TextId kAntennaUnreadable{9865};
  const QByteArray sound = R"([Z2]
Manufacturer=Zephyr
Type=12
CharCode=Z2
PctOffset=0.065
MeasMethod0=0.0,0.04,0,"Bottom of antenna mount"
MeasMethod1=0.08,0.01,0,"Slant measure mark"
)";
  struct Case {
    const char* what;
    QByteArray from;
    QByteArray to;
  };
  const Case kCases[] = {
      {"a sound entry", {}, {}},
      {"an offset typed with a comma", "PctOffset=0.065", "PctOffset=0,065"},
      {"a mark line cut short", R"(0.08,0.01,0,"Slant measure mark")", "0.08,0.01"},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.what);
    UseAntennaFile(sound);
    SetRoverAntenna("Z2");
    if (!test.from.isEmpty()) UseAntennaFile(QByteArray(sound).replace(test.from, test.to));
    surveyor.Expect(kSolutionDialog, [&] {
      if (!test.from.isEmpty()) surveyor.ExpectMessage(FormatResourceStringValue(kAntennaUnreadable, QString("Z2")));
      surveyor.Expect(kAntennaDialog, [&] { surveyor.Cancel(); });
      surveyor.Click(kAntennaButton);
      surveyor.Cancel();
    });
    RunGpsDataCollection(Job());
  }
}

// A model chosen in the list whose entry cannot be read is told of as the manual antenna that it becomes, and is kept
// as that antenna with the offset keyed for it, where the screen went on showing the model and the receiver was given
// an antenna of the model's name that held none of the model's offsets.
TEST_F(AntennaHeight, AModelChosenWhoseEntryCannotBeReadBecomesTheManualOne) {
  constexpr TextId kAntennaUnreadable{9865};
  constexpr ControlId kModel{1131};
  constexpr ControlId kVerticalOffset{505};
  const QByteArray group = rtkGetModelName(receiver).toUtf8();
  const QByteArray entries = R"([Z1]
Manufacturer=Zephyr
Type=11
CharCode=Z1
PctOffset=0.065
MeasMethod0=0.0,0.04,0,"Bottom of antenna mount"
[Z2]
Manufacturer=Zephyr
Type=12
CharCode=Z2
PctOffset=0,120
MeasMethod0=0.0,0.03,0,"Bottom of antenna mount"
)";
  UseAntennaFile("[AntennaGroup]\nGroup1=" + group + "\n[" + group + "]\nAnt1=Z1\nAnt2=Z2\n" + entries);
  SetRoverAntenna("Z1");

  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Expect(kAntennaDialog, [&] {
      surveyor.ExpectMessage(FormatResourceStringValue(kAntennaUnreadable, QString("Z2")));
      surveyor.Choose(kModel, "Z2");
      ASSERT_TRUE(surveyor.IsEnabled(kVerticalOffset));
      surveyor.Type(kVerticalOffset, "0.150");
      surveyor.Ok();
    });
    surveyor.Click(kAntennaButton);
    surveyor.Cancel();
  });
  RunGpsDataCollection(Job());
  EXPECT_TRUE(ReceiverAntenna().IsManual()) << ReceiverAntenna().m_name.toStdString();
  EXPECT_NEAR(ReceiverAntenna().m_verticalOffset, 0.150, kMillimetre);
}

}  // namespace
}  // namespace corvane
