#pragma once

#include <map>
#include <vector>

#include "corvane/levelling/level_result.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/data_exchange.h"

namespace corvane {

/// The level book: one line for each station or point of a loop, as a surveyor books a level run, with the sums,
/// the arithmetic check and the misclosure below a closed loop. The columns and the way backsights are booked come
/// from the levelling display settings. Every line keeps the job records it was made from.
class CLevelResultListControl : public CEasyListCtrl, public LevelBook {
 public:
  CLevelResultListControl();

  /// The columns of the settings, in the widths of the settings.
  void InsertColumns();
  /// Every column and line goes; the columns of the settings come back.
  void ResetColumns();
  /// The widths of the shown columns go into the settings.
  void SaveColumnWidths();
  /// The column set of the settings; gives its count.
  static int GetColumns(std::uint32_t& columns);
  /// Appends the lines of a stored loop, which becomes the job's current loop. False when the loop is missing or
  /// holds nothing to show.
  static bool FillLoop(CCorvaneDoc& job, CLevelResultListControl* list, const QString& loopName);

  int AddLoopOpenRow(const QString& name, const QString& elevation, const QString& description, const CDbId& id);
  int AddBacksightRow(const QString& name, const QString& reading, const QString& distance,
                      const QString& heightOfInstrument, const CDbId& id) override;
  int FillFirstRowBacksight(const QString& reading, const QString& distance, const QString& heightOfInstrument,
                            const CDbId& id);
  int FillLastRowBacksight(const QString& reading, const QString& distance, const QString& heightOfInstrument,
                           const CDbId& id);
  int AddForesightRow(const QString& name, const QString& reading, const QString& distance, const QString& elevation,
                      const QString& description, const CDbId& id) override;
  int AddSideshotRow(const QString& name, const QString& reading, const QString& distance, const QString& elevation,
                     const QString& description, const CDbId& id) override;
  int AddSumsRow(const QString& name, const QString& backsightSum, const QString& backsightDistanceSum,
                 const QString& foresightSum, const QString& foresightDistanceSum, const CDbId& id);
  int AddArithmeticCheckRow(const QStringList& texts);
  int AddMisclosureRow(const QStringList& texts);
  int AddMisclosureLimitRow(const QStringList& texts);

  /// The job records of a line, oldest first.
  [[nodiscard]] std::vector<CDbId> GetRowRecords(int row) const;
  virtual void FitColumnWidths();

 protected:
  [[nodiscard]] QColor GetItemBackColor(int row) const override;

 private:
  friend void DDX_LevelResultList(CDataExchange& dx, ControlId id, CLevelResultListControl& list);

  /// The kind of the line added last.
  enum class RowKind {
    None = -1,
    LoopOpen = 0,
    Backsight = 1,
    Foresight = 2,
    Intermediate = 3,
    BacksightOnFirst = 4,
    BacksightOnLast = 5,
    Sums = 6,
    ArithmeticCheck = 7,
    Misclosure = 8,
    MisclosureLimit = 9,
  };

  int InsertRow(const QString& name, const CDbId& id);
  /// Writes the cell of a column that is shown; an empty text leaves the cell as it was.
  void SetCell(int row, std::uint32_t column, const QString& text, const CDbId& id = {});
  void SetPositionText(int row, int position, const QString& text);
  int WriteBacksight(int row, const QString& reading, const QString& distance, const QString& height, const CDbId& id);
  int AddTextRow(const QStringList& texts, int count, RowKind kind);

  std::map<int, std::vector<CDbId>> m_rowRecords;
  RowKind m_lastRowKind = RowKind::None;
  std::uint32_t m_columns = 0;
  bool m_columnsInserted = false;
};

/// Binds the list to its <list> and keeps its columns those of the settings.
void DDX_LevelResultList(CDataExchange& dx, ControlId id, CLevelResultListControl& list);

}  // namespace corvane
