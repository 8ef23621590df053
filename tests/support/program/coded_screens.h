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

/// Gives the job a feature library beside it with one line code, FENCE, which has one attribute, Height.
[[nodiscard]] inline bool LoadFenceLibrary(JobBuilder& job) {
  QFile file(QFileInfo(job.GetJobFilePath()).dir().filePath("codes.kdl"));
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(R"(<FeatureLibrary><Features><Feature code="FENCE" type="Line">)"
             R"(<Attribute name="Height" kind="Real" decimals="2"/></Feature></Features></FeatureLibrary>)");
  file.close();
  return static_cast<bool>(job.FeatureRecords().LoadFeatureLibrary("codes.kdl"));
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
