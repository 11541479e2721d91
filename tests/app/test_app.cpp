// Shared routines: Val, rounding, money, currency and date texts, conversions,
// the command line and database URLs.
#include "connection/settings.h"
#include "values/convert.h"
#include "values/localetext.h"
#include "values/money.h"
#include "values/val.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>
#include <limits>

using namespace zel;

TEST(Val, ReadsTheLeadingNumberLikeTheFormsRuntime) {
    // Blanks inside a number are skipped, a comma stops it, and hex or octal
    // beyond 64 bits is no number.
    // clang-format off
    const std::pair<const char16_t*, double> cases[] = {
        {u"  12abc", 12}, {u"abc", 0}, {u"", 0}, {u"-3", -3}, {u".75x", 0.75}, {u"1 2 3", 123},
        {u"1.2.3", 1.2}, {u"1e3", 1000}, {u"1e", 1}, {u"&H1F", 31}, {u"&O17", 15}, {u"&H1G", 1},
        {u"1,234", 1}, {u"£5", 0}, {u"&H7FFFFFFFFFFFFFFF", 9223372036854775807.0},
        {u"&H7FFFFFFFFFFFFFFFFF", 0}, {u"&O7777777777777777777777777", 0}};
    // clang-format on
    for (const auto& [text, value] : cases)
        EXPECT_EQ(Val(text), value) << QString::fromUtf16(text).toStdString();
}

TEST(Val, RoundsHalvesToEven) {
    EXPECT_EQ(roundHalfEven(0.5), 0);
    EXPECT_EQ(roundHalfEven(1.5), 2);
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(-0.6), -1);
    // The opening window's argument forms.
    EXPECT_EQ(valToInt(u""), 0);
    EXPECT_EQ(valToInt(u"0.6"), 1);
    EXPECT_EQ(valToInt(u"2.5"), 2);
    EXPECT_EQ(valToInt(u"2abc"), 2);
    EXPECT_EQ(valToInt(u"1e20"), 2147483647);
}

TEST(Money, KeepsFourDecimalsRoundingHalvesToEven) {
    EXPECT_EQ(Money::fromDouble(1.23455).units(), 12346); // ..55 is not exactly a half in binary
    EXPECT_EQ(Money::fromDecimalText(u"0.00005")->units(), 0);
    EXPECT_EQ(Money::fromDecimalText(u"0.00015")->units(), 2);
    EXPECT_EQ(Money::fromDecimalText(u"0.000151")->units(), 2);
    EXPECT_EQ(Money::fromDecimalText(u"-12.5")->units(), -125000);
    EXPECT_EQ(Money::fromDouble(27.0).toPlainText(), "27");
    EXPECT_EQ(Money::fromDecimalText(u"10.1000")->toPlainText(), "10.1");
    EXPECT_EQ(Money::fromDecimalText(u"235.005")->toFixedText(2), "235.00");
    EXPECT_EQ(Money::fromDecimalText(u"235.015")->toFixedText(2), "235.02");
    EXPECT_EQ(Money::fromDecimalText(u"-0.125")->toFixedText(2), "-0.12");
    EXPECT_FALSE(Money::fromDecimalText(u"12a"));
    EXPECT_FALSE(Money::fromDecimalText(u""));
    EXPECT_FALSE(Money::fromDecimalText(u"."));
}

// The workstation's own locale, as the program uses it when one is set: on
// Windows the system gives its own decimals whatever precision is asked for,
// and an amount once came out as "£224.00.00".
TEST(LocaleText, CurrencyInTheSystemLocaleHasOneSetOfDecimals) {
    const QLocale before;
    QLocale::setDefault(QLocale::system());
    const QLocale loc;
    const QString text = currencyText(*Money::fromDecimalText(u"224"), 2);
    const QString pence = currencyText(*Money::fromDecimalText(u"0.5"), 2);
    QLocale::setDefault(before);
    EXPECT_EQ(text.count(loc.decimalPoint()), 1) << text.toStdString();
    EXPECT_TRUE(
        text.contains(loc.toString(224) + loc.decimalPoint() + loc.toString(0) + loc.toString(0)))
        << text.toStdString();
    EXPECT_TRUE(pence.contains(loc.decimalPoint() + loc.toString(5) + loc.toString(0)))
        << pence.toStdString();
}

TEST(LocaleText, CurrencyRoundTripsInTheUk) {
    EXPECT_EQ(currencyText(Money::fromDecimalText(u"1234.5").value()), "£1,234.50");
    EXPECT_EQ(currencyText(Money{}), "£0.00");
    EXPECT_EQ(currencyText(Money::fromDecimalText(u"235").value(), 2), "£235.00");
    // Composed from the exact amount: a double would change the last digits.
    EXPECT_EQ(currencyText(*Money::fromDecimalText(u"922337203685477.5807"), 4),
              "£922,337,203,685,477.5807");
    EXPECT_EQ(currencyText(*Money::fromDecimalText(u"-922337203685477.5807")),
              "(£922,337,203,685,477.58)");
    EXPECT_EQ(currencyText(*Money::fromDecimalText(u"116.325")), "£116.33");
    EXPECT_EQ(currencyText(*Money::fromDecimalText(u"-0.004")), "£0.00");
    for (const char* amount : {"0", "0.01", "15.75", "1234567.89", "-105.75"}) {
        Money m = *Money::fromDecimalText(QString::fromLatin1(amount));
        auto back = parseCurrency(currencyText(m));
        ASSERT_TRUE(back) << amount;
        EXPECT_EQ(back->units(), m.units()) << amount;
    }
    EXPECT_EQ(parseCurrency("(£2.50)")->units(), -25000);
    EXPECT_EQ(parseCurrency("12.5")->units(), 125000);
    EXPECT_FALSE(parseCurrency(""));
    EXPECT_FALSE(parseCurrency("twelve"));
    EXPECT_FALSE(parseCurrency("12,50")); // a continental decimal comma is not UK grouping
    EXPECT_EQ(parseCurrency("1,250.5")->units(), 12505000);
}

TEST(LocaleText, DatesAreDayFirstInTheUk) {
    EXPECT_EQ(todayText(QDate(2026, 3, 5)), "05/03/2026");
    EXPECT_EQ(shortDateText(QDate(2026, 3, 5)), "05/03/2026");
    EXPECT_EQ(parseUserDate("05/03/2026"), QDate(2026, 3, 5));
    EXPECT_EQ(parseUserDate("5/3/26"), QDate(2026, 3, 5));
    EXPECT_EQ(parseUserDate("5-3-1999"), QDate(1999, 3, 5));
    EXPECT_EQ(parseUserDate("2026-03-05"), QDate(2026, 3, 5));
    EXPECT_EQ(parseUserDate("31/12/2025 00:00:00"), QDate(2025, 12, 31));
    EXPECT_FALSE(parseUserDate("32/01/2001"));
    EXPECT_FALSE(parseUserDate("29/02/2025"));
    EXPECT_FALSE(parseUserDate("April"));
    EXPECT_FALSE(parseUserDate("03/2026"));
    EXPECT_EQ(parseUserDate(todayText()), QDate::currentDate());
}

TEST(Convert, EmptyIsNullAndBadTextIsRefusedNamingFieldAndText) {
    for (Kind k : {Kind::Text, Kind::Number, Kind::Integer, Kind::Money, Kind::Date, Kind::Flag})
        EXPECT_TRUE(toColumnValue(k, "", "Field").isNull());
    EXPECT_EQ(toColumnValue(Kind::Text, "O'Brien \\ ;DROP", "Name").toString(), "O'Brien \\ ;DROP");
    EXPECT_EQ(toColumnValue(Kind::Number, "17.5", "VAT").toString(), "17.5");
    EXPECT_EQ(toColumnValue(Kind::Money, "£1,234.56", "Unit Price").toString(), "1234.56");
    EXPECT_EQ(toColumnValue(Kind::Integer, "12", "Quantity").toLongLong(), 12);
    EXPECT_EQ(toColumnValue(Kind::Date, "05/03/2026", "Due Date").toDate(), QDate(2026, 3, 5));
    EXPECT_EQ(toColumnValue(Kind::Flag, "1", "GoodsDel").toLongLong(), 1);

    auto refused = [](Kind k, const QString& text) -> QString {
        try {
            toColumnValue(k, text, "Quantity");
        } catch (const ConversionError& e) {
            return e.message();
        }
        return {};
    };
    EXPECT_EQ(refused(Kind::Number, "abc"), "Quantity: \"abc\" is not a number.");
    EXPECT_EQ(refused(Kind::Integer, "2.5"), "Quantity: \"2.5\" is not a whole number.");
    EXPECT_EQ(refused(Kind::Money, "ten"), "Quantity: \"ten\" is not an amount of money.");
    EXPECT_EQ(refused(Kind::Date, "32/01/2001"),
              "Quantity: \"32/01/2001\" is not a date (dd/mm/yyyy).");
    EXPECT_TRUE(refused(Kind::Number, "12abc").contains("12abc"));
    EXPECT_EQ(refused(Kind::Money, "12,50"), "Quantity: \"12,50\" is not an amount of money.");
}

// What a typed value can never become: a different number than was typed.
TEST(Convert, RefusesWhatItCannotStoreExactly) {
    auto refused = [](Kind k, const QString& text, const QString& field = "Unit Price") -> QString {
        try {
            QVariant v = toColumnValue(k, text, field);
            return "stored as " + v.toString();
        } catch (const ConversionError& e) {
            return e.message();
        }
    };
    // Amounts past the money range are refused, not wrapped round.
    EXPECT_EQ(refused(Kind::Money, "1000000000000000"),
              "Unit Price: 1000000000000000 is larger than the largest amount that can be stored.");
    EXPECT_EQ(refused(Kind::Money, "950000000000000"),
              "Unit Price: 950000000000000 is larger than the largest amount that can be stored.");
    EXPECT_EQ(refused(Kind::Money, "-950000000000000"),
              "Unit Price: -950000000000000 is larger than the largest amount that can be stored.");
    EXPECT_EQ(refused(Kind::Money, "922337203685477.5807"), "stored as 922337203685477.5807");
    EXPECT_EQ(
        refused(Kind::Money, "922337203685477.58075"),
        "Unit Price: 922337203685477.58075 is larger than the largest amount that can be stored.");
    // One sign, ASCII digits, no exponent.
    for (const char* bad : {"--5", "-+5", "+-5", "(-5)", "1e3", "1e400", "1e9999", "5-"})
        for (Kind k : {Kind::Money, Kind::Number, Kind::Integer})
            EXPECT_FALSE(refused(k, bad).startsWith("stored")) << bad << " " << int(k);
    EXPECT_FALSE(refused(Kind::Number, QString::fromUtf8("1.\u0665")).startsWith("stored"));
    EXPECT_FALSE(refused(Kind::Money, QString::fromUtf8("\u0661\u0662")).startsWith("stored"));
    EXPECT_EQ(refused(Kind::Money, "-5"), "stored as -5");
    EXPECT_EQ(refused(Kind::Money, "+5"), "stored as 5");
    EXPECT_EQ(refused(Kind::Money, "-£5.25"), "stored as -5.25");
    // Numbers and whole numbers have limits too: a discount that could not be read back.
    EXPECT_EQ(refused(Kind::Number, "1" + QString(308, u'0'), "Discount"),
              "Discount: 1" + QString(308, u'0') +
                  " is larger than the largest number that can be stored.");
    // A number too small for a double would be stored as 0.
    EXPECT_EQ(refused(Kind::Number, "0." + QString(300, u'0') + "17", "Discount"),
              "Discount: 0." + QString(300, u'0') +
                  "17 has more decimals than can be stored (15 at most).");
    EXPECT_EQ(refused(Kind::Number, "0.125000000000000000000", "Discount"),
              "stored as 0.125000000000000000000");
    EXPECT_EQ(refused(Kind::Integer, "2147483648", "Quantity"),
              "Quantity: 2147483648 is larger than the largest whole number that can be stored.");
    EXPECT_EQ(refused(Kind::Integer, "-2147483648", "Quantity"), "stored as -2147483648");
    // A time after a date must be a time; a real one is refused where only the date is kept.
    EXPECT_EQ(refused(Kind::Date, "15/06/2026 25:61", "Date"),
              "Date: \"15/06/2026 25:61\" has a time that is not a time of day.");
    EXPECT_EQ(refused(Kind::Date, "15/06/2026 10:30", "Date"),
              "Date: \"15/06/2026 10:30\" has a time; this field holds a date only (dd/mm/yyyy).");
    EXPECT_EQ(refused(Kind::Date, "15/06/2026 00:00", "Date"), "stored as 2026-06-15");
    EXPECT_FALSE(parseUserDate("15/06/2026 25:61"));
    EXPECT_FALSE(parseUserDate("2026-06-15 12:60"));
}

TEST(Money, ArithmeticStopsAtTheEndOfTheRangeInsteadOfWrapping) {
    const Money top = Money::fromUnits(INT64_MAX);
    EXPECT_THROW(top + Money::fromUnits(1), MoneyOverflow);
    EXPECT_THROW(Money::fromUnits(INT64_MIN) - Money::fromUnits(1), MoneyOverflow);
    EXPECT_THROW(-Money::fromUnits(INT64_MIN), MoneyOverflow);
    Money sum = top - Money::fromUnits(1);
    EXPECT_THROW(sum += Money::fromUnits(2), MoneyOverflow);
    EXPECT_THROW(Money::fromDouble(1e15), MoneyOverflow);
    EXPECT_THROW(Money::fromDouble(std::numeric_limits<double>::infinity()), MoneyOverflow);
    EXPECT_THROW(top.roundedTo(0), MoneyOverflow); // ...477.5807 rounds up past the end
    EXPECT_EQ(Money::fromDouble(-105.75).toPlainText(), "-105.75");
    EXPECT_FALSE(parseCurrency("--5"));
    EXPECT_FALSE(parseCurrency("£1,000,000,000,000,000.00"));
}

TEST(Convert, DisplaysStoredValuesPlainly) {
    EXPECT_EQ(displayText(Kind::Money, QVariant("10.0000")), "10.00");
    EXPECT_EQ(displayText(Kind::Money, QVariant("10.1250")), "10.125");
    EXPECT_EQ(displayText(Kind::Number, QVariant("17.5")), "17.5");
    EXPECT_EQ(displayText(Kind::Number, QVariant("0.1000")), "0.1");
    EXPECT_EQ(displayText(Kind::Date, QVariant(QDateTime(QDate(2026, 3, 5), QTime(0, 0)))),
              "05/03/2026");
    EXPECT_EQ(displayText(Kind::Text, QVariant()), "");
}

TEST(Settings, CommandLineChoosesTheWindowAndTheDatabase) {
    EXPECT_EQ(parseCommandLine({}).window, 0);
    EXPECT_EQ(parseCommandLine({"1"}).window, 1);
    EXPECT_EQ(parseCommandLine({"2abc"}).window, 2);
    auto cl = parseCommandLine({"--database", "mysql://a:b@h/db", "--data-dir=/tmp/x", "1"});
    EXPECT_EQ(cl.databaseUrl, "mysql://a:b@h/db");
    EXPECT_EQ(cl.dataDir, "/tmp/x");
    EXPECT_EQ(cl.window, 1);
    EXPECT_FALSE(parseCommandLine({"--database"}).error.isEmpty());
    EXPECT_TRUE(parseCommandLine({"--help"}).help);
}

TEST(Settings, DatabaseUrlForms) {
    auto tcp = parseDatabaseUrl("mysql://support:pw@db.local:3307/zel");
    EXPECT_EQ(tcp.driver, "QMYSQL");
    EXPECT_EQ(tcp.host, "db.local");
    EXPECT_EQ(tcp.port, 3307);
    EXPECT_EQ(tcp.database, "zel");
    EXPECT_EQ(tcp.user, "support");
    EXPECT_EQ(tcp.password, "pw");
    auto sock = parseDatabaseUrl("mysql://u:p%40ss@localhost/zel?socket=/var/run/my%20sql.sock");
    EXPECT_EQ(sock.socket, "/var/run/my sql.sock");
    EXPECT_EQ(sock.password, "p@ss");
    auto odbc = parseDatabaseUrl("odbc://support:kq4vnz8tpw@ZelDental2");
    EXPECT_EQ(odbc.driver, "QODBC");
    EXPECT_EQ(odbc.database, "ZelDental2");
    EXPECT_EQ(parseDatabaseUrl(defaultDatabaseUrl()).database, "ZelDental2");
    EXPECT_THROW(parseDatabaseUrl("postgres://x@y/z"), std::invalid_argument);
    EXPECT_THROW(parseDatabaseUrl("mysql://x@y"), std::invalid_argument);
}
