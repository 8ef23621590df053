/*
 * Exercises reading, writing and copying of the text files that hold a road and its lane
 * templates, on real files in a temporary folder. A test writes its bytes first, then points a
 * record or template at that folder and loads, because a road pulls in the templates it names and
 * fails if one is missing. Failures are checked by their exact resource text, not just by the
 * returned false. The sample road is built in one place, and damaged variants are made by
 * replacing or cutting pieces of it.
 */
#include "corvane/roads/legacy_road_files.h"

#include <numbers>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "corvane/jobdata/segments/segment.h"
#include "corvane/roads/road_record.h"
#include "framework/text/resource_strings.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using platform::IsSet;
using platform::kUnset;

// Fills the header lines out to 52 characters; a bare "HR" as the whole file is refused as too
// short.
const QString kPlus(50, u'+');

/// Lanes and a kerb; the kerb is given by its rise.
const QByteArray kLanes = "TH,2,2,4\r\nTS,3.6,-2,0,EOP\r\nTS,0.15,0.15,1,KERB\r\n";

// The sample road: 100 + 100 + 50 gives a horizontal length of 250. Stations take two fields,
// hundreds and rest, so "RT,2,0" lies at 200. A direction of -1 carries on from the element
// before. The template is spelt three ways on purpose, to test that case does not matter.
QByteArray RoadFile(const QString& lineEnd = "\r\n") {
  const QStringList lines{
      "HR" + kPlus,
      "HL,0.0000,100",    // due north from the point of beginning
      "HC,-1,200,100,R",  // on round to the right
      "HL,-1,50",
      "VR" + kPlus,
      "VG,100,2",
      "VC,200,2,-2",
      "XR" + kPlus,
      "RT,0,0,lanes",
      "RT,2,0,LANES",
      "XL" + kPlus,
      "LT,0,0,Lanes",
      "SR" + kPlus,
      "RS,1,0,0,50,-2,4,1,1,10,10",  // 100 to 150 by length, about the outer edge
      "WR" + kPlus,
      "RW,0,20,0,40,3.6,4.0",
  };
  // The last line gets a line end too, so tests can append to the text or replace whole lines with
  // their "\r\n".
  return (lines.join(lineEnd) + lineEnd).toLatin1();
}

class LegacyRoadFiles : public testing::Test {
 protected:
  // Opening for writing empties an existing file, so loops can reuse one name. The file is closed
  // on return, which puts the bytes on disk before a loader opens it. A failed ASSERT leaves only
  // this helper, not the calling test.
  void Write(const QString& name, const QByteArray& bytes) const {
    QFile file(folder.path() + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  [[nodiscard]] QString Folder() const { return folder.path() + "/"; }
  // Sets only name and folder; nothing is read until a load method is called, so files may be
  // written before or after this.
  [[nodiscard]] std::unique_ptr<CRoadRecord> Road(const QString& name = "Main.RD5") const {
    auto road = std::make_unique<CRoadRecord>(name);
    road->SetFolder(Folder());
    return road;
  }

  // Each test gets its own fixture object and so an empty folder, removed with its contents at the
  // end.
  QTemporaryDir folder;
};

TEST(Rd5Stations, ReadAndWrittenInTwoFields) {
  struct Case {
    const char* n;
    const char* r;
    int step;
    double station;
  };
  // The station is n times step plus r, with the sign of n applied to both: "-1" and "5.5" give
  // -(100 + 5.5) = -105.5. The "-0" case needs the sign taken from the text, as an integer zero
  // would lose it and give +20.
  for (const Case& each : {Case{"15", "67.5", 100, 1567.5}, Case{"-0", "20", 100, -20}, Case{"1", "250", 1000, 1250},
                           Case{"-1", "5.5", 100, -105.5}}) {
    double station = 0;
    EXPECT_TRUE(ParseRd5Station(each.n, each.r, each.step, station)) << each.n;
    EXPECT_DOUBLE_EQ(station, each.station) << each.n;
  }
  double station = 0;
  // Refused are a missing number, a lone sign, letters in either field, and the largest 32-bit
  // integer.
  for (const auto& [n, r] : {std::pair{"", "5"}, std::pair{"-", "5"}, std::pair{"x1", "5"},
                             std::pair{"2147483647", "0"}, std::pair{"5", "abc"}}) {
    EXPECT_FALSE(ParseRd5Station(n, r, 100, station)) << n << "," << r;
  }
  // The rest is padded to two digits before the point and six after, so 5.2575 becomes
  // "05.257500". A negative station carries its sign on the first field only, and an unset one is
  // written as zero.
  EXPECT_EQ(FormatRd5Station(1567.587), "15,67.587000");
  EXPECT_EQ(FormatRd5Station(5.2575), "0,05.257500");
  EXPECT_EQ(FormatRd5Station(-1567.587), "-15,67.587000");
  EXPECT_EQ(FormatRd5Station(kUnset), "0,0.0");
}

TEST_F(LegacyRoadFiles, TemplateFileIsReadAndWrittenBack) {
  Write("LANES.TP5", kLanes);
  CRoadTemplate lanes("LANES");
  QString message;
  ASSERT_TRUE(lanes.LoadFromFile(Folder() + "LANES.TP5", &message)) << message.toStdString();
  EXPECT_TRUE(message.isEmpty());
  // The header holds run per unit of rise, the template holds percent: 100 / 2 = 50 for cut and
  // 100 / 4 = 25 for fill.
  EXPECT_EQ(lanes.GetCutSlope(), 50);
  EXPECT_EQ(lanes.GetFillSlope(), 25);
  ASSERT_EQ(lanes.GetSegmentCount(), 2);
  // Kind 0 is a slope given in percent, so -2 becomes -0.02; kind 1 is a rise and its 0.15 is kept
  // unscaled.
  EXPECT_EQ(*lanes.GetSegment(0), CRoadTemplateSegment("EOP", 3.6, -0.02, SegmentValue::Slope));
  EXPECT_EQ(*lanes.GetSegment(1), CRoadTemplateSegment("KERB", 0.15, 0.15, SegmentValue::Rise));

  ASSERT_TRUE(lanes.SaveToFile(Folder() + "COPY.TP5"));
  QFile written(Folder() + "COPY.TP5");
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // Compared byte for byte, which fixes the "\r\n" ends, seven decimals in the header and three in
  // the segments.
  EXPECT_EQ(written.readAll(), "TH,2,2.0000000,4.0000000\r\nTS,3.600,-2.000,0,EOP\r\nTS,0.150,0.150,1,KERB\r\n");
  CRoadTemplate again("COPY");
  ASSERT_TRUE(again.LoadFromFile(Folder() + "COPY.TP5", &message));
  EXPECT_EQ(again.Segments(), lanes.Segments());
}

// A segment named with a letter beyond the code page was saved with a "?" for it without a word.
TEST_F(LegacyRoadFiles, ATemplateKeepsEveryLetterOfItsSegmentsNames) {
  CRoadTemplate lanes("LANES");
  lanes.AddSegment(QStringLiteral("\u0141\u00F3d\u017A"), 3.6, -0.02, SegmentValue::Slope);
  lanes.AddSegment("KERB", 0.15, 0.15, SegmentValue::Rise);
  ASSERT_TRUE(lanes.SaveToFile(Folder() + "LODZ.TP5"));
  CRoadTemplate again("LODZ");
  QString message;
  ASSERT_TRUE(again.LoadFromFile(Folder() + "LODZ.TP5", &message)) << message.toStdString();
  EXPECT_EQ(again.Segments(), lanes.Segments());
}

TEST_F(LegacyRoadFiles, DamagedTemplateFilesAreRefusedByName) {
  const QString damaged = framework::FormatResourceStringValue(TextId{5645}, QStringLiteral("BAD.TP5"));
  // In turn: a segment before the header, a blank before the kind digit, a segment with fields
  // missing, and a header whose count is no number.
  for (const QByteArray& bytes : {QByteArray("TS,3.6,-2,0,EOP\r\n"), QByteArray("TH,1,2,4\r\nTS,3.6,-2, 0,EOP\r\n"),
                                  QByteArray("TH,1,2,4\r\nTS,3.6\r\n"), QByteArray("TH,x,2,4\r\n")}) {
    Write("BAD.TP5", bytes);
    CRoadTemplate bad("BAD");
    QString message;
    EXPECT_FALSE(bad.LoadFromFile(Folder() + "BAD.TP5", &message)) << bytes.toStdString();
    EXPECT_EQ(message, damaged) << bytes.toStdString();
  }
  CRoadTemplate missing("GONE");
  QString message;
  EXPECT_FALSE(missing.LoadFromFile(Folder() + "GONE.TP5", &message));
  // A missing template is reported by its bare name, whereas a damaged one is reported with its
  // extension.
  EXPECT_EQ(message, framework::FormatResourceStringValue(TextId{5623}, QStringLiteral("GONE")));
}

TEST_F(LegacyRoadFiles, RoadFileFillsTheRoad) {
  Write("Main.RD5", RoadFile());
  Write("LANES.TP5", kLanes);
  const auto roadRecord = Road();
  CRoadRecord& road = *roadRecord;
  QStringList messages;
  ASSERT_TRUE(road.LoadRd5(&messages)) << messages.join('\n').toStdString();
  EXPECT_TRUE(road.IsLoaded());
  const CPolyRecord& alignment = road.GetAlignment();
  ASSERT_EQ(alignment.GetHorizontalSegmentCount(), 3);
  EXPECT_EQ(alignment.GetHorizontalSegment(1)->GetKind(), SegmentKind::Arc);
  EXPECT_TRUE(alignment.GetHorizontalSegment(1)->IsTangent());
  EXPECT_NEAR(alignment.GetEndStation(), 250, 1e-9);
  // Directions run counter-clockwise from east in radians, so north is pi / 2; the right-hand arc
  // turns by length over radius, 100 / 200 = 0.5, and is subtracted.
  EXPECT_NEAR(alignment.GetEndDirection(), std::numbers::pi / 2 - 0.5, 1e-9);
  ASSERT_EQ(alignment.GetVerticalSegmentCount(), 2);
  // The grade climbs 2 % over 100, which is 2; the curve from +2 % to -2 % over 200 ends at the
  // height where it began.
  EXPECT_NEAR(alignment.GetLastVerticalSegment()->GetEndLocation().z, 2, 1e-9);

  ASSERT_EQ(road.Side(RoadSide::Right).templates.size(), 2u);
  EXPECT_EQ(road.Side(RoadSide::Right).templates[1]->GetStartStation(), 200);
  EXPECT_EQ(road.Side(RoadSide::Right).templates[1]->GetName(), "LANES");
  EXPECT_EQ(road.Side(RoadSide::Left).templates[0]->GetName(), "Lanes");
  ASSERT_EQ(road.Side(RoadSide::Right).superelevations.size(), 1u);
  const CRoadSuperelevation& banking = *road.Side(RoadSide::Right).superelevations[0];
  EXPECT_EQ(banking.GetStartStation(), 100);
  EXPECT_EQ(banking.GetEndStation(), 150);
  EXPECT_TRUE(banking.IsLengthMode());
  EXPECT_FALSE(banking.PivotsAboutCentreline());
  EXPECT_DOUBLE_EQ(banking.GetEndSlope(), 0.04);
  EXPECT_EQ(banking.GetStartTransition(), 10);
  ASSERT_EQ(road.Side(RoadSide::Right).widenings.size(), 1u);
  EXPECT_EQ(road.Side(RoadSide::Right).widenings[0]->GetEndStation(), 40);
  EXPECT_DOUBLE_EQ(road.Side(RoadSide::Right).widenings[0]->GetEndWidth(), 4.0);

  // A fresh record shows that loading the alignment alone leaves the templates out, though the
  // same file names them.
  const auto alignmentOnlyRecord = Road();
  CRoadRecord& alignmentOnly = *alignmentOnlyRecord;
  ASSERT_TRUE(alignmentOnly.LoadRd5Alignment(&messages));
  EXPECT_EQ(alignmentOnly.GetAlignment().GetHorizontalSegmentCount(), 3);
  EXPECT_TRUE(alignmentOnly.Side(RoadSide::Right).templates.empty());
}

TEST_F(LegacyRoadFiles, DamagedOrCutRoadFilesAreRefusedWithTheirReason) {
  Write("LANES.TP5", kLanes);
  // A null argument, the default, picks the plain text; any other, even an empty one, is put into
  // the message.
  const auto text = [](unsigned id, const QString& argument = {}) {
    return argument.isNull() ? framework::LoadResourceString(TextId{id})
                             : framework::FormatResourceStringValue(TextId{id}, argument);
  };
  QByteArray cut = RoadFile();
  // The searched text has 11 characters, so 14 keeps ",-2" as well and drops the rest of the file,
  // line end included.
  cut.truncate(cut.indexOf("RS,1,0,0,50") + 14);
  struct Case {
    const char* what;
    QByteArray bytes;
    QString message;
  };
  const Case cases[] = {
      {"cut in a superelevation line", cut, text(5640, "RS,1,0,0,50,-2")},
      {"a data line before any header", "HL,0,100\r\n" + RoadFile(), text(5642)},
      {"only a profile", ("VR" + kPlus + "\r\nVG,100,2\r\n").toLatin1(), text(5642)},
      {"an arc without radius", ("HR" + kPlus + "\r\nHC,0,0,100,L\r\n").toLatin1(),
       framework::FormatResourceStringValue(TextId{5635}, 0)},
      {"an arc without length first", ("HR" + kPlus + "\r\nHC,0,0,0,L\r\n").toLatin1(),
       framework::FormatResourceStringValue(TextId{5634}, 0)},
      {"a superelevation by length whose start station cannot be read",
       RoadFile().replace("RS,1,0,0,50", "RS,+1,0,0,50"), text(5639, "RS,+1,0,0,50,-2,4,1,1,10,10")},
      {"two templates at one station", RoadFile().replace("RT,2,0,LANES", "RT,0,0,LANES"), text(5639, "RT,0,0,LANES")},
      {"a template file that is missing", RoadFile().replace("LT,0,0,Lanes", "LT,0,0,Kerbs"), text(5623, "Kerbs")},
      {"too short", "HR", text(5642)},
      // Far beyond any survey: the line ended 1e300 m away, and an azimuth of 1e300 pointed anywhere.
      {"a line of 1e300", RoadFile().replace("HL,-1,50", "HL,-1,1e300"), text(5642)},
      {"an arc of a radius of 2e8", RoadFile().replace("HC,-1,200,100,R", "HC,-1,2e8,100,R"), text(5642)},
      {"an azimuth of 1e300", RoadFile().replace("HL,0.0000,100", "HL,1e300,100"), text(5642)},
      {"an azimuth beyond a turn", RoadFile().replace("HL,0.0000,100", "HL,361,100"), text(5642)},
      {"a profile of 1e300", RoadFile().replace("VG,100,2", "VG,1e300,2"), text(5642)},
  };
  // A new record and message list for each case, so the comparison also proves that exactly one
  // message is given. The arc with neither radius nor length shows that the length is reported
  // first.
  for (const Case& each : cases) {
    Write("Bad.RD5", each.bytes);
    const auto roadRecord = Road("Bad.RD5");
    CRoadRecord& road = *roadRecord;
    QStringList messages;
    EXPECT_FALSE(road.LoadRd5(&messages)) << each.what;
    EXPECT_FALSE(road.IsLoaded()) << each.what;
    EXPECT_EQ(messages, QStringList{each.message}) << each.what;
  }
  QStringList messages;
  const auto absentRecord = Road("Absent.RD5");
  CRoadRecord& absent = *absentRecord;
  EXPECT_FALSE(absent.LoadRd5(&messages));
  EXPECT_EQ(messages, QStringList{text(5623, "Absent.RD5")});
}

TEST_F(LegacyRoadFiles, AnEmptySectionPassesOnlyWithCrLfLineEnds) {
  Write("LANES.TP5", kLanes);
  // Leaves the XR header directly followed by XL. LANES.TP5 is still needed, since the left side
  // names it.
  const QByteArray withEmptySection = RoadFile().replace("RT,0,0,lanes\r\nRT,2,0,LANES\r\n", "");
  Write("Empty.RD5", withEmptySection);
  const auto roadRecord = Road("Empty.RD5");
  CRoadRecord& road = *roadRecord;
  QStringList messages;
  EXPECT_TRUE(road.LoadRd5(&messages)) << messages.join('\n').toStdString();
  // The same content with bare "\n" ends must fail. The copy is needed because replace() changes
  // the array it is called on.
  Write("Empty.RD5", QByteArray(withEmptySection).replace("\r\n", "\n"));
  const auto unixRecord = Road("Empty.RD5");
  CRoadRecord& unix = *unixRecord;
  EXPECT_FALSE(unix.LoadRd5(&messages));
}

TEST_F(LegacyRoadFiles, TheFirstLineMayContinueDueEast) {
  Write("East.RD5", ("HR" + kPlus + "\r\nHL,-1,100\r\n").toLatin1());
  const auto roadRecord = Road("East.RD5");
  CRoadRecord& road = *roadRecord;
  QStringList messages;
  ASSERT_TRUE(road.LoadRd5(&messages));
  // With no element before it, -1 means direction zero: x grows by the full 100 and y stays.
  // Differences are used so that the test does not depend on where the road starts.
  EXPECT_NEAR(road.GetAlignment().GetEndLocation().x - road.GetAlignment().GetStartLocation().x, 100, 1e-9);
  EXPECT_NEAR(road.GetAlignment().GetEndLocation().y, road.GetAlignment().GetStartLocation().y, 1e-9);
}

TEST_F(LegacyRoadFiles, TemplatesNamedByARoadAreListedAndCopiedOnce) {
  Write("Main.RD5", RoadFile());
  Write("LANES.TP5", kLanes);
  QStringList names;
  ListRd5TemplateNames(Folder() + "Main.RD5", names);
  // Three spellings count as one template, and the first one met is kept.
  EXPECT_EQ(names, QStringList{"lanes"});

  ASSERT_TRUE(QDir(Folder()).mkdir("copy"));
  QStringList messages;
  ASSERT_TRUE(CopyRoadWithTemplates(Folder() + "Main.RD5", Folder() + "copy/", messages));
  // Either spelling is accepted, as the two are different files where the file system minds case.
  EXPECT_TRUE(QFile::exists(Folder() + "copy/LANES.TP5") || QFile::exists(Folder() + "copy/lanes.TP5"));
  EXPECT_EQ(messages.size(), 2);

  Write("Other.RD5", RoadFile().replace("LT,0,0,Lanes", "LT,0,0,Kerbs"));
  messages.clear();
  // A separate folder, since templates already present in the destination would bring up the
  // question tested below.
  ASSERT_TRUE(QDir(Folder()).mkdir("other"));
  ASSERT_TRUE(CopyRoadWithTemplates(Folder() + "Other.RD5", Folder() + "other/", messages));
  // A missing template does not stop the copy: it is reported, here with its extension, and the
  // road is copied all the same.
  EXPECT_TRUE(messages.contains(framework::FormatResourceStringValue(TextId{5623}, QStringLiteral("Kerbs.TP5"))));
  EXPECT_TRUE(QFile::exists(Folder() + "other/Other.RD5"));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST_F(LegacyRoadFiles, TemplatesAlreadyInTheDestinationAskOnceAndNoCopiesNothing) {
  Write("Main.RD5", RoadFile());
  Write("LANES.TP5", kLanes);
  ASSERT_TRUE(QDir(Folder()).mkdir("copy"));
  QFile old(Folder() + "copy/LANES.TP5");
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  // Closed by hand because this object lives until the end of the test, and the old content must
  // be on disk before the copy starts.
  old.close();
  QStringList messages;
  test::Surveyor surveyor;
  // The answer is set up before the call, since the question comes up while the copy is still
  // running. After No, even the road file, which had no counterpart there, must not be copied.
  surveyor.ExpectMessage(TextId{5643}, DialogResult::No);
  EXPECT_FALSE(CopyRoadWithTemplates(Folder() + "Main.RD5", Folder() + "copy/", messages));
  EXPECT_FALSE(QFile::exists(Folder() + "copy/Main.RD5"));
  EXPECT_TRUE(messages.isEmpty());
}

}  // namespace
}  // namespace corvane
