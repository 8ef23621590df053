/*
 * Checks the networks manager through its own answers and through the Networks.ini it leaves
 * behind. A test that needs given contents writes the file before it first asks for the manager;
 * the others start without one. After a change the file is opened apart from the manager, which
 * shows whether the change has reached the disk or is still in memory only. Logins come from a
 * second manager, the receiver library's list of casters, so the fixture releases both between
 * tests.
 */
#include "corvane/gnss/receivers/gnss_networks_manager.h"

#include "framework/files/path_names.h"
#include "framework/settings/ini_file.h"
#include "rtk/datalink/ntrip_manager.h"
#include "rtk/rtk.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

// Each serves both as a network name for the manager and as a section name when a test looks into
// the file.
constexpr auto kServiceBase = CGnssNetworksManager::kServiceBase;
constexpr auto kServiceRover = CGnssNetworksManager::kServiceRover;

/// "Networks.ini" as it now stands on disk.
CIniFile StoredFile() {
  // Opens the file anew on each call, so call it after the change that should be on disk. The
  // expectation reports a failed open without ending the test, because a function that returns a
  // value cannot use ASSERT_TRUE.
  CIniFile file("Networks.ini");
  EXPECT_TRUE(file.Open());
  return file;
}

void WriteNetworksFile(const QByteArray& text) {
  // Call this before the test's first GetGnssNetworksManager(), so that the manager meets this
  // text when it starts.
  test::WriteFile(GetProgramFolder() + "Networks.ini", text);
}

/// A caster that the receiver library remembers, with the login it keeps for it.
void RememberCaster(const QString& address, int port, bool savePassword) {
  // The login is filled in whether or not it may be saved, so savePassword alone makes the
  // difference between two remembered casters.
  CNTRIPServiceData service;
  service.SetIPAddress(address);
  service.SetPort(port);
  service.SetServiceName("MOUNT1");
  service.SetUserName("surveyor");
  service.SetPassword("s3cret");
  service.SetPasswordRequired(true);
  service.SetSavePassword(savePassword);
  // A failed ASSERT leaves only this helper; the test that called it goes on.
  ASSERT_TRUE(GetNtripManager().StoreService(service));
}

class GnssNetworksManagerTest : public testing::Test {
 protected:
  // Both managers keep the files of the home they first met, and every test has a home of its own.
  GnssNetworksManagerTest() { ReleaseNtripManager(); }
  // This also runs when an ASSERT has ended a test body early, so the next test does not inherit
  // these managers.
  ~GnssNetworksManagerTest() override {
    ReleaseGnssNetworksManager();
    ReleaseNtripManager();
  }
};

TEST_F(GnssNetworksManagerTest, ANewFileHasItsVersionAndTheTwoServiceEntries) {
  CGnssNetworksManager& manager = GetGnssNetworksManager();
  EXPECT_EQ(manager.GetFileVersion(), 1);
  QStringList names;
  manager.GetNetworkNames(names);
  // The version section is not a network: it stands in the file but is missing from this list.
  EXPECT_EQ(names, QStringList({kServiceBase, kServiceRover}));

  CGnssNetworkData base;
  ASSERT_TRUE(manager.ReadNetwork(kServiceBase, base));
  EXPECT_EQ(base.m_setupType, rtkSetupType::NetworkBase);
  EXPECT_EQ(base.m_mode, GnssNetworkMode::ServiceBase);
  EXPECT_EQ(base.m_correctionFormat, CorrectionFormat::Unset);
  EXPECT_EQ(base.m_port, 0);
  CGnssNetworkData rover;
  ASSERT_TRUE(manager.ReadNetwork(kServiceRover, rover));
  EXPECT_EQ(rover.m_mode, GnssNetworkMode::ServiceRover);
  EXPECT_EQ(rover.m_detectedNetworkType, DetectedNetworkType::Caster);
  EXPECT_EQ(rover.m_correctionFormat, CorrectionFormat::Automatic);

  // The enums are stored as numbers, so these keys tie the file format to the enum values:
  // ServiceRover has to stay 7 or existing files would change their meaning.
  const CIniFile stored = StoredFile();
  EXPECT_EQ(stored.GetInt("Version", "FileVersion", 0), 1);
  EXPECT_TRUE(stored.GetString("Version", "Corvane"));
  EXPECT_EQ(stored.GetInt(kServiceRover, "Mode", 0), 7);
}

TEST_F(GnssNetworksManagerTest, AnOldFileIsUpgradedWithTheLoginsTheLibraryKept) {
  RememberCaster("kept.example", 2101, true);
  RememberCaster("unsaved.example", 2102, false);
  // Without a [Version] section the file counts as old. Kept matches a remembered caster whose
  // password may be saved, Unsaved matches one whose password may not, and Unknown matches none,
  // so only the first gains a login.
  WriteNetworksFile(
      "[Kept]\r\nAddress=kept.example\r\nPort=2101\r\n\r\n"
      "[Unsaved]\r\nAddress=unsaved.example\r\nPort=2102\r\n\r\n"
      "[Unknown]\r\nAddress=other.example\r\n\r\n");
  CGnssNetworksManager& manager = GetGnssNetworksManager();
  EXPECT_EQ(manager.GetFileVersion(), 1);
  // The manager reports no creator for such a file, although the upgrade writes the word "Unknown"
  // into it, as the check of the stored key below shows.
  EXPECT_TRUE(manager.GetCreatorVersion().isEmpty());

  QString user;
  QString password;
  ASSERT_TRUE(manager.GetNetworkLogin("Kept", user, password));
  EXPECT_EQ(user, "surveyor");
  EXPECT_EQ(password, "s3cret");
  EXPECT_FALSE(manager.GetNetworkLogin("Unsaved", user, password));
  EXPECT_FALSE(manager.GetNetworkLogin("Unknown", user, password));

  const CIniFile stored = StoredFile();
  EXPECT_EQ(stored.GetString("Version", "Corvane", QString()), "Unknown");
  EXPECT_EQ(stored.GetInt("Version", "FileVersion", 0), 1);
  EXPECT_NE(stored.GetString("Kept", "Password", QString()), "s3cret") << "never in the clear";
  EXPECT_TRUE(stored.SectionExists(kServiceBase));
}

TEST_F(GnssNetworksManagerTest, ReadsMissingKeysAsTheirDefaultsAndWritesEveryKey) {
  // The version is already current, so no upgrade touches [Bare], and what is read comes from the
  // two odd values and the defaults for absent keys.
  WriteNetworksFile(
      "[Version]\r\nFileVersion=1\r\nCorvane=5.1\r\n\r\n"
      "[Bare]\r\nForcePassword=7\r\nPort=21x\r\n\r\n");
  CGnssNetworksManager& manager = GetGnssNetworksManager();
  EXPECT_EQ(manager.GetCreatorVersion(), "5.1");
  CGnssNetworkData bare;
  ASSERT_TRUE(manager.ReadNetwork("Bare", bare));
  EXPECT_EQ(bare.m_setupType, rtkSetupType::NetworkRover);
  EXPECT_EQ(bare.m_correctionFormat, CorrectionFormat::QtrPlus) << "a missing format reads as 4";
  EXPECT_EQ(bare.m_detectedNetworkType, DetectedNetworkType::NotDetected);
  EXPECT_EQ(bare.m_port, 21) << "the leading number";
  EXPECT_TRUE(bare.m_forcePassword);
  // An absent key and a new record differ on purpose here: the first gives QtrPlus, the second
  // Automatic. Making the two defaults one would change how files without the key are read.
  EXPECT_EQ(CGnssNetworkData().m_correctionFormat, CorrectionFormat::Automatic) << "a new record";

  // Writing back normalises what was read: ForcePassword=7 was taken as true and goes out as 1,
  // and keys that were absent are now written out.
  ASSERT_TRUE(manager.WriteNetwork("Bare", bare));
  CGnssNetworkData missing;
  // A marker value: a failed read has to leave the caller's record as it was.
  missing.m_address = "untouched";
  EXPECT_FALSE(manager.ReadNetwork("bare", missing)) << "names match case";
  EXPECT_EQ(missing.m_address, "untouched");

  const CIniFile stored = StoredFile();
  EXPECT_EQ(stored.GetString("Bare", "ForcePassword", QString()), "1");
  // Only the presence of the ten keys is checked, not their values, so a key added to the record
  // has to be added here too.
  for (const char* key : {"SetupTypeBaseOrRover", "Address", "Port", "MountPoint", "UserName", "Password", "Mode",
                          "CorrectionFormat", "ForcePassword", "DetectedNetworkType"}) {
    EXPECT_TRUE(stored.GetString("Bare", key)) << key;
  }
}

TEST_F(GnssNetworksManagerTest, NamesSortByLettersAndNewNamesMustDifferInEveryCase) {
  WriteNetworksFile(
      "[Version]\r\nFileVersion=1\r\n\r\n[cedar]\r\nPort=1\r\n\r\n[Birch]\r\nPort=1\r\n\r\n"
      "[alder]\r\nPort=1\r\n\r\n[version]\r\nPort=1\r\n\r\n[MixedCase]\r\nPort=1\r\n\r\n");
  const CGnssNetworksManager& manager = GetGnssNetworksManager();
  QStringList names;
  manager.GetNetworkNames(names);
  // Plain character order would put "Birch" and "MixedCase" before "alder". The section "version"
  // is listed as a network because only the exact spelling "Version" is reserved, and the two
  // service entries are added even though the file already had version 1.
  EXPECT_EQ(names, QStringList({"alder", "Birch", "cedar", "MixedCase", kServiceBase, kServiceRover, "version"}));

  // The second argument chooses whether case is ignored.
  EXPECT_FALSE(manager.NetworkExists("mixedcase", false));
  EXPECT_TRUE(manager.NetworkExists("mixedcase", true));
  // In turn: an empty name, one that differs from MixedCase by case alone, two with the brackets
  // that delimit a section in the file, and the name of the version section.
  for (const QString& refused : {QString(), QString("mixedCASE"), QString("a[b"), QString("a]b"), QString("Version")}) {
    EXPECT_FALSE(manager.IsValidNewNetworkName(refused)) << refused.toStdString();
  }
  EXPECT_TRUE(manager.IsValidNewNetworkName("Maple"));
}

TEST_F(GnssNetworksManagerTest, PasswordsAreSealedAndPlainOnesStillRead) {
  WriteNetworksFile("[Version]\r\nFileVersion=1\r\n\r\n[Old]\r\nUserName=ann\r\nPassword=plain pass\r\n\r\n");
  CGnssNetworksManager& manager = GetGnssNetworksManager();
  CGnssNetworkData old;
  ASSERT_TRUE(manager.ReadNetwork("Old", old));
  EXPECT_EQ(old.m_password, "plain pass");
  ASSERT_TRUE(manager.WriteNetwork("Old", old));
  // The raw bytes are searched, so the clear password would be found under whatever key or section
  // it stood.
  EXPECT_FALSE(test::ReadFile(GetProgramFolder() + "Networks.ini").contains("plain pass"));
  ASSERT_TRUE(manager.ReadNetwork("Old", old));
  EXPECT_EQ(old.m_password, "plain pass");

  ASSERT_TRUE(manager.SetNetworkLogin("Old", "bob", "new pass"));
  QString user;
  QString password;
  ASSERT_TRUE(manager.GetNetworkLogin("Old", user, password));
  EXPECT_EQ(user, "bob");
  EXPECT_EQ(password, "new pass");
  // Setting a login does not create the network it is meant for.
  EXPECT_FALSE(manager.SetNetworkLogin("Nobody", "x", "y"));
}

TEST_F(GnssNetworksManagerTest, KeyChangesWaitForTheNextWriteAndRenamesAreSavedAtOnce) {
  CGnssNetworksManager& manager = GetGnssNetworksManager();
  CGnssNetworkData network;
  network.m_address = "caster.example";
  network.m_port = 2101;
  ASSERT_TRUE(manager.WriteNetwork("Caster", network));
  // The two setters change the manager's copy, which GetCorrectionFormat reads back at once, while
  // the file still holds what WriteNetwork stored.
  EXPECT_TRUE(manager.SetDetectedNetworkType("Caster", DetectedNetworkType::Stream));
  EXPECT_TRUE(manager.SetCorrectionFormat("Caster", CorrectionFormat::Rtcm32));
  EXPECT_FALSE(manager.SetCorrectionFormat("caster", CorrectionFormat::Rtcm32));
  CorrectionFormat format = CorrectionFormat::Unset;
  ASSERT_TRUE(manager.GetCorrectionFormat("Caster", format));
  EXPECT_EQ(format, CorrectionFormat::Rtcm32);
  // 20 is the stored number of Rtcm32. The file is compared before the rename, because the rename
  // writes the whole file and takes the waiting changes with it.
  EXPECT_NE(StoredFile().GetInt("Caster", "CorrectionFormat", 0), 20) << "in memory only until a whole write";
  EXPECT_TRUE(manager.RenameNetwork("Caster", "Renamed"));
  EXPECT_FALSE(manager.RenameNetwork("Caster", "Again"));
  EXPECT_FALSE(manager.RenameNetwork("Renamed", "Version")) << "the version section's name";
  const CIniFile stored = StoredFile();
  EXPECT_FALSE(stored.SectionExists("Caster"));
  // Both waiting changes arrive under the new name: Stream as 1 and Rtcm32 as 20.
  EXPECT_EQ(stored.GetInt("Renamed", "DetectedNetworkType", 0), 1);
  EXPECT_EQ(stored.GetInt("Renamed", "CorrectionFormat", 0), 20);
}

TEST_F(GnssNetworksManagerTest, DeletingForgetsTheCastersLoginAndAServiceEntryComesBack) {
  RememberCaster("caster.example", 2101, true);
  {
    CGnssNetworksManager& manager = GetGnssNetworksManager();
    CGnssNetworkData network;
    // Address and port have to equal those of the remembered caster, for they are what links the
    // network to the login that is cleared.
    network.m_address = "caster.example";
    network.m_port = 2101;
    ASSERT_TRUE(manager.WriteNetwork("Caster", network));
    EXPECT_TRUE(manager.DeleteNetwork("Caster"));
    EXPECT_FALSE(StoredFile().SectionExists("Caster")) << "saved at once";
    EXPECT_FALSE(manager.DeleteNetwork("Caster"));
    EXPECT_TRUE(manager.DeleteNetwork(kServiceRover));
    CNTRIPServiceData service;
    // The library still knows the caster after the deletion; only its user name and password are
    // emptied.
    ASSERT_EQ(rtkGetLastNTRIPService("caster.example", 2101, service), rtkReceiverError::Ok);
    EXPECT_TRUE(service.GetUserNameW().isEmpty());
    EXPECT_TRUE(service.GetPassword().isEmpty());
    // The block ends here so that the reference to the released manager cannot be used further
    // down.
    ReleaseGnssNetworksManager();
  }
  CGnssNetworkData rover;
  // This call starts a new manager, which puts the deleted service entry back, while the ordinary
  // network stays deleted.
  EXPECT_TRUE(GetGnssNetworksManager().ReadNetwork(kServiceRover, rover));
  EXPECT_FALSE(GetGnssNetworksManager().NetworkExists("Caster", true));
}

TEST_F(GnssNetworksManagerTest, TheCurrentNetworkFollowsTheNetworksThatExist) {
  CGnssNetworksManager& manager = GetGnssNetworksManager();
  ASSERT_TRUE(manager.WriteNetwork("First", CGnssNetworkData()));
  // Writing a network does not make it the current one.
  EXPECT_TRUE(manager.GetCurrentNetwork().isEmpty());
  EXPECT_TRUE(manager.SetCurrentNetwork("First"));
  // A refused name leaves the earlier choice standing, as the next check shows.
  EXPECT_FALSE(manager.SetCurrentNetwork("first"));
  EXPECT_EQ(manager.GetCurrentNetwork(), "First");
  EXPECT_TRUE(manager.RenameNetwork("First", "Second"));
  EXPECT_TRUE(manager.GetCurrentNetwork().isEmpty()) << "the old name is gone";
  EXPECT_TRUE(manager.SetCurrentNetwork("Second"));
  // An empty name is accepted and means that no network is current.
  EXPECT_TRUE(manager.SetCurrentNetwork(QString()));
  EXPECT_TRUE(manager.GetCurrentNetwork().isEmpty());
}

}  // namespace
}  // namespace corvane
