/*
 * Checks that the branding singleton gives fixed names and an icon of exactly the size asked for.
 */
#include "branding/branding_info.h"

#include <QImage>

#include "support/test_kit.h"

namespace branding {
namespace {

TEST(Branding, KeepsTheNamesThatStoredFilesDependOnAcrossInstances) {
  // Dropping the instance first makes the names come from a new object, not from one that an
  // earlier test used.
  CHvnBrandingInfo::DeleteInstance();
  const CHvnBrandingInfo* info = CHvnBrandingInfo::Instance();

  EXPECT_EQ(info, CHvnBrandingInfo::Instance());
  EXPECT_EQ(info->GetSurveyFileExtension(), "survey");
  EXPECT_EQ(info->GetHvnLocalizationModeZoneGroupName(), "Orvalis Default Ground Group");
}

TEST(Branding, DrawsTheIconAtAnySize) {
  for (const int size : {16, 256}) {
    const QImage icon = CHvnBrandingInfo::Instance()->GetAppIcon(size);
    EXPECT_EQ(icon.size(), QSize(size, size));
    EXPECT_EQ(icon.pixelColor(size / 2, size / 2).alpha(), 255);
  }
}

}  // namespace
}  // namespace branding
