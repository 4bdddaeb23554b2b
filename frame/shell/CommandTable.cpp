/*
 * Holds the fixed list of commands and answers lookups in it by action name or function number.
 * Menu caption, right code, kind of launch and target name stand together in one row, which
 * CommandLaunch reads to start the command. The rows are constant and live as long as the program,
 * so lookups hand out plain pointers to them and nobody frees these. Lookup by name works at any
 * time, while lookup by number goes through the global FunctionTable and needs BuildFunctionTable
 * to have run. The small accessors turn the raw texts of a row into QStrings, and CommandHintOf
 * strips the menu key marks from a caption.
 */
#include "frame/shell/CommandTable.h"

#include <QHash>

namespace qw {

namespace {

// The short names keep a row on one line. Rows are filled by position, so a row that needs a late
// field must write the ones before it: command 148 gives 0 for the flags and three empty texts
// before its second number 153. For this kind the target doubles as the class name by which an
// open child window is found again.
constexpr LaunchKind C = LaunchKind::Child;
// The flags CloseOthers and Exclusive are read for this kind only. YrCloseAc has neither and opens
// modally beside other windows, while SelAcYrAc with CloseOthers first requires that there are
// none.
constexpr LaunchKind M = LaunchKind::Modal;
// The right code is passed to CheckRight even when it is empty, as for ClearMarksAc. The target is
// normally a procedure, but a registered window factory is accepted too and then runs modally.
constexpr LaunchKind R = LaunchKind::Run;
// The launcher starts nothing for this kind. A target named in such a row, like "LoginDialog", is
// not counted by MissingCommandTargets.
constexpr LaunchKind F = LaunchKind::Frame;
// The command has a name and a caption but starts nothing. CsttblAc still holds function number
// 87, so that slot is filled although there is nothing to launch.
constexpr LaunchKind N = LaunchKind::None;

// clang-format off
const CommandRow Rows[] = {
    {1, "ACJRNAc", "&A 凭证建档作业", "001", C, "TACJRNFm", DebitCreditVariant, "", "", "TAcjrxFm"},
    {2, "SelAcYrAc", "&D 会计年度切换", "002", M, "TSelAcYrFm", CloseOthers, "", "Ctrl+F10"},
    {3, "F1EAc", "&E 日记帐查询", "003", C, "TF1EDFm"},
    {4, "F1FAc", "&F 现金簿查询", "004", C, "TF1FDFm"},
    {5, "F1GAc", "&G 明细分类帐查询", "005", C, "TF1GDFm"},
    {6, "F1HAc", "&H 总分类帐查询", "006", C, "TF1HDFm"},
    {7, "F1IAc", "&I  专案查询", "007", C, "TF1IDFm"},
    {8, "TacjrmAc", "&J  进销存凭证编修", "008", C, "TTACJRMFm"},
    {9, "posTjrmAc", "&K 进销存凭证过帐", "009", R, "PostTransferVouchers"},
    {10, "AcdspAc", "&A 标准摘要建档", "010", C, "TACDSPFm"},
    {11, "DepartAc", "&B 部门建档", "011", C, "TDEPARTFm"},
    {12, "AcprjAc", "&C 专案建档", "012", C, "TACPRJFm"},
    {13, "AcmidAc", "&D 会计类别", "013", C, "TACMIDFm"},
    {14, "ACSBJAc", "&E 会计科目", "014", C, "TACSBJFm"},
    {15, "ACBGMAc", "&G 预算资料建档", "015", C, "TACBGMFm"},
    {16, "AcadrAc", "&G 一般资产建档", "016", C, "TFXFIXRFm"},
    {17, "IvcusAc", "&I 客户主档", "017", C, "TIvcusFm"},
    {18, "IvvdrAc", "&J 厂商主档", "018", C, "TIvvdrFm"},
    {19, "ACPRDAc", "&L 期初单品建档", "019", C, "TACPRDFm"},
    {20, "AcmatAc", "&M 期初料品建档", "020", C, "TACMATFm"},
    {21, "F3AAc", "&A 凭证批次列印", "021", C, "TF3ARDFm"},
    {22, "F3CAc", "&C 日记簿", "022", C, "TF3CRDNFm"},
    {23, "F3GAc", "&D 损益表", "023", C, "TF3GRDNFm"},
    {24, "F3HAc", "&H 部门损益表", "024", C, "TF3HRDNFm"},
    {25, "F3IAc", "&D 资产负债表", "025", C, "TF3IRDNFm"},
    {26, "F3JAc", "&J 类别年度合计", "026", C, "TF3JRDNFm"},
    {27, "F4AAc", "&A 收入分析表", "027", C, "TF4ARDNFm"},
    {28, "F4BAc", "&B 费用分析表", "028", C, "TF4BRDNFm"},
    {29, "CKRECAc", "&A 应收票据建档", "029", C, "TCKRECFm"},
    {30, "CKPAYAc", "&B 应付票据建档", "030", C, "TCKPAYFm"},
    {31, "TAXOUAc", "&C 销项税额申报档", "031", C, "TTAXOUFm"},
    {32, "TaxInAc", "&D 进项税额申报档", "032", C, "TTAXINFm"},
    {33, "FXCLAAc", "&E 固定资产分类", "033", C, "TFXCLAFm"},
    {34, "FxfixAc", "&F 固定资产建档", "034", C, "TFXFIXFm"},
    {35, "AcdolAc", "&H 币别建档", "035", C, "TACDOLFm"},
    {36, "AcforAc", "&H 外币期初建档", "036", C, "TACFORFm"},
    {37, "AcfioAc", "&I  外币收支建档", "037", C, "TACFIOFm"},
    {38, "ACC12Ac", "&F 资产负债管制档", "038", C, "TACC12Fm"},
    {39, "Acprj2Ac", "&J 专案期初建档", "039", C, "TACPRJ2Fm"},
    {40, "dbIdxAc", "&A 资料库整档", "040", R, "ReindexDatabase"},
    {41, "BackupAc", "&B 资料备份作业", "041", R, "BackupData"},
    {42, "YrCloseAc", "&E 年度结转", "042", M, "TYrCloseFm"},
    {43, "YrCheckAc", "&E 系统侦错", "043", M, "TYrCheckFm", CloseOthers | Exclusive},
    {44, "VgpassAc", "&G 权限密码设定", "044", C, "TVgpassFm"},
    {45, "KbLockAc", "&B 键盘锁定", "045", R, "ShowKeyboardLock", 0, "", "Ctrl+F12"},
    {46, "RestoreAc", "&I 资料回存作业", "046", R, "RestoreData"},
    {47, "AcprAc", "&K 资金预估作业", "047", C, "TACPRFm"},
    {48, "Acck1Ac", "&L 票据贴现作业", "048", C, "TACCK1Fm"},
    {49, "VGViewAc", "&A 系统进出记录", "049", C, "TVGViewFm"},
    {50, "BadOutAc", "&B 非法离开系统明细", "050", C, "TBadOutFm"},
    {51, "ErrRepAc", "&C 系统错误查询及列表", "051", C, "TErrRepFm"},
    {52, "F1B1Ac", "&A 固定金额查询", "052", C, "TF1B1DFm"},
    {53, "F1B2Ac", "&B 进销存单据查询", "053", C, "TF1B2DFm"},
    {54, "F1B3Ac", "&C 科目＋金额查询", "054", C, "TF1B3DFm"},
    {55, "F1B4Ac", "&D 进货发票查询", "055", C, "TF1B4DFm"},
    {56, "F1B5Ac", "&E 销货发票查询", "056", C, "TF1B5DFm"},
    {57, "F1B6Ac", "&F 应收票据查询", "057", C, "TF1B6DFm"},
    {58, "F1B7Ac", "&G 应付票据查询", "058", C, "TF1B7DFm"},
    {59, "F1C1Ac", "&A 凭证跳号查询", "059", C, "TF1C1RDFm", 0, "是否确定检查凭证是否跳号？"},
    {60, "F1C2Ac", "&B 凭证号码替换(同日期)", "060", C, "TF1C2DFm"},
    {61, "F1C3Ac", "&C 凭证日期更正", "061", C, "TF1C3DFm"},
    {62, "F1C4Ac", "&D 凭证科目集体替换", "062", C, "TF1C4DFm"},
    {63, "F1C5Ac", "&E 凭证集体删除", "063", C, "TF1C5DFm"},
    // A plain rights check, then the second-book window runs modally.
    {65, "SameAbAc", "&F Ａ帐Ｂ帐同步", "065", R, "ShowSameABForm"},
    {66, "SysparAc", "&A 公司资料建档", "066", C, "TSYSPARFm"},
    {67, "AccparAc", "&B 会计参数档", "067", M, "TACCPARFm", CloseOthers},
    {68, "CloseDaAc", "&C 关帐日期设定", "068", R, "SetClosingDate"},
    {69, "PreTaxAc", "&D 预计所得税输入", "069", R, "ShowEstimatedTax"},
    {70, "F3B1Ac", "&A 标准摘要表", "070", C, "TF3B1RNFm"},
    {71, "F3B2Ac", "&B 部门明细表", "071", C, "TF3B2RNFm"},
    {72, "F3B3Ac", "&C 专案明细表", "072", C, "TF3B3RNFm"},
    {73, "F3B4Ac", "&D 会计类别列表", "073", C, "TF3B4RNFm"},
    {74, "F3B5Ac", "&E 会计科目列表", "074", C, "TF3B5RNFm"},
    {75, "F3B6Ac", "&F 客户资料列表", "075", C, "TF3B6RDNFm"},
    {76, "F3B7Ac", "&G 厂商资料列表", "076", C, "TF3B7RDNFm"},
    {77, "F3B8Ac", "&I 一般资产列表", "077", C, "TF3B8RDNFm"},
    {78, "F3B9Ac", "&J  期初单品列表", "078", C, "TF3B9RDNFm"},
    {79, "F3BAAc", "&K  期初料品列表", "079", C, "TF3BARDNFm"},
    {80, "F3D1Ac", "&A 现金簿", "080", C, "TF3D1RDNFm"},
    {81, "F3D2Ac", "&B 零用金簿", "081", C, "TF3D2RDNFm"},
    {82, "F3E1Ac", "&A 明细分类帐", "082", C, "TF3E1RDNFm"},
    {83, "F3E2Ac", "&B 总分类帐", "083", C, "TF3E2RDNFm"},
    {84, "F3F1Ac", "&A 余额式试算表", "084", C, "TF3F1RDNFm"},
    {85, "F3F2Ac", "&B 合计式试算表", "085", C, "TF3F2RDNFm"},
    {86, "F4C1Ac", "&C 营业成本明细表", "086", C, "TF4C1RDNFm"},
    {87, "CsttblAc", "&B 公式设定", "", N, ""},
    {88, "F4D1Ac", "&A 财务比率分析表", "088", C, "TF4D2RDNFm"},
    {89, "FintblAc", "&B 公式设定", "089", C, "TFINTBLNFm"},
    {90, "F4O1Ac", "&A 现金流量分析表", "090", C, "TF4O1NFm"},
    {91, "CfltblAc", "&B 公式设定", "091", C, "TCFLTBLNFm"},
    {92, "F4E1Ac", "&A 专案进料明细表", "092", C, "TF4E1RDNFm"},
    {93, "F4E2Ac", "&B 专案进料分析表", "093", C, "TF4E2RDNFm"},
    {94, "F4E3Ac", "&C 直接材料明细表", "094", C, "TF4E3RDNFm"},
    {95, "F4E4Ac", "&D 进料进销存明细表", "095", C, "TF4E4RDNFm"},
    {96, "F4E5Ac", "&E 进料进销存分析表", "096", C, "TF4E5RDNFm"},
    {97, "F4E6Ac", "&F 单位成本分析表", "097", C, "TF4E6RDNFm"},
    {98, "F4E7Ac", "&G 产销存表", "098", C, "TF4E7RDNFm"},
    {99, "F4F1Ac", "&A 进销存明细表", "099", C, "TF4F1RDNFm"},
    {100, "F4F2Ac", "&B 进销存分析表", "100", C, "TF4F2RDNFm"},
    {101, "F4F3Ac", "&C 销货毛利明细表", "101", C, "TF4F3RDNFm"},
    {102, "F4F4Ac", "&D 销货毛利分析表", "102", C, "TF4F4RDNFm"},
    {103, "F4F5Ac", "&E 成本差异明细表", "103", C, "TF4F5RDNFm"},
    {104, "F4G1Ac", "&A 应收帐款查询", "104", C, "TF4G1DNFm"},
    {105, "F4G2Ac", "&B 应付帐款查询", "105", C, "TF4G2DNFm"},
    {106, "F4G3Ac", "&C 应收帐款对帐单", "106", C, "TF4G3RDNFm"},
    {107, "F4G4Ac", "&D 应付帐款对帐单", "107", C, "TF4G4RDNFm"},
    {108, "F4G5Ac", "&E 应收帐款帐龄分析表", "108", C, "TF4G5RDNFm"},
    {109, "F4G6Ac", "&F 应付帐款帐龄分析表", "109", C, "TF4G6RDNFm"},
    {110, "F4G7Ac", "&G 客户排行榜", "110", C, "TF4G7RDNFm"},
    {111, "F4G8Ac", "&H 厂商排行榜", "111", C, "TF4G8RDNFm"},
    {112, "F4H1Ac", "&A 比较损益表", "112", C, "TF4H1RDNFm"},
    {113, "F4H2Ac", "&B 比较资产负债表", "113", C, "TF4H2RDNFm"},
    {114, "F4H3Ac", "&C 收入比较表", "114", C, "TF4H3RDNFm"},
    {115, "F4H4Ac", "&D 费用比较表", "115", C, "TF4H4RDNFm"},
    {116, "F4I1Ac", "&A 统一发票明细表", "116", C, "TF4I1RDFm"},
    {117, "F4I2Ac", "&B 销项税额检查表", "117", C, "TF4I2RDNFm"},
    {118, "F4I3Ac", "&C 进项税额检查表", "118", C, "TF4I3RDNFm"},
    {119, "F4I4Ac", "&D 进销项税媒体申报", "119", C, "TF4I4RDFm"},
    {120, "F4I5Ac", "&E 产生 40x  申报书", "120", C, "TF4I5RDFm"},
    {121, "F4I6Ac", "&F 套印 40x  申报书", "121", C, "TF4I6Fm", NeedsTaxReturns},
    {122, "F4I7Ac", "&G 媒体档案递送单", "122", C, "TF4I7RDFm"},
    {123, "F4I8Ac", "&H 套印营业税缴款书", "123", C, "TF4I8Fm"},
    {124, "F4I9Ac", "&I 零税率销售清单", "124", C, "TF4I9RDFm"},
    {125, "F4J1Ac", "&A 票龄分析查询", "125", M, "TF4J1Fm"},
    {126, "F4J2Ac", "&B 票据到期追踪表", "126", C, "TF4J2RDNFm"},
    {127, "F4J3Ac", "&C 应收票据明细表", "127", C, "TF4J3RDNFm"},
    {128, "F4J4Ac", "&D 应付票据明细表", "128", C, "TF4J4RDNFm"},
    {129, "F4J5Ac", "&E 付款签回单", "129", C, "TF4J5RDFm"},
    {130, "F4K1Ac", "&A 资产目录", "130", C, "TF4K1RDNFm"},
    {131, "F4K2Ac", "&B 资产折旧月报表", "131", C, "TF4K2RDNFm"},
    {132, "F4K3Ac", "&C 财产销帐清表", "132", C, "TF4K3RDNFm"},
    {133, "F4K4Ac", "&D 固定资产清表", "133", C, "TF4K4RDNFm"},
    {134, "F4L1Ac", "&A 管制科目查询", "134", C, "TF4L1RDNFm"},
    {135, "F4L2Ac", "&B 管制科目对帐表", "135", C, "TF4L2RDNFm"},
    {136, "F4M1Ac", "&A 专案实际与预算比较表", "136", C, "TF4M1RDNFm"},
    {137, "F4M2Ac", "&B 专案科目交易明细表", "137", C, "TF4M2RDNFm"},
    {138, "F4M3Ac", "&C 专案科目交易汇总表", "138", C, "TF4M3RDNFm"},
    {139, "F4M4Ac", "&D 专案别损益表", "139", C, "TF4M4RDNFm"},
    {140, "AcratAc", "&M 银行额度开帐", "140", C, "TACRATFm"},
    {141, "Aclc1Ac", "&N Ｌ／Ｃ作业", "141", C, "TACLC1Fm"},
    {142, "F4N1Ac", "&A   L/C 借款明细表", "142", C, "TF4N1RDNFm"},
    {143, "F4N2Ac", "&B 银行额度明细表", "143", C, "TF4N2RDNFm"},
    {144, "F4N3Ac", "&C 专案Ｌ／Ｃ借款明细表", "144", C, "TF4N3RDNFm"},
    {145, "F4P1Ac", "&A 自定义资产负债表", "146", C, "TZCFZSDRPFm"},
    {146, "F4P2Ac", "&B 公式设定", "147", C, "TZCFZSDFm"},
    {147, "F4P3Ac", "&C 合并资产负债表", "148", C, "TZCFZHBRPFm"},
    // The formula income statement is also at function 153.
    {148, "F4Q1Ac", "&A 自定义损益表", "149", C, "TSYFXSDREPFrm", 0, "", "", "", 153},
    {149, "F4Q2Ac", "&B 公式设定", "150", C, "TSYFXSDFrm"},
    {150, "F4Q3Ac", "&C 合并损益表", "151", C, "TSYFXHBRPFrm"},
    // The employee file shares the right code of the product file's command.
    {151, "CpbempAc", "&K 员工主档", "019", C, "TCpbempFm"},
    {152, "AcmonAc", "&P 常用分录建档", "152", C, "TAcmonFm"},
    // The employee list: function number 154, right "145".
    {154, "F3BBAc", "&H 员工资料列表", "145", C, "TF3BBRDNFm"},
    {155, "F1B8Ac", "&H 凭证综合查询", "155", C, "TQRJRNFM"},
    // No right code of its own: the window checks the statements' right of the kind chosen.
    {158, "F4G9Ac", "&I 库存系统帐款比较表", "", C, "TF4G9RDNFm"},
    {159, "F4E8Ac", "&H 制造成本平均分摊", "153", C, "TCstShareFm"},
    // The comparison shares the stock analysis's right.
    {160, "F4F6Ac", "&F 会计贸易库存比较表", "100", C, "TF4F6RDNFm"},
    {186, "SbjCloseAc", "&D 结转损益", "186", M, "TSbjCloseFm"},
    {187, "DolCloseAc", "&C 期末调汇", "187", M, "TDolCloseFm"},
    {188, "AcrecAc", "&N 应收帐款期初导入", "188", C, "TACRECFm"},
    {189, "AcpayAc", "&O 应付帐款期初导入", "189", C, "TACPAYFm"},
    {190, "F1B9Ac", "&I 凭证自定义查询", "190", C, "TQRADefFm"},
    {191, "F3E3Ac", "&C 数量金额式明细帐", "191", C, "TF3E3RDNFm"},
    {192, "F3E4Ac", "&D 数量金额式总帐", "192", C, "TF3E4RDNFm"},
    {0, "EditCut1", "剪下", "", F, "", 0, "", "Ctrl+X"},
    {0, "EditCopy1", "复制", "", F, "", 0, "", "Ctrl+C"},
    {0, "EditPaste1", "贴上", "", F, "", 0, "", "Ctrl+V"},
    {0, "WindowCascade1", "重叠显示(&C)", "", F, ""},
    {0, "WindowTileHorizontal1", "水平非重叠显示(&H)", "", F, ""},
    {0, "WindowTileVertical1", "垂直非重叠显示(&T)", "", F, ""},
    {0, "WindowMinAllAc", "缩小所有视窗(&M)", "", F, ""},
    {0, "WindowCloseAllAc", "关闭所有视窗(&A)", "", F, ""},
    {0, "WindowCloseAc", "关闭目前使用视窗(&X)", "", F, ""},
    {0, "CloseAc", "&X 退出系统", "", F, "", 0, "", "Ctrl+Q"},
    {0, "PrinterSetupAc", "&P 列印设定", "", F, "ShowPrinterSetup"},
    // The yearly report has no function number of its own and the monthly report's right.
    {0, "F4K5Ac", "&E 资产折旧年报表", "131", C, "TF4K5RDNFm"},
    {0, "ChgUserAc", "&C 切换用户", "", F, "LoginDialog"},
    {0, "ToolAc", "&T 工具盒", "", F, ""},
    {0, "SysInfoAc", "&A 系统资讯", "", F, "ShowSystemInfo"},
    {0, "ClearMarksAc", "&D 清除离线电脑的锁定", "", R, "ClearStaleMarks"},
    // The balance-style trial balance has no function number; it shares the trial balance's right.
    {0, "F3F3Ac", "&C 余额式试算表", "085", C, "TF3F3RDNFm"},
    {0, "F4H5Ac", "&E 月份别预算比较表", "193", C, "TF4H5RDNFm"},
    {0, "F4L3Ac", "&C 核算项目明细表", "194", C, "TF4L3RDNFm"},
    {0, "SaveAc", "存档", "", N, ""},
    {0, "CancelAc", "取消", "", N, ""},
    {0, "FindAc", "寻找", "", N, ""},
    {0, "PrintAc", "列印", "", N, ""},
    {0, "PreviewAc", "列印预览", "", N, ""},
};
// clang-format on

} // namespace

// A view of the array, not a copy. It keeps the order of the table, and the address of a row taken
// from it stays valid for the whole run.
std::span<const CommandRow> CommandRows() { return Rows; }

// The match is exact and case-sensitive: "posTjrmAc" is found, "PosTjrmAc" is not. An unknown or
// empty name gives null, which callers have to test.
const CommandRow* FindCommand(const QString& name)
{
    // Built once, at the first call, and only read afterwards. The values point into Rows, so
    // nothing is copied and the index cannot outlive its rows.
    static const QHash<QString, const CommandRow*> byName = [] {
        QHash<QString, const CommandRow*> h;
        // Names have to be unique: insert replaces an earlier entry, so of two rows with the same
        // name only the later one could be found.
        for (const CommandRow& r : Rows)
            h.insert(QString::fromLatin1(r.name), &r);
        return h;
    }();
    return byName.value(name, nullptr);
}

QString CommandName(const CommandRow& row) { return QString::fromLatin1(row.name); }
// Captions hold Chinese text and are stored as UTF-8; read as Latin-1 like the other fields, each
// of their bytes would become a character of its own. The key mark "&" is still in the result.
QString CommandCaption(const CommandRow& row) { return QString::fromUtf8(row.caption); }
// The code is independent of the function number and must not be derived from it: function 145
// asks for right "146", while "145" belongs to the employee list. Empty means the row names no
// right.
QString CommandRight(const CommandRow& row) { return QString::fromLatin1(row.right); }
// This is the key under which a folder registers its window or procedure, so a spelling changed in
// the table must be changed in the registration as well. For a row with DebitCreditVariant the
// launcher may use altTarget instead.
QString CommandTarget(const CommandRow& row) { return QString::fromLatin1(row.target); }
// The form for messages to the user: "&A 凭证建档作业" becomes "凭证建档作业".
QString CommandHint(const CommandRow& row) { return CommandHintOf(CommandCaption(row)); }

// Handles both ways the table marks a menu key, in front of the text and in brackets behind it.
// The steps depend on their order, since doubled ampersands must still be doubled while the marks
// are searched.
QString CommandHintOf(const QString& text)
{
    QString caption = text.trimmed();
    // Drops the mark and its letter, then the blanks after them, of which some rows have two, as
    // in "&I  专案查询". A leading "&&" stands for a real ampersand and is left for the last step. The
    // size test leaves a text that is nothing but a mark, such as "&A", as it is.
    if (caption.size() > 2 && caption[0] == QLatin1Char('&') && caption[1] != QLatin1Char('&'))
        caption = caption.mid(2).trimmed();
    const int acc = caption.indexOf(QStringLiteral("(&"));
    // Only a bracket around exactly one letter is a key mark. In "重叠显示(&C)" the bracket opens at 4
    // and closes at 7, so four characters go and "重叠显示" remains. A bracket like "(同日期)" has no "&"
    // and stays, as it belongs to the name.
    if (acc >= 0 && caption.indexOf(QLatin1Char(')'), acc) == acc + 3)
        caption.remove(acc, 4);
    // Has to come last. "X(&&A)" passes the bracket test untouched and becomes "X(&A)" here;
    // replaced earlier, it would look like a key mark and lose its bracket.
    caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return caption;
}

// Call this before the first FunctionCommand or ExecuteFunction. Calling it again is harmless, as
// it starts from an empty table and always enters the same rows.
void BuildFunctionTable()
{
    // Numbers that no row uses, such as 64, keep this null, and that is how an empty slot is
    // recognised.
    FunctionTable.fill(nullptr);
    for (const CommandRow& r : Rows) {
        // Slots count from 0 and numbers from 1, so number 1 goes to slot 0. Rows numbered 0 have
        // no slot; without the lower bound, 0 - 1 turned into size_t would index far outside the
        // table. If two rows claimed one number, the later row would win.
        if (r.number >= 1 && r.number <= FunctionCount)
            FunctionTable[size_t(r.number - 1)] = &r;
        // Gives one row two slots: command 148 stands in slot 147 and, through its second number
        // 153, in slot 152 as well. A second number must therefore not be used as the first number
        // of another row.
        if (r.secondNumber >= 1 && r.secondNumber <= FunctionCount)
            FunctionTable[size_t(r.secondNumber - 1)] = &r;
    }
}

// Null covers both a number outside 1 to FunctionCount and a slot without a command, so
// ExecuteFunction can answer false for either with one test.
const CommandRow* FunctionCommand(int number)
{
    if (number < 1 || number > FunctionCount)
        return nullptr;
    return FunctionTable[size_t(number - 1)];
}

} // namespace qw
