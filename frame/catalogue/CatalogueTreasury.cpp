#include "frame/catalogue/CatalogueWidths.h"
#include "frame/catalogue/TableCatalogue.h"
#include "frame/catalogue/CatalogueTreasury.h"

namespace qw {

using namespace catalogue_widths;

namespace {

constexpr int kTicket = 10;
constexpr int kSlipNo = 12;        // the note key keeps 12 characters for it
constexpr int kBank = 4;
constexpr int kLetter = 14;        // a bank's letter-of-credit number
constexpr int kForeignAccount = 20;
constexpr int kAccountRateDec = 6; // rates of the foreign-currency bank accounts

// The foreign receipt and payment lines: one layout for both.
TableBuilder forexLineFields(TableBuilder b)
{
    return b.text("R1_NO", 10).number("ITEM", 0).text("FOR_NO", kForeignAccount)
        .text("SBJ_NO", kAccount).text("SBJ_AB", 8).text("LC_NO", 20).number("US_AMT", 2)
        .number("RATE", kRateDec).number("JRAMT", kAmountDec).text("DSP_NAME", kDescription)
        .text("USERNAME", kUser)
        .key("R1_NO;ITEM");
}

// The slips settled by a note; the second-book copy marks the rows it took.
TableBuilder noteSlipFields(TableBuilder b, const char* slipField)
{
    return b.text("TICKET", kTicket).number("ITEM", 0).text(QString::fromLatin1(slipField), kSlipNo)
        .money("TOTAL", kAmountDec).text("USERNAME", kUser).date("CRE_DA").flag("B_FLAG")
        .key("TICKET;ITEM");
}

} // namespace

void registerTreasuryTables(TableCatalogue& c)
{
    // Notes receivable: the registration fields stand in positions 2 to 9,
    // which the year-end copies; then the stages 1 to 6 with their vouchers.
    {
        auto b = c.add("CKREC", ScopeYear)
            .text("TICKET", kTicket).money("TIC_AMT", kAmountDec).date("REC0_DA").date("DUE_DA")
            .text("REC0_NO", kVoucherNo).text("CUS_NO", 6).text("CUS_AB", 8).text("REC_NO", kSlipNo)
            .text("SBJ_NO", kAccount);
        for (int s = 1; s <= 6; ++s)
            b.date(QStringLiteral("REC%1_DA").arg(s)).text(QStringLiteral("REC%1_NO").arg(s), kVoucherNo);
        b.money("PAS_AMT", kAmountDec).money("PAS_INT", kAmountDec).integer("STATUS").flag("DEL_FLAG")
            .text("USERNAME", kUser)
            .key("TICKET")
            .index("CKREC2", "DUE_DA").index("CKREC3", "CUS_NO").index("CKREC4", "SBJ_NO")
            .changeLog();
    }
    noteSlipFields(c.add("CKREM", ScopeYear), "ISU_NO").index("CKREM2", "ISU_NO").changeLog();
    // Notes payable: the order number within the bank account comes second,
    // so that positions 3 to 10 hold the registration fields.
    c.add("CKPAY", ScopeYear)
        .text("TICKET", kTicket).number("ITEM", 0).money("TIC_AMT", kAmountDec).date("PAY0_DA")
        .date("DUE_DA").text("PAY0_NO", kVoucherNo).text("VDR_NO", 6).text("VDR_AB", 8)
        .text("PAY_NO", kSlipNo).text("SBJ_NO", kAccount)
        .date("PAY1_DA").text("PAY1_NO", kVoucherNo).date("PAY3_DA").text("PAY3_NO", kVoucherNo)
        .integer("STATUS").flag("DEL_FLAG").text("USERNAME", kUser)
        .key("TICKET")
        .index("CKPAY2", "DUE_DA").index("CKPAY3", "VDR_NO").index("CKPAY4", "SBJ_NO;ITEM")
        .changeLog();
    noteSlipFields(c.add("CKPAM", ScopeYear), "RCV_NO").index("CKPAM2", "RCV_NO").changeLog();

    // Note discounting: the batch, its notes and its repayments. The bank
    // account is a full account number.
    c.add("ACCK1", ScopeYear)
        .text("CK1_NO", 10).date("REC1_DA").text("REC1_NO", kVoucherNo).date("REC2_DA")
        .money("PAS_AMT", kAmountDec).text("REC2_NO", kVoucherNo).text("SBJ_NO", kAccount)
        .text("REMARK", 60).flag("POS").text("USERNAME", kUser).flag("LOCKFLD")
        .key("CK1_NO")
        .changeLog();
    c.add("ACCK2", ScopeYear)
        .text("CK1_NO", 10).number("ITEM", 0).text("TICKET", kTicket).money("TIC_AMT", kAmountDec)
        .date("DUE_DA").text("USERNAME", kUser)
        .key("CK1_NO;ITEM")
        .changeLog();
    c.add("ACCK3", ScopeYear)
        .text("CK1_NO", 10).number("ITEM", 0).date("RET_DA").money("RET_AMT1", kAmountDec)
        .money("PAS_INT", kAmountDec).money("RET_AMT2", kAmountDec).text("RET_NO", kVoucherNo)
        .text("USERNAME", kUser)
        .key("CK1_NO;ITEM")
        .changeLog();

    // Funds forecast settings.
    c.add("ACPR1", ScopeYear)
        .text("SBJ4_NO", 4).text("USERNAME", kUser)
        .key("SBJ4_NO")
        .changeLog();
    c.add("ACPR2", ScopeYear)
        .text("SBJ_NO", kAccount).integer("PR2_DA").text("USERNAME", kUser)
        .key("SBJ_NO")
        .changeLog();
    c.add("ACPR3", ScopeYear)
        .date("PR3_DA").number("ITEM", 0).text("DSP_NAME", kDescription).number("JRAMT", kAmountDec)
        .text("REMARK", kDescription).text("USERNAME", kUser)
        .key("PR3_DA;ITEM")
        .changeLog();

    // Bank credit lines and letters of credit. Each ends with the writer and
    // the creation date: the year-end copies all fields but the last two.
    c.add("ACRAT", ScopeYear)
        .text("BNK_NO", kBank).text("BNK_NAME", 21).text("DOL_NO", 3).money("LCS_AMT", kAmountDec)
        .money("LCE_AMT", kAmountDec).money("LCO_AMT", kAmountDec).text("USERNAME", kUser)
        .date("CRE_DA")
        .key("BNK_NO")
        .changeLog();
    c.add("ACLC1", ScopeYear)
        .text("LCI_NO", kLetter).date("LC1_DA").text("BNK_NO", kBank).text("LCC_NO", 4)
        .text("LC1_RAT", 1).money("LC1_AMT", kAmountDec).text("LC2_RAT", 1).money("LC2_AMT", kAmountDec)
        .date("LONG_DA").money("LONG_AMT", kAmountDec).text("PRJ_NO", 8).number("RATE", 2)
        .text("REMARK", kDescription).flag("POS").text("USERNAME", kUser).date("CRE_DA")
        .key("LCI_NO").index("ACLC12", "BNK_NO;LCI_NO")
        .changeLog();
    c.add("ACLC2", ScopeYear)
        .text("LCI_NO", kLetter).number("ITEM", 0).text("T_FLAG", 2).date("LC2_DA")
        .money("LC2_AMT", kAmountDec).text("R_FLAG", 1).date("DUE_DA").date("LONG_DA")
        .money("LONG_AMT", kAmountDec).money("LC22_AMT", kAmountDec).text("USERNAME", kUser)
        .date("CRE_DA")
        .key("LCI_NO;ITEM")
        .changeLog();
    c.add("ACLC3", ScopeYear)
        .text("LCI_NO", kLetter).number("ITEM", 0).text("T_FLAG", 2).date("LC3_DA")
        .money("LC3_AMT", kAmountDec).text("R_FLAG", 1).money("LC3_INT", kAmountDec)
        .money("LC33_AMT", kAmountDec).text("USERNAME", kUser).date("CRE_DA")
        .key("LCI_NO;ITEM")
        .changeLog();

    // Currencies with the opening and closing rate of every month: month 1
    // has no suffix, months 2 to 12 their number.
    c.add("ACDOL", ScopeYear)
        .text("DOL_NO", 3).text("DOL_NAME", 20)
        .number("RATE", kRateDec).family("RATE%1", 2, 12, 0, FieldType::Float, kRateDec)
        .number("ERATE", kRateDec).family("ERATE%1", 2, 12, 0, FieldType::Float, kRateDec)
        .text("USERNAME", kUser)
        .key("DOL_NO")
        .changeLog();

    // Foreign-currency bank accounts, their register and the lines of the
    // receipt and payment vouchers.
    c.add("ACFOR", ScopeYear)
        .text("FOR_NO", kForeignAccount).text("FOR_NAME", 30).text("DOL_NO", 3).date("FOR_DA")
        .number("RATE", kAccountRateDec).number("AMT", 2).text("SBJ_1102", kAccount)
        .text("USERNAME", kUser)
        .key("FOR_NO")
        .changeLog();
    c.add("ACFIO", ScopeYear)
        .text("FOR_NO", kForeignAccount).date("FIO_DA").number("ITEM", 0).number("O_AMT", 2)
        .number("I_AMT", 2).number("RATE", kAccountRateDec).number("E_RATE", kAccountRateDec)
        .text("REMARK", kDescription).text("SBJ_1102", kAccount).text("NT_1102", kAccount)
        .number("JRAMT", 2).text("DSP_NAME", kDescription)
        .number("DSC_AMT", 2).text("DSCREASON", kDescription)
        .number("BNK_AMT", 2).text("BNKREASON", kDescription)
        .number("NT_AMT", kAmountDec).text("NTREASON", kDescription)
        .flag("ACCPOS").text("R1_NO", 10).text("USERNAME", kUser)
        .flag("B_FLAG")   // set on the rows copied into the second book
        .key("FOR_NO;FIO_DA;ITEM")
        .changeLog();
    forexLineFields(c.add("ACFII", ScopeYear)).changeLog();
    forexLineFields(c.add("ACFIM", ScopeYear)).changeLog();

    // The month template of the currency window: twelve rows in month order.
    {
        auto b = c.add("ACDOLR", ScopeYear)
                     .integer("MONTH").number("RATE", kRateDec).number("ERATE", kRateDec)
                     .key("MONTH");
        for (int m = 1; m <= 12; ++m)
            b.seed({{QStringLiteral("MONTH"), m}, {QStringLiteral("RATE"), 0.0}, {QStringLiteral("ERATE"), 0.0}});
    }
    // The moving-average work table's template, empty.
    c.add("TACFIO", ScopeYear)
        .text("FOR_NO", kForeignAccount).date("FIO_DA").number("O_AMT1", 2).number("I_AMT1", 2)
        .number("I_RATE", kAccountRateDec).text("REMARK", kDescription).integer("FIO_REC")
        .number("O_AMT2", 8).number("I_AMT2", 8).number("E_AMT1", 8).number("E_RATE", 8)
        .number("E_AMT2", 8);
    // The accounts of the foreign receipt and payment vouchers, one row.
    c.add("QE7PAR", ScopeYear)
        .text("SBJ_7102", kAccount).text("SBJ_7302", kAccount).text("SBJ_6149", kAccount)
        .text("USERNAME", kUser)
        .seed({{QStringLiteral("SBJ_7102"), QString()}})
        .changeLog();
}

} // namespace qw
