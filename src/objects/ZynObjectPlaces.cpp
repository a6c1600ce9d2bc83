/*
 * Collects the widgets that stand for one object by scanning its problem's control records in
 * index order.
 */
#include "objects/ZynObjectPlaces.h"

#include "engine/ZynControlInfo.h"
#include "engine/ZynNamedObject.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"

#include <QWidget>

std::vector<QWidget *> ObjectPlaces(const TZynNamedObject &Object)
{
    std::vector<QWidget *> places;
    const TZynProblem *problem = Object.Problem();
    if (!problem || !problem->ObjectManager)
        return places;
    const TZynObjectManager &objects = *problem->ObjectManager;
    for (int i = 0; i < objects.GetControlInfoCount(); ++i) {
        const TZynControlInfo *info = objects.GetControlInfo(i);
        // A record whose widget is null is skipped, so callers get no null pointers; an object
        // without a problem gets an empty list.
        if (info->Object == &Object && info->Kind.isEmpty() && info->Control)
            places.push_back(info->Control.data());
    }
    return places;
}
