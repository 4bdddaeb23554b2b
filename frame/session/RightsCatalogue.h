#pragma once
// Template rows of the rights catalogues and the built-in administrator.
#include <QString>
#include <QVariantMap>

namespace qw {

class TableBuilder;

// The picture file of a function in the data root's "DB_BMP" folder.
QString FunctionGlyphName(int functionNo);
void SeedRightsCatalogue(TableBuilder& functions, TableBuilder& items);
// The user "ADMIN": every right, the empty password until one is set.
QVariantMap BuiltInAdminRow();

} // namespace qw
