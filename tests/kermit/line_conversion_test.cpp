/*
 * Checks, without a port or a peer, how the program's files and file names change on their way to
 * and from the wire. Tables of cases go straight to the functions for coordinate lines, plot
 * commands and names; other tests go through FileSource, read byte by byte until it yields
 * nothing, and FileSink, fed with received bytes. No call names a conversion: it follows from the
 * path, as with .CR5 and .PL5. A sink must be closed before its file is read back.
 */
#include "kermit/line_conversion.h"

#include <QDir>

#include "kermit/incoming_names.h"
#include "kermit/plot_lines.h"
#include "platform/unset.h"
#include "support/test_kit.h"

namespace kermit {
namespace {

// The fields are number, northing, easting, elevation and an optional description, cut to 16
// characters. Both -99999.99 and -99999.9999 stand for no elevation, while the nearby -99999.5 is
// a real one.
TEST(LineConversionTest, ReadsCoordinateLinesAsTheOlderPeersWriteThem) {
  struct Case {
    const char* line;
    bool read;
    double elevation;
    const char* description;
  };
  const Case cases[] = {
      {"5,1.5,2.5,3.25,PEG,NORTH\r\n", true, 3.25, "PEG,NORTH"},
      {"5,1.5,2.5,-99999.99,X\n", true, platform::kUnset, "X"},
      {"5,1.5,2.5,-99999.9999\n", true, platform::kUnset, ""},
      {"5,1.5,2.5,-99999.5,A DESCRIPTION LONGER THAN SIXTEEN\n", true, -99999.5, "A DESCRIPTION LO"},
      {"5,1.5,2.5\n", false, 0, ""},
      {"five,1.5,2.5,3\n", false, 0, ""},
      // Numbers that the file keeps for deleted points.
      {"0,1.5,2.5,3\n", false, 0, ""},
      {"-5,1.5,2.5,3\n", false, 0, ""},
      // Damaged beside the elevation, where 3.25 was stored and the description lost.
      {"5,1.5,2.5,3.25x,PEG\n", false, 0, ""},
      {"5,1.5,2.5,3.25;PEG\n", false, 0, ""},
      {"5,1.5,2.5,3.2.5\n", false, 0, ""},
      // Blanks that pad the elevation, before the line end or the description.
      {"5,1.5,2.5,3.25  \r\n", true, 3.25, ""},
      {"5,1.5,2.5,3.25\t,PEG\n", true, 3.25, "PEG"},
  };
  for (const Case& test : cases) {
    const auto record = ReadCoordinateLine(test.line);
    ASSERT_EQ(record.has_value(), test.read) << test.line;
    // A refused line has no record, so there are no fields to compare.
    if (!record) continue;
    EXPECT_EQ(record->number, 5);
    EXPECT_EQ(record->easting, 2.5);
    EXPECT_EQ(record->elevation, test.elevation) << test.line;
    EXPECT_EQ(record->description, test.description) << test.line;
  }
}

TEST(LineConversionTest, ABadCoordinateLineStopsTheFileAndKeepsThePointsBeforeIt) {
  const QString path = QDir(qEnvironmentVariable("CORVANE_HOME")).absoluteFilePath("IN.CR5");
  FileSink sink;
  ASSERT_TRUE(sink.Create(path));
  EXPECT_EQ(sink.Write("1,2,3,4\r\n"), FileSink::Result::Ok);
  // Three numbers leave the elevation out, so the line is refused. The sink itself keeps the point
  // before it and still closes well; discarding the file is up to the receive that uses the sink.
  EXPECT_EQ(sink.Write("2,3,4\r\n"), FileSink::Result::BadCoordinateLine);
  EXPECT_EQ(sink.Close(), FileSink::Result::Ok);
  const QByteArray stored = test::ReadFile(path);
  EXPECT_EQ(stored.size(), kCoordinateHeaderSize + kCoordinateRecordSize);
  EXPECT_EQ(stored.first(kCoordinateHeaderSize), CoordinateHeader(path, 1));
}

TEST(LineConversionTest, SendsEveryKindOfLineEndAsCrLf) {
  const QString path = test::WriteFile("lines.txt", "a\r\nb\nc\rd");
  FileSource source;
  ASSERT_TRUE(source.Open(path));
  QByteArray sent;
  while (const auto byte = source.Next()) sent.append(static_cast<char>(*byte));
  // The \r\n pair is not doubled, the lone \n and the lone \r each become a pair, and the last
  // line gets no end that it did not have.
  EXPECT_EQ(sent, "a\r\nb\r\nc\r\nd");
  EXPECT_FALSE(source.Failed());
}

// An empty result means that the command is unknown or has too few fields. CR swaps its two
// letters on the way, L,R to R,L, and swaps them back; its numbers go out with three decimals and
// return with six, so the round trip keeps the value but not the text.
TEST(PlotLinesTest, RewritesPlotCommandsBothWays) {
  struct Case {
    const char* local;
    const char* remote;
    const char* back;  // what the remote line becomes here again
  };
  const Case cases[] = {
      {"PR,5,9\n", "PT 5-9\n", "PR,5,9\n"},
      {"PT,12\n", "PT 12\n", "PT,12\n"},
      {"SR,3,4\n", "SS 3-4\n", "SR,3,4\n"},
      {"SS,7\n", "SS 7\n", "SS,7\n"},
      {"SA,1,2\n", "SA,1,2\n", "SA,1,2\n"},
      {"CR,1,2,10.5,L,R,100,200,5\n", "CR 1-2,10.500,R,L,100.000,200.000,5.000\n",
       "CR,1,2,10.500000,L,R,100.000000,200.000000,5.000000\n"},
      {"U\n", "PEN UP\n", "U \n"},
      {"D\n", "PEN DOWN\n", "D \n"},
      {"PR,5\n", "", ""},
      {"CR,1,2,3\n", "", ""},
      {"XY,1\n", "", ""},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(PlotToRemote(test.local), test.remote) << test.local;
    // Starts from the expected remote line, not from the result above, so each direction is judged
    // by itself.
    EXPECT_EQ(PlotToLocal(test.remote), test.back) << test.remote;
  }
  // Looser forms from the peer: no blank after the command, a missing last number that is read as
  // 0, and point numbers without the dash, which are refused.
  EXPECT_EQ(PlotToLocal("SS12\n"), "SS,12\n");
  EXPECT_EQ(PlotToLocal("CR 1-2,3,X,Y,4,5\n"), "CR,1,2,3.000000,Y,X,4.000000,5.000000,0.000000\n");
  EXPECT_EQ(PlotToLocal("CR 1,2,3\n"), "");
}

TEST(PlotLinesTest, APlotFileTravelsWithoutTheLinesThePeerCannotUse) {
  const QString path = test::WriteFile("DRAW.PL5", "PR,5,9\r\nREM a note\r\nU\r\nPT,3");
  FileSource source;
  ASSERT_TRUE(source.Open(path));
  QByteArray sent;
  while (const auto byte = source.Next()) sent.append(static_cast<char>(*byte));
  EXPECT_EQ(sent, "PT 5-9\r\nPEN UP\r\nPT 3");

  const QString received = QDir(qEnvironmentVariable("CORVANE_HOME")).absoluteFilePath("BACK.PL5");
  FileSink sink;
  ASSERT_TRUE(sink.Create(received));
  EXPECT_EQ(sink.Write(sent), FileSink::Result::Ok);
  EXPECT_EQ(sink.Close(), FileSink::Result::Ok);
  // The note was dropped in sending. Stored lines end in a bare \n, and the last command gets one
  // although it came without a line end.
  EXPECT_EQ(test::ReadFile(received), "PR,5,9\nU \nPT,3\n");
}

// The name is what follows the last slash, backslash or colon, in capitals. Nothing is returned
// when that part is empty or only dots, or holds a character such as ? or a tab; the name is
// refused, not repaired.
TEST(IncomingNamesTest, KeepsOnlyAPlainFileName) {
  struct Case {
    const char* peerName;
    std::optional<QString> stored;
  };
  const Case cases[] = {
      {"notes.txt", "NOTES.TXT"}, {"..\\..\\X", "X"},           {"../../etc/passwd", "PASSWD"},
      {"C:JOB.CR5", "JOB.CR5"},   {"/abs/path/", std::nullopt}, {"..", std::nullopt},
      {"a\\.", std::nullopt},     {"WHAT?.TXT", std::nullopt},  {"TAB\tNAME", std::nullopt},
  };
  for (const Case& test : cases) EXPECT_EQ(PlainIncomingName(test.peerName), test.stored) << test.peerName;
}

}  // namespace
}  // namespace kermit
