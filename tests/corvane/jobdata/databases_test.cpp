/*
 * Checks that a job's point, record, layer, description and map databases agree while their
 * contents are added, renamed, moved, removed and put back. Most tests share a fixture with an
 * in-memory job, change it through one database and read the effect through another: by name, by
 * number, by record order or by map window. Points move in and out as unique pointers, so a
 * removed point stays alive with the caller and can be offered again. Names compare without regard
 * to case, and a name already in use is refused. The description list is held against Qt's own
 * comparison as its reference.
 */
#include <algorithm>
#include <random>
#include <set>

#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/remembered_line.h"
#include "corvane/jobdata/selection.h"
#include "corvane/jobdata/spatial/mapping_database.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/roads/road_record.h"
#include "corvane/settings/settings.h"
#include "platform/text/format.h"
#include "support/program/memory_job.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

class JobDatabases : public testing::Test {
 protected:
  // The default window reaches 10,000 each way from the origin, which covers the positions used in
  // these tests. The top left corner has the smaller first and the larger second coordinate.
  QString NamesOnMap(const CLocation& topLeft = {-1e4, 1e4}, const CLocation& bottomRight = {1e4, -1e4}) const {
    return NamesOf(job.GetMappingDatabase().QueryPoints(topLeft, bottomRight));
  }

  // The pointer returned is not an owner. It is null when the database refuses the point, and the
  // refused record is then destroyed here with the temporary that held it.
  CTemporaryPointRecord* AddTemporary(const QString& name, const CLocation& location) {
    return points.AddPoint(std::make_unique<CTemporaryPointRecord>(name, "", location));
  }

  // Joined in the order of the list, so one string checks content, order and spelling together.
  QString Descriptions() const {
    const auto& set = job.GetDescriptionDatabase().Descriptions();
    return QStringList(set.begin(), set.end()).join(u'|');
  }

  MemoryJob job;
  // These references are initialised from the job and therefore have to be declared after it.
  CPointDatabase& points = job.GetPointDatabase();
  CRecordDatabase& records = job.GetRecordDatabase();
  CLayerDatabase& layers = job.GetLayerDatabase();
};

TEST_F(JobDatabases, AgreeThroughAddingRenamingDeletingAndRestoring) {
  CPointRecord& point = job.AddPoint("10", {5, 1});
  job.AddPoint("9", {5, 2});
  const CDbId id = point.GetMetaDataId();
  // Points come in name order, where digits count as a number and 9 precedes 10. Records of a kind
  // keep the order in which they were added.
  EXPECT_EQ(NamesOf(points.Points()), "9 10");
  EXPECT_EQ(NamesOf(records.Records(RecordKind::Point)), "10 9");

  // The index is sorted by name, so the point has to leave it while it still has its old name.
  // Changed first, the name would no longer lead to the entry to take out. The number stays the
  // same throughout.
  points.UnindexPoint(point);
  point.GetMetaDataRecord()->m_pointName = "2";
  ASSERT_TRUE(points.IndexPoint(point));
  EXPECT_EQ(points.FindPointByName("10"), nullptr);
  EXPECT_EQ(points.FindPointByName("2"), &point);
  EXPECT_EQ(points.FindPointById(id), &point);

  // Ownership passes to the caller, but the object is the same one, which is why its address and
  // number can be compared after it returns.
  std::unique_ptr<CPointRecord> deleted = points.RemovePoint(point);
  ASSERT_EQ(deleted.get(), &point);
  EXPECT_EQ(points.FindPointById(id), nullptr);
  EXPECT_FALSE(records.ContainsRecord(&point));
  EXPECT_EQ(NamesOnMap(), "9");

  CPointRecord& usurper = job.AddPoint("2");
  // The move only offers the pointer. As another point now has the name "2", the database refuses
  // and leaves the pointer filled, so the same variable can be offered again once the other point
  // is gone.
  EXPECT_EQ(points.AddPoint(std::move(deleted)), nullptr);
  ASSERT_TRUE(deleted) << "a refused point stays the caller's";
  points.RemovePoint(usurper);
  EXPECT_EQ(points.AddPoint(std::move(deleted)), &point);
  EXPECT_EQ(points.FindPointById(id), &point);
  EXPECT_EQ(NamesOnMap(), "2 9");

  job.DeleteContents();
  EXPECT_EQ(points.GetCount() + records.GetRecordCount() + layers.GetCount(), 0);
  EXPECT_EQ(NamesOnMap(), "");
}

TEST_F(JobDatabases, FindNamesThatCameInTheirOrderAndThoseThatDidNot) {
  // 2, 10, 10a, B and c arrive in ascending order; 1 and b1 then have to be sorted in further
  // forward, and C1 goes to the end again.
  for (const char* name : {"2", "10", "10a", "B", "c", "1", "b1", "C1"}) job.AddPoint(name);
  EXPECT_EQ(NamesOf(points.Points()), "1 2 10 10a B b1 c C1");
  EXPECT_EQ(AddTemporary("c1", {1, 1}), nullptr) << "the last name, in other letters";
  EXPECT_EQ(AddTemporary("B", {1, 1}), nullptr);
  const auto found = [this](const QString& name, bool exact) {
    const CPointRecord* point = points.FindPointByName(name, exact);
    return point ? point->GetName() : "none";
  };
  EXPECT_EQ(found("c1", true), "C1");
  EXPECT_EQ(found("10A", true), "10a");
  EXPECT_EQ(found("D", true), "none");
  EXPECT_EQ(found("D", false), "none");
  // An inexact search gives the first name that does not sort before the one asked for: b0 falls
  // between B and b1, so b1 is found. D sorts behind C1, so there is nothing to give.
  EXPECT_EQ(found("b0", false), "b1");
  EXPECT_EQ(found("b0", true), "none");
  // Both ends belong to the range.
  EXPECT_EQ(NamesOf(points.PointsBetween("10", "b1")), "10 10a B b1");
}

TEST_F(JobDatabases, FindNamesThatFollowTheLastOneIndexedBeforeANameThatSortsLast) {
  // Station sorts last but arrives first, so 1, 2 and 3 each go in just ahead of it rather than at
  // the end.
  for (const char* name : {"Station", "1", "2", "3"}) job.AddPoint(name);
  points.RemovePoint(*points.FindPointByName("3"));  // the name indexed last
  // With 3 gone, 4 goes between 2 and Station, 3 returns ahead of 4, 2a lands between 2 and 3, and
  // 5 follows 4 again.
  for (const char* name : {"4", "3", "2a", "5"}) job.AddPoint(name);
  EXPECT_EQ(NamesOf(points.Points()), "1 2 2a 3 4 5 Station");
  EXPECT_EQ(AddTemporary("5", {1, 1}), nullptr) << "the name indexed last";
  EXPECT_EQ(AddTemporary("Station", {1, 1}), nullptr);
  const auto found = [this](const QString& name, bool exact) {
    const CPointRecord* point = points.FindPointByName(name, exact);
    return point ? point->GetName() : "none";
  };
  EXPECT_EQ(found("5", true), "5");
  EXPECT_EQ(found("4a", false), "5");
  EXPECT_EQ(found("6", true), "none");
  // 6 is not there, and the next name in order is Station. Z sorts behind Station and so finds
  // nothing.
  EXPECT_EQ(found("6", false), "Station");
  EXPECT_EQ(found("Z", false), "none");
  ASSERT_NE(AddTemporary("6", {1, 1}), nullptr);
  EXPECT_EQ(NamesOf(points.Points()), "1 2 2a 3 4 5 6 Station");
}

TEST_F(JobDatabases, AnEmptiedNameIndexForgetsItsPointsAndTakesThemAgain) {
  CPointRecord& point = job.AddPoint("A1", {5, 1});
  // Only the index is emptied. The record itself lives on, which is why the reference is still
  // good below.
  points.ResetIndex();
  EXPECT_EQ(points.FindPointByName("a1"), nullptr);
  EXPECT_FALSE(points.UnindexPoint(point)) << "the point is no longer in the index";
  // Indexing brings back the search by name and by number alike. A second attempt is refused, so
  // the point can't have two entries.
  ASSERT_TRUE(points.IndexPoint(point));
  EXPECT_FALSE(points.IndexPoint(point)) << "a point is indexed once";
  EXPECT_EQ(points.FindPointByName("a1"), &point);
  EXPECT_EQ(points.FindPointById(point.GetMetaDataId()), &point);
}

TEST_F(JobDatabases, FindNamesInALargeJobAsInASmallOne) {
  // Enough points that names are found through their hash.
  constexpr int kPoints = 3000;
  std::vector<CTemporaryPointRecord*> added;
  for (int number = 1; number <= kPoints; ++number) added.push_back(AddTemporary(Format("P%d", number), {0, 0}));
  // A refused point would have left a null in the list, so this shows that all 3000 names were
  // accepted.
  ASSERT_EQ(std::ranges::count(added, nullptr), 0);
  const auto found = [this](const QString& name) {
    const CPointRecord* point = points.FindPointByName(name);
    return point ? point->GetName() : "none";
  };
  EXPECT_EQ(found("p10"), "P10");
  // Leading zeros make a different name, although digits are sorted by their value.
  EXPECT_EQ(found("P010"), "none");
  EXPECT_EQ(AddTemporary("p10", {0, 0}), nullptr);

  // Numbers start at 1 and positions at 0, so position 19 holds P20 and position 20 holds P21. The
  // second rename fails because q1 and Q1 are the same name.
  ASSERT_TRUE(added[19]->SetName("Q1"));
  EXPECT_FALSE(added[20]->SetName("q1"));
  EXPECT_EQ(found("P20"), "none");
  EXPECT_EQ(found("q1"), "Q1");
  points.RemovePoint(*points.FindPointByName("P30"));
  EXPECT_EQ(found("P30"), "none");
  // The freed name can be taken in another case, and the point keeps the spelling it came with.
  // One point left and one came, so the count is 3000 again.
  ASSERT_NE(AddTemporary("p30", {0, 0}), nullptr);
  EXPECT_EQ(found("P30"), "p30");
  EXPECT_EQ(points.GetCount(), kPoints);

  // Names that follow on in their order wait to join the hash until a look-up misses it or a point leaves.
  for (int number = kPoints + 1; number <= kPoints + 5; ++number)
    ASSERT_NE(AddTemporary(Format("P%d", number), {0, 0}), nullptr);
  EXPECT_EQ(found("p3005"), "P3005") << "the name indexed last";
  EXPECT_EQ(found("P3002"), "P3002");
  EXPECT_EQ(found("P3006"), "none");
  ASSERT_NE(AddTemporary("P3006", {0, 0}), nullptr);
  ASSERT_NE(AddTemporary("P3007", {0, 0}), nullptr);
  // The two newest names leave in reverse order, the last indexed first, right after they were
  // added. Neither may be found afterwards.
  points.RemovePoint(*points.FindPointByName("P3007"));
  points.RemovePoint(*points.FindPointByName("P3006"));
  EXPECT_EQ(found("P3006"), "none");
  EXPECT_EQ(found("P3007"), "none");
  EXPECT_EQ(AddTemporary("p3003", {0, 0}), nullptr) << "a name that waited is taken";
  // 3001 to 3005 remain on top of the first 3000: 3006 and 3007 were removed and p3003 was
  // refused.
  EXPECT_EQ(points.GetCount(), kPoints + 5);

  points.ResetIndex();
  EXPECT_EQ(found("P40"), "none");
}

TEST_F(JobDatabases, FindPointsByTheirRecordsHoweverFarTheirNumbers) {
  CPointRecord& point = job.AddPoint("1");
  const CDbId near = point.GetMetaDataId();
  // Far beyond what the array of a small job's points by number may hold, and so are the numbers given out next.
  const CDbId far(3'000'000);
  // Changing the number has to move the point's entry as well: the new number finds it and the old
  // one finds nothing.
  point.SetMetaDataId(far);
  EXPECT_EQ(points.FindPointById(far), &point);
  EXPECT_EQ(points.FindPointById(near), nullptr);
  CPointRecord& next = job.AddPoint("2");
  // New numbers continue beyond the highest in use, so the second point is also filed under a far
  // number.
  EXPECT_GT(next.GetMetaDataId(), far);
  EXPECT_EQ(points.FindPointById(next.GetMetaDataId()), &next);

  point.SetMetaDataId(near);
  EXPECT_EQ(points.FindPointById(near), &point);
  EXPECT_EQ(points.FindPointById(far), nullptr);
  const CDbId nextId = next.GetMetaDataId();
  points.RemovePoint(next);
  EXPECT_EQ(points.FindPointById(nextId), nullptr);
  // The number just after the first was not given to either point, since the second got one beyond
  // the far number. Looking it up gives null.
  EXPECT_EQ(points.FindPointById(CDbId(near.GetNumber() + 1)), nullptr);
}

TEST_F(JobDatabases, FollowAFiledTemporaryPoint) {
  job.AddPoint("1");
  // A temporary point without a position is refused, although the name is free.
  EXPECT_EQ(AddTemporary("T", CLocation::InitNull()), nullptr);
  CTemporaryPointRecord* point = AddTemporary("T", {10, 10});
  ASSERT_NE(point, nullptr);

  // The first name is taken and the second contains a space. Both are refused and the point keeps
  // the name T until the third is accepted.
  EXPECT_FALSE(point->SetName("1"));
  EXPECT_FALSE(point->SetName("a b"));
  EXPECT_TRUE(point->SetName("$5"));
  EXPECT_EQ(NamesOf(points.Points()), "$5 1");

  // A move has to carry over to the map: the point leaves the window around the origin and is
  // found at its new place, even by a window that has shrunk to that single position.
  point->SetLocation({5000, 5000});
  EXPECT_EQ(NamesOnMap({-20, 20}, {20, -20}), "1");
  EXPECT_EQ(NamesOnMap({5000, 5000}, {5000, 5000}), "$5");

  // Without a position the point is off the map but still in the point database.
  point->SetLocation(CLocation::InitNull());
  EXPECT_EQ(NamesOnMap(), "1");
  const auto removed = points.RemovePoint(*point);
  ASSERT_TRUE(removed) << "a point that has lost its position can still be removed";
  // The pointer is valid only because the removed point is still held above. A point outside the
  // job must not put itself back on the map when it is moved.
  point->SetLocation({1, 1});
  EXPECT_EQ(NamesOnMap(), "1");
}

TEST_F(JobDatabases, APolylineGoesWithItsLastSegment) {
  auto polyline = std::make_unique<CPolyRecord>();
  for (const int number : {1, 2, 3}) polyline->AppendPoint(job.AddPoint(QString::number(number), {10.0 * number, 0}));
  const CPolyRecord* filed = records.AddRecord(std::move(polyline));
  CPolyRecord centreLine(PolyKind::Alignment);
  // A borrowed record is listed but not owned; this one is a local variable of the test.
  ASSERT_TRUE(records.AddBorrowedRecord(centreLine));

  // Taking out the middle point leaves the line from 1 to 3. Once point 1 goes as well, a single
  // point is left and no segment, so the polyline is removed with it. The count of one is then the
  // borrowed line, and the pointer to the filed one must not be used again.
  points.RemovePoint(*points.FindPointByName("2"));
  EXPECT_EQ(filed->GetPointCount(), 2);
  points.RemovePoint(*points.FindPointByName("1"));
  EXPECT_EQ(records.GetRecordCount(RecordKind::Polyline), 1);
  EXPECT_EQ(records.FindPolylineByKey(centreLine), &centreLine);
  // The local line is destroyed before the fixture's job, so the database has to let go of it
  // here.
  job.DeleteContents();
}

// A road's centre line is borrowed from the road, whose end takes it along: the job is closed without looking at it
// again (the address sanitizer reports a read of the freed road otherwise), and opened again as often as it is closed.
TEST_F(JobDatabases, ARoadAndTheCentreLineThatItLendsGoOnceWhenTheJobCloses) {
  // The second round shows that closing leaves the databases fit to take a road and its line
  // again.
  for (int opening = 0; opening < 2; ++opening) {
    CRoadRecord* road = records.AddRecord(std::make_unique<CRoadRecord>());
    ASSERT_TRUE(road);
    ASSERT_TRUE(records.AddBorrowedRecord(road->GetAlignment()));
    // Kinds combine as flags, so this counts the road and its centre line together.
    ASSERT_EQ(records.GetRecordCount(RecordKind::Road | RecordKind::Polyline), 2);
    job.DeleteContents();
    EXPECT_EQ(records.GetRecordCount(RecordKind::All), 0);
  }
}

TEST_F(JobDatabases, ALineThatOutlivesTheJobLetsGoOfItsPoints) {
  // The remembered line lives outside the job and refers to three of its points. Closing the job
  // has to empty it, or it would go on referring to points that no longer exist.
  for (const int number : {1, 2, 3})
    RememberedLine().AppendPoint(job.AddPoint(QString::number(number), {10.0 * number, 0}));
  job.DeleteContents();
  EXPECT_TRUE(RememberedLine().IsEmpty());
}

TEST_F(JobDatabases, CountStoredAndReferencePointsApart) {
  job.AddPoint("1");
  AddTemporary("2", {0, 0});
  // Only the third coordinate is given, and the point is still accepted.
  CExtRefPointRecord* reference =
      points.AddPoint(std::make_unique<CExtRefPointRecord>("BM", "", CLocation(kUnset, kUnset, 12.5)));
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(points.GetCount(), 3);
  // Of three points one is stored, one temporary and one a reference; the last two do not count as
  // stored.
  EXPECT_EQ(points.CountNonTemporaryPoints(), 1);
  EXPECT_EQ(points.CountExternalReferencePoints(), 1);
  const std::unique_ptr<CPointRecord> removed = points.RemovePoint(*reference);
  EXPECT_EQ(points.CountExternalReferencePoints(), 0);
  // The name is free again even though the removed point is still alive in the caller's hands.
  ASSERT_NE(points.AddPoint(std::make_unique<CExtRefPointRecord>("BM", "", CLocation(kUnset, kUnset, 12.5))), nullptr);
  job.DeleteContents();
  EXPECT_EQ(points.CountExternalReferencePoints(), 0);
}

TEST_F(JobDatabases, WalkByKindAndSurviveDeletingOnTheWay) {
  for (const char* name : {"1", "2", "3"}) job.AddPoint(name);
  std::vector<RecordKind> kinds;
  for (const CRecord* record : records.Records()) kinds.push_back(record->GetType());
  using enum RecordKind;
  // The walk goes by kind, points before layers. The test adds no layers itself; the two found are
  // already there and remain after all points are deleted.
  EXPECT_THAT(kinds, testing::ElementsAre(Point, Point, Point, Layer, Layer));
  EXPECT_FALSE(RecordIteratorHasMore(records.GetFirstRecord(Road)));
  EXPECT_EQ(records.DeleteRecordAt({}), nullptr);

  // Fetching a record moves the position on before the record is handed over. That is why the loop
  // has no step of its own and why the record can be removed without harm to the position.
  for (RecordIterator position = records.GetFirstRecord(Point); RecordIteratorHasMore(position);) {
    points.RemovePoint(*AsPoint(CRecordDatabase::GetNextRecord(position)));
  }
  EXPECT_EQ(records.GetRecordCount(Point), 0);
  EXPECT_EQ(records.GetRecordCount(), 2);
}

TEST_F(JobDatabases, SelectionsAreIndependentUnlessCopied) {
  CPointRecord& first = job.AddPoint("1", {0, 0});
  job.AddPoint("2", {50, 50}).GetReductionRecord()->m_pointFlags = PointFlag::Design;
  AddTemporary("T", {1, 1});

  CSelection stored(&records);
  CSelection near(&records);
  CSelection design(&records);
  // Selecting all points leaves out the temporary T, while a rectangle takes it in.
  stored.SelectAllOfKind(RecordKind::Point);
  // The points lie at (0, 0) and (1, 1), on corners of the rectangle, so its edge counts as
  // inside.
  near.SelectInRect(RecordKind::Point, 0, 1, 1, 0, false);
  job.SelectMarkedDesignPoints(design);
  EXPECT_EQ(NamesOf(stored.GetRecords()), "1 2");
  EXPECT_EQ(NamesOf(near.GetRecords()), "1 T");
  CSelection mixed(&records);
  mixed.SelectInRect(RecordKind::Point | RecordKind::Polyline, 0, 1, 1, 0, false);
  EXPECT_EQ(mixed.GetCount(), 0) << "a rectangle takes one kind of record";
  mixed.Detach();
  EXPECT_EQ(NamesOf(design.GetRecords()), "2");

  CSelection copy = stored;
  // A copy shares the marks of its source: clearing the first point in one clears it in the other.
  // The marks last after the source detaches, since the copy still uses them.
  stored.SetSelected(first, false);
  stored.Detach();
  EXPECT_EQ(NamesOf(copy.GetRecords()), "2");
  copy.Detach();
  EXPECT_EQ(CSelection(&records).GetCount(), 0) << "a bit that is handed out again starts empty";

  // This point was selected in the selection detached next, and it is outside the job while that
  // bit is given back. It may return with the old mark, which must not make it a member of a
  // selection created in the meantime.
  auto deleted = points.RemovePoint(first);
  near.Detach();
  const CSelection successors[] = {CSelection(&records), CSelection(&records)};
  points.AddPoint(std::move(deleted));
  for (const CSelection& successor : successors) EXPECT_FALSE(successor.Contains(first));
}

TEST(Selection, IsEmptyWithoutABitOrAJob) {
  auto job = std::make_unique<MemoryJob>();
  CPointRecord& point = job->AddPoint("1");
  // One selection more than there are bits. The last gets none, so selecting a point in it has no
  // effect, and detaching it must not disturb the others.
  std::array<CSelection, CRecordDatabase::kSelectionBitCount + 1> selections;
  for (CSelection& selection : selections) {
    selection.Attach(job->GetRecordDatabase());
    selection.SetSelected(point, true);
  }
  EXPECT_EQ(selections.back().GetCount(), 0);
  selections.back().Detach();
  EXPECT_EQ(selections.front().GetCount(), 1);

  // The job goes before its selections here. They have to turn empty rather than look at records
  // that no longer exist.
  job.reset();
  EXPECT_EQ(selections.front().GetCount(), 0);
}

TEST_F(JobDatabases, LayersKeepTheirRoles) {
  const CDbId zero = layers.GetZeroLayerId();
  CPointRecord& point = job.AddPoint("1");
  EXPECT_EQ(point.GetLayerId(), zero);
  EXPECT_TRUE(layers.GetControlLayerId().IsNone());
  EXPECT_FALSE(point.IsOnControlLayer());

  // A layer is added in two steps: the record goes into the job first, then the layer database
  // takes it up by its number.
  auto& control = job.Add<CSurveyFileRecordLayer>();
  control.m_layerName = "Control";
  control.m_layerFlags = LayerFlag::Control;
  ASSERT_TRUE(layers.AddLayer(control.GetId()));
  // The layer is written straight into the record, and the answers about the point's role and
  // visibility follow it at once. The default layer stays the zero layer.
  point.GetReductionRecord()->m_layer = control.GetId();
  EXPECT_TRUE(point.IsOnControlLayer());
  EXPECT_FALSE(layers.IsRecordVisible(point));
  EXPECT_EQ(layers.GetDefaultLayerId(), zero);

  auto& namesake = job.Add<CSurveyFileRecordLayer>();
  namesake.m_layerName = "CONTROL";
  // CONTROL and Control are the same name, so the second layer is refused.
  EXPECT_EQ(layers.AddLayer(namesake.GetId()), nullptr);
  // The name is changed in the record without telling the database, and a search still has to go
  // by the name as it is now.
  control.m_layerName = "Trig";
  EXPECT_EQ(layers.GetLayerIdByName("TRIG"), control.GetId());
  EXPECT_EQ(layers.GetLayers().back()->GetName(), "Trig");

  EXPECT_FALSE(layers.RemoveLayer(zero));
  EXPECT_FALSE(layers.RemoveLayer(control.GetId())) << "a point lies on it";
  points.RemovePoint(point);
  // With the point gone the layer may be removed, and its role as control layer ends with it. The
  // zero layer can't be removed at all.
  EXPECT_TRUE(layers.RemoveLayer(control.GetId()));
  EXPECT_TRUE(layers.GetControlLayerId().IsNone());
}

TEST_F(JobDatabases, ListEachDescriptionOnceAsTheSettingsAsk) {
  job.AddPoint("1", {}, "Tree");
  job.AddPoint("2", {}, "TREE");
  job.AddPoint("3", {}, "");
  // With this off, the description of a new point is not listed: kerb stays out. Tree and TREE
  // count as one, and the spelling that came first is kept.
  GetSettings().m_descriptions.addNewDescription = false;
  job.AddPoint("4", {}, "kerb");
  EXPECT_EQ(Descriptions(), "Tree");

  // Rebuilding goes through the points of the job and brings kerb in, although new descriptions
  // are still switched off.
  job.RebuildDescriptionDatabase();
  CDescriptionDatabase& descriptions = job.GetDescriptionDatabase();
  EXPECT_EQ(CDescriptionDatabase::GetAt(descriptions.Find("tr", false)), "Tree");
  // Removal goes by the exact spelling, so tree leaves Tree in the list.
  descriptions.Remove("tree");
  EXPECT_EQ(Descriptions(), "kerb|Tree");
  descriptions.Remove("Tree");
  EXPECT_EQ(Descriptions(), "kerb");

  // With this off as well, a rebuild takes nothing from the job's points.
  GetSettings().m_descriptions.loadFromJobFile = false;
  job.RebuildDescriptionDatabase();
  EXPECT_EQ(Descriptions(), "");
}

TEST(DescriptionOrder, IgnoresCaseAsQtDoesInEveryScript) {
  using namespace Qt::StringLiterals;
  // U+212A folds to a plain k and so equals K, while the sharp s stays one character and does not
  // equal SS. The pair with U+1D400 needs two 16-bit units for one character, so comparing unit by
  // unit is put to the test too.
  const std::pair<QString, QString> kPairs[] = {
      {"Oak 12", "oak 12"},
      {"Oak 12", "Oak 120"},
      {"", "a"},
      {"a", ""},
      {"Zebra", "apple"},
      {"[ditch", "Ditch"},
      {"_x", "Ax"},
      {"K", u"\u212A"_s},
      {u"Stra\u00DFe"_s, "STRASSE"},
      {u"\u00C9a"_s, u"\u00E9b"_s},
      {u"a\U0001D400"_s, u"A\U0001D41A"_s},
      {u"\u017F"_s, "S"},
      {u"\u0130"_s, "i"},
      {u"oak \u00E9"_s, "OAK E"},
  };
  // Only the sign of a comparison has a meaning, so both results are reduced to -1, 0 or 1 before
  // they are compared: 7 becomes 1 and -3 becomes -1.
  const auto sign = [](int order) { return (order > 0) - (order < 0); };
  for (const auto& [first, second] : kPairs) {
    EXPECT_EQ(sign(CompareIgnoringCase(first, second)), sign(first.compare(second, Qt::CaseInsensitive)))
        << first.toStdString() << " | " << second.toStdString();
    // Tried the other way round as well, so that an order that holds in one direction only is
    // noticed.
    EXPECT_EQ(sign(CompareIgnoringCase(second, first)), sign(second.compare(first, Qt::CaseInsensitive)))
        << second.toStdString() << " | " << first.toStdString();
  }
}

// The list settles most of its comparisons by the first eight characters, packed where they are ASCII: texts alike
// that far, texts with other characters within or past them, prefixes of one another and an embedded nul sort as
// Qt's comparison ignoring case sorts them, and the first of two forms that differ only in case is kept, whether it
// was added or offered.
TEST(DescriptionOrder, TheListSortsAsQtComparesWhereverTheTextsDiffer) {
  // The first five entries are the ASCII letters that most characters are drawn from. The rest
  // bring in punctuation, digits, a nul and characters beyond ASCII.
  const char16_t kAlphabet[] = {u'a', u'A', u'b',  u'Z',      u'z',      u' ',      u'1',      u'9',
                                u'[', u'_', u'\0', u'\u00E9', u'\u00C9', u'\u00DF', u'\u212A', u'k'};
  std::mt19937 random(88);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same texts each run
  // Lengths from 0 to 12 give empty texts and texts on both sides of the eight-character limit.
  std::uniform_int_distribution<int> length(0, 12);
  std::uniform_int_distribution<std::size_t> character(0, std::size(kAlphabet) - 1);
  std::uniform_int_distribution<int> rare(0, 9);
  QStringList texts;
  for (int text = 0; text < 4000; ++text) {
    QString made;
    for (int at = length(random); at > 0; --at) {
      // Mostly ASCII letters, so that many texts share their first eight characters.
      made += QChar(rare(random) == 0 ? kAlphabet[character(random)] : kAlphabet[character(random) % 5]);
    }
    texts.append(made);
  }
  struct QtOrder {
    bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
  };
  // A set keeps the element it has when an equal one is inserted, so it holds the first spelling
  // offered, as the list must.
  std::set<QString, QtOrder> expected;
  CDescriptionDatabase list;
  for (qsizetype index = 0; index < texts.size(); ++index) {
    const QString& text = texts[index];
    // The insertion runs for offered texts too, so the set stays in step with the list. An empty
    // text is skipped and never counts as new.
    const bool isNew = !text.isEmpty() && expected.insert(text).second;
    // Most are offered, as a job's points offer theirs, and sorted in at the next addition or read.
    if (index % 4 != 0) {
      list.Offer(text);
    } else {
      EXPECT_EQ(static_cast<bool>(list.AddDescription(text)), isNew) << text.toStdString();
    }
  }
  QStringList listed;
  for (const QString& text : list.Descriptions()) listed.append(text);
  // Compares the exact strings, so order and spelling both have to match.
  EXPECT_EQ(listed, QStringList(expected.begin(), expected.end()));
  for (const QString& text : texts) {
    // The added letter makes a text that is often not in the list, so the search has to give the
    // next one in order. Behind the last entry the position is false and is not read.
    const auto found = expected.lower_bound(text + u'a');
    const CDescriptionDatabase::Position at = list.Find(text + u'a', /*exact=*/false);
    ASSERT_EQ(static_cast<bool>(at), found != expected.end());
    if (at) EXPECT_EQ(CDescriptionDatabase::GetAt(at), *found);
  }
}

TEST_F(JobDatabases, ReadDescriptionFiles) {
  // The blank line gives no entry, and the line ends are not part of the descriptions.
  ASSERT_TRUE(job.LoadDescriptionList(test::WriteFile("list.txt", "Wall\r\n\r\nFence post\r\nGate")));
  EXPECT_EQ(Descriptions(), "Fence post|Gate|Wall");

  // A code ends at the first space or tab and the rest of the line is its text. X has no text and
  // is not known afterwards, and the second EP does not replace the first.
  ASSERT_TRUE(
      job.LoadCodedDescriptions(test::WriteFile("codes.txt", "EP Edge of pavement\n12\tIron pin\nX\nEP Other\n")));
  // Spaces around the code asked for are ignored, but case matters: ep gives the fallback text.
  const std::pair<QString, QString> cases[] = {
      {" EP ", "Edge of pavement"}, {"12", "Iron pin"}, {"ep", "?"}, {"X", "?"}};
  for (const auto& [code, expected] : cases) {
    EXPECT_EQ(job.GetDescriptionDatabase().LookupCodedDescription(code, "?"), expected);
  }

  // Files of other editors: each letter as its file holds it, in the code page, in UTF-8 with its mark or without.
  const std::pair<QByteArray, QString> lists[] = {
      {"Caf\xE9\r\nStra\xDF"
       "e\r\n",
       "Café|Straße"},
      {"\xEF\xBB\xBF\xC3\x89glise\r\nStra\xC3\x9F"
       "e\r\n",
       "Straße|Église"},
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA\n",
       "Łódź"},
  };
  for (const auto& [bytes, expected] : lists) {
    // The job has no points, so rebuilding empties the list, and each file is checked without the
    // entries of the one before.
    job.RebuildDescriptionDatabase();
    ASSERT_TRUE(job.LoadDescriptionList(test::WriteFile("letters.txt", bytes)));
    EXPECT_EQ(Descriptions(), expected) << bytes.toStdString();
  }
  // The literal is split because a hex escape takes in every hex digit that follows: the c after
  // \x9B would otherwise become part of the escape.
  ASSERT_TRUE(job.LoadCodedDescriptions(test::WriteFile("coded.txt",
                                                        "\xEF\xBB\xBFKS\tKo\xC5\x9B"
                                                        "ci\xC3\xB3\xC5\x82\n")));
  EXPECT_EQ(job.GetDescriptionDatabase().LookupCodedDescription("KS", "?"), "Kościół");

  test::Surveyor surveyor;
  EXPECT_FALSE(job.LoadDescriptionList(""));
  // The message appears during the call below, so it has to be announced first.
  surveyor.ExpectMessage("missing.txt");
  EXPECT_FALSE(job.LoadCodedDescriptions("/nowhere/missing.txt"));
}

}  // namespace
}  // namespace corvane
