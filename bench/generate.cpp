// zel-bench-generate: fills a database with a large practice for the
// benchmarks. Everything in its tables is replaced.
//
//   zel-bench-generate --database URL [--orders N] [--lines-per-order M] [--products P] [--seed S]
//                      [--fast]
//
// --fast loads the orders, lines and postings as tab-separated files the
// server reads itself (LOAD DATA INFILE), with the tables' secondary indexes
// built once at the end: a million orders take minutes instead of an hour.
// The server must run on this machine and be allowed to read files
// (FILE privilege, secure_file_priv empty or naming the temporary folder).
#include "connection/database.h"
#include "data/schema.h"
#include "practice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <cstdio>

using namespace zel;

namespace {

int positiveOption(const QCommandLineParser& p, const QString& name) {
    bool ok = false;
    const int n = p.value(name).toInt(&ok);
    if (!ok || n <= 0) {
        std::fprintf(stderr, "zel-bench-generate: --%s needs a positive whole number, not \"%s\"\n",
                     qPrintable(name), qPrintable(p.value(name)));
        std::exit(2);
    }
    return n;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Fills a database with a large practice for the benchmarks. "
                       "Every table the program uses is emptied first."));
    parser.addHelpOption();
    const bench::PracticeSize defaults;
    parser.addOptions({
        {QStringLiteral("database"),
         QStringLiteral("The database (mysql://user:password@host/db?socket=...); "
                        "else $ZEL_BENCH_DATABASE."),
         QStringLiteral("url")},
        {QStringLiteral("orders"), QStringLiteral("Purchase orders to make."), QStringLiteral("n"),
         QString::number(defaults.orders)},
        {QStringLiteral("lines-per-order"), QStringLiteral("Average lines of an order."),
         QStringLiteral("m"), QString::number(defaults.linesPerOrder)},
        {QStringLiteral("products"), QStringLiteral("Products in the catalogue."),
         QStringLiteral("p"), QString::number(defaults.products)},
        {QStringLiteral("seed"), QStringLiteral("Seed of the random choices."), QStringLiteral("s"),
         QStringLiteral("1")},
        {QStringLiteral("fast"),
         QStringLiteral("Load the orders as files the server reads (a server on this machine).")},
    });
    parser.process(app);

    QString url = parser.value(QStringLiteral("database"));
    if (url.isEmpty())
        url = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZEL_BENCH_DATABASE"));
    if (url.isEmpty()) {
        std::fprintf(stderr, "zel-bench-generate: no database; give --database URL\n");
        return 2;
    }
    bench::PracticeSize size;
    size.orders = positiveOption(parser, QStringLiteral("orders"));
    size.linesPerOrder = positiveOption(parser, QStringLiteral("lines-per-order"));
    size.products = positiveOption(parser, QStringLiteral("products"));
    const unsigned seed = unsigned(positiveOption(parser, QStringLiteral("seed")));

    Database& db = gConn();
    try {
        if (!db.open(parseDatabaseUrl(url))) {
            std::fprintf(stderr, "zel-bench-generate: cannot open %s: %s\n", qPrintable(url),
                         qPrintable(db.lastOpenError()));
            return 1;
        }
        QElapsedTimer clock;
        clock.start();
        auto stamp = [&] { return clock.elapsed() / 1000.0; };

        bench::PracticeGenerator gen(db, seed);
        gen.setFast(parser.isSet(QStringLiteral("fast")));
        gen.emptyTables();
        gen.referenceData();
        gen.products(size.products);
        std::printf("%7.1fs  products %d\n", stamp(), size.products);
        std::fflush(stdout);

        int reported = 0;
        gen.orders(size.orders, size.linesPerOrder, [&](const bench::GenerationCounts& c) {
            // About twenty progress lines whatever the size.
            const int percent = int(c.orders * 100 / size.orders);
            if (percent >= reported + 5 || c.orders == size.orders) {
                reported = percent;
                std::printf("%7.1fs  orders %lld/%d (%d%%), lines %lld, postings %lld\n", stamp(),
                            c.orders, size.orders, percent, c.lines, c.postings);
                std::fflush(stdout);
            }
        });
        // Fresh statistics, so the server plans the benchmarks' statements
        // as it would on a practice's long-lived tables.
        for (const QString& t : {schema::OrderInformation, schema::OrderDetails, schema::Products,
                                 schema::Transaction})
            db.select(QStringLiteral("ANALYZE TABLE %1").arg(schema::q(t)));

        const auto& c = gen.counts();
        const double seconds = stamp();
        const qint64 rows = c.orders + c.lines + c.products + c.postings;
        std::printf("Generated %lld orders, %lld lines, %lld products and %lld postings "
                    "in %.1f s (%.0f rows/s)\n",
                    c.orders, c.lines, c.products, c.postings, seconds, rows / seconds);
    } catch (const DbError& e) {
        std::fprintf(stderr, "zel-bench-generate: %s\n", qPrintable(e.text()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zel-bench-generate: %s\n", e.what());
        return 1;
    }
    db.release();
    return 0;
}
