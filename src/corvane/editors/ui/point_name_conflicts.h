#pragma once

#include <memory>

#include <QString>

#include "corvane/jobdata/builders/new_keyin_point.h"
#include "framework/ui/dialog.h"

// The questions asked when a point is to be stored under a name that the job has, or under one that is no point
// name. The dialogs only give the surveyor's choice and the name typed; their callers store, skip or rename.
namespace corvane {

class CCorvaneDoc;

/// What to do with a new point whose name is taken.
enum class PointNameResolution { Overwrite = 0, Skip = 1, Rename = 2, Cancel = 3 };

/// An ordinary point of that name: overwrite it, skip the new point or rename it, once or for all.
class CReplacePointDialog : public CDialogCE {
 public:
  static constexpr DialogResult kOverwrite{1149};
  static constexpr DialogResult kOverwriteAll{1151};
  static constexpr DialogResult kSkip{470};
  static constexpr DialogResult kSkipAll{471};
  static constexpr DialogResult kRename{1154};
  static constexpr DialogResult kRenameAll{472};

  CReplacePointDialog(const CCorvaneDoc& job, const CPointRecord& existing, const CNewKeyinPoint& newPoint,
                      Window* owner = nullptr);

  /// The name proposed so far; empty proposes the next free one after the existing point's.
  QString m_newName;
  bool m_skipAllowed = true;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void EndWith(DialogResult result, bool validate);

  const CCorvaneDoc& m_job;
  const CPointRecord& m_existing;
  CNewKeyinPoint m_newPoint;
  QString m_message;
};

/// A point that the survey rests on, which cannot be overwritten: skip the new point or rename it; Cancel stops.
class CRenameCriticalPointsDlg : public CDialogCE {
 public:
  static constexpr DialogResult kSkip{1230};
  static constexpr DialogResult kRename{1231};

  CRenameCriticalPointsDlg(const CCorvaneDoc& job, const CPointRecord& existing, Window* owner = nullptr);

  QString m_newName;
  bool m_skipAllowed = true;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  const CCorvaneDoc& m_job;
  const CPointRecord& m_existing;
};

/// The existing point and the new one side by side.
class CCompareCoordinatesDlg : public CDialogCE {
 public:
  CCompareCoordinatesDlg(const CPointRecord& existing, const CNewKeyinPoint& newPoint, Window* owner = nullptr);

 protected:
  void OnInitDialog() override;

 private:
  const CPointRecord& m_existing;
  const CNewKeyinPoint& m_newPoint;
};

/// An imported name that is no point name: store the point under a corrected one, once or for all.
class CReplaceInvalidPointNameDlg : public CDialogCE {
 public:
  static constexpr DialogResult kRename{1154};
  static constexpr DialogResult kRenameAll{472};

  CReplaceInvalidPointNameDlg(QString invalidName, QString proposedName, Window* owner = nullptr);

  QString m_message;
  QString m_invalidName;
  QString m_newName;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

/// Whether a point of `job` has a role in the survey that overwriting it would break.
[[nodiscard]] bool IsCriticalPointName(const CCorvaneDoc& job, const QString& name);

/// Asks about a new point whose name is taken in `job`, and gives the answer with the name to use for a rename. When
/// the surveyor answers for all further points, `askAgain` is cleared. Without the new point's data an ordinary point
/// cannot be asked about, which cancels.
PointNameResolution ResolveExistingPointName(const CCorvaneDoc& job, const CPointRecord& existing,
                                             const CNewKeyinPoint* newPoint, QString& name, bool skipAllowed,
                                             bool& askAgain);

}  // namespace corvane
