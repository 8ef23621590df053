/*
 * Checks that a surface added while the row's menu command has the surface list open is in the
 * row's combo box when that list closes. The new surface also becomes the row's choice without a
 * further click, and OK hands its record id to the bound variable.
 */
#include "corvane/controls/rows/surface_row.h"

#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/dtm_database.h"
#include "corvane/surfaces/job_surfaces.h"
#include "row_screen.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

constexpr ControlId kManageSurfaces{33400};
constexpr DialogId kSurfaceList{21391};
const test::ControlPath kSurfaces{kRow, CCompoundDtmControl::kSurfaceCombo};

using SurfaceRow = MapRowTest;

TEST_F(SurfaceRow, ASurfaceMadeFromTheRowsMenuIsOfferedAndChosenAtOnce) {
  CCompoundDtmControl row;
  CDbId chosen;
  RowScreen screen({"Surface"}, [&](CDataExchange& dx) { DDX_CompoundDtm(dx, kRow, row, chosen); });
  surveyor.Run(screen, [&] {
    EXPECT_TRUE(surveyor.Entries(kSurfaces).isEmpty());
    // The surveyor makes a surface of the corner's points in the job's surface list.
    surveyor.Expect(kSurfaceList, [&] {
      auto surface = std::make_unique<CDtm>(job.GetLayerDatabase().GetZeroLayerId());
      surface->SetName("Corner");
      QString error;
      ASSERT_TRUE(surface->BuildFromLayer(job, job.GetLayerDatabase().GetDefaultLayerId(), error))
          << error.toStdString();
      ASSERT_TRUE(GetJobSurfaces(job).Add(std::move(surface)));
      // Cancel closes the list but takes nothing back, because the surface was added straight to
      // the job's surfaces.
      surveyor.Cancel();
    });
    ChooseFromMenu(kRow, kManageSurfaces);
    EXPECT_EQ(surveyor.Entries(kSurfaces), QStringList{"Corner"});
    surveyor.Ok();
  });
  ASSERT_FALSE(GetDtmDatabase(job).IsEmpty());
  // Nothing was picked in the combo box, so the id can only come from the row choosing the new
  // surface itself.
  EXPECT_EQ(chosen, (*GetDtmDatabase(job).Surfaces().begin())->GetRecordId());
}

}  // namespace
}  // namespace corvane
