/*
 * Turns a cell value into a state number with statusState, and the state into an SVG resource path
 * for the chosen set with resourceFor. render then draws that path through one process-wide cache
 * of pixmaps keyed by path and size. statusPixmap and statusIcon share this path, the icon
 * bundling four sizes, while statusDescription and stockStatusText give the matching texts. The
 * cache and the flag for the one-time resource registration are plain function statics, so
 * rendering stays on one thread.
 */
#include "ui/statusicons.h"

#include <QHash>
#include <QImageReader>

// Defined outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initIconResources()
{
    // The icons live in a static library: their resource object is only linked when referenced.
    Q_INIT_RESOURCE(icons);
}

namespace velkor {

namespace {

// An empty result means the set shows no icon for that state; statusPixmap and statusIcon then
// return null.
QString resourceFor(StatusIconSet set, int state)
{
    switch (set) {
    case StatusIconSet::StockStatus:
        // Codes 0..5 each have their own file, for example 3 gives durum_3.svg. Any other state,
        // including -1 for an empty cell, gets the neutral durum_bos.svg.
        if (state >= Durum::Yok && state <= Durum::TedarikSurecinde)
            return QStringLiteral(":/velkor/icons/durum_%1.svg").arg(state);
        return QStringLiteral(":/velkor/icons/durum_bos.svg");
    case StatusIconSet::New:
        // New and Campaign have an icon for both 0 and 1; CampaignOnly and Picture have one only
        // for 1.
        if (state == 0 || state == 1)
            return QStringLiteral(":/velkor/icons/yeni_%1.svg").arg(state);
        return {};
    case StatusIconSet::Campaign:
        if (state == 0 || state == 1)
            return QStringLiteral(":/velkor/icons/kampanya_%1.svg").arg(state);
        return {};
    case StatusIconSet::CampaignOnly:
        return state == 1 ? QStringLiteral(":/velkor/icons/kampanya_1.svg") : QString();
    case StatusIconSet::Picture:
        return state == 1 ? QStringLiteral(":/velkor/icons/resim_1.svg") : QString();
    }
    // Reached only for a value outside the enum.
    return {};
}

QPixmap render(const QString &resource, int size)
{
    // Registers the icon resources once, before the first file is read.
    static bool initialised = false;
    if (!initialised) {
        initIconResources();
        initialised = true;
    }
    static QHash<QString, QPixmap> cache;
    // One entry per path and size: durum_1.svg at 16 pixels is cached under
    // ":/velkor/icons/durum_1.svg@16".
    const QString key = resource + QLatin1Char('@') + QString::number(size);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    // Drawn by the toolkit's SVG image plugin, loaded when the first icon is wanted rather than
    // with the program (which keeps the login's start free of the SVG library).
    QImageReader reader(resource, "svg");
    reader.setScaledSize(QSize(size, size));
    QPixmap pm = QPixmap::fromImage(reader.read());
    // A failed read, or an image of a size other than the one asked for, becomes a transparent
    // square of the asked size. That square is cached too, so a file that cannot be drawn is read
    // only once.
    if (pm.isNull() || pm.size() != QSize(size, size)) {
        pm = QPixmap(size, size);
        pm.fill(Qt::transparent);
    }
    cache.insert(key, pm);
    return pm;
}

} // namespace

QString stockStatusText(int code)
{
    switch (code) {
    case Durum::Yok:
        return QStringLiteral("Yok");
    case Durum::Var:
        return QStringLiteral("Var");
    case Durum::TelefonAciniz:
        return QStringLiteral("Telefon Açınız");
    case Durum::Yolda:
        return QStringLiteral("Yolda");
    case Durum::OzelSiparis:
        return QStringLiteral("Özel Sipariş");
    case Durum::TedarikSurecinde:
        return QStringLiteral("Tedarik Sürecinde");
    default:
        return {};
    }
}

int statusState(const QVariant &value)
{
    // Invalid and null values are empty, -1.
    if (!value.isValid() || value.isNull())
        return -1;
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const qint64 v = value.toLongLong();
        // Integers outside 0..1000 are also -1.
        return v >= 0 && v <= 1000 ? int(v) : -1;
    }
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Doubles count only when whole and within 0..1000: 2.0 gives 2 and 2.5 gives -1.
        return d >= 0 && d <= 1000 && d == double(int(d)) ? int(d) : -1;
    }
    default: {
        bool ok = false;
        // Any other type is read as trimmed text: " 3 " gives 3, while "" and "x" give -1. Unlike
        // the numeric cases, this one has no upper limit of 1000.
        const int v = value.toString().trimmed().toInt(&ok);
        return ok && v >= 0 ? v : -1;
    }
    }
}

QString statusDescription(StatusIconSet set, const QVariant &value)
{
    // A state of -1 matches no case below, so it gets an empty description in every set.
    const int s = statusState(value);
    switch (set) {
    case StatusIconSet::StockStatus:
        return stockStatusText(s);
    case StatusIconSet::New:
        return s == 1 ? QStringLiteral("Evet") : s == 0 ? QStringLiteral("Hayır") : QString();
    case StatusIconSet::Campaign:
        // Campaign describes only state 1, although resourceFor gives state 0 an icon as well.
        return s == 1 ? QStringLiteral("Evet") : QString();
    case StatusIconSet::CampaignOnly:
        return s == 1 ? QStringLiteral("Evet") : s == 0 ? QStringLiteral("Hayır") : QString();
    case StatusIconSet::Picture:
        return s == 1 ? QStringLiteral("Var") : s == 0 ? QStringLiteral("Yok") : QString();
    }
    return {};
}

QPixmap statusPixmap(StatusIconSet set, const QVariant &value, int size)
{
    const QString res = resourceFor(set, statusState(value));
    // A size of zero or less gives a null pixmap instead of an empty rendering.
    if (res.isEmpty() || size <= 0)
        return {};
    return render(res, size);
}

QIcon statusIcon(StatusIconSet set, const QVariant &value)
{
    const QString res = resourceFor(set, statusState(value));
    if (res.isEmpty())
        return {};
    QIcon icon;
    // Four rendered sizes let QIcon pick the nearest one wherever it is drawn; render caches each
    // size separately.
    for (int size : {16, 20, 24, 32})
        icon.addPixmap(render(res, size));
    return icon;
}

QList<LegendEntry> legendEntries()
{
    // The labels carry their own padding spaces, and the codes follow the legend's order, not
    // their numeric order.
    return {
        {Durum::Var, QStringLiteral(" Stok mevcut  ")},
        {Durum::TelefonAciniz, QStringLiteral(" Telefon Açınız  ")},
        {Durum::Yolda, QStringLiteral(" Yolda  ")},
        {Durum::TedarikSurecinde, QStringLiteral(" Tedarik Sürecinde ")},
        {Durum::OzelSiparis, QStringLiteral(" Özel Sipariş  ")},
        {Durum::Yok, QStringLiteral(" Yok  ")},
    };
}

} // namespace velkor
