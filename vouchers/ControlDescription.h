#pragma once
// The control description of a voucher line: how a line's account role is
// found, which description dialog or business register builds DSP_NAME for
// it, and how the offset pickers of those dialogs add offsetting lines to
// the voucher being composed.
//
// A voucher window builds a line's description with
//
//   QString dsp = typed;
//   if (BuildControlDsp(lineBuffer, dsp, oldDsp, headerBuffer, addLine, this, true)) ...
//
// where addLine calls AddControlLine on its line buffer (the debit and credit
// window gives AddControlLine its own way of placing the amount). The
// description dialogs are plugged in by the window layer
// (InstallVoucherLineDialogs); without them the text stays as typed.
#include "frame/data/Table.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;

namespace qw {

// Called once per bill or open item chosen in an offset picker, with the
// picker's table on that row. append: 0 for the first chosen row (it goes
// into the current line), 1, 2 ... for each further row (appended as a new
// line), kLastOffsetRow for the last of several. dspMode: 1 the new
// description is the bill's SBJ_AB, CSH_NO and R16; 0 the row's own DSP_NAME.
using OffsetCallback = std::function<void(Table& chosen, int append, int dspMode)>;
constexpr int kLastOffsetRow = 999999;

// ---- roles

// The role of a line's account for its description (LineRole of
// LineDspLayouts.h): an asset-class account first (exact match), then the
// first accounting-parameter account it begins with, then a control account
// of ACC12; -1 otherwise. Reads the parameter accounts when not cached.
int LineRoleOf(const QString& account);

// The ACC12 row of a control account.
struct ControlAccountDef {
    bool found = false;
    QString account;
    int width1 = 0, width2 = 0, width3 = 0;      // ID1_NO, ID2_NO, ID3_NO
    QString caption1, caption2, caption3;        // ID1_NAME, ID2_NAME, ID3_NAME
    // 0 identification code, 1 amount total, 2 customer, 3 vendor, 4 employee.
    int id2Flag = 0;
    int sbjType = 0;
    QList<int> widths() const { return {width1, width2, width3}; }
    QStringList captions() const { return {caption1, caption2, caption3}; }
    // Code 1 is a partner abbreviation (ID2_FLAG 2, 3 or 4).
    bool tracksPartner() const { return id2Flag >= 2; }
};
ControlAccountDef LoadControlAccount(const QString& account);

// ---- the description dialogs (set by the window layer; tests script them)

struct LineDspDialogs {
    // TJrDsp2Fm in mode 0 (customers, receivable) or 1 (vendors): the composed
    // text on OK, else the input.
    std::function<QString(const QString& account, const QString& dsp, bool multi, const OffsetCallback& addLine,
                          bool receivable, QObject* window)>
        partnerLine;
    // TJrDsp2Fm in mode 2 (products; purchase flag) or 3 (materials).
    std::function<QString(const QString& dsp, bool material, bool purchase, double amount, QObject* window)>
        stockLine;
    // TJrDsp3Fm over the control account's codes.
    std::function<QString(const ControlAccountDef& account, const QString& dsp, bool multi,
                          const OffsetCallback& addLine, QObject* window)>
        controlItem;
};
inline LineDspDialogs VoucherLineDialogs;

// The dialog entry points; each gives the composed text on OK, else the input.
// The partner dialogs open only for an account number longer than 3 characters.
QString PickCustomerLineDsp(const QString& account, const QString& dsp, bool multi, const OffsetCallback& addLine,
                            QObject* window = nullptr);
QString PickVendorLineDsp(const QString& account, const QString& dsp, bool multi, const OffsetCallback& addLine,
                          QObject* window = nullptr);
QString PickProductLineDsp(const QString& dsp, bool purchase, double amount, QObject* window = nullptr);
QString PickMaterialLineDsp(const QString& dsp, double amount, QObject* window = nullptr);
QString PickControlItemDsp(const ControlAccountDef& account, const QString& dsp, bool multi,
                           const OffsetCallback& addLine, QObject* window = nullptr);

// ---- building and offsetting

// Builds the control description of the line's current row (fields SBJ_NO,
// DEP_NO, JRAMT) into `description` (the typed or current text); `previous`
// is the field's value before the change; `header` gives JRN_NO and JRN_DA
// (the stored line itself may serve as header). `editable` also asks for the
// multiple-choice offset pickers, whose choices go to `addLine`. True when a
// description was produced; the text is replaced whenever a dialog or a
// register gave one. False for an ordinary account: the caller may then offer
// the standard descriptions.
//
// After a multiple offset the line table stands on the last line added,
// which the returned description belongs to.
bool BuildControlDsp(Table& line, QString& description, const QString& previous, Table& header,
                     const OffsetCallback& addLine, QObject* window, bool editable);

// How a window puts the offsetting amount into a line (in edit or insert):
// the default sets JRAMT. `appended` tells a new line from the current one.
using OffsetAmountPlacer = std::function<void(Table& lines, double amount, bool appended)>;

// Fills the current line, or appends a line, from a chosen bill or open item
// (the OffsetCallback of the signed-amount window): amount := - the row's
// JRAMT (not negated for a red-ink row); appended lines copy SBJ_NO, DEP_NO,
// PRJ_NO and REMARK from the current line and take the amount, the current
// line takes it only while its JRAMT is 0; RATE and FOR_AMT follow the row
// (the foreign amount with the amount's sign rule); DSP_NAME as the
// description mode says. An appended line is posted, the current one is
// left in edit.
void AddControlLine(Table& lines, Table& chosen, int append, int dspMode, const OffsetAmountPlacer& place = {});

// The offset chosen in a picker, given to the callback in the order chosen:
// `recordNumbers` are 1-based positions of `table` in its order (the
// pickers' list). The first gets 0, the following ones 1, 2 ..., the last of
// several kLastOffsetRow. The table is left on the last row given. Gives the
// number of rows given.
int ApplyOffsetChoice(Table& table, const QStringList& recordNumbers, const OffsetCallback& addLine, int dspMode);

// DSP_NAME of the line before the current one of a line buffer, for "copy
// the description": the last line while a new line is being inserted, the
// first line when the current line is the first or the second. Reads through
// a second cursor, so the current line keeps its state.
QString PreviousLineDsp(Table& lines);

} // namespace qw
