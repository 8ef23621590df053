/*
 * Checks sites that live outside the database, built from a line of text, from an encoded block or
 * from a fresh record. The document passed in supplies the no transformation datum and the records
 * that the text names by key. BuildKey writes the first line of the text form, which can be read
 * back once a line end is added. Text that cannot be read makes the site invalid, while an
 * unreadable block falls back to a default site.
 */
#include "components/database/database.h"
#include "cscore/document/document.h"
#include "cscore/entries/database_entries.h"
#include "cscore/entries/temporary_site_record.h"
#include "cscore/records/csib_builder.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/records_kit.h"
#include "support/test_kit.h"

namespace cscore {
namespace {

/// A document over the small database and the program's WGS 84 method.
struct SmallDocument {
  CVARNUDoc document;
  SmallDatabase small;

  // The small database goes through a file: it is exported, saved and opened by the document. The
  // document therefore holds records of its own, and tests compare them with those in small by
  // name or key, never by pointer.
  SmallDocument() {
    auto outside = std::make_shared<components::Database>();
    EXPECT_FALSE(Failed(small.database.ExportTo(*outside)));
    const QString path = test::WriteFile("small.zcf", {});
    EXPECT_FALSE(Failed(components::WorkAreaDatabase().SaveFile(path, *outside)));
    EXPECT_EQ(document.OpenForReading(path), tAutomationResult::Ok);
    document.GetDatabase()->AddRecord(
        std::make_unique<tNoDatumConversionRecord>(tDatumIdentity{SystemIdentity("WGS 1984", 1)}));
    // Has to come last, so that the lists take in the WGS 1984 method added just above, which
    // NoTransformation looks up without a null check.
    document.BuildRecordLists();
  }

  const tDatumConversionRecord* NoTransformation() const { return document.FindDefaultDatum()->GetDatumRecord(); }
};

const tTMSiteRecord* TmSite(const CVARNURecord& entry) {
  return dynamic_cast<const tTMSiteRecord*>(entry.GetDatabaseRecord());
}

TEST(TemporarySiteTest, TheTextFormGivesATransverseMercatorSiteOnTheNoTransformationDatum) {
  SmallDocument fixture;
  // The digit after the dollar sign gives the kind of site, and the first number follows it
  // directly: "$1-0.5" is kind 1 with latitude -0.5. Longitude, false northing, false easting and
  // scale come next, then three whole numbers.
  const CVARNUTemporarySiteRecord site("$1-0.5\t2.25\t1000\t500000\t0.9996\t1\t0\t0\n", fixture.document);
  ASSERT_TRUE(site.IsValid());
  EXPECT_TRUE(site.IsTemporary());
  EXPECT_TRUE(site.OwnsRecord());
  EXPECT_EQ(site.GetKindCode(), tEntryKind::TMSite);
  const tTMSiteRecord* record = TmSite(site);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->m_CentralLatitude, -0.5);
  EXPECT_EQ(record->m_CentralLongitude, 2.25);
  EXPECT_EQ(record->m_FalseNorthing, 1000);
  EXPECT_EQ(record->m_FalseEasting, 500000);
  EXPECT_EQ(record->m_Scale, 0.9996);
  EXPECT_EQ(record->GetAziParameters().GetSouthAzimuth(), 1);
  EXPECT_EQ(record->GetAziParameters().GetNorthingSouth(), 0);
  EXPECT_EQ(record->GetDatum(), fixture.NoTransformation());
  EXPECT_EQ(site.BuildKey(),
            "$1-0.500000000000000\t2.250000000000000\t1000.000000000000000\t500000.000000000000000\t"
            "0.999600000000000\t1\t0\t0");
}

TEST(TemporarySiteTest, TheLinesAfterTheFirstNameTheDatumAndTheGeoid) {
  SmallDocument fixture;
  // The first line of the description names no zone or site.
  const QByteArray description = "\n\n" + fixture.small.datum->GetKey() + "\n" + fixture.small.geoid->GetKey();
  // The first line break ends the numbers and the second closes the empty zone or site line, so
  // the datum key stands on the third line and the geoid key on the fourth.
  const CVARNUTemporarySiteRecord site("$1" + QString("0\t0\t0\t0\t1\t0\t0\t0") + QString::fromLatin1(description),
                                       fixture.document);
  ASSERT_TRUE(site.IsValid());
  const tTMSiteRecord* record = TmSite(site);
  EXPECT_EQ(record->GetDatum()->GetName(), "Old datum");
  ASSERT_TRUE(record->GetGeoid());
  EXPECT_EQ(record->GetGeoid()->GetName(), "Geoid");
}

TEST(TemporarySiteTest, TextThatDoesNotReadCompletelyGivesAnInvalidSite) {
  SmallDocument fixture;
  // The first text has nine numbers where a plane site writes eleven, the second has a letter in
  // place of a number, and the third asks for kind 2. The last has its eight numbers but no line
  // end.
  for (const QString& text : {QString("$0\t0\t0\t0\t0\t0\t0\t1\t0\t0\n"), QString("$1a\t0\t0\t0\t1\t0\t0\t0\n"),
                              QString("$2 0\n"), QString("$1 0\t0\t0\t0\t1\t0\t0\t0")}) {
    EXPECT_FALSE(CVARNUTemporarySiteRecord(text, fixture.document).IsValid()) << text.toStdString();
  }
}

TEST(TemporarySiteTest, ANewPlaneSiteStartsAtTheOriginAndWritesItsFirstLine) {
  SmallDocument fixture;
  const CVARNUTemporarySiteRecord site(std::make_unique<tPlaneSiteRecord>(),
                                       const_cast<tDatumConversionRecord*>(fixture.NoTransformation()));
  EXPECT_TRUE(site.IsValid());
  EXPECT_EQ(site.GetKindCode(), tEntryKind::PlaneSite);
  const QByteArray zero = "0.000000000000000\t";
  EXPECT_EQ(site.BuildKey(), "$0" + zero.repeated(7) + "1.000000000000000\t0\t0\t0");
  // BuildKey writes no line end, so one is added before reading. Equal keys after the round trip
  // show that no value was lost or moved.
  const CVARNUTemporarySiteRecord read(QString::fromLatin1(site.BuildKey()) + "\n", fixture.document);
  EXPECT_TRUE(read.IsValid());
  EXPECT_EQ(read.BuildKey(), site.BuildKey());
  EXPECT_FALSE(CVARNUTemporarySiteRecord(std::make_unique<tTMSiteRecord>(), nullptr).IsValid());
}

TEST(TemporarySiteTest, ABlockOfATransverseMercatorZoneGivesItsParametersAndSeparation) {
  SmallDocument fixture;
  tCsibBuilder builder(fixture.small.zone, nullptr, &SharedNoGeoidRecord(), 12.5, "/tmp");
  const auto block = builder.CreateSystemBlock();
  ASSERT_TRUE(block);
  const CVARNUTemporarySiteRecord site(*block, fixture.document, false);
  EXPECT_TRUE(site.IsValid());
  const tTMSiteRecord* record = TmSite(site);
  ASSERT_TRUE(record);
  EXPECT_NEAR(record->m_CentralLongitude, 0.157, 1e-12);
  EXPECT_EQ(record->m_FalseEasting, 500000);
  EXPECT_EQ(record->m_Scale, 0.9996);
  // The zone's own datum, a Molodensky one, is not carried over: the site is placed on the
  // document's no transformation method.
  EXPECT_EQ(record->GetDatum(), fixture.NoTransformation());
  EXPECT_EQ(record->GetGeoidSeparation(), 12.5);
}

TEST(TemporarySiteTest, AnUnreadableBlockGivesADefaultTransverseMercatorSite) {
  SmallDocument fixture;
  // IsValid cannot tell a bad block from a good one: the site is valid either way, here with its
  // origin at 0 and scale 1.
  const CVARNUTemporarySiteRecord site(QByteArray("not a block"), fixture.document, false);
  EXPECT_TRUE(site.IsValid());
  const tTMSiteRecord* record = TmSite(site);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->m_CentralLatitude, 0);
  EXPECT_EQ(record->m_Scale, 1);
  EXPECT_EQ(record->GetDatum(), fixture.NoTransformation());
}

}  // namespace
}  // namespace cscore
