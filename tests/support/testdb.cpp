#include "support/testdb.h"
#include "app/dialogs.h"
#include "schema/schema.h"

#include <QApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <QTest>

namespace zel::test {

namespace {
QString env(const char* name) { return QProcessEnvironment::systemEnvironment().value(QString::fromLatin1(name)); }
QString dbName() {
    QString n = env("ZEL_TEST_DB_NAME");
    return n.isEmpty() ? QStringLiteral("zel_test") : n;
}
const QStringList& tables() {
    static const QStringList all = {schema::OrderInformation, schema::OrderDetails, schema::Products,
                                    schema::ProductGroup,     schema::EmployeeData, schema::StatusTable,
                                    schema::GlobalSysConfig,  schema::SysConfig,    schema::Transaction,
                                    schema::SelectedSalesRep};
    return all;
}
} // namespace

QString testDatabaseUrl() {
    return QStringLiteral("mysql://zel:zel@localhost/%1?socket=%2").arg(dbName(), env("ZEL_TEST_SOCKET"));
}

ConnectionSettings testSettings() { return parseDatabaseUrl(testDatabaseUrl()); }

void resetDatabase(Seed seed) {
    static bool created = false;
    Database& db = gConn();
    if (!created) {
        ConnectionSettings seedSettings = testSettings();
        seedSettings.database = QStringLiteral("zel_seed");
        if (!db.open(seedSettings))
            throw std::runtime_error("cannot reach the test server: " + db.lastOpenError().toStdString());
        const QString name = schema::q(dbName());
        db.execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        db.execute(QStringLiteral("CREATE DATABASE %1").arg(name));
        for (const QString& t : tables())
            db.execute(QStringLiteral("CREATE TABLE %1.%2 LIKE zel_seed.%2").arg(name, schema::q(t)));
        created = true;
    }
    if (!db.isOpen() || db.settings().database != dbName())
        if (!db.open(testSettings()))
            throw std::runtime_error("cannot open the test database: " + db.lastOpenError().toStdString());
    for (const QString& t : tables()) {
        db.execute(QStringLiteral("TRUNCATE TABLE %1").arg(schema::q(t)));
        if (seed == Seed::Demo)
            db.execute(QStringLiteral("INSERT INTO %1 SELECT * FROM zel_seed.%1").arg(schema::q(t)));
    }
}

void DbTest::SetUp() {
    msgs = std::make_shared<RecordingMessages>();
    setMessageService(msgs);
    resetDatabase(seed());
}

void DbTest::TearDown() {
    dialogs().closeAll();
    settle();
    setMessageService(nullptr);
}

QVariant one(const QString& sql, const QVariantList& binds) { return gConn().scalar(sql, binds); }

int count(const QString& table, const QString& where, const QVariantList& binds) {
    return one(QStringLiteral("SELECT COUNT(*) FROM `%1` WHERE %2").arg(table, where), binds).toInt();
}

void snapshot(QWidget& w, const QString& name) {
    const QString dir = qEnvironmentVariable("ZEL_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        w.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }
}

void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace zel::test
