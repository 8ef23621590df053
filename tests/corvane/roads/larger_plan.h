#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "framework/ui/wizard.h"
#include "support/surveyor.h"

namespace corvane {

/// On a measuring page that follows the rover, a tap on the plan's corner opens its larger view over the page: the
/// page stops following the rover while it is open, and follows it again once it closes.
inline void ExpectTheLargerPlanToPauseTheUpdates(test::Surveyor& surveyor) {
  constexpr DialogId kPreview{1865};
  constexpr ControlId kPlanMap{578};
  auto* page = dynamic_cast<CDialogCE*>(dynamic_cast<CWizardCE&>(surveyor.Front()).GetCurrentPage());
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->IsUpdating());
  bool paused = false;
  surveyor.Expect(kPreview, [&] {
    paused = !page->IsUpdating();
    surveyor.CloseWindow();
  });
  auto* plan = dynamic_cast<QWidget*>(surveyor.Find(kPlanMap));
  ASSERT_TRUE(plan);
  QTest::mouseClick(plan, Qt::LeftButton, {}, QPoint(plan->width() - 3, 3));
  test::Surveyor::Settle();
  EXPECT_TRUE(paused) << "not followed under the larger plan";
  EXPECT_TRUE(page->IsUpdating()) << "followed again once it closed";
}

}  // namespace corvane
