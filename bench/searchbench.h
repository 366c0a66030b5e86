#pragma once
// What the search benches share before they measure: their command line
// ([--products N] [--rounds N] [--text T]), the reference server in this process with a catalogue
// of that size and no row cap, and the demo dealer the searches run for.

#include "appserver/server.h"
#include "bench/barecall.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace bench {

struct SearchBench
{
    int products = 0;
    int rounds = 0;
    QString text;
    std::unique_ptr<appserver::Server> server;
    ConnectionSettings settings; // the reference server's address
    TSonucBilgisi dealer = TSonucBilgisi::Create();
};

// Reads the options, starts the server and finds the dealer; says why on standard error (as
// `name`) and answers false when one of them fails.
inline bool startSearchBench(QCoreApplication &app, const char *name, int defaultRounds, SearchBench &b)
{
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("products"), QStringLiteral("Catalogue size."), QStringLiteral("N"), QStringLiteral("200000")});
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("Measurements of each."), QStringLiteral("N"),
                      QString::number(defaultRounds)});
    parser.addOption(
        {QStringLiteral("text"), QStringLiteral("Search text (empty: everything)."), QStringLiteral("T"), QString()});
    parser.process(app);
    b.products = parser.value(QStringLiteral("products")).toInt();
    b.rounds = std::max(1, parser.value(QStringLiteral("rounds")).toInt());
    b.text = parser.value(QStringLiteral("text"));

    std::printf("building the reference server with %d products...\n", b.products);
    std::fflush(stdout);
    appserver::ServerOptions options;
    options.demoProducts = b.products;
    options.searchLimit = 0;
    b.server = std::make_unique<appserver::Server>(options);
    QString error;
    if (!b.server->start(&error)) {
        std::fprintf(stderr, "%s: %s\n", name, qPrintable(error));
        return false;
    }
    b.settings.hostName = QStringLiteral("127.0.0.1");
    b.settings.port = QString::number(b.server->dataSnapPort());
    if (!demoDealer(b.settings, b.dealer)) {
        std::fprintf(stderr, "%s: the demo dealer is missing\n", name);
        return false;
    }
    return true;
}

} // namespace bench
