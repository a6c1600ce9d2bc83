// The places of one object on a page. An object placed by several steps
// shown together (a test lays out all of its steps at once) has a live
// control in each, and what the student answers in one shows in all: the
// object holds one answer.
#pragma once

#include <vector>

class QWidget;
class TZynNamedObject;

// The live controls of Object in its problem's records (its places, never a
// view of its answer nor of the correct one), in the order they were made.
std::vector<QWidget *> ObjectPlaces(const TZynNamedObject &Object);
