#pragma once
// A library loaded the first time it is needed rather than with the program.
// Most runs never print, post or open a package, while loading Qt's printing
// or network library with what they bring cost every start milliseconds and
// memory. Parts of the program that need such a library are built as modules
// of their own (a folder's lazy/ sources, see tarnwell_lazy_module) and
// reached through functions looked up here.
#include <QString>
#include <QStringList>

#include <mutex>

class LazyLibrary {
public:
    // Candidates: the names or paths tried in turn; Description names the
    // library in messages ("The zip library").
    LazyLibrary(QStringList Candidates, QString Description);

    // The candidates of one of the program's own modules, by file name: the
    // folder of the running program, then the modules folder of the build.
    static QStringList OwnModule(const QString &FileName);

    // Loads the library on the first call (from any thread) and never
    // unloads it. False when none of the candidates loads; Failure says why.
    bool Load();
    // The address of an exported name, the library loaded first; nullptr
    // when it cannot be had (Failure says why).
    void *Symbol(const char *Name);
    template <class Fn> Fn Function(const char *Name) { return reinterpret_cast<Fn>(Symbol(Name)); }
    // Symbol, or a TarnwellError carrying Failure.
    void *Require(const char *Name);
    template <class Fn> Fn RequireFunction(const char *Name) { return reinterpret_cast<Fn>(Require(Name)); }

    QString Failure() const;

private:
    QStringList FCandidates;
    QString FDescription;
    mutable std::mutex FLock;
    bool FTried = false;
    void *FHandle = nullptr;
    QString FFailure;
};
