#include <QStringEncoder>

#include "framework/ui/controls/combo_box.h"
#include "support/rtk/test_receiver.h"

namespace rtk::test {
namespace {

/// The test receiver's model 1 is "T1", its brand "Test".
constexpr char kAntennaFile[] = R"([AntennaGroup]
Group1=Test
Group2=T1

[Test]
Ant1=Brand Dish
Ant2=manual

[T1]
Ant1=Model Dish,default=1
Ant2=Manual

[Model Dish]
CharCode=E
Type=7
MeasMethod0=0,0.25,0,"Bottom of antenna mount"
MeasMethod1=0.1,0.05,0,"Slant measure mark"

[Brand Dish]
CharCode=E
Type=8
MeasMethod0=0,0.1,0,"Bottom of antenna mount"
)";

struct AntennaLists : ReceiverLibraryTest {
  AntennaLists() {
    ::test::WriteFile("Antenna.ini", kAntennaFile);
    Restart();
  }

  static QStringList Entries(const framework::CCustomComboBox& box) {
    QStringList entries;
    for (int index = 0; index < box.GetCount(); ++index) entries << box.GetLBText(index);
    return entries;
  }
};

TEST_F(AntennaLists, AReceiverOffersItsModelsAntennasElseItsBrandsElseTheManualOne) {
  TestReceiver receiver("A");
  framework::CCustomComboBox box;
  box.AddString("left over");

  receiver.SetModel(1);
  rtkLoadAntennaList(&receiver, &box);
  EXPECT_EQ(Entries(box), (QStringList{"Model Dish", "Manual"}));
  receiver.SetModel(2);
  rtkLoadAntennaList(&receiver, &box);
  EXPECT_EQ(Entries(box), (QStringList{"Brand Dish", "manual"})) << "no group for T2";

  ReceiverLibrary().AntennaFile().DeleteSection("Test");
  EXPECT_EQ(receiver.GetAntennaList(), QStringList{"Manual"});
  rtkLoadAntennaList(nullptr, &box);
  rtkLoadAntennaList(&receiver, nullptr);
}

TEST_F(AntennaLists, TheDefaultAntennaIsTheFirstOfTheListAtItsFirstMark) {
  TestReceiver receiver("A");
  receiver.SetModel(1);
  receiver.SetSerialNumber("S-1");
  const CAntenna antenna = receiver.GetDefaultAntennaParameters();
  EXPECT_EQ(antenna.m_name, "Model Dish");
  EXPECT_EQ(antenna.m_brand, "S-1");
  EXPECT_EQ(antenna.m_measureToIndex, 0);
  EXPECT_EQ(antenna.m_measuredHeight, 0.0);
  EXPECT_EQ(antenna.m_verticalOffset, 0.25);
  EXPECT_EQ(antenna.m_typeIndex, 7);
}

TEST_F(AntennaLists, AnUnknownAntennaBecomesTheManualOne) {
  TestReceiver receiver("A");
  CAntenna antenna;
  antenna.m_name = "Brand Dish";
  antenna.m_measuredHeight = 1.7;
  ASSERT_EQ(rtkCheckAndCorrectAntennaIndices(&receiver, antenna), rtkReceiverError::Ok);
  EXPECT_EQ(antenna.m_name, "Brand Dish") << "known antennas stay";

  antenna.m_name = "Lost Dish";
  antenna.m_measureToIndex = 1;
  ASSERT_EQ(rtkCheckAndCorrectAntennaIndices(&receiver, antenna), rtkReceiverError::Ok);
  EXPECT_EQ(antenna.m_name, "Manual");
  EXPECT_EQ(antenna.m_measureToName, "Slant measure mark");
  EXPECT_EQ(antenna.m_measuredHeight, 1.7);
  EXPECT_EQ(rtkCheckAndCorrectAntennaIndices(nullptr, antenna), rtkReceiverError::NoReceiver);
}

TEST_F(AntennaLists, TheMarksCarryTheirMeasureToIndex) {
  framework::CCustomComboBox box;
  CAntenna antenna;
  antenna.m_name = "Model Dish";
  antenna.m_measureToIndex = 1;
  rtkLoadMeasureToList(&box, antenna, true);
  ASSERT_EQ(box.GetCount(), 3);
  EXPECT_EQ(box.GetItemData(0).As<int>(), CAntenna::kPhaseCentre);
  EXPECT_EQ(box.GetLBText(1), "Bottom of antenna mount");
  EXPECT_EQ(box.GetItemData(2).As<int>(), 1);

  rtkLoadMeasureToList(&box, antenna, false);
  EXPECT_EQ(Entries(box), (QStringList{"Bottom of antenna mount", "Slant measure mark"}));
  EXPECT_EQ(box.GetItemData(0).As<int>(), 0);
  EXPECT_EQ(antenna.m_measureToIndex, 1);

  antenna.m_name = "Lost Dish";
  rtkLoadMeasureToList(&box, antenna, true);
  EXPECT_EQ(Entries(box), (QStringList{PhaseCentreMarkName(), "Bottom of mount", "Slant measure mark"}));
  EXPECT_EQ(antenna.m_name, "Manual");
  EXPECT_EQ(antenna.m_measureToIndex, 0);
}

TEST_F(AntennaLists, TheFileListsBrandsAndGroupsButNeverTheManualAntenna) {
  framework::CCustomComboBox box;
  rtkLoadAntennaIniBrandList(&box);
  EXPECT_EQ(Entries(box), QStringList{"Unknown"});
  rtkLoadAntennaIniAntennaList("t1", &box);
  EXPECT_EQ(Entries(box), QStringList{"Model Dish"});
  rtkLoadAntennaIniAntennaList("Test", &box);
  EXPECT_EQ(Entries(box), QStringList{"Brand Dish"}) << "nor in another case";
  rtkLoadAntennaIniAntennaList("No such group", &box);
  EXPECT_EQ(box.GetCount(), 0);
}

TEST_F(AntennaLists, AnAntennaWhoseOffsetsOrTypeAreNoNumbersIsNotTakenFromTheFile) {
  struct Case {
    const char* section;
    double verticalOffset;  ///< Of the first mark, as the file means it; unset where the antenna cannot be read.
    double phaseCentreOffset = kUnset;
  };
  const Case cases[] = {
      // A decimal comma parts a number into two fields, and an unquoted name loses its first and last letters.
      {R"(MeasMethod0=0,0,085,0,"Bottom of antenna mount")", kUnset},
      {R"(MeasMethod0=0,0.085,0,Bottom of antenna mount)", kUnset},
      {R"(MeasMethod0=0,0.085m,0,"Bottom of antenna mount")", kUnset},
      {"MeasMethod0=0,0.085,0", kUnset},
      {"PctOffset=0,065\nMeasMethod0=0,0.085,0,\"Bottom of antenna mount\"", kUnset},
      {"IniOffset=abc\nMeasMethod0=0,0.085,0,\"Bottom of antenna mount\"", kUnset},
      {"Type=7a\nMeasMethod0=0,0.085,0,\"Bottom of antenna mount\"", kUnset},
      // As the file's own writers and editors give them.
      {R"(MeasMethod0=0, 0.085 ,0,"Bottom of antenna mount")", 0.085},
      {R"(MeasMethod0=0,0.085,0,"Bottom of mount, notch")", 0.085},
      {"PctOffset=\nMeasMethod0=0,0.085,0,\"Bottom of antenna mount\"", 0.085},
      {"PctOffset=0.065\nMeasMethod0=0,1e-1,0,\"Bottom of antenna mount\"", 0.1, 0.065},
      // No mark lies farther from an antenna's reference than the antenna height dialog lets the surveyor key.
      {R"(MeasMethod0=0,1e308,0,"Bottom of antenna mount")", kUnset},
      {R"(MeasMethod0=0,-100,0,"Bottom of antenna mount")", kUnset},
      {R"(MeasMethod0=1e308,0.085,0,"Slant measure mark")", kUnset},
      {"PctOffset=1e308\nMeasMethod0=0,0.085,0,\"Bottom of antenna mount\"", kUnset},
      {"IniOffset=-1e300\nMeasMethod0=0,0.085,0,\"Bottom of antenna mount\"", kUnset},
      {R"(MeasMethod0=0,-0.035,1e300,"Top of notch")", -0.035},
  };
  for (const Case& each : cases) {
    QString section = each.section;
    if (!section.contains("Type=")) section.prepend("Type=7\n");
    ::test::WriteFile(
        "Antenna.ini",
        "[AntennaGroup]\nGroup1=T1\n\n[T1]\nAnt1=Model Dish\n\n[Model Dish]\nCharCode=E\n" + section.toUtf8() + "\n");
    Restart();
    TestReceiver receiver("A");
    receiver.SetModel(1);
    const CAntenna antenna = receiver.GetDefaultAntennaParameters();
    if (!IsSet(each.verticalOffset)) {
      // What cannot be read is the manual antenna, whose offset the surveyor keys, and not one of 0 m.
      EXPECT_EQ(antenna.m_name, "Manual") << each.section;
      continue;
    }
    EXPECT_EQ(antenna.m_name, "Model Dish") << each.section;
    EXPECT_DOUBLE_EQ(antenna.m_verticalOffset, each.verticalOffset) << each.section;
    EXPECT_EQ(antenna.m_phaseCentreOffset, each.phaseCentreOffset) << each.section;
  }
}

TEST_F(AntennaLists, AFileSavedWithAByteOrderMarkWindowsLineEndsOrInUtf16KeepsItsSections) {
  // Saved as "Unicode", with its byte-order mark or without, or with lines ended by a carriage return alone, the file
  // gave no section, and opening put the defaults in place of all it held.
  const QString windowsText = QString::fromLatin1(QByteArray(kAntennaFile).replace("\n", "\r\n"));
  const auto utf16 = [&windowsText](QStringConverter::Encoding encoding, QStringEncoder::Flags flags) {
    return QByteArray(QStringEncoder(encoding, flags).encode(windowsText));
  };
  for (const QByteArray& text :
       {"\xEF\xBB\xBF" + QByteArray(kAntennaFile), QByteArray(kAntennaFile).replace("\n", "\r\n"),
        utf16(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom),
        utf16(QStringConverter::Utf16LE, QStringEncoder::Flag::Default),
        utf16(QStringConverter::Utf16BE, QStringEncoder::Flag::Default),
        QByteArray(kAntennaFile).replace("\n", "\r")}) {
    SCOPED_TRACE(text.left(4).toHex().toStdString());
    ::test::WriteFile("Antenna.ini", text);
    Restart();
    TestReceiver receiver("A");
    receiver.SetModel(1);
    EXPECT_EQ(receiver.GetAntennaList(), (QStringList{"Model Dish", "Manual"}));
    // Opening adds what is missing and saves: the groups must still be the file's.
    Restart();
    EXPECT_EQ(ReceiverLibrary().AntennaFile().GetString("AntennaGroup", "Group2"), "T1");
  }
}

// Saved as UTF-8 with its mark, as an editor saves a name with a letter beyond A to Z, the file was read in the code
// page: "Köln Dish" was listed as "KÃ¶ln Dish", and opening wrote it back so, without the mark.
TEST_F(AntennaLists, AFileSavedAsUtf8WithItsMarkKeepsItsLetters) {
  const QString koeln = QStringLiteral("K\u00F6ln Dish");
  ::test::WriteFile("Antenna.ini", "\xEF\xBB\xBF" + QString(kAntennaFile).replace("Model Dish", koeln).toUtf8());
  Restart();
  TestReceiver receiver("A");
  receiver.SetModel(1);
  EXPECT_EQ(receiver.GetAntennaList(), (QStringList{koeln, "Manual"}));
  // Opening adds what is missing and saves.
  Restart();
  const QByteArray saved = ::test::ReadFile("Antenna.ini");
  EXPECT_TRUE(saved.startsWith("\xEF\xBB\xBF[AntennaGroup]")) << saved.left(20).toHex().toStdString();
  EXPECT_TRUE(saved.contains("[" + koeln.toUtf8() + "]"));
  EXPECT_TRUE(saved.contains("[Manual]")) << "the defaults were added";
}

// The antenna file as a surveyor may edit it: a blank line inside a section, a remark, no blank line before a header.
// Opening adds the default antennas and saves, and the entries after the blank line were gone from the list and then
// from the file, and the group headed without a blank line became part of the groups above.
TEST_F(AntennaLists, AHandEditedFileKeepsEveryEntryWhenTheDefaultsAreAdded) {
  ::test::WriteFile("Antenna.ini",
                    "; crew antennas\n[AntennaGroup]\nGroup1=Test\n\nGroup2=T1\n[T1]\nAnt1=Model Dish\n\n"
                    "; the old rover's\nAnt2=Brand Dish\n\n[Model Dish]\nCharCode=E\nType=7\n\n"
                    "MeasMethod0=0,0.25,0,\"Bottom of antenna mount\"\n[Brand Dish]\nCharCode=E\nType=8\n"
                    "MeasMethod0=0,0.1,0,\"Bottom of antenna mount\"\n");
  Restart();
  TestReceiver receiver("A");
  receiver.SetModel(1);
  EXPECT_EQ(receiver.GetAntennaList(), (QStringList{"Model Dish", "Brand Dish"}));
  EXPECT_DOUBLE_EQ(receiver.GetDefaultAntennaParameters().m_verticalOffset, 0.25);

  const QByteArray saved = ::test::ReadFile("Antenna.ini");
  for (const char* line : {"; crew antennas\r\n[AntennaGroup]\r\nGroup1=Test\r\nGroup2=T1\r\n",
                           "[T1]\r\nAnt1=Model Dish\r\n; the old rover's\r\nAnt2=Brand Dish\r\n",
                           "Type=7\r\nMeasMethod0=0,0.25,0,\"Bottom of antenna mount\"\r\n", "[Brand Dish]\r\n"}) {
    EXPECT_TRUE(saved.contains(line)) << line << "\n" << saved.toStdString();
  }
  EXPECT_TRUE(saved.contains("[Manual]")) << "the defaults were added";
}

// A header with a blank after it was no header: the lines under it were read into the antenna above, so that Model
// Dish took Brand Dish's mark 10 cm up, and saving wrote them there, in place of its own. A group headed a second time
// lost the antennas of the first, and a header with a remark after it gave its lines to the antenna above. Each
// antenna keeps its own marks, and the file keeps every line.
TEST_F(AntennaLists, EachAntennaKeepsItsMarksWhateverItsHeaderHoldsBesideItsName) {
  struct Case {
    const char* edit;
    QString from;
    QString to;
    QStringList antennas;
    bool brandDishRead;
  };
  const std::vector<Case> cases = {
      {"a blank after the header", "[Brand Dish]\n", "[Brand Dish] \n", {"Model Dish", "Manual"}, true},
      {"a tab after the header, blanks before it",
       "[Brand Dish]\n",
       "  [Brand Dish]\t\n",
       {"Model Dish", "Manual"},
       true},
      {"a remark after the header",
       "[Brand Dish]\n",
       "[Brand Dish] ; the old rover's\n",
       {"Model Dish", "Manual"},
       false},
      {"the group headed again",
       "[Model Dish]\n",
       "[T1]\nAnt3=Brand Dish\n\n[Model Dish]\n",
       {"Model Dish", "Manual", "Brand Dish"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    const QByteArray edited = QString(kAntennaFile).replace(c.from, c.to).toUtf8();
    ::test::WriteFile("Antenna.ini", edited);
    Restart();
    TestReceiver receiver("A");
    receiver.SetModel(1);
    EXPECT_EQ(receiver.GetAntennaList(), c.antennas);
    EXPECT_DOUBLE_EQ(receiver.GetDefaultAntennaParameters().m_verticalOffset, 0.25);
    const auto brandDish = ReceiverLibrary().AntennaFile().ReadAntenna("Brand Dish");
    EXPECT_EQ(brandDish.has_value(), c.brandDishRead);
    if (brandDish) EXPECT_DOUBLE_EQ(brandDish->m_marks.at(1).m_verticalOffset, 0.1);

    // Saved with the defaults added, and read again: the file's own lines are all there.
    Restart();
    const QByteArray saved = ::test::ReadFile("Antenna.ini");
    for (const QByteArray& line : edited.split('\n')) {
      if (!line.trimmed().startsWith('[')) EXPECT_TRUE(saved.contains(line)) << line.toStdString();
    }
    EXPECT_DOUBLE_EQ(receiver.GetDefaultAntennaParameters().m_verticalOffset, 0.25);
  }
}

}  // namespace
}  // namespace rtk::test
