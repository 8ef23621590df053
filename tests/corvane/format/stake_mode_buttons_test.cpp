/*
 * Checks the texts and pictures of the search, track and stop commands, and the pictures for
 * target kinds. The label and picture functions for the commands take no arguments and follow the
 * scripted instrument, so it has to exist while they are read. Capabilities set on it add up, and
 * some count only in combination. Target pictures depend on the kind asked for and, for some
 * kinds, on the current target.
 */
#include "corvane/format/stake_mode_buttons.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>

#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target.h"
#include "corvane/setup/smart_target_store.h"
#include "instruments/instruments.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

using instruments::InstCaps;
using instruments::TargetTypes;

constexpr InstCaps kPlainAndWideSearch{36};
constexpr InstCaps kFindsAndLocksOn{70};

// One instrument with its capabilities and the texts expected for labels 1 to 4. The fifth label
// is the same for each case and so has no field.
struct ButtonCase {
  const char* instrument;
  std::initializer_list<InstCaps> caps;
  const char* search;
  const char* firstSearch;
  const char* secondSearch;
  const char* track;
};

// The cases pin down which capability wins. Finding targets beats the remote link's wide search.
// The second notice gives "Search and track" together with find and lock on, but "Lock and track"
// together with the first notice.
const ButtonCase kButtonCases[] = {
    {"plain", {}, "Search", "Search left", "Search right", "Track"},
    {"remote link", {InstCaps::RemoteLink}, "Wide search", "Search left", "Search right", "Track"},
    {"find and lock on",
     {kFindsAndLocksOn, InstCaps::RemoteLink},
     "Find target",
     "Search left",
     "Search right",
     "Lock on"},
    {"plain and wide search", {kPlainAndWideSearch}, "Search", "Search", "Wide search", "Track"},
    {"tracks under the second notice",
     {InstCaps::TracksWithSecondNotice, kFindsAndLocksOn},
     "Find target",
     "Search left",
     "Search right",
     "Search and track"},
    {"tracks under both notices",
     {InstCaps::TracksWithSecondNotice, InstCaps::TracksWithFirstNotice},
     "Search",
     "Search left",
     "Search right",
     "Lock and track"},
    // Alone, the first notice changes nothing.
    {"tracks under the first notice",
     {InstCaps::TracksWithFirstNotice},
     "Search",
     "Search left",
     "Search right",
     "Track"},
};

TEST(StakeModeButtons, TheSearchAndTrackCommandsAreNamedAsTheInstrumentWorks) {
  for (const ButtonCase& test : kButtonCases) {
    // Names the case in a failure message, since the checks below are shared by the whole table.
    SCOPED_TRACE(test.instrument);
    ::test::ScriptedInstrument instrument;
    // The instrument is made anew for each case, so capabilities do not carry over to the next
    // one.
    for (const InstCaps capability : test.caps) instrument.SetCaps(capability);
    EXPECT_EQ(GetStakeModeLabel1(), test.search);
    EXPECT_EQ(GetStakeModeLabel2(), test.firstSearch);
    EXPECT_EQ(GetStakeModeLabel3(), test.secondSearch);
    EXPECT_EQ(GetStakeModeLabel4(), test.track);
    EXPECT_EQ(GetStakeModeLabel5(), "Stop");
  }
}

TEST(StakeModeButtons, EachCommandShowsThePictureOfWhatItDoes) {
  ::test::ScriptedInstrument instrument;
  const IconId search = GetStakeModeImage1();
  const IconId left = GetStakeModeImage2();
  const IconId right = GetStakeModeImage3();
  const IconId track = GetStakeModeImage4();
  const IconId stop = GetStakeModeImage5();
  // A set drops duplicates, so a size of five proves that the five pictures differ.
  EXPECT_EQ((std::set<IconId>{search, left, right, track, stop}.size()), 5U);

  // The two capabilities work together: the remote link makes the first command a wide search, and
  // the other one splits the side commands into plain and wide.
  instrument.SetCaps(kPlainAndWideSearch);
  instrument.SetCaps(InstCaps::RemoteLink);
  const IconId wide = GetStakeModeImage1();
  EXPECT_NE(wide, search);
  EXPECT_EQ(GetStakeModeImage2(), search);
  EXPECT_EQ(GetStakeModeImage3(), wide);
  EXPECT_EQ(GetStakeModeImage4(), track);
  instrument.SetCaps(kFindsAndLocksOn);
  // Locking on borrows the wide search picture for the track command, while stop keeps its own.
  EXPECT_EQ(GetStakeModeImage4(), wide);
  EXPECT_EQ(GetStakeModeImage5(), stop);
}

TEST(StakeModeButtons, ATargetKindWithoutItsOwnPictureShowsWhetherThePrismIsInUse) {
  JobBuilder job;
  ::test::ScriptedInstrument instrument;
  const CurrentSetup& setup = job.GetCurrentSetup();
  const IconId reflectorless = GetTargetImage(TargetTypes::Reflectorless, setup.GetCurrentTargetType());
  const IconId longRangePrism = GetTargetImage(TargetTypes::LongRangePrism, setup.GetCurrentTargetType());
  const IconId prism = GetTargetImage(TargetTypes::Prism, setup.GetCurrentTargetType());
  EXPECT_EQ((std::set<IconId>{reflectorless, longRangePrism, prism}.size()), 3U);
  // This kind has no picture of its own and falls back to the prism picture, as the current target
  // uses a prism at this point.
  EXPECT_EQ(GetTargetImage(TargetTypes::LongRangeReflectorless, setup.GetCurrentTargetType()), prism);

  CSmartTargetStore& store = job.GetCurrentSetup().GetTargetStore();
  // Selecting the reflectorless target changes the current target type, which is why the calls
  // below read it from the setup again. The result is asserted because they depend on it.
  ASSERT_TRUE(store.SelectTarget(&store.AddTarget(CSmartTarget("Laser", TargetTypes::Reflectorless)), /*force=*/true));
  const IconId withoutPrism = GetTargetImage(TargetTypes::Prism, setup.GetCurrentTargetType());
  EXPECT_EQ((std::set<IconId>{reflectorless, longRangePrism, prism, withoutPrism}.size()), 4U);
  // An unknown kind follows the current target as well, while reflectorless keeps its own picture
  // whichever target is in use.
  EXPECT_EQ(GetTargetImage(TargetTypes::Unknown, setup.GetCurrentTargetType()), withoutPrism);
  EXPECT_EQ(GetTargetImage(TargetTypes::Reflectorless, setup.GetCurrentTargetType()), reflectorless);
}

}  // namespace
}  // namespace corvane
