// Start-up as a user meets it: the single copy, the opening window, the
// hub's unload, the help text.
#include "app/guard.h"
#include "connection/applog.h"
#include "connection/database.h"
#include "connection/platform.h"
#include "connection/settings.h"
#include "goodsin/frmgoodsin.h"
#include "purchasing/frmpurchaseorder.h"
#include "startup/dbconfig.h"
#include "startup/startup.h"
#include "support/testdb.h"
#include "values/convert.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace zel;

namespace {
QString binary() {
    return qEnvironmentVariable("ZEL_BINARY");
}

QProcessEnvironment programEnv(const QString& lock) {
    auto env = QProcessEnvironment::systemEnvironment();
    static QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("ZEL_INSTANCE_LOCK", lock);
    env.insert("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen"));
    return env;
}
} // namespace

TEST(Startup, ASecondCopyEndsAtOnceWithoutTouchingTheDatabase) {
    QTemporaryDir dir;
    const QString lock = dir.filePath("zel.lock");
    QProcess first;
    first.setProcessEnvironment(programEnv(lock));
    // The data source is missing: the window still opens, silently.
    first.start(binary(), {"--database", "odbc://support:pw@NoSuchSource", "--data-dir",
                           dir.filePath("data")});
    ASSERT_TRUE(first.waitForStarted());
    for (int i = 0; i < 100 && !QFile::exists(lock); ++i)
        QTest::qWait(50);
    ASSERT_TRUE(QFile::exists(lock));
    EXPECT_EQ(first.state(), QProcess::Running);

    QProcess second;
    second.setProcessEnvironment(programEnv(lock));
    second.start(binary(),
                 {"1", "--database", "mysql://x:y@localhost/none?socket=/nonexistent.sock"});
    ASSERT_TRUE(second.waitForFinished(3000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(second.readAllStandardError().isEmpty());
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    first.waitForFinished(3000);
}

TEST(Startup, HelpListsTheOptions) {
    QProcess p;
    p.start(binary(), {"--help"});
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString out = p.readAllStandardOutput();
    EXPECT_TRUE(out.contains("--database URL"));
    EXPECT_TRUE(out.contains("--data-dir"));
    EXPECT_TRUE(out.contains("odbc://"));
}

TEST(Startup, TheNumberChoosesTheHub) {
    Hubs hubs;
    hubs.purchaseOrder = [] { return new frmPurchaseOrder; };
    hubs.goodsIn = [] { return new frmGoodsIn; };
    const std::pair<QStringList, QString> cases[] = {{{}, "Purchase Ordering"},
                                                     {{"0"}, "Purchase Ordering"},
                                                     {{"abc"}, "Purchase Ordering"},
                                                     {{"0.5"}, "Purchase Ordering"},
                                                     {{"1"}, "Good In"},
                                                     {{"2"}, "Good In"},
                                                     {{"-3"}, "Good In"},
                                                     {{"2abc"}, "Good In"},
                                                     {{"0.6"}, "Good In"},
                                                     {{"1.5"}, "Good In"},
                                                     {{"2.5"}, "Good In"}};
    for (const auto& [args, caption] : cases) {
        std::unique_ptr<QMainWindow> w(chooseHub(parseCommandLine(args), hubs));
        // The purchase order window's title goes on to name the order on screen.
        EXPECT_TRUE(w->windowTitle().startsWith(caption)) << args.join(' ').toStdString();
    }
}

TEST(Startup, UnloadingTheHubClosesAnOpenConnection) {
    test::resetDatabase();
    ASSERT_TRUE(gConn().isOpen());
    {
        frmPurchaseOrder hub;
        hub.show();
        hub.close();
    }
    EXPECT_FALSE(gConn().isOpen());

    // A connection that never opened is skipped, and the unload still completes.
    Database& db = gConn();
    db.open(parseDatabaseUrl("mysql://x:y@localhost/none?socket=/nonexistent.sock"));
    frmGoodsIn hub;
    hub.show();
    hub.Form_Unload();
    EXPECT_FALSE(db.isOpen());
    test::resetDatabase(); // reopen for the tests after this one
}

// --- Deployment: version, configuration file, encrypted connection, log ---

namespace {
const auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void writeFile(const QString& path, const QByteArray& text, QFileDevice::Permissions perms) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    test::setFileAccess(path, perms);
}

// Runs the program without a screen; returns its exit code.
int runProgram(const QStringList& args, const QProcessEnvironment& env, QString* out,
               QString* err) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(binary(), args);
    p.waitForFinished(30000);
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput());
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitCode();
}

QStringList logLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).remove(u'\r').split(u'\n', Qt::SkipEmptyParts);
}
} // namespace

TEST(Startup, VersionComesFromTheBuild) {
    QString out;
    EXPECT_EQ(runProgram({"--version"}, QProcessEnvironment::systemEnvironment(), &out, nullptr),
              0);
    EXPECT_EQ(out.trimmed(), "zel-purchasing " + programVersion());
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(programVersion()).hasMatch())
        << programVersion().toStdString();
}

TEST(Configuration, FirstFoundWinsCommandLineEnvironmentFileDataSource) {
    QTemporaryDir dir;
    const QString conf = dir.filePath("zel-purchasing/database.conf");
    writeFile(conf, "# the practice server\n\n url = mysql://f:pw@server/fromfile \n", kOwnerOnly);
    QProcessEnvironment env;
    env.insert("ZEL_DATABASE", "mysql://e:pw@server/fromenv");

    auto c = chooseDatabase({"1", "--database", "mysql://c@server/fromcli"}, env, conf);
    EXPECT_EQ(c.source, DatabaseChoice::CommandLine);
    EXPECT_EQ(c.url, "mysql://c@server/fromcli");
    EXPECT_EQ(chooseDatabase({"--database=mysql://c@server/x"}, env, conf).url,
              "mysql://c@server/x");

    c = chooseDatabase({"1"}, env, conf);
    EXPECT_EQ(c.source, DatabaseChoice::Environment);
    EXPECT_EQ(c.url, "mysql://e:pw@server/fromenv");

    c = chooseDatabase({"1"}, QProcessEnvironment(), conf);
    EXPECT_EQ(c.source, DatabaseChoice::ConfigFile);
    EXPECT_EQ(c.url, "mysql://f:pw@server/fromfile");
    EXPECT_TRUE(c.refused.isEmpty());

    c = chooseDatabase({}, QProcessEnvironment(), dir.filePath("none/database.conf"));
    EXPECT_EQ(c.source, DatabaseChoice::DataSource);
    EXPECT_EQ(c.url, defaultDatabaseUrl());

    // A file without the line is not silently passed over to the data source.
    writeFile(conf, "server=practice\n", kOwnerOnly);
    c = chooseDatabase({}, QProcessEnvironment(), conf);
    EXPECT_EQ(c.source, DatabaseChoice::ConfigFile);
    EXPECT_TRUE(c.url.isEmpty());
    EXPECT_TRUE(c.refused.contains("url=")) << c.refused.toStdString();
}

TEST(Configuration, AFileOthersCanReadIsRefused) {
    QTemporaryDir dir;
    const QString conf = dir.filePath("database.conf");
    for (auto extra : {QFileDevice::ReadGroup, QFileDevice::ReadOther, QFileDevice::WriteOther}) {
        writeFile(conf, "url=mysql://f:secret@server/db\n", kOwnerOnly | extra);
        const auto c = chooseDatabase({}, QProcessEnvironment(), conf);
        EXPECT_EQ(c.source, DatabaseChoice::ConfigFile);
        EXPECT_TRUE(c.url.isEmpty()) << "the password must not be used";
        EXPECT_TRUE(c.refused.contains(conf));
        EXPECT_TRUE(c.refused.contains(platform::ownerOnlyAdvice(conf))) << c.refused.toStdString();
    }
    // The program says so on stderr, and the first action that needs the
    // database says why it cannot be reached.
    auto env = QProcessEnvironment::systemEnvironment();
    env.remove("ZEL_DATABASE");
    env.insert("XDG_CONFIG_HOME", dir.path());
    env.insert("APPDATA", dir.path());
    writeFile(dir.filePath("zel-purchasing/database.conf"),
              "url=" + test::testDatabaseUrl().toUtf8() + "\n",
              kOwnerOnly | QFileDevice::ReadOther);
    QString err;
    EXPECT_NE(runProgram({"--data-dir", dir.filePath("data"), "--print-order", "1", "--pdf",
                          dir.filePath("x.pdf")},
                         env, nullptr, &err),
              0);
    EXPECT_EQ(err.count("can be read or changed by other users"), 2) << err.toStdString();
    EXPECT_TRUE(err.contains("cannot be reached")) << err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("x.pdf")));
    EXPECT_TRUE(
        logLines(dir.filePath("data/zel-purchasing.log")).join('\n').contains("other users"));

    // Made private, the same file is used.
    if (test::underWine())
        GTEST_SKIP() << "under Wine another process still sees a file once opened to Everyone as "
                        "open after its list was replaced; writing it for its owner only is "
                        "checked by TheFileIsWrittenForItsOwnerOnly";
    test::setFileAccess(dir.filePath("zel-purchasing/database.conf"), kOwnerOnly);
    test::resetDatabase();
    const qint64 key =
        gConn().scalar("SELECT MIN(`Quote ID`) FROM `Order Information`").toLongLong();
    EXPECT_EQ(runProgram({"--data-dir", dir.filePath("data"), "--print-order", QString::number(key),
                          "--pdf", dir.filePath("x.pdf")},
                         env, nullptr, &err),
              0)
        << err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("x.pdf")));
    EXPECT_FALSE(err.contains("other users")) << err.toStdString();
}

TEST(Configuration, APasswordOnTheCommandLineIsWarnedOf) {
    QTemporaryDir dir;
    auto env = QProcessEnvironment::systemEnvironment();
    env.remove("ZEL_DATABASE");
    const QStringList print = {"--data-dir", dir.path(), "--print-order",
                               "1",          "--pdf",    dir.filePath("x.pdf")};
    QString err;
    runProgram(
        QStringList{"--database", "mysql://x:secret@localhost/none?socket=/nonexistent.sock"} +
            print,
        env, nullptr, &err);
    EXPECT_TRUE(err.contains("can be seen by other users")) << err.toStdString();
    EXPECT_FALSE(err.contains("secret"));
    // Without a password, or from the environment, there is nothing to warn of.
    runProgram(QStringList{"--database", "mysql://x@localhost/none?socket=/nonexistent.sock"} +
                   print,
               env, nullptr, &err);
    EXPECT_FALSE(err.contains("other users")) << err.toStdString();
    env.insert("ZEL_DATABASE", "mysql://x:secret@localhost/none?socket=/nonexistent.sock");
    runProgram(print, env, nullptr, &err);
    EXPECT_FALSE(err.contains("other users")) << err.toStdString();
}

TEST(Configuration, TheFileIsWrittenForItsOwnerOnly) {
    QTemporaryDir dir;
    const QString conf = dir.filePath("zel-purchasing/database.conf");
    // An existing file others could read is closed before the password goes in.
    writeFile(conf, "url=old\n", kOwnerOnly | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    ASSERT_FALSE(test::onlyOwnerMay(conf));
    ASSERT_TRUE(writeConfigFile(conf, "mysql://u:p%40ss@server/zel").isEmpty());
    EXPECT_TRUE(test::onlyOwnerMay(conf));
    EXPECT_EQ(readConfigFile(conf).url, "mysql://u:p%40ss@server/zel");
    QFile::remove(conf);
    ASSERT_TRUE(writeConfigFile(conf, "mysql://u@server/zel").isEmpty());
    EXPECT_TRUE(test::onlyOwnerMay(conf));
}

TEST(ConnectionDialog, OfferedOnlyOnAFirstStartWithAScreen) {
    DatabaseChoice nothing; // the practice's data source, nothing configured
    const QProcessEnvironment none;
    EXPECT_TRUE(offerConnectionDialog(nothing, false, "xcb", none));
    EXPECT_FALSE(offerConnectionDialog(nothing, true, "xcb", none));
    EXPECT_FALSE(offerConnectionDialog(nothing, false, "offscreen", none));
    for (auto source :
         {DatabaseChoice::CommandLine, DatabaseChoice::Environment, DatabaseChoice::ConfigFile}) {
        DatabaseChoice given;
        given.source = source;
        EXPECT_FALSE(offerConnectionDialog(given, false, "xcb", none));
    }
    QProcessEnvironment asked;
    asked.insert("ZEL_CONNECTION_DIALOG", "1");
    EXPECT_TRUE(offerConnectionDialog(nothing, false, "offscreen", asked));
    asked.insert("ZEL_CONNECTION_DIALOG", "0");
    EXPECT_FALSE(offerConnectionDialog(nothing, false, "xcb", asked));
}

TEST(ConnectionDialog, TestsTheServerAndWritesTheFile) {
    QTemporaryDir dir;
    const QString conf = dir.filePath("zel-purchasing/database.conf");
    const ConnectionSettings target = test::testSettings();
    zel::ConnectionDialog dlg(conf);
    dlg.show();
    QTest::keyClicks(dlg.txtSocket, target.socket);
    QTest::keyClicks(dlg.txtDatabase, target.database);
    QTest::keyClicks(dlg.txtUser, target.user);
    QTest::keyClicks(dlg.txtPassword, "wrong:p@ss/word");
    // Every character of a password survives the URL.
    EXPECT_EQ(parseDatabaseUrl(dlg.url()).password, "wrong:p@ss/word");
    dlg.Test_Click();
    EXPECT_TRUE(dlg.status().startsWith("Cannot connect")) << dlg.status().toStdString();
    dlg.txtPassword->clear();
    QTest::keyClicks(dlg.txtPassword, target.password);
    dlg.Test_Click();
    EXPECT_TRUE(dlg.status().startsWith("Connected to database " + target.database))
        << dlg.status().toStdString();
    test::snapshot(dlg, "connection-dialog");
    EXPECT_TRUE(gConn().isOpen()) << "the test leaves the program's connection alone";

    dlg.Save_Click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const auto c = chooseDatabase({}, QProcessEnvironment(), conf);
    ASSERT_EQ(c.source, DatabaseChoice::ConfigFile);
    ASSERT_TRUE(c.refused.isEmpty()) << c.refused.toStdString();
    Database db("zel-saved");
    EXPECT_TRUE(db.open(parseDatabaseUrl(c.url))) << db.lastOpenError().toStdString();
}

TEST(EncryptedConnection, UrlOptionsReachTheSettings) {
    auto s = parseDatabaseUrl(
        "mysql://u:p@server:3307/zel?ssl-mode=required&ssl-ca=/etc/zel%20tls/ca.pem"
        "&ssl-cert=/c.pem&ssl-key=/k.pem");
    EXPECT_EQ(s.sslMode, "REQUIRED");
    EXPECT_EQ(s.sslCa, "/etc/zel tls/ca.pem");
    EXPECT_EQ(s.sslCert, "/c.pem");
    EXPECT_EQ(s.sslKey, "/k.pem");
    EXPECT_EQ(s.port, 3307);
    EXPECT_THROW(parseDatabaseUrl("mysql://u:p@server/zel?ssl-mode=sometimes"),
                 std::invalid_argument);
}

TEST(EncryptedConnection, RequiredWorksWithTheTlsServerAndRefusesAPlainOne) {
    const QString tlsSocket = qEnvironmentVariable("ZEL_TEST_TLS_SOCKET");
    const QString ca = qEnvironmentVariable("ZEL_TEST_TLS_CA");
    ASSERT_FALSE(tlsSocket.isEmpty()) << "run through ctest, which starts the TLS server";
    Database db("zel-tls");
    ASSERT_TRUE(db.open(parseDatabaseUrl(
        QString("mysql://zel:zel@localhost/zel_tls?socket=%1&ssl-mode=REQUIRED&ssl-ca=%2")
            .arg(tlsSocket, ca))))
        << db.lastOpenError().toStdString();
    EXPECT_FALSE(
        db.select("SHOW SESSION STATUS LIKE 'Ssl_cipher'").at(0, "Value").toString().isEmpty());
    db.release();

    // The server's certificate is checked: the system's authorities do not know ours.
    EXPECT_FALSE(db.open(parseDatabaseUrl(
        QString("mysql://zel:zel@localhost/zel_tls?socket=%1&ssl-mode=REQUIRED").arg(tlsSocket))));
    db.release();

    // The test run's main server offers no encryption.
    ConnectionSettings plain = test::testSettings();
    plain.sslMode = "REQUIRED";
    plain.sslCa = ca;
    EXPECT_FALSE(db.open(plain));
    // Through ODBC the MariaDB driver refuses it itself, in its own words.
    EXPECT_TRUE(db.lastOpenError().contains(test::throughOdbc() ? "SSL is required"
                                                                : "no encrypted connection"))
        << db.lastOpenError().toStdString();
    EXPECT_FALSE(db.isOpen());
    try {
        db.scalar("SELECT 1");
        ADD_FAILURE() << "a plain connection was used";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains("cannot be reached")) << e.text().toStdString();
        EXPECT_TRUE(
            e.text().contains(test::throughOdbc() ? "SSL is required" : "ssl-mode=REQUIRED"))
            << e.text().toStdString();
    }
    db.release();
}

TEST(WorkstationLog, DatabaseErrorsAndRefusalsAreWrittenWithTheTime) {
    test::resetDatabase();
    QTemporaryDir dir;
    const QString path = dir.filePath("zel-purchasing.log");
    startLog(path);
    auto msgs = std::make_shared<RecordingMessages>();
    setMessageService(msgs);
    guarded([] { gConn().execute("UPDATE `No Such Table` SET x = ?", {1}); });
    guarded([] {
        throw ConversionError("Order Date", "31/02/2024",
                              "Order Date: \"31/02/2024\" is not a date.");
    });
    messages().info("Please choose a supplier first.");
    startLog(QString());
    // Nothing more is written once the log is stopped.
    guarded([] { throw DbError(1, "after the log stopped"); });
    setMessageService(nullptr);

    const QStringList lines = logLines(path);
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    const QRegularExpression stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ");
    for (const QString& l : lines)
        EXPECT_TRUE(stamp.match(l).hasMatch()) << l.toStdString();
    EXPECT_TRUE(lines[0].contains("database error 1146") &&
                lines[0].contains("UPDATE `No Such Table`"));
    EXPECT_TRUE(lines[1].contains(" error: ") &&
                lines[1].contains("no such table", Qt::CaseInsensitive));
    EXPECT_TRUE(lines[2].contains(" message: ") && lines[2].contains("31/02/2024"));
    EXPECT_TRUE(lines[3].contains("Please choose a supplier first."));
}

TEST(WorkstationLog, RotatesAtOneMegabyteKeepingThree) {
    QTemporaryDir dir;
    const QString path = dir.filePath("zel-purchasing.log");
    startLog(path);
    for (int round = 1; round <= 5; ++round) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(kLogMaxSize, 'x') + '\n');
        f.close();
        writeLog("error", QString("round %1").arg(round));
    }
    writeLog("error", "small");
    startLog(QString());
    EXPECT_EQ(logLines(path).size(), 2);
    EXPECT_TRUE(logLines(path).first().endsWith("round 5"));
    for (int i = 1; i <= kLogKeep; ++i)
        EXPECT_GE(QFileInfo(path + QString(".%1").arg(i)).size(), kLogMaxSize) << i;
    EXPECT_FALSE(QFile::exists(path + QString(".%1").arg(kLogKeep + 1)));
    // .1 is the newest of the old files: round 4's line, then a megabyte.
    EXPECT_TRUE(logLines(path + ".1").first().endsWith("round 4"));
    EXPECT_TRUE(logLines(path + ".3").first().endsWith("round 2"));
}

// What differs by system: the workstation folder, the configuration folder,
// the time zone, and the instance lock of one user.
TEST(Platform, DefaultsFollowTheSystem) {
    const QByteArray tz = qgetenv("TZ");
    qunsetenv("TZ");
    platform::prepareProcess();
#ifdef Q_OS_WIN
    EXPECT_EQ(platform::defaultWorkstationFolder(), "C:/ZelData");
    // The Windows C library reads TZ in a form of its own: it stays unset.
    EXPECT_FALSE(qEnvironmentVariableIsSet("TZ"));
    const QByteArray appData = qgetenv("APPDATA");
    qputenv("APPDATA", "C:\\Users\\reception\\AppData\\Roaming");
    EXPECT_EQ(platform::configFolder(), "C:/Users/reception/AppData/Roaming/zel-purchasing");
    qputenv("APPDATA", appData);
    EXPECT_EQ(platform::windowlessPlatform(), "windows");
#else
    EXPECT_EQ(platform::defaultWorkstationFolder(), QDir::home().filePath("ZelData"));
    EXPECT_EQ(qgetenv("TZ"), ":/etc/localtime");
    EXPECT_EQ(platform::windowlessPlatform(), "offscreen");
#endif
    if (tz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", tz);
    // One lock per user (and session), the same on every start.
    EXPECT_EQ(platform::instanceLockPath(), platform::instanceLockPath());
    EXPECT_TRUE(platform::instanceLockPath().startsWith(QDir::tempPath()));
    EXPECT_TRUE(helpText().contains(platform::defaultWorkstationFolderText()));
}
