#pragma once
// 资料回存作业 · function 46 · engine: periodend/DataBackup.h
// 资料档回存: the backup folder, the time of the open year's latest backup
// in it and the warning; the typed "RESTORE" and a chosen backup set close it
// with OK.
#include "periodend/DataBackup.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace qw {

class TDbRestFm : public QDialog {
    Q_OBJECT
public:
    explicit TDbRestFm(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;   // the backup folder
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;   // the time of the open year's latest backup
    QLabel* Label5 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* bbtnOK = nullptr;
    QPushButton* bbtnCancel = nullptr;

    // The backup folder shown and the time of the latest backup (invalid: none).
    void setBackupFolder(const QString& folder, const QDateTime& latest);
    // The set chosen when the window closed with OK.
    const QString& chosenSet() const { return m_chosen; }
    // The choice of a set (the choice dialog unless a test puts its own).
    std::function<QString(const QString&)> chooseSet;

    void bbtnOKClick();

private:
    QString m_chosen;
};

// 挑选回存资料: the backup sets holding the open year, newest last.
class TSelRestFm : public QDialog {
    Q_OBJECT
public:
    // `sets`: the folder's sets holding the open year (OpenYearBackupSets).
    TSelRestFm(const QString& backupDir, const QList<BackupSetEntry>& sets, QWidget* parent = nullptr);
    QTreeWidget* lv01 = nullptr;
    QPushButton* bbtnOK = nullptr;
    QPushButton* bbtnCancel = nullptr;
    // The entry of the selected row; empty when none.
    QString selectedName() const;
};

// The sets of the backup folder holding the open year, in the choice dialog;
// the chosen name, or empty. When no set holds the open year it says so at
// once and shows no dialog.
QString ChooseBackupSet(const QString& backupDir);

// The command: the restore window, then the restore of the chosen set.
void RestoreData();

} // namespace qw
