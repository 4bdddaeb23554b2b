#include "frame/TableCatalogue.h"

namespace qw {

void registerFrameTables(TableCatalogue& c)
{
    // Data root: the company list, the last logon per computer, and the
    // administrator password. Year folders: the new-record save-lock rows.
    c.add("COMPANY", ScopeRoot)
        .text("CMP_NO", 6).text("CMP_AB", 20).date("B_YEAR").date("CRE_DA").text("DB_DIR", 20)
        .smallint("UPDTYPE").smallint("CLDTYPE").text("USERNAME", 12)
        .key("CMP_NO");
    c.add("COMP_ID", ScopeRoot)
        .text("PCID", 30).text("CMP_NO", 6).text("USERNAME", 12)
        .key("PCID");
    c.add("VGLOCK", ScopeRoot | ScopeYear)
        .text("FUN_NAME", 8).text("SUPERKEY", 12);
}

} // namespace qw
