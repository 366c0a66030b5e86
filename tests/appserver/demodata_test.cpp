/*
 * Checks demo data generation: the same seed and day give identical business tables, while another
 * seed and product count change them. The catalogue size follows the products option, generated
 * prices keep the rules stated in the test, and populating a store a second time throws. It also
 * checks that the five demo machine ids cover user types 0 to 4 and that bad machine registrations
 * throw ServerError.
 */
#include "demofixture.h"

#include "appserver/servererror.h"

#include <QSqlRecord>
#include <QTemporaryDir>

using namespace velkor::appserver;

namespace {

// Hashes every column of every row of seven tables, each in key order, as text. Each value ends
// with the 0x1f unit separator, so the values "ab","c" and "a","bc" give different digests.
QByteArray businessDigest(Store &s)
{
    // Everything but the generated binaries (JPEG/PDF encoders may embed dates).
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const char *sql : {"SELECT * FROM products ORDER BY stokno", "SELECT * FROM customers ORDER BY carino",
                            "SELECT * FROM users ORDER BY sirano", "SELECT * FROM orders ORDER BY idno",
                            "SELECT * FROM order_lines ORDER BY stokhar_no", "SELECT * FROM movements ORDER BY id",
                            "SELECT * FROM basket ORDER BY sirano"}) {
        QSqlQuery q = s.exec(QString::fromLatin1(sql));
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                h.addData(q.value(i).toString().toUtf8() + '\x1f');
    }
    return h.result();
}

TEST(DemoData, SameSeedAndDayGiveTheSameDataAndSizeScalesTheCatalogue)
{
    QTemporaryDir dir;
    DemoOptions o;
    o.products = 120;
    o.today = QDate(2026, 1, 15);
    // Three separate database files in one temporary folder, so the stores share nothing.
    Store a(dir.filePath("a.db")), b(dir.filePath("b.db")), c(dir.filePath("c.db"));
    populateDemo(a, o);
    populateDemo(b, o);
    // Store c differs from a in both seed and product count, so its digest must differ from a's.
    o.seed += 1;
    o.products = 150;
    populateDemo(c, o);
    EXPECT_EQ(businessDigest(a), businessDigest(b));
    EXPECT_NE(businessDigest(a), businessDigest(c));
    EXPECT_EQ(a.scalar("SELECT count(*) FROM products").toInt(), 120);
    EXPECT_EQ(c.scalar("SELECT count(*) FROM products").toInt(), 150);
    // VAT 20 everywhere, prices positive, a campaign price below its list price.
    EXPECT_EQ(a.scalar("SELECT count(*) FROM products WHERE kdv<>20 OR listefiyat<=0 OR "
                       "(kampanya=1 AND kampfiyat>=listefiyat)")
                  .toInt(),
              0);
    // Store a already holds a catalogue from the first call, so populating it again must throw,
    // whatever the options.
    EXPECT_THROW(populateDemo(a, o), ServerError); // never on top of an existing catalogue
}

TEST(DemoData, DemoAccountsCoverEveryUserType)
{
    velkor::test::ReferenceServer reference(velkor::appserver::testing::demoOptions());
    ASSERT_TRUE(reference.start()) << reference.error().toStdString();
    Store &s = reference.store();
    ServerMethods &m = reference.methods();
    QSet<int> types;
    // The session record handed out for each demo machine carries its user type.
    for (const char *id : {"DEMO-BAYI-1", "DEMO-BAYI-2", "DEMO-TEMSILCI-1", "DEMO-TEMSILCI-2", "DEMO-DEPO-1"})
        types << m.BuyukGetir(id).MusteriTipi;
    EXPECT_EQ(types, (QSet<int>{0, 1, 2, 3, 4}));
    // Both an empty machine id and user number 424242 must be refused with ServerError.
    EXPECT_THROW(registerMachine(s, "", 1), ServerError);
    EXPECT_THROW(registerMachine(s, "X", 424242), ServerError);
}

} // namespace
