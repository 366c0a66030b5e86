/*
 * Lists the SQL statements that create the server's tables and indexes. These cover logins and
 * machines, customers and representatives, the product catalogue, baskets, orders and their lines,
 * account movements with the invoices, collections and card payments behind them, documents,
 * adverts, banners, settings, and mails and requests sent in. Every statement uses IF NOT EXISTS,
 * so the whole list can be run again on a database that already has them without losing data. Each
 * index follows the table it indexes, so the statements must run in list order.
 */
#include "appserver/schema.h"

namespace velkor::appserver {

// Tables refer to one another only through same-named integer columns, such as carino for the
// customer, idno for an order or invoice and satici_no for a representative, and none has a
// foreign key clause. Keeping those links consistent is therefore left to the code that inserts
// and deletes rows. The four discount columns ind1 to ind4, in customers, basket and order_lines,
// line up with the four successive rates of the pricing Discounts array, in that order.
QStringList schemaStatements()
{
    // Several defaults are read elsewhere. products.resim 1 is what productPicture takes as having
    // a picture, and any other value gives an empty JPEG. basket.sec 1 ticks a new line for the
    // next order. orders.durum 1 is the received status. kdv 20, vade 30 and version 11 apply
    // whenever an insert leaves those columns out. An INTEGER PRIMARY KEY column is SQLite's
    // rowid, which is why products_order can end its ordering on stokno. Tables declared
    // AUTOINCREMENT never reuse the id of a deleted row.
    return {
        // Sales representatives (the distributor's own people).
        R"(CREATE TABLE IF NOT EXISTS representatives (
            satici_no INTEGER PRIMARY KEY, adi TEXT NOT NULL, telefon TEXT NOT NULL DEFAULT '',
            mail TEXT NOT NULL DEFAULT ''))",
        // Customer accounts with their contact facts, four discounts and payment terms.
        R"(CREATE TABLE IF NOT EXISTS customers (
            carino INTEGER PRIMARY KEY, carikod TEXT NOT NULL UNIQUE, cariadi TEXT NOT NULL,
            arama TEXT NOT NULL DEFAULT '', satici_no INTEGER NOT NULL DEFAULT 0,
            yetkili TEXT DEFAULT '', ozelkod TEXT DEFAULT '', anagrup TEXT DEFAULT '', altgrup TEXT DEFAULT '',
            adres1 TEXT DEFAULT '', adres2 TEXT DEFAULT '', ilce TEXT DEFAULT '', il TEXT DEFAULT '',
            ulke TEXT DEFAULT 'TÜRKİYE', tel1 TEXT DEFAULT '', tel2 TEXT DEFAULT '', fax1 TEXT DEFAULT '',
            fax2 TEXT DEFAULT '', gsm TEXT DEFAULT '', email TEXT DEFAULT '', vergidairesi TEXT DEFAULT '',
            vergino TEXT DEFAULT '', ind1 REAL NOT NULL DEFAULT 0, ind2 REAL NOT NULL DEFAULT 0,
            ind3 REAL NOT NULL DEFAULT 0, ind4 REAL NOT NULL DEFAULT 0, vade INTEGER NOT NULL DEFAULT 30))",
        // Users: who logs in, on which customer, as which type (0-4), expecting which client version.
        R"(CREATE TABLE IF NOT EXISTS users (
            sirano INTEGER PRIMARY KEY, adi TEXT NOT NULL, sifre TEXT NOT NULL, aktif INTEGER NOT NULL DEFAULT 1,
            musteri_tipi INTEGER NOT NULL, version INTEGER NOT NULL DEFAULT 11, mail TEXT DEFAULT '',
            carino INTEGER NOT NULL DEFAULT 0, satici_no INTEGER NOT NULL DEFAULT 0))",
        // Registered machines: the machine id a client sends and the user it belongs to.
        R"(CREATE TABLE IF NOT EXISTS machines (
            machine_id TEXT PRIMARY KEY, user_sirano INTEGER NOT NULL))",
        R"(CREATE TABLE IF NOT EXISTS departments (sira INTEGER PRIMARY KEY, adi TEXT NOT NULL))",
        // The parts catalogue. `arama` holds the folded search text of the codes and names.
        R"(CREATE TABLE IF NOT EXISTS products (
            stokno INTEGER PRIMARY KEY, barkod TEXT NOT NULL, barkodno INTEGER NOT NULL DEFAULT 0,
            finishkod TEXT NOT NULL DEFAULT '', dpkod TEXT DEFAULT '', adi TEXT NOT NULL, digeradi TEXT DEFAULT '',
            marka TEXT DEFAULT '', model TEXT DEFAULT '', oem1 TEXT DEFAULT '', oem2 TEXT DEFAULT '',
            oem3 TEXT DEFAULT '', oem4 TEXT DEFAULT '', oemno TEXT DEFAULT '', ureticikodu TEXT DEFAULT '',
            birim TEXT NOT NULL DEFAULT 'ADET', anagrup TEXT DEFAULT '', departman TEXT DEFAULT '',
            ozelkod TEXT DEFAULT '', pkod TEXT DEFAULT '', kdv INTEGER NOT NULL DEFAULT 20,
            listefiyat REAL NOT NULL, kampfiyat REAL NOT NULL DEFAULT 0, yeni INTEGER NOT NULL DEFAULT 0,
            kampanya INTEGER NOT NULL DEFAULT 0, kalan REAL NOT NULL DEFAULT 0, alinan REAL NOT NULL DEFAULT 0,
            verilen REAL NOT NULL DEFAULT 0, durum INTEGER NOT NULL DEFAULT 1, resim INTEGER NOT NULL DEFAULT 1,
            arama TEXT NOT NULL DEFAULT ''))",
        R"(CREATE INDEX IF NOT EXISTS products_yeni ON products(yeni))",
        R"(CREATE INDEX IF NOT EXISTS products_kampanya ON products(kampanya))",
        // The order lists and the search answer in (marka, adi, then stokno as the rowid).
        R"(CREATE INDEX IF NOT EXISTS products_order ON products(marka, adi))",
        // Basket lines; `sec` is the tick that puts a line into the next order.
        R"(CREATE TABLE IF NOT EXISTS basket (
            sirano INTEGER PRIMARY KEY AUTOINCREMENT, carino INTEGER NOT NULL, stokno INTEGER NOT NULL,
            barkod TEXT DEFAULT '', stokadi TEXT DEFAULT '', miktar REAL NOT NULL, kdv REAL NOT NULL,
            birimfiyat REAL NOT NULL, ind1 REAL NOT NULL DEFAULT 0, ind2 REAL NOT NULL DEFAULT 0,
            ind3 REAL NOT NULL DEFAULT 0, ind4 REAL NOT NULL DEFAULT 0, verenid INTEGER NOT NULL DEFAULT 0,
            k INTEGER NOT NULL DEFAULT 0, sec INTEGER NOT NULL DEFAULT 1, tarih TEXT NOT NULL))",
        R"(CREATE INDEX IF NOT EXISTS basket_carino ON basket(carino))",
        R"(CREATE TABLE IF NOT EXISTS delivery_types (id INTEGER PRIMARY KEY, adi TEXT NOT NULL))",
        R"(CREATE TABLE IF NOT EXISTS cargo_types (id INTEGER PRIMARY KEY, adi TEXT NOT NULL))",
        R"(CREATE TABLE IF NOT EXISTS cargo_firms (
            sirano INTEGER PRIMARY KEY, cargo_type INTEGER NOT NULL, adi TEXT NOT NULL, uyari TEXT DEFAULT ''))",
        // Orders: status 1 received, 2 approved, 3 seen, 4 partly prepared, 5 prepared, 6 shipped.
        R"(CREATE TABLE IF NOT EXISTS orders (
            idno INTEGER PRIMARY KEY AUTOINCREMENT, carino INTEGER NOT NULL, tarih TEXT NOT NULL,
            teslim_id INTEGER NOT NULL, kargo_type INTEGER NOT NULL, kargo_firm INTEGER NOT NULL,
            aciklama TEXT DEFAULT '', verenid INTEGER NOT NULL DEFAULT 0, durum INTEGER NOT NULL DEFAULT 1,
            bizim_mesaj TEXT DEFAULT '', satici_notu TEXT DEFAULT '', ekindirim REAL NOT NULL DEFAULT 0,
            ebilgi TEXT DEFAULT ''))",
        R"(CREATE INDEX IF NOT EXISTS orders_carino ON orders(carino))",
        R"(CREATE TABLE IF NOT EXISTS order_lines (
            stokhar_no INTEGER PRIMARY KEY AUTOINCREMENT, idno INTEGER NOT NULL, stokno INTEGER NOT NULL,
            barkod TEXT DEFAULT '', stokadi TEXT DEFAULT '', miktar REAL NOT NULL, teslim REAL NOT NULL DEFAULT 0,
            birimfiyat REAL NOT NULL, ilkfiyat REAL NOT NULL, kdv REAL NOT NULL, ind1 REAL NOT NULL DEFAULT 0,
            ind2 REAL NOT NULL DEFAULT 0, ind3 REAL NOT NULL DEFAULT 0, ind4 REAL NOT NULL DEFAULT 0,
            sepet_sirano INTEGER NOT NULL DEFAULT 0, kapali INTEGER NOT NULL DEFAULT 0))",
        R"(CREATE INDEX IF NOT EXISTS order_lines_idno ON order_lines(idno))",
        // Account movements of the statement; `doc_id` points at the invoice or collection behind a line.
        R"(CREATE TABLE IF NOT EXISTS movements (
            id INTEGER PRIMARY KEY AUTOINCREMENT, carino INTEGER NOT NULL, tarih TEXT NOT NULL,
            turadi TEXT NOT NULL, evrak TEXT DEFAULT '', gibfaturano TEXT DEFAULT '', borc REAL NOT NULL DEFAULT 0,
            alacak REAL NOT NULL DEFAULT 0, kur TEXT DEFAULT 'TL', doc_id INTEGER NOT NULL DEFAULT 0,
            aciklama TEXT DEFAULT '', vade TEXT DEFAULT ''))",
        R"(CREATE INDEX IF NOT EXISTS movements_carino ON movements(carino))",
        R"(CREATE TABLE IF NOT EXISTS invoices (
            idno INTEGER PRIMARY KEY, carino INTEGER NOT NULL, evrakno TEXT NOT NULL, tarih TEXT NOT NULL,
            tipi TEXT NOT NULL DEFAULT 'Satış Faturası', vade INTEGER NOT NULL DEFAULT 30,
            saticiadi TEXT DEFAULT '', siparis_idno INTEGER NOT NULL DEFAULT 0))",
        R"(CREATE TABLE IF NOT EXISTS invoice_lines (
            id INTEGER PRIMARY KEY AUTOINCREMENT, idno INTEGER NOT NULL, stokno INTEGER NOT NULL,
            miktar REAL NOT NULL, birimfiyat REAL NOT NULL, ind1 REAL NOT NULL DEFAULT 0,
            ind2 REAL NOT NULL DEFAULT 0, kdv REAL NOT NULL))",
        R"(CREATE TABLE IF NOT EXISTS collections (
            idno INTEGER PRIMARY KEY, carino INTEGER NOT NULL, tarih TEXT NOT NULL, turu TEXT NOT NULL,
            cins TEXT NOT NULL, evrakno TEXT NOT NULL, vade TEXT NOT NULL, tutar REAL NOT NULL,
            aciklama TEXT DEFAULT '', ref TEXT DEFAULT '', sanalpos_sirano INTEGER NOT NULL DEFAULT 0))",
        // Card payments through the virtual point of sale, one receipt each.
        R"(CREATE TABLE IF NOT EXISTS card_payments (
            sirano INTEGER PRIMARY KEY, collection_idno INTEGER NOT NULL, tarih TEXT NOT NULL,
            kart TEXT NOT NULL, tutar REAL NOT NULL, taksit INTEGER NOT NULL DEFAULT 1, onay TEXT NOT NULL))",
        R"(CREATE TABLE IF NOT EXISTS documents (
            sirano INTEGER PRIMARY KEY, aciklama TEXT NOT NULL, dosyayol TEXT NOT NULL, adi TEXT NOT NULL,
            icerik BLOB NOT NULL))",
        R"(CREATE TABLE IF NOT EXISTS adverts (
            sirano INTEGER PRIMARY KEY, baslik TEXT NOT NULL, arama TEXT NOT NULL DEFAULT '', resim BLOB))",
        // Banner pictures by place: 1 header (any format), 2 top strip (GIF), 3 bottom strip (BMP).
        R"(CREATE TABLE IF NOT EXISTS banners (place INTEGER PRIMARY KEY, resim BLOB))",
        R"(CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL))",
        // Mails and registration requests sent from the client, and forms posted to the web side.
        R"(CREATE TABLE IF NOT EXISTS mails (
            id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, idsi TEXT NOT NULL, baslik TEXT DEFAULT '',
            govde TEXT NOT NULL, created TEXT NOT NULL))",
        R"(CREATE TABLE IF NOT EXISTS requests (
            id INTEGER PRIMARY KEY AUTOINCREMENT, idsi TEXT DEFAULT '', govde TEXT NOT NULL, adres TEXT DEFAULT '',
            created TEXT NOT NULL))",
    };
}

} // namespace velkor::appserver
