#include "tax/ui/TF4I6Fm.h"

#include "frame/ui/windows/DataControls.h"
#include "tax/ui/TF4I6RDFm.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qw {

namespace {

struct Row {
    const char* caption;
    const char* first;
    const char* second;
};

bool isTotal(const QString& f) { return f.startsWith(QLatin1String("C_")); }

} // namespace

TF4I6Fm::TF4I6Fm(QWidget* parent)
    : TOTOMTFm(new TaxReturnEditController, TaxReturnEditController::WindowCaption(), false, parent),
      m_entry(static_cast<TaxReturnEditController*>(controller()))
{
    setObjectName(QStringLiteral("F4I6Fm"));
    PageControl1 = new QTabWidget(formArea());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* lay = new QVBoxLayout(formArea());
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(PageControl1);

    const auto page = [&](const QString& title, int pageNo, const QList<QList<Row>>& columns, const QStringList& titles) {
        auto* w = new QWidget;
        auto* g = new QGridLayout(w);
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(2);
        for (int c = 0; c < columns.size(); ++c) {
            const int x = c * 4;
            for (int t = 0; t < 2; ++t)
                if (!titles.value(c * 2 + t).isEmpty())
                    g->addWidget(new QLabel(titles[c * 2 + t], w), 0, x + 1 + t, Qt::AlignCenter);
            int r = 1;
            for (const Row& row : columns[c]) {
                g->addWidget(new QLabel(QString::fromUtf8(row.caption), w), r, x);
                for (int k = 0; k < 2; ++k) {
                    const char* f = k == 0 ? row.first : row.second;
                    if (!f || !*f)
                        continue;
                    const QString name = QString::fromLatin1(f);
                    if (name == QLatin1String("X40_129")) {
                        auto* cb = new QwDBCheckBox(QStringLiteral("应退税额处理"), w);
                        cb->setObjectName(name);
                        g->addWidget(cb, r, x + 1 + k);
                        bindControl(cb, name);
                        continue;
                    }
                    auto* e = new QwDBEdit(w);
                    e->setObjectName(pageNo == 1 && name == QLatin1String("X40_NO") ? QStringLiteral("X40_NO_2") : name);
                    e->setAlignment(Qt::AlignRight);
                    e->alwaysReadOnly = name == QLatin1String("X40_NO") || isTotal(name);
                    g->addWidget(e, r, x + 1 + k);
                    bindControl(e, name);
                    m_boxes << e;
                }
                ++r;
            }
        }
        g->setRowStretch(40, 1);
        auto* scroll = new QScrollArea;
        scroll->setWidget(w);
        scroll->setWidgetResizable(true);
        PageControl1->addTab(scroll, title);
    };

    page(QStringLiteral("401申报书"), 0,
         {{{"月份", "X40_NO", nullptr},
           {"三联式发票:", "X40_001", "X40_002"},
           {"收银机发票:", "X40_005", "X40_006"},
           {"二联式发票:", "X40_009", "X40_010"},
           {"免用发票  :", "X40_013", "X40_014"},
           {"退回及折让:", "X40_017", "X40_018"},
           {"合      计:", "X40_021", "X40_022"},
           {"零税  3  7:", "X40_003", "X40_007"},
           {"零税 11 15:", "X40_011", "X40_015"},
           {"零税率  退回及折让:", nullptr, "X40_019"},
           {"零税率  合      计:", nullptr, "X40_023"},
           {"销售额总计:", "X40_025", "X40_027"},
           {"税额计算(代号): 号 1:", "X40_101", nullptr},
           {"号 7:", "X40_107", nullptr},
           {"号 8:", "X40_108", nullptr},
           {"号10:", "X40_110", nullptr},
           {"号11:", nullptr, "X40_111"},
           {"号12:", nullptr, "X40_112"},
           {"号13:", nullptr, "X40_113"},
           {"号14:", nullptr, "X40_114"},
           {"号15:", nullptr, "X40_115"},
           {"免发票销售额:", nullptr, "X401_NEW1"},
           {"", "X40_129", nullptr}},
          {{"统一发票抵扣联:", "X40_028", "X40_029"},
           {"固定资产:", "X40_030", "X40_031"},
           {"三联式收银机发票:", "X40_032", "X40_033"},
           {"固定资产:", "X40_034", "X40_035"},
           {"载有税额其他凭证:", "X40_036", "X40_037"},
           {"固定资产:", "X40_038", "X40_039"},
           {"海关代徵营业税:", "X40_078", "X40_079"},
           {"固定资产:", "X40_080", "X40_081"},
           {"减: 退出及折让:", "X40_040", "X40_041"},
           {"固定资产:", "X40_042", "X40_043"},
           {"进项发票 合 计:", "C_X40_044", "C_X40_045"},
           {"固定资产:", "C_X40_046", "C_X40_047"},
           {"进项总48:", "X40_048", nullptr},
           {"固定资49:", "X40_049", nullptr},
           {"进口免税货物:", "X40_073", nullptr},
           {"购买国外劳务:", "X40_074", nullptr},
           {"使用发票份数:", "X40_123", nullptr},
           {"附1:", "X40_124", nullptr},
           {" 2-1:", "X40_125", nullptr},
           {"2-2:", "X40_126", nullptr},
           {" 3:", "X40_130", nullptr},
           {"4:", "X40_127", nullptr},
           {"5:", "X40_128", nullptr},
           {"6:", "X40_131", nullptr}}},
         {QStringLiteral("应税销售额"), QStringLiteral("应税税额"), QStringLiteral("金  额"), QStringLiteral("税  额")});
    page(QStringLiteral("403申报书"), 1,
         {{{"月份", "X40_NO", nullptr},
           {"三联式发票:", "X43_003", "X40_004"},
           {"收银机发票:", nullptr, "X40_008"},
           {"二联式发票:", "X43_011", "X40_012"},
           {"免用发票  :", nullptr, "X40_016"},
           {"退回及折让:", nullptr, "X40_020"},
           {"合      计:", nullptr, "C_X40_024"},
           {"特  税额  特  饮食业:", "X40_052", "X40_053"},
           {"    １５％:", "X40_054", "X40_055"},
           {"  金融保险:", "X40_056", "X40_057"},
           {"  免用自缴:", "X40_058", "X40_059"},
           {"再保收入%1:", "X40_060", "X40_061"},
           {"免税收入  :", "X40_062", nullptr},
           {"退回及折让:", "X40_063", "X40_064"},
           {"合      计:", "X40_065", "X40_066"},
           {"销售额总计: (元(土地))", "X40_026", nullptr}},
          {{"不可抵扣比率:", "X40_050", nullptr},
           {"得扣抵之进项税额:", "X40_051", nullptr},
           {"进口货物及购买国外劳务计算 68:", "X40_068", nullptr},
           {"69:", "X40_069", nullptr},
           {"71:", "X40_071", nullptr},
           {"72:", "X40_072", nullptr},
           {"73:", "X43_073", nullptr},
           {"75:", "X40_075", nullptr},
           {"76:", "X40_076", nullptr},
           {"2.          进口货物应纳税额:", "C_X40_102", nullptr},
           {"3.      购买国外劳务应纳税额:", "X40_103", nullptr},
           {"4.    特  税额计算之应纳税额:", "X40_104", nullptr},
           {"5.    中途歇业 补徵 应纳税额:", "X40_105", nullptr},
           {"6.                      小计:", "C_X40_106", nullptr},
           {"9.  中途歇业        应退税额:", "X40_109", nullptr}}},
         {QStringLiteral("零税率售额"), QStringLiteral("免税销售额"), QStringLiteral("税额"), QString()});
    NewAC->setVisible(false);
    DeleteAc->setVisible(false);
    OnStateChanged(m_entry->State());
    resize(900, 640);
}

QwDBEdit* TF4I6Fm::edit(const QString& fieldName, int page) const
{
    const QString name = page == 1 && fieldName == QLatin1String("X40_NO") ? QStringLiteral("X40_NO_2") : fieldName;
    return findChild<QwDBEdit*>(name);
}

void TF4I6Fm::OnStateChanged(int state)
{
    TOTOMTFm::OnStateChanged(state);
    if (NewAC)
        NewAC->setEnabled(false);
    if (DeleteAc)
        DeleteAc->setEnabled(false);
}

bool TF4I6Fm::PreviewAcExecute()
{
    if (!TOTOMTFm::PreviewAcExecute())
        return false;
    Table* t = m_entry->MasterDataSet();
    if (!t || t->isEmpty())
        return false;
    PrintTaxReturn(*t);
    return true;
}

} // namespace qw
