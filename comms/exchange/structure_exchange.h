// The data exchange of the action lists: tables imported from and exported
// to XML and JSON documents by structure definitions (actions 433, 434,
// 567, 568), delimited and fixed-width text files imported into a table
// (245) and query rows exported to a text file (246). Each entry reports
// through the call's error record and returns nothing the caller uses.
#pragma once

#include "foundation/action_records.h"
#include "interpreter/form_host.h"

namespace wc {

class ActionCallReader;

void ImportXmlByStructure(FormHost& form, const ActionCall& call);
void ExportXmlByStructure(FormHost& form, const ActionCall& call);
void ImportJsonByStructure(FormHost& form, const ActionCall& call);
void ExportJsonByStructure(FormHost& form, const ActionCall& call);
void ImportTextFileToTable(ActionCallReader& action);
void ExportQueryToTextFile(ActionCallReader& action);

}  // namespace wc
