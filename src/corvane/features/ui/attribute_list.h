#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "corvane/namespace.h"
#include "framework/ui/dialog_shared.h"

class QWidget;

namespace corvane {

class CCorvaneDoc;

class CKdlAttributeBuffer;
struct CKdlAttributeDefinition;
struct CKdlFeatureDefinition;

/// The commands of the small buttons beside an attribute's field. A date or time command carries its format in its
/// high byte.
enum class AttributeRowCommand {
  ChoosePicture = 64,
  ChooseFile = 80,
  ViewPhoto = 128,
  TakePicture = 160,
  ShortDate = 352,
  LongDate = 608,
  LongDateAndTime = 864,
  LongDateAndFullTime = 1120,
  ShortTime = 1392,
  FullTime = 1648,
};

/// The form in which the surveyor enters the attribute values of one feature code: a row for each attribute that the
/// field asks for, with its kind's icon, an asterisk where a value is required, a hint of the range or format, and
/// buttons that insert the date or time or choose a file. It lies inside the attribute screen, and Enter accepts that.
class CKdlAttributesListCtrl : public CDialogCEShared {
 public:
  /// New pictures are named after the point, and files go to the folder of `job`, null where no job is open.
  CKdlAttributesListCtrl(const CCorvaneDoc* job, QString pointName, Window* owner = nullptr);
  ~CKdlAttributesListCtrl() override;

  /// Builds the rows anew from the feature's attributes, filled from `values` when given, else from the
  /// definitions' defaults. `useDefaults` also fills empty numbers from them. Gives how many rows need a value.
  int BuildRows(bool useDefaults, const CKdlFeatureDefinition& feature, const CKdlAttributeBuffer* values);
  /// Reads the rows into the buffer, for the code. Loud, the first refused value is shown and takes the focus, and
  /// the result is false; quiet, refused values are left out.
  bool StoreValues(const QString& code, CKdlAttributeBuffer& buffer, bool quiet);
  /// What a row's button does to its field.
  void OnRowCommand(Window& field, AttributeRowCommand command);

  [[nodiscard]] int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  /// The field of a row, for the screen's focus and for tests.
  [[nodiscard]] Window* GetField(int row) const;
  bool PreTranslateMessage(const KeyEvent& key) override;

 protected:
  [[nodiscard]] bool IsPage() const override { return true; }
  void OnOK() override {}
  void OnCancel() override {}

 private:
  struct Row;

  void AddRow(const CKdlAttributeDefinition& definition, const CKdlAttributeBuffer* values, std::size_t valueIndex,
              bool useDefaults);
  void AddButton(Row& row, AttributeRowCommand command);
  void ChooseFileInto(Window& field, TextId filter, const QString& extension);
  [[nodiscard]] QString JobFile() const;
  [[nodiscard]] QString JobFolder() const;
  void ViewPhoto(Window& field);
  void TakePicture(Window& field);

  const CCorvaneDoc* m_job;
  QString m_pointName;
  std::vector<std::unique_ptr<Row>> m_rows;
};

}  // namespace corvane
