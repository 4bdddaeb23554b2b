#pragma once
// 授权密码 · no function (asked by 公司主档建档) · engine: frame/session/Company.h
// The administrator-password dialog of the company window: asks the
// password before the company list changes, or a new password twice.
#include <QDialog>
#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

class TPassFM : public QDialog {
    Q_OBJECT
public:
    enum Mode { AskPassword, NewPassword };
    explicit TPassFM(Mode mode, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;   // "请输入授权密码："
    QLineEdit* Edit2 = nullptr;   // "新 密 码："
    QLineEdit* Edit3 = nullptr;   // "确认密码："
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;

    // The typed password; nothing when cancelled.
    static std::optional<QString> Ask(QWidget* parent = nullptr);
    static std::optional<std::pair<QString, QString>> AskNew(QWidget* parent = nullptr);
};

} // namespace qw
