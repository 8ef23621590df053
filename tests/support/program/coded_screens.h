#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_screens.h"
#include "corvane/jobdata/kdl_attribute_buffer.h"
#include "support/program/job_builder.h"

namespace corvane {

/// Gives the job the feature library of the text, in a file beside it.
[[nodiscard]] inline bool LoadFeatureLibrary(JobBuilder& job, const char* text) {
  QFile file(QFileInfo(job.GetJobFilePath()).dir().filePath("codes.kdl"));
  if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0) return false;
  file.close();
  return static_cast<bool>(job.FeatureRecords().LoadFeatureLibrary("codes.kdl"));
}

/// Gives the job a feature library beside it with one line code, FENCE, which has one attribute, Height.
[[nodiscard]] inline bool LoadFenceLibrary(JobBuilder& job) {
  return LoadFeatureLibrary(
      job, R"(<FeatureLibrary><Features><Feature code="FENCE" type="Line">)"
           R"(<Attribute name="Height" kind="Real" decimals="2"/></Feature></Features></FeatureLibrary>)");
}

/// Gives the job a feature library beside it with one line code, EOP1, which has no attributes.
[[nodiscard]] inline bool LoadRoadEdgeLibrary(JobBuilder& job) {
  return LoadFeatureLibrary(
      job, R"(<FeatureLibrary><Features><Feature code="EOP1" type="Line"/></Features></FeatureLibrary>)");
}

/// Screens whose attribute screen is answered from the script, by default with a fence 1.2 high, and that keep the
/// code texts it was shown for.
template <class Screens = JobScreens>
struct CodedScreens : Screens {
  CodedScreens() {
    answer.SetCode("FENCE");
    answer.AddReal("Height", 1.2, 2);
  }
  bool EditFeatureAttributes(const QString& codeText, const QString&, const CKdlData&, bool,
                             CKdlAttributeBuffer& values, const CKdlFeatureDefinition&) override {
    edited << codeText;
    values = answer;
    return true;
  }

  QStringList edited;
  CKdlAttributeBuffer answer;
};

}  // namespace corvane
