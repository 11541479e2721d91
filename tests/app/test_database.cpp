// Data access against the private server: bound values, keys, transactions,
// errors, the schema's defaults and a failed connection.
#include "app/database.h"
#include "app/guard.h"
#include "schema/schema.h"
#include "support/testdb.h"

#include <QDate>

using namespace zel;
using zel::test::DbTest;

class DatabaseTest : public DbTest {};

TEST_F(DatabaseTest, QuotesBackslashesAndSqlSurviveARoundTrip) {
    const QStringList nasty = {"O'Neill", "a\\b", "x'; DROP TABLE `Products`; --", "\"quoted\"",
                               "Zürich £5 ½", "%_"};
    for (const QString& ref : nasty) {
        qint64 id = gConn().insert("INSERT INTO `Order Information` (`Customer Ref`) VALUES (?)", {ref});
        EXPECT_GT(id, 40);
        EXPECT_EQ(gConn().scalar("SELECT `Customer Ref` FROM `Order Information` WHERE `Quote ID` = ?", {id})
                      .toString(),
                  ref);
        EXPECT_EQ(gConn().scalar("SELECT `Quote ID` FROM `Order Information` WHERE `Customer Ref` = ?", {ref})
                      .toLongLong(),
                  id);
    }
    EXPECT_EQ(gConn().scalar("SELECT COUNT(*) FROM `Products`").toInt(), 300);
}

TEST_F(DatabaseTest, MoneyArrivesAsExactDecimalText) {
    gConn().execute("UPDATE `Products` SET `Unit Price` = ? WHERE `Product ID` = 1", {"1234567.8901"});
    QVariant v = gConn().scalar("SELECT `Unit Price` FROM `Products` WHERE `Product ID` = 1");
    EXPECT_EQ(v.toString(), "1234567.8901");
}

TEST_F(DatabaseTest, TransactionRollsBackEverythingOnFailure) {
    const int before = gConn().scalar("SELECT COUNT(*) FROM `Order Details`").toInt();
    EXPECT_THROW(gConn().transaction([] {
        gConn().execute("DELETE FROM `Order Details` WHERE `Order ID` = 1");
        gConn().execute("DELETE FROM `No Such Table`");
    }),
                 DbError);
    EXPECT_EQ(gConn().scalar("SELECT COUNT(*) FROM `Order Details`").toInt(), before);
    gConn().transaction([] { gConn().execute("DELETE FROM `Order Details` WHERE `Order ID` = 1"); });
    EXPECT_EQ(gConn().scalar("SELECT COUNT(*) FROM `Order Details` WHERE `Order ID` = 1").toInt(), 0);
}

TEST_F(DatabaseTest, ErrorsCarryTheServerNumberAndAPlainMessage) {
    try {
        gConn().select("SELEC nonsense");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), 1064);
        EXPECT_EQ(e.statement(), "SELEC nonsense");
    }
    // Strict mode refuses an over-long text instead of cutting it.
    try {
        gConn().execute("UPDATE `Status Table` SET `Status Letter` = ? WHERE `ID` = 1", {"TOOLONG"});
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.number(), 1406);
        EXPECT_EQ(e.userMessage(), "The text for Status Letter is too long to be stored.");
    }
    EXPECT_EQ(gConn().scalar("SELECT `Status Letter` FROM `Status Table` WHERE `ID` = 1").toString(), "A");
    // The guard shows the failure and keeps going.
    EXPECT_FALSE(guarded([] { gConn().execute("DELETE FROM `Nope`"); }));
    ASSERT_EQ(msgs->messages.size(), 1u);
    EXPECT_TRUE(msgs->last().contains("nope", Qt::CaseInsensitive));
}

TEST_F(DatabaseTest, ALineWithOnlyItsOrderAndProductHasSaneComputedColumns) {
    qint64 id = gConn().insert("INSERT INTO `Order Details` (`Order ID`, `Product ID`) VALUES (?, ?)", {1, 5});
    RowSet rs = gConn().select(
        "SELECT CAST((`Unit Price`*`Quantity`*(1-`Discount`)*100)/100 AS DECIMAL(10,2)) AS `Extended Price`, "
        "`Quantity`-`Qty BI` AS `Qty OS`, `Quantity` FROM `Order Details` WHERE `ID` = ?",
        {id});
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs.at(0, "Extended Price").toString(), "0.00");
    EXPECT_EQ(rs.at(0, "qty os").toString(), rs.at(0, "Quantity").toString());

    gConn().execute("UPDATE `Order Details` SET `Unit Price` = 10, `Quantity` = 3, `Discount` = 0.1 WHERE `ID` = ?",
                    {id});
    rs = gConn().select(
        "SELECT CAST((`Unit Price`*`Quantity`*(1-`Discount`)*100)/100 AS DECIMAL(10,2)) AS `Extended Price`, "
        "`Quantity`-`Qty BI` AS `Qty OS` FROM `Order Details` WHERE `ID` = ?",
        {id});
    EXPECT_EQ(rs.at(0, "Extended Price").toString(), "27.00");
    EXPECT_EQ(rs.at(0, "Qty OS").toInt(), 3);
}

TEST_F(DatabaseTest, EmptyBoxIsStoredAsNull) {
    QVariant telephone = toColumnValue(*schema::columnKind(schema::OrderInformation, "telephone"), "", "Telephone");
    gConn().execute("UPDATE `Order Information` SET `Telephone` = ? WHERE `Quote ID` = 1", {telephone});
    EXPECT_TRUE(gConn().scalar("SELECT `Telephone` IS NULL FROM `Order Information` WHERE `Quote ID` = 1").toBool());
}

TEST_F(DatabaseTest, DatesGoToTheServerAsDates) {
    QVariant d = toColumnValue(Kind::Date, "05/03/2026", "Date Entered");
    gConn().execute("UPDATE `Order Information` SET `Quoted Date` = ? WHERE `Quote ID` = 1", {d});
    EXPECT_EQ(gConn().scalar("SELECT DATE_FORMAT(`Quoted Date`, '%Y-%m-%d') FROM `Order Information` WHERE `Quote ID` = 1")
                  .toString(),
              "2026-03-05");
}

TEST(DatabaseConnection, AFailedOpenIsReportedOnFirstUseAndNeverHangs) {
    Database db("unreachable");
    ConnectionSettings s = parseDatabaseUrl("mysql://zel:zel@localhost/zel?socket=/nonexistent/zel.sock");
    EXPECT_FALSE(db.open(s));
    EXPECT_FALSE(db.isOpen());
    try {
        db.select("SELECT 1");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().startsWith("The database cannot be reached")) << e.text().toStdString();
    }
    // A missing ODBC data source fails the same way.
    Database odbc("missing-dsn");
    EXPECT_FALSE(odbc.open(parseDatabaseUrl("odbc://support:pw@NoSuchSource")));
    EXPECT_THROW(odbc.scalar("SELECT 1"), DbError);
}

TEST(DatabaseConnection, ReachesTheServerThroughAnOdbcDataSource) {
    Database db("odbc");
    ASSERT_TRUE(db.open(parseDatabaseUrl("odbc://zel:zel@ZelTest"))) << db.lastOpenError().toStdString();
    EXPECT_EQ(db.scalar("SELECT `Status Description` FROM `Status Table` WHERE `ID` = ?", {1}).toString(),
              "Approved");
    EXPECT_EQ(db.scalar("SELECT `Customer Ref` FROM `Order Information` WHERE `Customer Ref` = ?",
                        {"O'NEILL/26/0429"})
                  .toString(),
              "O'NEILL/26/0429");
}

TEST(DatabaseConnection, ALostConnectionIsReportedThenReopened) {
    test::resetDatabase();
    Database db("lost");
    ASSERT_TRUE(db.open(test::testSettings()));
    const qlonglong id = db.scalar("SELECT CONNECTION_ID()").toLongLong();
    gConn().execute(QStringLiteral("KILL %1").arg(id));
    EXPECT_THROW(db.scalar("SELECT 1"), DbError);
    EXPECT_EQ(db.scalar("SELECT 1").toInt(), 1);
}
