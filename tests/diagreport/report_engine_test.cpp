/*
 * Builds whole reports and checks which sections they have, in what order, how they end and what
 * the progress rows show. BuildReport runs the sections one after another and passes its status to
 * the rows, which can ask for a cancel when a chosen text appears. A finished report ends with
 * "[End of Report]", a cancelled one with "[Report Aborted]". The tests recognise sections by
 * their underlined headings, so a part without an underline has to be looked for by its text.
 */
#include <QRegularExpression>

#include "diagreport/report_builder.h"
#include "diagreport/sections.h"
#include "platform/files/home.h"
#include "report_kit.h"
#include "support/test_kit.h"

namespace diagreport {
namespace {

/// The processor's clock is measured over a second of the platform's clock, which runs fast here.
class ReportEngineTest : public testing::Test {
 private:
  const ::test::FastClock m_fast{50};
};

/// The section headings of a report, in order.
QStringList Headings(const QString& report) {
  QStringList headings;
  const QStringList lines = report.split("\r\n");
  for (qsizetype line = 1; line < lines.size(); ++line) {
    // A heading is the line above one made up of "=" alone. Empty lines are ruled out first, since
    // their count of 0 equals their size of 0. The loop starts at 1 so that a line above exists.
    if (!lines[line].isEmpty() && lines[line].count('=') == lines[line].size()) headings << lines[line - 1];
  }
  return headings;
}

TEST_F(ReportEngineTest, AStandardReportHasItsHeaderItsFiveSectionsAndTheEndLine) {
  test::RecordingRows rows;
  CReportBuilder builder(&rows, ReportMode::Standard);
  const QString report = builder.BuildReport();

  EXPECT_TRUE(
      QRegularExpression(R"(^Morwick Diagnostic Report \(v[^)]+\): \d\d/\d\d/\d{4} \d\d:\d\d:\d\d  \(local\)\r\n\r\n)")
          .match(report)
          .hasMatch())
      << report.left(80).toStdString();
  // These are four of the five sections; the free drive space has no underlined heading and is
  // checked by its own line below.
  EXPECT_EQ(Headings(report),
            QStringList({"System Information", "System DLLs", "Shared Components", "Morwick Products"}));
  EXPECT_TRUE(report.contains("\r\nAvailable space on drive "));
  EXPECT_TRUE(report.endsWith("\r\n[End of Report]\r\n"));
  for (const ProgressRow row : {ProgressRow::SystemInformation, ProgressRow::SystemFiles, ProgressRow::SharedComponents,
                                ProgressRow::Products}) {
    EXPECT_EQ(rows.IconOf(row), RowIcon::Done);
  }
  // Common files and the registry belong to the detailed report, so their rows stay untouched
  // here.
  EXPECT_EQ(rows.IconOf(ProgressRow::CommonFiles), RowIcon::None);
  EXPECT_EQ(rows.IconOf(ProgressRow::Registry), RowIcon::None);
  // The system libraries were shown one by one and the row cleared at its end.
  EXPECT_TRUE(rows.Shown(StatusText::SystemFiles).endsWith('|'));
}

TEST_F(ReportEngineTest, ACancelDuringTheSharedComponentsEndsTheReportThereAndRunsNoLaterSection) {
  test::RegisterClass("Morwick.Core.Converter.Angle", "{8E8975BB-F6C3-11D2-8811-00104B1571AA}",
                      LibraryFolder() + "/libHvnBranding.so");
  // Showing this class as status sets off the cancel, in the middle of the shared components.
  test::RecordingRows rows("Morwick.Core.Converter.Angle");
  CReportBuilder builder(&rows, ReportMode::Detailed);
  const QString report = builder.BuildReport();

  EXPECT_EQ(Headings(report), QStringList({"System Information", "System DLLs", "Shared Components"}));
  // The component's heading is already written when the cancel comes, but none of its class lines
  // are.
  EXPECT_TRUE(report.endsWith("Converter Component (v2.0)\r\n\r\n\r\n[Report Aborted]\r\n"))
      << report.right(200).toStdString();
  // The row keeps its busy icon, because the section did not reach its end.
  EXPECT_EQ(rows.IconOf(ProgressRow::SharedComponents), RowIcon::Busy);
}

TEST_F(ReportEngineTest, ADetailedReportListsTheCommonFilesBeforeTheProductsAndDumpsTheRegistryLast) {
  ASSERT_TRUE(Registry::Machine().Set("Software\\Morwick\\Share", "CurrentGeoDataDirectory", HomeFolder()));
  test::RecordingRows rows;
  CReportBuilder builder(&rows, ReportMode::Detailed);
  const QString report = builder.BuildReport();
  EXPECT_EQ(Headings(report),
            QStringList({"System Information", "System DLLs", "Shared Components", "Morwick Common Files",
                         "Morwick Products", "Morwick Files", "Registry Dump"}));
  // The machine's key is dumped with its value. The user's key was not created, and the error
  // about it neither stops the report nor counts as a cancel.
  EXPECT_TRUE(report.endsWith("\r\n[HKLM\\Software\\Morwick\\Share]\r\n \"CurrentGeoDataDirectory\" = \"" +
                              HomeFolder() +
                              "\"\r\n ERROR: Cannot open registry key: \"Software\\Morwick\"\r\n  - Win32 Error = "
                              "\"0x80070002 No such file or directory.\"\r\n\r\n[End of Report]\r\n"))
      << report.right(300).toStdString();
  EXPECT_EQ(rows.IconOf(ProgressRow::Registry), RowIcon::Done);
}

TEST_F(ReportEngineTest, ACancelAfterTheLastCheckStillAbortsTheReport) {
  test::RecordingRows rows("Software\\Morwick");
  ASSERT_TRUE(Registry::User().Set("Software\\Morwick", "Last", QString("x")));
  CReportBuilder builder(&rows, ReportMode::Detailed);
  const QString report = builder.BuildReport();
  // The key's heading is there but its value "Last" is not. No section is left to skip, and still
  // the closing line must be that of an aborted report.
  EXPECT_TRUE(report.endsWith("\r\n[HKCU\\Software\\Morwick]\r\n\r\n[Report Aborted]\r\n"))
      << report.right(200).toStdString();
}

}  // namespace
}  // namespace diagreport
