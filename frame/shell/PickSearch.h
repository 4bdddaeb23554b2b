#pragma once
// What the pick dialog does with its dataset, without a screen: the search
// that follows the typed text, the substring filter of the partner, product,
// material and department lists, the unique-prefix shortcut of PickByField,
// and the lookups PickByField chooses from a table name.
#include "frame/data/Table.h"

#include <QString>

namespace qw {

// The filter kind of a table: 1 customers, 7 vendors, 13 products,
// 19 materials, 25 departments (the place of the name in
// "IVCUS;IVVDR;ACPRD;ACMAT;DEPART"); 0 for a table without filter.
int PickFilterKind(const QString& tableName);

struct PickFilterFields {
    QString shortField, shortLabel;   // filtered first
    QString altField, altLabel;       // chosen with "过滤方式"
};
// The fields of a filter kind (any kind other than 1, 7, 13 and 19: departments).
PickFilterFields PickFilterFieldsOf(int kind);

// A lookup of PickByField.
struct PickLookup {
    QString tableName;
    QString keyField;
    QString columns;    // ";"-list
    QString captions;   // ";"-list
    QString title;
    QString label;
};
// The lookup of a table name (letter case ignored); nullptr for any other.
const PickLookup* FindPickLookup(const QString& tableName);

class PickSearch {
public:
    PickSearch(Table& dataset, const QString& keyField) : m_t(dataset), m_key(keyField) {}

    Table& dataset() { return m_t; }
    const QString& keyField() const { return m_key; }

    // Follows the typed text: with a key field, the first record whose key
    // begins with it, else the nearest key; without one, the nearest entry of
    // the dataset's order.
    void Search(const QString& text);

    // Shows only the records whose field, as text, contains the text; the
    // dataset's own filters come back with FilterOff.
    void FilterOn(const QString& field, const QString& text);
    void FilterOff();
    bool IsFilterOn() const { return m_filterOn; }
    // Before the dialog goes: the filter off, the dataset on the chosen record.
    void Finish();

    bool HasChoice();
    QString ChosenKey();

private:
    Table& m_t;
    QString m_key;
    bool m_filterOn = false;
    std::function<bool(const Table&)> m_savedFn;
};

// A record whose key begins with text (not empty) that no following record's
// key also contains: the dataset is left on it and the result is true.
// Otherwise the dataset stands on the first such record (when there is one).
bool FindUniquePrefix(Table& dataset, const QString& keyField, const QString& text);

// The standard description of a code in ACDSP: description := its DSP_NAME
// (the code itself when none); true when exactly one row has the code, so no
// choice is needed.
bool LookupStandardDsp(Table& acdsp, const QString& code, QString& description);

} // namespace qw
