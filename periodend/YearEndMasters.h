#pragma once
// Carry steps of master records with their openings: products and materials
// at the stock-cost engine's year-end stock and cost, assembled products and
// their members, bills of materials, running projects and their lines, fixed
// assets with their accumulated depreciation, and, into a next year that
// existed already, the partners and common entries it lacks.
#include "periodend/YearEndCarry.h"

#include <QString>

namespace qw {

void CarryForwardProducts(const YearEndBooks& b);
void CarryForwardMaterials(const YearEndBooks& b);
void CarryForwardProjects(const YearEndBooks& b);
// The next year's project lines rebuilt: for every running project that
// makes no product, its opening lines and every voucher line of the year.
void CarryForwardProjectLines(const YearEndBooks& b);
void CarryForwardAssets(const YearEndBooks& b);
// Customers, vendors and employees the next year has neither by number nor
// by name (abbreviation).
void CarryForwardPartners(const YearEndBooks& b);
void AddMissingPartners(const YearEndBooks& b, const QString& table, const QString& numberField,
                        const QString& nameField);
void CarryForwardCommonEntries(const YearEndBooks& b);

} // namespace qw
