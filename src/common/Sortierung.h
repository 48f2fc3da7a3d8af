#pragma once

// The user-defined order of the picture and document lists: each row has an
// order key (SORTIERUNG) and moving an entry one place swaps its key with
// the neighbour's. Vehicle pictures, vehicle documents and driver documents
// follow the same rule, each with its own table and message.

#include "fb/Firebird.h"

class Dataset;
class Dialogdienst;

enum class Sortierrichtung { Anfang, Ende };
enum class Sortierliste { Bilder, Dokumente, FahrerDokumente };

// Moves the marked row of liste (a dataset standing on the row to move, ordered
// by SORTIERUNG) one place towards the start or the end. Both keys change in
// one transaction on haupt; afterwards the list is read again and the moved
// row stays marked. At either end the information message 24 or 25 is shown
// and nothing changes; a database error rolls back and shows the list's
// error message. True when the two rows were swapped.
bool SortierungTauschen(Sortierrichtung richtung, Sortierliste art, Dataset& liste,
                        fb::Connection& haupt, Dialogdienst& dialoge);
