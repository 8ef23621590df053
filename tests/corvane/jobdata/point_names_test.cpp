#include "corvane/jobdata/point_names.h"

#include <algorithm>
#include <random>
#include <set>

#include "corvane/jobdata/point_list_iterator.h"
#include "support/program/memory_job.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

QString NameOf(const CPointRecord* point) {
  return point ? point->GetName() : "none";
}

TEST(PointNames, SortInNaturalOrder) {
  // As `sort -V` orders their upper-case forms.
  const QStringList expected = QString(
                                   "1 2 9 10 10a 10B2 10b10 99 100 99999999999999999999 100000000000000000000 A a1 A2 "
                                   "A2b a10 AB ab3 b B7x2 b7X11 Z")
                                   .split(u' ');
  QStringList names = expected;
  std::ranges::shuffle(names, std::mt19937(1));
  std::ranges::sort(names, PointNameLess());
  EXPECT_EQ(names.join(u' '), expected.join(u' '));

  EXPECT_EQ(ComparePointNames(u"cp1", u"CP1"), 0);
  EXPECT_EQ(ComparePointNames(u"é1", u"É1"), 0);
  EXPECT_LT(ComparePointNames(u"7", u"007"), 0);
  EXPECT_LT(ComparePointNames(u"99", u"007"), 0);
  EXPECT_LT(ComparePointNames(u"a", u"_"), 0) << "letters compare in capitals, which come before the underscore";
}

TEST(PointNames, HashAlikeWhenTheyCompareEqual) {
  const std::pair<QStringView, QStringView> equal[] = {{u"cp1", u"CP1"}, {u"é1", u"É1"}, {u"Station", u"sTATION"}};
  for (const auto& [a, b] : equal) {
    ASSERT_EQ(ComparePointNames(a, b), 0);
    EXPECT_EQ(HashPointName(a), HashPointName(b)) << a.toString().toStdString();
  }
  // Names that differ mostly hash apart, or the index of names would search as a list does.
  std::set<std::size_t> hashes;
  for (int number = 1; number <= 1000; ++number) hashes.insert(HashPointName(QString::number(number)));
  hashes.insert(HashPointName(u"007"));
  hashes.insert(HashPointName(u"7"));
  EXPECT_EQ(hashes.size(), 1001U);
}

TEST(PointNames, FollowTheNamingRules) {
  for (const QString& name : QStringList{"1", "007", "a-1.b_c", "Öl", QString(32, u'x')}) {
    EXPECT_TRUE(IsValidPointName(name)) << qPrintable(name);
  }
  for (const QString& name : QStringList{"", "000", "a b", "a\t", "$1", "5%", "a\\b", "{1}", "Ω", QString(33, u'x')}) {
    EXPECT_FALSE(IsValidPointName(name)) << qPrintable(name);
  }
  EXPECT_TRUE(IsValidLayerName(u"Top of kerb"));
  for (const QString& name : QStringList{"", " a", "a ", "a\nb", QString(33, u'x')}) {
    EXPECT_FALSE(IsValidLayerName(name)) << qPrintable(name);
  }
}

TEST(PointNames, CountOn) {
  const struct {
    QString name;
    int step;
    QString expected;
  } cases[] = {
      {"9", 1, "10"},
      {"", 1, "2"},
      {"A", 1, "A2"},
      {"A", 2, "A3"},
      {"A-", 1, "A-1"},
      {"CP099", 1, "CP100"},
      {"100", 1000, "1100"},
      {"10", -3, "7"},
      {"2", -5, "1"},
      {"9999999999999999", 1, "10000000000000000"},
      {"19999999999999998", 5, "20000000000000003"},
      {"10000000000000000", -1, "9999999999999999"},
      {QString(32, u'9'), 1, "1"},
      {QString(32, u'x'), 1, "2"},
      {QString(31, u'x'), 1, QString(31, u'x') + "2"},
      {QString(31, u'x') + "9", 1, QString(30, u'x') + "10"},
  };
  for (const auto& [name, step, expected] : cases) EXPECT_EQ(StepPointName(name, step), expected) << qPrintable(name);
}

TEST(PointNames, TheNextFreeNameIsFoundInALongRunOfNamesUpwardsDownwardsAndInStrides) {
  MemoryJob job;
  for (int number = 1; number <= 300; ++number) {
    if (number != 150) job.AddPoint(QString::number(number));
  }
  for (const char* name : {"10a", "2b", "B"}) job.AddPoint(name);
  job.ReservePointName("301");
  EXPECT_EQ(job.IncrementPointName("1", true), "150");
  EXPECT_EQ(job.IncrementPointName("300", true, -1), "150");
  EXPECT_EQ(job.IncrementPointName("151", true, 10), "311");
  EXPECT_EQ(job.IncrementPointName("10", true), "150");
}

TEST(PointNames, TheNextFreeNameSkipsUsedAndReservedOnes) {
  MemoryJob job;
  for (const char* name : {"1", "2", "3", "5", "a1", "$1"}) job.AddPoint(name);
  job.ReservePointName("4");
  job.ReservePointName("A2");

  EXPECT_EQ(job.IncrementPointName("1", false), "2");
  EXPECT_EQ(job.IncrementPointName("1", true), "6");
  EXPECT_EQ(job.IncrementPointName("a", true), "a3");
  EXPECT_EQ(job.IncrementPointName("3", true, 0), "6") << "a search that cannot move must still end";
  EXPECT_EQ(job.IncrementPointName("3", true, -1), "6");
  EXPECT_EQ(job.GetNextPointName("7"), "7");
  EXPECT_EQ(job.GetNextPointName("4"), "6");
  EXPECT_EQ(job.GetNextPointName(""), "6");
  job.m_lastPointName = "20";
  EXPECT_EQ(job.GetNextPointName("not valid"), "20");
  EXPECT_EQ(job.GetNextControlPointName("12"), "$2");
  EXPECT_EQ(job.MakeReservedPointName("a"), "$a_1");
  job.AddPoint("$a_1");
  EXPECT_EQ(job.MakeReservedPointName("a"), "$a_2");

  job.ReleasePointName("a2");
  EXPECT_EQ(job.IncrementPointName("a", true), "a2");
}

TEST(PointNames, StepToTheNeighbouringPoints) {
  MemoryJob job;
  EXPECT_EQ(NameOf(job.GetPointBefore("")), "none");
  for (const char* name : {"10", "2", "30"}) job.AddPoint(name);

  const struct {
    QString name, before, after;
  } cases[] = {{"", "30", "2"}, {"2", "none", "10"}, {"10", "2", "30"}, {"30", "10", "none"}, {"11", "30", "30"}};
  for (const auto& [name, before, after] : cases) {
    EXPECT_EQ(NameOf(job.GetPointBefore(name)), before) << qPrintable(name);
    EXPECT_EQ(NameOf(job.GetPointAfter(name)), after) << qPrintable(name);
  }
}

TEST(PointList, ExpandsNamesAndRanges) {
  MemoryJob job;
  for (const char* name : {"1", "2", "3", "10", "20", "A-1", "B"}) job.AddPoint(name);

  const std::pair<QString, QString> cases[] = {
      {"2-10, b,1", "2 3 10 B 1"},
      {"10-2", "10 3 2"},
      {"4-25", "10 20"},
      {"4-9,1", "1"},
      {"A-1", "A-1"},
      {"1,7,2", "1"},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) {
    CPointListIterator list(job.GetPointDatabase(), text);
    std::vector<CPointRecord*> points;
    while (CPointRecord* point = list.NextPoint()) points.push_back(point);
    EXPECT_EQ(NamesOf(points), expected) << qPrintable(text);
  }
}

}  // namespace
}  // namespace corvane
