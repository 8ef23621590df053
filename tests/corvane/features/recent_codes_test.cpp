/*
 * Checks two rankings of feature codes, by latest use and by number of uses, both of which take
 * spellings that differ only in case as one code.
 */
#include "corvane/features/recent_codes.h"

#include "support/test_kit.h"

namespace corvane {
namespace {

using testing::ElementsAre;

TEST(RecentCodes, TheLatestThreeComeFirst) {
  RecentFeatureCodes recent;
  for (const char* code : {"TREE", "FENCE", "MH"}) recent.Use(QString::fromUtf8(code));
  EXPECT_THAT(recent.latest, ElementsAre(u"MH", u"FENCE", u"TREE"));
  // Trimmed and compared without case this is TREE, so it moves to the front in its new spelling
  // and takes no second place.
  recent.Use(QStringLiteral(" tree "));
  EXPECT_THAT(recent.latest, ElementsAre(u"tree", u"MH", u"FENCE"));
  recent.Use(QStringLiteral("MH"));
  EXPECT_THAT(recent.latest, ElementsAre(u"MH", u"tree", u"FENCE"));
  recent.Use(QStringLiteral("BLD"));
  EXPECT_THAT(recent.latest, ElementsAre(u"BLD", u"MH", u"tree"));
  recent.Use({});
  EXPECT_EQ(recent.latest[0], u"BLD");
}

TEST(RecentCodes, TheMostUsedSortFirst) {
  CSortableRecentCodesArray codes;
  // FENCE counts 3 and MH 2, each under its first spelling; the empty code gets no entry, and TREE
  // and BLD, tied at 1, keep their order of first use.
  for (const char* code : {"TREE", "FENCE", "fence", "MH", "FENCE", "mh", "", "BLD"})
    codes.Count(QString::fromUtf8(code));
  codes.Sort();
  std::vector<std::pair<int, QString>> entries;
  for (const auto& entry : codes.Entries()) entries.emplace_back(entry.useCount, entry.code);
  EXPECT_THAT(entries, ElementsAre(std::pair(3, QStringLiteral("FENCE")), std::pair(2, QStringLiteral("MH")),
                                   std::pair(1, QStringLiteral("TREE")), std::pair(1, QStringLiteral("BLD"))));
}

}  // namespace
}  // namespace corvane
