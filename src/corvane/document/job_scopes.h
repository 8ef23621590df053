#pragma once

#include "corvane/namespace.h"

namespace jobfile {
class CSurveyFile;
}

namespace corvane {

class CCorvaneDoc;

/// While it lives, writes to the document's job file do not wait for the disk; the outermost scope waits once, as
/// it ends.
class CSurveyFileDelayWriteHelper {
 public:
  explicit CSurveyFileDelayWriteHelper(CCorvaneDoc& document);
  CSurveyFileDelayWriteHelper(const CSurveyFileDelayWriteHelper&) = delete;
  CSurveyFileDelayWriteHelper& operator=(const CSurveyFileDelayWriteHelper&) = delete;
  ~CSurveyFileDelayWriteHelper();

  /// Ends the scope now. False when what was written in it did not reach the disk: a store must pass that on.
  [[nodiscard]] bool Finish();

 private:
  CSurveyFile* m_delayedFile = nullptr;  ///< Null in an inner scope.
};

/// While it lives, nothing in the document is recalculated; as it ends, the whole job is, even inside another
/// such scope.
class CSurveyFileDelayCalculationHelper {
 public:
  explicit CSurveyFileDelayCalculationHelper(CCorvaneDoc& document);
  CSurveyFileDelayCalculationHelper(const CSurveyFileDelayCalculationHelper&) = delete;
  CSurveyFileDelayCalculationHelper& operator=(const CSurveyFileDelayCalculationHelper&) = delete;
  ~CSurveyFileDelayCalculationHelper();

  /// Ends the scope after it stored new keyed-in points alone, under names the job did not have. Each was placed as it
  /// was stored and nothing rests on it yet, so only the lines that their codes drew are written: a recalculation of
  /// the whole job would leave every point where it is.
  void EndAfterNewPoints();

 private:
  CCorvaneDoc& m_document;
  bool m_isOpen = true;
};

}  // namespace corvane
