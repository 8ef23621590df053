/*
 * Connects the kinds of record that can be edited with the windows that edit them, by registering
 * one function per kind group through SetRecordEditor. Such a function builds its dialog or sheet
 * as a local from the tEditRequest, runs it modally and returns what DoModal gives, so the window
 * lives only for that call.
 */
#include "cscore/editors/ui/record_editors.h"

#include "cscore/document/document.h"
#include "cscore/editors/ui/datum/edit_datum_sheet.h"
#include "cscore/editors/ui/edit_ellipsoid.h"
#include "cscore/editors/ui/edit_zone_group.h"
#include "cscore/editors/ui/geoid/edit_geoid_sheet.h"
#include "cscore/editors/ui/site/edit_site_sheet.h"
#include "cscore/editors/ui/zone/edit_zone_sheet.h"
#include "cscore/entries/database_entries.h"
#include "cscore/entries/system_entries.h"

namespace cscore {

void InstallRecordEditors() {
  SetRecordEditor(tKindGroup::Ellipsoid, [](const tEditRequest& request) {
    CEditEllipsoid dialog(request.document.GetEllipsoids(), request.entry, request.readOnly);
    return dialog.DoModal();
  });
  SetRecordEditor(tKindGroup::ZoneGroup, [](const tEditRequest& request) {
    CEditZoneGroup dialog(request.document, request.entry, request.readOnly);
    return dialog.DoModal();
  });
  SetRecordEditor(tKindGroup::DatumMethod, [](const tEditRequest& request) {
    // The cast is not checked at run time: it holds only while entries of this kind group are
    // CVARNUDatumMethodRecord objects. The zone and site editors rest on the same rule.
    CEditDatumSheet sheet(request.document, static_cast<CVARNUDatumMethodRecord&>(request.entry), request.readOnly);
    return sheet.DoModal();
  });
  SetRecordEditor(tKindGroup::Geoid, [](const tEditRequest& request) {
    CEditGeoidSheet sheet(request.document, request.entry, request.readOnly);
    return sheet.DoModal();
  });
  SetRecordEditor(tKindGroup::Zone, [](const tEditRequest& request) {
    CEditZoneSheet sheet(request.document, static_cast<CVARNUZoneRecord&>(request.entry), request.readOnly);
    sheet.SetWizardMode(request.asWizard);
    return sheet.DoModal();
  });
  SetRecordEditor(tKindGroup::Site, [](const tEditRequest& request) {
    CEditSiteSheet sheet(request.document, static_cast<CVARNUSiteRecord&>(request.entry), request.readOnly);
    // Set before DoModal, because pages such as CEditSiteDatum ask IsWizard while they initialise.
    sheet.SetWizardMode(request.asWizard);
    return sheet.DoModal();
  });
}

}  // namespace cscore
