/*
 * Hands the same data module to six subsystems in a fixed sequence, vehicles first and due-date
 * tables last, so each extends one shared instance.
 */
#include "assembly/Regeln.h"

#include "costs/Kostenregeln.h"
#include "disposition/Dispositionsregeln.h"
#include "drivers/Fahrerregeln.h"
#include "duedates/Termintabelle.h"
#include "import/Importregeln.h"
#include "vehicles/Fahrzeugregeln.h"

void RegelnAnhaengen(TDataModuleFuhrpark& dm) {
    FahrzeugregelnAnhaengen(dm);
    FahrerregelnAnhaengen(dm);
    DispositionsregelnAnhaengen(dm);
    KostenregelnAnhaengen(dm);
    ImportregelnAnhaengen(dm);
    TermintabellenregelnAnhaengen(dm);
}
