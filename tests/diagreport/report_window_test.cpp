/*
 * Drives the report window, its progress dialog and the about box through their controls, and then
 * the functions that write and name the report's files. Collecting starts once the window is shown
 * and ends while events are processed, so the window tests show the frame first and wait for text
 * before they look at it. A surveyor presses keys and buttons in the open dialogs. Environment
 * variables such as TEMP decide where files go, and a test that sets TEMP removes it again.
 */
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>

#include "diagreport/report_output.h"
#include "diagreport/ui/about_dialog.h"
#include "diagreport/ui/report_frame.h"
#include "diagreport/ui/scan_progress_dialog.h"
#include "platform/files/home.h"
#include "platform/ui/controls.h"
#include "support/surveyor.h"

namespace diagreport {
namespace {

constexpr ControlId kStandard{32774};
constexpr ControlId kDetailed{32775};
constexpr ControlId kSend{32776};

// Looks one level deep, through the items of each menu on the bar, and returns null when none
// carries the command. Items without data are passed over before their command is read.
QAction* MenuItem(const CReportFrame& frame, ControlId command) {
  for (QAction* menu : frame.menuBar()->actions()) {
    for (QAction* item : menu->menu()->actions()) {
      if (item->data().isValid() && platform::Menu::CommandOf(*item) == command) return item;
    }
  }
  return nullptr;
}

bool ReportShown(const CReportFrame& frame) {
  // The view gives its text with bare line feeds, while ReportText keeps carriage return and line
  // feed, so the two are checked for different endings.
  return frame.View().toPlainText().endsWith("[End of Report]\n");
}

TEST(ReportWindowTest, TheWindowCollectsADetailedReportAtOnceAndAStandardOneWhenAskedFor) {
  const ::test::FastClock fast;
  CReportFrame frame;
  frame.show();
  ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return ReportShown(frame); }));
  EXPECT_EQ(frame.Mode(), ReportMode::Detailed);
  EXPECT_TRUE(frame.ReportText().contains("\r\nRegistry Dump\r\n"));
  EXPECT_TRUE(frame.isEnabled());
  ::test::Surveyor surveyor;
  surveyor.Picture("diagnostic_report_window");

  // The mode of the start is chosen already; the other one collects again.
  const QString detailed = frame.ReportText();
  frame.SendCommand(kDetailed);
  EXPECT_EQ(frame.ReportText(), detailed);
  frame.SendCommand(kStandard);
  EXPECT_EQ(frame.Mode(), ReportMode::Standard);
  EXPECT_FALSE(frame.ReportText().contains("\r\nRegistry Dump\r\n"));
  EXPECT_TRUE(frame.ReportText().endsWith("[End of Report]\r\n"));
  emit MenuItem(frame, kStandard)->menu();
  EXPECT_EQ(MenuItem(frame, kSend)->isEnabled(), frame.CanSendMail());
}

TEST(ReportWindowTest, AFailedPrintSaysWhichStepFailedWithTheSystemsReason) {
  const ::test::FastClock fast;
  CReportFrame frame;
  frame.show();
  ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return ReportShown(frame); }));
  // The missing folder makes the temporary file fail with system error 3, path not found, which is
  // shown as 0x80070003.
  qputenv("TEMP", HomePath("no such folder").toUtf8());
  ::test::Surveyor surveyor;
  // The answer to the box is set up before OnPrint, because the box opens inside that call and
  // waits for a key.
  surveyor.ExpectMessage("Failed to create file\n0x80070003 ", [&] {
    // Every box of the program is captioned with its own name.
    EXPECT_EQ(surveyor.Title(), "Morwick Diagnostic Report");
    surveyor.Press(Qt::Key_Return);
  });
  frame.OnPrint();
  qunsetenv("TEMP");
}

// The print program of the test's own keeps a copy of the file that it is given.
TEST(ReportWindowTest, PrintingHandsThePrintProgramTheReportAsUtf8Text) {
  const ::test::FastClock fast;
  const QString printed = HomePath("printed.txt");
  ::test::WriteFile("bin/lp", "#!/bin/sh\ncp \"$1\" '" + printed.toUtf8() + "'\n");
  ASSERT_TRUE(QFile::setPermissions(HomePath("bin/lp"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  const QByteArray path = qgetenv("PATH");
  // The test's folder goes first so that its lp is found before the system's, and the old path
  // stays behind it because the script needs cp.
  qputenv("PATH", HomePath("bin").toUtf8() + ":" + path);
  qputenv("TEMP", HomeFolder().toUtf8());

  CReportFrame frame;
  frame.show();
  ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return ReportShown(frame); }));
  frame.OnPrint();
  // The print program may still be running when OnPrint returns. Waiting for content and not just
  // for the file matters because cp creates it empty.
  EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return QFileInfo(printed).size() > 0; }));
  EXPECT_EQ(::test::ReadFile(printed), frame.ReportText().toUtf8());
  qputenv("PATH", path);
  qunsetenv("TEMP");
}

// While a report is collected no command of the window can start, and the progress dialog's Cancel still answers.
TEST(ReportWindowTest, CancelWhileTheWindowCollectsEndsTheReportAsAborted) {
  CReportFrame frame;
  ::test::Surveyor surveyor;
  bool cancelled = false;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    // The flag lets the timer act once; the later ticks must not press Cancel again.
    if (cancelled || !surveyor.IsOpen(DialogId{131})) return;
    cancelled = true;
    EXPECT_FALSE(frame.menuBar()->isEnabled());
    EXPECT_FALSE(frame.View().isEnabled());
    surveyor.Cancel();
  });
  watch.start();
  frame.show();
  // An aborted report never gets the usual end line, so ReportShown would wait in vain here.
  ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return !frame.ReportText().isEmpty(); }));
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(frame.ReportText().endsWith("\r\n[Report Aborted]\r\n"));
  EXPECT_TRUE(frame.menuBar()->isEnabled());
  EXPECT_TRUE(frame.View().isEnabled());
}

TEST(ReportWindowTest, TheProgressDialogShowsItsRowsAndCancelAsksTheWorkerToStop) {
  CScanProgressDlg dialog(ReportMode::Standard);
  ASSERT_TRUE(dialog.CreateModeless(DialogId{131}));
  dialog.SetRowIcon(ProgressRow::SystemInformation, RowIcon::Done);
  dialog.SetRowIcon(ProgressRow::SystemFiles, RowIcon::Busy);
  dialog.SetStatusText(StatusText::SystemFiles, "libQt6Core.so.6.4.2");
  ::test::Surveyor surveyor;
  EXPECT_FALSE(surveyor.IsEnabled(ControlId{1012}));
  EXPECT_FALSE(surveyor.IsEnabled(ControlId{1014}));
  EXPECT_EQ(surveyor.Text(ControlId{1000}), "libQt6Core.so.6.4.2");
  EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
  surveyor.Picture("diagnostic_progress");
  surveyor.Cancel();
  // Cancel only raises the flag and disables its button; the dialog stays until Close is called.
  EXPECT_TRUE(dialog.IsCancelRequested());
  EXPECT_FALSE(surveyor.IsEnabled(kIdCancel));
  dialog.Close();
}

TEST(ReportWindowTest, TheAboutBoxShowsTheProgramsVersion) {
  CAboutDialog about;
  ::test::Surveyor surveyor;
  surveyor.Run(about, [&] {
    // The tests' own program carries no version.
    EXPECT_EQ(surveyor.Text(ControlId{1015}), "?");
    surveyor.Picture("diagnostic_about");
    surveyor.Ok();
  });
}

TEST(ReportOutputTest, TheReportIsWrittenAsLittleEndianTextAndTemporaryNamesDifferByTheirSerial) {
  const QString path = HomePath("report.txt");
  ASSERT_EQ(WriteReportFile(path, QString::fromUtf16(u"A\u00e9\r\n")), kOk);
  // The length is given because the text holds zero bytes. Each character takes two bytes, low
  // byte first, with no byte order mark in front.
  EXPECT_EQ(::test::ReadFile(path), QByteArray("A\0\xe9\0\r\0\n\0", 8));
  EXPECT_EQ(WriteReportFile(HomePath("nowhere/report.txt"), "x"), kPathNotFound);

  qputenv("TEMP", HomeFolder().toUtf8());
  // 100-ns units since 1601 of this moment, worked out apart: 0x01c22c7b606ab280.
  const QDateTime moment(QDate(2002, 7, 16), QTime(3, 46, 33), Qt::UTC);
  const QString first = TemporaryReportFileName(0x12a03e2c, moment, 1);
  // The name joins eight hex digits of the first argument, sixteen of the time and two digits of
  // the serial: 12a03e2c, 01c22c7b606ab280 and 01.
  EXPECT_EQ(first, HomeFolder() + "/12a03e2c01c22c7b606ab28001.TXT");
  EXPECT_NE(TemporaryReportFileName(0x12a03e2c, moment, 2), first);
  qunsetenv("TEMP");
  qunsetenv("TMPDIR");
  // Without either, the system's temporary folder, and never the current one.
  EXPECT_EQ(TemporaryReportFileName(1, moment, 0), QDir::tempPath() + "/0000000101c22c7b606ab28000.TXT");

  TemporaryFileSerial serial;
  EXPECT_EQ(serial.Next(), 1);
  // The loop takes the serials 2 to 99, so the hundredth call wraps to 0 and the name keeps two
  // digits.
  for (int use = 2; use < 100; ++use) std::ignore = serial.Next();
  EXPECT_EQ(serial.Next(), 0);
  EXPECT_EQ(serial.Next(), 1);

  qputenv("TEMP", HomeFolder().toUtf8());
  const auto made = MakeTemporaryReportFile(QString(), 5);
  qunsetenv("TEMP");
  ASSERT_TRUE(std::holds_alternative<QString>(made));
  EXPECT_EQ(::test::ReadFile(std::get<QString>(made)), QByteArray());  // an empty report still makes its file
}

}  // namespace
}  // namespace diagreport
