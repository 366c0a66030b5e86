#pragma once
// The account statement's two client-side additions: the running balance with its side marker
// after every movement, and which detail window a movement's type name leads to.

#include <QString>

namespace velkor {

class LocalTable;

// The detail window behind a movement type.
enum HareketTuru : int {
    DetaySiz = 0,     // no detail window
    TahsilatTuru = 1, // a collection or a payment
    FaturaTuru = 2,   // an invoice
};

// "Tediye" and "Tahsilat" exactly are collections/payments; otherwise any name containing
// "Fatura" (letter case as written) is an invoice; anything else has no detail.
int HareketTuruBul(const QString &turAdi);

// Walks the statement in table order and writes the running balance of BORC − ALACAK (double
// precision, no rounding; an empty amount counts as 0) into BAKIYE and its side into D: "B" for a
// debit balance, "A" for a credit balance, " " for a balance that rounds to 0,00 (the side is that
// of the balance as shown). A table without those columns
// (or closed) is left as it is; returns false then.
bool EkstreBakiyeHesapla(LocalTable &ekstre);

} // namespace velkor
