// The open list of a drop-down box: letters typed into it choose the item in
// the box, as typed into the closed box, and a click outside it closes it
// and lands where it was given.
#include "frame/ui/windows/DropDownLists.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QHBoxLayout>
#include <QWindow>
#include <QtTest>

using namespace qw;

namespace {

// A login row: the user list, a password and the button.
struct LoginRow {
    QWidget window;
    QComboBox* users = new QComboBox;
    QLineEdit* password = new QLineEdit;
    QPushButton* ok = new QPushButton(QStringLiteral("登录"));
    int activated = 0;
    int clicked = 0;

    LoginRow()
    {
        auto* row = new QHBoxLayout(&window);
        row->addWidget(users);
        row->addWidget(password);
        row->addWidget(ok);
        users->addItems({QStringLiteral("ADMIN"), QStringLiteral("BOSS"), QStringLiteral("LI")});
        users->setCurrentIndex(-1);
        QObject::connect(users, &QComboBox::activated, [this] { ++activated; });
        QObject::connect(ok, &QPushButton::clicked, [this] { ++clicked; });
        window.resize(420, 60);
    }
};

} // namespace

class TstDropDownLists : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PassKeysAndClicksThroughOpenLists(qApp); }

    void lettersInTheOpenListChooseInTheBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("a name typed whole") << "BOSS" << "BOSS";
        QTest::newRow("its first letter") << "l" << "LI";
        QTest::newRow("no such name") << "Z" << "";
    }
    void lettersInTheOpenListChooseInTheBox()
    {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        LoginRow r;
        r.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&r.window));
        r.users->setFocus();
        r.users->showPopup();
        QWidget* list = r.users->view()->window();
        QTRY_VERIFY(list->isVisible());
        for (const QChar c : typed)
            QTest::keyClick(r.users->view(), c.toLatin1());
        QCOMPARE(r.users->currentText(), chosen);
        QCOMPARE(r.activated > 0, !chosen.isEmpty());
        // The list stays open on the item chosen; Escape leaves it so.
        QVERIFY(list->isVisible());
        QTest::keyClick(r.users->view(), Qt::Key_Escape);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(r.users->currentText(), chosen);
    }

    void clickOutsideTheOpenListLandsThere_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("on the button") << "button";
        QTest::newRow("into the password") << "password";
        QTest::newRow("on the box itself") << "box";
    }
    // The click closes the list and does what it does with the list shut:
    // the button is pressed, the password takes the keys; on the box itself
    // it only shuts the list.
    void clickOutsideTheOpenListLandsThere()
    {
        QFETCH(QString, where);
        LoginRow r;
        r.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&r.window));
        r.users->setFocus();
        r.users->setCurrentIndex(0);
        r.users->showPopup();
        QWidget* list = r.users->view()->window();
        QTRY_VERIFY(list->isVisible());
        QWidget* target = where == "button" ? static_cast<QWidget*>(r.ok)
                        : where == "password" ? static_cast<QWidget*>(r.password)
                                              : static_cast<QWidget*>(r.users);
        // Through the window, as a click from the screen comes while a list is open.
        QTest::mouseClick(r.window.windowHandle(), Qt::LeftButton, {},
                          target->mapTo(&r.window, target->rect().center()));
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(r.clicked, where == "button" ? 1 : 0);
        // Where the window keeps its keys (the offscreen screen gives the
        // window no activation back once the list is gone).
        QCOMPARE(r.window.focusWidget(), where == "password" ? static_cast<QWidget*>(r.password)
                                         : where == "button"  ? static_cast<QWidget*>(r.ok)
                                                              : static_cast<QWidget*>(r.users));
        QCOMPARE(r.users->currentText(), QString("ADMIN"));
        QVERIFY(!QApplication::activePopupWidget());
    }
};

QTEST_MAIN(TstDropDownLists)
#include "tst_dropdownlists.moc"
