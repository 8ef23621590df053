/*
 * Gives tests a real program document that throws as soon as a step fails. The constructor
 * registers the area companions, then creates a job; each storing method goes through one of the
 * document's job services and passes the outcome to Require. Points are handed back by looking
 * them up by name after the store, so the caller gets the object that the point database holds.
 * Such a reference is good only until the job is reopened.
 */
#include "support/program/job_builder.h"

#include <stdexcept>

#include "branding/branding_info.h"
#include "corvane/document/job_calibration_pairs.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/new_job_options.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "framework/files/path_names.h"
#include "jobfile/records/job_records.h"
#include "support/program/map_pictures.h"

namespace corvane {

JobBuilder::JobBuilder(const QString& name) : CCorvaneDoc(GetGlobals(), GetSettings()) {
  // What the areas keep beside the job, as the program registers it when its frame starts.
  RegisterAreaCompanions();
  test::WaitForMapsInPictures();
  StartJob(name);
}

QString JobBuilder::PathOf(const QString& name) {
  // Nothing is put between folder and name, so GetProgramFolder has to end in a separator.
  return GetProgramFolder() + name + u'.' + branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension();
}

void JobBuilder::StartJob(const QString& name) {
  NewJobOptions options;
  options.jobPath = PathOf(name);
  // SetUpJob runs only once the job exists, since Require throws when creation fails.
  Require(JobLifeCycle(*this).CreateNewJob(options), "create " + options.jobPath);
  JobLifeCycle(*this).SetUpJob();
}

void JobBuilder::Reopen() {
  // The path is copied before the open, so it does not hang on what the document does with its own
  // path while it changes jobs.
  const QString path = GetJobFilePath();
  Require(JobLifeCycle(*this).OpenJob(path), "open " + path);
}

CPointRecord& JobBuilder::AddPoint(const QString& name, const CLocation& location, const QString& description) {
  Require(JobPointStore(*this).StorePoint(CNewKeyinPoint(*this, name, description, location)), "store point " + name);
  return Point(name);
}

CPointRecord& JobBuilder::AddGeodeticPoint(const QString& name, const CLocation& position) {
  Require(JobPointStore(*this).StorePoint(CNewKeyinPoint(*this, name, {}, position, CoordinateKind::Geodetic)),
          "store point " + name);
  return Point(name);
}

void JobBuilder::PairForCalibration(const QString& gridName, const QString& gnssName, bool horizontal, bool vertical) {
  // The pair has to exist before its two uses can be set, and both are set by the grid point's
  // name. The first step that fails stops the rest, so a failure can leave the pair stored with a
  // use not yet set.
  Require(JobCalibrationPairs(*this).AddCalibrationPair(gridName, gnssName, /*notUsed=*/false) &&
              JobCalibrationPairs(*this).SetCalibrationHorizontal(gridName, horizontal) &&
              JobCalibrationPairs(*this).SetCalibrationVertical(gridName, vertical),
          "pair " + gridName + " with " + gnssName);
}

CPointRecord& JobBuilder::Point(const QString& name) const {
  CPointRecord* point = GetPointDatabase().FindPointByName(name);
  // A null pointer converts to false here, which keeps the dereference below from being reached.
  Require(point, "find point " + name);
  return *point;
}

QString JobBuilder::PointNames() const {
  QStringList names;
  for (const CPointRecord* point : GetPointDatabase().Points()) names.append(point->GetName());
  return names.join(u' ');
}

QStringList JobBuilder::Notes() const {
  QStringList texts;
  for (const auto* note : GetRecordIndex().FindAll<CSurveyFileRecordNote>()) texts.append(note->m_text);
  return texts;
}

void JobBuilder::Require(bool isDone, const QString& what) {
  // The text reads on from "Could not", so callers pass a phrase such as "find point 7".
  if (!isDone) throw std::runtime_error("Could not " + what.toStdString());
}

testing::Matcher<CLocation> IsAt(const CLocation& expected, double tolerance) {
  using testing::DoubleNear;
  using testing::Field;
  // All three fields must match. With a tolerance of 1e-4, an expected x of 5000 takes 5000.00005
  // but not 5000.001.
  return testing::AllOf(Field("x", &CLocation::x, DoubleNear(expected.x, tolerance)),
                        Field("y", &CLocation::y, DoubleNear(expected.y, tolerance)),
                        Field("z", &CLocation::z, DoubleNear(expected.z, tolerance)));
}

}  // namespace corvane
