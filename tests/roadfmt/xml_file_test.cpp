#include "roadfmt/xml_file.h"

#include "support/test_kit.h"

namespace roadfmt {
namespace {

/// A document of that many points, each a line of its own after the first two lines.
QByteArray PointsDocument(int points) {
  QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Points>\n";
  for (int point = 1; point <= points; ++point)
    text += "<Point><Name>P" + QByteArray::number(point) + "</Name></Point>\n";
  return text + "</Points>\n";
}

// A small file is read into the heap, a large one into a buffer of its own: either is parsed where it lies, and either,
// cut short, is refused with the line where the parse stopped as the file has it.
TEST(XmlFile, ReadsSmallAndLargeFilesAndTellsTheLineOfACut) {
  for (const int points : {10, 200'000}) {
    SCOPED_TRACE(points);
    const QByteArray whole = PointsDocument(points);
    XmlFile file;
    ASSERT_TRUE(file.Load(test::WriteFile("points.xml", whole))) << file.GetError().reason.toStdString();
    const pugi::xml_node last = file.FindElement("Points").last_child();
    EXPECT_STREQ(last.child("Name").text().get(), ("P" + QByteArray::number(points)).constData());

    const QByteArray cut = whole.first(whole.lastIndexOf("<Point>") + 9);
    EXPECT_FALSE(file.Load(test::WriteFile("cut.xml", cut)));
    EXPECT_EQ(file.GetError().line, points + 2);
    EXPECT_FALSE(file.HasChildNode());
  }
  XmlFile none;
  EXPECT_FALSE(none.Load(test::WriteFile("empty.xml", "")));
}

}  // namespace
}  // namespace roadfmt
