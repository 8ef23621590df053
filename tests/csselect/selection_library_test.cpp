/*
 * Checks the selection library from outside: its registration in the machine's registry, its class
 * factory and the document methods that open the wizard. The registration and factory tests stand
 * alone. The method tests share a fixture with a client document and a client window; each scripts
 * the wizard's dialog first and then calls the document, which returns once the dialog has closed.
 * What the caller gets back is a system key with a units word, or a finished block.
 */
#include "csselect/ui/selection_library.h"

#include "cscore/document/selection_wizard.h"
#include "cscore/records/geoid_records.h"
#include "csselect/registration.h"
#include "csselect/ui/load_geodetic_system_sheet.h"
#include "platform/system/components.h"
#include "platform/system/registry.h"
#include "platform/ui/controls.h"
#include "selection_kit.h"
#include "support/surveyor.h"

namespace csselect {
namespace {

// Gives "(missing)" when nothing is stored, so that a failed comparison tells an absent entry from
// a wrong one.
QString Default(const QString& key) {
  return platform::Registry::Machine().GetText(ClassesKey(key), QString()).value_or("(missing)");
}

TEST(SelectionLibraryTest, RegisteringWritesTheClassAndItsProgramIdentifiersAndUnregisteringRemovesThem) {
  const QString classKey = QStringLiteral("CLSID\\") + kClassId;
  // The second pass registers over existing entries, which must succeed and leave the same values.
  for (int time = 0; time < 2; ++time) {
    EXPECT_EQ(RegisterServer(), tRegistrationResult::Ok);
    EXPECT_EQ(Default("Morwick.VARNU.2"), "Varnu Manager");
    EXPECT_EQ(Default("Morwick.VARNU.2\\CLSID"), kClassId);
    EXPECT_EQ(Default("Morwick.VARNU.2\\DefaultIcon"), LibraryPath() + ",0");
    EXPECT_EQ(Default("Morwick.VARNU\\CurVer"), "Morwick.VARNU.2");
    EXPECT_EQ(Default("Morwick.VARNU\\CLSID"), kClassId);
    EXPECT_EQ(Default(classKey + "\\ProgID"), "Morwick.VARNU.2");
    EXPECT_EQ(Default(classKey + "\\InProcServer32"), LibraryPath());
    EXPECT_EQ(Default(classKey + "\\Version"), "2.0");
    EXPECT_EQ(Default(classKey + "\\VersionIndependantProgID"), "Morwick.VARNU");
  }
  EXPECT_EQ(UnregisterServer(), tRegistrationResult::Ok);
  for (const QString& key : {classKey, QStringLiteral("Morwick.VARNU"), QStringLiteral("Morwick.VARNU.2")}) {
    EXPECT_FALSE(platform::Registry::Machine().HasKey(ClassesKey(key))) << key.toStdString();
  }
  // Removing the library's own class must leave the parent key, under which other classes are
  // registered too.
  EXPECT_TRUE(platform::Registry::Machine().HasKey(ClassesKey("CLSID")));
  // A second removal finds nothing left to remove and reports it.
  EXPECT_EQ(UnregisterServer(), tRegistrationResult::ClassError);
}

TEST(SelectionLibraryTest, TheClassFactoryServesDocumentsByClassAndProgramIdentifier) {
  std::shared_ptr<CSelectionClassFactory> factory;
  EXPECT_EQ(DllGetClassObject("{00000000-0000-0000-0000-000000000000}", factory), tClassResult::ClassNotAvailable);
  EXPECT_FALSE(factory);
  // Class identifiers are matched without regard to case, hence the lower-case spelling here.
  ASSERT_EQ(DllGetClassObject(QString::fromLatin1(kClassId).toLower(), factory), tClassResult::Ok);
  ASSERT_TRUE(factory);
  // A factory that is merely held does not keep the library loaded; living documents and server
  // locks do.
  EXPECT_TRUE(DllCanUnloadNow());
  {
    // The documents live only within this block, so the check after it shows that the last one to
    // go releases the library.
    const auto document = factory->CreateInstance();
    EXPECT_FALSE(DllCanUnloadNow());
    const auto byProgramId = platform::CreateComponent<CVARNUDoc>("Morwick.VARNU");
    ASSERT_TRUE(byProgramId);
    EXPECT_NE(byProgramId, document);
    // This document is a temporary and is gone at the end of the statement.
    EXPECT_TRUE(platform::CreateComponent<CVARNUDoc>("Morwick.VARNU.2"));
  }
  EXPECT_TRUE(DllCanUnloadNow());
  factory->LockServer(true);
  EXPECT_FALSE(DllCanUnloadNow());
  factory->LockServer(false);
  EXPECT_TRUE(DllCanUnloadNow());
  EXPECT_TRUE(HasSelectionWizard());
}

/// A client's window, which the wizard is owned by and told through when it has finished.
class ClientWindow : public platform::StaticText {
 public:
  ClientWindow() {
    Attach();
    // The message is known by its registered name, so the number need not be shared. The handler
    // captures this window, which must therefore outlive any message sent to it.
    OnMessage(platform::RegisterWindowMessage("VARNURestoreWaitCursor"), [this](Param, Param) {
      ++m_Restored;
      return Param{};
    });
  }
  // How often the message has come: the tests expect none after a choice of a key and one after a
  // block is loaded.
  int m_Restored = 0;
};

class SelectionMethodsTest : public testing::Test {
 protected:
  // The class object is fetched before a test calls the document's selection methods. The factory
  // is dropped at the end of the constructor, so those methods work without anyone holding it.
  SelectionMethodsTest() {
    std::shared_ptr<CSelectionClassFactory> factory;
    EXPECT_EQ(DllGetClassObject(kClassId, factory), tClassResult::Ok);
  }

  test::Surveyor surveyor;
  SelectionDocument client;
  ClientWindow window;
};

TEST_F(SelectionMethodsTest, SelectGeodeticSystemGivesTheKeyAndTheUnitsWordOfTheChoice) {
  QString key = "old";
  std::int32_t unitsWord = -1;
  // Three calls are refused before any dialog opens: one without an owner window, one with the
  // flag 0x800, and one that asks for units but gives no place for them.
  EXPECT_EQ(client.document.SelectGeodeticSystem(client.path, QString("Client"), WindowHandle::None, {}, 0, 0, key,
                                                 &unitsWord),
            tAutomationResult::InvalidArgument);
  // The old key is cleared even though the call was refused.
  EXPECT_TRUE(key.isNull());
  EXPECT_EQ(client.document.SelectGeodeticSystem(client.path, QString("Client"), window.GetHandle(), {}, 0x800, 0, key,
                                                 &unitsWord),
            tAutomationResult::InvalidArgument);
  EXPECT_EQ(client.document.SelectGeodeticSystem(client.path, QString("Client"), window.GetHandle(), {}, kReturnsUnits,
                                                 0, key, nullptr),
            tAutomationResult::InvalidArgument);

  // Cancelling is no error: the call gives Ok, a null key and an untouched units word, still -1.
  surveyor.Expect(cscore::DialogId{100}, [&] { surveyor.Cancel(); });
  EXPECT_EQ(client.document.SelectGeodeticSystem(client.path, QString("Client"), window.GetHandle(), {},
                                                 kReturnsUnits | kAltitudePage, 0, key, &unitsWord),
            tAutomationResult::Ok);
  EXPECT_TRUE(key.isNull());
  EXPECT_EQ(unitsWord, -1);

  const QString zoneKey = client.Key(*client.small.zone);
  // The script is registered before the call because the wizard runs within it.
  surveyor.Expect(cscore::DialogId{100}, [&] {
    surveyor.Next();                  // a zone
    surveyor.Next();                  // the zone of the group
    surveyor.Click(ControlId{2214});  // above the ellipsoid
    surveyor.Next();
    surveyor.Choose(ControlId{2160}, 7);  // US survey feet
    surveyor.Finish();
  });
  EXPECT_EQ(client.document.SelectGeodeticSystem(client.path, QString("Client"), window.GetHandle(), zoneKey,
                                                 kReturnsUnits | kAltitudePage | kAsksGeoid, 0, key, &unitsWord),
            tAutomationResult::Ok);
  EXPECT_TRUE(key.startsWith(zoneKey + "\n")) << key.toStdString();
  // The horizontal unit sits in the top four bits: 7 << 28 is 0x70000000.
  EXPECT_EQ(static_cast<std::uint32_t>(unitsWord), 0x70000000u | 0x1u | 0x2u | (1u << 22));
  EXPECT_EQ(window.m_Restored, 0);
}

TEST_F(SelectionMethodsTest, SelectLoadGeodeticSystemTellsTheWindowAndGivesTheBlockOfTheChoice) {
  QByteArray block = "old";
  surveyor.Expect(cscore::DialogId{100}, [&] {
    surveyor.Next();
    surveyor.Next();
    surveyor.Finish();
  });
  EXPECT_EQ(
      client.document.SelectLoadGeodeticSystem(client.path, QString("Client"), window.GetHandle(), {}, 0, 0, block),
      tAutomationResult::Ok);
  EXPECT_FALSE(block.isEmpty());
  EXPECT_EQ(window.m_Restored, 1);

  // The zone without its geoid grid, whose file is not there.
  const QString noGeoid = QString::fromLatin1(SharedNoGeoidRecord().GetKey());
  QByteArray expected;
  // The same block is built without the wizard, from the zone's key and the no-geoid key joined by
  // a line break, to compare the two ways.
  ASSERT_EQ(
      client.document.LoadGeodeticSystem(client.path, client.Key(*client.small.zone) + "\n" + noGeoid, 0, expected),
      tAutomationResult::Ok);
  EXPECT_EQ(block, expected);

  // The caller's block starts the wizard on its system, which the recent list now holds as well.
  surveyor.Expect(cscore::DialogId{100}, [&] { surveyor.Finish(); });
  QByteArray again;
  EXPECT_EQ(client.document.SelectLoadGeodeticSystemEx(client.path, QString("Client"), window.GetHandle(), block, 0, 0,
                                                       again),
            tAutomationResult::Ok);
  EXPECT_EQ(again, block);
}

}  // namespace
}  // namespace csselect
