#pragma once

// The record rules of every subsystem, attached to the data module at
// start-up by the programs (and by tests that need them).

class TDataModuleFuhrpark;

void RegelnAnhaengen(TDataModuleFuhrpark& dm);
