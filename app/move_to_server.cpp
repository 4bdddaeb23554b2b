// qiwu-move-to-server: moves the books of a data root from its data files to
// a PostgreSQL server. The password is never asked for here nor stored: libpq
// takes it from ~/.pgpass or its service file.
#include "frame/rules/AppErrors.h"
#include "frame/data/DataRootMove.h"
#include "frame/data/Database.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>

using namespace qw;

// Moves one data root and reports the outcome by exit code: 0 when done, 1 when a QwError stopped
// it, 2 when the number of positional arguments is not one. Progress and errors go to stderr and
// the closing summary to stdout, so redirected output holds the summary alone.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qiwu-move-to-server"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "将资料根目录的帐务资料由本机资料档搬移至 PostgreSQL 资料库伺服器.\n"
        "所有资料表在一次执行中复制, 笔数及金额核对相符后, 资料根目录才改为使用伺服器;\n"
        "原资料档保留于资料根目录的 %1-<日期时间> 目录中.\n"
        "密码不在命令列输入, 也不会储存: 请将其写入使用者的 ~/.pgpass (或 libpq 的服务设定档).\n"
        "未指定伺服器时, 使用资料根目录中已备妥的 %2.")
                                         .arg(DataRootMove::keptFilesFolderName(), Database::serverSettingFileName()));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("资料根目录"), QStringLiteral("要搬移的资料根目录"));
    const QCommandLineOption host({QStringLiteral("host")}, QStringLiteral("伺服器主机名称或 Unix socket 目录"),
                                  QStringLiteral("主机"));
    const QCommandLineOption port({QStringLiteral("port")}, QStringLiteral("伺服器连接埠 (预设 5432)"),
                                  QStringLiteral("连接埠"));
    const QCommandLineOption dbname({QStringLiteral("dbname")}, QStringLiteral("资料库名称"), QStringLiteral("资料库"));
    const QCommandLineOption user({QStringLiteral("user")}, QStringLiteral("伺服器使用者名称"), QStringLiteral("使用者"));
    const QCommandLineOption service({QStringLiteral("service")}, QStringLiteral("libpq 服务设定档中的服务名称"),
                                     QStringLiteral("服务"));
    p.addOptions({host, port, dbname, user, service});
    // Ends the process itself for --help or an unknown option, so the code below sees parsed
    // options.
    p.process(app);

    if (p.positionalArguments().size() != 1) {
        err << QStringLiteral("请指定一个资料根目录. 说明请见 --help\n");
        return 2;
    }
    // Building the connection text is inside the try as well, so a QwError from it is reported
    // like one from the move. Options not given arrive as empty strings.
    try {
        const QString server = DataRootMove::connectionText(p.value(host), p.value(port), p.value(dbname),
                                                            p.value(user), p.value(service));
        DataRootMove move(p.positionalArguments().first(), server);
        QString last;
        // The callback holds references to locals of this block, so it must not be called after
        // they are gone.
        move.progress = [&](const QString& step, qint64 done, qint64 total) {
            // Whole percent by integer division, padded to three places: 37 of 250 gives " 14". A
            // total of 0 shows the step alone and avoids dividing by zero.
            const QString line = total > 0 ? QStringLiteral("[%1%] %2").arg(done * 100 / total, 3).arg(step) : step;
            // Many calls can fall within the same percent; the terminal is redrawn only when the
            // text changes.
            if (line == last)
                return;
            last = line;
            // The carriage return rewrites the same line and the escape sequence erases what a
            // longer earlier text left behind. With no newline written, the flush makes it appear
            // at once.
            err << '\r' << line << QStringLiteral("\033[K");
            err.flush();
        };
        QElapsedTimer clock;
        clock.start();
        const DataRootMove::Result r = move.run();
        // Ends the progress line, which has no newline of its own.
        err << '\n';
        out << QStringLiteral("搬移完成: %1 个资料目录, %2 个资料表, %3 笔资料, 费时 %4 秒; 笔数及金额核对相符.\n")
                   .arg(r.folders)
                   .arg(r.tables)
                   .arg(r.rows)
                   .arg(clock.elapsed() / 1000.0, 0, 'f', 1);
        out << QStringLiteral("资料库伺服器: %1\n").arg(r.server);
        out << QStringLiteral("原资料档保留于: %1\n").arg(r.keptFilesFolder);
        for (const QString& n : r.notMoved)
            out << QStringLiteral("未搬移: %1\n").arg(n);
        return 0;
    } catch (const QwError& e) {
        err << '\n' << e.message() << '\n';
        if (!e.detail().isEmpty())
            err << QStringLiteral("(伺服器讯息: %1)\n").arg(e.detail());
        return 1;
    }
}
