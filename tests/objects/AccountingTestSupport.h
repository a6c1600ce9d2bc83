// Accounting tables for the tests: a problem holding one table "AT1" built
// from rows of cell attributes.
#pragma once

#include "engine/ObjectTestSupport.h"
#include "objects/ZynAccountingTable.h"

#include <QByteArray>
#include <QList>
#include <stdexcept>

inline TZynAccountingTable &loadTable(TZynProblem &p, const QByteArray &table)
{
    loadProblem(p, "<zyn><objects>" + table + "</objects></zyn>");
    auto *t = dynamic_cast<TZynAccountingTable *>(p.FindObject(QStringLiteral("AT1")));
    if (!t)
        throw std::runtime_error("no table AT1");
    return *t;
}

// A table of one row: cells given as their attribute texts ("" for an empty slot).
inline QByteArray row(const QList<QByteArray> &cells)
{
    QByteArray r = "<row>";
    for (const QByteArray &c : cells)
        r += "<cell " + c + "/>";
    return r + "</row>";
}

inline QByteArray tableXml(int cols, const QList<QByteArray> &rows, const QByteArray &attrs = "allowdollar='1' allownegparen='1' format='#,###'",
                    const QByteArray &lists = "")
{
    QByteArray x = "<acctable name='AT1' " + attrs + "><lists>" + lists + "</lists><columns>";
    for (int i = 0; i < cols; ++i)
        x += "<col widthm='10'/>";
    x += "</columns><rows>";
    for (const QByteArray &r : rows)
        x += r;
    return x + "</rows></acctable>";
}

inline const QByteArray accounts = "<list name='Accounts'><item text='Rent'/><item text='Wages'/><item text='Power'/></list>";

