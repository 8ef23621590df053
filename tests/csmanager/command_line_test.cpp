/*
 * Checks how the manager's command line turns words into switches, a data directory, a file name
 * and the resulting shell command. Each case parses its words into a fresh info object, so no
 * state carries over.
 */
#include "csmanager/command_line.h"

#include <gtest/gtest.h>

namespace csmanager {
namespace {

TEST(CommandLineTest, TheThreeSwitchesAreKnownWholeOrByTheirStartAndTheRestGoesOn) {
  struct Case {
    QStringList words;
    bool setup;
    bool upgrade;
    QString data;
    QString file;
  };
  // Switches ignore case and start with a slash or a hyphen. SETUP and UPGRADE must match whole,
  // so /SETUPX sets nothing, while DATA is known by its start and keeps what follows the equals
  // sign. A path with a leading slash is still a file name, and of two bare words the first is
  // kept.
  const Case cases[] = {
      {{"/SETUP", "new.zcf"}, true, false, "", "new.zcf"},
      {{"-setup"}, true, false, "", ""},
      {{"/SETUPX", "a.zcf"}, false, false, "", "a.zcf"},
      {{"/Upgrade", "old.zcf"}, false, true, "", "old.zcf"},
      {{"/UPGRADES", "old.zcf"}, false, false, "", "old.zcf"},
      {{"/DATA=/srv/geodata", "/home/surveyor/Europe.zcf"}, false, false, "/srv/geodata", "/home/surveyor/Europe.zcf"},
      {{"-data=C:\\Geo Data"}, false, false, "C:\\Geo Data", ""},
      {{"/DATA="}, false, false, "", ""},
      {{"DATA=here", "SETUP"}, false, false, "", "DATA=here"},
  };
  for (const Case& test : cases) {
    CVarnuCommandLineInfo info;
    info.ParseCommandLine(test.words);
    SCOPED_TRACE(test.words.join(' ').toStdString());
    EXPECT_EQ(info.m_Setup, test.setup);
    EXPECT_EQ(info.m_Upgrade, test.upgrade);
    EXPECT_EQ(info.m_DataDirectory, test.data);
    EXPECT_EQ(info.m_FileName, test.file);
    // A file name means opening it; without one a new file is started.
    EXPECT_EQ(info.m_ShellCommand, test.file.isEmpty() ? CVarnuCommandLineInfo::tShellCommand::FileNew
                                                       : CVarnuCommandLineInfo::tShellCommand::FileOpen);
  }
}

TEST(CommandLineTest, AnAutomationStartIsToldApart) {
  CVarnuCommandLineInfo embedded;
  embedded.ParseCommandLine({"-Embedding"});
  EXPECT_TRUE(embedded.m_RunEmbedded);
  CVarnuCommandLineInfo automated;
  automated.ParseCommandLine({"/Automation"});
  EXPECT_TRUE(automated.m_RunAutomated);
  EXPECT_FALSE(automated.m_RunEmbedded);
}

}  // namespace
}  // namespace csmanager
