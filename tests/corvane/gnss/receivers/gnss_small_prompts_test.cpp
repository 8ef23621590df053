#include "corvane/gnss/ui/receivers/gnss_criteria_prompt.h"
#include "corvane/gnss/ui/receivers/gnss_qbsn_mount_point.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kLines{1187};
constexpr ControlId kDecline{3849};
constexpr ControlId kAccept{3850};
constexpr ControlId kCancelMeasuring{3851};
constexpr ControlId kMountPoint{3595};
constexpr TextId kNoBlanks{7813};

TEST(GnssCriteriaPrompt, AnswersAcceptDeclineOrCancelByKind) {
  ::test::Surveyor surveyor;
  struct Case {
    int kind;
    ControlId button;
    DialogResult answer;
  };
  for (const Case& item : {Case{0, kCancelMeasuring, DialogResult::Cancel}, Case{0, kAccept, DialogResult::Yes},
                           Case{2, kDecline, DialogResult::No}}) {
    CGnssCriteriaPrompt prompt(item.kind);
    prompt.GetList().AddLine("HRMS", "0.050", "0.020");
    prompt.GetList().AddLine("PDOP", "7.5", "6.0");
    const DialogResult result = surveyor.Run(prompt, [&] {
      EXPECT_EQ(surveyor.Entries(kLines), QStringList({"HRMS", "PDOP"})) << "in the order added";
      if (item.kind == 0) surveyor.Picture("gnss-criteria-prompt");
      surveyor.Click(item.button);
    });
    EXPECT_EQ(result, item.answer) << item.kind;
  }
  CGnssCriteriaPrompt acceptOnly(1);
  const DialogResult escaped = surveyor.Run(acceptOnly, [&] {
    EXPECT_FALSE(surveyor.IsVisible(kDecline));
    EXPECT_FALSE(surveyor.IsVisible(kCancelMeasuring));
    surveyor.Press(Qt::Key_Escape);
  });
  EXPECT_EQ(escaped, DialogResult::No) << "Escape declines";
}

class GnssQbsnMountPointTest : public rtk::test::ReceiverLibraryTest {};

TEST_F(GnssQbsnMountPointTest, TakesAMountPointWithoutBlanks) {
  ::test::Surveyor surveyor;
  CGnssQbsnMountPoint dialog;
  dialog.m_mountPoint = "OLD";
  const QString longest(CGnssQbsnMountPoint::kLongestMountPoint, u'M');
  const DialogResult result = surveyor.Run(dialog, [&] {
    EXPECT_EQ(surveyor.Text(kMountPoint), "OLD");
    surveyor.Type(kMountPoint, longest.left(29) + ' ');
    surveyor.ExpectMessage(kNoBlanks);
    surveyor.Ok();
    surveyor.Type(kMountPoint, longest + "X");
    EXPECT_EQ(surveyor.Text(kMountPoint), longest) << "no more than 30 characters";
    surveyor.Ok();
  });
  EXPECT_EQ(result, DialogResult::Ok);
  EXPECT_EQ(dialog.m_mountPoint, longest);

  CGnssQbsnMountPoint empty;
  EXPECT_EQ(surveyor.Run(empty, [&] { surveyor.Ok(); }), DialogResult::Ok) << "an empty mount point is taken";
}

}  // namespace
}  // namespace corvane
