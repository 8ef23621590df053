/*
 * Builds the entry form for one feature's attributes and reads it back. BuildRows passes each
 * attribute that is not for office use only to AddRow, which picks the starting text and the
 * control and adds the buttons; a click comes back through OnRowCommand with the field it serves.
 * StoreValues gathers the fields in row order and leaves the checking to StoreAttributeValues,
 * whose refusal names a row by its index. The rows point into the feature they were built from, so
 * that feature must live as long as they do.
 */
#include "corvane/features/ui/attribute_list.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

#include "corvane/document/job_document.h"
#include "corvane/features/attribute_checks.h"
#include "corvane/features/attribute_dates.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/ui/pick_job_file.h"
#include "corvane/format/picture_naming.h"
#include "corvane/jobdata/kdl_attribute_buffer.h"
#include "corvane/jobdata/pictures/still_picture_buffer.h"
#include "corvane/settings/settings.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/buttons.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/easy_edit.h"
#include "framework/ui/message_box.h"
#include "platform/text/numbers.h"
#include "platform/ui/icons.h"
#include "platform/ui/theme.h"

namespace corvane {
namespace {

using Command = AttributeRowCommand;

constexpr DialogId kLayout{2122};
constexpr ControlId kRowsBox{2123};
constexpr ControlId kNoId{0};
// Field ids count up from here by row, so the third row's field has 20002.
constexpr int kFirstFieldId = 20000;
constexpr int kLongestSingleLine = 60;
// The limit for a text field whose definition gives no maximum length.
constexpr int kLongestText = 1024;
constexpr int kIconSize = 16;
constexpr int kButtonSize = 40;

/// The longest path that a new picture's file may have.
constexpr qsizetype kLongestPicturePath = 260;

constexpr TextId kPictureFilter{6484};
constexpr TextId kFileFilter{1264};
constexpr TextId kNoPhotoToView{7706};
constexpr TextId kPictureNotInFolder{5084};

constexpr QStringView kPictureExtensions[] = {u"jpg", u"jpeg", u"png", u"bmp", u"gif", u"tif", u"tiff"};

// AddRow indexes the table below with the kind's number and does not check it, so a kind added to
// the enum needs its entry here too.
struct KindLook {
  const char* icon;
};

/// The icon of each kind, in the order of KdlAttributeKind.
constexpr KindLook kKindLooks[] = {{"pin"},   {"straighten"}, {"attach_file"}, {"photo_camera"},
                                   {"notes"}, {"event"},      {"schedule"},    {"list"}};

// The date commands share the default, so a new command shows their icon until it gets a case of
// its own.
const char* IconOf(Command command) {
  switch (command) {
    case Command::ChoosePicture:
      return "photo_library";
    case Command::ChooseFile:
      return "folder_open";
    case Command::ViewPhoto:
      return "image";
    case Command::TakePicture:
      return "photo_camera";
    case Command::ShortTime:
    case Command::FullTime:
      return "schedule";
    default:
      return "today";
  }
}

// Case matters, since "f" and "F" are different commands. Any other format, an empty one included,
// becomes the short date.
Command DateCommand(const QString& format) {
  if (format == u"D") return Command::LongDate;
  if (format == u"f") return Command::LongDateAndTime;
  if (format == u"F") return Command::LongDateAndFullTime;
  return Command::ShortDate;
}

// Only "T" gives the full time; every other format, an empty one included, gives the short time.
Command TimeCommand(const QString& format) {
  return format == u"T" ? Command::FullTime : Command::ShortTime;
}

/// The format that a date or time command inserts its value in.
QString FormatOf(Command command) {
  // The way back from DateCommand and TimeCommand: a definition with "F" gets LongDateAndFullTime,
  // which gives "F" again here.
  switch (command) {
    case Command::LongDate:
      return QStringLiteral("D");
    case Command::LongDateAndTime:
      return QStringLiteral("f");
    case Command::LongDateAndFullTime:
      return QStringLiteral("F");
    case Command::ShortTime:
      return QStringLiteral("t");
    case Command::FullTime:
      return QStringLiteral("T");
    default:
      return QStringLiteral("d");
  }
}

// No stated number of decimals counts as none, so a real value of 2.7 then shows as "3".
int DecimalsOf(const CKdlAttributeDefinition& definition) {
  return definition.decimalPlaces.value_or(0);
}

// An integer is cut towards zero, not rounded: 2.7 becomes "2". A real with two decimals becomes
// "2.70".
QString NumberText(const CKdlAttributeDefinition& definition, double value) {
  if (definition.kind == KdlAttributeKind::Integer) return QString::number(static_cast<qint64>(value));
  return QString::number(value, 'f', DecimalsOf(definition));
}

/// "( 1 - 5 )", "( <= 10 )" or "( >= 5 )"; empty without bounds.
QString RangeHint(const CKdlAttributeDefinition& definition) {
  // The pair holds copies of both bounds, and the reference keeps it alive to the end of the
  // function.
  const auto& [minimum, maximum] = std::pair(definition.minimum, definition.maximum);
  // Bounds of 0 and 2.5 on a real with one decimal give "( 0.0 - 2.5 )".
  if (minimum && maximum)
    return QStringLiteral("( %1 - %2 )").arg(NumberText(definition, *minimum), NumberText(definition, *maximum));
  if (maximum) return QStringLiteral("( <= %1 )").arg(NumberText(definition, *maximum));
  if (minimum) return QStringLiteral("( >= %1 )").arg(NumberText(definition, *minimum));
  return {};
}

/// The definition's default as its field shows it.
QString DefaultText(const CKdlAttributeDefinition& definition) {
  switch (definition.kind) {
    case KdlAttributeKind::Integer:
    case KdlAttributeKind::Real: {
      // A default that cannot be read as a number leaves the field empty instead of showing a
      // zero.
      const std::optional<double> value = platform::ReadWholeDouble(definition.defaultValue);
      return value ? NumberText(definition, *value) : QString();
    }
    case KdlAttributeKind::Text:
      return definition.defaultValue;
    case KdlAttributeKind::Date:
    case KdlAttributeKind::Time:
      // Only a generated date or time has a default. It is the moment at which the row is built,
      // not the one at which the form is accepted.
      if (definition.entryMethod != u"AutoGenerate") return {};
      return FormatAttributeDateTime(definition.format, QDateTime::currentDateTime());
    // A list has no default text either; AddRow selects its default item by index.
    default:
      return {};
  }
}

// A text without a maximum counts as long. A maximum of 60 still gets the single line, 61 the
// larger field.
bool IsMultiLine(const CKdlAttributeDefinition& definition) {
  return definition.kind == KdlAttributeKind::Text &&
         (!definition.maximumLength || *definition.maximumLength > kLongestSingleLine);
}

// Goes by the ending after the last dot and not by the content: "Wall.JPG" passes, "Wall" does
// not.
bool IsPictureFile(const QString& fileName) {
  const QString extension = QFileInfo(fileName).suffix();
  return std::ranges::any_of(kPictureExtensions, [&extension](QStringView known) {
    return extension.compare(known, Qt::CaseInsensitive) == 0;
  });
}

}  // namespace

// The windows of one attribute. Members are destroyed in reverse order, so the box must stay
// first: a QWidget deletes its children, and if it went earlier, it would delete windows that the
// pointers below still own.
struct CKdlAttributesListCtrl::Row {
  std::unique_ptr<QWidget> box;  // holds the widgets of the windows below, which go first
  // Not owned; points into the feature given to BuildRows.
  const CKdlAttributeDefinition* definition = nullptr;
  std::unique_ptr<StaticText> icon;
  std::unique_ptr<StaticText> label;
  std::unique_ptr<StaticText> asterisk;
  std::unique_ptr<StaticText> hint;
  std::unique_ptr<Window> field;
  std::vector<std::unique_ptr<CCustomIconButton>> buttons;
  // Owned by the box's layout; AddButton appends to it.
  QHBoxLayout* header = nullptr;
};

CKdlAttributesListCtrl::CKdlAttributesListCtrl(const CCorvaneDoc* job, QString pointName, Window* owner)
    : CDialogCEShared(kLayout, owner), m_job(job), m_pointName(std::move(pointName)) {}

// Defined here because the header only declares Row, and unique_ptr needs the complete type to
// delete it.
CKdlAttributesListCtrl::~CKdlAttributesListCtrl() = default;

QString CKdlAttributesListCtrl::JobFile() const {
  return m_job ? m_job->GetJobFilePath() : QString();
}

QString CKdlAttributesListCtrl::JobFolder() const {
  return m_job ? QFileInfo(m_job->GetJobFilePath()).absolutePath() : QString();
}

// StoreValues sends the refused row through here and moves the focus only if a field comes back.
Window* CKdlAttributesListCtrl::GetField(int row) const {
  return row >= 0 && row < GetRowCount() ? m_rows[row]->field.get() : nullptr;
}

int CKdlAttributesListCtrl::BuildRows(bool useDefaults, const CKdlFeatureDefinition& feature,
                                      const CKdlAttributeBuffer* values) {
  // This destroys the old windows, so pointers taken from GetField earlier are dead, and the field
  // ids start from the first again.
  m_rows.clear();
  int required = 0;
  // Counts only the attributes that get a row, so the buffer is read as having no place for office
  // ones. With A, an office-only B, and C, the second value belongs to C.
  std::size_t valueIndex = 0;
  for (const CKdlAttributeDefinition& definition : feature.attributes) {
    if (definition.IsOfficeUseOnly()) continue;
    // Comes after the office check, so the result covers only what the surveyor can fill in.
    if (!definition.IsOptional()) ++required;
    AddRow(definition, values, valueIndex++, useDefaults);
  }
  // A feature whose attributes are all for the office has no row to focus.
  if (!m_rows.empty()) m_rows.front()->field->SetFocus();
  return required;
}

// The order matters: the field must exist before the buttons, which keep its pointer, and the row
// joins m_rows last, so that GetRowCount is its own index until then.
void CKdlAttributesListCtrl::AddRow(const CKdlAttributeDefinition& definition, const CKdlAttributeBuffer* values,
                                    std::size_t valueIndex, bool useDefaults) {
  auto row = std::make_unique<Row>();
  row->definition = &definition;
  row->box = std::make_unique<QWidget>();
  auto* column = new QVBoxLayout(row->box.get());
  column->setContentsMargins(0, 0, 0, 0);
  row->header = new QHBoxLayout;
  column->addLayout(row->header);

  const auto add = [this](std::unique_ptr<StaticText>& window, const QString& text, ControlId id = kNoId) {
    window = std::make_unique<StaticText>(text);
    window->Attach(*this, id);
  };
  add(row->icon, {});
  const auto kind = static_cast<std::size_t>(definition.kind);
  row->icon->setPixmap(GlyphIcon(QString::fromLatin1(kKindLooks[kind].icon)).pixmap(kIconSize, kIconSize));
  add(row->label, definition.name + u':');
  SetStyleRole(*row->label, "caption");
  row->header->addWidget(row->icon.get());
  row->header->addWidget(row->label.get());
  if (!definition.IsOptional()) {
    add(row->asterisk, QStringLiteral("*"));
    SetStyleRole(*row->asterisk, "warning");
    row->header->addWidget(row->asterisk.get());
  }
  // The stretch goes in before the buttons that AddButton appends, and so pushes them to the far
  // end of the header.
  row->header->addStretch();

  // The value the field starts with: the stored one, else the default.
  const KdlAttributeValue* value = nullptr;
  // A stored value of another kind is treated as missing, just like an index past the buffer's
  // end.
  if (values && valueIndex < values->Values().size() && values->Values()[valueIndex].kind == definition.kind)
    value = &values->Values()[valueIndex];
  QString text = DefaultText(definition);
  if (values) {
    const bool isNumber = definition.kind == KdlAttributeKind::Integer || definition.kind == KdlAttributeKind::Real;
    // Once a buffer is given, only numbers can keep their default, and only with useDefaults. An
    // integer with default 5 and nothing stored shows "5" with it and stays empty without it.
    if (!isNumber || !useDefaults) text.clear();
    if (value) {
      // The value holds one alternative at a time, so at most one of these three tests sets the
      // text. A real 12.5 with two decimals becomes "12.50".
      if (const auto* integer = std::get_if<std::int32_t>(&value->value)) text = QString::number(*integer);
      if (const auto* real = std::get_if<KdlAttributeValue::Real>(&value->value))
        text = QString::number(real->value, 'f', DecimalsOf(definition));
      if (const auto* stored = std::get_if<QString>(&value->value)) text = *stored;
    }
  }

  const ControlId fieldId{kFirstFieldId + GetRowCount()};
  if (definition.kind == KdlAttributeKind::List) {
    auto combo = std::make_unique<CCustomComboBox>();
    for (const QString& item : definition.listItems) combo->AddString(item);
    // A default index past the end selects nothing: with three items, 3 becomes -1.
    int selected = definition.defaultItem < combo->GetCount() ? definition.defaultItem : -1;
    // A stored text is looked up among the items. A buffer without a value for this row clears the
    // selection, while a stored empty text leaves the default item selected.
    if (value && !text.isEmpty()) {
      selected = combo->FindStringExact(-1, text);
    } else if (values && !value) {
      selected = -1;
    }
    combo->SetCurSel(selected);
    row->field = std::move(combo);
  } else if (IsMultiLine(definition)) {
    auto memo = std::make_unique<MultiLineEdit>();
    memo->SetLimitText(definition.maximumLength.value_or(kLongestText));
    memo->SetWindowText(text);
    row->field = std::move(memo);
  } else {
    auto edit = std::make_unique<CEasyEdit>();
    edit->SetLimitText(definition.maximumLength.value_or(kLongestText));
    edit->SetWindowText(text);
    row->field = std::move(edit);
  }
  row->field->Attach(*this, fieldId);
  column->addWidget(&row->field->Widget());

  QString hint;
  switch (definition.kind) {
    case KdlAttributeKind::Integer:
    case KdlAttributeKind::Real:
      hint = RangeHint(definition);
      break;
    case KdlAttributeKind::Date:
      hint = AttributeFormatExample(definition.format);
      AddButton(*row, DateCommand(definition.format));
      break;
    case KdlAttributeKind::Time:
      hint = AttributeFormatExample(definition.format);
      AddButton(*row, TimeCommand(definition.format));
      break;
    case KdlAttributeKind::File:
      AddButton(*row, Command::ChooseFile);
      break;
    case KdlAttributeKind::Photo:
      AddButton(*row, Command::ViewPhoto);
      AddButton(*row, Command::ChoosePicture);
      AddButton(*row, Command::TakePicture);
      break;
    default:
      break;
  }
  // A number without bounds has an empty hint and gets no window, so the row's hint may be null.
  if (!hint.isEmpty()) {
    add(row->hint, hint);
    SetStyleRole(*row->hint, "note");
    column->addWidget(row->hint.get());
  }
  AddToBox(kRowsBox, *row->box);
  m_rows.push_back(std::move(row));
}

// Needs the row's header and field to be set already.
void CKdlAttributesListCtrl::AddButton(Row& row, AttributeRowCommand command) {
  auto button = std::make_unique<CCustomIconButton>(true, true);
  // Three halves of 16 make an icon of 24 by 24 within the button of 40.
  button->SetIconAndSize(GlyphIcon(QString::fromLatin1(IconOf(command))), QSize(kIconSize, kIconSize) * 3 / 2);
  button->setFixedSize(kButtonSize, kButtonSize);
  // The id is the command's number and thus the same in every row that has this button, so it
  // cannot tell which field is meant; the captured pointer does.
  button->Attach(*this, ControlId{static_cast<int>(command)});
  Window* field = row.field.get();
  // The button is also the context object, so the connection ends with it. The row destroys its
  // buttons before its field, which keeps the captured pointer valid for as long as a click can
  // arrive.
  QObject::connect(button.get(), &QPushButton::clicked, button.get(),
                   [this, field, command] { OnRowCommand(*field, command); });
  row.header->addWidget(button.get());
  row.buttons.push_back(std::move(button));
}

bool CKdlAttributesListCtrl::StoreValues(const QString& code, CKdlAttributeBuffer& buffer, bool quiet) {
  std::vector<AttributeEntry> entries;
  for (const auto& row : m_rows) {
    AttributeEntry entry{.definition = row->definition};
    // A list hands over the index of its selection and no text; every other field hands over its
    // text as typed.
    if (const auto* combo = dynamic_cast<const CCustomComboBox*>(row->field.get())) {
      entry.selectedItem = combo->GetCurSel();
    } else {
      entry.text = row->field->GetWindowText();
    }
    entries.push_back(std::move(entry));
  }
  // The entries stand in the order of m_rows, so the refusal's row can be used as an index into
  // them.
  const std::optional<AttributeRefusal> refusal = StoreAttributeValues(code, entries, JobFolder(), quiet, buffer);
  if (!refusal) return true;
  // A refusal that comes back in quiet mode still gives false, only without the message and the
  // change of focus.
  if (!quiet) {
    MessageBoxTextType(refusal->message, MessageStyle::Error);
    if (Window* field = GetField(refusal->row)) field->SetFocus();
  }
  return false;
}

void CKdlAttributesListCtrl::OnRowCommand(Window& field, AttributeRowCommand command) {
  switch (command) {
    case Command::ChoosePicture:
      ChooseFileInto(field, kPictureFilter, QStringLiteral("jpg"));
      break;
    case Command::ChooseFile:
      ChooseFileInto(field, kFileFilter, QStringLiteral("*"));
      break;
    case Command::ViewPhoto:
      ViewPhoto(field);
      break;
    case Command::TakePicture:
      TakePicture(field);
      break;
    case Command::ShortTime:
    case Command::FullTime:
      // The clock is read at the click, so pressing again brings the value up to date.
      field.SetWindowText(FormatAttributeButtonValue(FormatOf(command), false, QDateTime::currentDateTime()));
      break;
    // Whatever has no case above is formatted as a date, so a new command of another sort needs
    // its own case.
    default:
      field.SetWindowText(FormatAttributeButtonValue(FormatOf(command), true, QDateTime::currentDateTime()));
      break;
  }
  // The click took the focus to the button; it goes back to the field after every command, even
  // when nothing was chosen.
  field.SetFocus();
}

void CKdlAttributesListCtrl::ChooseFileInto(Window& field, TextId filter, const QString& extension) {
  const QString path = PickFileIntoJobFolder(m_job, filter, extension);
  // An empty path leaves the field as it was. Only the name is kept, without its folder, as
  // ViewPhoto looks for it in the job's folder.
  if (!path.isEmpty()) field.SetWindowText(QFileInfo(path).fileName());
}

void CKdlAttributesListCtrl::TakePicture(Window& field) {
  CStillPictureBuffer naming;
  naming.m_pointName = m_pointName;
  int kind = static_cast<int>(PictureNamingKind::Job);
  const NewPictureFile file =
      MakeNewPictureFileName(GetSettings().m_stillPictures, JobFile(), naming, std::nullopt, kind);
  // A path of 260 characters is still used; with a longer one no picture is taken and the field
  // keeps its text.
  if (file.fullPath.size() > kLongestPicturePath) return;
  field.SetFocus();
  // The name is entered only after a successful capture, so a failed one does not replace the
  // earlier name.
  if (CaptureCameraPicture(file.fullPath)) field.SetWindowText(file.fileName);
}

void CKdlAttributesListCtrl::ViewPhoto(Window& field) {
  const QString text = field.GetWindowText().trimmed();
  if (text.isEmpty()) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kNoPhotoToView, MessageStyle::Error);
    return;
  }
  // Only a picture that lies in the job's folder is opened: the name may come from the job file.
  const QString picture = PictureFileName(text);
  const QString folder = JobFolder();
  // Both tests must pass: "notes.txt" is refused even inside the folder, and "wall.jpg" when it
  // lies elsewhere. The ending matters because openUrl hands the file to whichever program the
  // system uses for its type.
  if (!IsPictureFile(picture) || !IsFileInFolder(folder, picture)) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxTextType(framework::FormatResourceStringValue(kPictureNotInFolder, folder, picture),
                       MessageStyle::Warning);
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(folder, picture).absoluteFilePath()));
}

bool CKdlAttributesListCtrl::PreTranslateMessage(const KeyEvent& key) {
  if (!key.IsPress(VirtualKey::Enter)) return CDialogCEShared::PreTranslateMessage(key);
  // A held key sends repeats; only the first press accepts the screen, and the repeats are
  // swallowed as well. The command goes to the top-level screen because this form's own OnOK does
  // nothing.
  if (!key.repeated) GetTopLevel().PostCommand(kIdOk);
  return true;
}

}  // namespace corvane
