#include "common/turkishcollation.h"

#include <QLocale>

#include <algorithm>

namespace velkor {

namespace {

// The Turkish alphabet with the letters Turkish writes in foreign words (Q, W, X) at their Latin
// places.
const QString &alphabet()
{
    static const QString letters = QStringLiteral("ABCÇDEFGĞHIİJKLMNOÖPQRSŞTUÜVWXYZ");
    return letters;
}

// Weights of the fixed key, in the order the classes sort: blanks, other signs, digits, the
// alphabet, other letters. The 0x0001 separator between the key's two parts sorts below them all.
constexpr char16_t kSeparator = 0x0001;
constexpr char16_t kBlank = 0x0100;
constexpr char16_t kSign = 0x0200;   // .. 0x2FFF
constexpr char16_t kDigit = 0x3000;  // .. 0x3009
constexpr char16_t kLetter = 0x4000; // .. 0x4000 + alphabet size
constexpr char16_t kOther = 0x5000;  // .. 0xFFFF

QChar turkishUpper(QChar ch)
{
    switch (ch.unicode()) {
    case u'i':
        return QChar(u'İ');
    case u'ı':
        return QChar(u'I');
    default:
        return ch.toUpper();
    }
}

bool isMark(QChar ch)
{
    const QChar::Category c = ch.category();
    return c == QChar::Mark_NonSpacing || c == QChar::Mark_SpacingCombining || c == QChar::Mark_Enclosing;
}

// The weight of one upper-cased character; 0 for a character that does not count (an accent
// left over from a decomposition).
char16_t weightOf(QChar ch)
{
    const qsizetype letter = alphabet().indexOf(ch);
    if (letter >= 0)
        return char16_t(kLetter + letter);
    if (isMark(ch))
        return 0;
    if (ch.isSpace())
        return kBlank;
    const int digit = ch.digitValue();
    if (digit >= 0 && digit <= 9)
        return char16_t(kDigit + digit);
    if (ch.isLetter()) {
        // A letter with an accent Turkish has no letter for (â, î, û, é) sorts as its base letter.
        const QString base = QString(ch).normalized(QString::NormalizationForm_D);
        if (!base.isEmpty() && base.at(0) != ch) {
            const qsizetype b = alphabet().indexOf(base.at(0).toUpper());
            if (b >= 0)
                return char16_t(kLetter + b);
        }
        return char16_t(kOther + std::min<int>(ch.unicode(), 0xFFFF - kOther));
    }
    return char16_t(kSign + std::min<int>(ch.unicode(), kDigit - 1 - kSign));
}

// Code unit by code unit: the key's weights are plain numbers, not characters.
int compareUnits(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const ushort *pa = a.utf16();
    const ushort *pb = b.utf16();
    for (qsizetype i = 0; i < n; ++i)
        if (pa[i] != pb[i])
            return pa[i] < pb[i] ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool probeSystemCollator()
{
    QCollator c{QLocale(QLocale::Turkish, QLocale::Turkey)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    // Each pair in Turkish order: the Turkish letters are letters of their own, not accented
    // variants, so they sort after every word of their base letter.
    const char16_t *const ordered[][2] = {
        {u"Cz", u"Ça"}, {u"Gz", u"Ğa"}, {u"Iz", u"İa"}, {u"ız", u"ia"},       {u"Oz", u"Öa"},
        {u"Sz", u"Şa"}, {u"Uz", u"Üa"}, {u"9", u"A"},   {u"YILDIZ", u"ZEKİ"},
    };
    for (const auto &pair : ordered)
        if (c.compare(QString::fromUtf16(pair[0]), QString::fromUtf16(pair[1])) >= 0)
            return false;
    const char16_t *const same[][2] = {{u"i", u"İ"}, {u"ı", u"I"}, {u"çelik", u"ÇELİK"}};
    for (const auto &pair : same)
        if (c.compare(QString::fromUtf16(pair[0]), QString::fromUtf16(pair[1])) != 0)
            return false;
    return true;
}

} // namespace

bool TurkishCollator::systemKnowsTurkish()
{
    static const bool knows = probeSystemCollator();
    return knows;
}

TurkishCollator::TurkishCollator(Method method)
{
    if (method == Method::Automatic && systemKnowsTurkish()) {
        m_system.emplace(QLocale(QLocale::Turkish, QLocale::Turkey));
        m_system->setCaseSensitivity(Qt::CaseInsensitive);
    }
}

QString TurkishCollator::fixedKey(const QString &text)
{
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QString folded;
    folded.reserve(composed.size());
    for (QChar ch : composed)
        folded.append(turkishUpper(ch));
    // First the letters' places in the alphabet; when those are equal, the text itself (accents
    // included, case already folded) decides, so the order is total but case never matters.
    QString key;
    key.reserve(folded.size() * 2 + 1);
    for (QChar ch : folded)
        if (const char16_t w = weightOf(ch))
            key.append(QChar(w));
    key.append(QChar(kSeparator));
    key.append(folded);
    return key;
}

int TurkishCollator::compare(const QString &a, const QString &b) const
{
    if (m_system)
        return m_system->compare(a, b);
    return compareUnits(fixedKey(a), fixedKey(b));
}

TurkishCollator::Key TurkishCollator::sortKey(const QString &text) const
{
    Key k;
    if (m_system)
        k.m_system.emplace(m_system->sortKey(text));
    else
        k.m_fixed = fixedKey(text);
    return k;
}

int TurkishCollator::Key::compare(const Key &other) const
{
    if (m_system && other.m_system)
        return m_system->compare(*other.m_system);
    return compareUnits(m_fixed, other.m_fixed);
}

} // namespace velkor
