#pragma once
// Alphabetical order of Turkish text, for sorting names and descriptions the way a Turkish reader
// expects: Ç after C, Ğ after G, I (dotless) before İ, Ö after O, Ş after S, Ü after U; case is
// ignored the Turkish way (i pairs with İ, ı with I), digits come before letters.
//
//     TurkishCollator collator;
//     std::sort(names.begin(), names.end(), collator);            // a few names
//     const TurkishCollator::Key k = collator.sortKey(name);      // many rows: compare keys
//
// The system collator (ICU on Linux, the platform's on Windows and macOS) is used when it knows
// Turkish; a machine whose Qt lacks it gets a fixed Turkish alphabet instead, so the order is the
// same everywhere. A collator is cheap to make and must not be shared between threads.

#include <QCollator>
#include <QString>

#include <optional>

namespace velkor {

class TurkishCollator
{
public:
    enum class Method {
        Automatic, // the system collator when it orders Turkish correctly, else the fixed alphabet
        Fixed,     // always the fixed alphabet
    };

    // A precomputed key: comparing two keys gives the order of their texts, without collating
    // the texts again.
    class Key
    {
    public:
        int compare(const Key &other) const;
        bool operator<(const Key &other) const { return compare(other) < 0; }

    private:
        friend class TurkishCollator;
        std::optional<QCollatorSortKey> m_system;
        QString m_fixed;
    };

    explicit TurkishCollator(Method method = Method::Automatic);

    // True when the system collator is in use (false: the fixed alphabet).
    bool usesSystemCollator() const { return m_system.has_value(); }

    // <0, 0, >0 as `a` sorts before, with or after `b`.
    int compare(const QString &a, const QString &b) const;
    bool operator()(const QString &a, const QString &b) const { return compare(a, b) < 0; }
    Key sortKey(const QString &text) const;

    // The fixed alphabet's key of a text (exposed for tests).
    static QString fixedKey(const QString &text);
    // True when this machine's system collator knows Turkish order (probed once).
    static bool systemKnowsTurkish();

private:
    std::optional<QCollator> m_system;
};

} // namespace velkor
