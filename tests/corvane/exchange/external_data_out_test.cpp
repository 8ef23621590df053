#include "corvane/exchange/external_data_out.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_point_store.h"
#include "corvane/exchange/data_output_senders.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/routines/ui/manual_shot.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "platform/ports/bluetooth.h"
#include "platform/system/ui_thread.h"
#include "rtk/records/output_data.h"
#include "support/fake_device.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

/// Whether the reference reader takes the file. It is an outside program, whose fork the thread sanitizer cannot
/// follow, so the sanitize-threads preset leaves out the tests that call it.
bool PassesXmllint(const QString& path) {
  QProcess lint;
  lint.start("xmllint", {"--noout", path});
  return lint.waitForFinished() && lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}

class ExternalDataOut : public testing::Test {
 protected:
  void TearDown() override { CExternalDataOut::DestroyInstance(); }

  /// Sends coordinates and observations into a new file of that name; its path.
  static QString OpenFileSendingAll(const QString& name) {
    DataOutSettings& settings = GetSettings().m_dataOut;
    settings = {
        .enabled = true, .destination = DataOutDestination::File, .sendCoordinates = true, .sendObservations = true};
    settings.fileName = test::WriteFile(name, {});
    QFile::remove(settings.fileName);
    EXPECT_TRUE(CExternalDataOut::GetInstance().Open());
    return settings.fileName;
  }

  /// A fixed position a baseline of (10, -20, 30.5) from the base.
  static CRtkPositionOutputData FixedPosition() {
    CRtkPositionOutputData position;
    position.m_position = {0.9001, 0.15, 58};
    position.m_baseline.m_delta = {10, -20, 30.5};
    return position;
  }

  /// Sends coordinates, and observations when asked, to the port at 9600 baud.
  static bool OpenOnPort(int port, bool sendObservations) {
    GetSettings().m_dataOut = {.enabled = true,
                               .destination = DataOutDestination::Port,
                               .comPort = port,
                               .baud = 9600,
                               .sendCoordinates = true,
                               .sendObservations = sendObservations};
    return CExternalDataOut::GetInstance().Open();
  }

  StationJob job;
};

TEST_F(ExternalDataOut, WritesAFileThatCanBeReopenedAndExtended) {
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("0", {5000, 2100, 100});
  job.Occupy("1", "0");
  GetSettings().m_dataOut.sendObservations = true;
  const QString path = test::WriteFile("out/Data<1>.xml", {});
  QFile::remove(path);

  CExternalDataOut& output = CExternalDataOut::GetInstance();
  ASSERT_TRUE(output.OpenFile(path));
  ASSERT_TRUE(output.SendNote("Pegs at <5 m> & \"ID=\"7\" here"));
  ASSERT_TRUE(output.SendPoint(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)), "P<1", "Kerb & gutter", 1, 2, -9.99e27));
  output.Close();
  const QString text = QString::fromUtf8(test::ReadFile(path));
  EXPECT_TRUE(
      text.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
                      "<CVExternalData fileName=\"Data&lt;1&gt;.xml\">\r\n<MO ID=\"00000001\" time=\""))
      << text.toStdString();
  EXPECT_TRUE(text.contains("<OC ID=\"00000002\""));
  EXPECT_TRUE(text.contains("<BK ID=\"00000003\""));
  EXPECT_TRUE(text.contains("<OCID>00000002</OCID>\r\n<PN></PN>"));
  EXPECT_TRUE(
      text.contains("<PT ID=\"00000005\" time=\"2026-03-04T05:06:07\">\r\n<PN>P&lt;1</PN>\r\n"
                    "<DE>Kerb &amp; gutter</DE>\r\n<Y>1.0000</Y>\r\n<X>2.0000</X>\r\n</PT>\r\n"));
  EXPECT_TRUE(text.endsWith("</CVExternalData>\r\n"));
  EXPECT_TRUE(PassesXmllint(path));

  ASSERT_TRUE(output.OpenFile(path));
  ASSERT_TRUE(output.SendNote("Again"));
  output.Close();
  const QString extended = QString::fromUtf8(test::ReadFile(path));
  // The note's own "ID=" does not count; the setup is sent again before it.
  EXPECT_TRUE(extended.contains("<OC ID=\"00000006\""));
  EXPECT_TRUE(extended.contains("<NT ID=\"00000008\""));
  EXPECT_EQ(extended.count("</CVExternalData>"), 1);
  EXPECT_TRUE(PassesXmllint(path));
}

// A file made beforehand, and still empty, is begun as the stream's own.
TEST_F(ExternalDataOut, AnEmptyFileNamedInTheSettingsIsBegunAsANewOne) {
  DataOutSettings& settings = GetSettings().m_dataOut;
  settings = {.enabled = true, .destination = DataOutDestination::File};
  settings.fileName = test::WriteFile("made beforehand.xml", {});
  ASSERT_TRUE(CExternalDataOut::GetInstance().Open());
  SendNoteToDataOutput("first");
  CExternalDataOut::DestroyInstance();
  const QString text = QString::fromUtf8(test::ReadFile(settings.fileName));
  EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<CVExternalData fileName="))
      << text.toStdString();
  EXPECT_TRUE(text.contains("<NT ID=\"00000001\""));
  EXPECT_TRUE(PassesXmllint(settings.fileName));
}

TEST_F(ExternalDataOut, RefusesObservationsBeforeAStation) {
  const QString path = test::WriteFile("plain.xml", {});
  QFile::remove(path);
  CExternalDataOut& output = CExternalDataOut::GetInstance();
  ASSERT_TRUE(output.OpenFile(path));
  EXPECT_FALSE(output.SendBacksight("2", 0, 0));
  EXPECT_FALSE(output.SendObservation("SS", "3", {}, 0, 1.5, 10));
  ASSERT_TRUE(output.SendOccupation("1", -9.99e27, 10, 20, -9.99e27));
  ASSERT_TRUE(output.SendGnssPoint(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), "G", "Pin", 0.5, -1.25, 12.5));
  output.Close();
  const QString text = QString::fromUtf8(test::ReadFile(path));
  EXPECT_TRUE(text.contains("<PN>1</PN>\r\n<Y>10.0000</Y>\r\n<X>20.0000</X>\r\n</OC>"));
  EXPECT_FALSE(text.contains("<BK"));
  EXPECT_TRUE(
      text.contains("<EP ID=\"00000003\" time=\"2026-01-02T03:04:05\">\r\n<PN>G</PN>\r\n<DE>Pin</DE>\r\n"
                    "<LA>0.50000000000</LA>\r\n<LN>-1.25000000000</LN>\r\n<HT>12.5000</HT>\r\n</EP>\r\n"));
}

TEST_F(ExternalDataOut, SendsGnssBasesAndTheBaselinesThatReferToThem) {
  const QString path = test::WriteFile("gnss.xml", {});
  QFile::remove(path);
  CExternalDataOut& output = CExternalDataOut::GetInstance();
  ASSERT_TRUE(output.OpenFile(path));
  const QDateTime time(QDate(2026, 5, 6), QTime(7, 8, 9));
  ASSERT_TRUE(output.SendBaseline(time, "SS", "R1", "before", 1, 2, 3, 1.8));
  ASSERT_TRUE(output.SendBasePoint(time, "Base", 1.5, 0.9, -0.1, 250.25));
  ASSERT_TRUE(output.SendBaseline(time, "SK", "R2", "a < b", -10.5, 20.25, 0.125, 2));
  output.Close();
  const QString text = QString::fromUtf8(test::ReadFile(path));
  // A new file owes the job's settings, which go before the base but not before a baseline.
  EXPECT_TRUE(text.contains("<BL ID=\"00000001\" time=\"2026-05-06T07:08:09\">\r\n<BPID>00000000</BPID>\r\n"));
  EXPECT_TRUE(text.contains("</BL>\r\n<MO ID=\"00000002\""));
  EXPECT_TRUE(
      text.contains("<BP ID=\"00000003\" time=\"2026-05-06T07:08:09\">\r\n<PN>Base</PN>\r\n<HI>1.5000</HI>\r\n"
                    "<LA>0.90000000000</LA>\r\n<LN>-0.10000000000</LN>\r\n<HT>250.2500</HT>\r\n</BP>\r\n"));
  EXPECT_TRUE(
      text.contains("<BL ID=\"00000004\" time=\"2026-05-06T07:08:09\">\r\n<BPID>00000003</BPID>\r\n<TY>SK</TY>\r\n"
                    "<PN>R2</PN>\r\n<DE>a &lt; b</DE>\r\n<HR>2.0000</HR>\r\n<DX>-10.5000</DX>\r\n"
                    "<DY>20.2500</DY>\r\n<DZ>0.1250</DZ>\r\n</BL>\r\n"))
      << text.toStdString();
  EXPECT_TRUE(PassesXmllint(path));
}

TEST_F(ExternalDataOut, StatesTheJobsScaleAndItsMode) {
  const QString path = test::WriteFile("settings.xml", {});
  QFile::remove(path);
  CExternalDataOut& output = CExternalDataOut::GetInstance();
  ASSERT_TRUE(output.OpenFile(path));
  ASSERT_TRUE(output.SendJobSettings());
  job.GetCurrentSetup().GetProjectionEngine().SetScaleMode(1, 0.9996, {});
  ASSERT_TRUE(output.SendJobSettings());
  output.Close();
  const QString text = QString::fromUtf8(test::ReadFile(path));
  EXPECT_TRUE(text.contains("<SF>1.000000000</SF>")) << text.toStdString();
  EXPECT_TRUE(text.contains("<SK>0</SK>"));
  EXPECT_TRUE(text.contains("<SF>0.999600000</SF>"));
  EXPECT_TRUE(text.contains("<SK>1</SK>"));
}

TEST_F(ExternalDataOut, AnswersTimeRequestsOnAPort) {
  test::FakeDevice device(3);
  DataOutSettings& settings = GetSettings().m_dataOut;
  settings.comPort = 3;
  settings.baud = 9600;
  settings.sendObservations = false;
  CExternalDataOut& output = CExternalDataOut::GetInstance();
  ASSERT_TRUE(output.OpenPort());
  device.Send("<TI");
  device.Send("/>");
  ASSERT_TRUE(device.WaitFor("</TI>"));
  EXPECT_TRUE(device.Received().startsWith("<TI ID=\"00000001\" time=\""));
  device.ClearReceived();
  device.Send("<XX/>");
  ASSERT_TRUE(output.SendNote("n"));
  ASSERT_TRUE(device.WaitFor("</NT>"));
  EXPECT_FALSE(device.Received().contains("<TI"));
  output.Close();
}

/// A Bluetooth stack whose one device is bound to a port, and which notes what the surveyor sees while the link is
/// made.
class BluetoothWatched : public platform::BluetoothStack {
 public:
  explicit BluetoothWatched(int port) : m_port(port) { platform::ReplaceBluetooth(this); }
  ~BluetoothWatched() override { platform::ReplaceBluetooth(nullptr); }
  BluetoothWatched(const BluetoothWatched&) = delete;
  BluetoothWatched& operator=(const BluetoothWatched&) = delete;

  bool IsRadioAvailable() override { return true; }
  std::optional<int> ConnectSerialService(platform::BluetoothAddress /*address*/) override { return {}; }
  std::optional<int> BoundPort(platform::BluetoothAddress /*address*/) override {
    std::ignore = platform::CallOnUiThread([this] {
      for (QWidget* window : QApplication::allWidgets()) {
        const auto* dialog = dynamic_cast<const framework::CCancelDialog*>(window);
        if (!dialog || !dialog->isVisible()) continue;
        m_seen = {dialog->GetWindowText(), dialog->GetStatusText(), dialog->IsNoCancel()};
      }
    });
    return m_port;
  }

  struct Progress {
    QString title;
    QString text;
    bool noCancel = false;
  };
  std::optional<Progress> m_seen;

 private:
  int m_port;
};

// A Bluetooth port takes its time to open, which a dialog that cannot be cancelled says meanwhile.
TEST_F(ExternalDataOut, ABluetoothPortOpensUnderAProgressDialog) {
  test::FakeDevice device(5);
  BluetoothWatched bluetooth(5);
  GetSettings().m_dataOut = {.enabled = true,
                             .destination = DataOutDestination::Port,
                             .comPort = 99,
                             .baud = 9600,
                             .bluetoothAddress = "Logger (0012A1B2C3D4):1",
                             .sendCoordinates = true};
  ASSERT_TRUE(CExternalDataOut::GetInstance().Open());
  ASSERT_TRUE(bluetooth.m_seen) << "nothing was shown while the port opened";
  EXPECT_EQ(bluetooth.m_seen->title, LoadResourceString(TextId{6420}));
  EXPECT_EQ(bluetooth.m_seen->text, LoadResourceString(TextId{6423}));
  EXPECT_TRUE(bluetooth.m_seen->noCancel);
  for (QWidget* window : QApplication::allWidgets()) {
    EXPECT_FALSE(dynamic_cast<framework::CCancelDialog*>(window) && window->isVisible()) << "the dialog stays open";
  }
  ASSERT_TRUE(CExternalDataOut::GetInstance().SendNote("n"));
  EXPECT_TRUE(device.WaitFor("</NT>"));
}

TEST_F(ExternalDataOut, EchoesSetupsShotsAndNotesAsTheyAreStored) {
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("2", {5000, 2100, 100});
  DataOutSettings& settings = GetSettings().m_dataOut;
  settings = {
      .enabled = true, .destination = DataOutDestination::File, .sendCoordinates = true, .sendObservations = true};
  settings.fileName = test::WriteFile("echo.xml", {});
  QFile::remove(settings.fileName);
  ASSERT_TRUE(CExternalDataOut::GetInstance().Open());
  job.Occupy("1", "2");
  job.Shoot("3", {5030, 2040, 101});
  CExternalDataOut::DestroyInstance();
  const QString text = QString::fromUtf8(test::ReadFile(settings.fileName));
  EXPECT_TRUE(text.contains("<OC ID=") && text.contains("<BK ID=")) << text.toStdString();
  EXPECT_TRUE(text.contains("<TY>SS</TY>\r\n<PN>3</PN>"));
  EXPECT_TRUE(text.contains("<PN>3</PN>\r\n<DE></DE>\r\n<Y>2040.0000</Y>\r\n<X>5030.0000</X>"));
  EXPECT_TRUE(PassesXmllint(settings.fileName));
}

// On a port the elements follow one another without line ends, each as it is stored. From station 1 (instrument
// 1.55 m) oriented on point 2 due north with the circle at 0.25 rad, point 3 lies 30 m east and 40 m north, 1 m higher:
// 0.6435011 rad right of the backsight, so the circle reads 0.8935011 there, at a zenith angle of 1.5458015 rad
// and 50.0156 m, which a prism constant of -30 mm makes the instrument read as 50.0456 m.
TEST_F(ExternalDataOut, APortIsSentEachSetupShotPointAndNoteAsItIsStored) {
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("2", {5000, 2100, 100});
  test::FakeDevice device(4);
  ASSERT_TRUE(OpenOnPort(4, /*sendObservations=*/true));
  // What came since the last look, without the clock's values: the times and the time zone.
  const auto received = [&](const QByteArray& last) {
    EXPECT_TRUE(device.WaitFor(last));
    static const QRegularExpression kClock(R"( time="[-0-9T:]+"|<ZN>-?[0-9]+</ZN>)");
    QString text = QString::fromLatin1(device.Received()).remove(kClock);
    device.ClearReceived();
    return text;
  };

  job.Occupy("1", "2");
  EXPECT_EQ(received("</BK>"),
            "<MO ID=\"00000001\"><AD>0</AD><UN>1</UN><SF>1.000000000</SF><EC>0</EC><EO>0.0</EO><AU>0</AU>"
            "<SK>0</SK></MO>"
            "<OC ID=\"00000002\"><PN>1</PN><HI>1.5500</HI><Y>2000.0000</Y><X>5000.0000</X><Z>100.0000</Z></OC>"
            "<BK ID=\"00000003\"><OCID>00000002</OCID><PN>2</PN><BS>1.5707963</BS><BC>0.2500000</BC></BK>");
  job.Shoot("3", {5030, 2040, 101});
  // The station has a height, so the target height goes out, whatever it is.
  static const QRegularExpression kTargetHeight("<HR>[^<]*</HR>");
  EXPECT_EQ(received("</PT>").replace(kTargetHeight, "<HR/>"),
            "<OB ID=\"00000004\"><BKID>00000003</BKID><TY>SS</TY><PN>3</PN><DE></DE><HR/>"
            "<AR>0.8935011</AR><ZE>1.5458015</ZE><SD>50.0456</SD></OB>"
            "<PT ID=\"00000005\"><PN>3</PN><DE></DE><Y>2040.0000</Y><X>5030.0000</X><Z>101.0000</Z></PT>");
  SendNoteToDataOutput("pegs & nails");
  EXPECT_EQ(received("</NT>"), "<NT ID=\"00000006\">pegs &amp; nails</NT>");
}

// Point 3 as above, read on face 2: under true azimuths its zenith angle goes out as face 1 reads it. An output opened
// without observations has sent no station, so it refuses the first observation, and the point still goes out.
TEST_F(ExternalDataOut, AFace2ZenithGoesOutOnFace1UnderTrueAzimuthsAndARefusedShotStillSendsItsPoint) {
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("2", {5000, 2100, 100});
  job.Occupy("1", "2");
  test::FakeDevice device(4);
  ASSERT_TRUE(OpenOnPort(4, /*sendObservations=*/false));
  GetSettings().m_dataOut.sendObservations = true;
  const auto storeOnFace2 = [&](const QString& name) {
    device.ClearReceived();
    CNewTrssPoint builder = job.Aim(name, {5030, 2040, 101});
    builder.m_shot = StationJob::OnFace2(builder.m_shot);
    ASSERT_TRUE(JobPointStore(job).StorePoint(builder));
    ASSERT_TRUE(device.WaitFor("</PT>"));
  };

  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{6446});
  storeOnFace2("3");
  EXPECT_TRUE(device.Received().contains("<PN>3</PN><DE></DE><Y>2040.0000</Y><X>5030.0000</X>"));
  EXPECT_FALSE(device.Received().contains("<OB"));

  ASSERT_TRUE(SendSetupToDataOutput());
  GetSettings().m_surveying.trueAz = true;
  storeOnFace2("4");
  EXPECT_TRUE(device.Received().contains("<ZE>1.5458015</ZE>")) << device.Received().toStdString();

  GetSettings().m_surveying.trueAz = false;
  storeOnFace2("5");
  EXPECT_TRUE(device.Received().contains("<ZE>4.7373838</ZE>")) << "as read: " << device.Received().toStdString();
}

// A keyed-in shot goes out with the circle reading that the surveyor's value gives, in the form it was keyed in: with
// the circle at 0.25 rad on the backsight, 30 degrees right or 330 degrees left of the circle's zero go out as 30
// degrees, and an azimuth of 90 degrees, a right angle clockwise from the backsight due north, as 0.25 rad + 90
// degrees.
TEST_F(ExternalDataOut, AKeyedInShotGoesOutWithTheCircleReadingOfTheFormItWasKeyedIn) {
  constexpr ControlId kHorizontalButton{565};
  constexpr ControlId kHorizontal{564};
  test::ScriptedInstrument instrument;
  instrument.SetCaps(InstCaps::KeyedIn);
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("2", {5000, 2100, 100});
  job.Occupy("1", "2");
  test::FakeDevice device(4);
  ASSERT_TRUE(OpenOnPort(4, /*sendObservations=*/true));
  test::Surveyor surveyor;
  struct Case {
    const char* name;
    int clicks;  ///< On the horizontal form's button, from angle right.
    const char* typed;
    const char* sent;
  };
  for (const Case& form : {Case{"3", 0, "30", "<AR>0.5235988</AR>"}, Case{"4", 1, "330", "<AR>0.5235988</AR>"},
                           Case{"5", 2, "90", "<AR>1.8207963</AR>"}}) {
    SCOPED_TRACE(form.name);
    device.ClearReceived();
    CManualShot dialog;
    surveyor.Expect(DialogId{1859}, [&] {
      while (surveyor.Text(kHorizontalButton) != "Horizontal angle right") surveyor.Click(kHorizontalButton);
      for (int click = 0; click < form.clicks; ++click) surveyor.Click(kHorizontalButton);
      surveyor.Type(kHorizontal, form.typed);
      surveyor.Type(ControlId{344}, "90");
      surveyor.Type(ControlId{354}, "10");
      surveyor.Ok();
    });
    ASSERT_EQ(dialog.DoModal(), DialogResult::Ok);
    CNewTrssPoint builder = job.Aim(form.name, {5000, 2000, 100});
    builder.m_shot = dialog.m_shot;
    ASSERT_TRUE(JobPointStore(job).StorePoint(builder));
    ASSERT_TRUE(device.WaitFor("</PT>"));
    EXPECT_TRUE(device.Received().contains(form.sent)) << device.Received().toStdString();
  }
}

TEST_F(ExternalDataOut, TheGnssBaseInForceAndEachBaselineFromItAreEchoed) {
  job.AddGeodeticPoint("BASE", {0.9, 0.15, 60});
  GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
  CAntenna antenna;
  antenna.SetUnknownAntenna(1.5);
  ASSERT_TRUE(gnss.SetGnssBaseReceiver({.name = "Base"}, {}) &&
              gnss.SetGnssBaseAntenna(antenna, AntennaMeasureType::Raw) && gnss.SetGnssBase("BASE", {}, false));
  antenna.SetUnknownAntenna(2);
  gnss.m_roverAntenna = antenna;
  ASSERT_TRUE(gnss.SetGnssRoverReceiver({.name = "Rover"}, {}));
  const QString file = OpenFileSendingAll("gnss.xml");
  ASSERT_TRUE(CExternalDataOut::GetInstance().SendCurrentSetup());
  SendGnssPointToDataOutput(DataOutputShot::Observation, FixedPosition(), &job.AddPoint("7", {5000, 2000, 100}));
  CExternalDataOut::DestroyInstance();

  const QString text = QString::fromUtf8(test::ReadFile(file));
  EXPECT_TRUE(text.contains("<PN>BASE</PN>\r\n<HI>1.5000</HI>\r\n<LA>0.90000000000</LA>")) << text.toStdString();
  EXPECT_TRUE(text.contains("<TY>OB</TY>\r\n<PN>7</PN>\r\n<DE></DE>\r\n<HR>2.0000</HR>\r\n<DX>10.0000</DX>"))
      << text.toStdString();
  EXPECT_FALSE(text.contains("<PT ")) << "a check gives no point of its own";
  EXPECT_TRUE(PassesXmllint(file));
}

// Without a base the job stores the receiver's position, not a vector, and so the output has no vector to echo.
TEST_F(ExternalDataOut, APointPlacedByItsPositionAloneGoesOutWithoutAVector) {
  const QString file = OpenFileSendingAll("gnss.xml");
  SendGnssPointToDataOutput(DataOutputShot::Sideshot, FixedPosition(), &job.AddPoint("8", {5000, 2000, 100}));
  CExternalDataOut::DestroyInstance();

  const QString text = QString::fromUtf8(test::ReadFile(file));
  EXPECT_TRUE(text.contains("<PN>8</PN>")) << text.toStdString();
  EXPECT_FALSE(text.contains("<DX>")) << text.toStdString();
}

TEST(ExternalDataText, EscapesTheFiveCharacters) {
  EXPECT_EQ(EscapeXmlText("a&b<c>d'e\"f"), "a&amp;b&lt;c&gt;d&apos;e&quot;f");
}

}  // namespace
}  // namespace corvane
