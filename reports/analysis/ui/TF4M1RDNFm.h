#pragma once
// 专案实际与预算比较表, 专案科目交易明细表, 专案科目交易汇总表, 专案别损益表 · functions 136, 137, 138, 139 · engine: reports/analysis/ProjectReports.h
// The project report windows over the work tables of ProjectReports:
// 专案实际与预算比较表 (TF4M1RDNFm), 专案科目交易明细表 (TF4M2RDNFm),
// 专案科目交易汇总表 (TF4M3RDNFm) and 专案别损益表 (TF4M4RDNFm).
#include "reports/analysis/ProjectReports.h"
#include "reports/analysis/ui/TAnalysisGridRDNFm.h"

class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qw {

// A panel without the period: project codes with their pickers.
class TProjectRDNFm : public TAnalysisGridRDNFm {
    Q_OBJECT
public:
    QLineEdit* Edit2 = nullptr;   // the project (the first of a range)
    void FindBtnExecute() override;

protected:
    explicit TProjectRDNFm(QWidget* parent);
    // A project edit with its picker on the panel's row; an unknown code
    // (or an empty one, when `emptyIsMissing`) opens the picker on leaving.
    QLineEdit* addProjectEdit(QHBoxLayout* line, const char* name, const char* buttonName, bool emptyIsMissing = false);
    QHBoxLayout* addPanelLine(const QString& caption);
    // The project a project edit names, as stored; empty when blank.
    static QString projectText(const QLineEdit* edit);
    void checkPanel() override {}
    QList<WorkColumn> m_columns;
};

class TF4M1RDNFm : public TProjectRDNFm {
    Q_OBJECT
public:
    explicit TF4M1RDNFm(QWidget* parent = nullptr);
    QRadioButton* RD1 = nullptr;   // "总帐"
    QRadioButton* RD2 = nullptr;   // "明细帐"
    void prepareReport() override;

protected:
    void storePanel() override;
    void restorePanel() override;
    void build() override;

    QString m_project;
    ProjectAccountMode m_mode = ProjectAccountMode::Main;
};

class TF4M2RDNFm : public TProjectRDNFm {
    Q_OBJECT
public:
    explicit TF4M2RDNFm(QWidget* parent = nullptr);
    QLineEdit* Edit3 = nullptr;   // last project
    QLineEdit* Edit4 = nullptr;   // "会计科目"
    QPushButton* bbtnSbjNo = nullptr;
    void prepareReport() override;
    void PrintSetBtnExecute() override;

protected:
    void storePanel() override;
    void restorePanel() override;
    void build() override;

    QString m_from, m_to, m_account;
};

class TF4M3RDNFm : public TProjectRDNFm {
    Q_OBJECT
public:
    explicit TF4M3RDNFm(QWidget* parent = nullptr);
    void prepareReport() override;

protected:
    void storePanel() override;
    void restorePanel() override;
    void build() override;

    QString m_project;
};

class TF4M4RDNFm : public TProjectRDNFm {
    Q_OBJECT
public:
    explicit TF4M4RDNFm(QWidget* parent = nullptr);
    QCheckBox* Cb1 = nullptr;   // "计算加权平均成本否", remembered only
    bool weightedAverage() const { return m_average; }
    void prepareReport() override;

protected:
    void storePanel() override;
    void restorePanel() override;
    void build() override;

    QString m_project;
    bool m_average = false;
};

} // namespace qw
