#include "vouchers/VoucherSubledgers.h"

#include "frame/Amounts.h"
#include "frame/CommandLaunch.h"
#include "frame/Database.h"
#include "frame/DbcsText.h"
#include "frame/Globals.h"
#include "frame/Query.h"
#include "frame/TableAccess.h"
#include "frame/UiPort.h"

#include <QHash>
#include <map>

namespace qw {

namespace {

VoucherSubledgers*& installed()
{
    static VoucherSubledgers* p = nullptr;
    return p;
}

const QString kAllPartners = QStringLiteral("_ALL_AB_");

} // namespace

void VoucherSubledgers::NotInThisBuild(const QString& what) { ShowMsg(NotAvailableText(what), 2); }

QString VoucherSubledgers::EnsureNoteRecForVoucherLine(const QString&, const QString&, const QString& description,
                                                       const QString&, const QDate&, double)
{
    NotInThisBuild(QStringLiteral("应收票据"));
    return description;
}

QString VoucherSubledgers::EnsureNotePayForVoucherLine(const QString&, const QString&, const QString& description,
                                                       const QString&, const QDate&, double)
{
    NotInThisBuild(QStringLiteral("应付票据"));
    return description;
}

LinkedRecordEdit VoucherSubledgers::EditNoteRecForVoucherLine(const QString&, const QString&, const QString&,
                                                              const QDate&)
{
    NotInThisBuild(QStringLiteral("应收票据"));
    return {};
}

LinkedRecordEdit VoucherSubledgers::EditNotePayForVoucherLine(const QString&, const QString&, const QString&,
                                                              const QDate&)
{
    NotInThisBuild(QStringLiteral("应付票据"));
    return {};
}

QString VoucherSubledgers::EnsureTaxOutForVoucherLine(const QString&, const QString& description, int,
                                                      const QDate&, double)
{
    NotInThisBuild(QStringLiteral("销项税额申报档"));
    return description;
}

QString VoucherSubledgers::EnsureTaxInForVoucherLine(const QString&, const QString& description, const QString&,
                                                     int, const QDate&, double)
{
    NotInThisBuild(QStringLiteral("进项税额申报档"));
    return description;
}

LinkedRecordEdit VoucherSubledgers::EditTaxOutForVoucherLine(const QString&, const QString&, const QString&, bool,
                                                             const QDate&)
{
    NotInThisBuild(QStringLiteral("销项税额申报档"));
    return {};
}

LinkedRecordEdit VoucherSubledgers::EditTaxInForVoucherLine(const QString&, const QString&, const QString&, bool,
                                                            const QDate&)
{
    NotInThisBuild(QStringLiteral("进项税额申报档"));
    return {};
}

QString VoucherSubledgers::EnsureFixedAssetForVoucherLine(const QString& description, const QString&,
                                                          const QString&, const QString&, double)
{
    NotInThisBuild(QStringLiteral("固定资产建档"));
    return description;
}

LinkedRecordEdit VoucherSubledgers::EditFixedAssetForVoucherLine(const QString&, const QString&, const QString&,
                                                                 const QDate&)
{
    NotInThisBuild(QStringLiteral("固定资产建档"));
    return {};
}

void VoucherSubledgers::BuildOpenItems(Table& work, const QString& account, int keyWidth,
                                       const QString& partnerKey, bool byPartner, bool deleteSettled,
                                       const QDate& cutOff)
{
    const QString partner = DbcsFit(partnerKey, 8);
    const bool filter = byPartner && partnerKey != kAllPartners;
    const int width = std::max(1, keyWidth);
    const QString name = QStringLiteral("_T_C12");
    PrepareWorkTable(work, name,
                     {{QStringLiteral("ID1_NOS"), FieldType::String, width},
                      {QStringLiteral("JRN_NO"), FieldType::String, 9},
                      {QStringLiteral("ITEM"), FieldType::Float, 0},
                      {QStringLiteral("DSP_NAME"), FieldType::String, 40},
                      {QStringLiteral("JRAMT"), FieldType::Float, 0, 2},
                      {QStringLiteral("DEL_FLAG"), FieldType::Boolean},
                      {QStringLiteral("RATE"), FieldType::Float, 0, 4},
                      {QStringLiteral("FOR_AMT"), FieldType::Float, 0, 2},
                      {QStringLiteral("FORCE_DC"), FieldType::Boolean},
                      {QStringLiteral("SBJ_NO"), FieldType::String, 10}},
                     {QStringLiteral("ID1_NOS"), QStringLiteral("JRN_NO"), QStringLiteral("ITEM")});
    const auto temp = work.databasePtr();
    const auto year = DataDatabase().get();
    const QStringList cols{QStringLiteral("JRN_NO"), QStringLiteral("ITEM"), QStringLiteral("DSP_NAME"),
                           QStringLiteral("JRAMT"), QStringLiteral("RATE"), QStringLiteral("FOR_AMT"),
                           QStringLiteral("FORCE_DC")};
    {
        Transaction tx(temp);
        BulkInsert ins(temp, name,
                       {QStringLiteral("ID1_NOS"), QStringLiteral("JRN_NO"), QStringLiteral("ITEM"),
                        QStringLiteral("DSP_NAME"), QStringLiteral("JRAMT"), QStringLiteral("RATE"),
                        QStringLiteral("FOR_AMT"), QStringLiteral("FORCE_DC"), QStringLiteral("SBJ_NO"),
                        QStringLiteral("DEL_FLAG")});
        auto add = [&](const ResultSet& rs, int i) {
            const QString dsp = rs.text(i, QStringLiteral("DSP_NAME"));
            if (filter && DbcsFit(dsp, 8) != partner)
                return;
            ins.insert({DbcsLeft(dsp, width), rs.value(i, QStringLiteral("JRN_NO")), rs.value(i, QStringLiteral("ITEM")),
                        dsp, rs.value(i, QStringLiteral("JRAMT")), rs.value(i, QStringLiteral("RATE")),
                        rs.value(i, QStringLiteral("FOR_AMT")), rs.value(i, QStringLiteral("FORCE_DC")), account,
                        false});
        };
        if (year->hasTable(QStringLiteral("LYC12"))) {
            const ResultSet open = Query(year, QStringLiteral("LYC12"))
                                       .select(cols)
                                       .where(Cond::eq(QStringLiteral("SBJ_NO"), account))
                                       .orderBy(QStringLiteral("JRN_NO"))
                                       .exec();
            for (int i = 0; i < open.size(); ++i)
                add(open, i);
        }
        Cond lines = Cond::eq(QStringLiteral("SBJ_NO"), account);
        if (cutOff.isValid())
            lines &= Cond::le(QStringLiteral("JRN_DA"), cutOff);
        const ResultSet rs = Query(year, QStringLiteral("ACJRM"))
                                 .select(cols)
                                 .where(lines)
                                 .orderBy(QStringLiteral("JRN_DA"))
                                 .exec();
        for (int i = 0; i < rs.size(); ++i) {
            StepProgress(QStringLiteral("整理中... 第 %1 笔").arg(i + 1));
            add(rs, i);
        }
        tx.commit();
    }
    // Items whose lines net to nothing are settled.
    std::map<QString, double> totals;
    const ResultSet all = Query(temp, name)
                              .select({QStringLiteral("ID1_NOS"), QStringLiteral("JRAMT"), QStringLiteral("FORCE_DC")})
                              .orderBy(QStringLiteral("ID1_NOS"))
                              .exec();
    for (int i = 0; i < all.size(); ++i) {
        const double a = all.number(i, QStringLiteral("JRAMT"));
        totals[all.text(i, QStringLiteral("ID1_NOS"))] += all.value(i, QStringLiteral("FORCE_DC")).toBool() ? -a : a;
        StepProgress(QStringLiteral("结转中... 第 %1 笔").arg(i + 1));
    }
    {
        Transaction tx(temp);
        for (const auto& [key, total] : totals) {
            if (RoundAmount(AmountDecimals, total) != 0)
                continue;
            if (deleteSettled)
                DeleteRows(temp, name, Cond::eq(QStringLiteral("ID1_NOS"), key));
            else
                Update(temp, name).set(QStringLiteral("DEL_FLAG"), true).where(Cond::eq(QStringLiteral("ID1_NOS"), key)).exec();
        }
        tx.commit();
    }
    work.open();
    work.first();
}

void VoucherSubledgers::TransferVoucherToBBook(Table&, Table&) { NotInThisBuild(QStringLiteral("转Ｂ帐")); }

VoucherSubledgers& Subledgers()
{
    static VoucherSubledgers standard;
    return installed() ? *installed() : standard;
}

void SetVoucherSubledgers(VoucherSubledgers* links) { installed() = links; }

QString EnsureNoteRecForVoucherLine(const QString& voucherNo, const QString& account, const QString& description,
                                    const QString& previousDescription, const QDate& voucherDate, double amount)
{
    return Subledgers().EnsureNoteRecForVoucherLine(voucherNo, account, description, previousDescription,
                                                    voucherDate, amount);
}

QString EnsureNotePayForVoucherLine(const QString& voucherNo, const QString& account, const QString& description,
                                    const QString& previousDescription, const QDate& voucherDate, double amount)
{
    return Subledgers().EnsureNotePayForVoucherLine(voucherNo, account, description, previousDescription,
                                                    voucherDate, amount);
}

LinkedRecordEdit EditNoteRecForVoucherLine(const QString& voucherNo, const QString& account, const QString& noteNo,
                                           const QDate& voucherDate)
{
    return Subledgers().EditNoteRecForVoucherLine(voucherNo, account, noteNo, voucherDate);
}

LinkedRecordEdit EditNotePayForVoucherLine(const QString& voucherNo, const QString& account, const QString& noteNo,
                                           const QDate& voucherDate)
{
    return Subledgers().EditNotePayForVoucherLine(voucherNo, account, noteNo, voucherDate);
}

QString EnsureTaxOutForVoucherLine(const QString& voucherNo, const QString& description, int mode,
                                   const QDate& voucherDate, double amount)
{
    return Subledgers().EnsureTaxOutForVoucherLine(voucherNo, description, mode, voucherDate, amount);
}

QString EnsureTaxInForVoucherLine(const QString& voucherNo, const QString& description,
                                  const QString& previousDescription, int mode, const QDate& voucherDate,
                                  double amount)
{
    return Subledgers().EnsureTaxInForVoucherLine(voucherNo, description, previousDescription, mode, voucherDate,
                                                  amount);
}

LinkedRecordEdit EditTaxOutForVoucherLine(const QString& voucherNo, const QString& account, const QString& key,
                                          bool flag, const QDate& voucherDate)
{
    return Subledgers().EditTaxOutForVoucherLine(voucherNo, account, key, flag, voucherDate);
}

LinkedRecordEdit EditTaxInForVoucherLine(const QString& voucherNo, const QString& account, const QString& key,
                                         bool flag, const QDate& voucherDate)
{
    return Subledgers().EditTaxInForVoucherLine(voucherNo, account, key, flag, voucherDate);
}

QString EnsureFixedAssetForVoucherLine(const QString& description, const QString& department, const QString& account,
                                       const QString& previousDescription, double amount)
{
    return Subledgers().EnsureFixedAssetForVoucherLine(description, department, account, previousDescription, amount);
}

LinkedRecordEdit EditFixedAssetForVoucherLine(const QString& voucherNo, const QString& account,
                                              const QString& assetNo, const QDate& voucherDate)
{
    return Subledgers().EditFixedAssetForVoucherLine(voucherNo, account, assetNo, voucherDate);
}

void BuildOpenItems(Table& workTable, const QString& account, int keyWidth, const QString& partnerKey,
                    bool byPartner, bool deleteSettled, const QDate& cutOff)
{
    Subledgers().BuildOpenItems(workTable, account, keyWidth, partnerKey, byPartner, deleteSettled, cutOff);
}

void TransferVoucherToBBook(Table& headers, Table& lines) { Subledgers().TransferVoucherToBBook(headers, lines); }

} // namespace qw
