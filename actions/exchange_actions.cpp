// The data exchange of tables with files and documents: a delimited or
// fixed-width text file into a table (245), query rows to a text file
// (246), and tables to and from XML (433, 434) and JSON (567, 568) by
// structure definitions. The work is the exchange services' own.
#include "actions/action_families.h"
#include "comms/exchange/structure_exchange.h"
#include "interpreter/action_call_reader.h"

namespace wc {

namespace {

// 245: the records of a text file into a table.
int ImportTextFileAction(ActionCallReader& action) {
    ImportTextFileToTable(action);
    return 0;
}

// 246: the rows of a query into a text file.
int ExportQueryToFileAction(ActionCallReader& action) {
    ExportQueryToTextFile(action);
    return 0;
}

// 433: query rows to XML by a structure definition.
int ExportXmlByStructureAction(ActionCallReader& action) {
    ExportXmlByStructure(action.Form(), action.Call());
    return 0;
}

// 434: XML into tables by a structure definition.
int ImportXmlByStructureAction(ActionCallReader& action) {
    ImportXmlByStructure(action.Form(), action.Call());
    return 0;
}

// 567: JSON into tables by a structure definition.
int ImportJsonByStructureAction(ActionCallReader& action) {
    ImportJsonByStructure(action.Form(), action.Call());
    return 0;
}

// 568: query rows to JSON by a structure definition.
int ExportJsonByStructureAction(ActionCallReader& action) {
    ExportJsonByStructure(action.Form(), action.Call());
    return 0;
}

constexpr ActionRoutineEntry kExchangeActions[] = {
    {245, ImportTextFileAction},        {246, ExportQueryToFileAction},
    {433, ExportXmlByStructureAction},  {434, ImportXmlByStructureAction},
    {567, ImportJsonByStructureAction}, {568, ExportJsonByStructureAction},
};

}  // namespace

void RegisterExchangeActions() { RegisterActionFamily(kExchangeActions); }

}  // namespace wc
