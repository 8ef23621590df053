#include "corvane/editors/ui/edit_point_dialog.h"

#include <algorithm>
#include <array>

#include "corvane/controls/rows/location_row.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_calibration_pairs.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_pictures.h"
#include "corvane/document/job_record_links.h"
#include "corvane/editors/point_details.h"
#include "corvane/editors/ui/control_point_flags_dialog.h"
#include "corvane/editors/ui/note_dialog.h"
#include "corvane/editors/ui/outside_points.h"
#include "corvane/editors/ui/raw_data_viewer.h"
#include "corvane/features/ui/point_feature_page.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/ui/angle_fields.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/point_name_fields.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/settings/coordinate_display_order.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/divider.h"
#include "framework/ui/controls/list_box.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1857};
constexpr DialogId kGeneralLayout{2131};
constexpr DialogId kLocationLayout{21068};
constexpr DialogId kDerivationLayout{21346};
constexpr DialogId kNotesLayout{21345};
constexpr DialogId kPromptLayout{21366};

constexpr ControlId kTabs{489};
constexpr ControlId kName{559};
constexpr ControlId kDescription{336};
constexpr ControlId kLayer{1467};
constexpr ControlId kPictures{1473};
constexpr ControlId kFirstField{380};
constexpr ControlId kSecondField{512};
constexpr ControlId kThirdField{385};
constexpr ControlId kFirstValue{3942};
constexpr ControlId kSecondValue{3943};
constexpr ControlId kThirdValue{3944};
constexpr ControlId kFirstLabel{3404};
constexpr ControlId kSecondLabel{3405};
constexpr ControlId kThirdLabel{3406};
constexpr ControlId kKind{3723};
constexpr ControlId kChangeLocation{288};
constexpr ControlId kCalibrationPoint{3725};
constexpr ControlId kDerivationList{3939};
constexpr ControlId kRawData{3938};
constexpr ControlId kNotesList{3838};
constexpr ControlId kAddNote{3790};
constexpr ControlId kFirstDivider{3959};
constexpr ControlId kFirstText{3960};
constexpr ControlId kFirstButton{3961};
constexpr ControlId kSecondDivider{3962};
constexpr ControlId kSecondText{3963};
constexpr ControlId kSecondButton{3964};

constexpr TextId kEditTitle{2757};
constexpr TextId kNewTitle{6257};
constexpr TextId kGeneralTab{2159};
constexpr TextId kLocationTab{3604};
constexpr TextId kDerivationTab{4511};
constexpr TextId kNotesTab{4047};
constexpr TextId kNoPosition{3574};
constexpr TextId kElevation{5929};
constexpr TextId kElevationName{4045};
constexpr TextId kElevationAlone{5928};
constexpr TextId kZName{5785};
constexpr TextId kLatitude{2197};
constexpr TextId kLongitude{2937};
constexpr TextId kHeight{2475};
constexpr TextId kGridKind{6571};
constexpr TextId kGridByAxisKind{6546};
constexpr TextId kAxisZ{5799};
constexpr TextId kGeodeticKind{6500};
constexpr TextId kLocalGeodeticKind{6536};
constexpr TextId kNoCoordinateSystem{1269};
constexpr TextId kCalibrationNotLocal{6649};
constexpr TextId kCalibrationStaysGrid{6650};
constexpr TextId kCalibrationStaysGeodetic{6651};
constexpr TextId kNotStored{8931};
constexpr TextId kFeatureTab{6470};
constexpr TextId kNotAJobPoint{7752};
constexpr TextId kLocalCannotPair{6563};
constexpr TextId kPairNotStored{8991};
constexpr TextId kOpen{4242};
constexpr TextId kOpenAllText{4563};
constexpr TextId kOpenHorizontalText{7327};
constexpr TextId kOpenVerticalText{7328};
constexpr TextId kDropNewPictures{5117};
constexpr TextId kDropFeatureChanges{6469};

constexpr int kGeodeticDecimals = 5;

QString Text(TextId id) {
  return LoadResourceString(id);
}

bool IsGnssBasePoint(const CCorvaneDoc& job, const CPointRecord& point) {
  const DbIdList bases = JobRecordLinks(job).GetGpsBasePointIds();
  return std::ranges::find(bases, point.GetMetaDataId()) != bases.end();
}

/// The coordinates that the part opens, as the location prompt names them, in the surveyor's order and by the axes'
/// names where the coordinates are called so.
QString NamesOf(LocationPart part) {
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  const bool byAxis =
      order == CoordinateDisplayOrder::EastNorthByAxis || order == CoordinateDisplayOrder::NorthEastByAxis;
  QString horizontal;
  switch (order) {
    case CoordinateDisplayOrder::EastNorth:
      horizontal = GetEastingLabel() + ", " + GetNorthingLabel();
      break;
    case CoordinateDisplayOrder::EastNorthByAxis:
      horizontal = GetSecondCoordinateName() + ", " + GetFirstCoordinateName();
      break;
    case CoordinateDisplayOrder::NorthEastByAxis:
      horizontal = GetFirstCoordinateName() + ", " + GetSecondCoordinateName();
      break;
    default:
      horizontal = GetNorthingLabel() + ", " + GetEastingLabel();
  }
  switch (part) {
    case LocationPart::All:
      return horizontal + ", " + Text(byAxis ? kZName : kElevationName);
    case LocationPart::Horizontal:
      return horizontal;
    case LocationPart::Vertical:
      return Text(byAxis ? kZName : kElevationAlone);
    case LocationPart::None:
      break;
  }
  return {};
}

TextId ExplanationOf(LocationPart part) {
  if (part == LocationPart::Horizontal) return kOpenHorizontalText;
  if (part == LocationPart::Vertical) return kOpenVerticalText;
  return kOpenAllText;
}

/// The labels of the grid fields from the top down, in the coordinate display order.
std::array<QString, 3> GridLabelsInDisplayOrder() {
  // The axis name carries a colon for headings; the rows here have none.
  QString z = Text(kAxisZ);
  if (z.endsWith(u':')) z.chop(1);
  switch (GetCoordinateDisplayOrder()) {
    case CoordinateDisplayOrder::EastNorth:
      return {GetEastAxisName(), GetNorthAxisName(), Text(kElevation)};
    case CoordinateDisplayOrder::EastNorthByAxis:
      return {GetSecondCoordinateName(), GetFirstCoordinateName(), z};
    case CoordinateDisplayOrder::NorthEastByAxis:
      return {GetFirstCoordinateName(), GetSecondCoordinateName(), z};
    case CoordinateDisplayOrder::NorthEast:
      break;
  }
  return {GetNorthAxisName(), GetEastAxisName(), Text(kElevation)};
}

bool ListsEastingFirst() {
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  return order == CoordinateDisplayOrder::EastNorth || order == CoordinateDisplayOrder::EastNorthByAxis;
}

}  // namespace

// The general page.

CEditPointGeneral::CEditPointGeneral() : CEasyTabPage(kGeneralLayout) {}

void CEditPointGeneral::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kName, m_name);
  const bool checksName = m_firstName.isEmpty() || m_name.compare(m_firstName, Qt::CaseInsensitive) != 0;
  if (dx.IsSaving() && checksName) DDX_StorePointName(dx, kName, m_name, TakenName::OfferNextFree);
  DDX_CompoundText(dx, kDescription, m_descriptionRow, m_description);
  DDX_CompoundDbId(dx, kLayer, m_layerRow, m_layerId);
  DDX_CompoundStillPicture(dx, kPictures, m_picturesRow, m_pictures);
}

// The location page.

CEditPointLocation::CEditPointLocation(const JobHandle& job, const CPointRecord& point)
    : CEasyTabPage(kLocationLayout), m_job(job), m_point(point) {
  OnSelect(kKind, [this] { OnKindChosen(); });
  OnClick(kChangeLocation, [this] { OnChangeLocation(); });
  OnClick(kCalibrationPoint, [this] { OnCalibration(); });
}

void CEditPointLocation::OnCalibration() {
  if (m_kind == CoordinateKind::LocalGeodetic) {
    MessageBoxByIdType(kLocalCannotPair, MessageStyle::Error);
    return;
  }
  // The pair is judged by the position as it stands here, keyed in this edit or not; a field that cannot be read is
  // said so, as at OK.
  CoordinateFields position = m_fields;
  try {
    CDataExchange read(*this, /*saving=*/true);
    ExchangeFields(read, m_kind, position);
  } catch (const DataExchangeFailure&) {
    return;
  }
  CGpsControlPointManualFlags flags(m_job, this);
  flags.m_kind = m_kind;
  flags.m_pointName = m_existing ? m_point.GetName() : QString();
  flags.m_typedName = m_typedName ? m_typedName() : flags.m_pointName;
  flags.m_editedPosition = position;
  flags.m_choice = m_calibration;
  if (flags.DoModal() == DialogResult::Ok) m_calibration = flags.m_choice;
}

void CEditPointLocation::OnInitDialog() {
  FillKinds();
  CEasyTabPage::OnInitDialog();
  Arrange();
}

void CEditPointLocation::FillKinds() {
  auto& kinds = Item<CCustomComboBox>(kKind);
  kinds.ResetContent();
  const bool onlyGeodetic = m_existing && IsGnssBasePoint(m_job.Document(), m_point);
  const TextId grid = NamesCoordinatesByAxis() ? kGridByAxisKind : kGridKind;
  if (!onlyGeodetic) kinds.AddStringWithData(grid, static_cast<int>(CoordinateKind::Grid));
  kinds.AddStringWithData(kGeodeticKind, static_cast<int>(CoordinateKind::Geodetic));
  if (!onlyGeodetic) kinds.AddStringWithData(kLocalGeodeticKind, static_cast<int>(CoordinateKind::LocalGeodetic));
}

void CEditPointLocation::ExchangeFields(CDataExchange& dx, CoordinateKind kind, CoordinateFields& fields) {
  if (kind == CoordinateKind::Grid) {
    DDX_NorthingEasting(dx, kFirstField, kSecondField, fields.first, fields.second);
  } else {
    DDX_Latitude(dx, kFirstField, fields.first, kGeodeticDecimals);
    DDX_Longitude(dx, kSecondField, fields.second, kGeodeticDecimals);
  }
  DDX_Elevation(dx, kThirdField, fields.third);
}

void CEditPointLocation::DoDataExchange(CDataExchange& dx) {
  DDX_ComboItemData(dx, kKind, m_kind);
  ExchangeFields(dx, m_kind, m_fields);
  if (dx.IsSaving() && m_kind == CoordinateKind::Grid && !IsSet(m_fields.first) && !IsSet(m_fields.third)) {
    FailDataExchange(dx, kNoPosition);
  }
  if (dx.IsSaving()) return;
  SetDlgItemText(kFirstValue, GetDlgItemText(kFirstField));
  SetDlgItemText(kSecondValue, GetDlgItemText(kSecondField));
  SetDlgItemText(kThirdValue, GetDlgItemText(kThirdField));
}

QStringList CEditPointLocation::FieldTexts() {
  return {GetDlgItemText(kFirstField), GetDlgItemText(kSecondField), GetDlgItemText(kThirdField)};
}

void CEditPointLocation::PlaceHorizontalFields() {
  // Only grid values follow the display order; latitude always stands above longitude.
  const bool eastingAbove = m_kind == CoordinateKind::Grid && ListsEastingFirst();
  if (eastingAbove == m_eastingAbove) return;
  // Swapping twice puts the fields back.
  ArrangeCoordinateEdits(*this, kFirstField, kSecondField);
  ArrangeCoordinateEdits(*this, kFirstValue, kSecondValue);
  m_eastingAbove = eastingAbove;
}

void CEditPointLocation::Arrange() {
  PlaceHorizontalFields();
  if (m_kind == CoordinateKind::Grid) {
    const auto labels = GridLabelsInDisplayOrder();
    SetDlgItemText(kFirstLabel, labels[0]);
    SetDlgItemText(kSecondLabel, labels[1]);
    SetDlgItemText(kThirdLabel, labels[2]);
  } else {
    SetDlgItemText(kFirstLabel, kLatitude);
    SetDlgItemText(kSecondLabel, kLongitude);
    SetDlgItemText(kThirdLabel, kHeight);
  }
  ShowDlgItems({kFirstField, kSecondField}, m_access.horizontal);
  ShowDlgItems({kFirstValue, kSecondValue}, !m_access.horizontal);
  ShowDlgItem(kThirdField, m_access.vertical);
  ShowDlgItem(kThirdValue, !m_access.vertical);
  const bool allOpen = m_access.horizontal && m_access.vertical;
  ShowDlgItem(kKind, allOpen);
  ShowDlgItem(kChangeLocation, !allOpen && m_existing && !IsAnyDialogModal());
}

void CEditPointLocation::OnKindChosen() {
  const CoordinateKind current = m_kind;
  CoordinateKind chosen = current;
  CDataExchange peek(*this, /*saving=*/true);
  DDX_ComboItemData(peek, kKind, chosen);
  const auto keep = [&] {
    m_kind = current;
    LoadControls();
  };
  if (chosen == current) return;

  // Only a point that is paired keeps its kind; a new point made from one is no calibration point.
  if (m_existing && m_point.IsCalibrationPoint()) {
    if (chosen == CoordinateKind::LocalGeodetic) MessageBoxById(kCalibrationNotLocal);
    if (chosen == CoordinateKind::Geodetic) MessageBoxById(kCalibrationStaysGrid);
    if (chosen == CoordinateKind::Grid) MessageBoxById(kCalibrationStaysGeodetic);
    return keep();
  }
  CHvnProjection& engine = m_job.Setup().GetProjectionEngine();
  const bool involvesLocal = chosen == CoordinateKind::LocalGeodetic || current == CoordinateKind::LocalGeodetic;
  if (involvesLocal && !engine.HasProjection() && !engine.HasActiveTransformer()) {
    MessageBoxByIdType(kNoCoordinateSystem, MessageStyle::Error);
    return keep();
  }
  // Fields left as they were keep every digit of the point.
  CoordinateFields shown = m_fields;
  try {
    CDataExchange read(*this, /*saving=*/true);
    ExchangeFields(read, current, shown);
  } catch (const DataExchangeFailure&) {
    return keep();
  }
  m_fields = ConvertCoordinateFields(engine, shown, current, chosen);
  m_kind = chosen;
  LoadControls();
  Arrange();
}

void CEditPointLocation::OnChangeLocation() {
  CEditLocationPrompt prompt(GetLocationChoices(m_point), this);
  const bool chosen = prompt.DoModal() == DialogResult::Ok;
  m_access = UnlockLocation(chosen ? prompt.m_result : LocationPart::None);
  Arrange();
}

// The derivation and notes pages.

CEditPointDerivation::CEditPointDerivation(const JobHandle& job, const CPointRecord& point)
    : CEasyTabPage(kDerivationLayout), m_job(job), m_point(point) {
  m_lines.SetRecordPastResults(false);
  OnClick(kRawData, [this] { ShowRawData(); });
}

void CEditPointDerivation::ShowRawData() {
  ShowRawDataOfPoint(m_job, m_point);
}

void CEditPointDerivation::DoDataExchange(CDataExchange& dx) {
  DDX_ResultList(dx, kDerivationList, m_lines);
}

void CEditPointDerivation::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  FillPointDerivation(m_job.Document(), m_lines, m_point);
  ShowDlgItem(kRawData, m_showRawData && !m_point.IsTemporary() && !m_point.IsDeleted());
}

CEditPointNotes::CEditPointNotes(const JobHandle& job, const CPointRecord& point)
    : CEasyTabPage(kNotesLayout), m_job(job), m_point(point) {
  OnClick(kAddNote, [this] { OnAddNote(); });
}

void CEditPointNotes::OnAddNote() {
  // An OK-only message, whose answer says nothing.
  if (m_point.IsTemporary() || m_point.IsExternalReference()) return static_cast<void>(MessageBoxById(kNotAJobPoint));
  CRawNote note(m_job, m_point.GetMetaDataId(), this);
  note.m_onStored = [this](const CDbId& stored) {
    const auto* record = m_job.Document().FindRecord<CSurveyFileRecordNote>(stored);
    if (!record) return;
    auto& list = Item<CEasyListBox>(kNotesList);
    if (list.GetCount() > 0) list.AddString({});
    for (const QString& line : GetNoteLines(*record)) list.AddString(line);
  };
  note.DoModal();
}

void CEditPointNotes::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  auto& list = Item<CEasyListBox>(kNotesList);
  for (const QString& line : GetPointNoteLines(m_job.Document(), m_point)) list.AddString(line);
}

// The dialog.

CEditPointDlg::CEditPointDlg(const JobHandle& job, CPointRecord& point, bool existing, bool locationLocked,
                             Window* owner)
    : CDialogCE(kLayout, owner),
      m_job(job),
      m_point(point),
      m_existing(existing),
      m_locationLocked(locationLocked),
      m_location(job, point) {
  ShowOkCancelButtons();
  m_location.m_typedName = [this] { return m_general.IsWindow() ? m_general.GetDlgItemText(kName) : m_general.m_name; };
  m_tabs.SetValidateOnPageChange(TabValidation::AllPages);
  if (existing) {
    m_derivation = std::make_unique<CEditPointDerivation>(job, point);
    m_notes = std::make_unique<CEditPointNotes>(job, point);
  }
  m_features = std::make_unique<CEditPointFeatures>(job.Document(), point, existing);
}

CEditPointDlg::~CEditPointDlg() = default;

void CEditPointDlg::StartWithCodes(const KdlFeatureCodeInfoList& codes, const QString& codeText) {
  if (!m_existing) m_features->StartFrom(codes, codeText);
}

void CEditPointDlg::DoDataExchange(CDataExchange& dx) {
  DDX_EasyTab(dx, kTabs, m_tabs);
}

void CEditPointDlg::OnInitDialog() {
  const QString name = m_point.GetName();
  m_general.m_name = m_existing ? name : m_job.Document().GetNextPointName(name);
  m_general.m_firstName = m_existing ? name : QString();
  m_general.m_description = m_point.GetDescription();
  m_general.m_layerId = m_existing ? m_point.GetLayerId() : ProposeLayerForNewPoint(m_job.Document(), name);
  m_general.m_layerRow.m_cboLayer.m_listControlLayer = !m_existing || m_point.IsKeyinNonClass1();
  m_firstPictures = m_existing ? m_point.GetPictures() : CStillPictureBuffer();
  m_general.m_pictures = m_firstPictures;
  m_general.m_picturesRow.SetPicturePointName(m_general.m_name);

  const CoordinateKind source = m_point.GetSourceCode();
  m_location.m_kind = source == CoordinateKind::Unknown ? CoordinateKind::Grid : source;
  m_location.m_fields = CoordinateFields::Of(m_point, m_location.m_kind);
  m_location.m_existing = m_existing;
  m_location.SetAccess(InitialLocationAccess(m_point, m_existing, m_locationLocked, IsAnyDialogModal()));
  m_firstCalibration = m_existing ? CalibrationChoice::Of(m_point) : CalibrationChoice();
  m_location.m_calibration = m_firstCalibration;

  CDialogCE::OnInitDialog();
  SetWindowText(m_existing ? Text(kEditTitle) + u' ' + name : Text(kNewTitle));
  m_tabs.AddPage(Text(kGeneralTab), m_general);
  m_tabs.AddPage(Text(kLocationTab), m_location);
  if (m_derivation) m_tabs.AddPage(Text(kDerivationTab), *m_derivation);
  m_tabs.AddPage(Text(kFeatureTab), *m_features);
  if (m_notes) m_tabs.AddPage(Text(kNotesTab), *m_notes);
  m_firstFieldTexts = m_location.FieldTexts();
}

bool CEditPointDlg::CanCloseAll(bool opening) {
  if (!opening && !m_existing && m_general.IsWindow()) {
    const QString typed = m_general.GetDlgItemText(kName);
    const QString free = m_job.Document().GetNextPointName(typed);
    if (free != typed) m_general.SetDlgItemText(kName, free);
  }
  return CDialogCE::CanCloseAll(opening);
}

EditedPoint CEditPointDlg::CollectEdit() {
  return {.name = m_general.m_name,
          .description = m_general.m_description,
          .layerId = m_general.m_layerId,
          .kind = m_location.m_kind,
          .fields = m_location.m_fields,
          .access = m_location.m_access,
          .fieldsEdited = m_location.FieldTexts() != m_firstFieldTexts,
          .attributes = m_existing ? KdlFeatureCodeInfoList() : m_features->GetCodes()};
}

void CEditPointDlg::OnCancel() {
  constexpr MessageStyle kAsk = MessageStyle::YesNo | MessageStyle::Warning | MessageStyle::SecondIsDefault;
  // Only the rows are read: a cancelled edit is not to check the name.
  if (m_general.m_picturesRow.IsWindow() && !m_general.m_picturesRow.GetPictures().IsSameAs(m_firstPictures)) {
    if (MessageBoxByIdType(kDropNewPictures, kAsk) != DialogResult::Yes) return;
    m_general.m_picturesRow.DeleteListedPictureFiles();
  }
  if (m_features->IsChanged() && MessageBoxByIdType(kDropFeatureChanges, kAsk) != DialogResult::Yes) return;
  CDialogCE::OnCancel();
}

void CEditPointDlg::OnOK() {
  if (!UpdateData()) return;
  const EditedPoint edit = CollectEdit();
  if (!Store(edit)) return;
  EndDialog(DialogResult::Ok);
}

bool CEditPointDlg::Store(const EditedPoint& edit) {
  SetupsToClear setups;
  if (m_existing) {
    const auto agreed = ConfirmCoordinateChange(m_point, GetPointDisplayFlags(m_point), edit);
    if (!agreed) return false;
    setups = *agreed;
  }
  if (!ConfirmControlLayerChange(m_job.Document(), m_existing ? &m_point : nullptr, edit)) return false;

  bool changed = !m_existing;
  const bool wasCalibrationPoint = m_existing && m_point.IsCalibrationPoint();
  CCorvaneDoc& document = m_job.Document();
  CPointRecord* stored =
      m_existing ? StoreEditedPoint(document, m_point, edit, changed) : StoreNewPoint(document, &m_point, edit);
  if (!stored) {
    MessageBoxByIdType(kNotStored, MessageStyle::Error);
    return false;
  }
  if (!StoreCalibration(*stored)) {
    MessageBoxByIdType(kPairNotStored, MessageStyle::Error);
    return false;
  }
  // Only now, with every question answered and the change in the job, do the setups on the point end.
  if (!m_features->StoreChanges(*stored)) {
    MessageBoxByIdType(kNotStored, MessageStyle::Error);
    return false;
  }
  changed = changed || !m_general.m_pictures.IsSameAs(m_firstPictures);
  if (!StorePictures(*stored)) {
    MessageBoxByIdType(kNotStored, MessageStyle::Error);
    return false;
  }
  if (changed) ClearSetups(m_job.Setup(), setups);
  // In a job without a projection its pairs are its calibration, solved again only when the whole job is worked out:
  // a pair made or taken out, or a calibration point moved, moves the job's GNSS points now, where the job opened again
  // would place them.
  const bool calibrationChanged = m_location.m_calibration != m_firstCalibration || (wasCalibrationPoint && changed);
  if (calibrationChanged && m_job.Setup().GetProjectionEngine().HasNoProjection()) document.ReduceAllRecords();
  if (changed) PlayFeedbackSound(FeedbackSound::PointStored);
  m_storedPoint = stored;
  return true;
}

bool CEditPointDlg::StoreCalibration(const CPointRecord& stored) {
  const CalibrationChoice& choice = m_location.m_calibration;
  if (choice == m_firstCalibration) return true;
  CCorvaneDoc& document = m_job.Document();
  if (!choice.isCalibration) return JobCalibrationPairs(document).RemoveCalibrationPoint(stored.GetName());
  QString partner = choice.partner;
  // A partner from outside the job is stored in it first.
  CPointRecord* other = document.GetPointDatabase().FindPointByName(partner);
  if (other && other->IsTemporary() && !KeyInPointWithDialog(m_job, other, partner)) return false;
  const bool isGrid = m_location.m_kind == CoordinateKind::Grid;
  const QString gridName = isGrid ? stored.GetName() : partner;
  JobCalibrationPairs pairs(document);
  return pairs.AddCalibrationPair(gridName, isGrid ? partner : stored.GetName(),
                                  /*notUsed=*/false) &&
         pairs.SetCalibrationHorizontal(gridName, choice.horizontal) &&
         pairs.SetCalibrationVertical(gridName, choice.vertical);
}

bool CEditPointDlg::StorePictures(const CPointRecord& stored) {
  if (m_general.m_pictures.IsSameAs(m_firstPictures)) return true;
  m_firstPictures = m_general.m_pictures;
  return JobPictures(m_job.Document())
      .StorePointPictures(&m_general.m_pictures, stored.GetName(), stored.GetMetaDataId(), /*writeNotes=*/true);
}

// The location prompt.

CEditLocationPrompt::CEditLocationPrompt(LocationChoices choices, Window* owner)
    : CDialogCE(kPromptLayout, owner), m_choices(choices) {
  ShowCancelButtonOnly();
  OnClick(kFirstButton, [this] {
    m_result = m_choices.first;
    EndDialog(DialogResult::Ok);
  });
  OnClick(kSecondButton, [this] {
    m_result = m_choices.second;
    EndDialog(DialogResult::Ok);
  });
}

void CEditLocationPrompt::OnInitDialog() {
  CDialogCE::OnInitDialog();
  ShowChoice(m_choices.first, kFirstDivider, kFirstText, kFirstButton);
  ShowChoice(m_choices.second, kSecondDivider, kSecondText, kSecondButton);
}

void CEditLocationPrompt::ShowChoice(LocationPart part, ControlId divider, ControlId text, ControlId button) {
  const bool offered = part != LocationPart::None;
  ShowDlgItems({divider, text, button}, offered);
  if (!offered) return;
  const QString caption = Text(kOpen) + u' ' + NamesOf(part);
  SetDlgItemText(divider, caption);
  SetDlgItemText(button, caption);
  SetDlgItemText(text, ExplanationOf(part));
}

}  // namespace corvane
