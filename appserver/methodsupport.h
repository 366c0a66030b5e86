#pragma once
// Shared steps of the remote methods: looking up and checking customers and users, day-number
// dates, and the column sets several row sets have in common.

#include "appserver/pricing.h"
#include "appserver/records.h"
#include "appserver/rowset.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QString>

namespace velkor::appserver {

class Store;

struct Customer
{
    int carino = 0;
    QString carikod, cariadi;
    int saticiNo = 0;
    Discounts discounts{};
    int vade = 30;
};

struct User
{
    int sirano = 0;
    QString adi;
    int musteriTipi = 0;
    int carino = 0;
    int saticiNo = 0;
    bool representative() const { return musteriTipi == 1 || musteriTipi == 2; }
};

// Throws ServerError "Cari bulunamadı" for an unknown customer number.
Customer requireCustomer(Store &store, int carino);
// The user a session record names (by its user number); throws for an unknown one, and for a
// record whose password is not that user's.
User requireUser(Store &store, const TSonucBilgisi &bilgi);
// The user with this number, for calls that carry only the number; throws for an unknown one.
User requireUser(Store &store, int sirano);
// A dealer may act only for its own account; a representative of type 1 for the customers he
// looks after (those his customer search shows); of type 2 for any.
void requireActsFor(Store &store, const User &user, int carino);

// Day numbers (days since 1899-12-30, fraction = time of day) and the stored ISO text.
QDateTime fromDayNumber(double days);
double toDayNumber(const QDateTime &dt);
QString isoNow();
// A day number a client sends for a period: throws ServerError "Geçersiz tarih" unless it is a
// finite day of the years 1 to 9999.
void requireDayNumber(double days);
QDateTime fromIso(const QString &iso);

// Row-set columns and values of a product with one customer's prices.
QList<dbx::ColumnDesc> productColumns(bool campaignList);
// Selects every product column as p.<name>; use with writeProductRow.
QString productSelectList();
// One product's row with one customer's prices, field by field into `out` (a row set, or a data
// packet being written), ended with endRow().
void writeProductRow(const QSqlQuery &q, const Discounts &customerDiscounts, bool campaignList, dbx::RowSink &out);

// The columns of basket lines, order lines and open balances (one set, so every screen finds its
// names); lineRow fills them from a query that selects the aliases listed in lineSelectList.
QList<dbx::ColumnDesc> lineColumns();
QString orderLineSelect(); // FROM/JOIN clause included; append WHERE …
QVariantList lineRow(const QSqlQuery &q, bool basketLine);

// Order status names by code 1-6.
QString orderStatusName(int code);

} // namespace velkor::appserver
