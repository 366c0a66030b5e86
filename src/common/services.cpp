#include "common/services.h"

#include <QCoreApplication>
#include <QDebug>

#include <cstdlib>

namespace velkor {
namespace {

// Used until the application installs its own: no window can be shown, so every question gets
// the answer its focused button stands for, and nothing is opened.
class HeadlessServices final : public Services
{
public:
    int message(const QString &text, int type, int buttons, int focused) override
    {
        Q_UNUSED(type);
        Q_UNUSED(buttons);
        qWarning().noquote() << "message:" << text;
        return Msg::resultOf(focused);
    }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    bool openWithSystem(const QString &) override { return false; }
    bool startProgram(const QString &, const QStringList &) override { return false; }
    QString startSetup(const QString &, const QStringList &, const SetupSigner &) override
    {
        return QStringLiteral("Kurulum programı burada başlatılamaz");
    }
    void exitProcess(int code) override { std::exit(code); }
};

HeadlessServices g_headless;
Services *g_current = &g_headless;

} // namespace

Services &services()
{
    return *g_current;
}

Services *setServices(Services *s)
{
    Services *previous = g_current;
    g_current = s ? s : &g_headless;
    return previous == &g_headless ? nullptr : previous;
}

} // namespace velkor
