/*
 * Gives the eleven master-data lists a window class each, all with the behaviour of the shared
 * list window. A class adds nothing but the MasterList value it passes to the base, and that value
 * picks the list. The separate classes give each list a name of its own, which the command table
 * in LedgerReportCommands.h uses as its target.
 */
#pragma once
// 标准摘要表, 部门明细表, 专案明细表, 会计类别列表, 会计科目列表, 客户资料列表, 厂商资料列表, 一般资产列表, 期初单品列表, 期初料品列表, 员工资料列表 · functions 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 154 · engine: reports/general/MasterLists.h
// The eleven master-data list windows, each the list window on its list.
#include "reports/general/ui/TMasterListRNFm.h"

namespace qw {

// 标准摘要表
class TF3B1RNFm : public TMasterListRNFm {
    Q_OBJECT
public:
    explicit TF3B1RNFm(QWidget* parent = nullptr) : TMasterListRNFm(MasterList::Descriptions, parent) {}
};

// 部门明细表
class TF3B2RNFm : public TMasterListRNFm {
    Q_OBJECT
public:
    explicit TF3B2RNFm(QWidget* parent = nullptr) : TMasterListRNFm(MasterList::Departments, parent) {}
};

// 专案明细表
class TF3B3RNFm : public TMasterListRNFm {
    Q_OBJECT
public:
    explicit TF3B3RNFm(QWidget* parent = nullptr) : TMasterListRNFm(MasterList::Projects, parent) {}
};

// 会计类别表
class TF3B4RNFm : public TMasterListRNFm {
    Q_OBJECT
public:
    explicit TF3B4RNFm(QWidget* parent = nullptr) : TMasterListRNFm(MasterList::Categories, parent) {}
};

// 会计科目明细表
class TF3B5RNFm : public TMasterListRNFm {
    Q_OBJECT
public:
    explicit TF3B5RNFm(QWidget* parent = nullptr) : TMasterListRNFm(MasterList::Accounts, parent) {}
};

// 客户基本资料
class TF3B6RDNFm : public TMasterListRNFm {
    Q_OBJECT
public:
    // The name ends in RDNFm from here on, unlike the five above; the command table spells both
    // endings out and must match them.
    explicit TF3B6RDNFm(QWidget* parent = nullptr) : TMasterListRNFm(MasterList::Customers, parent) {}
};

// 厂商基本资料
class TF3B7RDNFm : public TMasterListRNFm {
    Q_OBJECT
public:
    explicit TF3B7RDNFm(QWidget* parent = nullptr) : TMasterListRNFm(MasterList::Vendors, parent) {}
};

// 一般资产清表
class TF3B8RDNFm : public TMasterListRNFm {
    Q_OBJECT
public:
    explicit TF3B8RDNFm(QWidget* parent = nullptr) : TMasterListRNFm(MasterList::Assets, parent) {}
};

// 期初单品表 (组合单品表)
class TF3B9RDNFm : public TMasterListRNFm {
    Q_OBJECT
public:
    explicit TF3B9RDNFm(QWidget* parent = nullptr) : TMasterListRNFm(MasterList::Products, parent) {}
};

// 期初料品表
class TF3BARDNFm : public TMasterListRNFm {
    Q_OBJECT
public:
    // After 9 the numbering goes on with letters, A here and B for the employees.
    explicit TF3BARDNFm(QWidget* parent = nullptr) : TMasterListRNFm(MasterList::Materials, parent) {}
};

// 员工基本资料表
class TF3BBRDNFm : public TMasterListRNFm {
    Q_OBJECT
public:
    // This window has function 154, outside the run 70 to 79 of the ten above.
    explicit TF3BBRDNFm(QWidget* parent = nullptr) : TMasterListRNFm(MasterList::Employees, parent) {}
};

} // namespace qw
