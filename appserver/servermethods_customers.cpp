// Customer choice for representatives: customer search and lists by order state, counts, reports.
#include "appserver/servermethods.h"

#include "appserver/methodsupport.h"
#include "appserver/pdfdocument.h"
#include "appserver/store.h"
#include "appserver/textfold.h"

#include "common/numbers.h"
#include "common/turkishcollation.h"

#include <QLocale>

namespace velkor::appserver {

namespace {

// Returns the customer filter for a user as a WHERE fragment and its bound values. Type 2 sees
// every customer, type 1 the customers whose satici_no is his, and any other type only his own
// carino. Type 2 gets "1=1" so callers can always append further conditions with " AND ...".
QPair<QString, QVariantList> scopeOf(const User &u)
{
    if (u.musteriTipi == 2)
        return {QStringLiteral("1=1"), {}};
    if (u.musteriTipi == 1)
        return {QStringLiteral("c.satici_no=?"), {u.saticiNo}};
    return {QStringLiteral("c.carino=?"), {u.carino}};
}

// Builds a correlated subquery that counts the customer's orders in one durum. The int is
// formatted into the text, so statusCount(5) yields a column counting orders with durum=5.
QString statusCount(int status)
{
    return QStringLiteral("(SELECT count(*) FROM orders o WHERE o.carino=c.carino AND o.durum=%1)").arg(status);
}

// The select ends in "WHERE " and the caller appends the scope. Its last five columns are the
// status counts in the order 1, 2, 3, 5, 4. They match ALINDI, ONAYLANDI, GORULDU, HAZIRLANDI and
// PARCALIHAZIRLANDI, the same status meanings TusSonuclariVer uses.
QString customerSelect()
{
    return QStringLiteral(
               "SELECT c.carino, c.carikod, c.cariadi, r.adi, "
               "(SELECT coalesce(sum(m.borc-m.alacak),0) FROM movements m WHERE m.carino=c.carino), "
               "c.ozelkod, c.tel1, c.tel2, c.ilce, c.il, c.gsm, "
               "(SELECT count(*) FROM basket b WHERE b.carino=c.carino), c.yetkili, c.ind1, c.ind2, c.ind3, c.ind4, "
               "c.vade, c.vergidairesi, c.vergino, c.adres1, c.adres2, c.anagrup, c.altgrup, c.fax1, c.fax2, "
               "c.email, ") +
        statusCount(1) + "," + statusCount(2) + "," + statusCount(3) + "," + statusCount(5) + "," + statusCount(4) +
        QStringLiteral(" FROM customers c LEFT JOIN representatives r ON r.satici_no=c.satici_no WHERE ");
}

// Runs the customer select with the given filter and maps each result row onto the fixed column
// list. Row values are written in column order, so a new column must go into the select, the
// column list and the row at the same position.
RowSet customerRows(Store &store, const QString &where, const QVariantList &args)
{
    RowSet rs;
    rs.columns = {col::i32("CARINO"),           col::text("CARIKOD", 25),  col::text("CARIADI", 100),
                  col::text("SATICISI", 50),    col::f64("TLBAKIYE"),      col::text("DURUM", 20),
                  col::text("OZELKOD", 30),     col::text("KOD1", 20),     col::text("KOD2", 20),
                  col::text("KOD3", 20),        col::text("KOD4", 20),     col::text("KOD5", 20),
                  col::text("TEL1", 20),        col::text("TEL2", 20),     col::text("ILCE", 30),
                  col::text("IL", 30),          col::text("GSM", 20),      col::i32("SEPET"),
                  col::text("YETKILI", 50),     col::text("INDIRIM", 30),  col::i32("VADE"),
                  col::i32("VADEKONTROLGUN"),   col::i32("VADEKONTROLAY"), col::text("VERGIDAIRESI", 50),
                  col::text("VERGINO", 20),     col::text("ADRES1", 100),  col::text("ADRES2", 100),
                  col::text("ANAGRUP", 30),     col::text("ALTGRUP", 30),  col::text("FAX1", 20),
                  col::text("FAX2", 20),        col::text("EMAIL", 50),    col::i32("ALINDI"),
                  col::i32("ONAYLANDI"),        col::i32("GORULDU"),       col::i32("HAZIRLANDI"),
                  col::i32("PARCALIHAZIRLANDI")};
    // SQLite orders text by its bytes (Ç, Ö, Ş after Z): the names are put in Turkish order below.
    QSqlQuery q = store.exec(customerSelect() + where + QStringLiteral(" ORDER BY c.cariadi, c.carino"), args);
    while (q.next()) {
        // The balance is sum(borc-alacak) over the customer's movements, or 0 when there are none.
        // For example, borc 150 and alacak 100 give 50, shown as Borçlu; -20 shows as Alacaklı;
        // exactly 0 leaves DURUM empty.
        const double bakiye = q.value(4).toDouble();
        rs.rows.append({q.value(0).toInt(),
                        q.value(1).toString(),
                        q.value(2).toString(),
                        q.value(3).toString(),
                        bakiye,
                        bakiye > 0       ? QStringLiteral("Borçlu")
                            : bakiye < 0 ? QStringLiteral("Alacaklı")
                                         : QString(),
                        q.value(5).toString(),
                        QString(),
                        QString(),
                        QString(),
                        QString(),
                        QString(),
                        q.value(6).toString(),
                        q.value(7).toString(),
                        q.value(8).toString(),
                        q.value(9).toString(),
                        q.value(10).toString(),
                        q.value(11).toInt(),
                        q.value(12).toString(),
                        discountText({q.value(13).toDouble(), q.value(14).toDouble(), q.value(15).toDouble(),
                                      q.value(16).toDouble()}),
                        q.value(17).toInt(),
                        q.value(17).toInt(),
                        0,
                        q.value(18).toString(),
                        q.value(19).toString(),
                        q.value(20).toString(),
                        q.value(21).toString(),
                        q.value(22).toString(),
                        q.value(23).toString(),
                        q.value(24).toString(),
                        q.value(25).toString(),
                        q.value(26).toString(),
                        q.value(27).toInt(),
                        q.value(28).toInt(),
                        q.value(29).toInt(),
                        q.value(30).toInt(),
                        q.value(31).toInt()});
    }
    rs.sortByText(QStringLiteral("CARIADI"));
    return rs;
}

QString money(double v)
{
    return formatNumber(v, QString::fromLatin1(kMoneyPattern), QLocale(QLocale::Turkish));
}

} // namespace

// Each search word adds an instr condition on c.arama, so a customer matches only if every word
// occurs in it. With no words, only the user's scope filters.
RowSet ServerMethods::CariAra(const TSonucBilgisi &bil, const QString &aranan)
{
    const User user = requireUser(m_store, bil);
    auto [where, args] = scopeOf(user);
    for (const QString &w : searchWords(aranan)) {
        where += QStringLiteral(" AND instr(c.arama, ?) > 0");
        args << w;
    }
    return customerRows(m_store, where, args);
}

// Counts the customers in scope that have at least one basket row, not the basket rows themselves.
// EXISTS counts a customer with several rows only once.
int ServerMethods::SepetSayisi(const TSonucBilgisi &bil)
{
    const User user = requireUser(m_store, bil);
    const auto [where, args] = scopeOf(user);
    return m_store
        .scalar(QStringLiteral("SELECT count(*) FROM customers c WHERE ") + where +
                    QStringLiteral(" AND EXISTS (SELECT 1 FROM basket b WHERE b.carino=c.carino)"),
                args)
        .toInt();
}

TTusSonuclari ServerMethods::TusSonuclariVer(const TSonucBilgisi &bil)
{
    const User user = requireUser(m_store, bil);
    const auto [where, args] = scopeOf(user);
    TTusSonuclari t;
    QSqlQuery q = m_store.exec(QStringLiteral("SELECT o.durum, count(*) FROM orders o JOIN customers c ON "
                                              "c.carino=o.carino WHERE ") +
                                   where + QStringLiteral(" GROUP BY o.durum"),
                               args);
    // Groups the scoped customers' orders by durum and fills one field per status. Statuses
    // outside 1 to 6 are read but ignored, and a status with no orders leaves its field as
    // TTusSonuclari initialises it.
    while (q.next()) {
        const int n = q.value(1).toInt();
        switch (q.value(0).toInt()) {
        case 1:
            t.Alindi = n;
            break;
        case 2:
            t.Onaylandi = n;
            break;
        case 3:
            t.Goruldu = n;
            break;
        case 4:
            t.ParcaliHazirlandi = n;
            break;
        case 5:
            t.Hazirlandi = n;
            break;
        case 6:
            t.SevkEdildi = n;
            break;
        default:
            break;
        }
    }
    return t;
}

RowSet ServerMethods::CariSepetVer(const TSonucBilgisi &bil, int n)
{
    const User user = requireUser(m_store, bil);
    auto [where, args] = scopeOf(user);
    // n is a button number. 1 lists customers with a basket, 2 to 7 list customers with at least
    // one order in the mapped status, and anything else throws.
    if (n == 1) {
        where += QStringLiteral(" AND EXISTS (SELECT 1 FROM basket b WHERE b.carino=c.carino)");
    } else if (n >= 2 && n <= 7) {
        // Buttons 2-7 stand for received, approved, seen, partly prepared, prepared, shipped.
        static const int kStatusOfButton[] = {0, 0, 1, 2, 3, 4, 5, 6};
        where += QStringLiteral(" AND EXISTS (SELECT 1 FROM orders o WHERE o.carino=c.carino AND o.durum=?)");
        // The table is indexed by n directly, so its first two entries are never read. For
        // example, n=5 binds durum 4, the partly prepared status.
        args << kStatusOfButton[n];
    } else {
        throw ServerError(QStringLiteral("Geçersiz liste kodu: %1").arg(n));
    }
    return customerRows(m_store, where, args);
}

// Renders the report built by reportDocument to PDF bytes and reports their length through size.
// bolum is accepted but not used.
QByteArray ServerMethods::RaporGetir(int raporno, int bolum, int idno, int carino, const QString &saticiadi,
                                     double tarih1, double tarih2, qint64 &size)
{
    Q_UNUSED(bolum);
    const QByteArray pdf = reportDocument(raporno, idno, carino, saticiadi, tarih1, tarih2).render();
    size = pdf.size();
    return pdf;
}

PdfDocument ServerMethods::reportDocument(int raporno, int idno, int carino, const QString &saticiadi, double tarih1,
                                          double tarih2)
{
    // The caller is identified by idno, and both dates must pass requireDayNumber before
    // conversion. floor drops any fraction of a day, so only the calendar date counts.
    const User user = requireUser(m_store, idno);
    requireDayNumber(tarih1);
    requireDayNumber(tarih2);
    const QDate d1 = fromDayNumber(std::floor(tarih1)).date();
    const QDate d2 = fromDayNumber(std::floor(tarih2)).date();

    std::optional<PdfDocument> doc;
    // Report 6 with a customer is that customer's statement up to the end of day d1. tarih2 plays
    // no part in either form of report 6.
    if (raporno == 6 && carino > 0) {
        requireActsFor(m_store, user, carino);
        const Customer c = requireCustomer(m_store, carino);
        doc.emplace(QStringLiteral("Cari Özeti"));
        doc->addLine(QStringLiteral("Cari: %1 - %2").arg(c.carikod, c.cariadi));
        doc->addLine(QStringLiteral("Tarih: %1").arg(d1.toString("dd.MM.yyyy")));
        doc->setColumns({QStringLiteral("Tarih"), QStringLiteral("Tür"), QStringLiteral("Evrak"),
                         QStringLiteral("Borç"), QStringLiteral("Alacak"), QStringLiteral("Bakiye")});
        // Movements before midnight of the day after d1 are included, so every entry on d1 itself
        // counts. Ordering by tarih and then id gives entries with the same timestamp a fixed
        // order for the running balance.
        QSqlQuery q = m_store.exec(QStringLiteral("SELECT tarih, turadi, evrak, borc, alacak FROM movements "
                                                  "WHERE carino=? AND tarih < ? ORDER BY tarih, id"),
                                   {carino, QDateTime(d1.addDays(1), QTime(0, 0)).toString(Qt::ISODate)});
        // The running balance follows row order. A row with borc 100 followed by one with alacak
        // 40 shows balances 100 and 60, and the closing line repeats the last value.
        double b = 0;
        while (q.next()) {
            b += q.value(3).toDouble() - q.value(4).toDouble();
            doc->addRow({fromIso(q.value(0).toString()).toString("dd.MM.yyyy"), q.value(1).toString(),
                         q.value(2).toString(), money(q.value(3).toDouble()), money(q.value(4).toDouble()), money(b)});
        }
        doc->addLine(QStringLiteral("Bakiye: %1 TL").arg(money(b)));
    } else if (raporno == 6) {
        doc.emplace(QStringLiteral("Cari Toplu Alacak Vadeleri"));
        doc->addLine(QStringLiteral("Tarih: %1   Satıcı: %2").arg(d1.toString("dd.MM.yyyy"), saticiadi));
        doc->setColumns({QStringLiteral("Cari Kod"), QStringLiteral("Cari Adı"), QStringLiteral("Satıcı"),
                         QStringLiteral("Bakiye")});
        // The customers the caller may see, as his customer search shows them.
        auto [where, args] = scopeOf(user);
        // "." or a blank name means no representative filter. Otherwise a customer matches when
        // its representative has that name, or when its satici_no belongs to a user of that name
        // with a nonzero satici_no.
        if (saticiadi.trimmed() != QStringLiteral(".") && !saticiadi.trimmed().isEmpty()) {
            // A representative's name, or the user name a type-1 representative logs in with.
            where += QStringLiteral(" AND (r.adi=? OR c.satici_no IN (SELECT satici_no FROM users WHERE adi=? "
                                    "AND satici_no<>0))");
            args << saticiadi.trimmed() << saticiadi.trimmed();
        }
        // The date placeholder sits in the select list, before the WHERE, so its value is bound
        // first and the scope values follow. Binding is positional, so this order must match the
        // SQL.
        QSqlQuery q = m_store.exec(
            QStringLiteral("SELECT c.carikod, c.cariadi, r.adi, (SELECT coalesce(sum(m.borc-m.alacak),0) FROM "
                           "movements m WHERE m.carino=c.carino AND m.tarih < ?) AS b FROM customers c "
                           "LEFT JOIN representatives r ON r.satici_no=c.satici_no WHERE ") +
                where + QStringLiteral(" ORDER BY b DESC"),
            // The balances as they stood at the end of the asked day.
            QVariantList{QDateTime(d1.addDays(1), QTime(0, 0)).toString(Qt::ISODate)} + args);
        // The total adds every listed balance, so customers in credit (negative balance) lower it.
        double total = 0;
        while (q.next()) {
            total += q.value(3).toDouble();
            doc->addRow(
                {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), money(q.value(3).toDouble())});
        }
        doc->addLine(QStringLiteral("Toplam Alacak: %1 TL").arg(money(total)));
    } else if (raporno == 7) {
        doc.emplace(QStringLiteral("Cari Alış Satış Tablosu"));
        doc->addLine(QStringLiteral("Dönem: %1 - %2   Satıcı: %3")
                         .arg(d1.toString("dd.MM.yyyy"), d2.toString("dd.MM.yyyy"), saticiadi));
        doc->setColumns({QStringLiteral("Cari"), QStringLiteral("Sipariş"), QStringLiteral("Satır"),
                         QStringLiteral("Fatura Tutarı"), QStringLiteral("Tahsilat")});
        // One customer the caller acts for, or every customer he may see.
        auto [where, args] = scopeOf(user);
        // A given customer is checked against the caller's rights and then narrows the scope. A
        // carino of 0 or below keeps every customer in scope.
        if (carino > 0) {
            requireActsFor(m_store, user, carino);
            where += QStringLiteral(" AND c.carino=?");
            args << carino;
        }
        // The period is half-open, from midnight of d1 up to but not including midnight after d2.
        // So d1 equal to d2 covers that single day.
        const QString from = QDateTime(d1, QTime(0, 0)).toString(Qt::ISODate);
        const QString to = QDateTime(d2.addDays(1), QTime(0, 0)).toString(Qt::ISODate);
        // Four subqueries each take from and to, hence the eight leading values before the scope
        // values.
        QSqlQuery q = m_store.exec(
            QStringLiteral("SELECT c.cariadi, "
                           "(SELECT count(*) FROM orders o WHERE o.carino=c.carino AND o.tarih>=? AND o.tarih<?), "
                           "(SELECT count(*) FROM order_lines l JOIN orders o ON o.idno=l.idno WHERE "
                           "o.carino=c.carino AND o.tarih>=? AND o.tarih<?), "
                           "(SELECT coalesce(sum(borc),0) FROM movements m WHERE m.carino=c.carino AND m.tarih>=? "
                           "AND m.tarih<?), "
                           "(SELECT coalesce(sum(alacak),0) FROM movements m WHERE m.carino=c.carino AND m.tarih>=? "
                           "AND m.tarih<?) FROM customers c WHERE ") +
                where + QStringLiteral(" ORDER BY c.cariadi, c.carino"),
            QVariantList{from, to, from, to, from, to, from, to} + args);
        QList<QStringList> lines;
        while (q.next())
            lines.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          money(q.value(3).toDouble()), money(q.value(4).toDouble())});
        const TurkishCollator collator; // customers in Turkish alphabetical order
        // stable_sort puts names in Turkish order while keeping the SQL's carino order among
        // customers with the same name.
        std::stable_sort(lines.begin(), lines.end(),
                         [&](const QStringList &a, const QStringList &b) { return collator(a.at(0), b.at(0)); });
        for (const QStringList &line : lines)
            doc->addRow(line);
    } else {
        throw ServerError(QStringLiteral("Rapor bulunamadı: %1").arg(raporno));
    }
    doc->addLine(QStringLiteral("Hazırlayan: %1").arg(user.adi));
    // Every branch either emplaces the document or throws, so doc is engaged here.
    return std::move(*doc);
}

} // namespace velkor::appserver
