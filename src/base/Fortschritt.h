#pragma once

// Progress of long work: a progress bar in the windows, a line on stderr on
// the command line, nothing in tests.

#include <QString>

class Fortschritt {
public:
    virtual ~Fortschritt() = default;
    virtual void beginnen(int maximum, const QString& text = {}) = 0;
    virtual void setzen(int position) = 0;
    virtual void beenden() = 0;
    // True once the user asked to stop; work that can be stopped looks at
    // it between records and then leaves everything as it was.
    virtual bool abgebrochen() const { return false; }
    // False while this display would show nothing yet. Work that has to
    // count its steps first asks before it starts and after each step, and
    // counts only once this is true: a run that ends sooner never counts.
    virtual bool maximumGebraucht() const { return true; }
};

class KeinFortschritt : public Fortschritt {
public:
    void beginnen(int, const QString&) override {}
    void setzen(int) override {}
    void beenden() override {}
    bool maximumGebraucht() const override { return false; }
};
