#pragma once
// Names of the treasury tables declared in CatalogueTreasury.cpp, for code to
// read and write their fields by (see FieldNames.h).
#include "frame/catalogue/FieldNames.h"

namespace qw {

// ---- used by the period end (year-end carry, second book, system check)

// Notes receivable and the slips they settle.
namespace ckrec {
inline const QString kTable = declareTable(u"CKREC");
inline const QString kTicket = declareField(kTable, u"TICKET");
inline const QString kTicAmt = declareField(kTable, u"TIC_AMT");
inline const QString kRec0Da = declareField(kTable, u"REC0_DA");
inline const QString kRec0No = declareField(kTable, u"REC0_NO");
inline const QString kCusAb = declareField(kTable, u"CUS_AB");
inline const QString kRec1Da = declareField(kTable, u"REC1_DA");
inline const QString kRec1No = declareField(kTable, u"REC1_NO");
inline const QString kRec2Da = declareField(kTable, u"REC2_DA");
inline const QString kRec3Da = declareField(kTable, u"REC3_DA");
inline const QString kRec4Da = declareField(kTable, u"REC4_DA");
inline const QString kStatus = declareField(kTable, u"STATUS");
inline const QString kDelFlag = declareField(kTable, u"DEL_FLAG");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace ckrec

namespace ckrem {
inline const QString kTable = declareTable(u"CKREM");
inline const QString kTicket = declareField(kTable, u"TICKET");
inline const QString kItem = declareField(kTable, u"ITEM");
} // namespace ckrem

// Notes payable and the slips they settle.
namespace ckpay {
inline const QString kTable = declareTable(u"CKPAY");
inline const QString kTicket = declareField(kTable, u"TICKET");
inline const QString kTicAmt = declareField(kTable, u"TIC_AMT");
inline const QString kPay0Da = declareField(kTable, u"PAY0_DA");
inline const QString kPay0No = declareField(kTable, u"PAY0_NO");
inline const QString kVdrAb = declareField(kTable, u"VDR_AB");
inline const QString kPay1Da = declareField(kTable, u"PAY1_DA");
inline const QString kPay1No = declareField(kTable, u"PAY1_NO");
inline const QString kPay3Da = declareField(kTable, u"PAY3_DA");
inline const QString kPay3No = declareField(kTable, u"PAY3_NO");
inline const QString kStatus = declareField(kTable, u"STATUS");
inline const QString kDelFlag = declareField(kTable, u"DEL_FLAG");
} // namespace ckpay

namespace ckpam {
inline const QString kTable = declareTable(u"CKPAM");
} // namespace ckpam

// Bank credit lines and letters of credit with their borrowings and repayments.
namespace acrat {
inline const QString kTable = declareTable(u"ACRAT");
inline const QString kBnkNo = declareField(kTable, u"BNK_NO");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace acrat

namespace aclc1 {
inline const QString kTable = declareTable(u"ACLC1");
inline const QString kLciNo = declareField(kTable, u"LCI_NO");
inline const QString kLc1Da = declareField(kTable, u"LC1_DA");
inline const QString kBnkNo = declareField(kTable, u"BNK_NO");
inline const QString kLc1Amt = declareField(kTable, u"LC1_AMT");
inline const QString kLc2Amt = declareField(kTable, u"LC2_AMT");
inline const QString kPos = declareField(kTable, u"POS");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace aclc1

namespace aclc2 {
inline const QString kTable = declareTable(u"ACLC2");
inline const QString kLciNo = declareField(kTable, u"LCI_NO");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace aclc2

namespace aclc3 {
inline const QString kTable = declareTable(u"ACLC3");
inline const QString kLciNo = declareField(kTable, u"LCI_NO");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kLc3Da = declareField(kTable, u"LC3_DA");
inline const QString kLc3Amt = declareField(kTable, u"LC3_AMT");
} // namespace aclc3

// Currencies: month 1's rates unnumbered, months 2 to 12 numbered.
namespace acdol {
inline const QString kTable = declareTable(u"ACDOL");
inline const QString kDolNo = declareField(kTable, u"DOL_NO");
inline const QString kDolName = declareField(kTable, u"DOL_NAME");
inline const QString kRate = declareField(kTable, u"RATE");
inline const FieldFamily kRateN{kTable, u"RATE", 2, 12, 0};
inline const QString kErate = declareField(kTable, u"ERATE");
inline const FieldFamily kErateN{kTable, u"ERATE", 2, 12, 0};
} // namespace acdol

// Foreign-currency bank accounts and their register.
namespace acfor {
inline const QString kTable = declareTable(u"ACFOR");
inline const QString kForNo = declareField(kTable, u"FOR_NO");
inline const QString kForName = declareField(kTable, u"FOR_NAME");
inline const QString kDolNo = declareField(kTable, u"DOL_NO");
inline const QString kForDa = declareField(kTable, u"FOR_DA");
inline const QString kRate = declareField(kTable, u"RATE");
inline const QString kAmt = declareField(kTable, u"AMT");
inline const QString kSbj1102 = declareField(kTable, u"SBJ_1102");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace acfor

namespace acfio {
inline const QString kTable = declareTable(u"ACFIO");
inline const QString kForNo = declareField(kTable, u"FOR_NO");
inline const QString kFioDa = declareField(kTable, u"FIO_DA");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kOAmt = declareField(kTable, u"O_AMT");
inline const QString kIAmt = declareField(kTable, u"I_AMT");
inline const QString kRate = declareField(kTable, u"RATE");
} // namespace acfio

} // namespace qw
