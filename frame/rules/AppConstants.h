#pragma once
// Fixed texts and lists of the program. In the four code lists the code of an
// entry is its text's first character.
#include "frame/catalogue/CatalogueFrame.h"

#include <QString>
#include <QStringList>

namespace qw {

inline const QString ApplicationTitle = QStringLiteral("栖梧财务软件");
// Title of the shared message box.
inline const QString MessageBoxTitle = QStringLiteral("澄岚财务软件");
inline const QString ProgramVersion = QStringLiteral("2.66");
// Name of the single-instance lock and of the request to come forward.
inline const QString SingleInstanceName = QStringLiteral("VantrelQe7wVer2.00");

// The built-in product and material of the lines that move no stock: the
// program's own row, never listed to the user or offered in a picker.
inline const QString BuiltInStockItem = QStringLiteral("YEAR-CLOSED");

// Entry-window state captions by state number; only 0 to 5 are used.
inline const QStringList StateCaptions = {
    QStringLiteral("浏览中"), QStringLiteral("删除中"), QStringLiteral("编辑中"),
    QStringLiteral("新增中"), QStringLiteral("取消中"), QStringLiteral("保存中"),
    QString(), QString(), QString(), QString(), QString(), QString(), QString(),
    QString(), QString(), QString(), QString(), QString(), QString(), QString()};

inline const QStringList TaxKindNames = {
    QStringLiteral("1 :应  税"), QStringLiteral("2 :零税率"), QStringLiteral("3 :免  税"),
    QStringLiteral("4 :废  票(作  废)"), QStringLiteral("5 :空  白(没开出)")};

inline const QStringList OutputInvoiceFormats = {
    QStringLiteral("1 :三联式,电子计算机统一发票"), QStringLiteral("2 :二联式,二联式收银机统一发票"),
    QStringLiteral("3 :三联式销货退回或折让证明单"), QStringLiteral("4 :二联式销货退回或折让证明单"),
    QStringLiteral("5 :三联式收银机统一发票"), QStringLiteral("6 :销项免用发票"),
    QStringLiteral("7 :特种税额销项凭证"), QStringLiteral("8 :特种税额销货退回或折让证明单")};

inline const QStringList InputInvoiceFormats = {
    QStringLiteral("1 :三联式,电子计算机统一发票"), QStringLiteral("2 :载有税额之其他凭证(含二联收)"),
    QStringLiteral("3 :三联式进货退出或折让证明单"), QStringLiteral("4 :二联式进货退出或折让证明单"),
    QStringLiteral("5 :进项三联式收银机统一发票"), QStringLiteral("6 :汇总税额伍佰元下之进项三联式"),
    QStringLiteral("7 :汇总伍佰元下凭证(含二联收)"), QStringLiteral("8 :海关代徵营业税缴纳证"),
    QStringLiteral("9 :海关退还溢缴营业税申报单")};

inline const QStringList DeductionCodeNames = {
    QStringLiteral("Y :可抵税-进货及费用"), QStringLiteral("N :不可抵税-进货及费用"),
    QStringLiteral("F :可抵税-固定资产"), QStringLiteral("G :不可抵税-固定资产"),
    QStringLiteral("5 :空白(销项或不可抵扣进项凭证)")};

// The accounting-parameter account fields in control-account order.
inline const QStringList ParamAccountFields = {
    accpar::kSbj45201, accpar::kSbj45203, accpar::kSbj45204, accpar::kSbj44101, accpar::kSbj44102,
    accpar::kSbj44104, accpar::kSbj1200,  accpar::kSbj45301, accpar::kSbj45303, accpar::kSbj45304,
    accpar::kSbj1144,  accpar::kSbj2143,  accpar::kSbj41273, accpar::kSbj42264, accpar::kSbj1141,
    accpar::kSbj2141,  accpar::kSbj41301};

} // namespace qw
