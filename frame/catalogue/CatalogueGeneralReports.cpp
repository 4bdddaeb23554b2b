#include "frame/catalogue/CatalogueWidths.h"
#include "frame/catalogue/TableCatalogue.h"

namespace qw {

using namespace catalogue_widths;

namespace {

constexpr int kRowNo = 3;       // "%3d": "  1" to "999"
constexpr int kLineNo = 4;      // free text of the statement's line-number column
constexpr int kFormula = 255;   // a formula of account terms; long sums must fit
constexpr int kMark = 1;        // "0" or "1"

} // namespace

void registerGeneralReportTables(TableCatalogue& c)
{
    // The formula statements, one row per statement row, numbered by row.
    c.add("ZCFZSD", ScopeYear)
        .text("ZC_NO", kRowNo).text("DSbj_name", 40).text("DSort", kLineNo)
        .text("DCExpress", kFormula).text("DYExpress", kFormula)
        .text("CSbj_name", 40).text("CSort", kLineNo)
        .text("CCExpress", kFormula).text("CYExpress", kFormula).text("USERNAME", kUser)
        .key("ZC_NO")
        .changeLog();
    c.add("SYSD", ScopeYear)
        .text("SY_NO", kRowNo).text("Sbj_name", 60).text("ISort", kLineNo)
        .text("SLExpress", kFormula).text("SYExpress", kFormula)
        .text("SLMark", kMark).text("SYMark", kMark).text("KSMark", kMark).text("USERNAME", kUser)
        .key("SY_NO")
        .changeLog();
    c.add("CFLTBLN", ScopeYear)
        .text("CFL_NO", kRowNo).text("CFL_NAME1", 60).text("Sort1", kLineNo).text("Express1", kFormula)
        .text("CFL_NAME2", 60).text("Sort2", kLineNo).text("Express2", kFormula)
        .text("USERNAME", kUser)
        .key("CFL_NO")
        .changeLog();
    c.add("CWBLSZ", ScopeYear)
        .text("SY_NO", kRowNo).text("SBJ_NAME", 60).text("SCaption", 160).text("SRule", kFormula)
        .text("ISVISIBLE", kMark).text("USERNAME", kUser)
        .key("SY_NO")
        .changeLog();

    // Earlier cash-flow and ratio tables, kept in every year folder and
    // copied into the second book; only their keys are known.
    c.add("CFLTBL", ScopeYear).text("CFL_NO", kRowNo).key("CFL_NO");
    c.add("FINTBL", ScopeYear).text("TBL_NO", kRowNo).key("TBL_NO");
}

} // namespace qw
