// The owner of all named objects of one problem. Its ordered list is the
// object order (of evaluation, writing and checking); it keeps names unique
// ignoring case, and it watches the controls placed in rich text so that the
// manager drops their records the moment a control is destroyed.
#pragma once

#include "utils/FoldedName.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class QObject;
class QWidget;
class TZynNamedObject;
class TZynObjectManager;

class TZynObjectHolder {
public:
    explicit TZynObjectHolder(TZynObjectManager *Manager);
    // Destroys the objects, the last first.
    ~TZynObjectHolder();
    TZynObjectHolder(const TZynObjectHolder &) = delete;
    TZynObjectHolder &operator=(const TZynObjectHolder &) = delete;

    TZynObjectManager *Manager() const { return FManager; }

    int Count() const { return int(FObjects.size()); }
    TZynNamedObject *Object(int Index) const { return FObjects.at(std::size_t(Index)).get(); }
    // -1 when the object is not held.
    int IndexOf(const TZynNamedObject *Object) const;

    // Room for Count more objects, made before a load inserts them.
    void Reserve(qsizetype Count);
    // Takes the object and appends it. Raises when its name is taken.
    TZynNamedObject *Insert(std::unique_ptr<TZynNamedObject> Object);
    // Gives the object up (null when not held).
    std::unique_ptr<TZynNamedObject> Extract(TZynNamedObject *Object);
    // Destroys a held object.
    void Remove(TZynNamedObject *Object);
    // Moves a held object to Index of the list (clamped to the list).
    void Move(TZynNamedObject *Object, int Index);

    // The object whose name equals Name ignoring case; null for the empty name.
    TZynNamedObject *FindComponent(const QString &Name) const;
    // Raises "A component named %s already exists" when another object holds
    // NewName (a name that differs from the current one only in case is the
    // object's own).
    void ValidateRename(const TZynNamedObject *Object, const QString &CurName, const QString &NewName) const;
    // A held object took a new name (after ValidateRename).
    void NameChanged(TZynNamedObject *Object, const QString &OldName, const QString &NewName);

    // Tells the manager when the control is destroyed. Watching stops when the
    // holder goes.
    void WatchControl(QWidget *Control);

private:
    TZynObjectManager *FManager;
    std::vector<std::unique_ptr<TZynNamedObject>> FObjects;
    // The named objects by case-folded name.
    QHash<FoldedName, TZynNamedObject *> FNames;
    // Context of the watch connections: they end with it.
    std::unique_ptr<QObject> FWatcher;
};
