/*
 * Drives CVARNUDoc as an outside client would, first by calling its members directly and then
 * through Invoke with a member id and a vector of tDispatchValue arguments. Most tests start from
 * ClientDocument, which saves a small database to a file and loads it again. Members report by
 * tAutomationResult, and Invoke adds its own status for calls that do not fit a member. The
 * registry, the application manager and the selection wizard are shared by the whole program, so
 * tests prepare them before the call that depends on them.
 */
#include <QFile>
#include <QScopeGuard>

#include "components/database/csib.h"
#include "components/database/database.h"
#include "cscore/document/app_manager.h"
#include "cscore/document/dispatch.h"
#include "cscore/document/document.h"
#include "cscore/document/selection_wizard.h"
#include "cscore/entries/database_entries.h"
#include "cscore/records/csib_builder.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/records_kit.h"
#include "platform/system/messages.h"
#include "platform/system/registry.h"
#include "support/test_kit.h"

namespace cscore {
namespace {

/// A document that a client has loaded: the small database, whose zone has a constant separation, with a hidden
/// site, and the program's WGS 84 method in memory.
struct ClientDocument {
  CVARNUDoc document;
  SmallDatabase small;
  QString path;

  // Uses EXPECT throughout, since the ASSERT macros return from the function and cannot be used in
  // a constructor.
  ClientDocument() {
    small.zone->SetGeoidSeparation(5);
    auto* site = small.Add(std::make_unique<tZoneBasedSiteRecord>());
    site->SetName("Quarry");
    site->SetExportName("Quarry");
    site->SetZone(small.zone);
    site->SetHidden(true);
    auto outside = std::make_shared<components::Database>();
    EXPECT_FALSE(Failed(small.database.ExportTo(*outside)));
    path = test::WriteFile("client.zcf", {});
    EXPECT_FALSE(Failed(components::WorkAreaDatabase().SaveFile(path, *outside)));
    EXPECT_EQ(document.LoadFile(path), tAutomationResult::Ok);
    // Added after loading, so the record exists only in the document's database and not in the
    // file. The lists must be built after this, or the names handed to clients would miss it.
    document.GetDatabase()->AddRecord(
        std::make_unique<tNoDatumConversionRecord>(tDatumIdentity{SystemIdentity("WGS 1984", 1)}));
    document.BuildRecordLists();
  }

  QString ZoneKey() const { return QString::fromLatin1(small.zone->GetKey()); }
};

TEST(AutomationTest, LoadGeodeticSystemFindsTheSystemOrTheNoTransformationDatum) {
  ClientDocument client;
  QByteArray block;
  EXPECT_EQ(client.document.LoadGeodeticSystem(client.path, client.ZoneKey(), 0, block), tAutomationResult::Ok);
  EXPECT_FALSE(block.isEmpty());
  // An empty key selects the datum without a transformation, which the document holds only because
  // ClientDocument added it.
  EXPECT_EQ(client.document.LoadGeodeticSystem(client.path, "", 0, block), tAutomationResult::Ok);
  EXPECT_FALSE(block.isEmpty());

  // Bad keys are told apart: "$1 0" gives OutOfMemory, while a key in the usual form that no
  // record has gives NotFound. The block filled by the earlier calls is emptied on failure.
  EXPECT_EQ(client.document.LoadGeodeticSystem(client.path, "$1 0", 0, block), tAutomationResult::OutOfMemory);
  EXPECT_EQ(client.document.LoadGeodeticSystem(client.path, "0061100000099", 0, block), tAutomationResult::NotFound);
  EXPECT_TRUE(block.isEmpty());
  EXPECT_EQ(client.document.LoadGeodeticSystem(QString(), "", 0, block), tAutomationResult::InvalidArgument);
}

TEST(AutomationTest, AUnitsWordWithReservedBitsOrUnitsAbove12IsRefused) {
  ClientDocument client;
  QByteArray block;
  // The first two words set bits 2 and 21, which are reserved. The others carry 13 in the top four
  // bits, the horizontal unit, and in the four bits below, the vertical unit; 12 is the highest
  // allowed.
  for (const std::uint32_t word : {0x4u, 0x200000u, 0xD0000001u, 0x0D000001u}) {
    EXPECT_EQ(client.document.LoadGeodeticSystem(client.path, client.ZoneKey(), static_cast<std::int32_t>(word), block),
              tAutomationResult::InvalidArgument)
        << word;
  }
  // Adds up to 0x11400003: unit 1 in both places, bit 22 and the two lowest bits, none of which is
  // reserved.
  const std::uint32_t feetAboveEllipsoid = 0x10000000u | 0x01000000u | (1u << 22) | 0x3u;
  EXPECT_EQ(client.document.LoadGeodeticSystem(client.path, client.ZoneKey(),
                                               static_cast<std::int32_t>(feetAboveEllipsoid), block),
            tAutomationResult::Ok);
}

TEST(AutomationTest, ClientsAreNotToldOfHiddenRecordsButCanAskForThemByName) {
  ClientDocument client;
  // The only site is hidden, so there is no list at all, which differs from an empty list.
  EXPECT_FALSE(client.document.GetSiteNames());
  ASSERT_TRUE(client.document.GetIDispatchForSite("Quarry"));
  // Names are compared with their case.
  EXPECT_FALSE(client.document.GetIDispatchForSite("quarry"));
  EXPECT_EQ(client.document.GetZoneGroupNames(), QStringList{"Group"});
  EXPECT_EQ(client.document.GetDatumNames(), (QStringList{"Old datum", "WGS 1984"}));
  EXPECT_EQ(client.document.GetIDispatchForZoneGroup("Group")->GetName(), "Group");
}

TEST(AutomationTest, GeoidGridsAreNamedOnlyWhenTheirFileIsInTheResourceDirectory) {
  // The readme only serves to create the directory and learn its path.
  const QString directory = QFileInfo(test::WriteFile("geodata/readme.txt", "")).path();
  ASSERT_TRUE(platform::Registry::User().Set(kShareSettingsKey, "CurrentGeoDataDirectory", directory));
  // Must come after the registry entry, because the resource directory is taken over here.
  ASSERT_TRUE(GetAppManager().Initialise());
  ClientDocument client;
  EXPECT_FALSE(client.document.GetGeoidNames());
  // The file appears after the document was loaded and is still noticed, so its presence is looked
  // up when the names are asked for.
  test::WriteFile("geodata/geoid.ggf", "grid");
  EXPECT_EQ(client.document.GetGeoidNames(), QStringList{"Geoid"});
  EXPECT_EQ(client.document.ResourceDirectory(), directory);
}

TEST(AutomationTest, DatumsAreHandedOutAsCopiesOfTheMethodOfTheirType) {
  ClientDocument client;
  // The record comes back as a general pointer; the cast shows that it is a datum record and gives
  // access to the method.
  const auto datum = std::dynamic_pointer_cast<CVARNUDatumRecord>(client.document.GetIDispatchForDatum("Old datum"));
  ASSERT_TRUE(datum);
  EXPECT_EQ(datum->GetMethod(), tDatumMethodCode::Molodensky);
  EXPECT_EQ(datum->GetName(), "Old datum");
  EXPECT_EQ(datum->GetKey(), QString::fromLatin1(client.small.datum->GetKey()));
  // A method that uses no grid answers with an empty file name.
  EXPECT_EQ(datum->GetLatitudeGridFileName(), "");

  // The type number has to fit the datum's method as well as the name: 1 finds the Molodensky
  // datum and 4 finds nothing, while 7 belongs to the method without transformation.
  EXPECT_TRUE(client.document.GetIDispatchForDatumType("Old datum", 1));
  EXPECT_FALSE(client.document.GetIDispatchForDatumType("Old datum", 4));
  const auto none =
      std::dynamic_pointer_cast<CVARNUDatumRecord>(client.document.GetIDispatchForDatumType("WGS 1984", 7));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->GetMethod(), tDatumMethodCode::None);
  EXPECT_FALSE(client.document.GetIDispatchForDatum("Nowhere"));
}

TEST(AutomationTest, SelectionFlagsAndUnitsAreCheckedAndTheUnitsHoldWithoutBeingStored) {
  EXPECT_EQ(CVARNUDoc::CheckSelectionFlags(0), tAutomationResult::Ok);
  // Bit 11 is not allowed, and the two unit fields stop at 12 as in the units word. In the
  // accepted 0xC7000088 they hold 12 and 7, the highest horizontal unit among them.
  EXPECT_EQ(CVARNUDoc::CheckSelectionFlags(0x800), tAutomationResult::InvalidArgument);
  EXPECT_EQ(CVARNUDoc::CheckSelectionFlags(static_cast<std::int32_t>(0xD0000000u)), tAutomationResult::InvalidArgument);
  EXPECT_EQ(CVARNUDoc::CheckSelectionFlags(0x0D000000), tAutomationResult::InvalidArgument);
  EXPECT_EQ(CVARNUDoc::CheckSelectionFlags(static_cast<std::int32_t>(0xC7000088u)), tAutomationResult::Ok);

  // With the key present a storing call would succeed, so the missing value at the end shows that
  // the units were applied without being stored.
  ASSERT_TRUE(platform::Registry::User().CreateKey(kManagerSettingsKey));
  ASSERT_TRUE(GetAppManager().Initialise());
  EXPECT_EQ(CVARNUDoc::ApplyUnitsArgument(13), tAutomationResult::InvalidArgument);
  // Feet, US survey feet, grads, decimal minutes and decimal degrees.
  ASSERT_EQ(CVARNUDoc::ApplyUnitsArgument(0x21030701), tAutomationResult::Ok);
  // Read from the low end, 0x21030701 holds 01 for distance, 07 for height and 03 for angles; the
  // next four bits, 1, are the angle style and the top four, 2, the latitude and longitude style.
  CVARNUAppManager& settings = GetAppManager();
  EXPECT_EQ(settings.GetDistanceUnitLabel(), "(ft)");
  EXPECT_EQ(settings.GetHeightUnitLabel(), "(US ft)");
  EXPECT_EQ(settings.GetAngleUnitLabel(), "(grad)");
  EXPECT_EQ(settings.GetAngleConverter().m_DmsStyle, 1);
  EXPECT_EQ(settings.GetLatitudeConverter().m_DmsStyle, 2);
  EXPECT_FALSE(platform::Registry::User().GetNumber(kManagerSettingsKey, "Distance Units"));
}

TEST(AutomationTest, TheBlockVersionIsTakenAsGivenOrAsTheComponentsNewest) {
  CVARNUDoc document;
  EXPECT_EQ(document.GetCSIBVersion(), 1.1);
  ASSERT_EQ(document.SetCSIBVersion(1.2), tAutomationResult::Ok);
  EXPECT_EQ(document.GetCSIBVersion(), 1.2);
  // A negative number asks for the newest version. The expected value is taken from the component
  // itself, so the test need not change when a newer version arrives.
  ASSERT_EQ(document.SetCSIBVersion(-1.0), tAutomationResult::Ok);
  components::CSIB newest;
  newest.SetVersion(components::CSIB::kNewestVersion);
  EXPECT_EQ(document.GetCSIBVersion(), newest.GetVersion());
}

TEST(AutomationTest, ExportFilesNeedSystemsThatTheDatabaseHas) {
  ClientDocument client;
  const QString file = test::WriteFile("export/out.zcx", {});
  // An empty list is refused as an argument, before any question of what the database has; a key
  // it lacks gives NotFound.
  EXPECT_EQ(client.document.CreateZCXFile(file, {}), tAutomationResult::InvalidArgument);
  EXPECT_EQ(client.document.CreateZCXFile(file, {"0061100000099"}), tAutomationResult::NotFound);
  EXPECT_EQ(client.document.CreateZCXFile(file, {client.ZoneKey()}), tAutomationResult::Ok);
  EXPECT_EQ(client.document.CreateZCXFile(QString(), {client.ZoneKey()}), tAutomationResult::InvalidArgument);
}

TEST(AutomationTest, TheDocumentsOwnReaderRefusesBlocksOfVersion14) {
  ClientDocument client;
  // Zeros suffice, because the version alone must decide. It is a double at byte 8, and memcpy
  // writes it there without any demand on alignment.
  QByteArray block(64, '\0');
  const double version = 1.4;
  std::memcpy(block.data() + 8, &version, sizeof version);
  QString name;
  EXPECT_EQ(client.document.CreateRecord(client.path, block, 0x10, false, name), tAutomationResult::NoBlock);
}

TEST(AutomationTest, CreateRecordFindsOrAddsTheRecordsOfABlockAndSavesTheFile) {
  const QString directory = QFileInfo(test::WriteFile("geodata/readme.txt", "")).path();
  ASSERT_TRUE(platform::Registry::User().Set(kShareSettingsKey, "CurrentGeoDataDirectory", directory));
  ASSERT_TRUE(GetAppManager().Initialise());
  SmallDatabase small;
  small.zone->SetGeoidSeparation(5);
  auto outside = std::make_shared<components::Database>();
  ASSERT_FALSE(Failed(small.database.ExportTo(*outside)));
  const QString path = test::WriteFile("target.zcf", {});
  ASSERT_FALSE(Failed(components::WorkAreaDatabase().SaveFile(path, *outside)));
  // The block is built from the same records that were saved to the target file, so CreateRecord
  // can find the datum there instead of adding it.
  tCsibBuilder builder(small.zone, nullptr, nullptr, kUnset, "/tmp");
  const auto block = builder.CreateSystemBlock();
  ASSERT_TRUE(block);

  CVARNUDoc document;
  QString name;
  ASSERT_EQ(document.CreateRecord(path, *block, 0x1 | 0x2, true, name), tAutomationResult::Ok);
  // What comes back in name is the key of the datum, not its name and not the key of the zone.
  EXPECT_EQ(name, QString::fromLatin1(small.datum->GetKey()));
  // Nothing may be left unsaved in the document once the call has returned.
  EXPECT_FALSE(document.IsModified());
  EXPECT_EQ(document.GetDatumGroups().GetSize(), 1);
}

TEST(AutomationTest, ClientsCallTheMembersByTheirFixedIdsOrLookThemUpByName) {
  // Clients may hold on to these numbers, so an id must not be changed or given to another member.
  const std::vector<std::pair<const char*, int>> members{{"ResourceDirectory", 1},
                                                         {"EditFile", 2},
                                                         {"EditFileAndWait", 3},
                                                         {"LoadFile", 4},
                                                         {"SelectLoadGeodeticSystem", 5},
                                                         {"SelectGeodeticSystem", 6},
                                                         {"LoadGeodeticSystem", 7},
                                                         {"CreateRecord", 8},
                                                         {"GetSiteNames", 9},
                                                         {"GetZoneGroupNames", 10},
                                                         {"GetDatumNames", 11},
                                                         {"GetGeoidNames", 12},
                                                         {"GetIDispatchForSite", 13},
                                                         {"GetIDispatchForZoneGroup", 14},
                                                         {"GetIDispatchForDatum", 15},
                                                         {"GetIDispatchForGeoid", 16},
                                                         {"CreateZCXFile", 17},
                                                         {"SelectLoadGeodeticSystemEx", 18},
                                                         {"GetIDispatchForDatumType", 19},
                                                         {"SetCSIBVersion", 20}};
  for (const auto& [name, id] : members) {
    // Lower case is passed in on purpose: the lookup ignores case, while DispatchName gives back
    // the exact spelling.
    EXPECT_EQ(FindDispatchId(QString::fromLatin1(name).toLower()), static_cast<tDispatchId>(id)) << name;
    EXPECT_EQ(DispatchName(static_cast<tDispatchId>(id)), name);
  }
  // Only the whole name counts; one letter too many finds nothing.
  EXPECT_FALSE(FindDispatchId(u"EditFiles"));

  CVARNUDoc document;
  // 21 is the first number after the last member, and the call must end in a status instead of
  // reaching the document.
  EXPECT_EQ(Invoke(document, static_cast<tDispatchId>(21), tDispatchCall::Method, {}).m_Status,
            tDispatchReply::kMemberNotFound);
}

TEST(AutomationTest, ACallByIdReachesTheDocumentAndGivesBackWhatItFound) {
  ClientDocument client;
  // Arguments stand in the order of the member's parameters. The empty fourth one is the place for
  // the block: Invoke writes results into this vector, which is why it has to outlive the call.
  std::vector<tDispatchValue> load{client.path, client.ZoneKey(), 0, {}};
  const tDispatchReply loaded = Invoke(client.document, tDispatchId::LoadGeodeticSystem, tDispatchCall::Method, load);
  ASSERT_EQ(loaded.m_Status, 0);
  // Two answers have to be read: m_Status says whether the call reached a member, m_Result holds
  // what the member returned, with 0 for Ok.
  EXPECT_EQ(loaded.m_Result, tDispatchValue(0));
  ASSERT_TRUE(std::holds_alternative<QByteArray>(load[3]));
  QByteArray block;
  ASSERT_EQ(client.document.LoadGeodeticSystem(client.path, client.ZoneKey(), 0, block), tAutomationResult::Ok);
  EXPECT_EQ(std::get<QByteArray>(load[3]), block);

  // The old bytes show that the place is cleared when nothing is found, instead of keeping what
  // the client had put in.
  std::vector<tDispatchValue> missing{client.path, QStringLiteral("0061100000099"), 0, QByteArray("old")};
  EXPECT_EQ(Invoke(client.document, tDispatchId::LoadGeodeticSystem, tDispatchCall::Method, missing).m_Result,
            tDispatchValue(static_cast<std::int32_t>(tAutomationResult::NotFound)));
  EXPECT_EQ(missing[3], tDispatchValue()) << "a client that finds nothing gets an empty block";

  // The only site is hidden: no names, not even an empty list, but the site itself when asked for by its name.
  EXPECT_EQ(Invoke(client.document, tDispatchId::GetSiteNames, tDispatchCall::Method, {}).m_Result, tDispatchValue());
  EXPECT_EQ(Invoke(client.document, tDispatchId::GetZoneGroupNames, tDispatchCall::Method, {}).m_Result,
            tDispatchValue(QStringList{"Group"}));
  std::vector<tDispatchValue> site{QStringLiteral("Quarry")};
  const auto found = Invoke(client.document, tDispatchId::GetIDispatchForSite, tDispatchCall::Method, site).m_Result;
  ASSERT_TRUE(std::holds_alternative<CVARNURecordPtr>(found));
  EXPECT_EQ(std::get<CVARNURecordPtr>(found)->GetName(), "Quarry");

  std::vector<tDispatchValue> version{1.2};
  ASSERT_EQ(Invoke(client.document, tDispatchId::SetCSIBVersion, tDispatchCall::Method, version).m_Result,
            tDispatchValue(0));
  EXPECT_EQ(client.document.GetCSIBVersion(), 1.2);
}

TEST(AutomationTest, CallsOfTheWrongShapeAreRefusedBeforeTheDocumentRuns) {
  ClientDocument client;
  // Takes the arguments by value, so that each call has its own vector for Invoke to write into.
  const auto status = [&](tDispatchId id, tDispatchCall call, std::vector<tDispatchValue> arguments) {
    return Invoke(client.document, id, call, arguments).m_Status;
  };
  // Three different refusals: no argument where one is needed, a number where the path belongs,
  // and a method asked for as if it were a property.
  EXPECT_EQ(status(tDispatchId::LoadFile, tDispatchCall::Method, {}), tDispatchReply::kBadParameterCount);
  EXPECT_EQ(status(tDispatchId::LoadFile, tDispatchCall::Method, {7}), tDispatchReply::kTypeMismatch);
  EXPECT_EQ(status(tDispatchId::GetSiteNames, tDispatchCall::PropertyGet, {}), tDispatchReply::kMemberNotFound);

  // The resource directory is read, never written.
  std::vector<tDispatchValue> none;
  const tDispatchReply read = Invoke(client.document, tDispatchId::ResourceDirectory, tDispatchCall::PropertyGet, none);
  EXPECT_EQ(read.m_Result, tDispatchValue(client.document.ResourceDirectory()));
  std::vector<tDispatchValue> directory{QStringLiteral("/elsewhere")};
  const tDispatchReply written =
      Invoke(client.document, tDispatchId::ResourceDirectory, tDispatchCall::PropertyPut, directory);
  // Writing is answered by an exception with its own code, and not by the status for an unknown
  // member.
  EXPECT_EQ(written.m_Status, tDispatchReply::kException);
  EXPECT_EQ(written.m_ExceptionCode, tDispatchReply::kSetNotSupported);

  // A block must be an array of bytes; a first block may also be nothing at all.
  const auto invalid = tDispatchValue(static_cast<std::int32_t>(tAutomationResult::InvalidArgument));
  // The second place holds a string instead of bytes. This passes Invoke's own checks and comes
  // back as the member's result, unlike the number given to LoadFile above.
  std::vector<tDispatchValue> record{client.path, QStringLiteral("block"), 0x10, true, QString()};
  EXPECT_EQ(Invoke(client.document, tDispatchId::CreateRecord, tDispatchCall::Method, record).m_Result, invalid);
  // The 5 stands in the place of the first block, which may be empty but must not be a number.
  std::vector<tDispatchValue> select{client.path, QString(), 1, 5, 0, 0, {}};
  EXPECT_EQ(Invoke(client.document, tDispatchId::SelectLoadGeodeticSystemEx, tDispatchCall::Method, select).m_Result,
            invalid);
  // Flags with bit 11 are refused before any wizard; the key given back is null.
  std::vector<tDispatchValue> choose{client.path, QString(), 1, QString(), 0x800, 0, QStringLiteral("old"), 0};
  EXPECT_EQ(Invoke(client.document, tDispatchId::SelectGeodeticSystem, tDispatchCall::Method, choose).m_Result,
            invalid);
  EXPECT_TRUE(std::get<QString>(choose[6]).isNull());
}

/// The window of a client, which the selection calls are given.
class ClientWindow final : public platform::MessageTarget {
 public:
  // The handle lives as long as the object. Copies are ruled out because two objects would
  // otherwise close the same handle.
  ClientWindow() { OpenHandle(); }
  ~ClientWindow() override { CloseHandle(); }
  ClientWindow(const ClientWindow&) = delete;
  ClientWindow& operator=(const ClientWindow&) = delete;

  // Clients pass windows as 32-bit integers, so the handle is narrowed to that size.
  [[nodiscard]] std::int32_t Handle() const { return static_cast<std::int32_t>(GetHandle()); }

 protected:
  platform::Param WindowProc(const platform::Message&) override { return {}; }
};

TEST(AutomationTest, TheChosenKeyAndUnitsWordComeBackInTheirPlacesWhenTheClientGivesOne) {
  ClientDocument client;
  ClientWindow window;
  tSelectionChoice chosen;
  chosen.m_Key = client.ZoneKey();
  chosen.m_Units.SetHorizontalUnit(2);
  chosen.m_Units.SetVerticalUnit(1);
  // Stands in for the dialog and answers at once with the prepared choice. It refers to the local
  // variable, so it must be removed before that goes away.
  SetSelectionWizard([&](const tSelectionRequest&) { return chosen; });
  // Declared after the choice and therefore run before the choice is destroyed, even when an
  // ASSERT leaves the test early.
  const auto uninstall = qScopeGuard([] { SetSelectionWizard({}); });

  constexpr std::int32_t kUnitsPage = 0x8;
  // Horizontal unit 2 goes to the top four bits and vertical unit 1 to the next four, which with
  // the lowest bit gives 0x21000001.
  const std::uint32_t expected = 0x1u | (2u << 28) | (1u << 24);
  // Places 6 and 7 receive the chosen key and the units word. A number in place 7, even 0, means
  // that the client wants the word.
  std::vector<tDispatchValue> choose{client.path, QString(), window.Handle(), QString(), kUnitsPage, 0, QString(), 0};
  ASSERT_EQ(Invoke(client.document, tDispatchId::SelectGeodeticSystem, tDispatchCall::Method, choose).m_Result,
            tDispatchValue(0));
  EXPECT_EQ(choose[6], tDispatchValue(client.ZoneKey()));
  EXPECT_EQ(choose[7], tDispatchValue(static_cast<std::int32_t>(expected)));

  // Without a place for the units word the flags must be 0, and nothing is put there.
  std::vector<tDispatchValue> noWord{client.path, QString(), window.Handle(), QString(), 0, 0, QString(), {}};
  ASSERT_EQ(Invoke(client.document, tDispatchId::SelectGeodeticSystem, tDispatchCall::Method, noWord).m_Result,
            tDispatchValue(0));
  EXPECT_EQ(noWord[6], tDispatchValue(client.ZoneKey()));
  EXPECT_EQ(noWord[7], tDispatchValue());
  // Asking for the units page without a place for its answer is refused.
  noWord[4] = kUnitsPage;
  EXPECT_EQ(Invoke(client.document, tDispatchId::SelectGeodeticSystem, tDispatchCall::Method, noWord).m_Result,
            tDispatchValue(static_cast<std::int32_t>(tAutomationResult::InvalidArgument)));
}

TEST(AutomationTest, TheExportRaisesItsFailuresWhereTheOtherMembersReturnThem) {
  ClientDocument client;
  const QString file = test::WriteFile("export/by-id.ZCX", {});
  // Wraps the names in a fresh argument vector and returns the whole reply, since failures of this
  // member arrive in the status and the exception code, not in the result.
  const auto run = [&](tDispatchValue names) {
    std::vector<tDispatchValue> arguments{file, std::move(names)};
    return Invoke(client.document, tDispatchId::CreateZCXFile, tDispatchCall::Method, arguments);
  };
  // The first entry is a single key where a list is needed. It is reported as an invalid argument
  // in the exception, not as a type mismatch.
  const std::vector<std::pair<tDispatchValue, tAutomationResult>> failures{
      {client.ZoneKey(), tAutomationResult::InvalidArgument},
      {QStringList{}, tAutomationResult::InvalidArgument},
      {QStringList{"0061100000099"}, tAutomationResult::NotFound}};
  for (const auto& [names, code] : failures) {
    const tDispatchReply reply = run(names);
    EXPECT_EQ(reply.m_Status, tDispatchReply::kException);
    EXPECT_EQ(reply.m_ExceptionCode, static_cast<std::int32_t>(code));
  }
  const tDispatchReply written = run(QStringList{client.ZoneKey()});
  EXPECT_EQ(written.m_Status, 0);
  EXPECT_EQ(written.m_Result, tDispatchValue(0));
  // The file was created empty, so any size above 0 comes from the export.
  EXPECT_GT(QFileInfo(file).size(), 0);
}

}  // namespace
}  // namespace cscore
