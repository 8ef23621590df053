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
    CAntennaIniFile& antennas = rtk::ReceiverLibrary().AntennaFile();
    std::ignore = antennas.Close();
    ::test::WriteFile("Antenna.ini", sound);
    ASSERT_TRUE(antennas.Load());
    CAntenna z2;
    z2.m_name = "Z2";
    z2.m_measuredHeight = 1.5;
    rtkGetAntennaParameters(z2);
    z2.m_brand = rtkGetSerialNumber(receiver);
    ASSERT_EQ(rtkSetReceiverAntenna(receiver, z2), rtkReceiverError::Ok);
    if (!test.from.isEmpty()) {
      std::ignore = antennas.Close();
      QByteArray damaged = sound;
      ::test::WriteFile("Antenna.ini", damaged.replace(test.from, test.to));
      ASSERT_TRUE(antennas.Load());
    }
    surveyor.Expect(kSolutionDialog, [&] {
      if (!test.from.isEmpty()) surveyor.ExpectMessage(FormatResourceStringValue(kAntennaUnreadable, QString("Z2")));
      surveyor.Expect(kAntennaDialog, [&] { surveyor.Cancel(); });
      surveyor.Click(kAntennaButton);
      surveyor.Cancel();
    });
    RunGpsDataCollection(Job());
  }
}

}  // namespace
}  // namespace corvane
